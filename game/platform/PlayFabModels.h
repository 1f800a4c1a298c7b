#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The requests and results of the PlayFab calls the game makes, as plain records whose members
// carry the protocol's PascalCase names. Readers tolerate missing and extra members (nearly every
// member is optional in the published API) and members of an unexpected type, which keep their
// defaults.
namespace korvane::playfab {

struct EntityKey {
    std::string Id;
    std::string Type;
};

// The flags of the combined-info request; all false unless set.
struct GetPlayerCombinedInfoRequestParams {
    bool GetUserAccountInfo = false;
    bool GetTitleData = false;
    bool GetUserData = false;
};

struct LoginWithCustomIDRequest {
    std::string CustomId;
    bool CreateAccount = false;
    GetPlayerCombinedInfoRequestParams InfoRequestParameters;
};

struct EntityTokenResponse {
    std::string EntityToken;  // a credential: never logged
    std::string TokenExpiration;
    EntityKey Entity;
};

struct GetPlayerCombinedInfoResultPayload {
    std::map<std::string, std::string> TitleData;
    std::string DisplayName;  // AccountInfo.TitleInfo.DisplayName
};

struct LoginResult {
    std::string SessionTicket;  // a credential: never logged
    std::string PlayFabId;
    bool NewlyCreated = false;
    std::string LastLoginTime;
    EntityTokenResponse EntityToken;
    GetPlayerCombinedInfoResultPayload InfoResultPayload;
};

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};

struct UploadUrl {
    std::string Id;
    std::string FileName;
    std::string Url;
};

struct CreateUploadUrlsResponse {
    std::vector<UploadUrl> UploadUrls;
};

struct CatalogContent {
    std::string Id;
    std::string Url;
    std::string Type;
};

struct CatalogRating {
    std::optional<double> Average;  // none while nobody has rated the item
    int TotalCount = 0;
    int Count1Star = 0;
    int Count2Star = 0;
    int Count3Star = 0;
    int Count4Star = 0;
    int Count5Star = 0;
};

struct CatalogItem {
    std::string Id;
    std::string Type;
    std::map<std::string, std::string> Title;
    std::map<std::string, std::string> Description;
    std::string ContentType;
    bool IsHidden = false;
    std::vector<CatalogContent> Contents;
    nlohmann::json DisplayProperties = nlohmann::json::object();
    std::string DisplayVersion;
    std::vector<std::string> Platforms;
    std::vector<std::string> Tags;
    EntityKey CreatorEntity;
    CatalogRating Rating;
    std::string CreationDate;
    std::string LastModifiedDate;
    std::string ETag;
};

struct CreateDraftItemResponse {
    CatalogItem Item;
};

struct GetItemResponse {
    CatalogItem Item;
};

struct GetItemPublishStatusResponse {
    std::string Result;  // "Unknown", "Pending", "Succeeded", "Failed" or "Canceled"
    std::string StatusMessage;
};

struct SearchItemsRequest {
    int Count = 10;
    std::string Filter;
    std::string OrderBy;
    std::string Select;
    std::string ContinuationToken;
};

struct SearchItemsResponse {
    std::vector<CatalogItem> Items;
    std::string ContinuationToken;
};

struct ItemReview {
    std::string ReviewId;
    std::string ItemId;
    EntityKey ReviewerEntity;
    std::string ReviewerId;  // the older form: "title_player_account!<id>"
    std::string ItemVersion;
    std::string Title;
    std::string ReviewText;
    std::string Locale;
    int Rating = 0;
    bool IsInstalled = false;
    int HelpfulPositive = 0;
    int HelpfulNegative = 0;
    std::string Submitted;
};

struct GetEntityItemReviewResponse {
    std::optional<ItemReview> Review;
};

// An empty result ("data": {}), for the calls whose success is all that matters.
struct EmptyResponse {};

void to_json(nlohmann::json& j, const EntityKey& v);
void from_json(const nlohmann::json& j, EntityKey& v);
void to_json(nlohmann::json& j, const LoginWithCustomIDRequest& v);
void from_json(const nlohmann::json& j, LoginResult& v);
void from_json(const nlohmann::json& j, UpdateUserTitleDisplayNameResult& v);
void from_json(const nlohmann::json& j, CreateUploadUrlsResponse& v);
void to_json(nlohmann::json& j, const CatalogContent& v);
void from_json(const nlohmann::json& j, CatalogContent& v);
void from_json(const nlohmann::json& j, CatalogRating& v);
// Writes the members a client may set on a new item (the server fills in Id, creator, rating, dates).
void to_json(nlohmann::json& j, const CatalogItem& v);
void from_json(const nlohmann::json& j, CatalogItem& v);
void from_json(const nlohmann::json& j, CreateDraftItemResponse& v);
void from_json(const nlohmann::json& j, GetItemResponse& v);
void from_json(const nlohmann::json& j, GetItemPublishStatusResponse& v);
void to_json(nlohmann::json& j, const SearchItemsRequest& v);
void from_json(const nlohmann::json& j, SearchItemsResponse& v);
void from_json(const nlohmann::json& j, ItemReview& v);
void from_json(const nlohmann::json& j, GetEntityItemReviewResponse& v);
void from_json(const nlohmann::json& j, EmptyResponse& v);

}  // namespace korvane::playfab
