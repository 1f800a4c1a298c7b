// The catalog client against the real korvane-server: the upload end to end and each of its error
// steps, the five searches, download, rating and the player's own review; the publication's pending
// and failed states come from a scripted responder.
#include "tests/game/community/CommunityFixture.h"

#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "game/persistence/SaveKey.h"

namespace korvane::test {
namespace {

using nlohmann::json;
using Search = PFBeat::Search;

// Checks the catalog client by the requests it sends as much as by the results it hands back. Each
// call takes a callback, so the tests run frames until it has fired; a failed step stops at an
// error dialog, and Retry carries the same call on. Results stay in uploadedBeatId and
// searchResult, where the next upload or search replaces them. The proxy's record, cleared after
// sign-up where whole call lists are compared, shows order, bodies and counts. The sheet text has
// double blanks, Japanese characters and a trailing comma, so trimming or converting it would
// break the byte comparison.
const std::string kSheet = "1,1000,0,0,0,0,  2,2000,1,1,0,0,  譜面,";

class PFBeatTest : public CommunityFixture {
protected:
    // Fetched anew at each use, so no test keeps a reference to the client of an earlier player
    // across NewInstall.
    PFBeat& beat() { return *PFUser::I->pfBeat; }

    // Uploads kSheet for `vid` through the whole pipeline; true once onResult ran.
    bool Upload(const std::string& vid) {
        bool done = false;
        // The text "ignored" turns up nowhere in the draft: the creator shown is the stored name
        // of the player.
        beat().UploadBeat(vid, "テスト beat", "a description", 95, 0.75f, "ignored", kSheet, "動画 title", 200,
                          [&] { done = true; });
        return RunUntil([&] { return done; });
    }
    // The calls the proxy saw, as "POST /Catalog/X" or "PUT /blobs".
    std::vector<std::string> Calls() {
        // A blob's path differs from upload to upload, so it is shortened to let whole call lists
        // be compared.
        std::vector<std::string> calls;
        for (const SeenRequest& r : proxy->seen())
            calls.push_back(r.method + " " + (r.path.starts_with("/blobs/") ? "/blobs" : r.path));
        return calls;
    }
};

TEST_F(PFBeatTest, AnUploadShowsInAnotherPlayersNewListAndDownloadsByteEqual) {
    SignUp("Rina");
    const std::string ownId = PFUser::I->GetEntityID();
    // Drops the sign-up requests, so seen[0] is the first request of the upload.
    proxy->ClearSeen();
    ASSERT_TRUE(Upload("dQw4w9WgXcQ"));
    ASSERT_TRUE(beat().uploadedBeatId.has_value());
    const std::string id = *beat().uploadedBeatId;
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"POST /Catalog/CreateUploadUrls", "PUT /blobs", "POST /Catalog/CreateDraftItem",
                                        "POST /Catalog/PublishDraftItem", "POST /Catalog/GetItemPublishStatus"}));
    const std::vector<SeenRequest> seen = proxy->seen();
    EXPECT_EQ(json::parse(seen[0].body), (json{{"Files", {{{"FileName", "csvbeat.txt"}}}}}));
    EXPECT_EQ(seen[1].body, kSheet);
    EXPECT_EQ(seen[1].Header("Content-Type"), "text/plain");
    EXPECT_EQ(seen[1].Header("comp"), "blob");
    EXPECT_EQ(seen[1].Header("x-ms-blob-type"), "blockblob");
    const json draft = json::parse(seen[2].body);
    // The draft is created unpublished and then published by a call of its own, which lets a
    // failed publication be repeated without a second draft.
    EXPECT_EQ(draft["Publish"], false);
    const json& item = draft["Item"];
    EXPECT_EQ(item["Type"], "ugc");
    EXPECT_EQ(item["ContentType"], "Beat");
    // Sent under the key neutral; the item read back further down carries it as NEUTRAL.
    EXPECT_EQ(item["Title"], (json{{"neutral", "テスト beat"}}));
    EXPECT_EQ(item["Description"], (json{{"neutral", "a description"}}));
    EXPECT_EQ(item["Platforms"], (json{"Android"}));
    EXPECT_EQ(item["Tags"], json::array());  // an English device
    EXPECT_EQ(item["DisplayVersion"], "0.1");
    // The signature of the upload address stays with this player.
    const std::string contentUrl = item["Contents"][0]["Url"];
    // The signature is the query part of the address, so an address without a question mark
    // carries none.
    EXPECT_EQ(contentUrl.find('?'), std::string::npos) << contentUrl;
    // The whole object is compared, so an extra or missing property fails too. The level 0.75 is
    // exact in binary, so passing it as a float changes nothing.
    EXPECT_EQ(item["DisplayProperties"], (json{{"vid", "dQw4w9WgXcQ"},
                                               {"level", 0.75},
                                               {"sec", 95},
                                               {"creator", "Rina"},
                                               {"language", 10},
                                               {"vtitle", "動画 title"},
                                               {"vsec", 200}}));

    // Another player finds it among the video's new beats and plays the same text.
    NewInstall();
    SignUp("Mika");
    ASSERT_EQ(SearchIds(Search::New, "dQw4w9WgXcQ"), std::vector<std::string>{id});
    // Copied, because the next search replaces searchResult.
    const playfab::CatalogItem found = beat().searchResult.Items[0];
    EXPECT_EQ(found.Title.at("NEUTRAL"), "テスト beat");
    EXPECT_EQ(found.CreatorEntity.Id, ownId);
    EXPECT_EQ(found.Rating.TotalCount, 0);
    const PFBeat::BeatDisplayProps props = PFBeat::BeatDisplayProps::FromJson(found.DisplayProperties);
    EXPECT_EQ(props.vid, "dQw4w9WgXcQ");
    EXPECT_DOUBLE_EQ(props.level, 0.75);
    EXPECT_EQ(props.sec, 95);
    EXPECT_EQ(props.creator, "Rina");
    EXPECT_EQ(props.language, 10);
    EXPECT_EQ(props.vtitle, "動画 title");
    EXPECT_EQ(props.vsec, 200);
    // An optional tells an answer that has not come yet from an empty text.
    std::optional<std::string> text;
    beat().Download(found, [&](const std::string& t) { text = t; });
    ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, kSheet);
}

TEST_F(PFBeatTest, WithoutAStoredNameTheCreatorIsNoNameAndTheItemGetsNoSignature) {
    const playfab::UploadUrl upload{"U1", "csvbeat.txt", "http://h/blobs/U1/csvbeat.txt?sig=secret"};
    // The component is made without any login, and DraftItem is called directly, so no request is
    // needed to look at the item it builds.
    auto* catalog = GameObject::Create("Catalog")->AddComponent<PFBeat>();
    const playfab::CatalogItem item = catalog->DraftItem(upload);
    EXPECT_EQ(PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties).creator, "NoName");
    // Everything from the question mark on is cut off, while the upload's id goes into the item
    // unchanged.
    EXPECT_EQ(item.Contents.at(0).Url, "http://h/blobs/U1/csvbeat.txt");
    EXPECT_EQ(item.Contents.at(0).Id, "U1");
    EXPECT_TRUE(item.Tags.empty());
}

// Each failing step shows its head (the proxy answers for the server as a gateway does when the server
// is down); the server is then restarted on its database, and Retry repeats only that step: the upload
// ends with one item. A 403 on the transfer (an expired address) asks for a new address.
TEST_F(PFBeatTest, EachUploadStepFailsWithItsHeadAndItsRetryRepeatsOnlyThatStep) {
    // The request to break, the status it answers with, the dialog head expected, and the full
    // list of calls including the repeated one.
    struct Case {
        std::string down;
        int status;
        std::string head;
        std::vector<std::string> calls;
    };
    const std::string urls = "POST /Catalog/CreateUploadUrls", put = "PUT /blobs",
                      draft = "POST /Catalog/CreateDraftItem", publish = "POST /Catalog/PublishDraftItem",
                      status = "POST /Catalog/GetItemPublishStatus";
    // The number in the head is the step: 0 the address, 1 the transfer, 2 the draft, 3 the
    // publication, 4 its status. In each 503 row the broken call simply stands twice in a row. In
    // the 403 row a new address request comes between the two transfers, since the old address
    // would be refused again.
    const Case cases[] = {
        {"/Catalog/CreateUploadUrls", 503, "Upload Error 0", {urls, urls, put, draft, publish, status}},
        {"PUT *", 503, "Upload Error 1", {urls, put, put, draft, publish, status}},
        {"PUT *", 403, "Upload Error 1", {urls, put, urls, put, draft, publish, status}},
        {"/Catalog/CreateDraftItem", 503, "Upload Error 2", {urls, put, draft, draft, publish, status}},
        {"/Catalog/PublishDraftItem", 503, "Upload Error 3", {urls, put, draft, publish, publish, status}},
        {"/Catalog/GetItemPublishStatus", 503, "Upload Error 4", {urls, put, draft, publish, status, status}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head + " " + std::to_string(c.status));
        // A player of its own for each case: the catalog allows a player ten such calls in 30 s.
        NewInstall();
        // A video of its own for each case, so the search at the end can list nothing but this
        // case's upload.
        const std::string vid = "vid" + std::to_string(n++);
        SignUp("Player" + vid);
        proxy->ClearSeen();
        // Broken only after the sign-up, so the login goes through and the upload is the first to
        // meet the failure.
        proxy->SetDown(c.down, true, c.status);
        bool done = false;
        beat().UploadBeat(vid, "t", "d", 10, 0.5f, "", kSheet, "v", 20, [&] { done = true; });
        EXPECT_EQ(WaitForErrorHead(), c.head);
        // onResult means success and does not run while the error dialog waits for an answer.
        EXPECT_FALSE(done);
        // The proxy still blocks the step during the restart. When the retry comes, the server
        // knows the earlier steps only from its database.
        RestartServer();
        proxy->SetDown(c.down, false);
        Retry();
        ASSERT_TRUE(RunUntil([&] { return done; }));
        EXPECT_EQ(Calls(), c.calls);
        // Exactly one item: repeating a step must not leave a second beat in the list.
        EXPECT_EQ(SearchIds(Search::New, vid), std::vector<std::string>{*beat().uploadedBeatId});
    }
}

TEST_F(PFBeatTest, TheFiveSearchesFilterAndOrderAsTheirKindSays) {
    // Limits of 2: Hot lists fewer than two ratings, Best at least two.
    SignUp("Rina");
    // Lowered so that two raters are enough to move a beat from Hot to Best.
    beat().hotRateCountLT = 2;
    beat().bestRateCountGE = 2;
    Player a = OtherPlayer("a"), b = OtherPlayer("b"), c = OtherPlayer("c"), d = OtherPlayer("d");
    Player r1 = OtherPlayer("r1"), r2 = OtherPlayer("r2");
    // Published in the order unrated, once, twice, quoted, which the searches by date return in
    // reverse.
    const std::string unrated = PublishAs(a, "v1", 0.2);
    const std::string once = PublishAs(b, "v1", 0.9);
    const std::string twice = PublishAs(c, "v1", 0.5);
    const std::string quoted = PublishAs(d, "it's", 0.1);
    // The beat named once gets a single 4; the one named twice gets 2 and 5, two ratings with an
    // average of 3.5.
    Review(r1, once, 4);
    Review(r1, twice, 2);
    Review(r2, twice, 5);

    // With two ratings, twice is no longer below the limit and drops out of Hot.
    EXPECT_EQ(SearchIds(Search::Hot, "v1"), (std::vector<std::string>{once, unrated}));  // unrated last
    EXPECT_EQ(SearchIds(Search::Best, "v1"), std::vector<std::string>{twice});
    // By level: 0.9, 0.5, 0.2.
    EXPECT_EQ(SearchIds(Search::Hard, "v1"), (std::vector<std::string>{once, twice, unrated}));
    EXPECT_EQ(SearchIds(Search::New, "v1"), (std::vector<std::string>{twice, once, unrated}));
    // Despite its name this kind orders by date and not by rating, and it takes in the beat of the
    // other video.
    EXPECT_EQ(SearchIds(Search::TopHot, "v1"), (std::vector<std::string>{quoted, twice, once, unrated}));
    EXPECT_EQ(SearchIds(Search::New, std::nullopt), (std::vector<std::string>{quoted, twice, once, unrated}));
    EXPECT_EQ(SearchIds(Search::New, "it's"), std::vector<std::string>{quoted});
    // Searched again because searchResult holds only the latest search, which was the one for the
    // quoted video.
    SearchIds(Search::Best, "v1");
    EXPECT_EQ(beat().searchResult.Items.at(0).Rating.TotalCount, 2);
    EXPECT_DOUBLE_EQ(beat().searchResult.Items.at(0).Rating.Average.value_or(0), 3.5);

    // What was asked for.
    std::vector<json> asked;
    for (const SeenRequest& r : proxy->seen())
        if (r.path == "/Catalog/SearchItems") asked.push_back(json::parse(r.body));
    // Seven searches above and the repeated Best make eight. They stand in the order they were
    // made, so the indexes below follow the checks above: 0 Hot, 1 Best, 2 Hard, 3 New, 4 TopHot.
    ASSERT_EQ(asked.size(), 8u);
    EXPECT_EQ(asked[0], (json{{"Count", 50},
                              {"Filter", "DisplayProperties/vid eq 'v1' and rating/totalCount lt 2"},
                              {"OrderBy", "rating/average desc"}}));
    EXPECT_EQ(asked[1]["Filter"], "DisplayProperties/vid eq 'v1' and rating/totalCount ge 2");
    EXPECT_EQ(asked[2]["OrderBy"], "DisplayProperties/level desc");
    EXPECT_EQ(asked[3]["OrderBy"], "creationDate desc");
    EXPECT_FALSE(asked[4].contains("Filter"));  // TopHot ignores the video
    EXPECT_FALSE(asked[5].contains("Filter"));
    // An apostrophe inside a filter string is written twice; a single one would end the string
    // early and spoil the filter.
    EXPECT_EQ(asked[6]["Filter"], "DisplayProperties/vid eq 'it''s'");
}

TEST_F(PFBeatTest, ASearchErrorRetriesWithACountOfFifty) {
    SignUp("Rina");
    proxy->SetDown("/Catalog/SearchItems", true);
    bool done = false;
    // Asks for 7 items, a number unlike the default, so the two requests can be told apart.
    beat().SearchItems(
        Search::New, "v1", [&] { done = true; }, 7);
    EXPECT_EQ(WaitForErrorHead(), "Search Error");
    proxy->SetDown("/Catalog/SearchItems", false);
    Retry();
    ASSERT_TRUE(RunUntil([&] { return done; }));
    std::vector<int> counts;
    for (const SeenRequest& r : proxy->seen())
        if (r.path == "/Catalog/SearchItems") counts.push_back(json::parse(r.body)["Count"]);
    // The failed request carried the caller's 7; the retry does not keep it and asks for 50.
    EXPECT_EQ(counts, (std::vector<int>{7, 50}));
}

TEST_F(PFBeatTest, RatingsAreClampedReplaceTheEarlierOneAndNeverRateTheOwnBeat) {
    Player creator = OtherPlayer("creator");
    const std::string item = PublishAs(creator, "v1", 0.5);
    SignUp("Rina");

    // No review yet reads as the zeroed one.
    std::optional<playfab::GetEntityItemReviewResponse> review;
    beat().GetEntityItemReview(
        item, [&](const auto& r) { review = r; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return review.has_value(); }));
    // An absent review and one with rating 0 both pass, as both mean that this player has not
    // rated the item.
    EXPECT_EQ(review->Review ? review->Review->Rating : 0, 0);

    // Stars sent and stars stored: 0 is raised to 1, 7 is lowered to 5, and values from 1 to 5
    // pass unchanged.
    const std::pair<int, int> sent[] = {{0, 1}, {1, 1}, {3, 3}, {7, 5}};
    for (const auto& [stars, expected] : sent) {
        bool done = false;
        beat().Rating(item, creator.entityId, stars, "nice", [&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; })) << stars;
        // Emptied before each request; otherwise the wait would end at once on the answer of the
        // round before.
        review.reset();
        beat().GetEntityItemReview(
            item, [&](const auto& r) { review = r; }, nullptr);
        ASSERT_TRUE(RunUntil([&] { return review.has_value(); }));
        ASSERT_TRUE(review->Review.has_value());
        EXPECT_EQ(review->Review->Rating, expected) << stars;
        EXPECT_EQ(review->Review->ReviewText, "nice");
    }
    // Each review replaced the one before: one rating on the item.
    bool fetched = false;
    std::optional<playfab::CatalogItem> copy;
    beat().GetItem(item, [&](const playfab::CatalogItem* i) {
        // Copied inside the callback, so the checks do not depend on how long the pointer stays
        // valid.
        if (i) copy = *i;
        fetched = true;
    });
    ASSERT_TRUE(RunUntil([&] { return fetched; }));
    ASSERT_TRUE(copy.has_value());
    // Four reviews by one player count as one rating, and the average is that of the last, the 7
    // stored as 5.
    EXPECT_EQ(copy->Rating.TotalCount, 1);
    EXPECT_DOUBLE_EQ(copy->Rating.Average.value_or(0), 5);

    // The player's own beat: nothing is sent, onResult once.
    const int reviewsSent = proxy->Count("POST", "/Catalog/ReviewItem");
    int calls = 0;
    // The creator id passed in decides: the beat really belongs to the other player, yet giving
    // the own id is enough to hold the rating back.
    beat().Rating(item, PFUser::I->GetEntityID(), 4, "", [&] { ++calls; });
    // A few more frames, so that a second callback or a late request would show up in the counts.
    app.RunFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(proxy->Count("POST", "/Catalog/ReviewItem"), reviewsSent);
}

TEST_F(PFBeatTest, ARatingErrorRetriesTheClampedRatingAndUnknownItemsGiveNull) {
    Player creator = OtherPlayer("creator");
    const std::string item = PublishAs(creator, "v1", 0.5);
    SignUp("Rina");
    proxy->SetDown("/Catalog/ReviewItem", true);
    bool done = false;
    beat().Rating(item, creator.entityId, 9, "", [&] { done = true; });
    EXPECT_EQ(WaitForErrorHead(), "Rating Error");
    proxy->SetDown("/Catalog/ReviewItem", false);
    Retry();
    ASSERT_TRUE(RunUntil([&] { return done; }));
    std::vector<int> ratings;
    for (const SeenRequest& r : proxy->seen())
        if (r.path == "/Catalog/ReviewItem") ratings.push_back(json::parse(r.body)["Review"]["Rating"]);
    // Both requests carry 5, so the 9 was clamped before the first attempt and the retry repeats
    // the clamped value. The proxy records a request even when it answers with an error itself.
    EXPECT_EQ(ratings, (std::vector<int>{5, 5}));

    bool answered = false;
    // A non-null marker that is never dereferenced: finding null afterwards proves that the
    // callback passed null, not that the variable was left alone.
    const playfab::CatalogItem* unknown = reinterpret_cast<const playfab::CatalogItem*>(1);
    beat().GetItem("00000000-0000-0000-0000-000000000000", [&](const playfab::CatalogItem* i) {
        unknown = i;
        answered = true;
    });
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    EXPECT_EQ(unknown, nullptr);
    app.RunFrames(2);
    // An unknown item is an ordinary answer here, so no error dialog may follow it.
    EXPECT_FALSE(Shown("PanelMessage"));
}

TEST_F(PFBeatTest, DownloadErrorsShowTheirHeadsAndRetryTheFailedRequest) {
    Player creator = OtherPlayer("creator");
    const std::string id = PublishAs(creator, "v1", 0.5, kSheet);
    SignUp("Rina");
    // Only the id is filled in: Download fetches the full item itself and takes the address of the
    // text from it.
    playfab::CatalogItem item;
    item.Id = id;

    proxy->SetDown("/Catalog/GetItem", true);
    std::optional<std::string> text;
    beat().Download(item, [&](const std::string& t) { text = t; });
    EXPECT_EQ(WaitForErrorHead(), "Download Error");
    proxy->SetDown("/Catalog/GetItem", false);
    // The item request works again and now the text transfer is broken, so the same retry passes
    // the first step and stops at the second.
    proxy->SetDown("GET *", true);
    Retry();
    EXPECT_EQ(WaitForErrorHead(), "Download Beat Error");
    EXPECT_NE(TextOf("message").find("503"), std::string::npos) << TextOf("message");
    proxy->SetDown("GET *", false);
    Retry();
    ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, kSheet);
    // One failed and one good request for the item. The second retry repeats only the transfer, so
    // no third one is made, and the text is likewise asked for twice.
    EXPECT_EQ(proxy->Count("POST", "/Catalog/GetItem"), 2);
    EXPECT_EQ(proxy->Count("GET", "/blobs/"), 2);
}

// Credentials and upload signatures are never logged: not in the debug lines of a whole run with
// failures, nor in the data folder's log file.
TEST_F(PFBeatTest, ARunLogsNoTicketTokenCustomIdOrUploadSignature) {
    // Started before the sign-up, so the lines written during the login are searched too.
    DebugCapture capture;
    SignUp("Rina");
    // One step is made to fail, so the lines of the error path are part of the search.
    proxy->SetDown("/Catalog/CreateDraftItem", true);
    bool done = false;
    beat().UploadBeat("v1", "t", "d", 10, 0.5f, "", kSheet, "v", 20, [&] { done = true; });
    EXPECT_EQ(WaitForErrorHead(), "Upload Error 2");
    proxy->SetDown("/Catalog/CreateDraftItem", false);
    Retry();
    ASSERT_TRUE(RunUntil([&] { return done; }));
    std::optional<std::string> text;
    playfab::CatalogItem item;
    item.Id = *beat().uploadedBeatId;
    beat().Download(item, [&](const std::string& t) { text = t; });
    ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));

    const playfab::LoginResult& login = *PFUser::I->loginResult;
    // The last entry is the parameter name that begins an upload signature, so it finds one
    // whatever its value is.
    const std::string secrets[] = {login.SessionTicket, login.EntityToken.EntityToken,
                                   EJSaveData::GetString(SaveKey::pfUID), "sig="};
    // With nothing captured the searches below would pass without proving anything.
    ASSERT_FALSE(capture.lines().empty());
    const std::string logFile =
        engine::DataFile::ReadAll(Application::persistentDataPath() + "/" + std::string(Application::LogFileName))
            .value_or("");
    for (const std::string& secret : secrets) {
        // An empty string is found in any text and a very short one by chance, so each value must
        // have at least four characters for the search to mean something.
        ASSERT_GE(secret.size(), 4u);
        EXPECT_FALSE(capture.Contains(secret)) << secret;
        EXPECT_EQ(logFile.find(secret), std::string::npos) << secret;
    }
}

// The publication's states, which the real server settles at once, from a scripted responder: a
// pending one is asked again every 3 s and counts as done after the fifth answer; a failed one is
// "Upload Error 4", whose Retry publishes again.
TEST(PFBeatPublishStatusTest, PendingIsPolledAndFailedPublishesAgain) {
    // The answers to give, how many publish and status calls they should lead to, and whether the
    // error dialog comes up on the way.
    struct Case {
        std::vector<std::string> statuses;  // answered in turn, the last one from then on
        int publishes;
        int statusCalls;
        bool failedFirst;
    };
    // Pending then Succeeded ends at the second answer. Pending alone is asked five times and then
    // taken as done. Failed then Succeeded needs a second publication, followed by a second status
    // call.
    const Case cases[] = {
        {{"Pending", "Succeeded"}, 1, 2, false},
        {{"Pending"}, 1, 5, false},
        {{"Failed", "Succeeded"}, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statuses.front() + std::to_string(c.statusCalls));
        HeadlessApp app;
        TestDriver driver(app);
        EJSaveData::ResetForTests();
        JpEnText::Register();
        MessagePanel::Register();
        WaitMaskPanel::Register();
        GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
        ScriptedPlayFab playFab;
        int statusCalls = 0;
        playFab.On("/Client/LoginWithCustomID",
                   [](const SeenRequest&) { return ScriptedPlayFab::Ok(ScriptedPlayFab::Login("T", "E", "me")); });
        // The address handed out leads back to the responder, so the transfer stays within this
        // test as well.
        playFab.On("/Catalog/CreateUploadUrls", [&](const SeenRequest&) {
            return ScriptedPlayFab::Ok(
                {{"UploadUrls",
                  {{{"Id", "U1"}, {"FileName", "csvbeat.txt"}, {"Url", playFab.BaseUrl() + "/blobs/U1?sig=s"}}}}});
        });
        playFab.On("/Catalog/CreateDraftItem", [](const SeenRequest&) {
            return ScriptedPlayFab::Ok({{"Item", {{"Id", "I1"}}}});
        });
        playFab.On("/Catalog/PublishDraftItem", [](const SeenRequest&) { return ScriptedPlayFab::Ok(json::object()); });
        playFab.On("/Catalog/GetItemPublishStatus", [&](const SeenRequest&) {
            // The index stops at the last entry, so a list with just Pending repeats it for each
            // call. The increment also keeps the count that is checked at the end.
            const std::string& s = c.statuses[std::min<size_t>(statusCalls++, c.statuses.size() - 1)];
            return ScriptedPlayFab::Ok({{"Result", s}, {"StatusMessage", s == "Failed" ? "bad content" : ""}});
        });
        // Both settings have to be in place before PFUser::Create, whose login already goes to the
        // responder. They are scoped to this round, since the next one has its own responder with
        // its own address.
        ScopedBuildSetting title("playFabTitleId", "T1");
        ScopedBuildSetting base("playFabBaseUrl", playFab.BaseUrl());
        EJSaveData::SetString(SaveKey::pfNameStored, "Rina");
        bool loggedIn = false;
        PFUser::Create([&](bool) { loggedIn = true; });
        // The answers come over a real connection, so each step pauses for 4 ms; frames run
        // without a pause could be used up before the answer arrives.
        ASSERT_TRUE(app.RunUntilWithPauses([&] { return loggedIn; }, 1000, std::chrono::milliseconds(4)));

        bool done = false;
        PFUser::I->pfBeat->UploadBeat("v", "t", "d", 1, 0.5f, "", "1,", "v", 2, [&] { done = true; });
        if (c.failedFirst) {
            ASSERT_TRUE(app.RunUntilWithPauses([] { return GameObject::Find("PanelMessage") != nullptr; }, 1000,
                                               std::chrono::milliseconds(4)));
            EXPECT_EQ(TestDriver::Find("headLine")->GetComponent<Text>()->text, "Upload Error 4");
            // The responder's StatusMessage is what the dialog shows, so the player reads why the
            // publication failed.
            EXPECT_EQ(TestDriver::Find("message")->GetComponent<Text>()->text, "bad content");
            EXPECT_FALSE(done);
            // Retry goes back to the publish call and does not merely ask for the status again,
            // which is why two publications are expected.
            driver.Click("btnAction");
        }
        ASSERT_TRUE(app.RunUntilWithPauses([&] { return done; }, 6000, std::chrono::milliseconds(4)));
        EXPECT_EQ(PFUser::I->pfBeat->uploadedBeatId.value_or(""), "I1");
        int publishes = 0;
        for (const std::string& path : playFab.paths()) publishes += path == "/Catalog/PublishDraftItem" ? 1 : 0;
        EXPECT_EQ(publishes, c.publishes);
        EXPECT_EQ(statusCalls, c.statusCalls);
        // The polls of a pending publication lie 3 s apart (real time, simulated by the headless clock).
        if (!c.failedFirst) {
            // Two calls have one gap and need at least 3 s; five calls have four gaps and need 12
            // s. The failed case is left out, as its second call follows a click and not a waiting
            // time.
            EXPECT_GE(app.runtime().RealtimeSinceStartup(), 3.0 * (c.statusCalls - 1));
        }
        EJSaveData::ResetForTests();
    }
}

}  // namespace
}  // namespace korvane::test
