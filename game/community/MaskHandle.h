#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Engine.h"
#include "game/services/WaitMaskPanel.h"

namespace korvane {

// The wait mask a community screen shows while its request runs: shown once, removed once, and
// harmless when a scene change took the mask away first.
class MaskHandle {
public:
    void Show() {
        if (shown()) return;
        WaitMaskPanel* mask = WaitMaskPanel::Create(0);
        object_ = Ref<GameObject>(mask ? mask->gameObject() : nullptr);
    }
    void Remove() {
        if (object_.alive()) engine::Object::Destroy(object_.get());
        object_ = nullptr;
    }
    bool shown() const { return object_.alive(); }

private:
    Ref<GameObject> object_;
};

}  // namespace korvane
