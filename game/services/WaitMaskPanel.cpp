/*
 * Shows a full-screen wait mask whose dots move with real time. Create instantiates the layout
 * through DialogStack; the mask enters the stack in Awake and leaves it in OnDestroy, so the two
 * calls must stay paired.
 */
#include "game/services/WaitMaskPanel.h"

#include <cmath>

#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/services/DialogStack.h"
#include "game/services/Util.h"

namespace korvane {

void WaitMaskPanel::Register() { Layouts::RegisterComponent<WaitMaskPanel>("WaitMaskPanel"); }

void WaitMaskPanel::Awake() {
    text = FindChild<Text>("text");
    DialogStack::Push(this);
    ShowDots();
}

void WaitMaskPanel::OnDestroy() { DialogStack::Remove(this); }

WaitMaskPanel* WaitMaskPanel::Create(float timeForDestroy) {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* mask = object->GetComponent<WaitMaskPanel>();
    if (timeForDestroy > 0) {
        // The delay belongs to the mask itself, so if its creator destroys it earlier, this
        // pointer is not used afterwards.
        GameObject* self = object;
        Util::Delay(mask, timeForDestroy, [self] { Destroy(self); });
    }
    return mask;
}

void WaitMaskPanel::Update() { ShowDots(); }

// ".", "..", "..." for a third of a second each, in real time.
void WaitMaskPanel::ShowDots() {
    // At 10.4 seconds, 31.2 floors to 31, and 31 % 3 = 1 selects "..".
    const auto k = static_cast<long long>(std::floor(Time::realtimeSinceStartup() * 3.0f));
    text->text = dots[static_cast<size_t>(k % 3)];
}

}  // namespace korvane
