// What every call shares: envelopes, content types, body limits, unknown calls, call limits, /config.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/CatalogHarness.h"

namespace {

using korvane::test::CatalogHarness;
using korvane::test::Player;
using korvane::test::Reply;
using nlohmann::json;

TEST(CatalogTransport, MalformedRequestsGetTheProtocolsErrorBothWays) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        std::string contentType;
        int code;
        int errorCode;
    };
    // The JSON around the text adds 13 bytes, so the "100 KiB" body is really 102,413 bytes long.
    // Both oversized bodies are well-formed JSON, which leaves their size as the only reason for
    // the 413.
    const Case cases[] = {
        {"malformed JSON", "/Catalog/SearchItems", "{\"Count\": ", "application/json", 400, 1000},
        {"not an object", "/Catalog/SearchItems", "[1,2]", "application/json", 400, 1000},
        {"form content", "/Catalog/SearchItems", "Count=1", "application/x-www-form-urlencoded", 400, 1144},
        {"a 1 MiB body", "/Catalog/SearchItems", "{\"Search\":\"" + std::string(1 << 20, 'x') + "\"}",
         "application/json", 413, 1071},
        {"a 100 KiB body", "/Catalog/SearchItems", "{\"Search\":\"" + std::string(100 << 10, 'x') + "\"}",
         "application/json", 413, 1071},
        {"unknown call", "/Catalog/DeleteEverything", "{}", "application/json", 404, 1515},
        {"unknown API", "/Admin/Reset", "{}", "application/json", 404, 1515},
    };
    // Every case is sent twice. With X-ReportErrorAsSuccess only the HTTP status changes to 200;
    // the code inside the body stays, for example, 404 for an unknown call.
    for (const Case& c : cases) {
        for (bool reportAsSuccess : {false, true}) {
            httplib::Headers headers = {{"X-EntityToken", rina.token}};
            if (reportAsSuccess) headers.emplace("X-ReportErrorAsSuccess", "true");
            const Reply reply = catalog.Raw("POST", c.path, c.body, headers, c.contentType);
            EXPECT_EQ(reply.status, reportAsSuccess ? 200 : c.code) << c.what;
            EXPECT_EQ(reply.body["code"], c.code) << c.what << reply.raw.substr(0, 200);
            EXPECT_EQ(reply.body["errorCode"], c.errorCode) << c.what;
            // The wording is left open here: both fields only have to be present as strings.
            EXPECT_TRUE(reply.body["status"].is_string() && reply.body["errorMessage"].is_string()) << c.what;
        }
    }
    // Success envelope, request id, and the query string ignored as the SDK's ?sdk= needs.
    const Reply ok =
        catalog.Raw("POST", "/Catalog/SearchItems?sdk=XPlatCppSdk-3.0", "{}", {{"x-entitytoken", rina.token}});
    // The token's header was written in lower case for this call, and it must be accepted like the
    // usual spelling.
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["code"], 200);
    EXPECT_EQ(ok.body["status"], "OK");
    EXPECT_TRUE(ok.headers.count("X-RequestId"));
}

// The write limit is ten calls in 30 seconds. The test runs on the harness clock, which stands
// still until Advance, so all the calls up to that point fall into one window.
TEST(CatalogTransport, PlayersOverTheirCallLimitWaitAsTold) {
    CatalogHarness catalog([](auto& options) {
        options.readLimit = {100, 60};
        options.writeLimit = {10, 30};
    });
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");
    // These calls fail with 404 because the item does not exist, but they still use up the ten
    // writes. The status query therefore counts as a write, and so does a call that is refused.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(catalog.Catalog(rina, "GetItemPublishStatus", {{"Id", "none"}}).status, 404) << i;
    }
    const Reply throttled = catalog.Catalog(rina, "CreateUploadUrls", {{"Files", {{{"FileName", "a.txt"}}}}});
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.body["errorCode"], 1199);
    EXPECT_EQ(throttled.body["status"], "TooManyRequests");
    // No time has passed on the harness clock, so the whole window of 30 seconds is left to wait.
    // The body and the Retry-After header must agree on it.
    EXPECT_EQ(throttled.body["retryAfterSeconds"], 30);
    EXPECT_EQ(throttled.headers.find("Retry-After")->second, "30");
    // Reads have their own budget, and other players theirs.
    EXPECT_EQ(catalog.Catalog(rina, "SearchItems", json::object()).status, 200);
    EXPECT_EQ(catalog.Catalog(kai, "CreateUploadUrls", {{"Files", {{{"FileName", "a.txt"}}}}}).status, 200);

    // Waiting exactly as long as the reply said must be enough, with no extra second.
    catalog.Advance(std::chrono::seconds(30));
    EXPECT_EQ(catalog.Catalog(rina, "CreateUploadUrls", {{"Files", {{{"FileName", "a.txt"}}}}}).status, 200);
}

TEST(CatalogTransport, ConfigServesTheConfiguredFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "remote-config.json").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the server reads it.
    std::ofstream(path) << R"({"version":"2.0"})";
    CatalogHarness catalog([&](auto& options) { options.configPath = path; });
    const Reply reply = catalog.Raw("GET", "/config", "", {});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["version"], "2.0");
    // The file is replaced while the server runs, so the 404 shows that the earlier content is not
    // served on once the file stops being JSON.
    std::ofstream(path) << "{not json";
    EXPECT_EQ(catalog.Raw("GET", "/config", "", {}).status, 404);
}

}  // namespace
