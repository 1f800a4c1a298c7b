#include "engine/backends/headless/HeadlessBackend.h"

#include <set>

#include "engine/app/Screen.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HeadlessBackend::HeadlessBackend(double stepSeconds, int screenWidth, int screenHeight) : step_(stepSeconds) {
    SetScreenSize(screenWidth, screenHeight);
}

void HeadlessBackend::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

void HeadlessBackend::SetScript(InputScript script) {
    script.SortByTime();
    due_.assign(script.events.begin(), script.events.end());
}

double HeadlessBackend::RealtimeSeconds() {
    if (scheduledNow_) return *scheduledNow_;
    return frameIndex_ < 0 ? 0.0 : static_cast<double>(frameIndex_) * step_;
}

void HeadlessBackend::SetFrameSchedule(std::vector<ScriptFrame> frames) {
    schedule_.assign(frames.begin(), frames.end());
}

void HeadlessBackend::AddEvents(const InputScript& more) {
    InputScript merged;
    merged.events.assign(due_.begin(), due_.end());
    merged.events.insert(merged.events.end(), more.events.begin(), more.events.end());
    SetScript(std::move(merged));
}

void HeadlessBackend::Touch(int fingerId, TouchPhase phase, Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    direct_.push_back(e);
}

void HeadlessBackend::Key(KeyCode key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    direct_.push_back(e);
}

void HeadlessBackend::Rumble(float lowFrequency, float highFrequency, int durationMs) {
    if (gamepadCount_ > 0) rumbles_.push_back({lowFrequency, highFrequency, durationMs});
}

void HeadlessBackend::Attach(Runtime& runtime) { UiSystem::Install(runtime, nullptr); }

void HeadlessBackend::PollEvents(Runtime& runtime) {
    const double before = RealtimeSeconds();
    ++frameIndex_;
    double now = RealtimeSeconds();
    // The events of a recorded frame are those stamped up to its time on the script's clock.
    double eventsUpTo = now;
    current_.reset();
    if (!schedule_.empty()) {
        current_ = schedule_.front();
        schedule_.pop_front();
        // The runtime's frame time is the difference of two readings: adding the recorded one to
        // the last reading gives it back to the bit once it is rounded to a float.
        now = before + static_cast<double>(current_->frameSec);
        scheduledNow_ = now;
        eventsUpTo = current_->time;
    } else if (scheduledNow_) {
        now = *scheduledNow_ = before + step_;
        eventsUpTo = now;
    }
    Input::BeginFrame();
    ApplyDue(eventsUpTo);
    BuildTouches(now);
    if (!pendingText_.empty()) {
        Input::AddText(pendingText_);
        pendingText_.clear();
    }
    if (pendingPause_ && *pendingPause_ != paused_) {
        paused_ = *pendingPause_;
        runtime.NotifyApplicationPause(paused_);
    }
    if (pendingFocus_ && *pendingFocus_ != focused_) {
        focused_ = *pendingFocus_;
        runtime.NotifyApplicationFocus(focused_);
    }
    pendingPause_.reset();
    pendingFocus_.reset();
}

void HeadlessBackend::ApplyDue(double now) {
    thisFrame_.clear();
    std::set<KeyCode> keysChanged;
    // Returns false when the event must wait for the next frame (its finger or key already changed).
    auto apply = [&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::Focus || e.kind == InputEvent::Kind::Pause) {
            (e.kind == InputEvent::Kind::Focus ? pendingFocus_ : pendingPause_) = e.down;
            return true;
        }
        if (e.kind == InputEvent::Kind::Key) {
            // A window delivers a key pressed and let go between two frames in one frame: a
            // recorded frame keeps both changes.
            if (keysChanged.contains(e.key) && !current_) return false;
            keysChanged.insert(e.key);
            Input::SetKey(e.key, e.down);
            return true;
        }
        auto previous = thisFrame_.find(e.fingerId);
        if (previous != thisFrame_.end()) {
            // Several moves within a frame merge into one; any other change waits a frame.
            const bool merge = e.phase == TouchPhase::Moved && previous->second.phase == TouchPhase::Moved;
            if (!merge) return false;
        }
        thisFrame_[e.fingerId] = e;
        return true;
    };
    std::deque<InputEvent> deferred;
    auto drain = [&](std::deque<InputEvent>& queue, bool timed) {
        while (!queue.empty() && (!timed || queue.front().time <= now + 1e-9)) {
            if (!apply(queue.front())) deferred.push_back(queue.front());
            queue.pop_front();
        }
    };
    drain(direct_, false);
    drain(due_, true);
    // Deferred events go first next frame, keeping their order.
    for (auto it = deferred.rbegin(); it != deferred.rend(); ++it) {
        InputEvent e = *it;
        e.time = now;
        due_.push_front(e);
    }
}

void HeadlessBackend::BuildTouches(double now) {
    std::vector<engine::Touch> touches;
    // Fingers that ended last frame are gone now.
    std::erase_if(fingers_, [](const auto& entry) {
        return entry.second.phase == TouchPhase::Ended || entry.second.phase == TouchPhase::Canceled;
    });
    for (auto& [id, finger] : fingers_) {
        auto change = thisFrame_.find(id);
        engine::Touch t;
        t.fingerId = id;
        if (change == thisFrame_.end() || change->second.phase == TouchPhase::Began) {
            t.phase = TouchPhase::Stationary;
            t.position = finger.position;
        } else {
            const InputEvent& e = change->second;
            t.phase = e.phase == TouchPhase::Stationary ? TouchPhase::Stationary : e.phase;
            t.deltaPosition = e.position - finger.position;
            t.position = e.position;
            if (t.phase == TouchPhase::Moved && t.deltaPosition.sqrMagnitude() == 0) t.phase = TouchPhase::Stationary;
            t.deltaTime = static_cast<float>(now - finger.lastChange);
            finger.lastChange = now;
        }
        finger.position = t.position;
        finger.phase = t.phase;
        touches.push_back(t);
    }
    for (auto& [id, e] : thisFrame_) {
        if (e.phase != TouchPhase::Began || fingers_.contains(id)) continue;
        fingers_[id] = {e.position, TouchPhase::Began, now};
        engine::Touch t;
        t.fingerId = id;
        t.phase = TouchPhase::Began;
        t.position = e.position;
        touches.push_back(t);
    }
    // The mouse follows finger 0, so widgets that read the mouse work under scripts too.
    bool mouseHeld = false;
    for (const engine::Touch& t : touches) {
        if (t.fingerId != 0) continue;
        Input::SetMousePosition(t.position);
        mouseHeld = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    Input::SetMouseButton(0, mouseHeld);
    Input::SetTouches(std::move(touches));
}

}  // namespace engine
