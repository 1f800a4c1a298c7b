// The common dialogs drawn by OpenGL into an offscreen window over the gallery scene, in both
// languages. The pictures are kept as screenshots/dialog-*.png in the build folder for people to
// look at; the checks are that the dialog covers and dims the scene, and that its buttons and texts
// are drawn where the layout puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/Scenes.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

struct Language {
    const char* locale;
    const char* suffix;
};

class DialogsScreenshotTest : public ::testing::TestWithParam<Language> {
protected:
    DialogsScreenshotTest() : app(1.0 / 60, 540, 960, GetParam().locale) {
        gl.emplace(app.runtime());
        RegisterScenes();
        SceneManager::LoadScene("UIGallery");
        app.RunFrames(3);
        Time::SetTimeScale(0);  // the gallery's moving parts stand still
    }
    ~DialogsScreenshotTest() override {
        Time::SetTimeScale(1);
        Application::SetReachabilityOverride(-1);
        gl.reset();
    }

    // Draws one frame, keeps it as screenshots/<name>-<language>.png and gives it.
    Picture Shoot(const std::string& name) {
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        app.RunFrames(1);
        EXPECT_TRUE(picture);
        if (!picture) return {};
        const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(picture->SavePng((dir / (name + "-" + GetParam().suffix + ".png")).string()));
        return *picture;
    }
    // The element's rectangle in picture pixels: x from the left, y from the top.
    static Rect PictureRectOf(const char* name, const Picture& p) { return PictureRectOf(TestDriver::Find(name), p); }
    static Rect PictureRectOf(GameObject* element, const Picture& p) {
        Vector2 c[4];
        Canvas::ScreenCorners(*element->transformAs<RectTransform>(), c);
        return Rect::MinMaxRect(c[0].x, p.height - c[2].y, c[2].x, p.height - c[0].y);
    }
    static int Count(const Picture& p, const Rect& r, bool (*test)(const uint8_t*)) {
        int n = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x) n += test(p.Pixel(x, y));
        return n;
    }
    static int Brightness(const uint8_t* px) { return px[0] + px[1] + px[2]; }
    static float Area(const Rect& r) { return r.width * r.height; }
    // The dialog's primary button colour (#00C8F0), text aside.
    static bool Cyan(const uint8_t* px) { return px[0] < 40 && px[1] > 170 && px[2] > 200; }
    static bool Light(const uint8_t* px) { return Brightness(px) > 450; }

    // The scene is dimmed around the card, the buttons wear their colours and their labels are drawn.
    void ExpectDialogDrawn(const Picture& before, const Picture& shot, const char* primary, const char* label,
                           const char* body) {
        long sumBefore = 0, sumAfter = 0;
        for (int y = 0; y < 120; y += 4)
            for (int x = 0; x < 540; x += 4) {
                sumBefore += Brightness(before.Pixel(x, y));
                sumAfter += Brightness(shot.Pixel(x, y));
            }
        EXPECT_LT(sumAfter, sumBefore / 2) << "the scene above the card is dimmed";
        const Rect button = PictureRectOf(primary, shot);
        EXPECT_GT(Count(shot, button, Cyan), Area(button) * 0.5f) << primary;
        EXPECT_GT(Count(shot, PictureRectOf(label, shot), [](const uint8_t* px) { return Brightness(px) < 150; }), 40)
            << label << ": dark letters on the button";
        EXPECT_GT(Count(shot, PictureRectOf(body, shot), Light), 200) << body;
    }

    HeadlessApp app;
    std::optional<OffscreenGl> gl;
};

TEST_P(DialogsScreenshotTest, TwoButtonMessageAndNetworkDialog) {
    const Picture before = Shoot("dialog-scene");
    MessagePanel* message = MessagePanel::CreateYesNo("Delete",
                                                      Util::JpEn("この譜面を削除しますか？\n削除すると元に戻せません。",
                                                                 "Delete this beat sheet?\nThis cannot be undone."),
                                                      Util::JpEn("削除する", "Delete"), nullptr,
                                                      Util::JpEn("キャンセル", "Cancel"), nullptr);
    ASSERT_NE(message, nullptr);
    app.RunFrames(1);
    const Picture yesNo = Shoot("dialog-message");
    ExpectDialogDrawn(before, yesNo, "btnOk", "btnOkText", "message");
    message->OnNo();
    app.RunFrames(1);

    Application::SetReachabilityOverride(0);
    EXPECT_TRUE(NetErrorPanel::CheckNet(nullptr));
    app.RunFrames(1);
    const Picture net = Shoot("dialog-network");
    ExpectDialogDrawn(before, net, "btnNext", "textNext", "textMessage");
    EXPECT_GT(Count(net, PictureRectOf("textHead", net), Light), 200) << "the head";
    Object::Destroy(TestDriver::Find("NetErrorPanel"));
    app.RunFrames(1);

    WaitMaskPanel* mask = WaitMaskPanel::Create(0);
    ASSERT_NE(mask, nullptr);
    app.RunFrames(1);
    const Picture wait = Shoot("dialog-wait");
    EXPECT_GT(Count(wait, PictureRectOf(mask->text->gameObject(), wait), Cyan), 30) << "the dots";
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogsScreenshotTest,
                         ::testing::Values(Language{"en_US.UTF-8", "en"}, Language{"ja_JP.UTF-8", "ja"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

}  // namespace
}  // namespace korvane::test
