// The store review request on the headless backend: the "Rate Us" dialog over a scene's "Canvas",
// answered by clicks on its named buttons.
#include "game/services/ReviewManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/JpEnText.h"
#include "game/services/MessagePanel.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

class ReviewManagerTest : public ::testing::Test {
protected:
    explicit ReviewManagerTest(const std::string& language = "en_US.UTF-8") : app(1.0 / 60, 540, 960, language) {
        EJSaveData::ResetForTests();
        JpEnText::Register();
        MessagePanel::Register();
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        app.RunFrames(1);
    }
    ~ReviewManagerTest() override { EJSaveData::ResetForTests(); }

    static bool DialogShown() { return GameObject::Find("PanelMessage") != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    // "reviewAsked" as the save file holds it, read by a second store on the same file.
    static int AskedOnDisk() {
        const EJSaveData::SaveDataBase& open = EJSaveData::savedatabase();
        EJSaveData::SaveDataBase onDisk(open.Path(), open.FileName());
        return onDisk.GetInt(SaveKey::reviewAsked, 0);
    }

    HeadlessApp app;
    TestDriver driver{app};
    GameObject* canvas = nullptr;
    int finished = 0;
};

TEST_F(ReviewManagerTest, TheFirstRequestSavesTheFlagThenAsksAndNoThanksJustGoesOn) {
    EXPECT_FALSE(ReviewManager::IsAsked());
    ReviewManager::Request([this] { ++finished; });
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(AskedOnDisk(), 1);  // saved before anybody answers: a quit now does not ask again
    EXPECT_TRUE(ReviewManager::IsAsked());
    app.RunFrames(1);
    EXPECT_EQ(TextOf("headLine"), "Rate Us");
    EXPECT_EQ(TextOf("message"), "Enjoy Korvane?");
    EXPECT_EQ(TextOf("btnOkText"), "Fun!");
    EXPECT_EQ(TextOf("btnNoText"), "No thanks");
    EXPECT_EQ(finished, 0);

    driver.Click("btnNo");
    app.RunFrames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(Application::openedUrls().empty());

    ReviewManager::Request([this] { finished += 10; });
    EXPECT_EQ(finished, 11);  // at once, without a dialog
    EXPECT_FALSE(DialogShown());
}

TEST_F(ReviewManagerTest, FunOpensTheStorePageOnceAndGoesOn) {
    ReviewManager::Request([this] { ++finished; });
    app.RunFrames(1);
    driver.Click("btnOk");
    app.RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.com/korvane/store"});
    EXPECT_FALSE(Application::quitCalled());

    ReviewManager::Request([this] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(Application::openedUrls().size(), 1u);
}

TEST_F(ReviewManagerTest, WithoutACanvasForTheDialogTheRequestGoesOnAtOnce) {
    Object::Destroy(canvas);
    app.RunFrames(1);
    ReviewManager::Request([this] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ReviewManager::IsAsked());
}

class ReviewManagerJapaneseTest : public ReviewManagerTest {
protected:
    ReviewManagerJapaneseTest() : ReviewManagerTest("ja_JP.UTF-8") {}
};

TEST_F(ReviewManagerJapaneseTest, TheDialogSpeaksJapanese) {
    ReviewManager::Request([this] { ++finished; });
    app.RunFrames(1);
    EXPECT_EQ(TextOf("headLine"), "Rate Us");
    EXPECT_EQ(TextOf("message"), "コルヴェインは面白いですヵ？");
    EXPECT_EQ(TextOf("btnOkText"), "おもしろい！");
    EXPECT_EQ(TextOf("btnNoText"), "あんまり");
}

}  // namespace
}  // namespace korvane::test
