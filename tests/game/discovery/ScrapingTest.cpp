// The scrapers read ids, titles and lengths from search pages by their markers, over pages this
// project writes in the site's shape.
#include <gtest/gtest.h>

#include "game/discovery/SearchWebView.h"
#include "game/discovery/WebKeyBing.h"
#include "game/platform/RemoteConfigSet.h"
#include "tests/game/discovery/SearchSite.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

using test::SearchSite;

// Ids of the video service's shape: 11 characters.
std::string Vid(int n) {
    // The number is padded with x to 11 characters: Vid(1) is "vid1xxxxxxx". As x is no digit,
    // different small numbers give different ids.
    std::string id = "vid" + std::to_string(n);
    id.resize(11, 'x');
    return id;
}

TEST(ScrapingTest, AResultListGivesEachVideoOnceWithItsLength) {
    test::FreshSaveStore store;
    const WebKeyBing bing;
    struct Case {
        const char* what;
        std::string html;
        std::vector<VideoConfig> expected;
    };
    const std::string a = Vid(1), b = Vid(2);
    // Each expected entry gives id, title and seconds; the loop does not compare the fourth field.
    // "3:25" is 3*60+25 = 205 and "12:05" is 725. An id of the wrong shape costs only its own
    // listing, as "Good" after it is still found, whereas an id without its closing quote ends the
    // scan and keeps what came before.
    const Case cases[] = {
        {"three listings of one video are one entry",
         SearchSite::ResultPage(
             {{a, "Song A", "3:25"}, {a, "Song A", "3:25"}, {b, "Song B", "12:05"}, {a, "Song A", "3:25"}}),
         {{a, "Song A", 205, ""}, {b, "Song B", 725, ""}}},
        {"an hour or more reads as 0 seconds",
         SearchSite::ResultPage({{a, "Long mix", "1:02:03"}}),
         {{a, "Long mix", 0, ""}}},
        {"&amp; in a title is &",
         SearchSite::ResultPage({{a, "Rock &amp; Roll", "4:00"}}),
         {{a, "Rock & Roll", 240, ""}}},
        {"the alt text stands in for a missing strong title",
         "<a ourl=\"https://www.youtube.com/watch?v=" + a +
             "\"><img alt=\"From alt\"><span class=\"mc_bc_rc items\">0:42<",
         {{a, "From alt", 42, ""}}},
        {"a listing without a length is left out",
         "<a ourl=\"https://www.youtube.com/watch?v=" + a + "\"><strong>No time</strong></a>",
         {}},
        {"an id that is no video id is dropped",
         SearchSite::ResultPage({{"../../etc", "Bad", "1:00"}, {b, "Good", "1:00"}}),
         {{b, "Good", 60, ""}}},
        {"an id marker without its end stops the scan",
         SearchSite::ResultPage({{a, "First", "1:00"}}) + "<a ourl=\"https://www.youtube.com/watch?v=" + b,
         {{a, "First", 60, ""}}},
    };
    for (const Case& c : cases) {
        const auto list = SearchWebView::ListOfResults(c.html, bing);
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(list.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].vid, c.expected[i].vid) << c.what;
            EXPECT_EQ(list[i].title, c.expected[i].title) << c.what;
            EXPECT_EQ(list[i].sec, c.expected[i].sec) << c.what;
        }
    }
}

TEST(ScrapingTest, OnePageListsAtMostAHundredVideos) {
    test::FreshSaveStore store;
    std::vector<SearchSite::Listing> listings;
    // 150 different ids, more than the limit, so that no listing is dropped as a repeat and the
    // cut is made by the limit alone.
    for (int i = 0; i < 150; ++i) listings.push_back({Vid(i), "Video " + std::to_string(i), "1:00"});
    const auto list = SearchWebView::ListOfResults(SearchSite::ResultPage(listings), WebKeyBing());
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.front().vid, Vid(0));
    // The first hundred in page order are kept, ids 0 to 99, and the rest are left out.
    EXPECT_EQ(list.back().vid, Vid(99));
}

TEST(ScrapingTest, APreviewGivesTitleAndLengthOrLeavesTheRecordAsItWas) {
    test::FreshSaveStore store;
    const WebKeyBing bing;
    const std::string vid = Vid(7);
    struct Case {
        const char* what;
        std::string html;
        bool read;
        std::string title;
        float sec;
    };
    // The result is true as soon as a title was read, even if the length was unusable: "1:02:03"
    // replaces the title and leaves 99 seconds. Without a title nothing is changed, although
    // "3:25" could be read.
    const Case cases[] = {
        {"title and m:ss", SearchSite::PreviewPage(vid, "Night &amp; Day", "3:25"), true, "Night & Day", 205},
        {"mm:ss", SearchSite::PreviewPage(vid, "Long", "12:05"), true, "Long", 725},
        {"an hour keeps the stored length", SearchSite::PreviewPage(vid, "Mix", "1:02:03"), true, "Mix", 99},
        {"the second title marker",
         "<a href=\"https://www.youtube.com/watch?v=" + vid +
             "\"><p class=\"line1\">Second</p><p class=\"line2\">YouTube \u00B7 0:59 \u00B7 x",
         true, "Second", 59},
        {"no title keeps title and length", SearchSite::PreviewPage(vid, "", "3:25"), false, "Stored", 99},
        {"another video's page", SearchSite::PreviewPage(Vid(8), "Other", "1:00"), false, "Stored", 99},
    };
    for (const Case& c : cases) {
        // Filled with values that no page here gives, so that a field left alone can be told from
        // one that was written.
        VideoNotesData record;
        record.vid = vid;
        record.title = "Stored";
        record.sec = 99;
        EXPECT_EQ(SearchWebView::ReadPreview(c.html, bing, vid, record), c.read) << c.what;
        EXPECT_EQ(record.title, c.title) << c.what;
        EXPECT_EQ(record.sec, c.sec) << c.what;
        // VidOfPreview is not told which video is wanted; it reports the one the page is about.
        // That is Vid(8) for the last case and `vid` for the others.
        const std::string pageVid = c.html.find(vid) != std::string::npos ? vid : Vid(8);
        EXPECT_EQ(SearchWebView::VidOfPreview(c.html, bing), pageVid) << c.what;
    }
}

TEST(ScrapingTest, LengthsParseAsMinutesAndSecondsOnly) {
    // Minutes and seconds each stop at 59, so 59:59 = 3599 is the longest length accepted. Seconds
    // need two digits, minutes may have one or two, and the whole text must fit, so a leading
    // space is refused.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"0:00", 0.0f},          {"3:25", 205.0f},          {"59:59", 3599.0f},
        {"03:05", 185.0f},       {"1:02:03", std::nullopt}, {"3:5", std::nullopt},
        {"60:00", std::nullopt}, {"3:60", std::nullopt},    {"", std::nullopt},
        {"a:bc", std::nullopt},  {" 3:25", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(SearchWebView::ParseMinSec(text), expected) << text;
}

TEST(ScrapingTest, TheSearchWordCannotCutTheQuery) {
    // Spaces and commas become "+", so a "+" typed by the player has to become %2B to stay
    // distinct. "&", "#" and "?" are escaped because they would end or split the query, and other
    // characters are escaped byte by byte in UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        {"two words", "two+words"},     {"a,b", "a+b"},      {"rock & roll", "rock+%26+roll"},
        {"c++ #1?", "c%2B%2B+%231%3F"}, {"夜", "%E5%A4%9C"}, {"AZaz09-_.~", "AZaz09-_.~"}};
    for (const auto& [word, query] : cases) EXPECT_EQ(SearchWebView::QueryWord(word), query) << word;
    // Only a percent sign with two hex digits is decoded; "%zz" and the cut-off "%4" stay as they
    // are.
    EXPECT_EQ(SearchWebView::UnEscape("a%20b%3Dc%zz%4"), "a b=c%zz%4");
}

TEST(ScrapingTest, MarkersComeFromJsonWithDefaultsForWhatIsMissingOrUnusable) {
    test::FreshSaveStore store;
    const WebKeyBing defaults;
    // Writing the defaults out and reading them back must lose nothing.
    const auto same = WebKeyBing::LoadFromJson(defaults.GetJson());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->GetJson(), defaults.GetJson());

    // One usable marker, one that is a number, one that is empty and one unknown key. Only the
    // first is taken; a bad entry does not spoil the rest of the set.
    const auto partial = WebKeyBing::LoadFromJson(
        R"({"webKeyListTitleTag":"<b>","webKeyListTitleEnd":7,"webKeyListTimeTag":"","unknown":"x"})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->webKeyListTitleTag, "<b>");
    EXPECT_EQ(partial->webKeyListTitleEnd, defaults.webKeyListTitleEnd);
    EXPECT_EQ(partial->webKeyListTimeTag, defaults.webKeyListTimeTag);
    // Well-formed JSON that is not an object is refused just like text that is no JSON at all.
    EXPECT_FALSE(WebKeyBing::LoadFromJson("[1,2]"));
    EXPECT_FALSE(WebKeyBing::LoadFromJson("not json"));

    // A remote set (nested JSON or a JSON string) scrapes a page of another shape; a broken one
    // falls back to the defaults.
    const std::string other =
        R"({"webKeyListVidTag":"data-video=\"","webKeyListTitleTag":"<h3>","webKeyListTitleEnd":"</h3>",)"
        R"("webKeyListTimeTag":"<time>","webKeyListTimeEnd":"</time>"})";
    const std::string page = "<li data-video=\"" + Vid(3) + "\"><h3>Other shape</h3><time>2:10</time></li>";
    // The second form holds the same set as a string: dump() quotes and escapes it, so it has to
    // be parsed a second time.
    for (const std::string& config :
         {"{\"webKeyBing\":" + other + "}", "{\"webKeyBing\":" + nlohmann::json(other).dump() + "}"}) {
        const WebKeyBing remote = WebKeyBing::LoadFromRemoteConfig(*RemoteConfigSet::Parse(config));
        const auto list = SearchWebView::ListOfResults(page, remote);
        ASSERT_EQ(list.size(), 1u) << config;
        EXPECT_EQ(list[0].title, "Other shape");
        EXPECT_EQ(list[0].sec, 130);
        // The default markers find nothing on this page, so the entry above was found through the
        // remote ones.
        EXPECT_TRUE(SearchWebView::ListOfResults(page, defaults).empty());
    }
    // The outer JSON is well formed and only the string inside it cannot be parsed.
    // LoadFromRemoteConfig returns a plain value, so the failure shows as the defaults.
    EXPECT_EQ(WebKeyBing::LoadFromRemoteConfig(*RemoteConfigSet::Parse(R"({"webKeyBing":"{broken"})")).GetJson(),
              defaults.GetJson());
}

}  // namespace
}  // namespace korvane
