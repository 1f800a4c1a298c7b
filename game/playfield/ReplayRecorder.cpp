/*
 * Gathers a play's input in memory and writes it out once. Begin fills the header and only marks
 * the recording as pending; the next BeginFrame hook sets the time origin and from then on appends
 * each frame's input, while NoteReading adds to the frame opened last. An end-of-frame check
 * stores a finished play when the result panel exists, and the leaving callback stores one broken
 * off before that. `recording_` and `stored_` are not cleared again, so one component records one
 * play.
 */
#include "game/playfield/ReplayRecorder.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"
#include "game/sheet/SheetText.h"
#include "game/video/TubePlayer.h"

namespace korvane {

void ReplayRecorder::Awake() {
    I = this;
    frameHook_ = Runtime::I().AddHook(FramePhase::BeginFrame, [this] { RecordFrame(); });
    endHook_ = Runtime::I().AddHook(FramePhase::EndOfFrame, [this] { StoreAtResult(); });
    PlayGameScene::onLeavingPlay = [this] { StoreUnfinished(); };
}

void ReplayRecorder::OnDestroy() {
    // Another recorder may have taken over `I` since; the leaving callback is then its own and
    // must stay. Otherwise the callback has to go, because it holds `this`.
    if (I == this) {
        I = nullptr;
        PlayGameScene::onLeavingPlay = nullptr;
    }
    // The hooks capture `this` too, so they must not outlive the component; the runtime itself may
    // already be gone.
    if (Runtime* runtime = Runtime::Current()) {
        runtime->RemoveHook(frameHook_);
        runtime->RemoveHook(endHook_);
    }
}

void ReplayRecorder::Begin(const ReplaySeeds& seeds, float speed) {
    if (pending_ || recording_ || Game::GetAutoPlay()) return;
    file_.gameVersion = engine::Application::version();
    file_.vid = Game::GetVid();
    file_.mode = Game::GetGameMode();
    file_.level = Game::GetLevel();
    file_.direct = Game::GetDirectTap();
    file_.speed = speed;
    if (tube) {
        file_.adjustFrame = tube->adjustFrame;
        file_.deviceAdjustSec = tube->deviceAdjustSec;
    }
    file_.screenWidth = Screen::width();
    file_.screenHeight = Screen::height();
    file_.seeds = seeds;
    // Frame lines and readings are kept only when this is set, and playback replaces readings only
    // under the same flag.
    file_.window = !Runtime::I().backend().IsHeadless() || framesWhenHeadless;
    pending_ = true;
}

// At the start of the frame, before anything reads the input: what the backend delivered.
void ReplayRecorder::RecordFrame() {
    if (pending_) {
        pending_ = false;
        recording_ = true;
        originSec_ = Runtime::I().RealtimeSinceStartup();
    }
    if (!recording_ || stored_) return;
    const double t = Runtime::I().RealtimeSinceStartup() - originSec_;
    engine::InputScript& input = file_.input;
    if (file_.window) input.frames.push_back({t, Time::unscaledDeltaTime(), {}});
    // The notifications were noted with time 0 and get this frame's time here; clearing them keeps
    // the next frame from writing them again.
    for (const engine::InputEvent& e : notifications_.events) input.Notify(t, e.kind, e.down);
    notifications_.events.clear();
    for (const Touch& touch : Input::touches())
        if (touch.phase != TouchPhase::Stationary) input.TouchAt(t, touch.fingerId, touch.phase, touch.position);
    for (int k = 1; k < static_cast<int>(KeyCode::Total); ++k) {
        const auto key = static_cast<KeyCode>(k);
        const bool down = Input::GetKeyDown(key), up = Input::GetKeyUp(key);
        // Both edges in one frame: pressed and let go (or let go and pressed again) between two frames.
        if (down && up) {
            // Two edges in one frame have lost their order, so the current state decides it: a key
            // now up is written down, then up; a held one up, then down.
            const bool heldNow = Input::GetKey(key);
            input.Key(t, key, !heldNow);
            input.Key(t, key, heldNow);
        } else if (down || up) {
            input.Key(t, key, down);
        }
    }
}

void ReplayRecorder::OnApplicationPause(bool paused) {
    if ((recording_ || pending_) && !stored_) notifications_.Notify(0, engine::InputEvent::Kind::Pause, paused);
}

void ReplayRecorder::OnApplicationFocus(bool focused) {
    if ((recording_ || pending_) && !stored_) notifications_.Notify(0, engine::InputEvent::Kind::Focus, focused);
}

void ReplayRecorder::NoteReading(const engine::VideoReading& reading) {
    if (recording_ && !stored_ && file_.window && !file_.input.frames.empty())
        file_.input.frames.back().readings.push_back(reading);
}

void ReplayRecorder::StoreAtResult() {
    if (!recording_ || stored_ || !ResultPanel::I) return;
    file_.result = ResultPanel::I->resultPoints;
    file_.finished = true;
    Store();
}

void ReplayRecorder::StoreUnfinished() {
    if (!recording_ || stored_ || ResultPanel::I || !Game::I || !Game::I->resultPoints) return;
    file_.result = *Game::I->resultPoints;
    file_.finished = false;
    Store();
}

void ReplayRecorder::Store() {
    // Set before writing, so a failed write is not tried again at the next end of frame.
    stored_ = true;
    if (Game::I && Game::I->gameNotes && Game::I->gameNotes->notes)
        file_.sheet = SheetText::GetCSVFromNotes(*Game::I->gameNotes->notes);
    std::string error;
    const auto path = file_.Store(&error);
    if (!path) Debug::LogWarning("the replay of the play could not be written: " + error);
    else if (onStored) onStored(*path);
}

}  // namespace korvane
