// The whole road of one play, by clicks on named widgets only: Play on the title, the hub's Hot row
// of a demo video, the play-mode panel, the level dialog, the play (the demo's stored sheet, pressed
// at its notes' times by an input script), the result, and Next back to the hub with the panel open
// on the new best result and total.
#include <gtest/gtest.h>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"
#include "tests/game/discovery/HubSession.h"

namespace korvane {
namespace {

using test::HubSession;

std::string Fixture(const std::string& name) { return std::string(KORVANE_FIXTURES_DIR) + "/" + name; }

TEST(HubPlayFlowTest, FromTheTitleThroughTheHubAndAPlayBackToTheHubWithTheNewBest) {
    HubSession hub({{"korvDemo001", "Korvane demo 1", 60, ""}});
    std::string error;
    const auto sheet = engine::DataFile::ReadAtMost(Fixture("replay_taps.sheet.txt"), 1 << 20, &error);
    ASSERT_TRUE(sheet) << error;
    VideoNotesData record;
    record.vid = "korvDemo001";
    record.title = "Korvane demo 1";
    record.sec = 60;
    record.csvNotes = *sheet;
    ASSERT_TRUE(record.Save());
    EJSaveData::SetInt(SaveKey::totalPoints, 1000);
    engine::SceneManager::LoadScene(std::string(TitleSceneBuilder::sceneName));
    hub.app().RunFrames(2);
    hub.Click("btnPlay");
    ASSERT_TRUE(hub.RunUntil([] { return SearchWebScene::I() != nullptr; }, 60)) << "the title's Play opens the hub";
    hub.Settle();

    ASSERT_EQ(hub.RowVids(), std::vector<std::string>{"korvDemo001"});
    hub.Click("VideoNode");
    ASSERT_TRUE(hub.Shown("PlayModePanel"));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), "korvDemo001");
    hub.Click("bPlay");
    hub.Click("bNormal");
    hub.Click("bAnywhere");

    // The play reads what the panels stored.
    ASSERT_TRUE(hub.RunUntil([] { return engine::GameObject::Find("btnPlay") != nullptr; }, 600));
    EXPECT_EQ(Game::GetLevel(), Game::Level::Normal);
    EXPECT_FALSE(Game::GetDirectTap());
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::AutoGenerate);
    hub.Click("btnPlay");
    ASSERT_TRUE(hub.RunUntil([] { return TubePlayer::I && TubePlayer::I->vp && TubePlayer::I->vp->isPlaying(); }, 120));
    hub.app().RunFrames(3);

    // The presses at the notes' times, counted from the start of the video as `korvane play --input`.
    auto script = engine::InputScript::Load(Fixture("replay_taps.input.txt"), &error);
    ASSERT_TRUE(script) << error;
    const double shift = hub.app().backend().RealtimeSeconds() - static_cast<double>(TubePlayer::I->videoClock.sec);
    for (engine::InputEvent& e : script->events) e.time += shift;
    hub.app().backend().SetScript(std::move(*script));

    ASSERT_TRUE(hub.RunUntil([] { return ResultPanel::I != nullptr; }, 60 * 20));
    hub.app().RunFrames(1);  // the reveal hides the buttons, then shows Next
    ASSERT_TRUE(hub.RunUntil([] { return engine::GameObject::Find("buttonNext") != nullptr; }, 60 * 5));
    // On time three times, 0.05 s early once, 0.15 s early once, one note left alone.
    const ResultPoints& points = ResultPanel::I->resultPoints;
    EXPECT_EQ(points.Get(Note::Eval::Perfect), 3);
    EXPECT_EQ(points.Get(Note::Eval::Great), 1);
    EXPECT_EQ(points.Get(Note::Eval::Good), 1);
    EXPECT_EQ(points.Get(Note::Eval::Miss), 1);
    const VideoNotesData played = VideoNotesData::Load("korvDemo001");
    EXPECT_EQ(played.bestScore, points.score);
    EXPECT_GT(played.bestScore, 0);
    EXPECT_EQ(played.plays, 1);
    hub.Click("buttonNext");
    ASSERT_TRUE(hub.RunUntil([] { return SearchWebScene::I() != nullptr; }, 60));
    hub.Settle();

    EXPECT_TRUE(hub.Shown("PlayModePanel"));
    EXPECT_EQ(hub.hub().playModePanel->bestScore->text,
              "Best:" + std::to_string(played.bestScore) + "  MaxCombo:" + std::to_string(played.maxCombo));
    EXPECT_EQ(hub.hub().totalPts->text, "Total Pts " + std::to_string(1000 + played.bestScore));
}

}  // namespace
}  // namespace korvane
