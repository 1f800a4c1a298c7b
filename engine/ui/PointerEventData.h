#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;

// One pointer (a finger, or the mouse as finger 0) as the event system tracks it from press to
// release. Positions are screen pixels from the bottom-left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;  // movement since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    Ref<GameObject> pointerPress;  // the object that took the press (and may take the click)
    Ref<GameObject> pointerDrag;   // the object that takes the drag
    Ref<GameObject> pointerEnter;  // the first object hit under the pointer
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a slider turns it off to follow the finger at once
    bool used = false;
};

// Handlers the event system sends to. A component implements the ones it needs; the event goes to
// the first enabled handler on the hit object or its ancestors.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
