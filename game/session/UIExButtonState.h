#pragma once
#include "engine/ui/PointerEventData.h"
#include "game/Engine.h"
#include "game/session/UITouch.h"

namespace korvane {

// The touch state of an on-screen button whose holding matters: Press for exactly the frame it was
// pressed, Touch while held, Release for exactly the frame it was let go. The edges are turned into
// the held states at the end of every frame, after every reader.
class UIExButtonState : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    UITouch::State state = UITouch::State::None;

    bool Touch() const { return state >= UITouch::State::Touch; }
    bool Press() const { return state == UITouch::State::Press; }
    bool Release() const { return state == UITouch::State::Release; }

    void OnPointerDown(PointerEventData& /*data*/) override { state = UITouch::State::Press; }
    void OnPointerUp(PointerEventData& /*data*/) override { state = UITouch::State::Release; }

    void Start() override;

private:
    Coroutine SettleAtEndOfFrames();
};

}  // namespace korvane
