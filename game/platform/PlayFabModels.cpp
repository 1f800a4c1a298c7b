/*
 * Converts between nlohmann JSON and the plain records of the PlayFab calls. Reading goes from a
 * record's from_json to the file-local Read, ReadRecord and ReadList helpers, which check the JSON
 * type before taking a value, so an odd answer leaves defaults behind where a bare get would
 * throw. Writing goes through to_json, which builds an object and, for some records, leaves out
 * empty members. No state is kept between calls. Readers assign only what they find and lists are
 * appended to, so pass a freshly made record: a reused one would keep old values.
 */
#include "game/platform/PlayFabModels.h"

namespace korvane::playfab {

namespace {

using nlohmann::json;

// Reads `key` of an object into `out` when it is there with a fitting type; otherwise `out` keeps
// its default.
void Read(const json& j, const char* key, std::string& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
void Read(const json& j, const char* key, bool& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
// Accepts whole and fractional JSON numbers and cuts the fraction off: 12 and 12.0 both read as
// 12, 4.7 reads as 4. A number sent as text, such as "12", leaves `out` alone.
void Read(const json& j, const char* key, int& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) out = static_cast<int>(it->get<double>());
}
// `out` stays without a value when the member is missing or null, so callers can tell "no number"
// from a real 0.
void Read(const json& j, const char* key, std::optional<double>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) out = it->get<double>();
}
void Read(const json& j, const char* key, std::vector<std::string>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    // Elements that are not text are dropped, so positions may shift: ["a", 3, "b"] gives "a",
    // "b".
    for (const json& e : *it)
        if (e.is_string()) out.push_back(e.get<std::string>());
}
void Read(const json& j, const char* key, std::map<std::string, std::string>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    // Entries whose value is not text are skipped, the rest are kept: {"a": "x", "b": 1} gives
    // only "a".
    for (const auto& [k, v] : it->items())
        if (v.is_string()) out[k] = v.get<std::string>();
}
// An object member read by its own from_json; a missing or non-object member reads as `{}`.
template<class T>
void ReadRecord(const json& j, const char* key, T& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it != j.end() && it->is_object()) from_json(*it, out);
}
template<class T>
void ReadList(const json& j, const char* key, std::vector<T>& out) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    // Unlike the list of texts, an element that is not an object still adds a record with default
    // members, so the result has as many new entries as the array: [{"Id": "a"}, 7] gives two
    // records, the second with an empty Id.
    for (const json& e : *it) {
        T record;
        if (e.is_object()) from_json(e, record);
        out.push_back(std::move(record));
    }
}

}  // namespace

void to_json(json& j, const EntityKey& v) { j = json{{"Id", v.Id}, {"Type", v.Type}}; }

void from_json(const json& j, EntityKey& v) {
    Read(j, "Id", v.Id);
    Read(j, "Type", v.Type);
}

// The flags are written even when false. The record has no title id; that is held in the client's
// options.
void to_json(json& j, const LoginWithCustomIDRequest& v) {
    const GetPlayerCombinedInfoRequestParams& p = v.InfoRequestParameters;
    // A braced list whose elements are all pairs starting with a text becomes a JSON object, not
    // an array; the nested InfoRequestParameters relies on the same rule.
    j = json{{"CustomId", v.CustomId},
             {"CreateAccount", v.CreateAccount},
             {"InfoRequestParameters",
              {{"GetUserAccountInfo", p.GetUserAccountInfo},
               {"GetTitleData", p.GetTitleData},
               {"GetUserData", p.GetUserData}}}};
}

void from_json(const json& j, LoginResult& v) {
    Read(j, "SessionTicket", v.SessionTicket);
    Read(j, "PlayFabId", v.PlayFabId);
    Read(j, "NewlyCreated", v.NewlyCreated);
    Read(j, "LastLoginTime", v.LastLoginTime);
    // The outer "EntityToken" is an object that holds a text member of the same name, hence the
    // two levels. If the object is missing, token, expiration and entity all stay empty while the
    // session ticket may still be set.
    if (auto it = j.find("EntityToken"); it != j.end() && it->is_object()) {
        Read(*it, "EntityToken", v.EntityToken.EntityToken);
        Read(*it, "TokenExpiration", v.EntityToken.TokenExpiration);
        ReadRecord(*it, "Entity", v.EntityToken.Entity);
    }
    if (auto it = j.find("InfoResultPayload"); it != j.end() && it->is_object()) {
        Read(*it, "TitleData", v.InfoResultPayload.TitleData);
        // Flattens AccountInfo.TitleInfo.DisplayName into one member. A gap at any level leaves
        // the name empty; TitleInfo itself needs no type check here because Read returns at once
        // for anything but an object.
        if (auto account = it->find("AccountInfo"); account != it->end() && account->is_object())
            if (auto title = account->find("TitleInfo"); title != account->end())
                Read(*title, "DisplayName", v.InfoResultPayload.DisplayName);
    }
}

void from_json(const json& j, UpdateUserTitleDisplayNameResult& v) { Read(j, "DisplayName", v.DisplayName); }

// Entries are matched to files by their FileName, as nothing here checks that the count or order
// fits the names asked for. An element that is not an object still adds an entry, with an empty
// Url.
void from_json(const json& j, CreateUploadUrlsResponse& v) {
    if (auto it = j.find("UploadUrls"); it != j.end() && it->is_array())
        for (const json& e : *it) {
            UploadUrl url;
            Read(e, "Id", url.Id);
            Read(e, "FileName", url.FileName);
            Read(e, "Url", url.Url);
            v.UploadUrls.push_back(std::move(url));
        }
}

void to_json(json& j, const CatalogContent& v) {
    j = json{{"Id", v.Id}, {"Url", v.Url}};
    // Type is left out when empty, while Id and Url are written even if empty.
    if (!v.Type.empty()) j["Type"] = v.Type;
}

void from_json(const json& j, CatalogContent& v) {
    Read(j, "Id", v.Id);
    Read(j, "Url", v.Url);
    Read(j, "Type", v.Type);
}

// Each count is read on its own; nothing makes the five star counts add up to TotalCount.
void from_json(const json& j, CatalogRating& v) {
    Read(j, "Average", v.Average);
    Read(j, "TotalCount", v.TotalCount);
    Read(j, "Count1Star", v.Count1Star);
    Read(j, "Count2Star", v.Count2Star);
    Read(j, "Count3Star", v.Count3Star);
    Read(j, "Count4Star", v.Count4Star);
    Read(j, "Count5Star", v.Count5Star);
}

// Not the mirror of from_json: an item that is read and written again loses its Id, ETag, creator,
// rating and dates. Contents is written element by element through the to_json of CatalogContent.
void to_json(json& j, const CatalogItem& v) {
    j = json{{"Type", v.Type},
             {"Title", v.Title},
             {"Description", v.Description},
             {"ContentType", v.ContentType},
             {"IsHidden", v.IsHidden},
             {"Contents", v.Contents},
             {"DisplayProperties", v.DisplayProperties},
             {"DisplayVersion", v.DisplayVersion},
             {"Platforms", v.Platforms},
             {"Tags", v.Tags}};
}

void from_json(const json& j, CatalogItem& v) {
    Read(j, "Id", v.Id);
    Read(j, "Type", v.Type);
    Read(j, "Title", v.Title);
    Read(j, "Description", v.Description);
    Read(j, "ContentType", v.ContentType);
    Read(j, "IsHidden", v.IsHidden);
    ReadList(j, "Contents", v.Contents);
    // Copied whole, since its keys are not known here. Any other type is ignored, so after reading
    // into a new record this is an object, at worst an empty one.
    if (auto it = j.find("DisplayProperties"); it != j.end() && it->is_object()) v.DisplayProperties = *it;
    Read(j, "DisplayVersion", v.DisplayVersion);
    Read(j, "Platforms", v.Platforms);
    Read(j, "Tags", v.Tags);
    ReadRecord(j, "CreatorEntity", v.CreatorEntity);
    ReadRecord(j, "Rating", v.Rating);
    Read(j, "CreationDate", v.CreationDate);
    Read(j, "LastModifiedDate", v.LastModifiedDate);
    Read(j, "ETag", v.ETag);
}

void from_json(const json& j, CreateDraftItemResponse& v) { ReadRecord(j, "Item", v.Item); }

void from_json(const json& j, GetItemResponse& v) { ReadRecord(j, "Item", v.Item); }

void from_json(const json& j, GetItemPublishStatusResponse& v) {
    Read(j, "Result", v.Result);
    Read(j, "StatusMessage", v.StatusMessage);
}

// Empty texts are left out rather than sent as "", so a request with only the defaults becomes
// {"Count": 10}.
void to_json(json& j, const SearchItemsRequest& v) {
    j = json{{"Count", v.Count}};
    if (!v.Filter.empty()) j["Filter"] = v.Filter;
    if (!v.OrderBy.empty()) j["OrderBy"] = v.OrderBy;
    if (!v.Select.empty()) j["Select"] = v.Select;
    if (!v.ContinuationToken.empty()) j["ContinuationToken"] = v.ContinuationToken;
}

// An absent ContinuationToken reads as empty, which the request writer in turn leaves out; a
// caller paging through results must therefore stop on an empty token or it asks for the first
// page again.
void from_json(const json& j, SearchItemsResponse& v) {
    ReadList(j, "Items", v.Items);
    Read(j, "ContinuationToken", v.ContinuationToken);
}

// ReviewerEntity and ReviewerId are read independently, neither filled from the other, so code
// looking for the reviewer has to cope with either being empty.
void from_json(const json& j, ItemReview& v) {
    Read(j, "ReviewId", v.ReviewId);
    Read(j, "ItemId", v.ItemId);
    ReadRecord(j, "ReviewerEntity", v.ReviewerEntity);
    Read(j, "ReviewerId", v.ReviewerId);
    Read(j, "ItemVersion", v.ItemVersion);
    Read(j, "Title", v.Title);
    Read(j, "ReviewText", v.ReviewText);
    Read(j, "Locale", v.Locale);
    Read(j, "Rating", v.Rating);
    Read(j, "IsInstalled", v.IsInstalled);
    Read(j, "HelpfulPositive", v.HelpfulPositive);
    Read(j, "HelpfulNegative", v.HelpfulNegative);
    Read(j, "Submitted", v.Submitted);
}

void from_json(const json& j, GetEntityItemReviewResponse& v) {
    // emplace makes a default review and the reader fills it in place. A missing or null "Review"
    // leaves the optional empty, whereas {} gives a review that is present with Rating 0.
    if (auto it = j.find("Review"); it != j.end() && it->is_object()) from_json(*it, v.Review.emplace());
}

// Accepts whatever the data is, null included, as there is nothing to read.
void from_json(const json&, EmptyResponse&) {}

}  // namespace korvane::playfab
