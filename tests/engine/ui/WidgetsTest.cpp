#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;
using nlohmann::json;

// A field, a slider and a list of 20 rows of 50 units in a 200-unit viewport, built from a layout.
const char* kWidgets = R"({
  "root": { "name": "Widgets", "stretch": true, "children": [
    { "name": "Field", "size": [300, 50], "position": [0, 300], "image": {},
      "inputField": { "textComponent": "FieldText", "placeholder": "Hint", "characterLimit": 8 },
      "children": [
        { "name": "Hint", "stretch": true, "text": { "text": "Name" } },
        { "name": "FieldText", "stretch": true, "text": { "text": "" } } ] },
    { "name": "Slider", "size": [400, 40], "position": [0, 150],
      "slider": { "min": 0, "max": 10, "value": 2, "fill": "Fill", "handle": "Handle" },
      "children": [
        { "name": "Back", "stretch": true, "image": {} },
        { "name": "FillArea", "stretch": true, "children": [ { "name": "Fill", "stretch": true, "image": {} } ] },
        { "name": "HandleArea", "stretch": true, "children": [ { "name": "Handle", "size": [20, 0], "image": {} } ] } ] },
    { "name": "List", "size": [300, 200], "position": [0, -200], "image": {}, "mask": true,
      "scrollRect": { "content": "Content", "movement": "clamped" },
      "children": [
        { "name": "Content", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0],
          "verticalLayout": { "controlHeight": false, "expandHeight": false },
          "contentSizeFitter": { "vertical": "preferred" } } ] } ] }
})";

class WidgetsTest : public ::testing::Test {
protected:
    WidgetsTest() : driver(app) {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        Layouts::Instantiate("Widgets", json::parse(kWidgets), canvas->transform());
        field = TestDriver::Find("Field")->GetComponent<InputField>();
        slider = TestDriver::Find("Slider")->GetComponent<Slider>();
        scroll = TestDriver::Find("List")->GetComponent<ScrollRect>();
        for (int i = 0; i < 20; ++i) {
            auto* row = GameObject::CreateWith<RectTransform>("Row" + std::to_string(i),
                                                              TestDriver::Find("Content")->transform());
            row->transformAs<RectTransform>()->SetSizeDelta({0, 50});
        }
        app.RunFrames(1);
    }
    HeadlessApp app;
    TestDriver driver;
    InputField* field;
    Slider* slider;
    ScrollRect* scroll;
};

TEST_F(WidgetsTest, TypingIntoAFieldEditsItsTextAndEndsWithReturn) {
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(TestDriver::Find("Hint")->activeSelf());
    driver.TypeInto("Field", "こんにちは", false);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::focused(), field);
    EXPECT_EQ(field->text(), "こんにちは");
    EXPECT_FALSE(GameObject::Find("Hint"));  // the placeholder hides once there is text
    driver.PressKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "こんにち");  // one character, not one byte
    app.backend().Text("abcdefgh");        // the limit is 8 characters
    app.RunFrames(1);
    EXPECT_EQ(field->text(), "こんにちabcd");
    driver.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "こんにちabcd");
    EXPECT_EQ(TestDriver::Find("FieldText")->GetComponent<Text>()->text, "こんにちabcd");
}

TEST_F(WidgetsTest, EscapeRestoresTheTextAndPressingElsewhereEndsEditing) {
    field->SetText("Ann");
    driver.TypeInto("Field", "ie", false);
    EXPECT_EQ(field->text(), "Annie");
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_FALSE(field->isFocused());

    driver.TypeInto("Field", "!", false);
    driver.TouchAt({10, 10});  // nothing there
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Ann!");
}

TEST_F(WidgetsTest, CtrlVAndShiftInsertPasteTheClipboardAsTypedText) {
    driver.TypeInto("Field", "ab", false);
    // A pasted line break, tab or delete is dropped like a typed one, and the limit of 8 still holds.
    app.backend().SetClipboardText("c\nd\x7f\te");
    app.backend().Key(KeyCode::LeftControl, true);
    driver.PressKey(KeyCode::V);
    app.backend().Key(KeyCode::LeftControl, false);
    EXPECT_EQ(field->text(), "abcde");
    app.backend().SetClipboardText("fghij");
    app.backend().Key(KeyCode::RightShift, true);
    driver.PressKey(KeyCode::Insert);
    app.backend().Key(KeyCode::RightShift, false);
    EXPECT_EQ(field->text(), "abcdefgh");
    // V alone is neither a paste nor text of its own (the text comes from the text event).
    field->SetText("");
    driver.PressKey(KeyCode::V);
    EXPECT_EQ(field->text(), "");
}

TEST_F(WidgetsTest, SliderFollowsTheFingerFromThePress) {
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    const Vector2 center = TestDriver::ScreenCenter("Slider");  // the slider spans 400 pixels
    app.backend().Touch(0, TouchPhase::Began, center + Vector2(100, 0));
    app.RunFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    app.backend().Touch(0, TouchPhase::Moved, center + Vector2(-300, 0));  // past the start: clamped
    app.RunFrames(1);
    app.backend().Touch(0, TouchPhase::Ended, center + Vector2(-300, 0));
    app.RunFrames(1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(values, (std::vector<float>{7.5f, 0}));
    // The fill covers the part up to the value.
    EXPECT_EQ(slider->fillRect->anchorMax(), Vector2(0, 1));
}

TEST_F(WidgetsTest, DraggingTheListScrollsItWithinItsEnds) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // showing the top
    const Vector2 center = TestDriver::ScreenCenter("List");
    app.backend().Touch(0, TouchPhase::Began, center);
    app.RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        app.backend().Touch(0, TouchPhase::Moved, center + Vector2(0, float(i) * 20));
        app.RunFrames(1);
    }
    app.backend().Touch(0, TouchPhase::Ended, center + Vector2(0, 200));
    app.RunFrames(1);
    scroll->StopMovement();
    // 1000 units of rows in a 200-unit view: 200 units dragged is a quarter of the way.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 0.01f);
    // Rows outside the view receive no touch: row 0 is scrolled out above the viewport.
    const auto hits = UiSystem::events().RaycastAll(TestDriver::ScreenCenter("Row0"));
    for (const RaycastResult& hit : hits) EXPECT_NE(hit.gameObject->name, "Row0");

    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // Clamped: dragging down past the end does not move it.
    app.backend().Touch(0, TouchPhase::Began, center);
    app.RunFrames(1);
    app.backend().Touch(0, TouchPhase::Moved, center + Vector2(0, 150));
    app.RunFrames(1);
    app.backend().Touch(0, TouchPhase::Ended, center + Vector2(0, 150));
    app.RunFrames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

}  // namespace
}  // namespace korvane::test
