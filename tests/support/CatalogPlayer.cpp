/*
 * Turns the client's callback-based calls into blocking steps for tests: each method sends a
 * request, runs the app's frames until a callback has set a local flag or result, and then
 * returns. LogIn has to come first, since it creates the client that Publish and Review use.
 * Errors are recorded as test failures without throwing, so the caller carries on.
 */
#include "tests/support/CatalogPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/net/WebRequest.h"

namespace korvane::test {

namespace {

bool RunUntil(HeadlessApp& app, const std::function<bool()>& done) {
    return app.RunUntilWithPauses(done, 1500, std::chrono::milliseconds(4));
}

}  // namespace

// Both callbacks set the flag, so a refusal ends the wait too; the player is then returned with an
// empty entityId.
CatalogPlayer CatalogPlayer::LogIn(HeadlessApp& app, const std::string& customId) {
    CatalogPlayer player{std::make_unique<PlayFabClient>(), ""};
    bool done = false;
    player.client->LoginWithCustomID(
        {customId, true, {}},
        [&](const playfab::LoginResult& r) {
            player.entityId = r.EntityToken.Entity.Id;
            done = true;
        },
        [&](const PlayFabError& e) {
            ADD_FAILURE() << e.GenerateErrorReport();
            done = true;
        });
    EXPECT_TRUE(RunUntil(app, [&] { return done; }));
    return player;
}

std::string CatalogPlayer::Publish(HeadlessApp& app, playfab::CatalogItem item, const std::string& sheet) {
    std::optional<playfab::UploadUrl> upload;
    std::string id;
    bool failed = false;
    // Shared by both client calls in this method, so either refusal ends the wait that follows it.
    auto fail = [&](const PlayFabError& e) {
        ADD_FAILURE() << e.GenerateErrorReport();
        failed = true;
    };
    client->CreateUploadUrls(
        {"csvbeat.txt"}, [&](const playfab::CreateUploadUrlsResponse& r) { upload = r.UploadUrls.at(0); }, fail);
    EXPECT_TRUE(RunUntil(app, [&] { return upload || failed; }));
    if (!upload) return "";
    // The sheet goes straight to the address just handed out, and the item is created only after
    // this request has finished.
    engine::WebRequest put = engine::WebRequest::Put(
        upload->Url, sheet, {{"Content-Type", "text/plain"}, {"x-ms-blob-type", "blockblob"}}, 10.0, nullptr);
    EXPECT_TRUE(RunUntil(app, [&] { return put.isDone(); }));
    // The item names its content by the upload's address without the signature, as the game's does.
    item.Contents = {{upload->Id, upload->Url.substr(0, upload->Url.find('?')), ""}};
    client->CreateDraftItem(
        item, true, [&](const playfab::CreateDraftItemResponse& r) { id = r.Item.Id; }, fail);
    EXPECT_TRUE(RunUntil(app, [&] { return !id.empty() || failed; }));
    return id;
}

// The callbacks refer to a local flag, so the method has to wait for the answer before it returns.
void CatalogPlayer::Review(HeadlessApp& app, const std::string& itemId, int rating) {
    bool done = false;
    client->ReviewItem(
        itemId, rating, "", [&](const playfab::EmptyResponse&) { done = true; },
        [&](const PlayFabError& e) {
            ADD_FAILURE() << e.GenerateErrorReport();
            done = true;
        });
    EXPECT_TRUE(RunUntil(app, [&] { return done; }));
}

}  // namespace korvane::test
