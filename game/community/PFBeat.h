#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/WebRequest.h"
#include "game/Engine.h"
#include "game/platform/PlayFabClient.h"

namespace korvane {

class PFUser;

// The community catalog client, on the account object beside PFUser (reached as PFUser::I->pfBeat):
// uploads a beat sheet as a catalog item, searches a video's items five ways, downloads an item's
// sheet text and sends and reads the player's rating. It assumes the player is logged in.
//
// Every failed step except GetItem and GetEntityItemReview shows a one-button dialog whose head names
// the step ("Upload Error 0" to "Upload Error 4", "Search Error", "Download Error", "Download Beat
// Error", "Rating Error") and whose "Retry" repeats only that step, reusing what earlier steps made.
class PFBeat : public Behaviour {
public:
    static constexpr int timeOutMS = 15000;  // the sheet text's upload and download
    static constexpr const char* kFileName = "csvbeat.txt";
    // While a publication is pending its status is asked again after this wait, a few times.
    static constexpr float kPublishPollSeconds = 3;
    static constexpr int kPublishPolls = 5;
    static constexpr int kRetryCount = 50;

    enum class Search { Hot = 0, New = 1, Hard = 2, Best = 3, TopHot = 4, Total };

    // The display properties of a beat's catalog item.
    struct BeatDisplayProps {
        std::string vid;
        double level = 0;
        int sec = 0;
        std::string creator;
        int language = 0;
        std::string vtitle;
        int vsec = 0;

        nlohmann::json ToJson() const;
        // Missing or mistyped members keep their defaults.
        static BeatDisplayProps FromJson(const nlohmann::json& properties);
    };

    // The engine's system-language numbers the display properties carry.
    static constexpr int kLanguageEnglish = 10;
    static constexpr int kLanguageJapanese = 22;
    static constexpr int kLanguageUnknown = 42;
    static int DeviceLanguageNumber();

    // The upload in progress (kept afterwards until the next one).
    std::string vid;
    std::string title;
    std::string description;
    int sec = 0;
    float level = 0;
    std::string creator;
    std::string csvBeat;
    std::string vtitle;
    int vsec = 0;
    std::optional<std::string> uploadedBeatId;

    int hotRateCountLT = 100;
    int bestRateCountGE = 10;
    playfab::SearchItemsResponse searchResult;

    // The steps of an upload, in order.
    enum class UploadStep { Idle, UploadUrl, Transfer, Draft, Publish, Status, Done, Total };
    UploadStep uploadStep() const { return uploadStep_; }

    void UploadBeat(const std::string& vid, const std::string& title, const std::string& description, int sec,
                    float level, const std::string& creator, const std::string& csvBeat, const std::string& vTitle,
                    int vSec, std::function<void()> onResult);
    void SearchItems(Search search, const std::optional<std::string>& vid, std::function<void()> onResult, int count);
    // onResult(the item, valid during the call) or onResult(null) when the request failed; no dialog.
    void GetItem(const std::string& itemId, std::function<void(const playfab::CatalogItem*)> onResult);
    // Fetches the item again, then its sheet text.
    void Download(const playfab::CatalogItem& item, std::function<void(const std::string&)> onResult);
    void Rating(const std::string& beatId, const std::string& creatorId, int rate15, const std::string& text,
                std::function<void()> onResult);
    void GetEntityItemReview(const std::string& beatID,
                             std::function<void(const playfab::GetEntityItemReviewResponse&)> onResult,
                             std::function<void(const PlayFabError&)> onError);
    static void OnError(const std::string& head, const std::string& text, std::function<void()> onRetry);
    // The upload's payload: the sheet text's UTF-8 bytes.
    std::string ResourcesFile() const { return csvBeat; }

    // The searches' filter and ordering.
    static std::string VideoFilter(const std::optional<std::string>& vid);
    playfab::SearchItemsRequest SearchRequest(Search search, const std::optional<std::string>& vid, int count) const;
    // The rating sent for a player's 0 to 5 (or more) stars: 1 to 5.
    static int ClampRating(int rate15);
    // The catalog item an upload drafts, from the kept fields and the upload address.
    playfab::CatalogItem DraftItem(const playfab::UploadUrl& upload) const;

    void Awake() override;

private:
    PlayFabClient& playFab();
    void RequestUploadUrl();
    void PutSheet(const playfab::UploadUrl& upload);
    void CreateDraft(const playfab::UploadUrl& upload);
    void Publish(const std::string& itemId);
    void CheckStatus(const std::string& itemId, int pollsLeft);
    void FinishUpload(const std::string& itemId);
    void DownloadText(const std::string& url, std::function<void(const std::string&)> onResult);

    PFUser* user_ = nullptr;
    UploadStep uploadStep_ = UploadStep::Idle;
    std::function<void()> onUploaded_;
    engine::WebRequest transfer_;
    engine::WebRequest download_;
};

}  // namespace korvane
