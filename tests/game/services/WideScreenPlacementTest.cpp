// An element's place in a wide window: taken while the window leaves side space beside the square in
// its middle, given back whole (rectangle, scale, font size) when it no longer does; a malformed entry
// is a fault that names the layout and the element.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/WideScreenPlacement.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using nlohmann::json;

// Builds a layout holding one text element with a placement entry on it, then checks the element
// as the window changes shape. Hud wraps the entry, Build instantiates the result under a canvas,
// and the tests read the element's rectangle, scale and font size back, or the message of the
// LayoutError that ErrorOf caught. The layout refers to the component by its type string, so both
// tests call Register before they build.
json Hud(const json& placement) {
    // The entry is copied so that the type can be added here; callers pass only the settings under
    // test.
    json component = placement;
    component["type"] = "WideScreenPlacement";
    return {{"root",
             {{"stretch", true},
              {"children",
               {{{"name", "textCombo"},
                 {"anchor", {0.5, 0.7}},
                 {"size", {460, 44}},
                 {"text", {{"text", "12 Combo!"}, {"fontSize", 30}}},
                 {"components", {component}}}}}}}};
}

// Returns the root of the layout, not the canvas, so the text element is its first child.
GameObject* Build(const json& layout) {
    GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::Expand;
    return Layouts::Instantiate("Hud", layout, canvas->transform());
}

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Only LayoutError is caught here. If nothing is thrown, the fixed text comes back and the
// comparison fails with a readable value.
std::string ErrorOf(const json& placement) {
    try {
        Build(Hud(placement));
    } catch (const LayoutError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(WideScreenPlacementTest, TakesItsPlaceWhileThereIsSideSpaceAndGivesItBack) {
    // This leaves (1280 - 720) / 2 = 280 pixels on each side of the middle square, enough for the
    // entry to apply.
    HeadlessApp app(1.0 / 60, 1280, 720);
    WideScreenPlacement::Register();
    GameObject* hud =
        Build(Hud({{"anchor", {0.25, 0.55}}, {"anchoredPosition", {-240, 0}}, {"fontSize", 24}, {"scale", 0.75}}));
    auto* rect = hud->transform()->children()[0]->gameObject()->transformAs<engine::RectTransform>();
    auto* text = rect->gameObject()->GetComponent<engine::Text>();
    app.RunFrames(2);
    EXPECT_EQ(rect->anchorMin(), Vector2(0.25f, 0.55f));
    ExpectNear(rect->anchoredPosition(), {-240, 0});
    EXPECT_EQ(rect->sizeDelta(), Vector2(460, 44)) << "what the entry leaves out stays as laid out";
    EXPECT_EQ(text->fontSize, 24);
    EXPECT_FLOAT_EQ(rect->localScale().x, 0.75f);

    // 1024 x 768 leaves 160 units a side: the layout's own place.
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1024, 768}}) {
        // The portrait window has no side space at all. The next one is wide again, but its (1024
        // - 768) / 2 = 128 pixels a side are still too few.
        app.backend().SetScreenSize(width, height);
        app.RunFrames(2);
        EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.7f)) << width;
        ExpectNear(rect->anchoredPosition(), {0, 0}, std::to_string(width));
        // 30 is the font size written in Hud; 24 would mean that the entry still held.
        EXPECT_EQ(text->fontSize, 30) << width;
        EXPECT_FLOAT_EQ(rect->localScale().x, 1) << width;
    }
}

TEST(WideScreenPlacementTest, AMalformedEntryNamesTheLayoutAndTheElement) {
    HeadlessApp app;
    WideScreenPlacement::Register();
    const std::string at = "layout \"Hud\": element \"textCombo\": component \"WideScreenPlacement\": ";
    EXPECT_EQ(ErrorOf({{"anchor", {0.25}}}), at + "\"anchor\" needs two numbers");
    EXPECT_EQ(ErrorOf({{"size", "wide"}}), at + "\"size\" needs two numbers");
    // Zero is refused just like the negative width below: positive here excludes 0.
    EXPECT_EQ(ErrorOf({{"fontSize", 0}}), at + "\"fontSize\" needs a positive number");
    EXPECT_EQ(ErrorOf({{"minSideWidth", -10}}), at + "\"minSideWidth\" needs a positive number");
}

}  // namespace
}  // namespace korvane::test
