// The community screens drawn by OpenGL into an offscreen window: the beat list, the result screen
// with its rating panel, and the upload dialog. The pictures are kept as screenshots/community-*.png
// in the build folder for people to look at; the checks are that the texts and marks are drawn where
// the layouts put them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Layouts.h"
#include "engine/ui/UiSystem.h"
#include "game/community/BeatNode.h"
#include "game/community/RatingResultServices.h"
#include "game/community/ResultRatingPanel.h"
#include "game/community/UploadPanel.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/ResultPanel.h"
#include "game/session/ResultPoints.h"
#include "tests/game/community/CommunityScreensFixture.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

// Takes one player through the beat list, the result screen and the upload dialog in a single
// test, with a picture of each. Shoot renders one frame and returns its pixels, PictureRectOf maps
// a UI element to its rectangle in that picture, and Count tallies the pixels there that pass a
// colour test. A text counts as drawn when enough pixels of its colour lie inside its rectangle.
// The fixture holds the OpenGL context from constructor to destructor, since each frame of the
// test draws with it. The list and the result screen are destroyed before the next screen opens,
// so one cannot cover another.
class CommunityScreenshotTest : public CommunityScreensFixture {
protected:
    // The base fixture is built first, so its app exists by the time the context is made from its
    // runtime.
    CommunityScreenshotTest() { gl.emplace(app.runtime()); }
    // A derived destructor runs before the base's, so the context goes while the app is still
    // there.
    ~CommunityScreenshotTest() override { gl.reset(); }

    // The callback writes to a local variable, so the capture has to be asked for before the one
    // frame that delivers it. Without a picture the failure is recorded and an empty one returned,
    // instead of reading an empty optional.
    Picture Shoot(const std::string& name) {
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        app.RunFrames(1);
        EXPECT_TRUE(picture);
        if (!picture) return {};
        const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(picture->SavePng((dir / ("community-" + name + ".png")).string()));
        return *picture;
    }
    // Screen y counts up from the bottom and picture rows count down from the top, so the y range
    // is flipped: in a picture 600 high, corners at y 100 and 150 become rows 450 to 500.
    static Rect PictureRectOf(GameObject* element, const Picture& p) {
        Vector2 c[4];
        Canvas::ScreenCorners(*element->transformAs<RectTransform>(), c);
        return Rect::MinMaxRect(c[0].x, p.height - c[2].y, c[2].x, p.height - c[0].y);
    }
    // The rectangle is cut to the picture's bounds, so an element partly off the screen is counted
    // only where it is visible.
    static int Count(const Picture& p, const Rect& r, bool (*test)(const uint8_t*)) {
        int n = 0;
        for (int y = std::max(0, int(r.yMin())); y < std::min(p.height, int(r.yMax())); ++y)
            for (int x = std::max(0, int(r.xMin())); x < std::min(p.width, int(r.xMax())); ++x)
                n += test(p.Pixel(x, y));
        return n;
    }
    // An average above 150 per channel: grey 200 sums to 600 and passes, and so does a bright
    // yellow such as 255, 220, 0 with 475.
    static bool Light(const uint8_t* px) { return px[0] + px[1] + px[2] > 450; }
    static bool Cyan(const uint8_t* px) { return px[0] < 60 && px[1] > 180 && px[2] > 180; }

    std::optional<OffscreenGl> gl;
};

TEST_F(CommunityScreenshotTest, TheBeatListTheRatingPanelAndTheUploadDialog) {
    Player other = OtherPlayer("maker");
    const Beat beats[] = {{"vidS", "Sunrise Drive", 0.3, 95, "Ann"},
                          {"vidS", "Night Runner (hard mix)", 0.92, 184, "Bob"},
                          {"vidS", "Chill Taps", 0.12, 62, "Cy"},
                          {"vidS", "Crossfire 四つ打ち", 0.61, 141, "Dee"},
                          {"vidS", "Long Title That Does Not Fit In One Line Of The List", 0.45, 240, "Eve"}};
    // Kept in the order of the beats array, so ids[1] and beats[1] name the same beat further
    // down.
    std::vector<std::string> ids;
    for (const Beat& b : beats) ids.push_back(Publish(other, b));
    Player fan = OtherPlayer("fan");
    Review(fan, ids[1], 5);
    Review(fan, ids[3], 4);
    LogIn("Player");
    ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(ids[1], true));
    ASSERT_TRUE(BeatFavDis::GetInstance().AddHistory(ids[3]));
    SelectVideo("vidS", "Song S", 240);

    FindUGCPanel* panel = FindUGCPanel::Show(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    app.RunFrames(2);
    const Picture list = Shoot("list");
    // Checked after the shot, so a wrong count still leaves a picture to look at.
    ASSERT_EQ(panel->entryCount(), 5);
    for (Transform* child : panel->content->children()) {
        auto* node = child->gameObject()->GetComponent<BeatNode>();
        EXPECT_GT(Count(list, PictureRectOf(node->title->gameObject(), list), Light), 60) << node->title->text;
        // The limit on blue tells yellow from white, which Light would accept as well.
        EXPECT_GT(Count(list, PictureRectOf(node->level->gameObject(), list),
                        [](const uint8_t* px) { return px[0] > 200 && px[1] > 170 && px[2] < 120; }),
                  20)
            << "the level in yellow: " << node->title->text;
    }
    GameObject::Destroy(panel->gameObject());

    // The result screen of a play of the second beat, liked.
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::UGCBeat));
    // No beat was played here, so the test stores the keys that choosing a beat in the list would
    // have stored.
    EJSaveData::SetString(SaveKey::ugcBeatId, ids[1]);
    EJSaveData::SetString(SaveKey::ugcBeatTitle, beats[1].title);
    EJSaveData::SetString(SaveKey::ugcCreatorId, other.entityId);
    EJSaveData::SetString(SaveKey::ugcCreatorName, beats[1].creator);
    ResultPoints points;
    points.evals = {41, 12, 3, 2};
    points.maxCombo = 37;
    points.score = 48210;
    GameObject* result = Layouts::Instantiate("ResultPanel", CanvasRoot());
    result->GetComponent<ResultPanel>()->Initialize(points, "vidS");
    ASSERT_TRUE(RunUntil([&] { return Shown("buttonNext") && !MaskShown(); }));
    driver.Click("bHeart");
    ASSERT_TRUE(RunUntil([&] { return !MaskShown(); }));
    app.RunFrames(30);
    const Picture rated = Shoot("result-rating");
    ResultRatingPanel* rating = RatingResultServices::Panel();
    // Cyan pixels tell the lit heart from a merely visible one.
    EXPECT_GT(Count(rated, PictureRectOf(rating->heartText->gameObject(), rated), Cyan), 40) << "the lit heart";
    EXPECT_GT(Count(rated, PictureRectOf(rating->title->gameObject(), rated), Light), 100) << "the beat's title";
    GameObject::Destroy(result);

    // The upload dialog with a title typed, then its success dialog.
    VideoNotesData edit;
    edit.vid = "vidS";
    edit.title = "Song S";
    edit.sec = 240;
    edit.csvNotes = PlaySceneSession::TapSheet({1000, 3000, 9000}, 15000);
    // Stored before the dialog opens: Create is given only nulls, so the edit can reach it only
    // through the save.
    ASSERT_TRUE(edit.SaveEdit());
    UploadPanel::Create(nullptr, nullptr);
    app.RunFrames(1);
    driver.TypeInto("inputFieldTitle", "My First Beat");
    driver.TypeInto("inputFieldDesc", "Tap along with the chorus!", false);
    driver.Click("textHead");  // ends the editing
    const Picture upload = Shoot("upload");
    EXPECT_GT(Count(upload, PictureRectOf(TestDriver::Find("inputTitle"), upload),
                    [](const uint8_t* px) { return px[0] + px[1] + px[2] < 250; }),
              60)
        << "the typed title in dark letters";
    driver.Click("buttonUpload");
    ASSERT_TRUE(RunUntil([&] { return Shown("btnOk"); }));
    app.RunFrames(2);
    const Picture congrats = Shoot("upload-congrats");
    EXPECT_GT(Count(congrats, PictureRectOf(TestDriver::Find("headLine"), congrats), Light), 100);
}

}  // namespace
}  // namespace korvane::test
