// Components a layout may carry that players never see: their elements switch off as they are made,
// and the rest of the layout stays as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Layouts.h"
#include "game/services/DebugPanel.h"
#include "game/services/UrlRawImage.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using nlohmann::json;

TEST(HiddenComponentsTest, ADebugPanelAndAUrlImageSwitchThemselvesOffAndNothingElse) {
    HeadlessApp app;
    DebugPanel::Register();
    UrlRawImage::Register();
    const json layout = {
        {"root",
         {{"children",
           {{{"name", "debug"}, {"components", {{{"type", "DebugPanel"}}}}},
            {{"name", "banner"}, {"components", {{{"type", "UrlRawImage"}, {"url", "https://example.com/b.png"}}}}},
            {{"name", "title"}, {"text", {{"text", "Korvane"}}}}}}}}};
    GameObject* root = Layouts::Instantiate("Panel", layout, nullptr);
    app.RunFrames(2);

    auto* debug = root->GetComponentInChildren<DebugPanel>(true);
    auto* banner = root->GetComponentInChildren<UrlRawImage>(true);
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(debug->gameObject()->activeSelf());
    EXPECT_FALSE(banner->gameObject()->activeSelf());
    EXPECT_EQ(banner->url, "https://example.com/b.png");
    EXPECT_TRUE(root->activeSelf());
    ASSERT_NE(root->transform()->Find("title"), nullptr);
    EXPECT_TRUE(root->transform()->Find("title")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace korvane::test
