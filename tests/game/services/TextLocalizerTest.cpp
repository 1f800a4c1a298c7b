// A label's English wording, font and size on a device that is not Japanese; a Japanese device
// keeps the layout's.
#include "game/services/TextLocalizer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using namespace engine;

// A label as a layout would leave it: Japanese wording, size 30 and no font. The tests measure
// changes against these values. It creates a scene object, so the app must exist first.
Text* Label() {
    auto* text = GameObject::CreateWith<RectTransform>("label")->AddComponent<Text>();
    text->text = "プレイ";
    text->fontSize = 30;
    return text;
}

TEST(TextLocalizerTest, EnglishTakesTheTextTheSizeAboveZeroAndTheFont) {
    HeadlessApp app(1.0 / 60, 540, 960, "en_US.UTF-8");
    Text* text = Label();
    // An empty font name and a size of 0 both mean "leave as it is"; the second call gives real
    // values for both.
    TextLocalizer::Localize(*text, "PLAY", "", 0);
    EXPECT_EQ(text->text, "PLAY");
    EXPECT_EQ(text->fontSize, 30) << "0 keeps the layout's size";
    EXPECT_EQ(text->font, nullptr);

    TextLocalizer::Localize(*text, "Play", "DejaVu Sans", 24);
    EXPECT_EQ(text->fontSize, 24);
    ASSERT_NE(text->font, nullptr);
    EXPECT_EQ(text->font->pattern(), "DejaVu Sans");
}

TEST(TextLocalizerTest, JapaneseKeepsTheLayoutsWording) {
    HeadlessApp app(1.0 / 60, 540, 960, "ja_JP.UTF-8");
    Text* text = Label();
    // All three arguments differ from the label's own values, so applying even one of them would
    // show.
    TextLocalizer::Localize(*text, "PLAY", "DejaVu Sans", 12);
    EXPECT_EQ(text->text, "プレイ");
    EXPECT_EQ(text->fontSize, 30);
    EXPECT_EQ(text->font, nullptr);
}

}  // namespace
}  // namespace korvane::test
