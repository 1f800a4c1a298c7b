#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;
using nlohmann::json;

// A 300 x 200 masked list (screen y 180..380 on the overlay canvas) of 20 button rows of 50 units,
// each with a label, and a note above the list's view whose lines may run down into it.
const char* kList = R"({
  "root": { "name": "Screen", "stretch": true, "children": [
    { "name": "List", "size": [300, 200], "position": [0, -200], "mask": true,
      "scrollRect": { "content": "Content", "movement": "clamped" },
      "children": [
        { "name": "Content", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0],
          "verticalLayout": { "controlHeight": false, "expandHeight": false },
          "contentSizeFitter": { "vertical": "preferred" } },
        { "name": "Note", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 0], "sizeDelta": [0, 30],
          "anchoredPosition": [0, 10] } ] } ] }
})";

class MaskedListTest : public ::testing::TestWithParam<RenderMode> {
protected:
    MaskedListTest() : driver(app) {
        GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        if (GetParam() == RenderMode::ScreenSpaceCamera) {
            GameObject* cameraObject = GameObject::Create("Main Camera");
            canvas->renderMode = RenderMode::ScreenSpaceCamera;
            canvas->worldCamera = cameraObject->AddComponent<Camera>();
        }
        Layouts::Instantiate("Screen", json::parse(kList), canvasObject->transform());
        scroll = TestDriver::Find("List")->GetComponent<ScrollRect>();
        for (int i = 0; i < 20; ++i) {
            auto* row = GameObject::CreateWith<RectTransform>("Row" + std::to_string(i),
                                                              TestDriver::Find("Content")->transform());
            row->transformAs<RectTransform>()->SetSizeDelta({0, 50});
            row->AddComponent<Image>();
            row->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
            auto* label = GameObject::CreateWith<RectTransform>("Label" + std::to_string(i), row->transform());
            label->transformAs<RectTransform>()->Stretch();
            label->AddComponent<Text>()->text = "Row " + std::to_string(i);
            label->GetComponent<Text>()->raycastTarget = false;
        }
        note = TestDriver::Find("Note")->AddComponent<Text>();
        note->fontSize = 20;
        note->verticalOverflow = Text::Overflow::Overflow;
        note->raycastTarget = false;
        // A label is set once before its place is known: from the second frame on, hidden ones are left out.
        app.RunFrames(2);
    }

    // The commands of the last frame that `name` asked for.
    static std::vector<const DrawCommand*> Drawn(const std::string& name) {
        std::vector<const DrawCommand*> found;
        for (const DrawPass& pass : TestDriver::drawList().passes)
            for (const DrawCommand& command : pass.commands)
                if (command.objectName == name) found.push_back(&command);
        return found;
    }
    // The first corner of a command's quad.
    static std::pair<float, float> FirstCorner(const DrawCommand& command) {
        const DrawVertex& v = TestDriver::drawList().vertices[TestDriver::drawList().indices[command.firstIndex]];
        return {v.x, v.y};
    }

    HeadlessApp app;
    TestDriver driver;
    ScrollRect* scroll;
    Text* note;
    std::vector<int> clicked;
};

TEST_P(MaskedListTest, RowsOutsideTheViewAreNotDrawnNorPressedAndComeBackWhenScrolledIn) {
    // The top four rows fill the view; the fifth touches its lower edge; the rest lie wholly below it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Drawn("Row" + std::to_string(i)).size(), 1u) << i;
    for (int i = 5; i < 20; ++i) {
        EXPECT_TRUE(Drawn("Row" + std::to_string(i)).empty()) << i;
        EXPECT_TRUE(Drawn("Label" + std::to_string(i)).empty()) << i;
    }
    ASSERT_EQ(Drawn("Label0").size(), 1u);
    const auto labelCorner = FirstCorner(*Drawn("Label0")[0]);

    // A press on a masked-out row reaches nothing; one on a shown row presses it.
    driver.Click("Row5");
    driver.Click("Row1");
    EXPECT_EQ(clicked, std::vector<int>{1});

    scroll->SetVerticalNormalizedPosition(0);
    app.RunFrames(1);
    EXPECT_TRUE(Drawn("Label0").empty());
    EXPECT_EQ(Drawn("Label19").size(), 1u);
    // Long enough hidden for the set texts' cache to have let go of the label; renamed meanwhile.
    app.RunFrames(700);
    TestDriver::Find("Label3")->GetComponent<Text>()->text = "Row 3, renamed while out of view";
    scroll->SetVerticalNormalizedPosition(1);
    app.RunFrames(1);
    ASSERT_EQ(Drawn("Label0").size(), 1u);
    EXPECT_EQ(Drawn("Row0").size(), 1u);
    const auto back = FirstCorner(*Drawn("Label0")[0]);
    EXPECT_NEAR(back.first, labelCorner.first, 0.01f);
    EXPECT_NEAR(back.second, labelCorner.second, 0.01f);
    ASSERT_EQ(Drawn("Label3").size(), 1u);
    EXPECT_GT(TestDriver::Find("Label3")->GetComponent<Text>()->drawnRect().width,
              TestDriver::Find("Label2")->GetComponent<Text>()->drawnRect().width * 2);
}

TEST_P(MaskedListTest, TextWhoseLinesRunIntoTheViewIsDrawnWhateverItsRectangle) {
    // The note's rectangle lies above the view; four lines run down from its top into it.
    note->text = "one\ntwo\nthree\nfour";
    app.RunFrames(1);
    EXPECT_EQ(Drawn("Note").size(), 1u);
    // One line stays inside its rectangle, out of the view.
    note->text = "one";
    app.RunFrames(2);
    EXPECT_TRUE(Drawn("Note").empty());
    // Long again: drawn in the very frame of the change.
    note->text = "one\ntwo\nthree\nfour";
    app.RunFrames(1);
    EXPECT_EQ(Drawn("Note").size(), 1u);
    note->fontSize = 6;  // small again: the four lines no longer reach the view
    app.RunFrames(2);
    EXPECT_TRUE(Drawn("Note").empty());
}

INSTANTIATE_TEST_SUITE_P(Canvases, MaskedListTest,
                         ::testing::Values(RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera),
                         [](const auto& info) {
                             return info.param == RenderMode::ScreenSpaceOverlay ? std::string("Overlay")
                                                                                 : std::string("Camera");
                         });

}  // namespace
}  // namespace korvane::test
