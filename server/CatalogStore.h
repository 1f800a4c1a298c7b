#pragma once
// Everything the server keeps, in one SQLite file: accounts (custom ids, tickets and tokens only as
// SHA-256 hashes), title data, uploaded blobs, catalog items with their draft and published copies,
// and reviews. Every change is one transaction; the schema carries a version (PRAGMA user_version).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/SearchPlan.h"
#include "server/SqliteDatabase.h"

namespace korvane::server {

struct Account {
    std::string playFabId;
    std::string entityId;
    std::optional<std::string> displayName;
    int64_t createdMs = 0;
    int64_t lastLoginMs = 0;
};

enum class CredentialKind { SessionTicket = 0, EntityToken = 1 };

struct Upload {
    std::string id;
    std::string owner;  // entity id of the player who asked for it
    std::string fileName;
    int64_t createdMs = 0;
    bool filled = false;
    std::optional<std::string> itemId;  // the item whose content it is
    bool published = false;             // its item has a published copy: the blob is read-only and public
};

struct Blob {
    std::string bytes;
    std::string contentType;
};

struct StoredItem {
    std::string id;
    std::string creator;  // entity id
    nlohmann::json draft;
    nlohmann::json published;  // null until published
    std::string etag;
    int64_t createdMs = 0;
    int64_t modifiedMs = 0;
    std::string publishStatus = "Unknown";
    std::string publishMessage;
    int64_t starCounts[5] = {0, 0, 0, 0, 0};
};

struct StoredReview {
    std::string reviewId;
    int rating = 0;
    std::string title;
    std::string text;
    bool isInstalled = false;
    std::string itemVersion;
    std::string locale;
    int64_t submittedMs = 0;
};

// The condition for an item that searches show, with the time as parameter ?1 (fixed SQL).
inline constexpr const char* kVisibleNow =
    "searchable = 1 AND (start_ms IS NULL OR start_ms <= ?1) AND (end_ms IS NULL OR end_ms > ?1)";

class CatalogStore {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the database; throws SqliteError when it cannot (or when it was written by a
    // newer server, whose schema this one does not know).
    explicit CatalogStore(const std::string& path);

    // The secret that signs upload addresses, made once per database so that addresses survive a restart.
    std::string SigningSecret();

    // The account of a custom id, created when missing and `create` is set; `created` says which.
    std::optional<Account> FindOrCreateAccount(const std::string& customId, bool create, int64_t nowMs, bool& created);
    void StoreCredential(CredentialKind kind, const std::string& credential, const std::string& playFabId,
                         int64_t expiresMs);
    // The account a credential belongs to: nothing when unknown; `expired` set when it is known but old.
    std::optional<Account> AccountByCredential(CredentialKind kind, const std::string& credential, int64_t nowMs,
                                               bool& expired);
    // False when another account of the title has the name already.
    [[nodiscard]] bool SetDisplayName(const std::string& playFabId, const std::string& name);

    void SetTitleData(const std::string& key, const std::string& value);
    std::map<std::string, std::string> TitleData();

    void CreateUpload(const Upload& upload);
    std::optional<Upload> FindUpload(const std::string& id);
    // False when the upload's item was published meanwhile: a published blob stays as it was.
    [[nodiscard]] bool FillUpload(const std::string& id, const Blob& blob);
    std::optional<Blob> ReadBlob(const std::string& id);

    // A new draft; its contents' uploads are tied to it in the same transaction. When one of them is
    // tied to an item already (a retried call), nothing is written and that item's id is returned.
    std::optional<std::string> CreateItem(const StoredItem& item, const std::vector<std::string>& uploadIds);
    std::optional<StoredItem> FindItem(const std::string& id);
    // Replaces the published copy with `published`, sets the status and marks the item's uploads published.
    void PublishItem(const std::string& id, const nlohmann::json& published, const std::string& status,
                     const std::string& message, int64_t nowMs);
    // Published items that are not hidden and inside their start and end dates at `nowMs`, optionally
    // only those of one video (`vid` display property).
    std::vector<StoredItem> SearchablePublishedItems(const std::optional<std::string>& vid, int64_t nowMs);
    // The page of such items a plan selects, in its order.
    std::vector<StoredItem> PlannedSearch(const SearchPlan& plan, int64_t nowMs, int64_t offset, int64_t limit);

    std::optional<StoredReview> FindReview(const std::string& itemId, const std::string& reviewer);
    // Adds or replaces the reviewer's review and updates the item's star counts in one transaction.
    void PutReview(const std::string& itemId, const std::string& reviewer, const StoredReview& review);

    SqliteDatabase& database() { return db_; }

private:
    void Migrate();
    StoredItem ReadItem(SqliteStatement& row);

    SqliteDatabase db_;
};

}  // namespace korvane::server
