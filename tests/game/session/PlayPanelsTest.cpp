// The play-flow panels on their own: what the result screen shows of the play's record and its share
// text (the record's rules are PlayRecordTest's), the pause panel's timing adjustment, the loading
// panel's percentage and the countdown.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/Scenes.h"
#include "game/session/Game.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScriptedStreamPlayer.h"

namespace korvane {
namespace {

// Shows the result, pause, loading and countdown panels in a headless app and compares their
// texts, visibility and stored values. The fixture writes the session settings and saves a record
// titled "Night drive" for one video, which the result panel then updates and quotes. Panels come
// from a layout or from their own Create, and tests run frames where a panel needs time to act.
// The save store is shared between panel and test, so a setting changed after a panel was made can
// still alter what that panel does.
class PlayPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EJSaveData::ResetForTests();
        app = std::make_unique<test::HeadlessApp>();
        RegisterScenes();
        EJSaveData::SetString(SaveKey::vid, vid);
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
        VideoNotesData record = VideoNotesData::LoadOrNew(vid);
        record.vid = vid;
        record.title = "Night drive";
        ASSERT_TRUE(record.Save());
    }
    void TearDown() override {
        // The app goes first, so the store is reset only when no panel is left to use it.
        app.reset();
        EJSaveData::ResetForTests();
    }

    static ResultPoints Points(int perfect, int great, int good, int miss, int score, int maxCombo) {
        ResultPoints points;
        // The array runs from worst to best, the reverse of the parameter order.
        points.evals = {miss, good, great, perfect};
        points.score = score;
        points.maxCombo = maxCombo;
        return points;
    }
    // One result screen for the current settings; the panel is removed again afterwards.
    ResultPanel* Result(const ResultPoints& points) {
        ResultPanel* panel = ResultPanel::Create(points, vid);
        app->RunFrames(1);
        return panel;
    }
    // Reads the object's own flag only; a hidden parent would go unnoticed.
    static bool Shown(Component* c) { return c->gameObject()->activeSelf(); }

    const std::string vid = "dQw4w9WgXcQ";
    std::unique_ptr<test::HeadlessApp> app;
};

TEST_F(PlayPanelsTest, TheFirstScoreIsStoredWithoutTheNewRecordLabelAndALaterHigherOneShowsIt) {
    ResultPanel* first = Result(Points(10, 0, 0, 0, 300, 10));
    EXPECT_FALSE(first->newRecord);
    EXPECT_EQ(VideoNotesData::Load(vid).bestScore, 300);
    // Each panel is removed before the next is made, so just one result screen exists at a time.
    Object::Destroy(first->gameObject());
    app->RunFrames(1);

    ResultPanel* lower = Result(Points(5, 0, 0, 5, 150, 5));
    EXPECT_FALSE(lower->newRecord);
    Object::Destroy(lower->gameObject());
    app->RunFrames(1);

    ResultPanel* higher = Result(Points(12, 0, 0, 0, 360, 12));
    EXPECT_TRUE(higher->newRecord);
    // At 60 frames a second the 1.6 s are 96 frames, and the seven waits add one each: 103, so 120
    // frames go past the end of the reveal.
    app->RunFrames(120);  // after the reveal (6 x 0.2 s + 0.4 s, each wait a frame longer)
    EXPECT_TRUE(Shown(higher->textNewRecord));
    EXPECT_TRUE(Shown(higher->textFullCombo));
    const VideoNotesData record = VideoNotesData::Load(vid);
    // Best values are kept separately from the count: scores 300, 150 and 360 leave 360, combos
    // 10, 5 and 12 leave 12, and all three results count as plays.
    EXPECT_EQ(record.bestScore, 360);
    EXPECT_EQ(record.maxCombo, 12);
    EXPECT_EQ(record.plays, 3);
    EXPECT_TRUE(record.fullCombo);
    EXPECT_EQ(record.grade, static_cast<int>(ResultPoints::Grade::S));
}

TEST_F(PlayPanelsTest, TheShareTextHasTitleComboAndPointsAndTheTag) {
    ResultPanel* panel = Result(Points(20, 1, 0, 0, 640, 21));
    const std::string text = panel->ShareText();
    const std::string expectedHead = "Night drive\n21combo 640pts!\n#Korvane\n";
    EXPECT_EQ(text.substr(0, expectedHead.size()), expectedHead);
    EXPECT_EQ(text.substr(expectedHead.size()), "https://example.com/korvane/en/");
    panel->OnResultShare();  // the desktop shares through the clipboard
    EXPECT_EQ(engine::Application::GetClipboardText(), text);

    // The same panel is asked again: ShareText reads the mode and the beat title at the time of
    // the call, and a community beat adds a line of its own.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::UGCBeat));
    EJSaveData::SetString(SaveKey::ugcBeatTitle, "Sunrise");
    // 32 characters cover both 12-character lines, line breaks included, and the 8 of "21combo ".
    EXPECT_EQ(panel->ShareText().substr(0, 32), "Night drive\nSunrise - -\n21combo ");
}

TEST_F(PlayPanelsTest, TheTimingAdjustmentStaysWithinFifteenFramesAndIsSavedAtOnce) {
    GameObject* go = Layouts::Instantiate("PausePanel", nullptr);
    auto* pause = go->GetComponent<PausePanel>();
    struct Step {
        int delta;
        const char* shown;
        int frames;
    };
    // The clock of the play takes each new value from the panel.
    GameObject* tubeObject = GameObject::Create("TubePlayer");
    tubeObject->AddComponent<test::ScriptedStreamPlayer>();
    auto* tube = tubeObject->AddComponent<TubePlayer>();
    // Written after the panel was made, so UpdateAdjust has to start from the stored value.
    EJSaveData::SetInt(SaveKey::adjustFrame, 14);
    // From 14 the steps give 15, then 16 held at 15, then 0, then -2. A positive value is shown
    // with its sign, zero without one.
    const Step steps[] = {{+1, "+15", 15}, {+1, "+15", 15}, {-15, "0", 0}, {-2, "-2", -2}};
    for (const Step& step : steps) {
        pause->UpdateAdjust(step.delta);
        EXPECT_EQ(pause->textPauseAdjustFrame->text, step.shown);
        EXPECT_EQ(tube->adjustFrame, step.frames);
    }
    // Saved to disk: a fresh store on the same folder reads it.
    EJSaveData::ResetForTests();
    // The default 99 is out of reach of the steps, so a value that never got to the disk would
    // show.
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 99), -2);
}

TEST_F(PlayPanelsTest, TheLoadingPercentageRoundsHalfUp) {
    auto* loading = Layouts::Instantiate("LoadingPanel", nullptr)->GetComponent<LoadingPanel>();
    // 0.994 is 99.4 percent and goes down to 99; 0.995 is 99.5 and goes up to 100, so "100%" can
    // appear slightly before the ratio reaches 1.
    const std::pair<float, const char*> cases[] = {{0, "0%"}, {0.994f, "99%"}, {0.995f, "100%"}, {0.5f, "50%"}};
    for (const auto& [ratio, shown] : cases) {
        loading->SetRatio(ratio);
        EXPECT_EQ(loading->textPercentage->text, shown);
    }
    EXPECT_FALSE(loading->btnPlay->gameObject()->activeSelf());
    float pressed = 0;
    loading->ShowPlayButton([&](float speed) { pressed = speed; });
    EXPECT_TRUE(loading->btnPlay->gameObject()->activeSelf());
    // The last ratio set was 0.5, so this text comes from ShowPlayButton itself.
    EXPECT_EQ(loading->textPercentage->text, "100%");
    loading->OnPlay05();
    EXPECT_EQ(pressed, 0.5f);
}

TEST_F(PlayPanelsTest, TheCountdownShowsThreeThroughItsFirstSecond) {
    GetReadyPanel* ready = GetReadyPanel::Create();
    // The panel removes itself during the loop. The Ref turns false then, whereas the plain
    // pointer would be left dangling.
    Ref<GetReadyPanel> ref(ready);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200 && ref; ++frame) {
        app->RunFrames(1);
        // Tested again because the frame just run may have been the panel's last.
        if (ref) shown.push_back(ref->textCounter->text);
    }
    ASSERT_GE(shown.size(), 170u);
    EXPECT_EQ(shown[1], "3");
    // Index 59 is the 60th frame, the end of the first second. The checks at 62 and 122 sit a
    // little past the changes, so a frame of delay does no harm.
    EXPECT_EQ(shown[59], "3");
    EXPECT_EQ(shown[62], "2");
    EXPECT_EQ(shown[122], "1");
    EXPECT_FALSE(ref);  // gone after 3 s
}

}  // namespace
}  // namespace korvane
