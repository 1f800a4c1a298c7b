// The upload -> draft -> publish -> status -> search -> get -> review path and its refusals.
#include <gtest/gtest.h>

#include "server/IsoDate.h"
#include "tests/server/CatalogHarness.h"

namespace {

using korvane::test::BeatItem;
using korvane::test::CatalogHarness;
using korvane::test::Player;
using korvane::test::Reply;
using nlohmann::json;

// Holds line breaks and Japanese text, so comparing the download with it shows any change of
// encoding or line ending.
const std::string kSheet = "0,1,2\n曲のタイトル,ノーツ\n";

// An upload slot the server has handed out. It holds no bytes until something is put to its path.
struct Upload {
    std::string id;
    std::string url;   // as returned, with ?sig=
    std::string path;  // the url without the server address
};

// Reserves a slot for one file without filling it. The at() calls throw when the reply is a
// refusal, which fails the calling test at once instead of passing on an empty address.
Upload AskUpload(CatalogHarness& catalog, const Player& player) {
    const Reply reply = catalog.Catalog(player, "CreateUploadUrls", {{"Files", {{{"FileName", "csvbeat.txt"}}}}});
    const json& first = reply.body.at("data").at("UploadUrls").at(0);
    const std::string url = first.at("Url");
    return {first.at("Id"), url, url.substr(catalog.address().size())};
}

// Sends the bytes to a slot. Passing headers replaces the default as a whole, so an empty set
// sends no blob type at all.
Reply Put(CatalogHarness& catalog, const std::string& path, const std::string& body,
          httplib::Headers headers = {{"x-ms-blob-type", "blockblob"}}) {
    return catalog.Raw("PUT", path, body, headers, "text/plain");
}

// The Contents array of an item, with one entry for the upload. The address is cut at '?', so the
// signature that allows writing does not go into the item.
json Contents(const Upload& upload) {
    return {{{"Id", upload.id}, {"Url", upload.url.substr(0, upload.url.find('?'))}}};
}

// Follows one item through its whole life. rina creates it and kai stands for every other player,
// so each step can be checked from both sides. The order matters: the checks on the draft have to
// come before the publish call.
TEST(CatalogItem, AnUploadIsPublishedFoundDownloadedAndRated) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");

    const Upload upload = AskUpload(catalog, rina);
    // rfind with position 0 looks only at the start of the text, so this is a prefix check. What
    // follows "?sig=" is left open.
    EXPECT_EQ(upload.url.rfind(catalog.address() + "/blobs/" + upload.id + "/csvbeat.txt?sig=", 0), 0u) << upload.url;
    const Reply put = Put(catalog, upload.path, kSheet);
    ASSERT_EQ(put.status, 201) << put.raw;
    EXPECT_TRUE(put.raw.empty());
    EXPECT_TRUE(put.headers.count("ETag") && put.headers.count("Content-MD5") && put.headers.count("Last-Modified"));

    json item = BeatItem("Song [Hard]", "dQw4w9WgXcQ", 0.7, {"Jp"});
    item["Contents"] = Contents(upload);
    const Reply draft = catalog.Catalog(rina, "CreateDraftItem", {{"Item", item}, {"Publish", false}});
    ASSERT_EQ(draft.status, 200) << draft.raw;
    const json& created = draft.body["data"]["Item"];
    const std::string id = created["Id"];
    // The request spelled the language key "neutral"; the server gives it back in capitals.
    EXPECT_EQ(created["Title"], (json{{"NEUTRAL", "Song [Hard]"}}));
    EXPECT_EQ(created["CreatorEntity"]["Id"], rina.entityId);
    EXPECT_FALSE(created["ETag"].get<std::string>().empty());
    // A retried draft with the same upload is the same draft.
    const Reply retried = catalog.Catalog(rina, "CreateDraftItem", {{"Item", item}, {"Publish", false}});
    EXPECT_EQ(retried.body["data"]["Item"]["Id"], id);

    // Before publishing: others see nothing, the blob is not public, the status is Unknown.
    EXPECT_EQ(catalog.Catalog(kai, "GetItem", {{"Id", id}}).status, 404);
    EXPECT_EQ(catalog.Catalog(rina, "GetItem", {{"Id", id}}).status, 200);
    // The path without its signature is the public address. It answers 404 while the item is a
    // draft and serves the sheet once it is published.
    const std::string blobPath = upload.path.substr(0, upload.path.find('?'));
    EXPECT_EQ(catalog.Raw("GET", blobPath, "", {}).status, 404);
    EXPECT_EQ(catalog.Catalog(rina, "GetItemPublishStatus", {{"Id", id}}).body["data"]["Result"], "Unknown");
    EXPECT_EQ(catalog.Catalog(kai, "SearchItems", {{"Filter", "DisplayProperties/vid eq 'dQw4w9WgXcQ'"}})
                  .body["data"]["Items"]
                  .size(),
              0u);

    // Only the creator publishes or reads the status; others are told there is no such item.
    EXPECT_EQ(catalog.Catalog(kai, "PublishDraftItem", {{"Id", id}}).body["errorCode"], 1047);
    EXPECT_EQ(catalog.Catalog(kai, "GetItemPublishStatus", {{"Id", id}}).status, 404);
    // A wrong ETag stops the publish but leaves the draft as it was, so the next call, which sends
    // no ETag, succeeds.
    EXPECT_EQ(catalog.Catalog(rina, "PublishDraftItem", {{"Id", id}, {"ETag", "stale"}}).body["errorCode"], 1133);
    const Reply published = catalog.Catalog(rina, "PublishDraftItem", {{"Id", id}});
    ASSERT_EQ(published.status, 200) << published.raw;
    EXPECT_EQ(published.body["data"], json::object());
    EXPECT_EQ(catalog.Catalog(rina, "GetItemPublishStatus", {{"Id", id}}).body["data"]["Result"], "Succeeded");

    // The same filter found nothing before the publish, so the single hit comes from publishing.
    const Reply found = catalog.Catalog(kai, "SearchItems", {{"Filter", "DisplayProperties/vid eq 'dQw4w9WgXcQ'"}});
    ASSERT_EQ(found.body["data"]["Items"].size(), 1u) << found.raw;
    const json& listed = found.body["data"]["Items"][0];
    EXPECT_EQ(listed["Id"], id);
    EXPECT_EQ(listed["Contents"], json::array());  // only with Select=contents
    EXPECT_EQ(listed["Rating"]["TotalCount"], 0);
    // With no reviews the average is left out, not sent as 0, so a reader has to check for the key
    // first.
    EXPECT_FALSE(listed["Rating"].contains("Average"));
    EXPECT_EQ(listed["Platforms"], (json{"Android"}));
    EXPECT_EQ(listed["DisplayProperties"]["level"], 0.7);

    const Reply got = catalog.Catalog(kai, "GetItem", {{"Id", id}});
    const std::string url = got.body["data"]["Item"]["Contents"][0]["Url"];
    // The stored address has no signature, and the download below works without any credentials.
    EXPECT_EQ(url, catalog.address() + blobPath);
    const Reply download = catalog.Raw("GET", url.substr(catalog.address().size()), "", {});
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.raw, kSheet);
    // Published blobs are read-only, even for the holder of the signed address.
    EXPECT_EQ(Put(catalog, upload.path, "changed").status, 409);
    EXPECT_EQ(catalog.Raw("GET", blobPath, "", {}).raw, kSheet);

    // Reviews: one per player and item, replaced by the next; never one's own item.
    const auto review = [&](const Player& player, const json& rating) {
        return catalog.Catalog(player, "ReviewItem",
                               {{"Id", id}, {"Review", {{"Rating", rating}, {"ReviewText", "good"}}}});
    };
    const Reply none = catalog.Catalog(kai, "GetEntityItemReview", {{"Id", id}});
    // Having no review yet is not an error: the reply is a placeholder with rating 0, an all-zero
    // id and a date in year 1.
    EXPECT_EQ(none.body["data"]["Review"]["Rating"], 0);
    EXPECT_EQ(none.body["data"]["Review"]["ReviewId"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(none.body["data"]["Review"]["Submitted"], "0001-01-01T00:00:00Z");
    // Two ratings from the same player, where the second has to replace the first. If both
    // counted, the totals below would be 2 reviews with an average of 3.0, not 1 review with 2.0.
    ASSERT_EQ(review(kai, 4).status, 200);
    ASSERT_EQ(review(kai, 2).status, 200);
    const Reply mine = catalog.Catalog(kai, "GetEntityItemReview", {{"Id", id}});
    EXPECT_EQ(mine.body["data"]["Review"]["Rating"], 2);
    EXPECT_EQ(mine.body["data"]["Review"]["ReviewText"], "good");
    const Reply self = review(rina, 5);
    EXPECT_EQ(self.status, 400);
    EXPECT_EQ(self.body["errorCode"], 4013);
    // A rating has to be a whole number from 1 to 5. kai already has a rating of 2, so the totals
    // below also show that none of these refusals overwrote it.
    for (const json& bad : {json(0), json(6), json(2.5), json("3")}) {
        EXPECT_EQ(review(kai, bad).body["errorCode"], 1000) << bad;
    }
    const json rating = catalog.Catalog(kai, "GetItem", {{"Id", id}}).body["data"]["Item"]["Rating"];
    EXPECT_EQ(rating["TotalCount"], 1);
    EXPECT_EQ(rating["Average"], 2.0);
    EXPECT_EQ(rating["Count2Star"], 1);
    EXPECT_EQ(rating["Count4Star"], 0);
}

TEST(CatalogItem, ContentsMustBeTheCallersOwnFilledUploads) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");
    // Reserved but left unfilled until the table has run, so the first row can fail for lack of
    // bytes.
    const Upload empty = AskUpload(catalog, rina);
    const Upload kais = AskUpload(catalog, kai);
    // kai's slot is filled, so the second row can be refused only because it belongs to someone
    // else.
    ASSERT_EQ(Put(catalog, kais.path, kSheet).status, 201);
    struct Case {
        const char* what;
        json contents;
    };
    const Case cases[] = {
        {"not uploaded yet", Contents(empty)},
        {"another player's upload", Contents(kais)},
        {"an invented id", {{{"Id", "00000000-0000-4000-8000-000000000000"}, {"Url", "http://elsewhere/x"}}}},
    };
    for (const Case& c : cases) {
        json item = BeatItem("t", "v", 0.5);
        item["Contents"] = c.contents;
        const Reply reply = catalog.Catalog(rina, "CreateDraftItem", {{"Item", item}});
        EXPECT_EQ(reply.body["errorCode"], 1000) << c.what;
    }
    // The address a content gets is the server's, whatever Url the request gave.
    ASSERT_EQ(Put(catalog, empty.path, kSheet).status, 201);
    // This is the slot that was refused above as empty. It is accepted once filled, so a refused
    // draft does not use it up.
    json item = BeatItem("t", "v", 0.5);
    item["Contents"] = {{{"Id", empty.id}, {"Url", "http://evil.example/steal"}}};
    const Reply reply = catalog.Catalog(rina, "CreateDraftItem", {{"Item", item}, {"Publish", true}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["data"]["Item"]["Contents"][0]["Url"],
              catalog.address() + empty.path.substr(0, empty.path.find('?')));
}

TEST(CatalogItem, ItemFieldsAreChecked) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    // Each row spoils one thing in an otherwise ordinary item.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
    };
    const Case cases[] = {
        {"no NEUTRAL title",
         [](json& item) {
             // Assigning replaces the whole Title object, so the neutral title from BeatItem is
             // gone.
             item["Title"] = {{"en-GB", "x"}};
         }},
        {"title too long",
         [](json& item) {
             // This length, like the 33 tags, the 33-character tag and the 10001-character
             // property, is meant to be more than the server accepts.
             item["Title"] = {{"NEUTRAL", std::string(513, 'x')}};
         }},
        {"33 tags", [](json& item) { item["Tags"] = json(std::vector<std::string>(33, "t")); }},
        {"long tag", [](json& item) { item["Tags"] = {std::string(33, 't')}; }},
        {"display properties not an object", [](json& item) { item["DisplayProperties"] = "vid"; }},
        {"display properties too large",
         [](json& item) {
             item["DisplayProperties"] = {{"x", std::string(10001, 'x')}};
         }},
        {"unknown type", [](json& item) { item["Type"] = "weapon"; }},
        {"two thumbnails",
         [](json& item) {
             item["Images"] = {{{"Id", "a"}, {"Url", "u"}, {"Type", "Thumbnail"}},
                               {{"Id", "b"}, {"Url", "u"}, {"Type", "Thumbnail"}}};
         }},
        {"bad client version",
         [](json& item) {
             item["Contents"] = {{{"Id", "x"}, {"MinClientVersion", "1.2.3.4"}}};
         }},
    };
    for (const Case& c : cases) {
        // Starts from a new item for each row, so that one row's change does not carry over into
        // the next.
        json item = BeatItem("t", "v", 0.5);
        c.change(item);
        const Reply reply = catalog.Catalog(rina, "CreateDraftItem", {{"Item", item}});
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["errorCode"], 1000) << c.what;
        EXPECT_TRUE(reply.body["errorDetails"].is_object()) << c.what;
    }
    // Counts the rows in the database itself, to show that a refused draft leaves nothing behind.
    // COUNT(*) yields a row even for an empty table, so Step has to succeed.
    auto items = catalog.server().store().database().Prepare("SELECT COUNT(*) FROM items");
    ASSERT_TRUE(items.Step());
    EXPECT_EQ(items.Int(0), 0);
}

TEST(CatalogItem, BlobUploadsNeedAValidFreshSignatureTheBlobTypeAndASmallBody) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Upload upload = AskUpload(catalog, rina);
    const Upload other = AskUpload(catalog, rina);
    const std::string unsigned_ = upload.path.substr(0, upload.path.find('?'));
    // A genuine signature, issued to the same player but for another slot. Its refusal shows that
    // a signature is tied to its upload and not just to the player.
    const std::string otherSig = other.path.substr(other.path.find('?'));
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
        size_t size;
        int status;
        // Null where only the HTTP status is checked, as in the row for the oversized body.
        const char* code;
    };
    // The first rows vary the address or signature and expect 403. The blob type and size rows use
    // the correct signed path, so only the header or the body can be at fault: 2 << 20 is
    // 2,097,152 bytes, twice the 1,048,576 that are accepted below. The last row tries to climb
    // out of the blob folder to the database file and gets 404.
    const Case cases[] = {
        {"no signature", unsigned_, {{"x-ms-blob-type", "BlockBlob"}}, 10, 403, "AuthenticationFailed"},
        {"another upload's signature",
         unsigned_ + otherSig,
         {{"x-ms-blob-type", "BlockBlob"}},
         10,
         403,
         "AuthenticationFailed"},
        {"forged signature",
         unsigned_ + "?sig=" + std::string(64, '0'),
         {{"x-ms-blob-type", "BlockBlob"}},
         10,
         403,
         "AuthenticationFailed"},
        {"other file name",
         unsigned_ + "x" + upload.path.substr(upload.path.find('?')),
         {{"x-ms-blob-type", "BlockBlob"}},
         10,
         403,
         "AuthenticationFailed"},
        {"no blob type", upload.path, {}, 10, 400, "MissingRequiredHeader"},
        {"append blob", upload.path, {{"x-ms-blob-type", "AppendBlob"}}, 10, 400, "InvalidHeaderValue"},
        {"2 MiB", upload.path, {{"x-ms-blob-type", "BlockBlob"}}, 2 << 20, 413, nullptr},
        {"path outside the blobs",
         "/blobs/../catalog.sqlite" + otherSig,
         {{"x-ms-blob-type", "BlockBlob"}},
         10,
         404,
         "BlobNotFound"},
    };
    for (const Case& c : cases) {
        const Reply reply = Put(catalog, c.path, std::string(c.size, 'x'), c.headers);
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (c.code) {
            // Blob errors come back as XML, not as the JSON of the other calls, so the code is
            // looked up in the raw text.
            EXPECT_NE(reply.raw.find(std::string("<Code>") + c.code + "</Code>"), std::string::npos) << c.what;
        }
    }
    // None of the refused writes filled the slot. The correct upload that follows uses the same
    // address, so failed attempts do not use up the signature either.
    EXPECT_FALSE(catalog.server().store().FindUpload(upload.id)->filled);
    EXPECT_EQ(Put(catalog, upload.path, std::string(1 << 20, 'x')).status, 201);  // exactly 1 MiB is allowed

    // The second slot was left unused until now and its address is correct, so after 61 minutes
    // only the age of the signature can cause the refusal.
    catalog.Advance(std::chrono::minutes(61));
    const Reply old = Put(catalog, other.path, "late");
    EXPECT_EQ(old.status, 403);
    EXPECT_FALSE(catalog.server().store().FindUpload(other.id)->filled);
}

TEST(CatalogItem, HiddenScheduledExpiredAndUnknownItems) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");
    json hidden = BeatItem("hidden", "v", 0.5);
    hidden["IsHidden"] = true;
    const std::string id = catalog.Publish(rina, hidden);
    // Publish returns an empty id when the upload itself fails, and the checks below would then
    // say nothing about hidden items.
    ASSERT_FALSE(id.empty());
    // Hidden: GetItem returns it, SearchItems does not, nobody can review it.
    EXPECT_EQ(catalog.Catalog(kai, "GetItem", {{"Id", id}}).status, 200);
    // An empty request has no filter, so the item is missing from the result because it is hidden
    // and not because of a search term.
    EXPECT_EQ(catalog.Catalog(kai, "SearchItems", json::object()).body["data"]["Items"].size(), 0u);
    EXPECT_EQ(catalog.Catalog(kai, "ReviewItem", {{"Id", id}, {"Review", {{"Rating", 3}}}}).status, 404);

    for (const char* call :
         {"GetItem", "ReviewItem", "GetEntityItemReview", "PublishDraftItem", "GetItemPublishStatus"}) {
        // All five calls get the same body. The rating in it is valid, so ReviewItem fails on the
        // unknown id and not on the review.
        const Reply reply = catalog.Catalog(kai, call, {{"Id", "no-such-item"}, {"Review", {{"Rating", 3}}}});
        EXPECT_EQ(reply.status, 404) << call;
        EXPECT_EQ(reply.body["errorCode"], 1047) << call;
        EXPECT_EQ(reply.body["status"], "NotFound") << call;
    }
}

TEST(CatalogItem, EverythingSurvivesARestartOnTheSameDatabase) {
    CatalogHarness catalog;
    const Player rina = catalog.Login("rina");
    const Player kai = catalog.Login("kai");
    const std::string id = catalog.Publish(rina, BeatItem("kept", "v", 0.5), kSheet);
    ASSERT_EQ(catalog.Catalog(kai, "ReviewItem", {{"Id", id}, {"Review", {{"Rating", 5}}}}).status, 200);
    // Used only in the failure message below, to show the old address next to the new one.
    const std::string before = catalog.address();

    // Replaces the server object, so the address has to be asked for again afterwards. The calls
    // below use kai's token from before the restart, which shows that logins are kept too.
    catalog.Restart();
    EXPECT_EQ(catalog.Catalog(kai, "GetEntityItemReview", {{"Id", id}}).body["data"]["Review"]["Rating"], 5);
    const Reply again = catalog.Call("/Client/LoginWithCustomID",
                                     {{"TitleId", "local"}, {"CustomId", "rina"}, {"CreateAccount", true}});
    EXPECT_FALSE(again.body["data"]["NewlyCreated"].get<bool>());
    // The same custom id leads back to the same account, so the accounts were read from the file
    // and not created again.
    EXPECT_EQ(again.body["data"]["PlayFabId"], rina.playFabId);
    // Contents are listed only on request, and the address inside them is what the next checks
    // need.
    const Reply found = catalog.Catalog(kai, "SearchItems", {{"Select", "contents"}});
    ASSERT_EQ(found.body["data"]["Items"].size(), 1u);
    const std::string url = found.body["data"]["Items"][0]["Contents"][0]["Url"];
    // Addresses follow the server's current port, not the one it had at upload time.
    EXPECT_EQ(url.rfind(catalog.address(), 0), 0u) << url << " " << before;
    // The bytes have to survive as well as the item, so the sheet is fetched again through the new
    // address.
    EXPECT_EQ(catalog.Raw("GET", url.substr(catalog.address().size()), "", {}).raw, kSheet);
}

}  // namespace
