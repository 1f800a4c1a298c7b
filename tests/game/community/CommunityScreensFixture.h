#pragma once
// The community screens' world: a headless app with the game's scenes registered and a "Canvas", the
// built korvane-server on loopback with its database in the data folder, reached through a recording
// proxy by the setting playFabBaseUrl, installs that log in with a stored name, and beats published
// by other players straight through the client.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/community/FindUGCPanel.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/LocalCatalogServer.h"
#include "game/platform/PlayFabClient.h"
#include "game/scenes/Scenes.h"
#include "game/services/UiSound.h"
#include "tests/support/CatalogPlayer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/ScriptedPlayFab.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {

class CommunityScreensFixture : public ::testing::Test {
protected:
    explicit CommunityScreensFixture(const std::string& language = "en_US.UTF-8")
        : app(1.0 / 60.0, 540, 960, language) {
        EJSaveData::ResetForTests();
        FindUGCPanel::ResetStatics();
        RegisterScenes();
        UiSound::player = [this](UiSound::Effect e, float, float) { sounds.push_back(e); };
        MakeCanvas();
        if (!StartServer()) throw std::runtime_error("korvane-server did not start: " + server->failure());
        proxy = std::make_unique<CatalogProxy>(server->baseUrl());
        titleId.emplace("playFabTitleId", "local");
        baseUrl.emplace("playFabBaseUrl", proxy->BaseUrl());
        app.RunFrames(1);
    }
    ~CommunityScreensFixture() override {
        if (PFUser::I) GameObject::Destroy(PFUser::I->gameObject());
        app.RunFrames(1);
        UiSound::player = nullptr;
        EJSaveData::ResetForTests();
        FindUGCPanel::ResetStatics();
    }

    static void MakeCanvas() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
    }
    static Transform* CanvasRoot() { return GameObject::Find("Canvas")->transform(); }

    // Starts (again) on the same database; the proxy follows the new address.
    bool StartServer() {
        LocalCatalogServer::Options options;
        options.executable = std::string(KORVANE_BUILD_DIR) + "/app/korvane-server";
        options.database = app.dataDir().str() + "/catalog.sqlite";
        server = std::make_shared<LocalCatalogServer>(options);
        bool answered = false;
        server->WhenReady([&](const std::string&, const std::string&) { answered = true; });
        app.RunUntilWithPauses([&] { return answered; }, 2000, std::chrono::milliseconds(5));
        if (proxy && server->state() == LocalCatalogServer::State::Ready) proxy->SetTarget(server->baseUrl());
        return server->state() == LocalCatalogServer::State::Ready;
    }
    void StopServer() {
        server->Stop();
        app.RunUntilWithPauses([&] { return !server->process().running(); }, 500, std::chrono::milliseconds(5));
    }

    template<class Predicate>
    bool RunUntil(Predicate done, int frames = 1500) {
        return app.RunUntilWithPauses(done, frames, std::chrono::milliseconds(3));
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    // The head of the message dialog once one shows (empty when none shows within the frames).
    std::string WaitForDialogHead(int frames = 1500) {
        RunUntil([] { return Shown("PanelMessage"); }, frames);
        return Shown("PanelMessage") ? TextOf("headLine") : "";
    }
    bool MaskShown() { return Shown("PanelWaitMask"); }

    // An install logging in with its stored name, as the hub does once the player has an account.
    void LogIn(const std::string& name) {
        EJSaveData::SetString(SaveKey::pfNameStored, name);
        bool loggedIn = false;
        PFUser::Create([&loggedIn](bool) { loggedIn = true; });
        ASSERT_TRUE(RunUntil([&] { return loggedIn; })) << "the login of " << name;
    }
    // Another install on this machine: the account object and the save file are gone.
    void NewInstall() {
        if (PFUser::I) GameObject::Destroy(PFUser::I->gameObject());
        app.RunFrames(1);
        EJSaveData::ResetForTests();
        FindUGCPanel::ResetStatics();
        std::filesystem::remove(Application::persistentDataPath() + "/" + Application::companyName() + "." +
                                Application::productName() + ".data.json");
    }
    void SelectVideo(const std::string& vid, const std::string& title = "Video", float sec = 200) {
        EJSaveData::SetString(SaveKey::vid, vid);
        EJSaveData::SetString(SaveKey::vTitle, title);
        EJSaveData::SetFloat(SaveKey::vSec, sec);
    }

    // A player of its own, straight on the client: the beats and reviews of other players.
    using Player = CatalogPlayer;
    Player OtherPlayer(const std::string& customId) { return CatalogPlayer::LogIn(app, customId); }
    struct Beat {
        std::string vid;
        std::string title;
        double level = 0.5;
        int sec = 95;
        std::string creator = "Someone";
        std::string text = "2,1000,1,1,0,0,  1,3000,0,0,0,0,  ";
    };
    // Publishes `beat` as `player` the way the game's upload does: its item id.
    std::string Publish(Player& player, const Beat& beat) {
        playfab::CatalogItem item;
        item.Type = "ugc";
        item.Title = {{"neutral", beat.title}};
        item.Description = {{"neutral", "-"}};
        item.ContentType = "Beat";
        PFBeat::BeatDisplayProps props;
        props.vid = beat.vid;
        props.level = beat.level;
        props.sec = beat.sec;
        props.creator = beat.creator;
        item.DisplayProperties = props.ToJson();
        item.Platforms = {"Android"};
        return player.Publish(app, item, beat.text);
    }
    void Review(Player& player, const std::string& itemId, int rating) { player.Review(app, itemId, rating); }
    // The item as the service keeps it now.
    playfab::CatalogItem Fetch(const std::string& itemId) {
        Player reader = OtherPlayer("reader-of-items");
        std::optional<playfab::CatalogItem> item;
        bool failed = false;
        reader.client->GetItem(
            itemId, [&](const playfab::GetItemResponse& r) { item = r.Item; },
            [&](const PlayFabError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                failed = true;
            });
        EXPECT_TRUE(RunUntil([&] { return item || failed; }));
        return item.value_or(playfab::CatalogItem{});
    }
    // Reviews the game has sent so far.
    int ReviewsSent() { return proxy->Count("POST", "/Catalog/ReviewItem"); }

    HeadlessApp app;
    TestDriver driver{app};
    std::shared_ptr<LocalCatalogServer> server;
    std::unique_ptr<CatalogProxy> proxy;
    std::optional<ScopedBuildSetting> titleId;
    std::optional<ScopedBuildSetting> baseUrl;
    std::vector<UiSound::Effect> sounds;
};

}  // namespace korvane::test
