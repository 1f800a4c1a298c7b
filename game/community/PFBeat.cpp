/*
 * Carries a beat sheet through the PlayFab catalog by chains of asynchronous calls, where the
 * success callback of one step starts the next. An upload asks for an address, puts the text
 * there, drafts an item around it, publishes the draft and polls its status. The steps share the
 * fields that UploadBeat fills, so one upload has to end before another starts. Searches replace
 * one shared result before they call back, while downloads hand their text straight to the
 * callback. A failed step mostly parks its chain behind a retry dialog, and the caller hears
 * nothing until a retry succeeds.
 */
#include "game/community/PFBeat.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/TextUtil.h"
#include "game/community/PFUser.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/AppInfo.h"
#include "game/services/MessagePanel.h"
#include "game/services/Util.h"

namespace korvane {

namespace {

using nlohmann::json;

// An upload address's credential is its query (a signature): the item gets the address without it.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// Copies one member into out only when it exists and its JSON kind fits, so a default set
// beforehand survives bad data. Numbers are read as double and then cast: 12.7 read into an int
// gives 12, and a whole number in the JSON still fills a double. The string and number branches
// are chosen at compile time, because neither would compile for the other's type.
template<class T>
void ReadMember(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
    } else if (it->is_number()) {
        out = static_cast<T>(it->get<double>());
    }
}

}  // namespace

// The keys are a stored format. FromJson reads the same names, and the searches address "vid" and
// "level" as DisplayProperties/vid and DisplayProperties/level, so a renamed key has to change in
// all these places and would still miss items already published.
json PFBeat::BeatDisplayProps::ToJson() const {
    return json{{"vid", vid},           {"level", level},   {"sec", sec},  {"creator", creator},
                {"language", language}, {"vtitle", vtitle}, {"vsec", vsec}};
}

PFBeat::BeatDisplayProps PFBeat::BeatDisplayProps::FromJson(const json& properties) {
    BeatDisplayProps props;
    // An item without display properties, or with something other than an object there, gives the
    // defaults.
    if (!properties.is_object()) return props;
    ReadMember(properties, "vid", props.vid);
    ReadMember(properties, "level", props.level);
    ReadMember(properties, "sec", props.sec);
    ReadMember(properties, "creator", props.creator);
    ReadMember(properties, "language", props.language);
    ReadMember(properties, "vtitle", props.vtitle);
    ReadMember(properties, "vsec", props.vsec);
    return props;
}

int PFBeat::DeviceLanguageNumber() {
    switch (Application::systemLanguage()) {
        case SystemLanguage::English: return kLanguageEnglish;
        case SystemLanguage::Japanese: return kLanguageJapanese;
        // Any system language besides English and Japanese is sent as unknown, 42.
        default: return kLanguageUnknown;
    }
}

void PFBeat::Awake() { user_ = GetComponent<PFUser>(); }

PlayFabClient& PFBeat::playFab() {
    // Looks the account up again when a call comes before Awake has found it. PFUser has to sit on
    // the same object, since the result is used without a null check.
    if (!user_) user_ = GetComponent<PFUser>();
    return user_->playFab();
}

// The dialog offers nothing but the retry. The failed step's own callback is not called here, so
// whoever waits for it keeps waiting until a retry gets through.
void PFBeat::OnError(const std::string& head, const std::string& text, std::function<void()> onRetry) {
    MessagePanel::CreateOneAction(head, text, Util::JpEn("リトライ", "Retry"), std::move(onRetry));
}

// --- Upload --------------------------------------------------------------------------------------

void PFBeat::UploadBeat(const std::string& vid_, const std::string& title_, const std::string& description_, int sec_,
                        float level_, const std::string& creator_, const std::string& csvBeat_,
                        const std::string& vTitle, int vSec, std::function<void()> onResult) {
    // Cleared first, so that an id found here later belongs to this upload and not to the one
    // before.
    uploadedBeatId.reset();
    // Kept in fields rather than passed along, because later steps and their retries read them
    // again: PutSheet sends csvBeat, and DraftItem takes the title, the description and the
    // numbers.
    vid = vid_;
    title = title_;
    description = description_;
    sec = sec_;
    level = level_;
    creator = creator_;
    csvBeat = csvBeat_;
    vtitle = vTitle;
    vsec = vSec;
    onUploaded_ = std::move(onResult);
    RequestUploadUrl();
}

void PFBeat::RequestUploadUrl() {
    uploadStep_ = UploadStep::UploadUrl;
    playFab().CreateUploadUrls(
        {kFileName},
        [this](const playfab::CreateUploadUrlsResponse& response) {
            // An answer without a usable address counts as a failure of this step, since PutSheet
            // would have nowhere to send the sheet. One file name was asked for, so the first
            // entry is the one used.
            if (response.UploadUrls.empty() || response.UploadUrls[0].Url.empty()) {
                OnError("Upload Error 0", "The server gave no upload address.", [this] { RequestUploadUrl(); });
                return;
            }
            Util::Log("upload address for " + response.UploadUrls[0].FileName);
            PutSheet(response.UploadUrls[0]);
        },
        [this](const PlayFabError& error) {
            OnError("Upload Error 0", error.GenerateErrorReport(), [this] { RequestUploadUrl(); });
        });
}

void PFBeat::PutSheet(const playfab::UploadUrl& upload) {
    uploadStep_ = UploadStep::Transfer;
    // Azure Blob Storage requires x-ms-blob-type on a request that creates a blob; the sheet goes
    // up whole as a single block blob.
    const WebHeaders headers = {{"Content-Type", "text/plain"}, {"comp", "blob"}, {"x-ms-blob-type", "blockblob"}};
    // The time-out is passed in seconds: 15000 / 1000.0 gives 15. The callback captures upload by
    // copy, because it can run after the reference passed to this method has gone.
    transfer_ = WebRequest::Put(
        upload.Url, ResourcesFile(), headers, timeOutMS / 1000.0,
        [this, upload](const WebResult& result) {
            if (result.succeeded()) {
                CreateDraft(upload);
                return;
            }
            // An address whose signature has expired takes no retry: the retry asks for a new one.
            const bool expired = result.status == 403;
            // Reading the error relies on it being set whenever the request did not succeed, which
            // has to include HTTP refusals such as the 403 tested above.
            OnError("Upload Error 1", *result.error, [this, upload, expired] {
                transfer_.Abort();
                if (expired) RequestUploadUrl();
                else PutSheet(upload);
            });
        },
        this);
}

// Builds the item from the kept fields alone and sends nothing, so each retry of CreateDraft
// builds it afresh.
playfab::CatalogItem PFBeat::DraftItem(const playfab::UploadUrl& upload) const {
    BeatDisplayProps props;
    props.vid = vid;
    props.level = level;
    props.sec = sec;
    // The creator shown on the item is the display name in the save store, or "NoName" when none
    // is stored.
    props.creator = EJSaveData::GetString(SaveKey::pfNameStored, "NoName");
    props.language = DeviceLanguageNumber();
    props.vtitle = vtitle;
    props.vsec = vsec;

    playfab::CatalogItem item;
    item.Type = "ugc";
    // Title and description are given once, under the key "neutral", instead of once per language.
    item.Title = {{"neutral", title}};
    item.Description = {{"neutral", description}};
    item.ContentType = "Beat";
    item.IsHidden = false;
    // The upload's id and its address tie the item to the sheet already transferred. Download
    // later reads the address from the item's contents.
    item.Contents = {{upload.Id, WithoutQuery(upload.Url), ""}};
    item.DisplayProperties = props.ToJson();
    item.DisplayVersion = AppInfo::VersionText();
    item.Platforms = {"Android"};
    // The tag follows Util::IsJapanese(), whereas the language property above follows the device's
    // system language.
    if (Util::IsJapanese()) item.Tags = {"Jp"};
    return item;
}

// A retry drafts again around the same uploaded sheet, so the text is not transferred a second
// time.
void PFBeat::CreateDraft(const playfab::UploadUrl& upload) {
    uploadStep_ = UploadStep::Draft;
    playFab().CreateDraftItem(
        DraftItem(upload), false,
        [this, upload](const playfab::CreateDraftItemResponse& response) {
            // Publishing and polling both name the item by this id, so an answer without one
            // cannot go on.
            if (response.Item.Id.empty()) {
                OnError("Upload Error 2", "The server gave the draft no id.", [this, upload] { CreateDraft(upload); });
                return;
            }
            Publish(response.Item.Id);
        },
        [this, upload](const PlayFabError& error) {
            OnError("Upload Error 2", error.GenerateErrorReport(), [this, upload] { CreateDraft(upload); });
        });
}

// Also the way back from a publication that ended as failed or canceled. Each accepted publish
// request starts a fresh count of kPublishPolls status requests.
void PFBeat::Publish(const std::string& itemId) {
    uploadStep_ = UploadStep::Publish;
    playFab().PublishDraftItem(
        itemId, [this, itemId](const playfab::EmptyResponse&) { CheckStatus(itemId, kPublishPolls); },
        [this, itemId](const PlayFabError& error) {
            OnError("Upload Error 3", error.GenerateErrorReport(), [this, itemId] { Publish(itemId); });
        });
}

// pollsLeft counts this request too. Starting from 5, a publication that stays pending is asked
// about five times with four waits of 3 seconds between them, about 12 seconds plus the requests'
// own time, and then the upload finishes.
void PFBeat::CheckStatus(const std::string& itemId, int pollsLeft) {
    uploadStep_ = UploadStep::Status;
    playFab().GetItemPublishStatus(
        itemId,
        [this, itemId, pollsLeft](const playfab::GetItemPublishStatusResponse& status) {
            Util::Log("publish status " + status.Result + ": " + status.StatusMessage);
            if (status.Result == "Failed" || status.Result == "Canceled") {
                // Nothing was published: the retry publishes the draft again.
                const std::string text = status.StatusMessage.empty()
                                             ? "The publication ended as " + status.Result + "."
                                             : status.StatusMessage;
                OnError("Upload Error 4", text, [this, itemId] { Publish(itemId); });
            } else if (status.Result == "Pending" && pollsLeft > 1) {
                Util::Delay(this, kPublishPollSeconds,
                            [this, itemId, pollsLeft] { CheckStatus(itemId, pollsLeft - 1); });
            } else {
                // Succeeded, or still pending after the last poll: the service finishes it on its own.
                FinishUpload(itemId);
            }
        },
        [this, itemId, pollsLeft](const PlayFabError& error) {
            // A request that failed learned nothing about the publication, so its retry keeps the
            // same pollsLeft.
            OnError("Upload Error 4", error.GenerateErrorReport(),
                    [this, itemId, pollsLeft] { CheckStatus(itemId, pollsLeft); });
        });
}

void PFBeat::FinishUpload(const std::string& itemId) {
    uploadStep_ = UploadStep::Done;
    // Set before the callback, which takes no argument and can read the id from here. The caller
    // is told the same thing whether the item is published or still pending.
    uploadedBeatId = itemId;
    // Calls a copy, because the callback may start another upload, and that would replace
    // onUploaded_ while it runs.
    if (std::function<void()> done = onUploaded_) done();
}

// --- Search, items and download ------------------------------------------------------------------

std::string PFBeat::VideoFilter(const std::optional<std::string>& vid) {
    // No video means no condition; withVideo and the plain searches rely on the empty text for
    // that.
    if (!vid) return "";
    // A quote inside the text is doubled, as OData string literals need: the id a'b becomes
    // 'a''b'. Left single, it would end the literal early and break the filter.
    return "DisplayProperties/vid eq '" + TextUtil::Replace(*vid, "'", "''") + "'";
}

playfab::SearchItemsRequest PFBeat::SearchRequest(Search search, const std::optional<std::string>& vid,
                                                  int count) const {
    const std::string videoFilter = VideoFilter(vid);
    // A rating condition joins the video's filter, or stands alone without a video.
    auto withVideo = [&videoFilter](const std::string& condition) {
        return videoFilter.empty() ? condition : videoFilter + " and " + condition;
    };
    playfab::SearchItemsRequest request;
    request.Count = count;
    switch (search) {
        case Search::Hot:
            // With the limit at 100 and the video abc this gives "DisplayProperties/vid eq 'abc'
            // and rating/totalCount lt 100". The limits here and under Best are the defaults until
            // a login reads others from the title data. With 100 and 10, a beat with 10 to 99
            // ratings appears in both lists.
            request.Filter = withVideo("rating/totalCount lt " + std::to_string(hotRateCountLT));
            request.OrderBy = "rating/average desc";
            break;
        case Search::New:
            request.Filter = videoFilter;
            request.OrderBy = "creationDate desc";
            break;
        case Search::Hard:
            request.Filter = videoFilter;
            request.OrderBy = "DisplayProperties/level desc";
            break;
        case Search::Best:
            request.Filter = withVideo("rating/totalCount ge " + std::to_string(bestRateCountGE));
            request.OrderBy = "rating/average desc";
            break;
        case Search::TopHot:
        // These two set no filter, so a video passed in has no effect and the newest items of the
        // whole catalog come back.
        case Search::Total: request.OrderBy = "creationDate desc"; break;
    }
    return request;
}

void PFBeat::SearchItems(Search search, const std::optional<std::string>& vid_, std::function<void()> onResult,
                         int count) {
    playFab().SearchItems(
        SearchRequest(search, vid_, count),
        [this, onResult](const playfab::SearchItemsResponse& response) {
            // The token is only logged: a search yields one page, with at most the requested count
            // of items.
            if (!response.ContinuationToken.empty()) Util::Log("search continues: " + response.ContinuationToken);
            // Replaces the previous page and has to come before the callback, which gets no
            // argument and reads the result from this field. After a failed search the old page
            // stays.
            searchResult = response;
            if (onResult) onResult();
        },
        [this, search, vid_, onResult](const PlayFabError& error) {
            OnError("Search Error", error.GenerateErrorReport(),
                    [this, search, vid_, onResult] { SearchItems(search, vid_, onResult, kRetryCount); });
        });
}

void PFBeat::GetItem(const std::string& itemId, std::function<void(const playfab::CatalogItem*)> onResult) {
    playFab().GetItem(
        itemId,
        [onResult](const playfab::GetItemResponse& response) {
            for (const playfab::CatalogContent& content : response.Item.Contents)
                Util::Log("content " + content.Type + " " + content.Url);
            if (onResult) onResult(&response.Item);
        },
        [onResult](const PlayFabError&) {
            // Null is the only sign of failure the caller gets, so it has to test the pointer
            // before use.
            if (onResult) onResult(nullptr);
        });
}

void PFBeat::Download(const playfab::CatalogItem& item, std::function<void(const std::string&)> onResult) {
    playFab().GetItem(
        item.Id,
        [this, item, onResult](const playfab::GetItemResponse& response) {
            // Nothing to fetch would leave the caller waiting behind its mask for good.
            if (response.Item.Contents.empty()) {
                OnError("Download Error", "This beat has no sheet to download.",
                        [this, item, onResult] { Download(item, onResult); });
                return;
            }
            // An item made by DraftItem has a single content, so onResult receives one text for
            // it.
            for (const playfab::CatalogContent& content : response.Item.Contents) DownloadText(content.Url, onResult);
        },
        [this, item, onResult](const PlayFabError& error) {
            OnError("Download Error", error.GenerateErrorReport(),
                    [this, item, onResult] { Download(item, onResult); });
        });
}

// A retry fetches the same address again without asking for the item anew.
void PFBeat::DownloadText(const std::string& url, std::function<void(const std::string&)> onResult) {
    // With a time-out: a server that stalls would otherwise keep the wait mask up for good.
    download_ = WebRequest::Get(
        url, {}, timeOutMS / 1000.0,
        [this, url, onResult](const WebResult& result) {
            if (result.succeeded()) {
                if (onResult) onResult(result.body);
                return;
            }
            OnError("Download Beat Error", *result.error, [this, url, onResult] {
                download_.Abort();
                DownloadText(url, onResult);
            });
        },
        this);
}

// --- Rating --------------------------------------------------------------------------------------

int PFBeat::ClampRating(int rate15) {
    // Caps at 5 first, then raises everything below 2 to 1: 0 and -3 give 1, 3 stays 3, and 8
    // gives 5.
    const int rating = std::min(rate15, 5);
    return rating < 2 ? 1 : rating;
}

void PFBeat::Rating(const std::string& beatId, const std::string& creatorId, int rate15, const std::string& text,
                    std::function<void()> onResult) {
    // The comparison needs both ids. Without an account object or a creator id the rating is sent,
    // and before a login the player's id is empty and matches no creator.
    if (PFUser::I && !creatorId.empty() && creatorId == PFUser::I->GetEntityID()) {
        Util::LogError("a player cannot rate their own beat " + beatId);
        // The caller is called back as after a sent rating, so a screen waiting for the answer can
        // go on.
        if (onResult) onResult();
        return;
    }
    const int rating = ClampRating(rate15);
    playFab().ReviewItem(
        beatId, rating, text,
        [onResult](const playfab::EmptyResponse&) {
            if (onResult) onResult();
        },
        [this, beatId, creatorId, rating, text, onResult](const PlayFabError& error) {
            OnError("Rating Error", error.GenerateErrorReport(), [this, beatId, creatorId, rating, text, onResult] {
                // Passes on the rating already clamped; clamping it a second time changes nothing.
                Rating(beatId, creatorId, rating, text, onResult);
            });
        });
}

void PFBeat::GetEntityItemReview(const std::string& beatID,
                                 std::function<void(const playfab::GetEntityItemReviewResponse&)> onResult,
                                 std::function<void(const PlayFabError&)> onError) {
    playFab().GetEntityItemReview(
        beatID,
        [onResult](const playfab::GetEntityItemReviewResponse& response) {
            // A successful answer may hold no review, logged here as 0, so onResult has to check
            // Review before reading it.
            Util::Log("own review: " + std::to_string(response.Review ? response.Review->Rating : 0));
            if (onResult) onResult(response);
        },
        [onError](const PlayFabError& error) {
            // Logged without a dialog; onError, when given, decides what the player sees.
            Util::LogWarning("own review: " + error.GenerateErrorReport());
            if (onError) onError(error);
        });
}

}  // namespace korvane
