// Logins, display names and the credentials every call checks, against an in-process server.
#include <gtest/gtest.h>

#include "tests/server/CatalogHarness.h"

namespace {

using korvane::test::CatalogHarness;
using korvane::test::Player;
using korvane::test::Reply;
using nlohmann::json;

// Builds the login request by hand, unlike the harness's own Login, so that a test can switch
// account creation off and see the whole reply. The three flags ask for the title data, account
// info and user data that the tests read from InfoResultPayload.
json Login(const std::string& customId, bool create = true) {
    return {{"TitleId", "local"},
            {"CustomId", customId},
            {"CreateAccount", create},
            {"InfoRequestParameters", {{"GetTitleData", true}, {"GetUserAccountInfo", true}, {"GetUserData", true}}}};
}

TEST(CatalogAccount, FirstLoginCreatesTheAccountLaterLoginsFindItAgain) {
    // The callback runs before the harness starts its server, so the title data is in place for
    // the first login.
    CatalogHarness catalog([](auto& options) {
        options.titleData = {{"HotRateCountLT", "5"}, {"BestRateCountGE", "2"}};
    });
    const Reply first = catalog.Call("/Client/LoginWithCustomID", Login("install-a"));
    // Stops here on failure, because the lookups below use operator[] on a const json, which
    // requires the key to exist.
    ASSERT_EQ(first.status, 200) << first.raw;
    const json& data = first.body["data"];
    EXPECT_TRUE(data["NewlyCreated"].get<bool>());
    EXPECT_EQ(data["EntityToken"]["Entity"]["Type"], "title_player_account");
    EXPECT_FALSE(data["EntityToken"]["EntityToken"].get<std::string>().empty());
    EXPECT_EQ(data["InfoResultPayload"]["TitleData"], (json{{"HotRateCountLT", "5"}, {"BestRateCountGE", "2"}}));
    EXPECT_EQ(data["InfoResultPayload"]["UserData"], json::object());

    const Reply again = catalog.Call("/Client/LoginWithCustomID", Login("install-a"));
    EXPECT_FALSE(again.body["data"]["NewlyCreated"].get<bool>());
    // The account and entity ids stay the same between logins, while each login hands out a new
    // session ticket.
    EXPECT_EQ(again.body["data"]["PlayFabId"], data["PlayFabId"]);
    EXPECT_EQ(again.body["data"]["EntityToken"]["Entity"]["Id"], data["EntityToken"]["Entity"]["Id"]);
    EXPECT_NE(again.body["data"]["SessionTicket"], data["SessionTicket"]);

    const Reply other = catalog.Call("/Client/LoginWithCustomID", Login("install-b"));
    EXPECT_TRUE(other.body["data"]["NewlyCreated"].get<bool>());
    EXPECT_NE(other.body["data"]["PlayFabId"], data["PlayFabId"]);

    // The custom id is kept only as a hash.
    EXPECT_EQ(std::string(first.raw).find("install-a"), std::string::npos);
}

TEST(CatalogAccount, LoginRefusals) {
    CatalogHarness catalog;
    struct Case {
        json request;
        int code;
        int errorCode;
    };
    // An unknown custom id with creation off gives 1001 and a foreign title id gives 1004. A
    // missing field, or one of the wrong type such as the number 7, gives 1000.
    const Case cases[] = {
        {Login("nobody", false), 400, 1001},
        {{{"TitleId", "AB12C"}, {"CustomId", "x"}, {"CreateAccount", true}}, 400, 1004},
        {{{"CustomId", "x"}, {"CreateAccount", true}}, 400, 1000},
        {{{"TitleId", "local"}, {"CreateAccount", true}}, 400, 1000},
        {{{"TitleId", "local"}, {"CustomId", 7}}, 400, 1000},
    };
    for (const Case& c : cases) {
        const Reply reply = catalog.Call("/Client/LoginWithCustomID", c.request);
        EXPECT_EQ(reply.status, c.code) << c.request.dump();
        EXPECT_EQ(reply.body["errorCode"], c.errorCode) << c.request.dump();
    }
}

TEST(CatalogAccount, DisplayNamesAreThreeToTwentyFiveCharactersAndUnique) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");
    // Renaming is a client call, so it is authorised by the session ticket and not by the entity
    // token.
    const auto rename = [&](const Player& player, const std::string& name) {
        return catalog.Call("/Client/UpdateUserTitleDisplayName", {{"DisplayName", name}},
                            {{"X-Authorization", player.ticket}});
    };
    struct Case {
        std::string name;
        int errorCode;  // 0: accepted
    };
    // Length is counted in characters, not UTF-8 bytes: "リナ" takes 6 bytes but is 2 characters and
    // is refused, while "リナです" has 4 and passes. 25 characters pass and 26 do not. Three spaces
    // are long enough but still refused, and so is a name with a tab in it.
    const Case cases[] = {{"abc", 0},
                          {"ab", 1000},
                          {"   ", 1000},
                          {std::string(26, 'x'), 1000},
                          {"リナ", 1000},
                          {"リナです", 0},
                          {std::string(25, 'y'), 0},
                          {"a\tb", 1000}};
    for (const Case& c : cases) {
        const Reply reply = rename(rina, c.name);
        if (c.errorCode == 0) {
            EXPECT_EQ(reply.status, 200) << c.name << reply.raw;
            EXPECT_EQ(reply.body["data"]["DisplayName"], c.name);
        } else {
            EXPECT_EQ(reply.body["errorCode"], c.errorCode) << c.name;
            // The details are keyed by the name of the refused field and hold a list of messages.
            EXPECT_TRUE(reply.body["errorDetails"]["DisplayName"].is_array()) << c.name;
        }
    }
    // Must succeed, since the refusal of kai below depends on rina holding this name.
    ASSERT_EQ(rename(rina, "Rina").status, 200);
    EXPECT_EQ(rename(rina, "Rina").status, 200);  // one's own name again
    const Reply taken = rename(kai, "Rina");
    EXPECT_EQ(taken.body["errorCode"], 1058);
    EXPECT_EQ(taken.body["error"], "NameNotAvailable");

    const Reply login = catalog.Call("/Client/LoginWithCustomID", Login("rina"));
    // A new login reads the name back from the stored account, which shows that the rename was
    // kept.
    EXPECT_EQ(login.body["data"]["InfoResultPayload"]["AccountInfo"]["TitleInfo"]["DisplayName"], "Rina");
}

// Each refused credential, with and without X-ReportErrorAsSuccess; nothing changes in the database.
TEST(CatalogAccount, ForgedExpiredForeignAndSwappedCredentialsAreRefused) {
    CatalogHarness catalog;
    CatalogHarness otherServer;
    const Player rina = catalog.Login("rina");
    // The same custom id on a second server with its own database gives credentials that are
    // genuine, but were not issued by the server under test.
    const Player stranger = otherServer.Login("rina");
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
        int errorCode;
    };
    const std::string search = "/Catalog/SearchItems";
    const std::string rename = "/Client/UpdateUserTitleDisplayName";
    const std::string forged(64, 'a');
    // Catalog calls want the entity token and client calls the session ticket. A missing
    // credential has its own code (1334 or 1074), apart from a wrong one (1335 or 1100). The two
    // swapped rows show that a valid credential of one kind does not pass as the other.
    const std::vector<Case> cases = {
        {"no token", search, {}, 1334},
        {"forged token", search, {{"X-EntityToken", forged}}, 1335},
        {"other server's token", search, {{"X-EntityToken", stranger.token}}, 1335},
        {"ticket as token", search, {{"X-EntityToken", rina.ticket}}, 1335},
        {"no ticket", rename, {}, 1074},
        {"forged ticket", rename, {{"X-Authorization", forged}}, 1100},
        {"other server's ticket", rename, {{"X-Authorization", stranger.ticket}}, 1100},
        {"token as ticket", rename, {{"X-Authorization", rina.token}}, 1100},
    };
    for (const Case& c : cases) {
        for (bool reportAsSuccess : {false, true}) {
            // Works on a copy, so the extra header of the second pass does not end up in the table
            // row.
            httplib::Headers headers = c.headers;
            if (reportAsSuccess) headers.emplace("X-ReportErrorAsSuccess", "true");
            const Reply reply = catalog.Call(c.path, {{"DisplayName", "Mallory"}}, headers);
            // X-ReportErrorAsSuccess changes only the HTTP status line to 200. The body still
            // carries code 401 and the same error code, so a client has to read the body to notice
            // the refusal.
            EXPECT_EQ(reply.status, reportAsSuccess ? 200 : 401) << c.what;
            EXPECT_EQ(reply.body["code"], 401) << c.what;
            EXPECT_EQ(reply.body["status"], "Unauthorized") << c.what;
            EXPECT_EQ(reply.body["errorCode"], c.errorCode) << c.what;
        }
    }
    // After 25 hours both credentials have run out. An expired token has its own code, 1336, but
    // an expired ticket gets the same 1100 as a forged one. Logging in needs neither, so it still
    // works.
    catalog.Advance(std::chrono::hours(25));
    const Reply expired = catalog.Catalog(rina, "SearchItems", json::object());
    EXPECT_EQ(expired.body["errorCode"], 1336);
    const Reply expiredTicket = catalog.Call(rename, {{"DisplayName", "Mallory"}}, {{"X-Authorization", rina.ticket}});
    EXPECT_EQ(expiredTicket.body["errorCode"], 1100);
    EXPECT_EQ(catalog.Call("/Client/LoginWithCustomID", Login("rina")).status, 200);

    // Reads the table directly: a login leaves display_name NULL, so a count of 0 proves that none
    // of the refused renames was written.
    auto names =
        catalog.server().store().database().Prepare("SELECT COUNT(*) FROM accounts WHERE display_name IS NOT NULL");
    ASSERT_TRUE(names.Step());
    EXPECT_EQ(names.Int(0), 0);
}

TEST(CatalogAccount, GetEntityTokenIssuesAFreshTokenForAValidOne) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Reply reply = catalog.Call("/Authentication/GetEntityToken", json::object(), {{"X-EntityToken", rina.token}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const std::string fresh = reply.body["data"]["EntityToken"];
    EXPECT_NE(fresh, rina.token);
    EXPECT_EQ(reply.body["data"]["Entity"]["Id"], rina.entityId);
    // Only the token is replaced in the copy, so the search succeeds on the strength of the new
    // token alone.
    Player renewed = rina;
    renewed.token = fresh;
    EXPECT_EQ(catalog.Catalog(renewed, "SearchItems", json::object()).status, 200);
}

}  // namespace
