#pragma once
// The edit scenes on the real engine, headless: the bundled demo video chosen as a hub would leave it
// ("vid", "vTitle", "vSec"), a fresh save store, and fingers and keys scripted frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "game/discovery/SearchWebScene.h"
#include "game/editor/EditPausePanel.h"
#include "game/editor/GMXNotesEditor.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/sheet/SheetText.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {

class EditSceneSession {
public:
    static constexpr const char* vid = "korvDemo001";

    explicit EditSceneSession(PlaySceneSession::Options options = {}) : play_(WithDemo(options)) {
        EJSaveData::SetString(SaveKey::vTitle, "Demo");
        EJSaveData::SetFloat(SaveKey::vSec, 60);
        // No hub: every exit is noted here, with the mode it leaves for.
        SearchWebScene::SetExitWithoutHub([this](Game::Mode mode) { exits.push_back(mode); });
    }
    ~EditSceneSession() { SearchWebScene::SetExitWithoutHub(nullptr); }

    std::vector<Game::Mode> exits;

    HeadlessApp& app() { return play_.app(); }
    TestDriver& driver() { return play_.driver(); }
    engine::HeadlessBackend& backend() { return play_.app().backend(); }

    // Loads the scene and presses the loading panel's play button; true once the video plays.
    bool Start(std::string_view scene, float speed = 1.0f) {
        engine::SceneManager::LoadScene(std::string(scene));
        return play_.RunUntil(
            [speed] {
                if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(speed);
                return TubePlayer::I && TubePlayer::I->vp && TubePlayer::I->vp->isPlaying();
            },
            900);
    }
    bool RunUntilSec(float sec) { return play_.RunUntilSec(sec); }
    // Replays a script whose times count from the start of the video (PlaySceneSession::Replay).
    void Replay(engine::InputScript script) { play_.Replay(std::move(script)); }
    void RunFrames(int n) { play_.app().RunFrames(n); }

    static GMXNotesEditor* editor() { return Game::I ? dynamic_cast<GMXNotesEditor*>(Game::I->gameNotes) : nullptr; }
    static engine::Vector2 Cell(int i) { return editor()->gridScreenPs[static_cast<size_t>(i)]; }
    // The entries recorded so far (0 .. the write cursor).
    static std::vector<Note> Recorded() {
        const GMXNotesEditor* e = editor();
        return {e->notes->begin(), e->notes->begin() + e->notesIndex};
    }
    static std::vector<Note> StoredSheet() {
        return SheetText::GetNotesFromCSV(VideoNotesData::LoadEdit().csvNotes).value_or(std::vector<Note>{});
    }

    void Down(int finger, engine::Vector2 at) { backend().Touch(finger, engine::TouchPhase::Began, at); }
    void Move(int finger, engine::Vector2 at) { backend().Touch(finger, engine::TouchPhase::Moved, at); }
    void Up(int finger, engine::Vector2 at) { backend().Touch(finger, engine::TouchPhase::Ended, at); }

private:
    static PlaySceneSession::Options WithDemo(PlaySceneSession::Options options) {
        options.vid = vid;
        return options;
    }

    PlaySceneSession play_;
};

}  // namespace korvane::test
