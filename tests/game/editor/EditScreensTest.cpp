// The editor's screens drawn by the OpenGL backend offscreen, upright and landscape, kept in the build
// folder (screenshots/edit-*.png) for people to look at (in English): the recording scene with a trace being
// recorded and with the grid preview, the step scene with its panel and the charge on the stopped
// note, and the create panel. Every panel's elements lie on the screen and its labels fit their boxes,
// in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/render/Picture.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/EditStepGMXScene.h"
#include "game/scenes/EditSceneBuilder.h"
#include "tests/game/editor/EditSceneSession.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/OffscreenGl.h"

namespace korvane::test {
namespace {

struct Screen {
    int width, height;
    const char* language;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height << " " << s.language; }

class EditScreensTest : public ::testing::TestWithParam<Screen> {
protected:
    EditScreensTest() : scene(Options()) {
        // Pictures in English; the Japanese runs check the layouts only.
        if (English()) gl.emplace(scene.app().runtime(), GetParam().width, GetParam().height);
    }

    PlaySceneSession::Options Options() const {
        PlaySceneSession::Options options;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        options.language = GetParam().language;
        return options;
    }
    bool English() const { return std::string_view(GetParam().language).starts_with("en"); }
    // The next frame as a picture, kept as screenshots/edit-NAME-WxH.png; nothing without a window.
    std::optional<Picture> Shot(const std::string& name) {
        if (!gl) return std::nullopt;
        std::optional<Picture> picture;
        engine::UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        scene.RunFrames(1);
        EXPECT_TRUE(picture);
        if (!picture) return std::nullopt;
        const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(picture->SavePng((dir / ("edit-" + name + "-" + std::to_string(GetParam().width) + "x" +
                                             std::to_string(GetParam().height) + ".png"))
                                         .string()));
        return picture;
    }
    // Pixels of the warm colours of a trace and of the charge effect.
    static int WarmPixels(const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* c = p.Pixel(x, y);
                if (c[0] > 200 && c[1] > 110 && c[1] < 230 && c[2] < 140) ++n;
            }
        return n;
    }
    void Check(std::string_view panel) { ExpectOnScreenAndFitting(panel, GetParam().width, GetParam().height); }

    EditSceneSession scene;
    std::optional<OffscreenGl> gl;
};

TEST_P(EditScreensTest, TheRecordingScene) {
    ASSERT_TRUE(scene.Start(EditGMXScene::sceneName));
    ASSERT_TRUE(scene.RunUntilSec(3.0f));
    scene.Down(0, EditSceneSession::Cell(5));
    ASSERT_TRUE(scene.RunUntilSec(3.5f));
    scene.Move(0, EditSceneSession::Cell(6));
    ASSERT_TRUE(scene.RunUntilSec(4.0f));
    scene.Move(0, EditSceneSession::Cell(10));
    ASSERT_TRUE(scene.RunUntilSec(4.3f));
    if (const auto picture = Shot("recording")) {
        EXPECT_GT(WarmPixels(*picture), 200) << "the trace being recorded";
    }
    Check("EditGMXHud");
    scene.Up(0, EditSceneSession::Cell(10));
    scene.RunFrames(2);

    scene.driver().Click("btnGrid");
    scene.driver().Click("btnGridNext");
    scene.driver().Click("btnGridNext");
    Shot("grid");
    Check("panelGrid");
    scene.driver().Click("btnGridClose");
    scene.driver().Click("btnCam");
    scene.driver().Click("btnCamR");
    Shot("camera");
    Check("panelCam");
    scene.driver().Click("btnCamClose");
    scene.driver().PressKey(engine::KeyCode::Escape);
    scene.RunFrames(2);
    Shot("pause");
    Check("EditPausePanel");
}

TEST_P(EditScreensTest, TheStepSceneAndTheCreatePanel) {
    VideoNotesData edit;
    edit.vid = EditSceneSession::vid;
    edit.csvNotes = "2,2000,1,1,0,0,  2,2500,2,0,0,0,  4,3000,0,0,0,2,  4,3500,1,0,0,0,  1,6000,0,0,0,0,  ";
    ASSERT_TRUE(edit.SaveEdit());
    ASSERT_TRUE(scene.Start(EditStepGMXScene::sceneName));
    auto* controller = GameObject::Find("EditStepGMXScene")->GetComponent<EditStepGMXScene>();
    ASSERT_TRUE(scene.app().RunUntil([controller] { return controller->stepPanelShown(); }, 600));
    scene.RunFrames(8);  // the charge gathers on the stopped note
    if (const auto picture = Shot("step")) {
        EXPECT_GT(WarmPixels(*picture), 30) << "the charge on the stopped note";
    }
    Check("StepPanel");

    engine::SceneManager::LoadScene(std::string(EditSceneBuilder::createSceneName));
    scene.RunFrames(2);
    Shot("create");
    Check("CreatePanel");
}

INSTANTIATE_TEST_SUITE_P(Windows, EditScreensTest,
                         ::testing::Values(Screen{540, 960, "en_US.UTF-8"}, Screen{540, 960, "ja_JP.UTF-8"},
                                           Screen{960, 540, "en_US.UTF-8"}, Screen{960, 540, "ja_JP.UTF-8"}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (std::string_view(info.param.language).starts_with("ja") ? "Japanese" : "English");
                         });

}  // namespace
}  // namespace korvane::test
