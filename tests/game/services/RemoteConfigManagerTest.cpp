// The start-up fetch and the version and news check against a configuration server on loopback:
// runs of the game simulated on one data folder (the save store and the cached set carry over, the
// service and the manager are new each time), each scene a "Canvas" with the manager's layout, the
// dialogs answered by clicks on their named buttons.
#include "game/services/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequestWorker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/JpEnText.h"
#include "game/services/MessagePanel.h"
#include "game/services/WaitMaskPanel.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackConfigServer.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

constexpr const char* kOneManager = "OneManagerScene";
constexpr const char* kTwoManagers = "TwoManagersScene";
constexpr const char* kStorePage = "https://example.com/korvane/store";

void BuildScene(int managers) {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < managers; ++i) Layouts::Instantiate(RemoteConfigManager::layout, nullptr);
}

class RemoteConfigManagerTest : public ::testing::Test {
protected:
    explicit RemoteConfigManagerTest(const std::string& language = "en_US.UTF-8")
        : language_(language), app(1.0 / 60, 540, 960, language) {
        JpEnText::Register();
        MessagePanel::Register();
        WaitMaskPanel::Register();
        RemoteConfigManager::Register();
        SceneManager::Register(kOneManager, [] { BuildScene(1); });
        SceneManager::Register(kTwoManagers, [] { BuildScene(2); });
    }
    ~RemoteConfigManagerTest() override {
        RemoteConfigManager::service = nullptr;
        engine::WebRequestWorker::I().Shutdown();  // closes kept-alive connections before the server goes
        Application::SetReachabilityOverride(-1);
        EJSaveData::ResetForTests();
    }

    // A new start of the game on the same data folder, as version `version` of the app: the manager
    // of the last run is gone, the save store is read again from its file, the service is new.
    void StartRun(const std::string& version, double timeoutSeconds = RemoteConfigService::kDefaultTimeoutSeconds) {
        if (RemoteConfigManager::I) Object::Destroy(RemoteConfigManager::I->gameObject());
        app.RunFrames(1);
        ASSERT_EQ(RemoteConfigManager::I, nullptr);
        std::ofstream(app.dataDir().str() + "/settings.json") << R"({"version":")" << version << "\"}";
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = app.dataDir().str();
        options.headless = true;
        options.language = language_;
        Application::Initialize(options);
        Application::SetReachabilityOverride(1);
        RemoteConfigService::Options remote = RemoteConfigService::DefaultOptions();
        remote.url = server.Url();
        remote.timeoutSeconds = timeoutSeconds;
        service = std::make_unique<RemoteConfigService>(remote);
        RemoteConfigManager::service = service.get();
    }
    // Starts the run's first scene and waits (in real time, for the web thread) until its start-up
    // step is done. The server holds its answer until the mask has been seen, and, unless `answer`,
    // until the fetch gives up.
    void OpenAndWait(const char* scene = kOneManager, bool answer = true) {
        if (serverUp) server.BeSilent();
        SceneManager::LoadScene(scene);
        app.RunFrames(3);
        if (serverUp) {
            EXPECT_EQ(CountOf("PanelWaitMask"), 1) << "the mask covers the screen while the fetch runs";
            EXPECT_FALSE(RemoteConfigManager::startupDone());
            if (answer) server.Speak();
        }
        ASSERT_TRUE(app.RunUntilWithPauses([] { return RemoteConfigManager::startupDone(); }, 10000,
                                           std::chrono::milliseconds(1)));
        EXPECT_EQ(CountOf("PanelWaitMask"), 0) << "the mask goes once the fetch completes";
    }
    void StopServer() {
        engine::WebRequestWorker::I().Shutdown();  // else the server waits out the kept-alive connection
        server.Stop();
        serverUp = false;
    }
    void Run(const std::string& version, const std::string& body) {
        server.Answer(body);
        StartRun(version);
        OpenAndWait();
    }

    static int CountOf(std::string_view name) {
        int count = 0;
        for (const auto& object : Runtime::I().objects())
            if (object->name == name && !object->destroyRequested()) ++count;
        return count;
    }
    static bool DialogShown() { return GameObject::Find("PanelMessage") != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    // The save store as its file holds it, read by a second store on the same file.
    static EJSaveData::SaveDataBase OnDisk() {
        const EJSaveData::SaveDataBase& open = EJSaveData::savedatabase();
        return EJSaveData::SaveDataBase(open.Path(), open.FileName());
    }
    std::string cacheFile() const { return app.dataDir().str() + "/remote-config.json"; }
    RemoteConfigOrigin origin() const { return service->lastResponse().value().origin; }

    LoopbackConfigServer server;
    bool serverUp = true;
    std::unique_ptr<RemoteConfigService> service;  // outlives the runtime, whose manager listens to it
    std::string language_;
    HeadlessApp app;
    TestDriver driver{app};
};

TEST_F(RemoteConfigManagerTest, AnOutdatedAppShowsUpdateEveryStartAndItsButtonOpensTheStoreAndQuits) {
    Run("1.4", R"({"Version": 1.5, "NewEn": "never shown to an outdated app"})");
    EXPECT_EQ(origin(), RemoteConfigOrigin::Remote);
    EXPECT_EQ(server.requests(), 1);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(TextOf("headLine"), "UPDATE");
    EXPECT_EQ(TextOf("message"), "New version available!");
    EXPECT_EQ(TextOf("btnActionText"), "Update");
    EXPECT_EQ(GameObject::Find("btnOk"), nullptr);
    EXPECT_EQ(GameObject::Find("btnNo"), nullptr);
    EXPECT_FLOAT_EQ(OnDisk().GetFloat(SaveKey::storeVersion, 0), 1.5f);
    EXPECT_EQ(OnDisk().GetString("WhatsNew", "none"), "none");

    // The next start has neither the server nor the cached set: the stored version alone shows it.
    StopServer();
    std::filesystem::remove(cacheFile());
    StartRun("1.4");
    OpenAndWait();
    EXPECT_EQ(origin(), RemoteConfigOrigin::Default);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(TextOf("headLine"), "UPDATE");

    driver.PressKey(KeyCode::Escape);
    app.RunFrames(2);
    EXPECT_TRUE(DialogShown()) << "the store is the only way on";
    EXPECT_FALSE(Application::quitCalled());
    driver.Click("btnAction");
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{kStorePage});
    EXPECT_TRUE(Application::quitCalled());
}

TEST_F(RemoteConfigManagerTest, AnUpToDateAppShowsEachNewsTextOnceAndBlankNewsNever) {
    struct Row {
        const char* body;
        const char* shown;  // null: no dialog
    };
    const Row runs[] = {
        {R"({"Version": 1.4, "NewEn": "   "})", nullptr},
        {R"({"Version": 1.4, "NewEn": "Season 2 is out"})", "Season 2 is out"},
        {R"({"Version": 1.4, "NewEn": "Season 2 is out"})", nullptr},
        {R"({"Version": 1.3, "NewEn": "Season 3 is out", "NewJp": "ignored"})", "Season 3 is out"},
        {R"({"Version": 1.4, "NewEn": " \t\n\u3000"})", nullptr},
        {R"({"Version": 1.4})", nullptr},
    };
    std::string lastShown = "none";
    for (const Row& run : runs) {
        Run("1.4", run.body);
        EXPECT_EQ(DialogShown(), run.shown != nullptr) << run.body;
        if (run.shown) {
            EXPECT_EQ(TextOf("headLine"), "") << run.body;
            EXPECT_EQ(TextOf("message"), run.shown) << run.body;
            EXPECT_EQ(TextOf("btnActionText"), "OK") << run.body;
            driver.Click("btnAction");
            app.RunFrames(1);
            EXPECT_FALSE(DialogShown()) << run.body;
            lastShown = run.shown;
        }
        EXPECT_EQ(OnDisk().GetString("WhatsNew", "none"), lastShown) << run.body;
    }
    EXPECT_EQ(server.requests(), static_cast<int>(std::size(runs)));
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_FALSE(Application::quitCalled());
}

TEST_F(RemoteConfigManagerTest, TwoManagersFetchOnceAndALaterScenesManagerRemovesItself) {
    int done = 0;
    server.Answer(R"({"Version": 1.4, "NewEn": "Hello"})");
    StartRun("1.4");
    RemoteConfigManager::WhenStartupDone([&] { ++done; });
    OpenAndWait(kTwoManagers);
    EXPECT_EQ(CountOf(RemoteConfigManager::layout), 1);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(CountOf("PanelMessage"), 1) << "one check, one news dialog";
    RemoteConfigManager* first = RemoteConfigManager::I;

    SceneManager::LoadScene(kOneManager);
    app.RunFrames(3);
    EXPECT_EQ(RemoteConfigManager::I, first) << "the first manager survives the load";
    EXPECT_EQ(CountOf(RemoteConfigManager::layout), 1);
    EXPECT_EQ(CountOf("PanelWaitMask"), 0);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(server.requests(), 1);
    RemoteConfigManager::WhenStartupDone([&] { ++done; });
    EXPECT_EQ(done, 2) << "once the start-up step is done, at once";
}

TEST_F(RemoteConfigManagerTest, AFetchCompletedBeforeTheManagerStartedStillEndsTheStartUp) {
    server.Answer(R"({"Version": 1.4, "NewEn": "Hello"})");
    StartRun("1.4");
    bool fetched = false;
    service->FetchConfigs([&](const RemoteConfigResponse&) { fetched = true; });
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return fetched; }, 10000, std::chrono::milliseconds(1)));

    SceneManager::LoadScene(kOneManager);
    ASSERT_TRUE(app.RunUntil([] { return RemoteConfigManager::startupDone(); }, 10));
    app.RunFrames(1);
    EXPECT_EQ(CountOf("PanelWaitMask"), 0);
    EXPECT_EQ(CountOf("PanelMessage"), 1);
    EXPECT_EQ(TextOf("message"), "Hello");
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteConfigManagerTest, ASilentServerEndsAtTheTimeOutWithTheCachedSet) {
    ASSERT_TRUE(engine::DataFile::WriteAtomically(cacheFile(), R"({"Version": 1.4, "NewEn": "cached news"})"));
    StartRun("1.4", 0.5);
    const auto start = std::chrono::steady_clock::now();
    OpenAndWait(kOneManager, false);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(origin(), RemoteConfigOrigin::Cached);
    EXPECT_EQ(server.requests(), 1);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(TextOf("message"), "cached news");
    server.Speak();
}

TEST_F(RemoteConfigManagerTest, AnAnswerThatIsNoJsonObjectKeepsTheCachedSet) {
    Run("1.4", R"({"Version": 1.5})");
    const std::string cached = engine::DataFile::ReadAll(cacheFile()).value_or("missing");
    for (const char* body : {"[1.5]", R"("Version")", "{\"Version\": 2", ""}) {
        Run("1.4", body);
        EXPECT_EQ(origin(), RemoteConfigOrigin::Cached) << body;
        EXPECT_EQ(engine::DataFile::ReadAll(cacheFile()).value_or("missing"), cached) << body;
        EXPECT_FLOAT_EQ(RemoteConfigManager::config().GetFloat("Version"), 1.5f) << body;
        EXPECT_EQ(TextOf("headLine"), "UPDATE") << body;
        EXPECT_FLOAT_EQ(OnDisk().GetFloat(SaveKey::storeVersion, 0), 1.5f) << body;
    }
}

TEST_F(RemoteConfigManagerTest, WronglyTypedValuesReadAsTheirDefaultsAndAreLogged) {
    engine::DebugCapture log;
    Run("1.4", R"({"Version": "9.9", "NewEn": 42, "HotEn": {"videoConfigs": []}, "webKeyBing": 7})");
    EXPECT_FALSE(DialogShown()) << "no version above the app's, no news";
    EXPECT_FLOAT_EQ(EJSaveData::GetFloat(SaveKey::storeVersion, -1), 0.0f) << "fresh values store their version";
    EXPECT_TRUE(log.Contains("\"Version\" should be a number"));
    EXPECT_TRUE(log.Contains("\"NewEn\" should be a string"));
    EXPECT_EQ(RemoteConfigManager::HotVideosJson(), R"({"videoConfigs":[]})");
    EXPECT_EQ(RemoteConfigManager::WebKeyBing(), std::nullopt);
    EXPECT_TRUE(log.Contains("\"webKeyBing\" should be JSON text"));
}

class RemoteConfigManagerJapaneseTest : public RemoteConfigManagerTest {
protected:
    RemoteConfigManagerJapaneseTest() : RemoteConfigManagerTest("ja_JP.UTF-8") {}
};

TEST_F(RemoteConfigManagerJapaneseTest, AJapaneseDeviceReadsTheJapaneseKeysAndTexts) {
    Run("1.4", R"({"Version": 1.4, "NewJp": "新曲が届きました", "NewEn": "New songs", )"
               R"("HotJp": "{\"videoConfigs\":[{\"vid\":\"a\"}]}", "HotEn": {"videoConfigs": []}})");
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(TextOf("message"), "新曲が届きました");
    EXPECT_EQ(RemoteConfigManager::HotVideosJson(), R"({"videoConfigs":[{"vid":"a"}]})");

    Run("1.4", R"({"Version": 1.5})");
    EXPECT_EQ(TextOf("headLine"), "UPDATE");
    EXPECT_EQ(TextOf("message"), "新しいバージョンがあります");
    EXPECT_EQ(TextOf("btnActionText"), "Update");
}

}  // namespace
}  // namespace korvane::test
