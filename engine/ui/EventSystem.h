#pragma once
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Turns this frame's touches (the mouse is finger 0) into pointer events on the user interface.
// A pointer hits the raycast-target graphics under it front to back: canvases in reverse drawing
// order, within a canvas later elements first. Only the first hit counts, so a panel covering the
// screen takes every touch, and what it covers receives nothing. Down, up and click go to the
// first handler on the hit object or its ancestors; a click needs release over the same handler
// that took the press, and no drag in between. A drag starts once the pointer moved
// `pixelDragThreshold` pixels; its handler may be another object than the press's (a list that
// scrolls under a button), which then loses the press.
class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current() { return current_; }

    int pixelDragThreshold = 10;

    // The frame's event step (the runtime's UiEvents phase).
    void Process();
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);
    // True while a pointer (any, or the given finger) is over a raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Sends a click to the first click handler on `target` or its ancestors; false when none.
    bool SendClick(GameObject* target);

    // The first object on `start` or above that has an enabled handler of type H.
    template<class H>
    static GameObject* HandlerObject(GameObject* start) {
        for (GameObject* go = start; go;
             go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
            if (!Handlers<H>(go).empty()) return go;
        return nullptr;
    }
    template<class H>
    static std::vector<H*> Handlers(GameObject* go) {
        std::vector<H*> found;
        if (!go || !go->activeInHierarchy() || go->destroyRequested()) return found;
        for (const auto& component : go->components()) {
            auto* handler = dynamic_cast<H*>(component.get());
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (handler && (!behaviour || behaviour->isActiveAndEnabled()) && !component->destroyRequested())
                found.push_back(handler);
        }
        return found;
    }

private:
    void ProcessTouch(const struct Touch& touch);
    void ProcessMouseHover();
    void ProcessScroll();
    void UpdateHover(PointerEventData& pointer, GameObject* over);
    void Release(PointerEventData& pointer, GameObject* over, bool canceled);

    static inline EventSystem* current_ = nullptr;
    std::map<int, PointerEventData> pointers_;
    std::map<int, std::vector<Ref<GameObject>>> hovered_;  // per pointer: the hit object and its ancestors
    Ref<GameObject> selected_;
    Vector2 lastMouse_;
    bool mouseSeen_ = false;
};

}  // namespace engine
