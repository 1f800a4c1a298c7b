/*
 * Turns touches, mouse movement and the wheel into handler calls on interface objects. Each frame
 * Process handles the touches first, then mouse hover, then scrolling, and all three find their
 * target by raycasting through the root canvases. State that outlasts a frame is kept per pointer
 * id: the press and drag targets from touch begin to release, and the chain of hovered objects,
 * which finger 0 shares with the mouse. Handlers are looked up from the hit object upward at the
 * time of each event, so objects disabled in between drop out.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A point that cannot be mapped onto the rectangle's plane counts as outside.
bool InsideOnScreen(const RectTransform& rt, const Camera* camera, Vector2 p) {
    Vector2 local;
    return rt.ScreenPointToLocal(p, camera, local) && rt.rect().Contains(local);
}

// Walks a canvas in drawing order and keeps the raycast targets under the point.
void CollectHits(Transform* t, Canvas* canvas, Vector2 p, bool blocked, std::vector<RaycastResult>& hits) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->destroyRequested()) return;
    // Passed down to the children, so a group further down that does block raycasts cannot undo
    // it.
    if (auto* group = go->GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
        blocked = true;
    auto* rt = go->transformAs<RectTransform>();
    const Camera* camera = canvas->eventCamera();
    if (!blocked && rt) {
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->enabled() && g->raycastTarget && InsideOnScreen(*rt, camera, p)) {
                hits.push_back({go, g, canvas});
                // One hit per object is enough, however many of its graphics lie under the point.
                break;
            }
    }
    // A mask hides its outside from pointers too.
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled() && rt && !InsideOnScreen(*rt, camera, p))
        return;
    for (Transform* child : t->children()) CollectHits(child, canvas, p, blocked, hits);
}

template<class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    // The handlers of the nearest object that has any are called, and its ancestors are not. The
    // object is returned so that the caller can remember who took the event.
    GameObject* target = EventSystem::HandlerObject<H>(start);
    if (target)
        for (H* h : EventSystem::Handlers<H>(target)) call(*h);
    return target;
}

}  // namespace

EventSystem::EventSystem() { current_ = this; }

EventSystem::~EventSystem() {
    // A system constructed later may have taken over as current; it must stay so when this one
    // goes.
    if (current_ == this) current_ = nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> all;
    std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Both levels are reversed, since canvases and hits are each listed back to front. If canvas A
    // is drawn before B and they collect a1, a2 and b1, b2, the result is b2, b1, a2, a1.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<RaycastResult> hits;
        CollectHits((*it)->transform(), *it, screenPoint, false, hits);
        all.insert(all.end(), hits.rbegin(), hits.rend());
    }
    return all;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) return;
    GameObject* previous = selected_.get();
    // Stored before the callbacks, so a handler that asks for the current selection already sees
    // the new object.
    selected_ = object;
    if (previous)
        for (IDeselectHandler* h : Handlers<IDeselectHandler>(previous)) h->OnDeselect();
    if (object)
        for (ISelectHandler* h : Handlers<ISelectHandler>(object)) h->OnSelect();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, pointer] : pointers_)
        if ((pointerId < 0 || id == pointerId) && pointer.pointerEnter) return true;
    return false;
}

bool EventSystem::SendClick(GameObject* target) {
    PointerEventData data;
    data.pointerPress = target;
    return ExecuteHierarchy<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); }) !=
           nullptr;
}

void EventSystem::Process() {
    for (const Touch& touch : Input::touches()) ProcessTouch(touch);
    ProcessMouseHover();
    ProcessScroll();
}

// Compares the hit object and its ancestors with the chain from the last call, and notifies just
// the difference. Moving from one button to another within the same panel sends an exit to the
// first and an enter to the second, while the panel hears nothing.
void EventSystem::UpdateHover(PointerEventData& pointer, GameObject* over) {
    std::vector<Ref<GameObject>>& was = hovered_[pointer.pointerId];
    std::vector<GameObject*> now;
    for (GameObject* go = over; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
        now.push_back(go);
    for (const Ref<GameObject>& old : was)
        if (old && std::find(now.begin(), now.end(), old.get()) == now.end())
            for (IPointerExitHandler* h : Handlers<IPointerExitHandler>(old.get())) h->OnPointerExit(pointer);
    for (GameObject* go : now)
        if (std::none_of(was.begin(), was.end(), [go](const Ref<GameObject>& r) { return r.get() == go; }))
            for (IPointerEnterHandler* h : Handlers<IPointerEnterHandler>(go)) h->OnPointerEnter(pointer);
    was.assign(now.begin(), now.end());
    // Set last: during the exit and enter calls, `pointerEnter` still holds the previous object.
    pointer.pointerEnter = over;
}

void EventSystem::ProcessTouch(const Touch& touch) {
    PointerEventData& p = pointers_[touch.fingerId];
    p.pointerId = touch.fingerId;
    p.position = touch.position;
    p.delta = touch.deltaPosition;
    const std::vector<RaycastResult> hits = RaycastAll(touch.position);
    GameObject* over = hits.empty() ? nullptr : hits.front().gameObject;

    switch (touch.phase) {
        case TouchPhase::Began: {
            p.pressPosition = touch.position;
            p.eligibleForClick = true;
            p.dragging = false;
            p.useDragThreshold = true;
            UpdateHover(p, over);
            // A press outside the selected object clears the selection before the down event goes
            // out. A press on a child of it finds the same select handler and leaves the selection
            // alone.
            if (HandlerObject<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
            GameObject* press =
                ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
            // An object that handles clicks but not presses still has to be remembered, because
            // Release compares the click handler with `pointerPress`.
            if (!press) press = HandlerObject<IPointerClickHandler>(over);
            p.pointerPress = press;
            p.pointerDrag = HandlerObject<IDragHandler>(over);
            // Comes after `useDragThreshold` was reset and before it is first read, so a change
            // made to it here holds for the whole press.
            if (p.pointerDrag)
                for (auto* h : Handlers<IInitializePotentialDragHandler>(p.pointerDrag.get()))
                    h->OnInitializePotentialDrag(p);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            UpdateHover(p, over);
            const float threshold = p.useDragThreshold ? float(pixelDragThreshold) : 0.0f;
            // Compares squared lengths: with a threshold of 10, a move by (6, 8) gives 36 + 64 =
            // 100 and starts the drag. The Moved test matters when the threshold is 0, as a
            // resting finger would otherwise pass.
            if (p.pointerDrag && !p.dragging &&
                (touch.position - p.pressPosition).sqrMagnitude() >= threshold * threshold &&
                touch.phase == TouchPhase::Moved) {
                for (auto* h : Handlers<IBeginDragHandler>(p.pointerDrag.get())) h->OnBeginDrag(p);
                p.dragging = true;
                // The other object gets its up event now, and clearing `pointerPress` keeps
                // Release from sending a second one. If one object holds both press and drag, it
                // gets the up event on release.
                if (p.pointerPress && p.pointerPress.get() != p.pointerDrag.get()) {
                    for (auto* h : Handlers<IPointerUpHandler>(p.pointerPress.get())) h->OnPointerUp(p);
                    p.pointerPress = nullptr;
                }
                p.eligibleForClick = false;
            }
            // Also runs in the frame the drag began, so OnBeginDrag is followed at once by the
            // first OnDrag.
            if (p.dragging && p.pointerDrag && touch.phase == TouchPhase::Moved)
                for (auto* h : Handlers<IDragHandler>(p.pointerDrag.get())) h->OnDrag(p);
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: Release(p, over, touch.phase == TouchPhase::Canceled); break;
    }
}

// Ends a press in a fixed order: up, click, end of drag, hover exit. A cancelled touch goes the
// same way but sends no click.
void EventSystem::Release(PointerEventData& p, GameObject* over, bool canceled) {
    if (p.pointerPress)
        for (auto* h : Handlers<IPointerUpHandler>(p.pointerPress.get())) h->OnPointerUp(p);
    GameObject* clickHandler = HandlerObject<IPointerClickHandler>(over);
    if (!canceled && p.pointerPress && p.pointerPress.get() == clickHandler && p.eligibleForClick)
        for (auto* h : Handlers<IPointerClickHandler>(clickHandler)) h->OnPointerClick(p);
    if (p.dragging && p.pointerDrag)
        for (auto* h : Handlers<IEndDragHandler>(p.pointerDrag.get())) h->OnEndDrag(p);
    // A lifted finger leaves; the mouse stays and keeps hovering (finger 0 when a mouse is present).
    if (!(p.pointerId == 0 && mouseSeen_)) UpdateHover(p, nullptr);
    // `p` refers to the entry being erased, so the id is copied first and `p` must not be used
    // afterwards.
    const int id = p.pointerId;
    pointers_.erase(id);
}

void EventSystem::ProcessMouseHover() {
    const Vector2 mouse = Input::mousePosition();
    // Stays set once the position has changed; until then no hover is reported.
    if (mouse != lastMouse_) mouseSeen_ = true;
    lastMouse_ = mouse;
    if (!mouseSeen_) return;
    for (const Touch& t : Input::touches())
        if (t.fingerId == 0) return;  // finger 0 is the mouse while its button is down
    // The event data is temporary, but UpdateHover keeps its chain under id 0. Pressing the button
    // over an object already hovered therefore sends no second enter.
    PointerEventData hover;
    hover.pointerId = 0;
    hover.position = mouse;
    const std::vector<RaycastResult> hits = RaycastAll(mouse);
    UpdateHover(hover, hits.empty() ? nullptr : hits.front().gameObject);
}

void EventSystem::ProcessScroll() {
    const Vector2 delta = Input::mouseScrollDelta();
    if (delta == Vector2::zero) return;
    PointerEventData data;
    data.position = Input::mousePosition();
    data.scrollDelta = delta;
    const std::vector<RaycastResult> hits = RaycastAll(data.position);
    if (hits.empty()) return;
    // Starts from the frontmost hit alone: if neither it nor an ancestor handles scrolling, the
    // wheel has no effect, even with a scrollable object behind it.
    ExecuteHierarchy<IScrollHandler>(hits.front().gameObject, [&](IScrollHandler& h) { h.OnScroll(data); });
}

}  // namespace engine
