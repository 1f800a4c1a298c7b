// The PlayFab client against scripted loopback responders: what it sends, how it reads every form of
// answer and failure, its time-out and its second login for stale credentials. Its calls against the
// real korvane-server are in tests/game/community.
#include <algorithm>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "game/platform/PlayFabClient.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/ScriptedPlayFab.h"

namespace korvane::test {
namespace {

using nlohmann::json;

// Holds the app whose frames drive the calls and the scripted responder that most tests point
// their client at. A test scripts the paths it needs, starts calls, runs frames until the
// callbacks have come and then looks at the requests seen.
class PlayFabClientTest : public ::testing::Test {
protected:
    // Sets just the title and the address, so the other options, the time-out among them, keep
    // their defaults.
    PlayFabClient::Options Against(const std::string& baseUrl) {
        PlayFabClient::Options options;
        options.titleId = "T1";
        options.baseUrl = baseUrl;
        return options;
    }
    template<class Predicate>
    bool RunUntil(Predicate done, int frames = 600) {
        // The pauses add up to 600 times 5 ms, or 3 seconds, which is enough for scripted answers
        // but not for a test of the time-out.
        return app.RunUntilWithPauses(done, frames, std::chrono::milliseconds(5));
    }
    // Logs `client` in against `playFab` scripted with a fixed login.
    void LogIn(PlayFabClient& client) {
        // The login path must be scripted before this is called. Frames run until the login has
        // succeeded, so the calls that follow have credentials.
        bool done = false;
        client.LoginWithCustomID(
            {"custom-1", true, {true, true, true}}, [&](const playfab::LoginResult&) { done = true; },
            [&](const PlayFabError& e) { FAIL() << e.GenerateErrorReport(); });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }

    HeadlessApp app;
    ScriptedPlayFab playFab;
};

TEST(PlayFabErrorTest, TheReportIsTheMessageAndEachArrayOfDetailsWithoutTheRequestId) {
    struct Case {
        std::string message;
        json details;
        std::string report;
    };
    // In these initialisers a list of pairs that begin with a text becomes a JSON object, and any
    // other list an array. Each key whose value is an array gives one line with its texts joined
    // by commas; in the last case A vanishes altogether and B keeps one of its three elements.
    const Case cases[] = {
        {"Invalid input parameters",
         {{"DisplayName", {"too short", "bad chars"}}},
         "Invalid input parameters\nDisplayName: too short, bad chars"},
        {"Plain", json::object(), "Plain"},
        // Values that are not arrays and elements that are not texts are left out.
        {"Mixed", {{"A", "not an array"}, {"B", {1, "kept", nullptr}}}, "Mixed\nB: kept"},
    };
    for (const Case& c : cases) {
        PlayFabError error;
        error.ErrorMessage = c.message;
        error.ErrorDetails = c.details;
        // Set so that the comparison would fail if the report included it.
        error.RequestId = "abc";
        EXPECT_EQ(error.GenerateErrorReport(), c.report) << c.message;
    }
}

TEST_F(PlayFabClientTest, TheLoginSendsTheTitleAndFlagsAndLaterCallsCarryItsCredentials) {
    playFab.On("/Client/LoginWithCustomID",
               [](const SeenRequest&) { return ScriptedPlayFab::Ok(ScriptedPlayFab::Login("TICKET", "TOKEN", "E1")); });
    // Sends the request body back as the data, so the name in the answer is the one the client
    // sent.
    playFab.On("/Client/UpdateUserTitleDisplayName",
               [](const SeenRequest& r) { return ScriptedPlayFab::Ok(json::parse(r.body)); });
    playFab.On("/Catalog/SearchItems", [](const SeenRequest&) {
        // The member Unknown checks that an item with more members than the client knows still
        // loads.
        return ScriptedPlayFab::Ok({{"Items", {{{"Id", "I1"}, {"Title", {{"NEUTRAL", "t"}}}, {"Unknown", 1}}}}});
    });
    PlayFabClient client(Against(playFab.BaseUrl()));
    LogIn(client);
    ASSERT_NE(client.loginResult(), nullptr);
    EXPECT_EQ(client.entityId(), "E1");

    std::string name;
    std::vector<std::string> ids;
    client.UpdateUserTitleDisplayName(
        "Rina", [&](const playfab::UpdateUserTitleDisplayNameResult& r) { name = r.DisplayName; }, nullptr);
    client.SearchItems(
        {5, "", "creationDate desc", "", ""},
        [&](const playfab::SearchItemsResponse& r) {
            for (const auto& item : r.Items) ids.push_back(item.Id);
        },
        nullptr);
    // Neither call waits for the other; the frames run until both have answered.
    ASSERT_TRUE(RunUntil([&] { return !name.empty() && !ids.empty(); }));
    EXPECT_EQ(name, "Rina");
    EXPECT_EQ(ids, std::vector<std::string>{"I1"});

    const std::vector<SeenRequest> seen = playFab.seen();
    ASSERT_EQ(seen.size(), 3u);
    // The login is certain to be the first request, because LogIn waited for it before the other
    // calls went out.
    const json login = json::parse(seen[0].body);
    EXPECT_EQ(login["TitleId"], "T1");
    EXPECT_EQ(login["CustomId"], "custom-1");
    EXPECT_EQ(login["CreateAccount"], true);
    EXPECT_EQ(login["InfoRequestParameters"]["GetTitleData"], true);
    for (const SeenRequest& r : seen) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.Header("X-ReportErrorAsSuccess"), "true") << r.path;
        EXPECT_EQ(r.Header("Content-Type"), "application/json; charset=utf-8") << r.path;
    }
    // There is no ticket to send before the first login has answered.
    EXPECT_FALSE(seen[0].Has("X-Authorization"));
    // The name update and the search go out together, so the server may see them in either order.
    const auto byPath = [&](const std::string& path) {
        // The search starts after the login. A path that was not seen gives an empty request, so
        // the header checks fail without reading past the end.
        auto it = std::find_if(seen.begin() + 1, seen.end(), [&](const SeenRequest& r) { return r.path == path; });
        return it == seen.end() ? SeenRequest{} : *it;
    };
    // One login yields two credentials: the Client call carries the session ticket and the Catalog
    // call the entity token, each in its own header.
    EXPECT_EQ(byPath("/Client/UpdateUserTitleDisplayName").Header("X-Authorization"), "TICKET");
    const SeenRequest search = byPath("/Catalog/SearchItems");
    EXPECT_EQ(search.Header("X-EntityToken"), "TOKEN");
    // The whole body is compared, so the count and the order are all that is sent; the search's
    // other fields must not appear.
    EXPECT_EQ(json::parse(search.body), (json{{"Count", 5}, {"OrderBy", "creationDate desc"}}));
}

TEST_F(PlayFabClientTest, ErrorsAreReadFromTheEnvelopeTheHttpStatusOrTheTransport) {
    playFab.On("/Catalog/GetItem", [](const SeenRequest&) {
        return ScriptedPlayFab::Error(400, 1000, "InvalidParams", "Invalid input parameters", {{"Id", {"missing"}}});
    });
    playFab.On("/Catalog/SearchItems", [](const SeenRequest&) {
        // The HTTP status and the service's own error code differ here, 429 and 1199, so the
        // checks below can tell which number ends up in which field.
        return ScriptedPlayFab::Answer{429, json{{"code", 429},
                                                 {"status", "TooManyRequests"},
                                                 {"retryAfterSeconds", 8},
                                                 {"error", "APIClientRequestRateLimitExceeded"},
                                                 {"errorCode", 1199},
                                                 {"errorMessage", "throttled"}}
                                                .dump()};
    });
    playFab.On("/Catalog/GetItemPublishStatus", [](const SeenRequest&) {
        // The body is not JSON, so there is no envelope to read and the HTTP status is all that
        // can be reported.
        return ScriptedPlayFab::Answer{502, "<html>Bad Gateway</html>"};
    });
    PlayFabClient client(Against(playFab.BaseUrl()));
    // Nothing listens on this port, so the connection fails before any HTTP answer exists.
    PlayFabClient closed(Against("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort())));

    std::optional<PlayFabError> invalid, throttled, unparsed, unreachable;
    client.GetItem("x", nullptr, [&](const PlayFabError& e) { invalid = e; });
    client.SearchItems({}, nullptr, [&](const PlayFabError& e) { throttled = e; });
    client.GetItemPublishStatus("x", nullptr, [&](const PlayFabError& e) { unparsed = e; });
    closed.GetItem("x", nullptr, [&](const PlayFabError& e) { unreachable = e; });
    // All four calls are under way together, and each must reach its own failure callback.
    ASSERT_TRUE(RunUntil([&] { return invalid && throttled && unparsed && unreachable; }));

    EXPECT_EQ(invalid->HttpCode, 400);
    EXPECT_EQ(invalid->ErrorCode, 1000);
    EXPECT_EQ(invalid->GenerateErrorReport(), "Invalid input parameters\nId: missing");
    EXPECT_EQ(throttled->HttpCode, 429);
    EXPECT_EQ(throttled->ErrorCode, 1199);
    EXPECT_EQ(throttled->RetryAfterSeconds, 8);
    EXPECT_EQ(unparsed->HttpCode, 502);
    EXPECT_EQ(unparsed->ErrorName, "Failed to parse PlayFab response");
    EXPECT_NE(unparsed->GenerateErrorReport().find("502"), std::string::npos) << unparsed->GenerateErrorReport();
    // No HTTP status came back, so the client fills in 408 with its connection time-out code, even
    // though the connection was refused and did not time out.
    EXPECT_EQ(unreachable->HttpCode, 408);
    EXPECT_EQ(unreachable->ErrorCode, PlayFabError::kConnectionTimeout);
    EXPECT_EQ(unreachable->GenerateErrorReport().rfind("Failed to contact server, ", 0), 0u)
        << unreachable->GenerateErrorReport();
}

TEST_F(PlayFabClientTest, AStaleTokenLogsInAgainOnceAndRepeatsTheCall) {
    // Numbers the tokens, so the first login gives TOKEN1 and the second TOKEN2, and a responder
    // can see which login a call relies on.
    int logins = 0;
    playFab.On("/Client/LoginWithCustomID", [&logins](const SeenRequest&) {
        ++logins;
        return ScriptedPlayFab::Ok(ScriptedPlayFab::Login("TICKET", "TOKEN" + std::to_string(logins), "E1"));
    });
    // The first token has expired; the fresh one is taken, except on the path that refuses them all.
    auto byToken = [](const SeenRequest& r) {
        // Refuses the first token alone, so the repeated call succeeds only if it carries the
        // token of the new login and not the one it was first sent with.
        return r.Header("X-EntityToken") == "TOKEN1" ? ScriptedPlayFab::Error(401, 1336, "EntityTokenExpired")
                                                     : ScriptedPlayFab::Ok({{"Item", {{"Id", "I1"}}}});
    };
    playFab.On("/Catalog/GetItem", byToken);
    playFab.On("/Catalog/GetEntityItemReview",
               [](const SeenRequest&) { return ScriptedPlayFab::Error(401, 1335, "EntityTokenInvalid"); });
    PlayFabClient client(Against(playFab.BaseUrl()));
    LogIn(client);

    std::string id;
    client.GetItem(
        "I1", [&](const playfab::GetItemResponse& r) { id = r.Item.Id; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !id.empty(); }));
    EXPECT_EQ(id, "I1");
    // The sequence is the login, GetItem refused with TOKEN1, a second login, and GetItem again
    // with TOKEN2. The caller sees just the item and no error.
    EXPECT_EQ(playFab.paths(), (std::vector<std::string>{"/Client/LoginWithCustomID", "/Catalog/GetItem",
                                                         "/Client/LoginWithCustomID", "/Catalog/GetItem"}));
    // The second login is made by the client itself, so it has to remember the id given to the
    // first.
    EXPECT_EQ(json::parse(playFab.seen()[2].body)["CustomId"], "custom-1");

    // Refused again after the new login: reported, not repeated for ever.
    std::optional<PlayFabError> error;
    client.GetEntityItemReview("I1", nullptr, [&](const PlayFabError& e) { error = e; });
    ASSERT_TRUE(RunUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->ErrorCode, 1335);
    EXPECT_EQ(logins, 3);
    // Four requests came from the first part. The review call adds three more: refused with
    // TOKEN2, a third login, and refused again with TOKEN3, after which the error is handed to the
    // caller.
    EXPECT_EQ(playFab.seen().size(), 7u);
}

TEST_F(PlayFabClientTest, ASilentServerFailsTheCallAfterTenSeconds) {
    // Accepts connections (the kernel completes them) and never answers.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address was zeroed, so the port is 0 and the kernel picks a free one.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // Reads back the port the kernel chose; it comes in network byte order, hence the ntohs below.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    PlayFabClient client(Against("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))));
    // The test measures the default limit, so a changed default needs new bounds below.
    EXPECT_EQ(client.options().timeoutSeconds, 10);

    std::optional<PlayFabError> error;
    const auto start = std::chrono::steady_clock::now();
    client.GetItem("x", nullptr, [&](const PlayFabError& e) { error = e; });
    // The frames allow 30 seconds here, because the fixture's own 3 second wait would give up long
    // before the client does.
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return error.has_value(); }, 3000, std::chrono::milliseconds(10)));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The listener has to stay open until the error has come; closed earlier, it would end the
    // connection and the call would fail before its time-out.
    close(listener);
    EXPECT_GE(waited, 9.5);
    EXPECT_LT(waited, 20);
    // A time-out is reported with the same 408 as a refused connection, so callers can treat both
    // as a server out of reach.
    EXPECT_EQ(error->HttpCode, 408);
    EXPECT_NE(error->ErrorMessage.find("Failed to contact server"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
