#include "game/session/PlayPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/MasterData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/session/GameOverPanel.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlayGameScene.h"
#include "game/session/ResultPanel.h"

namespace korvane {

namespace {

engine::InputScript ShiftedBy(engine::InputScript script, double seconds) {
    script.Shift(seconds);
    return script;
}

std::string WholeSeconds(float sec) { return NumberText::FormatInt(static_cast<long long>(std::ceil(sec))); }

}  // namespace

void PlayPilot::Attach(engine::Runtime& runtime) {
    attachedAt_ = std::chrono::steady_clock::now();
    runtime.AddHook(engine::FramePhase::MainThreadCallbacks, [this] { Step(); });
}

void PlayPilot::Step() {
    if (ended_) return;
    if (!Game::I) {
        // A play scene that never comes up is a play that was never prepared.
        if ((options_.headless || options_.watch) && WaitedSec() > prepareLimitSec)
            End({Ending::NotPrepared, false, "the play did not start in " + WholeSeconds(prepareLimitSec) + " s"});
        return;
    }
    if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) PressPlay();
    if (options_.headless || options_.watch) Watch();
}

void PlayPilot::PressPlay() {
    LoadingPanel::I->OnPlay(options_.speed);
    pressedAt_ = Time::realtimeSinceStartup();
    lengthSec_ = PlayLengthSec();
    // The script's times count from the start of the video, so a replay does not depend on how long
    // the video took to prepare.
    // A recorded window play's frames run as they ran: their frame times and readings.
    engine::HeadlessBackend* input = options_.headless ? options_.headless : options_.windowInput;
    if (options_.script && input) {
        engine::InputScript shifted = ShiftedBy(*options_.script, input->RealtimeSeconds() + input->step());
        if (!shifted.frames.empty()) input->SetFrameSchedule(std::move(shifted.frames));
        input->SetScript(std::move(shifted));
    }
    if (onPressed) onPressed();
}

void PlayPilot::Watch() {
    const float now = Time::realtimeSinceStartup();
    if (LoadingPanel::I && LoadingPanel::I->cannotPlay()) {
        End({Ending::NotPrepared, false, "the video could not be prepared: " + LoadingPanel::I->failure()});
    } else if (LoadingPanel::I && WaitedSec() > prepareLimitSec) {
        End({Ending::NotPrepared, false, "the video could not be prepared in " + WholeSeconds(prepareLimitSec) + " s"});
    } else if (ResultPanel::I) {
        // The play is over, but a result the game could not store is not a success.
        if (ResultPanel::I->saveFailed)
            End({Ending::ResultNotSaved, true, "the result of the play could not be stored in the data folder"});
        else End({Ending::Result, true, ""});
    } else if (GameOverPanel::IsOpen()) {
        if (gameOverSince_ < 0) gameOverSince_ = now;
        // Without a script nobody can continue: the play ends at its first game over. A window run
        // prints no result, so it says why it ended before the end of the play.
        if (!options_.script || now - gameOverSince_ > gameOverWaitSec)
            End({Ending::GameOver, false,
                 options_.headless ? ""
                                   : "the play ended at a game over at " +
                                         NumberText::FormatShortest(std::round(Game::Sec() * 10) / 10) +
                                         " s of the video (nobody continues a play that starts itself)"});
    } else {
        gameOverSince_ = -1;
        if (pressedAt_ < 0) {
            // No play button was ever offered (the loading panel is gone without one).
            if (WaitedSec() > prepareLimitSec)
                End({Ending::NotPrepared, false, "the play did not start in " + WholeSeconds(prepareLimitSec) + " s"});
            return;
        }
        const float limitSec = RunLimitSec(lengthSec_, options_.speed, Game::I->gameOverCount);
        if (now - pressedAt_ > limitSec)
            End({Ending::Overran, false,
                 "the play did not end: stopped after " + WholeSeconds(limitSec) + " s of " +
                     (options_.headless ? "simulated" : "real") + " time (its length is " + WholeSeconds(lengthSec_) +
                     " s at speed " + NumberText::FormatShortest(options_.speed) + ", plus " +
                     WholeSeconds(overrunMarginSec) + " s)"});
    }
}

double PlayPilot::WaitedSec() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - attachedAt_).count();
}

void PlayPilot::End(const Outcome& outcome) {
    if (ended_) return;
    ended_ = true;
    if (PlayGameScene::onLeavingPlay) PlayGameScene::onLeavingPlay();
    if (onEnd) onEnd(outcome);
}

float PlayPilot::RunLimitSec(float lengthSec, float speed, int gameOvers) {
    const float slow = speed > 0 ? speed : 1.0f;
    // A continued game over: the panel waits for the script, the video goes back, the countdown runs.
    const float perGameOverSec =
        gameOverWaitSec + GetReadyPanel::countDownFrom - GameOverPanel::continueRewindSec / slow;
    return lengthSec / slow + overrunMarginSec + static_cast<float>(std::max(gameOvers, 0)) * perGameOverSec;
}

float PlayPilot::PlayLengthSec() {
    float sheetSec = 0;
    if (Game::I->gameNotes && Game::I->gameNotes->notes)
        for (const Note& note : *Game::I->gameNotes->notes)
            sheetSec = std::max(sheetSec, static_cast<float>(note.msec) * 0.001f);
    float videoSec = Game::I->clock ? Game::I->clock->VideoLength() : 0;
    if (!(videoSec > 0)) videoSec = EJSaveData::GetFloat(SaveKey::vSec, 0);
    const float lengthSec = std::max(sheetSec, videoSec);
    // Neither known: the longest video the game plays.
    if (!(lengthSec > 0)) return static_cast<float>(MasterData::maxBeatSec);
    return std::clamp(lengthSec, 1.0f, static_cast<float>(MasterData::maxBeatSec));
}

}  // namespace korvane
