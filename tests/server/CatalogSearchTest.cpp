// SearchItems over a small published catalog: the game's five lists, filters, orderings and paging.
#include <gtest/gtest.h>

#include "tests/server/CatalogHarness.h"

namespace {

using korvane::test::BeatItem;
using korvane::test::CatalogHarness;
using korvane::test::Player;
using korvane::test::Reply;
using nlohmann::json;

// Five beats of two videos, created a minute apart, with the ratings given (one reviewer per rating).
// Each test runs with the game's searches answered through indexed columns and with every search
// evaluated item by item: both must give the same pages.
class CatalogSearch : public ::testing::TestWithParam<bool> {
protected:
    // The reviewers must be logged in before the first Add, which picks them by index; with three
    // of them, a beat can carry at most three ratings. The averages that the expected orders rest
    // on are 3 for mid (4, 2), about 4.67 for hard (5, 5, 4), 1 for quote and 3 for other, while
    // easy has none.
    void SetUp() override {
        creator_ = catalog_.Login("creator");
        for (int i = 0; i < 3; ++i) reviewers_.push_back(catalog_.Login("reviewer" + std::to_string(i)));
        Add("easy", "v1", 0.2, {}, json::array({"easy"}));
        Add("mid", "v1", 0.5, {4, 2}, json::array({"hard"}));
        Add("hard", "v1", 0.9, {5, 5, 4}, json::array({"hard", "Jp"}));
        Add("quote", "Rina's mix", 0.4, {1}, json::array());
        Add("other", "v2", 0.6, {3, 3}, json::array());
    }

    // It returns void because the fatal assertions need that. Such a failure leaves only Add, so
    // SetUp still goes on to the next beat.
    void Add(const std::string& title, const std::string& vid, double level, const std::vector<int>& ratings,
             const json& tags) {
        // The harness clock moves before each upload so that no two beats share a creation date;
        // the date orderings and date filters would otherwise have ties.
        catalog_.Advance(std::chrono::minutes(1));
        const std::string id = catalog_.Publish(creator_, BeatItem(title, vid, level, tags));
        ASSERT_FALSE(id.empty());
        // Rating i comes from reviewer i, so that each one counts separately: {5, 5, 4} gives hard
        // a total of 3.
        for (size_t i = 0; i < ratings.size(); ++i) {
            ASSERT_EQ(catalog_.Catalog(reviewers_[i], "ReviewItem", {{"Id", id}, {"Review", {{"Rating", ratings[i]}}}})
                          .status,
                      200);
        }
    }

    // The search is made as a reviewer, not as the creator, so the results show what another
    // player finds.
    Reply Search(const json& request) { return catalog_.Catalog(reviewers_[0], "SearchItems", request); }

    // A refused search becomes a list with one "error ..." entry. A comparison with expected
    // titles then fails and prints the server's reply, and a size check for 0 or 5 fails as well.
    std::vector<std::string> TitlesOf(const json& request) {
        const Reply reply = Search(request);
        std::vector<std::string> titles;
        if (!reply.body.contains("data")) return {"error " + reply.raw};
        for (const json& item : reply.body["data"]["Items"]) titles.push_back(item["Title"]["NEUTRAL"]);
        return titles;
    }

    // The member initializer runs before SetUp, so the search mode is already chosen when the
    // first beat is stored. GetParam is static, which is why the lambda needs no capture.
    CatalogHarness catalog_{[](korvane::server::ServerOptions& options) { options.plannedSearch = GetParam(); }};
    Player creator_;
    std::vector<Player> reviewers_;
};

using Titles = std::vector<std::string>;

// A case without an ordering expects at most one title, so nothing here depends on a default
// order. The Count of 50 is well above the five beats, so paging cannot hide a match.
TEST_P(CatalogSearch, TheGamesListsAndOtherFilters) {
    struct Case {
        std::string filter;
        std::string orderBy;
        Titles expected;
    };
    const std::string v1 = "DisplayProperties/vid eq 'v1'";
    // With "lt 3", mid (two ratings) and easy (none, counted as 0) pass and hard (three) does not;
    // "ge 2" gives hard at 4.67 before mid at 3. The level bounds 0.5 and 0.6 are inclusive, so
    // both mid and other match. Mid and other also tie at an average of 3, so in the TOTALCOUNT
    // case the second key, title descending, puts other first. The DROP TABLE text sits inside one
    // literal with a doubled quote, so it is merely a video id that no beat has.
    const std::vector<Case> cases = {
        // Hot (fewer than 3 ratings, best first; unrated last), New, Hard, Best (3 or more), TopHot.
        {v1 + " and rating/totalCount lt 3", "rating/average desc", {"mid", "easy"}},
        {v1 + " and rating/totalCount lt 2", "rating/average desc", {"easy"}},
        {v1, "creationDate desc", {"hard", "mid", "easy"}},
        {v1, "DisplayProperties/level desc", {"hard", "mid", "easy"}},
        {v1 + " and rating/totalCount ge 3", "rating/average desc", {"hard"}},
        {v1 + " and rating/totalCount ge 2", "rating/average desc", {"hard", "mid"}},
        {"", "creationDate desc", {"other", "quote", "hard", "mid", "easy"}},
        // A quote inside a literal is written twice.
        {"DisplayProperties/vid eq 'Rina''s mix'", "", {"quote"}},
        {"tags/any(t: t eq 'hard')", "DisplayProperties/level asc", {"mid", "hard"}},
        {"not (DisplayProperties/level gt 0.5) and ContentType eq 'Beat'",
         "title/NEUTRAL asc",
         {"easy", "mid", "quote"}},
        {"rating eq null", "", {"easy"}},
        {"rating ne null and (rating/average ge 4 or rating/average le 1)", "rating/average asc", {"quote", "hard"}},
        // Field names in any case, and the other spelling of the rating fields.
        {"RATING/TOTALCOUNT eq 2", "rating/averageRating desc, Title/neutral desc", {"other", "mid"}},
        {"rating/totalRatingsCount gt 2", "", {"hard"}},
        {"DisplayProperties/level ge 0.5 and DisplayProperties/level le 0.6",
         "DisplayProperties/level desc",
         {"other", "mid"}},
        {"DisplayProperties/vid eq 'x''; DROP TABLE items; --'", "", {}},
        {"DisplayProperties/vid eq 'v1' or DisplayProperties/vid eq 'v2'",
         "DisplayProperties/vid desc, title/NEUTRAL asc",
         {"other", "easy", "hard", "mid"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitlesOf({{"Filter", c.filter}, {"OrderBy", c.orderBy}, {"Count", 50}}), c.expected)
            << c.filter << " / " << c.orderBy;
    }
}

TEST_P(CatalogSearch, DatesCreatorAndTextSearch) {
    const Reply all = Search({{"OrderBy", "creationDate asc"}, {"Count", 50}});
    // This is a reference into the reply, so the reply has to stay a named variable for as long as
    // the items are read.
    const json& items = all.body["data"]["Items"];
    ASSERT_EQ(items.size(), 5u);
    // In ascending order the third beat is hard. Its own date is the boundary: "ge" keeps it and
    // returns three beats, "lt" drops it and returns the two older ones. The date is written once
    // bare and once in quotes, and both forms must work.
    const std::string third = items[2]["CreationDate"];
    EXPECT_EQ(TitlesOf({{"Filter", "creationDate ge " + third}, {"OrderBy", "creationDate asc"}}),
              (Titles{"hard", "quote", "other"}));
    EXPECT_EQ(TitlesOf({{"Filter", "creationDate lt '" + third + "'"}, {"OrderBy", "creationDate asc"}}),
              (Titles{"easy", "mid"}));
    // The creator made all five beats. The reviewer below rated some of them but made none, so
    // reviewing must not count as creating.
    EXPECT_EQ(TitlesOf({{"Filter", "creatorId eq 'title_player_account!" + creator_.entityId + "'"}}).size(), 5u);
    EXPECT_EQ(TitlesOf({{"Filter", "creatorId eq 'title_player_account!" + reviewers_[0].entityId + "'"}}).size(), 0u);
    // The text search ignores case. It finds the title hard but not mid, although mid carries the
    // tag "hard".
    EXPECT_EQ(TitlesOf({{"Search", "HARD"}}), (Titles{"hard"}));
}

// Five beats at two per page come as 2, 2 and 1. The loop breaks on the last page before counting
// it, so three pages leave the counter at 2.
TEST_P(CatalogSearch, PagesFollowTheContinuationTokenToTheEnd) {
    const json query = {{"OrderBy", "DisplayProperties/level desc"}, {"Count", 2}};
    Titles seen;
    // Only the token is added to this copy; filter, order and count stay the same from page to
    // page, as a token belongs to the query that produced it.
    json request = query;
    int pages = 0;
    // The bound of 10 ends the test if the server kept handing out tokens.
    for (; pages < 10; ++pages) {
        const Reply page = Search(request);
        ASSERT_EQ(page.status, 200) << page.raw;
        for (const json& item : page.body["data"]["Items"]) seen.push_back(item["Title"]["NEUTRAL"]);
        if (!page.body["data"].contains("ContinuationToken")) break;
        request["ContinuationToken"] = page.body["data"]["ContinuationToken"];
    }
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(seen, (Titles{"hard", "other", "mid", "quote", "easy"}));
    EXPECT_EQ(TitlesOf(json::object()).size(), 5u);  // Count defaults to 10

    const std::string token = Search(query).body["data"]["ContinuationToken"];
    // The first request pairs a valid token with a different ordering; the other two carry tokens
    // the server did not issue for this query. All must give the same error code.
    for (const json& bad : {json{{"ContinuationToken", token}, {"OrderBy", "creationDate desc"}},
                            json{{"ContinuationToken", "MTA="}}, json{{"ContinuationToken", "not base64!"}}}) {
        EXPECT_EQ(Search(bad).body["errorCode"], 1240) << bad;
    }
    // These values lie just outside the accepted range or below zero; 50 itself is used by other
    // searches here and works.
    for (int count : {0, 51, -1}) EXPECT_EQ(Search({{"Count", count}}).body["errorCode"], 1000) << count;
}

// Filters that must fail cleanly, with and without X-ReportErrorAsSuccess, and leave the database as it was.
TEST_P(CatalogSearch, HostileAndInvalidFiltersAreRefused) {
    // The innermost clause is valid, so only the 40 levels of nesting can be the reason for the
    // refusal. The same goes for the 100 added clauses of the next filter.
    std::string deep = std::string(40, '(') + "ContentType eq 'Beat'" + std::string(40, ')');
    std::string manyOrs = "ContentType eq 'Beat'";
    for (int i = 0; i < 100; ++i) manyOrs += " or ContentType eq 'x'";
    // Each added clause is 10 bytes, which makes a filter of about 100,000 bytes.
    std::string tenThousandOrs = "ContentType eq 'Beat'";
    for (int i = 0; i < 10000; ++i) tenThousandOrs += " or a eq 1";
    struct Case {
        std::string filter;
        std::string orderBy;
        bool complexity;
        int code = 400;  // 10,000 `or`s do not even fit in a request body
        int errorCode = 4008;
    };
    // A case that names no codes expects 400 and 4008. The filter with 60 parentheses around a
    // bare "not" is also bad syntax, yet it must be reported as too complex, so the depth has to
    // be noticed first. The filter with a NUL byte is built with an explicit length, because a
    // plain C string would end at that byte.
    const std::vector<Case> cases = {
        {tenThousandOrs, "", false, 413, 1071},
        {deep, "", true},
        {manyOrs, "", true},
        {std::string(60, '(') + "not " + std::string(60, ')'), "", true},
        {"'; DROP TABLE items; --", "", false},
        {"DisplayProperties/vid eq 'v1'; DROP TABLE items", "", false},
        {"DisplayProperties/vid eq 'unterminated", "", false},
        {std::string("ContentType eq 'a\0b'", 21), "", false},
        {"Secret eq 'x'", "", false},
        {"DisplayProperties/creator eq 'Rina'", "", false},
        {"DisplayProperties/level eq 'high'", "", false},
        {"rating/average gt null", "", false},
        {"tags eq 'hard'", "", false},
        {"tags/any(t: t/any(u: u eq 'x'))", "", false},
        {"ContentType eq 'Beat'", "DisplayProperties/creator desc", false},
        {"", "rating/average sideways", false},
        {"", "1; DROP TABLE items", false},
    };
    for (const Case& c : cases) {
        // With the header the HTTP status turns into 200, but the body must still carry the real
        // code and error code.
        for (bool reportAsSuccess : {false, true}) {
            httplib::Headers headers = {{"X-EntityToken", reviewers_[0].token}};
            if (reportAsSuccess) headers.emplace("X-ReportErrorAsSuccess", "true");
            const Reply reply =
                catalog_.Call("/Catalog/SearchItems", {{"Filter", c.filter}, {"OrderBy", c.orderBy}}, headers);
            // The cut at 60 characters keeps the huge filters out of the failure messages.
            const std::string what = c.filter.substr(0, 60) + " / " + c.orderBy;
            EXPECT_EQ(reply.status, reportAsSuccess ? 200 : c.code) << what;
            EXPECT_EQ(reply.body["code"], c.code) << what;
            EXPECT_EQ(reply.body["errorCode"], c.errorCode) << what;
            // Complexity and syntax errors share the code 4008, so only the message tells them
            // apart.
            if (c.complexity) {
                EXPECT_EQ(reply.body["errorMessage"],
                          "The filter provided in the request does not meet the complexity requirements for source");
            }
        }
    }
    // Invalid UTF-8 never reaches the parser: the body is not JSON.
    const Reply bytes = catalog_.Raw("POST", "/Catalog/SearchItems", "{\"Filter\":\"ContentType eq '\xff\xfe'\"}",
                                     {{"X-EntityToken", reviewers_[0].token}});
    EXPECT_EQ(bytes.body["errorCode"], 1000);

    // All five beats must still be found after the refused filters, several of which tried to drop
    // the table.
    EXPECT_EQ(TitlesOf({{"Count", 50}}).size(), 5u);
    auto check = catalog_.server().store().database().Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
}

// Bool supplies false and then true, which the fixture passes on as plannedSearch.
INSTANTIATE_TEST_SUITE_P(IndexedAndItemByItem, CatalogSearch, ::testing::Bool());

}  // namespace
