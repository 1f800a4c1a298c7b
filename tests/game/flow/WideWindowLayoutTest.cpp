// The play in landscape and upright windows, headless: in a wide window the video fills the window
// behind the playfield, the playfield keeps its square, and the HUD stands in the side space beside it,
// over none of the cells; an upright window keeps the HUD where its layout puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/playfield/GMXNotes.h"
#include "game/playfield/GuideTap.h"
#include "game/scenes/PlayGMXSceneData.h"
#include "game/services/WideScreenPlacement.h"
#include "game/session/Game.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using test::PlaySceneSession;

struct Window {
    int width, height;
    bool sideSpace;  // wide enough for the HUD beside the playfield
    const char* language = "en_US.UTF-8";
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height << " " << w.language; }

Rect ScreenRect(const engine::RectTransform& rt) {
    Vector2 c[4];
    engine::Canvas::ScreenCorners(rt, c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// A cell's frame on the screen, through the main camera.
Rect CellOnScreen(const GMXNotes& notes, int gridIndex) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 p = notes.GMXGrid(gridIndex)->position();
    const float half = PlayGMXSceneData::Loaded().cellSize * 0.5f;
    const engine::Vector3 a = camera->WorldToScreenPoint({p.x - half, p.y - half, p.z});
    const engine::Vector3 b = camera->WorldToScreenPoint({p.x + half, p.y + half, p.z});
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Every drawn element of a HUD layout, shown or waiting to be shown.
std::vector<engine::Graphic*> HudGraphics(std::string_view layout) {
    std::vector<engine::Graphic*> found;
    GameObject* root = GameObject::Find(layout);
    if (!root) return found;
    for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>())
        if (g->gameObject()->activeInHierarchy()) found.push_back(g);
    return found;
}

class WideWindowLayoutTest : public ::testing::TestWithParam<Window> {
protected:
    WideWindowLayoutTest()
        : play([] {
              PlaySceneSession::Options options;
              std::vector<int> taps;
              for (int ms = 1000; ms <= 9000; ms += 400) taps.push_back(ms);
              options.sheet = PlaySceneSession::TapSheet(taps, 20000);
              options.screenWidth = GetParam().width;
              options.screenHeight = GetParam().height;
              options.language = GetParam().language;
              return options;
          }()) {}

    // Into the play, past a few misses: the evaluation, the combo line's box and the guides are up.
    void StartAndMiss() {
        ASSERT_TRUE(play.Start());
        ASSERT_TRUE(play.RunUntilSec(2.5f));
        play.app().RunFrames(1);
    }

    PlaySceneSession play;
};

TEST_P(WideWindowLayoutTest, TheHudStandsBesideThePlayfieldOnlyWhenThereIsRoom) {
    StartAndMiss();
    const Window w = GetParam();
    test::ExpectOnScreenAndFitting("PlayGMXHud", w.width, w.height);
    test::ExpectOnScreenAndFitting("PlaySessionHud", w.width, w.height);
    const auto placements = GameObject::Find("PlayGMXHud")->GetComponentsInChildren<WideScreenPlacement>();
    ASSERT_FALSE(placements.empty());
    for (const WideScreenPlacement* p : placements) EXPECT_EQ(p->placedWide(), w.sideSpace) << p->gameObject()->name;
    if (!w.sideSpace) return;  // an upright window keeps the layout as it is

    const GMXNotes& notes = *dynamic_cast<GMXNotes*>(Game::I->gameNotes);
    std::vector<Rect> cells;
    for (int i = 0; i < 12; ++i) cells.push_back(CellOnScreen(notes, i));
    const float topRowBottom = std::min({cells[8].yMin(), cells[9].yMin(), cells[10].yMin(), cells[11].yMin()});
    ASSERT_LT(topRowBottom, w.height * 0.9f) << "the top row is on the screen";
    int checked = 0;
    for (std::string_view layout : {"PlayGMXHud", "PlaySessionHud"})
        for (engine::Graphic* g : HudGraphics(layout)) {
            if (g->rectTransform() == GameObject::Find(layout)->transform()) continue;
            const Rect r = ScreenRect(*g->rectTransform());
            if (r.width < 0.5f || r.height < 0.5f) continue;
            ++checked;
            for (size_t i = 0; i < cells.size(); ++i)
                EXPECT_FALSE(Overlap(r, cells[i])) << g->gameObject()->name << " covers cell " << i;
        }
    EXPECT_GT(checked, 15);
    // The combo line and the evaluations stand level with the grid, left of it; the score, the fever
    // gauge and the pause button right of it.
    const Rect playArea = ScreenRect(*GameObject::Find("SideEdgeLeft")->transformAs<engine::RectTransform>());
    for (const char* left : {"textEvalPerfect", "textPlayCombo", "HitErrorMeter", "textProgressTime", "textLevel"})
        EXPECT_LE(ScreenRect(*GameObject::Find(left)->transformAs<engine::RectTransform>()).xMax(), playArea.xMin())
            << left;
    const Rect right = ScreenRect(*GameObject::Find("SideEdgeRight")->transformAs<engine::RectTransform>());
    for (const char* name : {"textPlayScore", "FeverGauge", "btnPause", "textRemainingTime"})
        EXPECT_GE(ScreenRect(*GameObject::Find(name)->transformAs<engine::RectTransform>()).xMin(), right.xMax())
            << name;
}

TEST_P(WideWindowLayoutTest, TheVideoFillsTheWindowAsItsShapeAllowsAndThePlayfieldKeepsItsShape) {
    StartAndMiss();
    const Window w = GetParam();
    const auto* picture = GameObject::Find("VideoScreen")->transformAs<engine::RectTransform>();
    const Rect shown = ScreenRect(*picture);
    // The bundled demo is 640 x 360: the largest rectangle of that shape in the window, centred.
    const float scale = std::min(w.width / 640.0f, w.height / 360.0f);
    EXPECT_NEAR(shown.width, 640 * scale, 1.0f);
    EXPECT_NEAR(shown.height, 360 * scale, 1.0f);
    EXPECT_NEAR(shown.center().x, w.width * 0.5f, 1.0f);
    EXPECT_NEAR(shown.center().y, w.height * 0.5f, 1.0f);
    // The playfield's camera keeps the design's limits: at most as wide as high.
    const Rect viewport = engine::Camera::main()->pixelRect();
    EXPECT_NEAR(viewport.width, std::min<float>(w.width, w.height), 1.0f);
    EXPECT_NEAR(viewport.center().x, w.width * 0.5f, 1.0f);
}

// A trace's hold guide may come up while the tap guide still blinks: the two texts stand apart.
TEST_P(WideWindowLayoutTest, TheTwoGuidesShowTogetherWithoutOverlapping) {
    StartAndMiss();
    GameObject* hud = GameObject::Find("PlayGMXHud");
    for (const char* name : {"GuideTap", "GuideHold"}) {
        auto* guide = hud->transform()->Find(name)->gameObject()->GetComponent<GuideTap>();
        ASSERT_NE(guide, nullptr) << name;
        guide->gameObject()->SetActive(true);
        guide->Show();
    }
    play.app().RunFrames(1);
    auto drawn = [&](const char* name) {
        const auto* text = GameObject::Find(name)->GetComponent<engine::Text>();
        const Rect r = text->drawnRect();
        const engine::Vector3 a = text->transform()->TransformPoint({r.xMin(), r.yMin(), 0});
        const engine::Vector3 b = text->transform()->TransformPoint({r.xMax(), r.yMax(), 0});
        return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
    };
    const Rect tap = drawn("GuideTap"), hold = drawn("GuideHold");
    ASSERT_GT(tap.height, 0);
    ASSERT_GT(hold.height, 0);
    EXPECT_FALSE(Overlap(tap, hold)) << "tap guide " << tap.yMin() << " to " << tap.yMax() << ", hold guide "
                                     << hold.yMin() << " to " << hold.yMax();
}

TEST_P(WideWindowLayoutTest, AResizedWindowMovesTheHudBackAndForth) {
    StartAndMiss();
    const Window w = GetParam();
    auto* meter = GameObject::Find("HitErrorMeter")->GetComponent<WideScreenPlacement>();
    const Vector2 laidOutAt = meter->gameObject()->transformAs<engine::RectTransform>()->anchoredPosition();
    // Upright, landscape, then back.
    for (const Window other : {Window{720, 1280, false}, Window{1280, 720, true}, w}) {
        play.app().backend().SetScreenSize(other.width, other.height);
        play.app().RunFrames(2);
        EXPECT_EQ(meter->placedWide(), other.sideSpace) << other.width << "x" << other.height;
    }
    const Vector2 at = meter->gameObject()->transformAs<engine::RectTransform>()->anchoredPosition();
    EXPECT_NEAR(at.x, laidOutAt.x, 1e-3f);
    EXPECT_NEAR(at.y, laidOutAt.y, 1e-3f);
    test::ExpectOnScreenAndFitting("PlayGMXHud", w.width, w.height);
}

// A half-speed play's mark stays on the level caption, whole, in the side space.
TEST(WideWindowHalfSpeedTest, TheMarkShowsBesideThePlayfield) {
    struct Case {
        Window window;
        const char* mark;
    };
    for (const Case& c : {Case{{1280, 720, true}, "  0.5x"}, Case{{1920, 1200, true, "ja_JP.UTF-8"}, "  0.5倍速"}}) {
        SCOPED_TRACE(c.mark);
        PlaySceneSession::Options options;
        options.sheet = PlaySceneSession::TapSheet({3000}, 6000);
        options.speed = 0.5f;
        options.screenWidth = c.window.width;
        options.screenHeight = c.window.height;
        options.language = c.window.language;
        PlaySceneSession play(options);
        ASSERT_TRUE(play.Start());
        play.app().RunFrames(5);
        GameObject* level = GameObject::Find("textLevel");
        ASSERT_NE(level, nullptr);
        const std::string& text = level->GetComponent<engine::Text>()->text;
        ASSERT_GE(text.size(), std::string(c.mark).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.mark).size()), c.mark);
        test::ExpectOnScreenAndFitting("PlaySessionHud", c.window.width, c.window.height);
        const Rect edge = ScreenRect(*GameObject::Find("SideEdgeLeft")->transformAs<engine::RectTransform>());
        EXPECT_LE(ScreenRect(*level->transformAs<engine::RectTransform>()).xMax(), edge.xMin());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WideWindowLayoutTest,
                         ::testing::Values(Window{1280, 720, true}, Window{1920, 1200, true},
                                           Window{1920, 1200, true, "ja_JP.UTF-8"}, Window{1024, 768, false},
                                           Window{540, 960, false}, Window{720, 1280, false}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::string(info.param.language).substr(0, 2);
                         });

}  // namespace
}  // namespace korvane
