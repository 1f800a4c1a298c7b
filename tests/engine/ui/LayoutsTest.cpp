#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutBehaviour.h"
#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;
using nlohmann::json;

// A dialog in the style of the game's: binds its fields in Awake, its buttons call its actions.
class TestPanel : public LayoutBehaviour {
public:
    void Awake() override {
        headLine = FindChild<Text>("headLine");
        btnOk = FindChild<Button>("btnOk");
    }
    void OnOk() {
        ++oks;
        Destroy(gameObject());
    }
    Text* headLine = nullptr;
    Button* btnOk = nullptr;
    static inline int oks = 0;
};

// Wants an element the layout does not have.
class GreedyPanel : public LayoutBehaviour {
public:
    void Awake() override { FindChild<Button>("btnMissing"); }
    void OnOk() {}
};

// Reads its settings and binds an element the layout may leave out.
class SettledPanel : public LayoutBehaviour {
public:
    void Awake() override {
        titleSeenInAwake = title;
        headLine = FindChild<Text>("headLine");
        btnCancel = FindOptional<Button>("btnCancel");
    }
    void OnOk() {}
    std::string title;
    std::string titleSeenInAwake;
    Text* headLine = nullptr;
    Button* btnCancel = nullptr;
};

json Panel(const std::string& component) {
    return json::parse(R"({ "component": ")" + component + R"(", "root": {
        "stretch": true, "image": { "color": "#00000080" },
        "children": [
          { "name": "headLine", "size": [400, 60], "position": [0, 100], "text": { "text": "Login Error", "fontSize": 30 } },
          { "name": "btnOk", "size": [200, 80], "image": {}, "button": { "onClick": "OnOk" },
            "children": [ { "name": "btnOkText", "stretch": true, "text": { "text": "リトライ" } } ] } ] } })");
}

class LayoutsTest : public ::testing::Test {
protected:
    LayoutsTest() : driver(app) {
        canvas = GameObject::CreateWith<RectTransform>("Canvas")->transform();
        canvas->gameObject()->AddComponent<Canvas>();
        Layouts::RegisterComponent<TestPanel>("TestPanel").Action("OnOk", &TestPanel::OnOk);
        Layouts::RegisterComponent<GreedyPanel>("GreedyPanel").Action("OnOk", &GreedyPanel::OnOk);
        Layouts::RegisterComponent<SettledPanel>("SettledPanel")
            .Action("OnOk", &SettledPanel::OnOk)
            .Configure([](SettledPanel& self, const json& j) { self.title = j.at("title").get<std::string>(); });
        TestPanel::oks = 0;
    }
    std::string ErrorOf(const std::function<void()>& build) {
        try {
            build();
        } catch (const LayoutError& e) {
            return e.what();
        }
        return "(no error)";
    }
    HeadlessApp app;
    TestDriver driver;
    Transform* canvas;
};

TEST_F(LayoutsTest, RootComponentBindsItsElementsAndTheButtonCallsItsAction) {
    GameObject* root = Layouts::Instantiate("PanelTest", Panel("TestPanel"), canvas);
    EXPECT_EQ(root->name, "PanelTest");  // the root takes the layout's name unless it has one
    auto* panel = root->GetComponent<TestPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->headLine, nullptr);
    EXPECT_EQ(panel->headLine->text, "Login Error");
    EXPECT_EQ(panel->btnOk, TestDriver::Find("btnOk")->GetComponent<Button>());
    driver.Click("btnOkText");  // the label sits on the button; the click goes up to it
    EXPECT_EQ(TestPanel::oks, 1);
    driver.RunFrames(1);
    EXPECT_EQ(GameObject::Find("PanelTest"), nullptr);  // the action removed the dialog
}

TEST_F(LayoutsTest, FaultsNameTheLayoutAndTheElement) {
    EXPECT_EQ(ErrorOf([&] { Layouts::Instantiate("PanelGreedy", Panel("GreedyPanel"), canvas); }),
              "layout \"PanelGreedy\": no element \"btnMissing\" with the component the code expects");
    EXPECT_EQ(ErrorOf([&] { Layouts::Instantiate("PanelNobody", Panel("NoSuchPanel"), canvas); }),
              "layout \"PanelNobody\": the root component \"NoSuchPanel\" is not registered");

    json noAction = Panel("TestPanel");
    noAction["root"]["children"][1]["button"]["onClick"] = "OnCancel";
    EXPECT_EQ(ErrorOf([&] { Layouts::Instantiate("PanelAction", noAction, canvas); }),
              "layout \"PanelAction\": element \"btnOk\": the root component has no action \"OnCancel\"");

    json badReference = json::parse(R"({ "root": { "name": "S", "scrollRect": { "content": "Nowhere" } } })");
    EXPECT_EQ(ErrorOf([&] { Layouts::Instantiate("ListBad", badReference, canvas); }),
              "layout \"ListBad\": element \"S\": \"content\" names \"Nowhere\", which is not an element under it");

    json badColor = json::parse(R"({ "root": { "name": "Box", "image": { "color": "red" } } })");
    EXPECT_EQ(ErrorOf([&] { Layouts::Instantiate("Colours", badColor, canvas); }),
              "layout \"Colours\": element \"Box\": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\"");

    const std::string missing = ErrorOf([&] { Layouts::Instantiate("NoSuchLayout", canvas); });
    EXPECT_NE(missing.find("layout \"NoSuchLayout\": file "), std::string::npos) << missing;
    EXPECT_NE(missing.find("assets/layouts/NoSuchLayout.json cannot be read"), std::string::npos) << missing;

    // A failed build leaves nothing behind.
    driver.RunFrames(1);
    EXPECT_EQ(GameObject::Find("PanelGreedy"), nullptr);
    EXPECT_EQ(GameObject::Find("S"), nullptr);
}

// The root component has read its settings when it wakes, also outside a scene build; an element the
// code asks for as optional may be missing, and a scene's controller binds through the layout's root
// with the same messages.
TEST_F(LayoutsTest, TheRootComponentWakesWithItsSettingsAndOptionalElementsMayBeMissing) {
    json settled = Panel("SettledPanel");
    settled["settings"] = {{"title", "Upload Error 2"}};
    GameObject* root = Layouts::Instantiate("PanelSettled", settled, canvas);
    auto* panel = root->GetComponent<SettledPanel>();
    EXPECT_EQ(panel->titleSeenInAwake, "Upload Error 2");
    EXPECT_NE(panel->headLine, nullptr);
    EXPECT_EQ(panel->btnCancel, nullptr);

    auto* layout = root->GetComponent<LayoutRoot>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->FindChild<Button>("btnOk"), TestDriver::Find("btnOk")->GetComponent<Button>());
    EXPECT_EQ(layout->FindOptional<Button>("headLine"), nullptr);  // there, but not a button
    EXPECT_EQ(ErrorOf([&] { layout->FindChild<Button>("btnCancel"); }),
              "layout \"PanelSettled\": no element \"btnCancel\" with the component the code expects");
}

TEST_F(LayoutsTest, AComponentRegisteredTwiceIsRefusedAndTheFirstStands) {
    EXPECT_THROW(Layouts::RegisterComponent<GreedyPanel>("TestPanel"), std::logic_error);
    Layouts::Instantiate("PanelTest", Panel("TestPanel"), canvas);
    driver.Click("btnOk");
    EXPECT_EQ(TestPanel::oks, 1);
}

// While a scene is built the root components wake with the scene; a binding fault then leaves the
// frame as the same LayoutError, which the caller can catch, rather than ending the process.
TEST_F(LayoutsTest, ABindingFaultWhileASceneIsBuiltLeavesTheFrameAsALayoutError) {
    SceneManager::Register("Greedy", [] { Layouts::Instantiate("PanelGreedy", Panel("GreedyPanel"), nullptr); });
    SceneManager::LoadScene("Greedy");
    try {
        app.RunFrames(1);
        ADD_FAILURE() << "no error";
    } catch (const LayoutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "layout \"PanelGreedy\": no element \"btnMissing\" with the component the code expects");
    }
}

}  // namespace
}  // namespace korvane::test
