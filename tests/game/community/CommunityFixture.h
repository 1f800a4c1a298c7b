#pragma once
// The community tests' world: a headless app with a "Canvas", the real korvane-server on loopback with
// its database in the data folder, reached through a recording proxy by the setting playFabBaseUrl as
// a hosted title would be, and helpers that drive the account and its dialogs as a player does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/community/InputNamePanel.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/EJSaveData.h"
#include "game/platform/PlayFabClient.h"
#include "game/services/JpEnText.h"
#include "game/services/MessagePanel.h"
#include "game/services/UiSound.h"
#include "game/services/WaitMaskPanel.h"
#include "tests/support/CatalogPlayer.h"
#include "tests/support/CatalogTestServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/ScriptedPlayFab.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {

class CommunityFixture : public ::testing::Test {
protected:
    explicit CommunityFixture(std::vector<std::string> serverArguments = {}) : server(app, std::move(serverArguments)) {
        EJSaveData::ResetForTests();
        JpEnText::Register();
        MessagePanel::Register();
        WaitMaskPanel::Register();
        InputNamePanel::Register();
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        UiSound::player = [this](UiSound::Effect e, float, float) { sounds.push_back(e); };
        if (!server.Start()) throw std::runtime_error("korvane-server did not start: " + server.server()->failure());
        proxy = std::make_unique<CatalogProxy>(server.baseUrl());
        titleId.emplace("playFabTitleId", "local");
        baseUrl.emplace("playFabBaseUrl", proxy->BaseUrl());
        app.RunFrames(1);
    }
    ~CommunityFixture() override {
        UiSound::player = nullptr;
        EJSaveData::ResetForTests();
    }

    template<class Predicate>
    bool RunUntil(Predicate done, int frames = 1500) {
        return app.RunUntilWithPauses(done, frames, std::chrono::milliseconds(4));
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }

    // The head of the error dialog once it shows (empty when none shows within the frames).
    std::string WaitForErrorHead(int frames = 1500) {
        RunUntil([] { return Shown("PanelMessage"); }, frames);
        return Shown("PanelMessage") ? TextOf("headLine") : "";
    }
    // The server stopped and started again on its database (on a new port, which the proxy follows).
    void RestartServer() {
        server.Stop();
        ASSERT_TRUE(server.Start());
        proxy->SetTarget(server.baseUrl());
    }
    void Retry() {
        ASSERT_EQ(TextOf("btnActionText"), "Retry");
        driver.Click("btnAction");
    }

    // A player signing up through the name dialog, as on a first start.
    void SignUp(const std::string& name) {
        bool loggedIn = false;
        ASSERT_TRUE(PFUser::Create([&loggedIn](bool signUp) {
            EXPECT_TRUE(signUp);
            loggedIn = true;
        }));
        app.RunFrames(1);
        ASSERT_TRUE(Shown("PanelInputName"));
        driver.TypeInto("inputField", name);
        driver.Click("buttonOK");
        ASSERT_TRUE(RunUntil([&] { return loggedIn; }));
    }
    // Another install on this machine: the account object and the save file are gone.
    void NewInstall() {
        if (PFUser::I) GameObject::Destroy(PFUser::I->gameObject());
        app.RunFrames(1);
        EJSaveData::ResetForTests();
        std::filesystem::remove(Application::persistentDataPath() + "/" + Application::companyName() + "." +
                                Application::productName() + ".data.json");
    }

    // A player of its own, made straight on the client (for the items and reviews of other players).
    using Player = CatalogPlayer;
    Player OtherPlayer(const std::string& customId) { return CatalogPlayer::LogIn(app, customId); }
    // Publishes a beat item of `player` with the sheet text `text`: its id.
    std::string PublishAs(Player& player, const std::string& vid, double level,
                          const std::string& text = "1,0,0,0,0,0,") {
        playfab::CatalogItem item;
        item.Type = "ugc";
        item.Title = {{"neutral", "beat " + vid}};
        item.Description = {{"neutral", ""}};
        item.ContentType = "Beat";
        item.DisplayProperties = {{"vid", vid}, {"level", level}, {"vtitle", "video " + vid}, {"vsec", 100}};
        return player.Publish(app, item, text);
    }
    void Review(Player& player, const std::string& itemId, int rating) { player.Review(app, itemId, rating); }
    // PFBeat's search, waited for: the ids in the order listed.
    std::vector<std::string> SearchIds(PFBeat::Search kind, const std::optional<std::string>& vid) {
        bool done = false;
        PFUser::I->pfBeat->SearchItems(
            kind, vid, [&] { done = true; }, 50);
        EXPECT_TRUE(RunUntil([&] { return done; }));
        std::vector<std::string> ids;
        for (const playfab::CatalogItem& item : PFUser::I->pfBeat->searchResult.Items) ids.push_back(item.Id);
        return ids;
    }

    HeadlessApp app;
    TestDriver driver{app};
    CatalogTestServer server;
    std::unique_ptr<CatalogProxy> proxy;
    std::optional<ScopedBuildSetting> titleId;
    std::optional<ScopedBuildSetting> baseUrl;
    std::vector<UiSound::Effect> sounds;
};

}  // namespace korvane::test
