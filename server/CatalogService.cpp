/*
 * Answers the catalog protocol's calls on JSON bodies: login and credentials, upload addresses,
 * drafts, publishing, search and reviews, with CatalogStore holding the lasting state. Request
 * fields go through the small readers at the top, which end a bad request through Fail; the method
 * then works on the store and builds the reply's JSON. An item's way is CreateUploadUrls, filling
 * the upload, CreateDraftItem, PublishDraftItem, then SearchItems or GetItem. A StoredItem carries
 * its draft and its published copy side by side, and Present adds the rating and full addresses to
 * either on the way out.
 */
#include "server/CatalogService.h"

#include <algorithm>
#include <set>

#include "server/ApiError.h"
#include "server/CatalogQueryEvaluator.h"
#include "server/Crypto.h"
#include "server/IsoDate.h"
#include "server/SearchPlan.h"

namespace korvane::server {

namespace {

using nlohmann::json;

// Stands in as the ReviewId when GetEntityItemReview finds no review by the caller.
constexpr const char* kNoReviewId = "00000000-0000-0000-0000-000000000000";

// Counts the bytes that do not continue a UTF-8 sequence (continuation bytes look like 10xxxxxx),
// so limits hold for characters and not bytes: "é" is the two bytes C3 A9 and counts as 1.
size_t CodePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Upper(std::string text) {
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A missing member and an explicit null both come back as nullptr, so callers treat them alike.
// The pointer leads into the object passed in and is good only as long as that object lives
// unchanged.
const json* Optional(const json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Missing, null and "" all give "", so a caller cannot tell them apart. The field argument is the
// dotted name for the error, such as "Item.Type"; without it the plain member name is reported.
std::string OptionalString(const json& object, const char* name, const std::string& field = "") {
    const json* value = Optional(object, name);
    if (value == nullptr) return "";
    if (!value->is_string()) Fail(ApiError::InvalidParams(field.empty() ? name : field, "must be a text"));
    return value->get<std::string>();
}

// Since OptionalString maps a missing member to "", one test refuses both an absent field and an
// empty one.
std::string RequiredString(const json& object, const char* name) {
    std::string value = OptionalString(object, name);
    if (value.empty()) Fail(ApiError::InvalidParams(name, "The " + std::string(name) + " field is required."));
    return value;
}

// Absent or null means false. Numbers and texts such as 1 or "true" are refused, not converted.
bool OptionalBool(const json& object, const char* name, const std::string& field) {
    const json* value = Optional(object, name);
    if (value == nullptr) return false;
    if (!value->is_boolean()) Fail(ApiError::InvalidParams(field, "must be true or false"));
    return value->get<bool>();
}

// The item fields a player may write, checked against the catalog's limits.
class ItemReader {
public:
    // Keeps a reference to the item, so the request's JSON must outlive the reader. Checking for
    // an object here lets the other methods look up members by name without asking again.
    explicit ItemReader(const json& item) : in_(item) {
        if (!item.is_object()) Fail(ApiError::InvalidParams("Item", "The Item field is required."));
    }

    // Builds a new object from the fields named here instead of copying the request, so anything
    // else the request holds, such as its own Id, ETag or Rating, is dropped. A new item field
    // must be added here before it can be stored. Contents are read apart, because they need the
    // store's uploads.
    json Read() {
        json out = json::object();
        const std::string type = OptionalString(in_, "Type", "Item.Type");
        static const std::set<std::string> types = {"bundle", "catalogItem", "currency",
                                                    "store",  "ugc",         "subscription"};
        if (!type.empty() && !types.count(type)) Fail(ApiError::InvalidParams("Item.Type", "unknown item type"));
        out["Type"] = type.empty() ? "ugc" : type;
        // A missing Title fails in Texts, as its empty map has no NEUTRAL text. A Description may
        // be left out, but one that is given needs NEUTRAL as well.
        out["Title"] = Texts("Title", 512, true);
        if (Optional(in_, "Description")) out["Description"] = Texts("Description", 10000, true);
        if (Optional(in_, "Keywords")) out["Keywords"] = Keywords();
        if (const std::string contentType = OptionalString(in_, "ContentType", "Item.ContentType");
            !contentType.empty()) {
            if (CodePoints(contentType) > 40) Fail(ApiError::InvalidParams("Item.ContentType", "longer than 40"));
            out["ContentType"] = contentType;
        }
        out["IsHidden"] = OptionalBool(in_, "IsHidden", "Item.IsHidden");
        if (const json* props = Optional(in_, "DisplayProperties")) {
            // The size is that of the compact JSON text in bytes, so names, quotes and braces
            // count towards the 10000 too.
            if (!props->is_object() || props->dump().size() > 10000) {
                Fail(ApiError::InvalidParams("Item.DisplayProperties", "must be an object of at most 10000 bytes"));
            }
            out["DisplayProperties"] = *props;
        }
        if (const std::string version = OptionalString(in_, "DisplayVersion", "Item.DisplayVersion");
            !version.empty()) {
            if (CodePoints(version) > 50) Fail(ApiError::InvalidParams("Item.DisplayVersion", "longer than 50"));
            out["DisplayVersion"] = version;
        }
        // Platforms and Tags are written even when the request has none, as empty arrays, unlike
        // the optional fields around them.
        out["Platforms"] = StringList("Platforms", 32, 50);
        out["Tags"] = StringList("Tags", 32, 32);
        if (Optional(in_, "Images")) out["Images"] = Images();
        for (const char* name : {"StartDate", "EndDate"}) {
            const std::string date = OptionalString(in_, name, std::string("Item.") + name);
            if (date.empty()) continue;
            const auto ms = ParseIsoDate(date);
            if (!ms) Fail(ApiError::InvalidParams(std::string("Item.") + name, "not a date"));
            // Parsing and formatting again stores dates in one form, however the request wrote
            // them.
            out[name] = FormatIsoDate(*ms);
        }
        return out;
    }

    // The contents as written: each names an upload by its Id; the caller checks and fills the addresses.
    std::vector<json> Contents() {
        std::vector<json> out;
        const json* contents = Optional(in_, "Contents");
        if (contents == nullptr) return out;
        if (!contents->is_array() || contents->size() > 100) {
            Fail(ApiError::InvalidParams("Item.Contents", "at most 100 contents"));
        }
        for (const json& each : *contents) {
            if (!each.is_object()) Fail(ApiError::InvalidParams("Item.Contents", "must be objects"));
            // A Url in the request's content is not copied: CreateDraftItem sets it from the
            // upload record.
            json content = {{"Id", RequiredString(each, "Id")}};
            for (const char* name : {"MinClientVersion", "MaxClientVersion"}) {
                const std::string version = OptionalString(each, name, std::string("Item.Contents.") + name);
                if (version.empty()) continue;
                if (!IsClientVersion(version)) {
                    Fail(ApiError::InvalidParams(std::string("Item.Contents.") + name, "at most 3 numbers to 65535"));
                }
                content[name] = version;
            }
            if (const std::string type = OptionalString(each, "Type", "Item.Contents.Type"); !type.empty()) {
                content["Type"] = type;
            }
            if (const json* tags = Optional(each, "Tags"))
                content["Tags"] = StringArray(*tags, "Item.Contents.Tags", 32, 32);
            out.push_back(std::move(content));
        }
        return out;
    }

private:
    // Returns a locale-to-text map whose limit counts characters. Keys that differ only in case
    // fall together, and the later one in the JSON object's sorted order stays: with "EN" and "en"
    // both given, "EN" comes first and the text of "en" replaces it.
    json Texts(const char* name, size_t limit, bool neutralRequired) {
        const std::string field = std::string("Item.") + name;
        const json* texts = Optional(in_, name);
        if (texts && !texts->is_object()) Fail(ApiError::InvalidParams(field, "must map locales to texts"));
        json out = json::object();
        if (texts) {
            for (auto it = texts->begin(); it != texts->end(); ++it) {
                if (!it.value().is_string()) Fail(ApiError::InvalidParams(field, "must map locales to texts"));
                const std::string text = it.value().get<std::string>();
                if (CodePoints(text) > limit) {
                    Fail(ApiError::InvalidParams(field, "longer than " + std::to_string(limit) + " characters"));
                }
                // Locale keys are kept in upper case, as the hosted service returns them.
                out[Upper(it.key())] = text;
            }
        }
        // Tested after the keys are in upper case, so "neutral" in the request satisfies it.
        if (neutralRequired && !out.contains("NEUTRAL")) Fail(ApiError::InvalidParams(field, "needs a NEUTRAL text"));
        return out;
    }

    // Call only once Optional has found Keywords: in_ is const, and operator[] on a const object
    // is undefined for a missing key. The same holds for Images.
    json Keywords() {
        const json& keywords = in_["Keywords"];
        if (!keywords.is_object()) Fail(ApiError::InvalidParams("Item.Keywords", "must map locales to keywords"));
        json out = json::object();
        for (auto it = keywords.begin(); it != keywords.end(); ++it) {
            // A locale whose value is not an object, or has no Values, becomes an empty list
            // instead of an error.
            const json* values = it.value().is_object() ? Optional(it.value(), "Values") : nullptr;
            out[Upper(it.key())] = {{"Values", values ? StringArray(*values, "Item.Keywords", 32, 50) : json::array()}};
        }
        return out;
    }

    json StringList(const char* name, size_t count, size_t length) {
        const json* list = Optional(in_, name);
        return list ? StringArray(*list, std::string("Item.") + name, count, length) : json::array();
    }

    // Checks the list and returns it as it came: order, duplicates and empty texts stay. The count
    // limits entries, the length limits the characters of each.
    static json StringArray(const json& list, const std::string& field, size_t count, size_t length) {
        if (!list.is_array() || list.size() > count) {
            Fail(ApiError::InvalidParams(field, "at most " + std::to_string(count) + " texts"));
        }
        for (const json& each : list) {
            if (!each.is_string() || CodePoints(each.get<std::string>()) > length) {
                Fail(ApiError::InvalidParams(field, "texts of at most " + std::to_string(length) + " characters"));
            }
        }
        return list;
    }

    json Images() {
        const json& images = in_["Images"];
        if (!images.is_array() || images.size() > 100)
            Fail(ApiError::InvalidParams("Item.Images", "at most 100 images"));
        json out = json::array();
        int thumbnails = 0;
        for (const json& each : images) {
            if (!each.is_object()) Fail(ApiError::InvalidParams("Item.Images", "must be objects"));
            const std::string type = OptionalString(each, "Type", "Item.Images.Type");
            if (type != "Thumbnail" && type != "Screenshot") {
                Fail(ApiError::InvalidParams("Item.Images.Type", "Thumbnail or Screenshot"));
            }
            // The counter moves only for a Thumbnail, as && stops at the type test for a
            // Screenshot. The second Thumbnail brings it to 2 and fails; Screenshots are bounded
            // just by the 100 images.
            if (type == "Thumbnail" && ++thumbnails > 1)
                Fail(ApiError::InvalidParams("Item.Images", "one Thumbnail at most"));
            // Id and Url are written even when empty, so a stored image has both members; Tag
            // appears only when given.
            json image = {{"Id", OptionalString(each, "Id", "Item.Images.Id")},
                          {"Url", OptionalString(each, "Url", "Item.Images.Url")},
                          {"Type", type}};
            if (const std::string tag = OptionalString(each, "Tag", "Item.Images.Tag"); !tag.empty())
                image["Tag"] = tag;
            out.push_back(std::move(image));
        }
        return out;
    }

    static bool IsClientVersion(const std::string& version) {
        int segments = 0;
        size_t at = 0;
        // The <= gives a trailing dot its own empty part: for "1." the second round starts at 2,
        // the text's size, finds "" and refuses it.
        while (at <= version.size()) {
            const size_t dot = std::min(version.find('.', at), version.size());
            const std::string part = version.substr(at, dot - at);
            // The order of the tests matters: stol runs only on one to five digits, so it can
            // neither throw nor overflow, and 99999 is the largest value it has to compare.
            if (part.empty() || part.size() > 5 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
                std::stol(part) > 65535 || ++segments > 3) {
                return false;
            }
            at = dot + 1;
        }
        return true;
    }

    const json& in_;
};

json RatingOf(const StoredItem& item) {
    int64_t total = 0, sum = 0;
    json rating = json::object();
    for (int star = 0; star < 5; ++star) {
        total += item.starCounts[star];
        // Index 0 holds the one-star votes, hence star + 1 as the weight. Counts of 1, 0, 0, 0 and
        // 3 give a total of 4, a sum of 1 + 15 = 16 and an average of 4.0.
        sum += item.starCounts[star] * (star + 1);
        rating["Count" + std::to_string(star + 1) + "Star"] = item.starCounts[star];
    }
    rating["TotalCount"] = total;
    // An unrated item has no average: it sorts last in `rating/average desc`.
    if (total > 0) rating["Average"] = static_cast<double>(sum) / static_cast<double>(total);
    return rating;
}

// The filter's `DisplayProperties/vid eq '...'` term when the whole filter requires it: the store then
// reads only that video's items through its index, with the id as a bound value.
std::optional<std::string> RequiredVid(const FilterNode* filter) {
    if (filter == nullptr) return std::nullopt;
    // The path is compared in lower case, and only a plain equality with a text counts; any other
    // comparison leaves the store's reading unnarrowed.
    const auto isVid = [](const FilterNode& node) {
        return node.kind == FilterNode::Kind::Compare && node.op == CompareOp::Eq && !node.relative &&
               node.path == std::vector<std::string>{"displayproperties", "vid"} &&
               node.value.kind == QueryValue::Kind::String;
    };
    if (isVid(*filter)) return filter->value.text;
    // Only direct children of a top-level And are looked at. A term under another kind of node
    // need not hold for every match, so narrowing by it could lose items. Missing a usable term
    // costs only speed, and with two different ids the first is taken, because SearchItems still
    // runs the whole filter on what the store returns.
    if (filter->kind == FilterNode::Kind::And) {
        for (const auto& child : filter->children) {
            if (isVid(*child)) return child->value.text;
        }
    }
    return std::nullopt;
}

// Words of a Search text with the search syntax's backslash escapes undone.
std::vector<std::string> SearchTerms(const std::string& search) {
    std::vector<std::string> terms;
    std::string term;
    for (size_t i = 0; i < search.size(); ++i) {
        char c = search[i];
        // An escaped character joins the current word whatever it is, so a backslash before a
        // space keeps "red car" as one term. A lone backslash at the very end has nothing to
        // escape and is kept as a character.
        if (c == '\\' && i + 1 < search.size()) {
            term += search[++i];
        } else if (c == ' ' || c == '\t') {
            // Several blanks in a row, or one at the start, add no empty term.
            if (!term.empty()) terms.push_back(Lower(term));
            term.clear();
        } else {
            term += c;
        }
    }
    if (!term.empty()) terms.push_back(Lower(term));
    return terms;
}

// Each term must occur somewhere as a part of the text, in any order and any field: "red" may
// match the title and "fast" a keyword. Every stored locale is searched, not just the requested
// language. Terms must already be in lower case, as SearchTerms leaves them.
bool MatchesSearch(const json& item, const std::vector<std::string>& terms,
                   const std::vector<DisplayPropertyIndex>& indexes) {
    if (terms.empty()) return true;
    std::string haystack;
    for (const char* name : {"Title", "Description"}) {
        if (const auto it = item.find(name); it != item.end() && it->is_object()) {
            // The line break keeps neighbouring texts apart: without it "sca" followed by "red"
            // would match the term "car".
            for (const auto& text : *it) haystack += text.is_string() ? text.get<std::string>() + "\n" : "";
        }
    }
    if (const auto it = item.find("Keywords"); it != item.end() && it->is_object()) {
        for (const auto& locale : *it) {
            // get<std::string> throws on anything but a text, so this relies on ItemReader having
            // let only texts into Values.
            for (const auto& word : locale.value("Values", json::array())) haystack += word.get<std::string>() + "\n";
        }
    }
    if (const auto props = item.find("DisplayProperties"); props != item.end() && props->is_object()) {
        for (const auto& index : indexes) {
            const auto value = props->find(index.name);
            // Of the display properties, just those indexed as SearchString are searched, and a
            // value that is not a text is passed over.
            if (index.type == IndexType::SearchString && value != props->end() && value->is_string()) {
                haystack += value->get<std::string>() + "\n";
            }
        }
    }
    haystack = Lower(haystack);
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return haystack.find(term) != std::string::npos; });
}

// Encodes where the next page starts and which query it belongs to; ReadContinuationToken takes it
// apart again, so the member names "o" and "q" must agree in both.
std::string ContinuationToken(size_t offset, const std::string& queryHash) {
    return crypto::Base64(json{{"o", offset}, {"q", queryHash}}.dump());
}

size_t ReadContinuationToken(const std::string& token, const std::string& queryHash) {
    std::string text;
    const ApiError invalid =
        ApiError::Make(400, "InvalidContinuationToken", 1240, "The continuation token is not valid for this search");
    if (!crypto::FromBase64(token, text)) Fail(invalid);
    // With exceptions turned off, broken JSON gives a discarded value, which is no object and so
    // ends in the same error as the other cases.
    const json parsed = json::parse(text, nullptr, false);
    // The order matters here too: "o" must be known to exist before operator[] reads it from a
    // const object. The unsigned test turns away negative and fractional offsets before the
    // conversion to size_t.
    if (!parsed.is_object() || !parsed.contains("o") || !parsed["o"].is_number_unsigned() ||
        parsed.value("q", "") != queryHash) {
        Fail(invalid);
    }
    return parsed["o"].get<size_t>();
}

}  // namespace

// The signing secret is read from the store once, here, and kept for UploadSignature.
CatalogService::CatalogService(CatalogStore& store, const ServerOptions& options)
    : store_(store), options_(options), secret_(store.SigningSecret()) {}

json CatalogService::EntityKey(const std::string& entityId) const {
    return {{"Id", entityId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}};
}

// Makes a session ticket and an entity token from separate random values, stores both for the
// account with the same expiry, and returns them in the shape a login reply needs.
// LoginWithCustomID adds its own members to that object; GetEntityToken takes one part out of it.
json CatalogService::IssueCredentials(const Account& account, int64_t nowMs) {
    const int64_t expires = nowMs + options_.credentialLifetimeMs;
    const std::string ticket = crypto::RandomHex(32);
    const std::string token = crypto::RandomHex(32);
    store_.StoreCredential(CredentialKind::SessionTicket, ticket, account.playFabId, expires);
    store_.StoreCredential(CredentialKind::EntityToken, token, account.playFabId, expires);
    return {{"SessionTicket", ticket},
            {"EntityToken",
             {{"EntityToken", token},
              {"TokenExpiration", FormatIsoDate(expires)},
              {"Entity", EntityKey(account.entityId)}}}};
}

json CatalogService::LoginWithCustomID(const json& request) {
    const std::string titleId = OptionalString(request, "TitleId");
    if (titleId.empty()) Fail(ApiError::InvalidParams("TitleId", "The TitleId field is required."));
    if (titleId != options_.titleId) {
        Fail(ApiError::Make(400, "InvalidTitleId", 1004, "Invalid title id given: " + titleId));
    }
    const std::string customId = RequiredString(request, "CustomId");
    // Counts bytes, unlike the limits on texts that go through CodePoints.
    if (customId.size() > 100) Fail(ApiError::InvalidParams("CustomId", "longer than 100 characters"));
    const bool create = OptionalBool(request, "CreateAccount", "CreateAccount");
    const json* info = Optional(request, "InfoRequestParameters");
    if (info && !info->is_object()) Fail(ApiError::InvalidParams("InfoRequestParameters", "must be an object"));

    // The title, custom id, CreateAccount and the shape of InfoRequestParameters are checked by
    // now, so a request refused for one of these does not create an account.
    const int64_t now = options_.nowMs();
    bool created = false;
    // The store reports through `created` whether the account is new, and an empty result becomes
    // AccountNotFound.
    const auto account = store_.FindOrCreateAccount(customId, create, now, created);
    if (!account) Fail(ApiError::Make(400, "AccountNotFound", 1001, "User not found"));

    json data = IssueCredentials(*account, now);
    data["PlayFabId"] = account->playFabId;
    data["NewlyCreated"] = created;
    // This is the time held in the account record, while LastLogin in the account info below is
    // the time of this call.
    data["LastLoginTime"] = FormatIsoDate(account->lastLoginMs);
    json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
    if (info && OptionalBool(*info, "GetUserAccountInfo", "InfoRequestParameters.GetUserAccountInfo")) {
        json titleInfo = {{"Created", FormatIsoDate(account->createdMs)},
                          {"LastLogin", FormatIsoDate(now)},
                          {"isBanned", false},
                          {"TitlePlayerAccount", {{"Id", account->entityId}, {"Type", "title_player_account"}}}};
        if (account->displayName) titleInfo["DisplayName"] = *account->displayName;
        // The custom id is a credential: it is not echoed back.
        payload["AccountInfo"] = {{"PlayFabId", account->playFabId},
                                  {"Created", FormatIsoDate(account->createdMs)},
                                  {"TitleInfo", titleInfo}};
    }
    if (info && OptionalBool(*info, "GetTitleData", "InfoRequestParameters.GetTitleData")) {
        const auto all = store_.TitleData();
        json titleData = json::object();
        const json* keys = Optional(*info, "TitleDataKeys");
        // A missing or empty TitleDataKeys, or one that is not an array, means the whole title
        // data. With a list, unknown keys and entries that are not texts are skipped without an
        // error: ["a", "b"] with only "a" stored returns just "a".
        if (keys && keys->is_array() && !keys->empty()) {
            for (const json& key : *keys) {
                if (!key.is_string()) continue;
                if (const auto it = all.find(key.get<std::string>()); it != all.end())
                    titleData[it->first] = it->second;
            }
        } else {
            for (const auto& [key, value] : all) titleData[key] = value;
        }
        payload["TitleData"] = titleData;
    }
    if (info && OptionalBool(*info, "GetUserData", "InfoRequestParameters.GetUserData"))
        payload["UserData"] = json::object();
    data["InfoResultPayload"] = payload;
    return data;
}

// The limits count characters. A missing name reads as "" with length 0 and is refused by the same
// check as a short one.
json CatalogService::UpdateUserTitleDisplayName(const Account& caller, const json& request) {
    const std::string name = OptionalString(request, "DisplayName");
    const size_t length = CodePoints(name);
    if (length < 3 || length > 25) {
        Fail(ApiError::InvalidParams("DisplayName", "The DisplayName field must be between 3 and 25 characters long."));
    }
    // Three spaces pass the length check, so blank names need a test of their own. Both tests work
    // on bytes as unsigned char, which keeps the parts of a multi-byte character, all 0x80 or
    // above, out of the control range.
    const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    const bool control = std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (blank || control)
        Fail(ApiError::InvalidParams("DisplayName", "The DisplayName field has no visible characters."));
    if (!store_.SetDisplayName(caller.playFabId, name)) {
        Fail(ApiError::Make(400, "NameNotAvailable", 1058, "Name not available"));
    }
    return {{"DisplayName", name}};
}

// Goes through IssueCredentials, so a new session ticket is stored as well, although the reply
// holds only the entity token, its expiry and the entity.
json CatalogService::GetEntityToken(const Account& caller) {
    json issued = IssueCredentials(caller, options_.nowMs());
    return issued["EntityToken"];
}

// Signs the id and the file name joined by a slash. CreateUploadUrls lets no slash into a name, so
// the joined text can be split in one way only. The same id, name and secret give the same
// signature, so it can be worked out again instead of being stored.
std::string CatalogService::UploadSignature(const std::string& id, const std::string& fileName) const {
    return crypto::HmacSha256Hex(secret_, id + "/" + fileName);
}

json CatalogService::CreateUploadUrls(const Account& caller, const json& request, const std::string& baseUrl) {
    const json* files = Optional(request, "Files");
    if (files == nullptr || !files->is_array() || files->empty() || files->size() > 10) {
        Fail(ApiError::InvalidParams("Files", "one to ten files"));
    }
    json urls = json::array();
    for (const json& file : *files) {
        if (!file.is_object()) Fail(ApiError::InvalidParams("Files", "must be objects"));
        const std::string name = OptionalString(file, "FileName", "Files.FileName");
        // The name becomes the last part of the address: plain characters only, no folders.
        const bool plain = !name.empty() && name.size() <= 100 && name != "." && name != ".." &&
                           std::all_of(name.begin(), name.end(), [](unsigned char c) {
                               return std::isalnum(c) || c == '.' || c == '-' || c == '_';
                           });
        if (!plain) Fail(ApiError::InvalidParams("Files.FileName", "letters, digits, '.', '-' and '_' only"));
        // The values follow the order of Upload's fields, so a change to that struct must be
        // matched here. The record starts with its flags off and no item; CreateDraftItem later
        // refuses it until it is filled.
        Upload upload{crypto::NewGuid(), caller.entityId, name, options_.nowMs(), false, std::nullopt, false};
        store_.CreateUpload(upload);
        // The address is baseUrl, then "/blobs/", the id, the file name and the signature as
        // `sig`. The name goes in without URL encoding, which the characters allowed above do not
        // need.
        urls.push_back(
            {{"Id", upload.id},
             {"FileName", name},
             {"Url", baseUrl + "/blobs/" + upload.id + "/" + name + "?sig=" + UploadSignature(upload.id, name)}});
    }
    return {{"UploadUrls", urls}};
}

// Turns a stored copy into reply JSON. The caller picks the draft or the published copy, and the
// rating comes from the item's current star counts. It works on a copy, so the stored JSON stays
// without a rating and with relative addresses.
json CatalogService::Present(const StoredItem& item, const json& copy, const std::string& baseUrl) const {
    json out = copy;
    out["Rating"] = RatingOf(item);
    if (auto contents = out.find("Contents"); contents != out.end()) {
        for (json& content : *contents) {
            const std::string url = content.value("Url", "");
            // Stored addresses begin with "/blobs/" and name no host, so the same item can be
            // served under different base addresses. An address that starts otherwise is left as
            // it is.
            if (url.rfind("/blobs/", 0) == 0) content["Url"] = baseUrl + url;
        }
    }
    return out;
}

// Checks the whole request, then its uploads, and only then stores a draft. An upload that already
// belongs to an item marks the call as a repeat, which gets that item's draft back instead of a
// second one.
json CatalogService::CreateDraftItem(const Account& caller, const json& request, const std::string& baseUrl) {
    const json* itemIn = Optional(request, "Item");
    if (itemIn == nullptr) Fail(ApiError::InvalidParams("Item", "The Item field is required."));
    ItemReader reader(*itemIn);
    json item = reader.Read();
    std::vector<json> contents = reader.Contents();
    // Read before anything is stored, so a bad Publish value does not leave a draft behind.
    const bool publish = OptionalBool(request, "Publish", "Publish");

    std::vector<std::string> uploadIds;
    std::optional<std::string> existing;
    for (json& content : contents) {
        const std::string id = content["Id"];
        const auto upload = store_.FindUpload(id);
        // Only the player's own, filled uploads become contents; the address is the server's, never the request's.
        if (!upload || upload->owner != caller.entityId) {
            Fail(ApiError::InvalidParams("Item.Contents.Id", "no upload " + id + " of this player"));
        }
        if (!upload->filled) Fail(ApiError::InvalidParams("Item.Contents.Id", "upload " + id + " has no file yet"));
        // Only noted here: the loop goes on, so the remaining contents must still be the caller's
        // own and filled. If several uploads belong to items, the last one's item is used.
        if (upload->itemId) existing = upload->itemId;
        content["Url"] = "/blobs/" + upload->id + "/" + upload->fileName;
        uploadIds.push_back(id);
    }
    // Answers with the draft already in the store; the fields of the present request do not change
    // it.
    const auto sameDraft = [&](const std::string& id) -> json {
        // A retried CreateDraftItem after a lost reply: the same draft, not a second item.
        const auto stored = store_.FindItem(id);
        if (!stored) Fail(ApiError::NotFound());
        // Publishes only an item that has no published copy yet, so repeating the call does not
        // publish it again. The reply is built from the draft read above.
        if (publish && stored->published.is_null()) PublishDraftItem(caller, {{"Id", stored->id}});
        return {{"Item", Present(*stored, stored->draft, baseUrl)}};
    };
    if (existing) return sameDraft(*existing);
    // Set even when there are no contents, so a draft has a Contents array.
    item["Contents"] = contents;

    const int64_t now = options_.nowMs();
    StoredItem stored;
    stored.id = crypto::NewGuid();
    stored.creator = caller.entityId;
    // The ETag is kept beside the draft and also inside it. Both must be the same value: clients
    // read the one in the JSON, and PublishDraftItem compares theirs with the field.
    stored.etag = crypto::RandomHex(8);
    stored.createdMs = stored.modifiedMs = now;
    item["Id"] = stored.id;
    item["CreatorEntity"] = EntityKey(caller.entityId);
    item["CreationDate"] = FormatIsoDate(now);
    item["LastModifiedDate"] = FormatIsoDate(now);
    item["ETag"] = stored.etag;
    stored.draft = item;
    // Two retries at once: the one that comes second finds the first one's draft.
    if (const auto raced = store_.CreateItem(stored, uploadIds)) return sameDraft(*raced);
    // Must come after CreateItem, because PublishDraftItem reads the item back from the store. A
    // publish that ends as "Failed" does not fail this call; GetItemPublishStatus tells the
    // outcome.
    if (publish) PublishDraftItem(caller, {{"Id", stored.id}});
    return {{"Item", Present(stored, stored.draft, baseUrl)}};
}

// Replaces the published copy with the draft if the contents have their files. The reply is an
// empty object whether the status is "Succeeded" or "Failed"; the result is stored for
// GetItemPublishStatus.
json CatalogService::PublishDraftItem(const Account& caller, const json& request) {
    const std::string id = RequiredString(request, "Id");
    const auto item = store_.FindItem(id);
    // Another player's item is reported as missing: its existence is none of the caller's business.
    if (!item || item->creator != caller.entityId) Fail(ApiError::NotFound());
    const std::string etag = OptionalString(request, "ETag");
    // Without an ETag the caller publishes whatever the draft is now; with one, a mismatch is a
    // 409 and nothing is written.
    if (!etag.empty() && etag != item->etag) {
        Fail(ApiError::Make(409, "ConcurrentEditError", 1133, "The item was changed since this ETag was read"));
    }
    std::string status = "Succeeded", message = "Published";
    // Runs through the contents without stopping at the first gap, so with two files missing the
    // message names the second.
    for (const json& content : item->draft.value("Contents", json::array())) {
        if (!store_.ReadBlob(content.value("Id", ""))) {
            status = "Failed";
            message = "The content " + content.value("Id", "") + " has no file";
        }
    }
    json published = item->draft;
    // Changes the published copy only; the draft keeps its own date.
    published["LastModifiedDate"] = FormatIsoDate(options_.nowMs());
    if (status == "Succeeded") {
        store_.PublishItem(id, published, status, message, options_.nowMs());
    } else {
        // A failed attempt hands back the published copy the item already had, or null if it had
        // none, so players keep seeing the earlier version and only the status and message are
        // new.
        store_.PublishItem(id, item->published.is_null() ? json() : item->published, status, message, options_.nowMs());
    }
    return json::object();
}

// Returns the result and message last stored for the item, to its creator only; others get the
// same error as for a missing item.
json CatalogService::GetItemPublishStatus(const Account& caller, const json& request) {
    const std::string id = RequiredString(request, "Id");
    const auto item = store_.FindItem(id);
    if (!item || item->creator != caller.entityId) Fail(ApiError::NotFound());
    return {{"Result", item->publishStatus}, {"StatusMessage", item->publishMessage}};
}

// Parses the query, gathers matches by an index plan or by a scan, then trims them to one page.
// The account is unnamed because the results do not depend on who asks.
json CatalogService::SearchItems(const Account&, const json& request, const std::string& baseUrl) {
    int64_t count = 10;
    if (const json* given = Optional(request, "Count")) {
        // The type test comes first because get throws on a text. It also refuses 10.0, which JSON
        // reads as a floating-point number.
        if (!given->is_number_integer() || given->get<int64_t>() < 1 || given->get<int64_t>() > 50) {
            Fail(ApiError::InvalidParams("Count", "The Count field must be between 1 and 50."));
        }
        count = given->get<int64_t>();
    }
    const std::string filterText = OptionalString(request, "Filter");
    const std::string orderText = OptionalString(request, "OrderBy");
    const std::string search = OptionalString(request, "Search");
    const std::string select = Lower(OptionalString(request, "Select"));
    const std::string language = Upper(OptionalString(request, "Language"));
    // Runs either parser and turns its QueryError into a 400 whose details list the message under
    // the request field at fault.
    const auto parsed = [this](const char* field, auto parse, const std::string& text) {
        try {
            return parse(text, options_.displayPropertyIndexes);
        } catch (const QueryError& e) {
            ApiError error = ApiError::Make(400, "CatalogSearchParameterInvalid", 4008, e.what());
            error.details = {{field, json::array({e.what()})}};
            Fail(error);
        }
    };
    const std::unique_ptr<FilterNode> filter = parsed("Filter", ParseFilter, filterText);
    const std::vector<OrderTerm> order = parsed("OrderBy", ParseOrderBy, orderText);
    // Ties a token to the filter, order and search text, because an offset means nothing in
    // another result. Count, Select and Language are left out, so a client may change them between
    // pages: after a page of 10 it can ask for 20 and go on at offset 10.
    const std::string queryHash = crypto::Sha256Hex(filterText + "\n" + orderText + "\n" + search).substr(0, 16);
    size_t offset = 0;
    if (const std::string token = OptionalString(request, "ContinuationToken"); !token.empty()) {
        offset = ReadContinuationToken(token, queryHash);
    }

    const auto terms = SearchTerms(search);
    const int64_t now = options_.nowMs();
    std::vector<json> matches;  // from the item at `offset` of the whole result
    // The plan is used when there are no search terms, the option is on and SearchPlan can express
    // the filter and order. Search words need the scan, as MatchesSearch works on the item's JSON.
    const auto plan = terms.empty() && options_.plannedSearch ? SearchPlan::For(filter.get(), order) : std::nullopt;
    if (plan) {
        // One row more than the page says whether there is a next page.
        for (const StoredItem& stored : store_.PlannedSearch(*plan, now, static_cast<int64_t>(offset), count + 1)) {
            matches.push_back(Present(stored, stored.published, baseUrl));
        }
    } else {
        for (const StoredItem& stored : store_.SearchablePublishedItems(RequiredVid(filter.get()), now)) {
            // Presented before it is filtered and sorted, since the rating that a filter or order
            // may name exists only in the presented item.
            json item = Present(stored, stored.published, baseUrl);
            if (MatchesFilter(filter.get(), item) && MatchesSearch(item, terms, options_.displayPropertyIndexes)) {
                matches.push_back(std::move(item));
            }
        }
        SortItems(matches, order);
        // Cut after sorting, because the offset counts places in the ordered result. The min
        // covers a result that shrank between pages: offset 30 with 25 matches left gives an empty
        // page and no token, where erasing past the end would be undefined.
        matches.erase(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(std::min(offset, matches.size())));
    }

    // Bulky members are sent only when asked for; locale maps keep NEUTRAL and the requested language.
    const bool withContents = select.find("contents") != std::string::npos;
    json items = json::array();
    for (size_t i = 0; i < matches.size() && items.size() < static_cast<size_t>(count); ++i) {
        json& item = matches[i];
        // Emptied, not removed, so a client still finds the array.
        if (!withContents) item["Contents"] = json::array();
        // Search replies carry thumbnails alone; GetItem returns the images in full.
        if (auto images = item.find("Images"); images != item.end()) {
            json thumbnails = json::array();
            for (const json& image : *images) {
                if (image.value("Type", "") == "Thumbnail") thumbnails.push_back(image);
            }
            *images = thumbnails;
        }
        for (const char* name : {"Title", "Description", "Keywords"}) {
            auto texts = item.find(name);
            if (texts == item.end() || !texts->is_object()) continue;
            json kept = json::object();
            for (auto it = texts->begin(); it != texts->end(); ++it) {
                // The language was put in upper case above to fit the keys as ItemReader stores
                // them. If the item lacks that language, just NEUTRAL is left.
                if (it.key() == "NEUTRAL" || it.key() == language) kept[it.key()] = it.value();
            }
            *texts = kept;
        }
        // Moves the item out but leaves its slot, so matches.size() still counts what was found
        // when the token is decided below.
        items.push_back(std::move(item));
    }
    json data = {{"Items", items}};
    // Left-over matches mean another page. With offset 20, a Count of 10 and 11 matches, 10 items
    // go out and the token says 30; with exactly 10 matches there is no token and the client
    // stops.
    if (items.size() < matches.size()) data["ContinuationToken"] = ContinuationToken(offset + items.size(), queryHash);
    return data;
}

// Once an item is published, everyone gets the published copy, its creator included; the draft is
// returned only while there is none. The refusals use the same NotFound as an unknown id, so they
// do not tell that the item exists.
json CatalogService::GetItem(const Account& caller, const json& request, const std::string& baseUrl) {
    const std::string id = RequiredString(request, "Id");
    const auto item = store_.FindItem(id);
    if (!item) Fail(ApiError::NotFound());
    if (!item->published.is_null()) {
        // A scheduled item is its creator's until its start date.
        const auto start = ParseIsoDate(item->published.value("StartDate", ""));
        // Without a start date there is nothing to wait for, and an item whose start is exactly
        // now is already open.
        if (start && *start > options_.nowMs() && item->creator != caller.entityId) Fail(ApiError::NotFound());
        return {{"Item", Present(*item, item->published, baseUrl)}};
    }
    // A draft is visible to its creator only.
    if (item->creator != caller.entityId) Fail(ApiError::NotFound());
    return {{"Item", Present(*item, item->draft, baseUrl)}};
}

// Checks the review's fields first, then whether the item can be reviewed, then stores one review
// under the item and the caller.
json CatalogService::ReviewItem(const Account& caller, const json& request) {
    const std::string id = RequiredString(request, "Id");
    const json* review = Optional(request, "Review");
    if (review == nullptr || !review->is_object())
        Fail(ApiError::InvalidParams("Review", "The Review field is required."));
    const json* rating = Optional(*review, "Rating");
    if (rating == nullptr || !rating->is_number_integer() || rating->get<int64_t>() < 1 || rating->get<int64_t>() > 5) {
        Fail(ApiError::InvalidParams("Review.Rating", "The Rating field must be between 1 and 5."));
    }
    StoredReview stored;
    stored.rating = static_cast<int>(rating->get<int64_t>());
    stored.title = OptionalString(*review, "Title", "Review.Title");
    stored.text = OptionalString(*review, "ReviewText", "Review.ReviewText");
    stored.isInstalled = OptionalBool(*review, "IsInstalled", "Review.IsInstalled");
    stored.itemVersion = OptionalString(*review, "ItemVersion", "Review.ItemVersion");
    stored.locale = OptionalString(*review, "Locale", "Review.Locale");
    // One error covers both limits, and it names ReviewText even when the title is the longer one.
    if (CodePoints(stored.title) > 512 || CodePoints(stored.text) > 10000) {
        Fail(ApiError::InvalidParams("Review.ReviewText", "too long"));
    }
    const auto item = store_.FindItem(id);
    // Only publicly visible items can be reviewed.
    const auto start =
        item ? ParseIsoDate(item->published.is_object() ? item->published.value("StartDate", "") : "") : std::nullopt;
    if (!item || item->published.is_null() || item->published.value("IsHidden", false) ||
        (start && *start > options_.nowMs())) {
        Fail(ApiError::NotFound());
    }
    // Comes after the visibility test, so creators get NotFound for their own unpublished item and
    // this error for a public one.
    if (item->creator == caller.entityId) {
        Fail(ApiError::Make(400, "CatalogBadRequest", 4013, "Creators cannot review their own items"));
    }
    const auto previous = store_.FindReview(id, caller.entityId);
    // Reviewing the same item again keeps the first review's id, with new contents and a new
    // submission time.
    stored.reviewId = previous ? previous->reviewId : crypto::NewGuid();
    stored.submittedMs = options_.nowMs();
    store_.PutReview(id, caller.entityId, stored);
    return json::object();
}

json CatalogService::GetEntityItemReview(const Account& caller, const json& request) {
    const std::string id = RequiredString(request, "Id");
    const auto item = store_.FindItem(id);
    // An unpublished item is known to its creator alone, so for others it is the same as a missing
    // one.
    if (!item || (item->published.is_null() && item->creator != caller.entityId)) Fail(ApiError::NotFound());
    const auto review = store_.FindReview(id, caller.entityId);
    // A caller without a review gets a full object of empty values, with rating 0 and kNoReviewId,
    // and not an error. Clients can tell it by the id or by the absent ReviewerEntity. The helpful
    // counts and category ratings are fixed values in either case.
    json out = {{"ReviewId", review ? review->reviewId : kNoReviewId},
                {"ItemId", review ? id : ""},
                {"Rating", review ? review->rating : 0},
                {"Title", review ? review->title : ""},
                {"ReviewText", review ? review->text : ""},
                {"IsInstalled", review ? review->isInstalled : false},
                {"ItemVersion", review ? review->itemVersion : ""},
                {"Locale", review ? review->locale : ""},
                {"HelpfulPositive", 0},
                {"HelpfulNegative", 0},
                {"CategoryRatings", json::object()},
                {"Submitted", review ? FormatIsoDate(review->submittedMs) : std::string(kNoDate)}};
    if (review) out["ReviewerEntity"] = {{"Id", caller.entityId}, {"Type", "title_player_account"}};
    return {{"Review", out}};
}

}  // namespace korvane::server
