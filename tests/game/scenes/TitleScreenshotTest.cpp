// The title scene and its settings panel drawn by OpenGL into an offscreen window, in both
// languages. The pictures are kept as screenshots/title-*.png and screenshots/settings-*.png in the
// build folder for people to look at; the checks are that the main buttons wear their colours,
// the texts are drawn, the backdrop's grid glows between them, and the current speed is marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/services/SettingsPanel.h"
#include "game/services/Util.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

// One run of the suite: `locale` becomes the app's language, while `suffix` ends the picture's
// file name and also names the test, so it must differ per language and hold only characters gtest
// accepts in a test name.
struct Language {
    const char* locale;
    const char* suffix;
};

class TitleScreenshotTest : public ::testing::TestWithParam<Language> {
protected:
    // `gl` is emplaced in the body because it needs the runtime of the finished `app`, and it is
    // in place before the scene loads. The 90 frames at 1/60 s give the scene 1.5 s to run.
    TitleScreenshotTest() : app(1.0 / 60, 540, 960, GetParam().locale) {
        EJSaveData::ResetForTests();
        gl.emplace(app.runtime());
        RegisterScenes();
        SceneManager::LoadScene(std::string(TitleSceneBuilder::sceneName));
        app.RunFrames(90);  // notes on their way
    }
    ~TitleScreenshotTest() override {
        // Drop the GL side first, while the runtime it was built on still exists.
        gl.reset();
        EJSaveData::ResetForTests();
    }

    Picture Shoot(const std::string& name) {
        std::optional<Picture> picture;
        // The callback writes to a local by reference, so the frame that delivers the picture has
        // to run before this method returns. A method that returns a value can't use a gtest
        // ASSERT, hence the EXPECT below and the early return of an empty picture.
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        app.RunFrames(1);
        EXPECT_TRUE(picture);
        if (!picture) return {};
        const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(picture->SavePng((dir / (name + "-" + GetParam().suffix + ".png")).string()));
        return *picture;
    }
    // Screen corners count y from the bottom and picture rows count from the top, so the upper
    // corner gives the smaller row: in a picture 960 high, corners at y 860 and 900 become rows 60
    // to 100.
    static Rect PictureRectOf(const char* name, const Picture& p) {
        Vector2 c[4];
        Canvas::ScreenCorners(*TestDriver::Find(name)->transformAs<RectTransform>(), c);
        return Rect::MinMaxRect(c[0].x, p.height - c[2].y, c[2].x, p.height - c[0].y);
    }
    // The fraction of the rectangle's pixels that pass `test`. An empty rectangle gives 0 instead
    // of a division by zero. The loops don't clip, so the rectangle must lie inside the picture.
    static float Share(const Picture& p, const Rect& r, bool (*test)(const uint8_t*)) {
        int n = 0, all = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x, ++all) n += test(p.Pixel(x, y));
        return all ? float(n) / float(all) : 0.0f;
    }
    // The low limit on red keeps white and light grey out, so bright text lying over a cyan fill
    // isn't counted as fill.
    static bool Cyan(const uint8_t* px) { return px[0] < 40 && px[1] > 170 && px[2] > 200; }
    static bool Light(const uint8_t* px) { return px[0] + px[1] + px[2] > 450; }
    static bool Glowing(const uint8_t* px) { return px[2] > 120; }

    HeadlessApp app;
    std::optional<OffscreenGl> gl;
};

TEST_P(TitleScreenshotTest, TheTitleAndItsSettings) {
    const Picture title = Shoot("title");
    EXPECT_GT(Share(title, PictureRectOf("btnPlay", title), Cyan), 0.6f) << "Play";
    EXPECT_GT(Share(title, PictureRectOf("textLogo", title), Light), 0.1f) << "the name";
    EXPECT_GT(Share(title, PictureRectOf(Util::IsJapanese() ? "SubtitleJp" : "SubtitleEn", title), Light), 0.02f);
    EXPECT_GT(Share(title, PictureRectOf("creditText", title), [](const uint8_t* px) { return px[2] > 100; }), 0.01f);
    // The grid between the subtitle and Play.
    const Rect band = Rect::MinMaxRect(40, 380, 500, 600);
    // The band is 460 by 220 pixels, 101200 in all, so more than 5060 of them have to glow.
    EXPECT_GT(Share(title, band, Glowing), 0.05f) << "the backdrop's grid";

    // Stored before the panel is created, so that the panel finds speed 2 and marks that button
    // and neither neighbour.
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, 2);
    ASSERT_NE(SettingsPanel::Create(), nullptr);
    app.RunFrames(2);
    const Picture settings = Shoot("settings");
    EXPECT_GT(Share(settings, PictureRectOf("bSpd2", settings), Cyan), 0.5f) << "the current speed is marked";
    EXPECT_LT(Share(settings, PictureRectOf("bSpd1", settings), Cyan), 0.05f);
    EXPECT_LT(Share(settings, PictureRectOf("bSpd3", settings), Cyan), 0.05f);
    EXPECT_GT(Share(settings, PictureRectOf("btnBack", settings), Cyan), 0.5f);
    EXPECT_GT(Share(settings, PictureRectOf("textKeyList", settings), Light), 0.02f) << "the keys are listed";
    EXPECT_GT(Share(settings, PictureRectOf("textAdjustFrame", settings), Light), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleScreenshotTest,
                         ::testing::Values(Language{"en_US.UTF-8", "en"}, Language{"ja_JP.UTF-8", "ja"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

}  // namespace
}  // namespace korvane::test
