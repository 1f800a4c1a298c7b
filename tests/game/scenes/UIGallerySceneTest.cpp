#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>

#include "engine/app/Application.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Picture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/Scenes.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }

TEST(UIGallerySceneTest, WidgetsWorkHeadless) {
    HeadlessApp app;
    TestDriver driver(app);
    RegisterScenes();
    SceneManager::LoadScene("UIGallery");
    app.RunFrames(2);
    driver.Click("btnPress");
    driver.Click("btnPress");
    EXPECT_EQ(TextOf("textCount"), "Pressed 2 times / 2回押しました");
    driver.Click("btnDisabled");
    EXPECT_EQ(TextOf("textCount"), "Pressed 2 times / 2回押しました");
    driver.TypeInto("InputName", "Mika");
    EXPECT_EQ(TextOf("textGreeting"), "Hello, Mika さん!");
    // The draw list holds the 3D objects and the widgets.
    size_t sprites = 0, lines = 0, texts = 0;
    for (const DrawPass& pass : TestDriver::drawList().passes)
        for (const DrawCommand& c : pass.commands) {
            sprites += c.kind == DrawKind::Sprite;
            lines += c.kind == DrawKind::Line;
            texts += c.kind == DrawKind::Text;
        }
    EXPECT_EQ(sprites, 10u);  // five sprites, seen by two cameras
    EXPECT_EQ(lines, 4u);
    EXPECT_GE(texts, 15u);
}

// The gallery drawn by OpenGL into an offscreen window, read back and checked pixel by pixel.
class UIGalleryScreenshotTest : public ::testing::Test {
protected:
    UIGalleryScreenshotTest() {
        AppOptions options;
        options.dataDir = dir.str();
        Application::Initialize(options);
        WindowOptions window;
        window.vsync = false;  // 540 x 960, the reference layout's size
        auto backend = std::make_unique<SdlBackend>(window);
        sdl = backend.get();
        runtime = std::make_unique<Runtime>(std::move(backend));
        RegisterScenes();
        SceneManager::LoadScene("UIGallery");
        runtime->RunFrames(3);
        // Freeze the moving picture and the cube, so frames differ only where the test changes something.
        Time::SetTimeScale(0);
        runtime->RunFrames(2);
    }
    ~UIGalleryScreenshotTest() override { Time::SetTimeScale(1); }

    Picture Capture() {
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        runtime->RunFrame();
        EXPECT_TRUE(picture);
        return picture ? *picture : Picture{};
    }
    // Colour at a screen point (pixels from the bottom-left), 0..1.
    static Color At(const Picture& p, Vector2 screen) {
        const int x = int(screen.x), y = p.height - 1 - int(screen.y);
        const uint8_t* px = p.Pixel(x, y);
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
    }
    static float Distance(Color a, Color b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    // Pixels inside a rectangle (screen pixels) that differ between two pictures.
    static int Differing(const Picture& a, const Picture& b, const Rect& r) {
        int n = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x)
                n += Distance(At(a, {float(x), float(y)}), At(b, {float(x), float(y)})) > 0.1f;
        return n;
    }
    static Rect ScreenRectOf(const char* name) {
        Vector2 c[4];
        Canvas::ScreenCorners(*TestDriver::Find(name)->transformAs<RectTransform>(), c);
        return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    void PushMouse(Uint32 type, Vector2 screen) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = sdl->window().id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(screen.x);
        e.button.y = 960 - int(screen.y);
        SDL_PushEvent(&e);
    }
    // Frames until `seconds` of real time went by (widget fades run on real time).
    void RunFor(double seconds) {
        const double end = runtime->RealtimeSinceStartup() + seconds;
        runtime->RunUntil([&] { return runtime->RealtimeSinceStartup() >= end; }, 10000);
    }

    TempDir dir;
    SdlBackend* sdl = nullptr;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(UIGalleryScreenshotTest, JapaneseAndEnglishTextIsDrawnInsideItsRectangles) {
    const Picture with = Capture();
    ASSERT_EQ(with.width, 540);
    for (const char* name : {"textTitle", "textJapanese", "textEnglish"}) {
        SCOPED_TRACE(name);
        const Rect r = ScreenRectOf(name);
        // The same frame without the label (its element stays, so the layout does not move).
        auto* label = TestDriver::Find(name)->GetComponent<Text>();
        label->SetEnabled(false);
        const Picture without = Capture();
        label->SetEnabled(true);
        const int changed = Differing(with, without, r);
        // Glyphs cover a good part of a label's box, and nothing outside it changes.
        EXPECT_GT(changed, int(r.width * r.height * 0.04f));
        EXPECT_EQ(Differing(with, without, Rect(0, 0, 540, 960)), changed);
    }
}

TEST_F(UIGalleryScreenshotTest, AButtonChangesColourWhilePressed) {
    const Rect r = ScreenRectOf("btnPress");
    // Inside the button, left of its label.
    const Vector2 probe(r.xMin() + 14, r.center().y);
    const Color normal = At(Capture(), probe);
    EXPECT_LT(Distance(normal, Color(0.239f, 0.482f, 1.0f)), 0.03f);  // #3D7BFF, untinted
    PushMouse(SDL_MOUSEBUTTONDOWN, r.center());
    RunFor(0.25);
    const Color pressed = At(Capture(), probe);
    // The pressed tint #FF9F43 times the image's colour.
    EXPECT_LT(Distance(pressed, Color(0.239f, 0.482f * 0.624f, 0.263f)), 0.03f);
    PushMouse(SDL_MOUSEBUTTONUP, r.center());
    RunFor(0.25);
    EXPECT_EQ(TextOf("textCount"), "Pressed 1 times / 1回押しました");
}

TEST_F(UIGalleryScreenshotTest, SpritesAndLinesAppearWhereTheCameraProjectsThem) {
    const Picture picture = Capture();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const struct {
        const char* name;
        Color color;
    } sprites[] = {{"spriteDisc", {0.3f, 0.85f, 0.95f}},
                   {"spriteDiamond", {1, 0.6f, 0.25f}},
                   {"spriteSquare", {0.55f, 0.95f, 0.5f}}};
    for (const auto& s : sprites) {
        SCOPED_TRACE(s.name);
        const Vector3 p = camera->WorldToScreenPoint(TestDriver::Find(s.name)->transform()->position());
        EXPECT_LT(Distance(At(picture, {p.x, p.y}), s.color), 0.04f);
    }
    // The middle of the zig-zag's first segment has the line's colour an eighth of the way along.
    auto* line = TestDriver::Find("lineZigzag")->GetComponent<LineRenderer>();
    const Vector3 mid = (line->GetPosition(0) + line->GetPosition(1)) * 0.5f;
    const Vector3 sp = camera->WorldToScreenPoint(mid);
    const Color expected = Color::Lerp(line->startColor, line->endColor, 0.125f);
    EXPECT_LT(Distance(At(picture, {sp.x, sp.y}), expected), 0.06f);
    // And the picture behind the scene shows between the objects.
    EXPECT_GT(Distance(At(picture, {sp.x, sp.y + 40}), expected), 0.2f);
}

}  // namespace
}  // namespace korvane::test
