// Wordings that code picks at run time, kept in the layout: the device's language picks the form,
// and a wording the layout lacks or spells wrongly is a fault that names the layout and the element.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Layouts.h"
#include "game/services/JpEnTextSet.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using nlohmann::json;

json Caption(const json& texts) {
    return {{"root",
             {{"children",
               {{{"name", "textLevel"},
                 {"text", {{"text", ""}}},
                 {"components", {{{"type", "JpEnTextSet"}, {"texts", texts}}}}}}}}}};
}

std::string ErrorOf(const json& layout) {
    try {
        Layouts::Instantiate("Hud", layout, nullptr);
    } catch (const LayoutError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JpEnTextSetTest, PicksTheDevicesLanguage) {
    for (const auto& [language, expected] : {std::pair{"ja_JP.UTF-8", "ツクル"}, std::pair{"en_GB.UTF-8", "Create"}}) {
        HeadlessApp app(1.0 / 60, 540, 960, language);
        JpEnTextSet::Register();
        GameObject* hud =
            Layouts::Instantiate("Hud", Caption({{"Edit", {{"jp", "ツクル"}, {"en", "Create"}}}}), nullptr);
        auto* set = hud->GetComponentInChildren<JpEnTextSet>();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Get("Edit"), expected) << language;
        try {
            set->Get("EditStep");
            ADD_FAILURE() << "no error for a missing wording";
        } catch (const LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), "layout \"Hud\": the element \"textLevel\" has no wording \"EditStep\"");
        }
    }
}

TEST(JpEnTextSetTest, AMalformedEntryNamesTheLayoutAndTheElement) {
    HeadlessApp app;
    JpEnTextSet::Register();
    EXPECT_EQ(ErrorOf(Caption({{"Edit", {{"jp", "ツクル"}}}})),
              "layout \"Hud\": element \"textLevel\": component \"JpEnTextSet\": the wording \"Edit\" needs the texts "
              "\"jp\" and \"en\"");
    EXPECT_EQ(ErrorOf(Caption("Create")),
              "layout \"Hud\": element \"textLevel\": component \"JpEnTextSet\": needs an object \"texts\"");
}

}  // namespace
}  // namespace korvane::test
