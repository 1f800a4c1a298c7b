/*
 * Runs the remote-config service against a loopback HTTP server inside a headless app and checks
 * which origin a completed fetch reports: the server's answer, the copy cached in the data folder,
 * or the shipped set. The fixture forces the reachability, scripts the server and steps frames
 * until a completion arrives. Each service object plays one run of the game, and the cache file is
 * what carries over from one to the next. The later tests cover shared requests, destruction
 * during a fetch, typed reads of a set and the content of the shipped file.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequestWorker.h"
#include "game/persistence/VideoConfigList.h"
#include "game/platform/RemoteConfigService.h"
#include "game/platform/VideoLibrary.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackConfigServer.h"
#include "tests/support/LoopbackHttp.h"

namespace {

using korvane::RemoteConfigOrigin;
using korvane::RemoteConfigResponse;
using korvane::RemoteConfigService;
using korvane::RemoteConfigSet;

using ConfigServer = korvane::test::LoopbackConfigServer;

// A loopback port that nothing listens on.
std::string ClosedUrl() {
    return "http://127.0.0.1:" + std::to_string(korvane::test::ClosedLoopbackPort()) + "/config";
}

// The reachability override and the web worker are reached through static calls and outlive a
// test, so the destructor resets both for the next one. Its body runs before the members are
// destroyed, which is why the worker can be shut down there while `server` still exists.
struct RemoteConfigServiceTest : ::testing::Test {
    RemoteConfigServiceTest() { engine::Application::SetReachabilityOverride(1); }
    ~RemoteConfigServiceTest() override {
        engine::WebRequestWorker::I().Shutdown();  // closes kept-alive connections before the server goes
        engine::Application::SetReachabilityOverride(-1);
    }

    // Declared before `server`, so it is built first and destroyed last: the data folder is there
    // for as long as the server is.
    korvane::test::HeadlessApp app;
    ConfigServer server;

    // Must name the same file that the default options give the service, because the tests plant
    // and read the cache here behind the service's back.
    std::string cacheFile() const { return (app.dataDir().path() / "remote-config.json").string(); }

    // One run of the game's service: the default options (the data and assets folders of this
    // run) with the address and time-out given.
    RemoteConfigService::Options Run(std::string url, double timeout = RemoteConfigService::kDefaultTimeoutSeconds) {
        RemoteConfigService::Options options = RemoteConfigService::DefaultOptions();
        options.url = std::move(url);
        options.timeoutSeconds = timeout;
        return options;
    }

    // The headless frame loop never waits for the network: each frame gives the web thread a
    // millisecond of real time; 5,000 frames are several seconds.
    bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        // Gives false when maxFrames pass without done() coming true, so a caller has to check the
        // result or a stall would look like a completion.
        return app.RunUntilWithPauses(done, maxFrames, std::chrono::milliseconds(1));
    }

    // Asks, then steps frames until the completion has stored its response in `got`. If none
    // comes, the response returned has the origin Total, which no test here expects, so the
    // caller's own check fails as well.
    RemoteConfigResponse FetchAndWait(RemoteConfigService& service) {
        std::optional<RemoteConfigResponse> got;
        service.FetchConfigs([&](const RemoteConfigResponse& r) { got = r; });
        EXPECT_FALSE(got) << "a completion never arrives inside the call that asks";
        EXPECT_TRUE(RunFramesUntil([&] { return got.has_value(); }));
        return got.value_or(RemoteConfigResponse{RemoteConfigOrigin::Total, "never completed"});
    }

    // A first run that fetched {"Version": 1.5, "NewEn": "cached news"} and kept it.
    void CacheAFetchedSet() {
        // The service is local to this helper, so only the cache file is left when it returns. It
        // costs one request, which the callers' totals include. A failed ASSERT leaves only this
        // helper, not the test that called it.
        server.Answer(R"({"Version": 1.5, "NewEn": "cached news"})");
        RemoteConfigService first(Run(server.Url()));
        ASSERT_EQ(FetchAndWait(first).origin, RemoteConfigOrigin::Remote);
    }
};

// Three runs share one data folder: the first caches 1.5, the second replaces it with 2.25, and
// the third finds the server stopped and has to give 2.25 from the file.
TEST_F(RemoteConfigServiceTest, ARemoteSetReplacesTheCacheAndALaterRunWithoutTheServerGetsItAsCached) {
    CacheAFetchedSet();
    server.Answer(R"({"Version": 2.25, "NewEn": "fresh news", "HotEn": {"videoConfigs": []}})");
    {
        RemoteConfigService run(Run(server.Url()));
        // The cache holds 1.5 at this point, so getting the default of -1 shows that the
        // constructor does not load the cached set either.
        EXPECT_EQ(run.config().GetFloat("Version", -1), -1) << "nothing is read before the fetch completes";
        const RemoteConfigResponse response = FetchAndWait(run);
        EXPECT_EQ(response.origin, RemoteConfigOrigin::Remote);
        EXPECT_EQ(response.failure, "");
        EXPECT_FLOAT_EQ(run.config().GetFloat("Version"), 2.25f);
        EXPECT_EQ(run.config().GetString("NewEn"), "fresh news");
        // A nested object is given back as compact JSON: the space after the colon in the served
        // text is gone.
        EXPECT_EQ(run.config().GetJsonText("HotEn"), R"({"videoConfigs":[]})");
    }
    EXPECT_EQ(server.requests(), 2);
    // Reads the file itself, not the service's memory. A missing file becomes an empty text, which
    // does not parse as a set, so the assert below stops the test.
    const auto cached = RemoteConfigSet::Parse(engine::DataFile::ReadAll(cacheFile()).value_or(""));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->GetString("NewEn"), "fresh news");

    engine::WebRequestWorker::I().Shutdown();  // else the server waits out the kept-alive connection
    server.Stop();
    RemoteConfigService offline(Run(server.Url()));
    const RemoteConfigResponse response = FetchAndWait(offline);
    EXPECT_EQ(response.origin, RemoteConfigOrigin::Cached);
    // A fallback still carries the reason why the fetch failed, beside the origin that says where
    // the values came from.
    EXPECT_NE(response.failure, "");
    EXPECT_FLOAT_EQ(offline.config().GetFloat("Version"), 2.25f);
    EXPECT_EQ(offline.config().GetString("NewEn"), "fresh news");
}

TEST_F(RemoteConfigServiceTest, WithoutFreshValuesAFreshDataFolderGetsTheShippedSet) {
    // `failure` is a part of the expected reason, not the whole text, and `reachability` is the
    // override in force while the case runs.
    struct Case {
        const char* what;
        std::string url;
        int reachability;
        std::string failure;
    };
    // Each case leaves just one thing wrong. The first is online but has no address; the second
    // has a working address, so only the override can stop it.
    const Case cases[] = {
        {"no address", "", 1, "no remoteConfigUrl is set"},
        {"offline (headless override)", server.Url(), 0, "offline"},
        {"nothing listens", ClosedUrl(), 1, "connect"},
        {"the server fails", server.Url(), 1, "HTTP 500"},
    };
    // The failing answer carries a valid set on purpose: a service that read the body without
    // looking at the status would show 9 instead of the build's version.
    server.Answer(R"({"Version": 9})", 500);
    // std::stof reads the leading number and stops there, so a version "1.2.3" would give 1.2. It
    // throws if the text does not begin with a number.
    const float buildVersion = std::stof(engine::Application::version());
    for (const Case& c : cases) {
        engine::Application::SetReachabilityOverride(c.reachability);
        // The server and its count are shared by the cases, so each one compares with the count at
        // its own start.
        const int before = server.requests();
        RemoteConfigService run(Run(c.url));
        const RemoteConfigResponse response = FetchAndWait(run);
        EXPECT_EQ(response.origin, RemoteConfigOrigin::Default) << c.what;
        EXPECT_NE(response.failure.find(c.failure), std::string::npos) << c.what << ": " << response.failure;
        EXPECT_FLOAT_EQ(run.config().GetFloat("Version", -1), buildVersion) << c.what;
        EXPECT_TRUE(run.config().GetJsonText("HotEn")) << c.what;
        // A cached set wins over the shipped one, so a copy written here would hide the shipped
        // set of a later build.
        EXPECT_FALSE(std::filesystem::exists(cacheFile())) << c.what << ": the shipped set is not copied to the cache";
        // Only these two cases fail before a request is made; the HTTP 500 case has to reach the
        // server to get its answer.
        if (c.reachability == 0 || c.url.empty()) {
            EXPECT_EQ(server.requests(), before) << c.what << ": nothing is sent";
        }
    }
}

TEST_F(RemoteConfigServiceTest, ASilentServerEndsAtTheTimeOutWithTheCachedSet) {
    EXPECT_EQ(RemoteConfigService::DefaultOptions().timeoutSeconds, 5.0) << "the game waits 5 s";
    CacheAFetchedSet();
    // Comes after the caching run, which needs an answer.
    server.BeSilent();
    // 0.3 s keeps the test short and lies far below the 5,000 one-millisecond pauses that
    // FetchAndWait allows, so the service's own limit ends the wait.
    RemoteConfigService run(Run(server.Url(), 0.3));
    const RemoteConfigResponse response = FetchAndWait(run);
    EXPECT_EQ(response.origin, RemoteConfigOrigin::Cached);
    EXPECT_NE(response.failure.find("timed out"), std::string::npos) << response.failure;
    EXPECT_EQ(run.config().GetString("NewEn"), "cached news");
    // One request filled the cache and one timed out: the time-out is not followed by another try.
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigServiceTest, AnAnswerThatIsNoJsonObjectKeepsTheOldCache) {
    // Whole JSON values that are not objects (array, string, number, null), an object cut off
    // before its end, plain text, an empty body, and an object behind two bytes that cannot occur
    // in UTF-8.
    const std::string bodies[] = {"[1, 2]", R"("Version")", "3", "null", "{\"Version\": 1.5", "not json at all",
                                  "",       "\xff\xfe{}"};
    // Without a cache: the shipped set.
    server.Answer("[]");
    {
        RemoteConfigService run(Run(server.Url()));
        EXPECT_EQ(FetchAndWait(run).origin, RemoteConfigOrigin::Default);
        EXPECT_FALSE(std::filesystem::exists(cacheFile()));
    }
    CacheAFetchedSet();
    // The comparison is by bytes, so it would also notice the same values written back in another
    // layout.
    const std::string cachedBytes = engine::DataFile::ReadAll(cacheFile()).value_or("");
    for (const std::string& body : bodies) {
        server.Answer(body);
        // A new service for each body, because one that has completed answers later asks without a
        // request.
        RemoteConfigService run(Run(server.Url()));
        const RemoteConfigResponse response = FetchAndWait(run);
        EXPECT_EQ(response.origin, RemoteConfigOrigin::Cached) << body;
        EXPECT_NE(response.failure.find("the answer is"), std::string::npos) << body << ": " << response.failure;
        EXPECT_EQ(run.config().GetString("NewEn"), "cached news") << body;
        EXPECT_EQ(engine::DataFile::ReadAll(cacheFile()).value_or(""), cachedBytes) << body;
    }
}

TEST_F(RemoteConfigServiceTest, ACacheFileThatIsNoSetIsPassedOverForTheShippedOneUntilAFetchReplacesIt) {
    // Plants a cache cut off in the middle of an object, so the file exists but cannot be parsed.
    ASSERT_TRUE(engine::DataFile::WriteAtomically(cacheFile(), "{\"Version\": 1.5,"));
    {
        engine::DebugCapture log;
        // Without an address no fresh set can arrive, so the run must try the cache first and then
        // go on to the shipped set.
        RemoteConfigService offline(Run(""));
        EXPECT_EQ(FetchAndWait(offline).origin, RemoteConfigOrigin::Default);
        EXPECT_FLOAT_EQ(offline.config().GetFloat("Version", -1), std::stof(engine::Application::version()));
        EXPECT_TRUE(log.Contains("the cached set"));
    }
    server.Answer(R"({"Version": 3})");
    RemoteConfigService online(Run(server.Url()));
    EXPECT_EQ(FetchAndWait(online).origin, RemoteConfigOrigin::Remote);
    // Compares the whole file: the damaged text is gone, and the set is stored as compact JSON
    // without the space that was served.
    EXPECT_EQ(engine::DataFile::ReadAll(cacheFile()), R"({"Version":3})");
}

TEST_F(RemoteConfigServiceTest, UsersAskingAtOnceShareOneRequestAndLaterAsksAreAnsweredWithoutAnother) {
    server.Answer(R"({"Version": 3})");
    RemoteConfigService service(Run(server.Url()));
    std::vector<std::string> heard;
    const int listener = service.AddFetchCompletedListener([&](const RemoteConfigResponse& r) {
        heard.push_back(std::string("listener ") + korvane::RemoteConfigOriginName(r.origin));
    });
    // Passed as the owner of the third ask below. It is destroyed before the completion, so that
    // callback must be dropped and "gone" never heard.
    engine::GameObject* leavingScene = engine::GameObject::Create("leaving scene");
    // Holds the answer back until Speak(), which keeps the first request open while the others
    // ask.
    server.BeSilent();
    service.FetchConfigs([&](const RemoteConfigResponse& r) {
        heard.push_back(std::string("title ") + korvane::RemoteConfigOriginName(r.origin));
    });
    // The others ask while the first request is on its way.
    ASSERT_TRUE(RunFramesUntil([&] { return server.requests() == 1; }));
    service.FetchConfigs([&](const RemoteConfigResponse& r) {
        heard.push_back(std::string("hub ") + korvane::RemoteConfigOriginName(r.origin));
    });
    service.FetchConfigs([&](const RemoteConfigResponse&) { heard.push_back("gone"); }, leavingScene);
    EXPECT_TRUE(service.fetching());
    engine::Object::Destroy(leavingScene);
    // Lets the destruction take effect before the answer is released; otherwise the completion
    // could still find the owner alive.
    app.RunFrames(2);
    server.Speak();
    ASSERT_TRUE(RunFramesUntil([&] { return !service.fetching(); }));
    app.RunFrames(2);
    // The listener is told first, then the callbacks in the order in which they asked.
    EXPECT_EQ(heard, (std::vector<std::string>{"listener remote", "title remote", "hub remote"}));
    EXPECT_EQ(server.requests(), 1);

    // Once per run: a later ask gets this run's completion, in a later frame, without a request.
    heard.clear();
    service.FetchConfigs([&](const RemoteConfigResponse& r) {
        heard.push_back(std::string("late ") + korvane::RemoteConfigOriginName(r.origin));
    });
    // Even a result that is already known is delivered in a later frame, so callers can rely on
    // their callback not running inside the call.
    EXPECT_TRUE(heard.empty());
    app.RunFrames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"late remote"}));
    EXPECT_EQ(server.requests(), 1);

    // Asked again: a new request, told to the listener too.
    heard.clear();
    server.Answer(R"({"Version": 4})");
    service.Refetch([&](const RemoteConfigResponse& r) {
        heard.push_back(std::string("again ") + korvane::RemoteConfigOriginName(r.origin));
    });
    ASSERT_TRUE(RunFramesUntil([&] { return !service.fetching(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"listener remote", "again remote"}));
    EXPECT_EQ(server.requests(), 2);
    EXPECT_FLOAT_EQ(service.config().GetFloat("Version"), 4);

    // Takes the id that AddFetchCompletedListener returned. With the listener gone and no callback
    // given, the next fetch completes without telling anyone.
    service.RemoveFetchCompletedListener(listener);
    heard.clear();
    service.Refetch();
    ASSERT_TRUE(RunFramesUntil([&] { return !service.fetching(); }));
    EXPECT_TRUE(heard.empty());
}

TEST_F(RemoteConfigServiceTest, AServiceDestroyedWhileItFetchesCallsNothing) {
    bool called = false;
    {
        // No request stands behind this completion; it is only due in a later frame, and the
        // service is gone before a frame runs.
        RemoteConfigService noAddress(Run(""));
        noAddress.FetchConfigs([&](const RemoteConfigResponse&) { called = true; });
    }
    {
        server.BeSilent();
        // Here the request has reached the server when the service is destroyed, so the web side
        // is still at work for an object that no longer exists.
        RemoteConfigService waiting(Run(server.Url()));
        waiting.FetchConfigs([&](const RemoteConfigResponse&) { called = true; });
        ASSERT_TRUE(RunFramesUntil([&] { return server.requests() == 1; }));
    }
    // Gives a completion left behind by either service the frames in which it would be delivered.
    app.RunFrames(5);
    EXPECT_FALSE(called);
}

TEST(RemoteConfigSetTest, TypedReadsGiveTheDefaultForAWronglyTypedValueAndLogIt) {
    // Each key is a value to be read with a type that fits it or not. 2.5 is not whole, 5000000000
    // is above the largest 32-bit int (2147483647), and 1e300 is above the largest float (about
    // 3.4e38).
    const auto set = RemoteConfigSet::Parse(R"({
        "Version": 1.5, "VersionText": "1.5", "Huge": 1e300, "Count": 12, "Fraction": 2.5, "Big": 5000000000,
        "NewEn": "news", "NewNumber": 7, "Flag": true, "FlagText": "true",
        "HotText": "{\"videoConfigs\":[]}", "HotNested": {"videoConfigs": [{"vid": "korvDemo001"}]}, "HotList": [1],
        "HotNumber": 4, "webKeyBing": null
    })");
    ASSERT_TRUE(set);
    // `logged` separates two ways to the default: a missing key, or a null read as JSON text,
    // gives it silently, while a value of the wrong type or range is also logged with its key.
    struct Case {
        const char* key;
        std::function<std::string()> read;
        std::string expected;
        bool logged;
    };
    // Prints numbers and flags the same way on both sides, so one string field can hold the
    // expected value of any type.
    auto text = [](auto value) { return ::testing::PrintToString(value); };
    const Case cases[] = {
        {"Version", [&] { return text(set->GetFloat("Version", -1)); }, text(1.5f), false},
        {"VersionText", [&] { return text(set->GetFloat("VersionText", -1)); }, text(-1.0f), true},
        {"Huge", [&] { return text(set->GetFloat("Huge", -1)); }, text(-1.0f), true},
        {"Missing", [&] { return text(set->GetFloat("Missing", -1)); }, text(-1.0f), false},
        {"Count", [&] { return text(set->GetInt("Count", -1)); }, "12", false},
        {"Fraction", [&] { return text(set->GetInt("Fraction", -1)); }, "-1", true},
        {"Big", [&] { return text(set->GetInt("Big", -1)); }, "-1", true},
        {"NewEn", [&] { return set->GetString("NewEn", "none"); }, "news", false},
        {"NewNumber", [&] { return set->GetString("NewNumber", "none"); }, "none", true},
        {"Flag", [&] { return text(set->GetBool("Flag", false)); }, "true", false},
        {"FlagText", [&] { return text(set->GetBool("FlagText", false)); }, "false", true},
        {"HotText", [&] { return set->GetJsonText("HotText").value_or("none"); }, R"({"videoConfigs":[]})", false},
        {"HotNested", [&] { return set->GetJsonText("HotNested").value_or("none"); },
         R"({"videoConfigs":[{"vid":"korvDemo001"}]})", false},
        {"HotList", [&] { return set->GetJsonText("HotList").value_or("none"); }, "[1]", false},
        {"HotNumber", [&] { return set->GetJsonText("HotNumber").value_or("none"); }, "none", true},
        {"webKeyBing", [&] { return set->GetJsonText("webKeyBing").value_or("none"); }, "none", false},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for an earlier key cannot count for this
        // one.
        engine::DebugCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key;
        EXPECT_EQ(log.Contains(std::string("\"") + c.key + "\""), c.logged) << c.key;
    }
}

TEST(RemoteConfigSetTest, OnlyAJsonObjectIsASet) {
    // "\"{}\"" is a string that merely contains an object's text, and "{} {}" has a second value
    // after the first; neither counts as a set.
    for (const char* text : {"[]", "1", "\"{}\"", "", "{", "{} {}", "null"}) {
        std::string error;
        EXPECT_FALSE(RemoteConfigSet::Parse(text, &error)) << text;
        EXPECT_NE(error, "") << text;
    }
    const auto set = RemoteConfigSet::Parse(R"({"b": 1, "a": "x"})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->ToJson(), R"({"b":1,"a":"x"})") << "kept as fetched, in its order";
}

// The shipped set names the build's version and the bundled demo videos, so it cannot drift from them.
TEST(ShippedRemoteConfigTest, HoldsTheBuildsVersionTheBundledDemosAndNoNews) {
    korvane::test::HeadlessApp app;
    // The app has to exist first, because the default options take their folders from the current
    // run.
    const auto shipped = RemoteConfigSet::Parse(
        engine::DataFile::ReadAll(RemoteConfigService::DefaultOptions().shippedFile).value_or(""));
    ASSERT_TRUE(shipped);
    EXPECT_FLOAT_EQ(shipped->GetFloat("Version", -1), std::stof(engine::BuildSettings::GetString("version")));
    // The default "missing" tells a key that is there with an empty text from a key that is
    // absent.
    EXPECT_EQ(shipped->GetString("NewJp", "missing"), "");
    EXPECT_EQ(shipped->GetString("NewEn", "missing"), "");
    EXPECT_FALSE(shipped->Has("webKeyBing")) << "the search view's built-in markers apply";
    const auto bundled = korvane::VideoLibrary::Bundled();
    ASSERT_FALSE(bundled.empty());
    for (const char* key : {"HotEn", "HotJp"}) {
        const auto list = korvane::VideoConfigList::LoadFromJson(shipped->GetJsonText(key).value_or(""));
        ASSERT_TRUE(list && list->videoConfigs) << key;
        // The sizes must agree before the loop, which indexes both lists with the same i; a match
        // also means the same order.
        ASSERT_EQ(list->videoConfigs->size(), bundled.size()) << key;
        for (size_t i = 0; i < bundled.size(); ++i) {
            const korvane::VideoConfig& entry = (*list->videoConfigs)[i];
            EXPECT_EQ(entry.vid, bundled[i].id) << key;
            EXPECT_EQ(entry.title, bundled[i].title) << key;
            EXPECT_FLOAT_EQ(entry.sec, bundled[i].lengthSec) << key;
            EXPECT_EQ(entry.ugcBeatId, "") << key;
        }
    }
}

}  // namespace
