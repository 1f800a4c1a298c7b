// The player account against the real korvane-server: sign-up through the name dialog, later starts,
// other installs, title data, and the retry dialogs of its two calls.
#include "tests/game/community/CommunityFixture.h"

#include "game/community/HubCommunity.h"
#include "game/persistence/SaveKey.h"

namespace korvane::test {
namespace {

using nlohmann::json;

class PFUserTest : public CommunityFixture {};

TEST_F(PFUserTest, ASignUpTakesAValidNameCreatesTheAccountAndSendsOneNameUpdate) {
    std::vector<bool> logins;
    ASSERT_TRUE(PFUser::Create([&](bool signUp) { logins.push_back(signUp); }));
    app.RunFrames(1);
    ASSERT_NE(PFUser::I, nullptr);
    ASSERT_NE(PFUser::I->pfBeat, nullptr);
    ASSERT_TRUE(Shown("PanelInputName"));
    // A refused name plays the error sound and keeps the dialog; nothing is sent.
    driver.TypeInto("inputField", "ab");
    driver.Click("buttonOK");
    app.RunFrames(2);
    EXPECT_TRUE(Shown("PanelInputName"));
    EXPECT_EQ(sounds, std::vector<UiSound::Effect>{UiSound::Effect::Error});
    EXPECT_TRUE(proxy->seen().empty());

    driver.TypeInto("inputField", "c");  // now "abc"
    driver.Click("buttonOK");
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelInputName"));
    EXPECT_TRUE(Shown("PanelWaitMask"));
    ASSERT_TRUE(RunUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins, std::vector<bool>{true});
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelWaitMask"));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::pfNameStored), "abc");
    const std::string uid = EJSaveData::GetString(SaveKey::pfUID);
    EXPECT_EQ(uid.size(), 24u);
    EXPECT_TRUE(uid.ends_with("=="));
    ASSERT_TRUE(PFUser::I->loginResult.has_value());
    EXPECT_TRUE(PFUser::I->loginResult->NewlyCreated);
    EXPECT_FALSE(PFUser::I->GetEntityID().empty());
    EXPECT_EQ(proxy->Count("POST", "/Client/LoginWithCustomID"), 1);
    EXPECT_EQ(proxy->Count("POST", "/Client/UpdateUserTitleDisplayName"), 1);
    const json login = json::parse(proxy->seen()[0].body);
    EXPECT_EQ(login["CustomId"], uid);
    EXPECT_EQ(login["CreateAccount"], true);
    EXPECT_EQ(login["InfoRequestParameters"],
              (json{{"GetUserAccountInfo", true}, {"GetTitleData", true}, {"GetUserData", true}}));
    // Without title data the catalog client keeps its defaults.
    EXPECT_EQ(PFUser::I->pfBeat->hotRateCountLT, 100);
    EXPECT_EQ(PFUser::I->pfBeat->bestRateCountGE, 10);

    // A second Create and a second Login in the run answer at once, without the server.
    EXPECT_FALSE(PFUser::Create([&](bool signUp) { logins.push_back(signUp); }));
    EXPECT_EQ(logins, (std::vector<bool>{true, false}));
    bool again = false;
    PFUser::I->Login("abc", [&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(proxy->seen().size(), 2u);
}

TEST_F(PFUserTest, ALaterStartFindsTheSameAccountAndAnotherInstallGetsItsOwn) {
    SignUp("Rina");
    const std::string first = PFUser::I->loginResult->PlayFabId;
    const std::string uid = EJSaveData::GetString(SaveKey::pfUID);

    // The same install started again: the stored id and name, no dialog, no name update.
    GameObject::Destroy(PFUser::I->gameObject());
    app.RunFrames(1);
    EJSaveData::ResetForTests();
    proxy->ClearSeen();
    bool loggedIn = false;
    EXPECT_FALSE(PFUser::Create([&](bool signUp) { loggedIn = !signUp; }));
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelInputName"));
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::pfUID), uid);
    EXPECT_FALSE(PFUser::I->loginResult->NewlyCreated);
    EXPECT_EQ(PFUser::I->loginResult->PlayFabId, first);
    EXPECT_EQ(PFUser::I->loginResult->InfoResultPayload.DisplayName, "Rina");
    EXPECT_EQ(proxy->Count("POST", "/Client/UpdateUserTitleDisplayName"), 0);

    NewInstall();
    SignUp("Mika");
    EXPECT_TRUE(PFUser::I->loginResult->NewlyCreated);
    EXPECT_NE(PFUser::I->loginResult->PlayFabId, first);
    EXPECT_NE(EJSaveData::GetString(SaveKey::pfUID), uid);
}

TEST_F(PFUserTest, AStoredEmptyNameIsNoSignUpAndSendsNoNameUpdate) {
    EJSaveData::SetString(SaveKey::pfNameStored, "");
    bool loggedIn = false;
    EXPECT_FALSE(PFUser::Create([&](bool signUp) { loggedIn = !signUp; }));
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelInputName"));
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    EXPECT_EQ(proxy->Count("POST", "/Client/LoginWithCustomID"), 1);
    EXPECT_EQ(proxy->Count("POST", "/Client/UpdateUserTitleDisplayName"), 0);
}

TEST_F(PFUserTest, ALoginErrorWhileTheServerIsDownKeepsTheMaskAndItsRetryLogsIn) {
    EJSaveData::SetString(SaveKey::pfNameStored, "Rina");
    server.Stop();
    bool loggedIn = false;
    PFUser::Create([&](bool) { loggedIn = true; });
    EXPECT_EQ(WaitForErrorHead(), "Login Error");
    EXPECT_NE(TextOf("message").find("502"), std::string::npos) << TextOf("message");
    EXPECT_TRUE(Shown("PanelWaitMask"));
    EXPECT_FALSE(loggedIn);

    ASSERT_TRUE(server.Start());
    proxy->SetTarget(server.baseUrl());
    Retry();
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    app.RunFrames(1);
    EXPECT_FALSE(Shown("PanelWaitMask"));
    EXPECT_FALSE(Shown("PanelMessage"));
    EXPECT_EQ(proxy->Count("POST", "/Client/LoginWithCustomID"), 2);
}

TEST_F(PFUserTest, ANameUpdateErrorRetriesTheSameNameAndATakenNameAsksForAnother) {
    Player rina = OtherPlayer("someone-else");
    bool named = false;
    rina.client->UpdateUserTitleDisplayName(
        "Taken", [&](const auto&) { named = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return named; }));
    proxy->ClearSeen();

    // A passing failure: Retry sends the same name again.
    proxy->SetDown("/Client/UpdateUserTitleDisplayName", true);
    bool loggedIn = false;
    PFUser::Create([&](bool) { loggedIn = true; });
    app.RunFrames(1);
    driver.TypeInto("inputField", "Taken");
    driver.Click("buttonOK");
    EXPECT_EQ(WaitForErrorHead(), "Update Name Error");
    proxy->SetDown("/Client/UpdateUserTitleDisplayName", false);
    Retry();

    // Taken by the other player: the retry opens the name dialog, and the new name goes through.
    EXPECT_EQ(WaitForErrorHead(), "Update Name Error");
    EXPECT_NE(TextOf("message").find("Name not available"), std::string::npos) << TextOf("message");
    EXPECT_FALSE(EJSaveData::ContainsKey(SaveKey::pfNameStored));
    Retry();
    app.RunFrames(1);
    ASSERT_TRUE(Shown("PanelInputName"));
    driver.TypeInto("inputField", "Fresh");
    driver.Click("buttonOK");
    ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    EXPECT_EQ(EJSaveData::GetString(SaveKey::pfNameStored), "Fresh");
    std::vector<std::string> names;
    for (const SeenRequest& r : proxy->seen())
        if (r.path == "/Client/UpdateUserTitleDisplayName") names.push_back(json::parse(r.body)["DisplayName"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Taken", "Taken", "Fresh"}));
}

class PFUserTitleDataTest : public CommunityFixture {
protected:
    PFUserTitleDataTest()
        : CommunityFixture({"--title-data", "HotRateCountLT=5", "--title-data", "BestRateCountGE=3"}) {}
};

TEST_F(PFUserTitleDataTest, TheLoginReadsTheSearchLimitsFromTheTitleData) {
    SignUp("Rina");
    EXPECT_EQ(PFUser::I->pfBeat->hotRateCountLT, 5);
    EXPECT_EQ(PFUser::I->pfBeat->bestRateCountGE, 3);
}

// What the hub reaches: a sign-up is told at once (the hub then opens its ZaviRizi tab) and the name
// reaches the hub after the login; a later start in the run logs in at once; the hot beats come
// as the items' videos, newest first.
TEST_F(PFUserTest, TheHubCreatesTheAccountShowsTheNameAndListsHotBeats) {
    EXPECT_FALSE(HubCommunity::AccountExists());
    int logins = 0;
    EXPECT_TRUE(HubCommunity::CreateAccount([&] { ++logins; }));
    EXPECT_TRUE(HubCommunity::AccountExists());
    EXPECT_FALSE(HubCommunity::AccountLoggedIn());
    app.RunFrames(1);
    driver.TypeInto("inputField", "Rina");
    driver.Click("buttonOK");
    ASSERT_TRUE(RunUntil([&] { return logins == 1; }));
    EXPECT_TRUE(HubCommunity::AccountLoggedIn());
    EXPECT_EQ(HubCommunity::PlayerName(), "Rina");
    EXPECT_FALSE(HubCommunity::CreateAccount([&] { ++logins; }));
    EXPECT_EQ(logins, 2);

    Player a = OtherPlayer("a"), b = OtherPlayer("b");
    PublishAs(a, "v1", 0.5);
    PublishAs(b, "v2", 0.5);
    std::optional<std::vector<VideoConfig>> hot;
    HubCommunity::SearchHotBeats([&](std::vector<VideoConfig> videos) { hot = std::move(videos); });
    ASSERT_TRUE(RunUntil([&] { return hot.has_value(); }));
    ASSERT_EQ(hot->size(), 2u);
    EXPECT_EQ((*hot)[0].vid, "v2");
    EXPECT_EQ((*hot)[1].vid, "v1");
    EXPECT_EQ((*hot)[1].title, "video v1");
    EXPECT_EQ((*hot)[1].sec, 100);
}

}  // namespace
}  // namespace korvane::test
