/*
 * Keeps accounts, credentials, title data, uploads, items and reviews in one SQLite database and
 * turns rows into plain structs for the callers. Methods that write run inside a Transaction and
 * must reach Commit, while read-only ones hold the database lock until their rows are copied out.
 * An item's life runs through CreateUpload, FillUpload, CreateItem, which ties the uploads to it,
 * and PublishItem, after which its uploads can no longer be filled. Item queries share one column
 * list that ReadItem decodes by position. Values used for searching are copied out of the
 * published JSON or computed from star counts at write time.
 */
#include "server/CatalogStore.h"

#include <algorithm>

#include "server/Crypto.h"
#include "server/IsoDate.h"

namespace korvane::server {

namespace {

// Because of IF NOT EXISTS, running this on an existing database only adds missing tables and
// indexes; editing a column here does not change a table that is already there. In `items`,
// searchable, vid, level, start_ms and end_ms are copies that PublishItem takes from the published
// JSON, and rating_count and rating_average are derived from count1 to count5 by PutReview.
// display_name may be NULL for many accounts at once, since SQLite's UNIQUE treats NULLs as
// distinct.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
    playfab_id TEXT PRIMARY KEY,
    custom_id_hash TEXT NOT NULL UNIQUE,
    entity_id TEXT NOT NULL UNIQUE,
    display_name TEXT UNIQUE,
    created_ms INTEGER NOT NULL,
    last_login_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS credentials (
    hash TEXT PRIMARY KEY,
    kind INTEGER NOT NULL,
    playfab_id TEXT NOT NULL REFERENCES accounts(playfab_id),
    expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS credentials_by_expiry ON credentials(expires_ms);
CREATE TABLE IF NOT EXISTS title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS items (
    id TEXT PRIMARY KEY,
    creator TEXT NOT NULL,
    draft TEXT NOT NULL,
    published TEXT,
    etag TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    modified_ms INTEGER NOT NULL,
    publish_status TEXT NOT NULL DEFAULT 'Unknown',
    publish_message TEXT NOT NULL DEFAULT '',
    searchable INTEGER NOT NULL DEFAULT 0,
    vid TEXT,
    level REAL,
    start_ms INTEGER,
    end_ms INTEGER,
    count1 INTEGER NOT NULL DEFAULT 0, count2 INTEGER NOT NULL DEFAULT 0, count3 INTEGER NOT NULL DEFAULT 0,
    count4 INTEGER NOT NULL DEFAULT 0, count5 INTEGER NOT NULL DEFAULT 0,
    rating_count INTEGER NOT NULL DEFAULT 0,
    rating_average REAL);
CREATE INDEX IF NOT EXISTS items_by_vid_and_date ON items(searchable, vid, created_ms);
CREATE INDEX IF NOT EXISTS items_by_vid_and_level ON items(searchable, vid, level);
CREATE INDEX IF NOT EXISTS items_by_vid_and_rating ON items(searchable, vid, rating_average);
CREATE INDEX IF NOT EXISTS items_by_date ON items(searchable, created_ms);
CREATE TABLE IF NOT EXISTS uploads (
    id TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    file_name TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    bytes BLOB,
    content_type TEXT,
    item_id TEXT REFERENCES items(id));
CREATE TABLE IF NOT EXISTS reviews (
    item_id TEXT NOT NULL REFERENCES items(id),
    reviewer TEXT NOT NULL,
    review_id TEXT NOT NULL,
    rating INTEGER NOT NULL,
    title TEXT NOT NULL,
    text TEXT NOT NULL,
    is_installed INTEGER NOT NULL,
    item_version TEXT NOT NULL,
    locale TEXT NOT NULL,
    submitted_ms INTEGER NOT NULL,
    PRIMARY KEY (item_id, reviewer));
)sql";

// The order is a contract with ReadItem, which reads by index: id is 0, published is 3 and count1
// to count5 are 9 to 13. Insert or move a column here only together with the indexes there.
constexpr const char* kItemColumns =
    "id, creator, draft, published, etag, created_ms, modified_ms, publish_status, publish_message, "
    "count1, count2, count3, count4, count5";

// Uniqueness is not checked here; it rests on the PRIMARY KEY and UNIQUE constraints of
// `accounts`, which reject a repeated id on insert.
std::string NewPlayerId() {
    std::string id = crypto::RandomHex(8);
    // Taking unsigned char matters because std::toupper is undefined for negative values other
    // than EOF.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    return id;
}

// Expects playfab_id, entity_id, display_name, created_ms and last_login_ms as the first five
// columns, in that order. A query may append more, as AccountByCredential does with expires_ms at
// index 5.
Account ReadAccount(SqliteStatement& row) {
    return Account{row.Text(0), row.Text(1), row.OptionalText(2), row.Int(3), row.Int(4)};
}

}  // namespace

CatalogStore::CatalogStore(const std::string& path) : db_(path) { Migrate(); }

// Runs in the constructor, so no other method sees a database without its tables. A new SQLite
// file reports user_version 0, which passes the check and is then stamped with kSchemaVersion in
// the same transaction as the tables.
void CatalogStore::Migrate() {
    SqliteDatabase::Transaction transaction(db_);
    auto version = db_.Prepare("PRAGMA user_version");
    version.Step();
    const int64_t found = version.Int(0);
    // Refusing before any write leaves a newer database exactly as it was, instead of stamping it
    // with a lower version.
    if (found > kSchemaVersion) {
        throw SqliteError("the database was written by a newer korvane-server (schema " + std::to_string(found) + ")");
    }
    db_.Execute(kSchema);
    db_.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.Commit();
}

// Creates the secret on the first call and returns the stored one afterwards, so signatures made
// before a restart still match. Deleting the meta row would invalidate them.
std::string CatalogStore::SigningSecret() {
    SqliteDatabase::Transaction transaction(db_);
    auto read = db_.Prepare("SELECT value FROM meta WHERE key = 'signing_secret'");
    if (read.Step()) return read.Text(0);
    const std::string secret = crypto::RandomHex(32);
    db_.Prepare("INSERT INTO meta (key, value) VALUES ('signing_secret', ?1)").Bind(1, secret).Run();
    transaction.Commit();
    return secret;
}

// Looks the account up by the hash of customId; the custom id itself is not stored. Returns
// nullopt when there is no match and `create` is false, and sets `created` only when a row was
// inserted.
std::optional<Account> CatalogStore::FindOrCreateAccount(const std::string& customId, bool create, int64_t nowMs,
                                                         bool& created) {
    created = false;
    const std::string hash = crypto::Sha256Hex(customId);
    SqliteDatabase::Transaction transaction(db_);
    auto find = db_.Prepare(
        "SELECT playfab_id, entity_id, display_name, created_ms, last_login_ms FROM accounts WHERE custom_id_hash = "
        "?1");
    find.Bind(1, hash);
    std::optional<Account> account;
    if (find.Step()) {
        // Read before the login time is updated below, so for an existing account the returned
        // struct carries the previous login, not nowMs.
        account = ReadAccount(find);
    } else if (create) {
        account = Account{NewPlayerId(), NewPlayerId(), std::nullopt, nowMs, nowMs};
        db_.Prepare(
               "INSERT INTO accounts (playfab_id, custom_id_hash, entity_id, created_ms, last_login_ms) "
               "VALUES (?1, ?2, ?3, ?4, ?4)")
            .Bind(1, account->playFabId)
            .Bind(2, hash)
            .Bind(3, account->entityId)
            .Bind(4, nowMs)
            .Run();
        created = true;
    } else {
        return std::nullopt;
    }
    db_.Prepare("UPDATE accounts SET last_login_ms = ?1 WHERE playfab_id = ?2")
        .Bind(1, nowMs)
        .Bind(2, account->playFabId)
        .Run();
    // Old credentials are of no use to anyone: drop them while we are here.
    db_.Prepare("DELETE FROM credentials WHERE expires_ms < ?1").Bind(1, nowMs).Run();
    transaction.Commit();
    return account;
}

// Only the hash is kept, so the credential cannot be read back from the database. The kind is
// stored as its number, which means renumbering CredentialKind would change the meaning of
// existing rows.
void CatalogStore::StoreCredential(CredentialKind kind, const std::string& credential, const std::string& playFabId,
                                   int64_t expiresMs) {
    SqliteDatabase::Transaction transaction(db_);
    db_.Prepare("INSERT INTO credentials (hash, kind, playfab_id, expires_ms) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, crypto::Sha256Hex(credential))
        .Bind(2, static_cast<int64_t>(kind))
        .Bind(3, playFabId)
        .Bind(4, expiresMs)
        .Run();
    transaction.Commit();
}

// The kind is part of the lookup, so a credential of one kind is not found when presented as
// another. `expired` tells a lapsed credential from an unknown one only while its row exists: the
// next successful FindOrCreateAccount deletes lapsed rows, and from then on they count as unknown.
std::optional<Account> CatalogStore::AccountByCredential(CredentialKind kind, const std::string& credential,
                                                         int64_t nowMs, bool& expired) {
    expired = false;
    auto lock = db_.Lock();
    auto find = db_.Prepare(
        "SELECT a.playfab_id, a.entity_id, a.display_name, a.created_ms, a.last_login_ms, c.expires_ms "
        "FROM credentials c JOIN accounts a ON a.playfab_id = c.playfab_id WHERE c.hash = ?1 AND c.kind = ?2");
    find.Bind(1, crypto::Sha256Hex(credential)).Bind(2, static_cast<int64_t>(kind));
    if (!find.Step()) return std::nullopt;
    // A credential ends at its expiry instant: with expires_ms 1000 it works at 999 and is refused
    // at 1000. The cleanup at login uses a strict comparison, so that row is deleted from 1001 on.
    if (find.Int(5) <= nowMs) {
        expired = true;
        return std::nullopt;
    }
    return ReadAccount(find);
}

// Returns false when another account holds the name. The account's own row is excluded from the
// check, so setting the current name again succeeds. SQLite's default comparison is
// case-sensitive, so names differing only in case count as different.
bool CatalogStore::SetDisplayName(const std::string& playFabId, const std::string& name) {
    SqliteDatabase::Transaction transaction(db_);
    auto taken = db_.Prepare("SELECT 1 FROM accounts WHERE display_name = ?1 AND playfab_id <> ?2");
    taken.Bind(1, name).Bind(2, playFabId);
    if (taken.Step()) return false;
    db_.Prepare("UPDATE accounts SET display_name = ?1 WHERE playfab_id = ?2").Bind(1, name).Bind(2, playFabId).Run();
    transaction.Commit();
    return true;
}

void CatalogStore::SetTitleData(const std::string& key, const std::string& value) {
    SqliteDatabase::Transaction transaction(db_);
    db_.Prepare("INSERT INTO title_data (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
    transaction.Commit();
}

std::map<std::string, std::string> CatalogStore::TitleData() {
    auto lock = db_.Lock();
    auto rows = db_.Prepare("SELECT key, value FROM title_data");
    std::map<std::string, std::string> out;
    while (rows.Step()) out[rows.Text(0)] = rows.Text(1);
    return out;
}

// Reserves the row without content: bytes stays NULL until FillUpload and item_id stays NULL until
// CreateItem, and other methods read those NULLs as "not filled" and "not tied".
void CatalogStore::CreateUpload(const Upload& upload) {
    SqliteDatabase::Transaction transaction(db_);
    db_.Prepare("INSERT INTO uploads (id, owner, file_name, created_ms) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, upload.id)
        .Bind(2, upload.owner)
        .Bind(3, upload.fileName)
        .Bind(4, upload.createdMs)
        .Run();
    transaction.Commit();
}

std::optional<Upload> CatalogStore::FindUpload(const std::string& id) {
    auto lock = db_.Lock();
    // The LEFT JOIN keeps an upload that belongs to no item yet; its published test then yields 0.
    // The bytes are only tested for NULL, so the content is not loaded here.
    auto find = db_.Prepare(
        "SELECT u.id, u.owner, u.file_name, u.created_ms, u.bytes IS NOT NULL, u.item_id, i.published IS NOT NULL "
        "FROM uploads u LEFT JOIN items i ON i.id = u.item_id WHERE u.id = ?1");
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    return Upload{find.Text(0),     find.Text(1),         find.Text(2),    find.Int(3),
                  find.Int(4) != 0, find.OptionalText(5), find.Int(6) != 0};
}

// Content may be replaced as often as wanted until the item it is tied to has been published. The
// condition sits inside the UPDATE, so check and write are one step. False means either an unknown
// id or a published item.
bool CatalogStore::FillUpload(const std::string& id, const Blob& blob) {
    SqliteDatabase::Transaction transaction(db_);
    db_.Prepare(
           "UPDATE uploads SET bytes = ?1, content_type = ?2 WHERE id = ?3 AND NOT EXISTS "
           "(SELECT 1 FROM items i WHERE i.id = uploads.item_id AND i.published IS NOT NULL)")
        .BindBlob(1, blob.bytes)
        .Bind(2, blob.contentType)
        .Bind(3, id)
        .Run();
    // The id is the primary key, so the count is 1 or 0.
    const bool filled = db_.Changes() == 1;
    transaction.Commit();
    return filled;
}

// An upload that was reserved but not filled gives nullopt, just like an unknown id.
std::optional<Blob> CatalogStore::ReadBlob(const std::string& id) {
    auto lock = db_.Lock();
    auto find = db_.Prepare("SELECT bytes, content_type FROM uploads WHERE id = ?1 AND bytes IS NOT NULL");
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    return Blob{find.Text(0), find.Text(1)};
}

// The result reads the other way round from most: nullopt means the item was created, while an id
// names the item that already owns one of the uploads, in which case nothing is written. Repeating
// a request with the same uploads therefore yields the first item's id instead of a second item.
std::optional<std::string> CatalogStore::CreateItem(const StoredItem& item, const std::vector<std::string>& uploadIds) {
    SqliteDatabase::Transaction transaction(db_);
    for (const auto& upload : uploadIds) {
        auto tied = db_.Prepare("SELECT item_id FROM uploads WHERE id = ?1 AND item_id IS NOT NULL");
        tied.Bind(1, upload);
        // All uploads are checked before the first write, so returning here without Commit loses
        // nothing.
        if (tied.Step()) return tied.Text(0);
    }
    // Columns left out take their defaults: published is NULL, publish_status is 'Unknown' and
    // searchable is 0 until PublishItem sets them.
    db_.Prepare("INSERT INTO items (id, creator, draft, etag, created_ms, modified_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, item.id)
        .Bind(2, item.creator)
        .Bind(3, item.draft.dump())
        .Bind(4, item.etag)
        .Bind(5, item.createdMs)
        .Bind(6, item.modifiedMs)
        .Run();
    // Comes after the insert because uploads.item_id references items(id).
    for (const auto& upload : uploadIds) {
        db_.Prepare("UPDATE uploads SET item_id = ?1 WHERE id = ?2").Bind(1, item.id).Bind(2, upload).Run();
    }
    transaction.Commit();
    return std::nullopt;
}

// Needs a row selected with kItemColumns. The JSON parser throws on malformed text, so a damaged
// draft or published column fails the whole read.
StoredItem CatalogStore::ReadItem(SqliteStatement& row) {
    StoredItem item;
    item.id = row.Text(0);
    item.creator = row.Text(1);
    item.draft = nlohmann::json::parse(row.Text(2));
    if (!row.IsNull(3)) item.published = nlohmann::json::parse(row.Text(3));
    item.etag = row.Text(4);
    item.createdMs = row.Int(5);
    item.modifiedMs = row.Int(6);
    item.publishStatus = row.Text(7);
    item.publishMessage = row.Text(8);
    // Star 0 is count1 at column 9 and star 4 is count5 at column 13.
    for (int star = 0; star < 5; ++star) item.starCounts[star] = row.Int(9 + star);
    return item;
}

std::optional<StoredItem> CatalogStore::FindItem(const std::string& id) {
    auto lock = db_.Lock();
    auto find = db_.Prepare(std::string("SELECT ") + kItemColumns + " FROM items WHERE id = ?1");
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    return ReadItem(find);
}

// Replaces the published copy and recomputes all the search columns from it, leaving the draft
// column alone. `published` must be a JSON object, and IsHidden, if present, a boolean; otherwise
// value() throws before anything is written.
void CatalogStore::PublishItem(const std::string& id, const nlohmann::json& published, const std::string& status,
                               const std::string& message, int64_t nowMs) {
    SqliteDatabase::Transaction transaction(db_);
    const bool hidden = published.value("IsHidden", false);
    // The display properties searches use most, in indexed columns (only values of the indexed type).
    std::optional<std::string> vid;
    // A level of 12 is stored as 12.0, while the string "12" leaves the column NULL.
    std::optional<double> level;
    if (const auto props = published.find("DisplayProperties"); props != published.end() && props->is_object()) {
        if (const auto v = props->find("vid"); v != props->end() && v->is_string()) vid = v->get<std::string>();
        if (const auto l = props->find("level"); l != props->end() && l->is_number()) level = l->get<double>();
    }
    // Scheduled and expired items stay out of searches while outside their dates.
    const auto dateMs = [&published](const char* name) -> std::optional<int64_t> {
        const auto date = published.find(name);
        return date != published.end() && date->is_string() ? ParseIsoDate(date->get<std::string>()) : std::nullopt;
    };
    const auto startMs = dateMs("StartDate"), endMs = dateMs("EndDate");
    auto update = db_.Prepare(
        "UPDATE items SET published = ?1, publish_status = ?2, publish_message = ?3, modified_ms = ?4, "
        "searchable = ?5, vid = ?6, level = ?8, start_ms = ?9, end_ms = ?10 WHERE id = ?7");
    update.Bind(1, published.dump())
        .Bind(2, status)
        .Bind(3, message)
        .Bind(4, nowMs)
        .Bind(5, static_cast<int64_t>(hidden ? 0 : 1))
        .BindOptional(6, vid)
        .Bind(7, id);
    // Binding NULL explicitly clears the value of an earlier publish when the new copy no longer
    // has one.
    if (level) {
        update.Bind(8, *level);
    } else {
        update.BindNull(8);
    }
    for (const auto& [parameter, date] : {std::pair{9, startMs}, std::pair{10, endMs}}) {
        if (date) {
            update.Bind(parameter, *date);
        } else {
            update.BindNull(parameter);
        }
    }
    update.Run();
    transaction.Commit();
}

// Handing kItemColumns to the plan keeps the selected columns in the order ReadItem expects.
std::vector<StoredItem> CatalogStore::PlannedSearch(const SearchPlan& plan, int64_t nowMs, int64_t offset,
                                                    int64_t limit) {
    auto lock = db_.Lock();
    auto rows = db_.Prepare(plan.Sql(kItemColumns));
    plan.Bind(rows, nowMs, offset, limit);
    std::vector<StoredItem> out;
    while (rows.Step()) out.push_back(ReadItem(rows));
    return out;
}

// Loads every match into memory with no limit, and without ORDER BY the order is not guaranteed.
// Passing no vid drops that filter.
std::vector<StoredItem> CatalogStore::SearchablePublishedItems(const std::optional<std::string>& vid, int64_t nowMs) {
    auto lock = db_.Lock();
    const std::string sql =
        std::string("SELECT ") + kItemColumns + " FROM items WHERE " + kVisibleNow + (vid ? " AND vid = ?2" : "");
    auto rows = db_.Prepare(sql);
    rows.Bind(1, nowMs);
    // ?2 exists in the SQL only when a vid was given, so the binding must depend on the same
    // condition.
    if (vid) rows.Bind(2, std::string_view(*vid));
    std::vector<StoredItem> out;
    while (rows.Step()) out.push_back(ReadItem(rows));
    return out;
}

std::optional<StoredReview> CatalogStore::FindReview(const std::string& itemId, const std::string& reviewer) {
    auto lock = db_.Lock();
    auto find = db_.Prepare(
        "SELECT review_id, rating, title, text, is_installed, item_version, locale, submitted_ms FROM reviews "
        "WHERE item_id = ?1 AND reviewer = ?2");
    find.Bind(1, itemId).Bind(2, reviewer);
    if (!find.Step()) return std::nullopt;
    return StoredReview{find.Text(0),     static_cast<int>(find.Int(1)),
                        find.Text(2),     find.Text(3),
                        find.Int(4) != 0, find.Text(5),
                        find.Text(6),     find.Int(7)};
}

// Stores one review per reviewer and item, and moves the star counts with it in the same
// transaction. Example: ratings 5 and 4 average 4.5; when the first reviewer changes to 2, count5
// drops by one, count2 rises by one, and the average becomes (2 + 4) / 2 = 3.0 over the same two
// ratings.
void CatalogStore::PutReview(const std::string& itemId, const std::string& reviewer, const StoredReview& review) {
    SqliteDatabase::Transaction transaction(db_);
    auto old = db_.Prepare("SELECT rating FROM reviews WHERE item_id = ?1 AND reviewer = ?2");
    old.Bind(1, itemId).Bind(2, reviewer);
    // Star columns are chosen from the fixed names below, never from request text.
    static const char* kCountColumns[] = {"count1", "count2", "count3", "count4", "count5"};
    // The old rating has to be taken off before the upsert overwrites it, or the reviewer would be
    // counted twice.
    if (old.Step()) {
        const int64_t previous = old.Int(0);
        if (previous >= 1 && previous <= 5) {
            db_.Prepare(std::string("UPDATE items SET ") + kCountColumns[previous - 1] + " = " +
                        kCountColumns[previous - 1] + " - 1 WHERE id = ?1")
                .Bind(1, itemId)
                .Run();
        }
    }
    // On conflict review_id is left out of the update, so an edited review keeps its first id and
    // the new review.reviewId is dropped.
    db_.Prepare(
           "INSERT INTO reviews (item_id, reviewer, review_id, rating, title, text, is_installed, item_version, "
           "locale, submitted_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
           "ON CONFLICT(item_id, reviewer) DO UPDATE SET rating = ?4, title = ?5, text = ?6, is_installed = ?7, "
           "item_version = ?8, locale = ?9, submitted_ms = ?10")
        .Bind(1, itemId)
        .Bind(2, reviewer)
        .Bind(3, review.reviewId)
        .Bind(4, static_cast<int64_t>(review.rating))
        .Bind(5, review.title)
        .Bind(6, review.text)
        .Bind(7, static_cast<int64_t>(review.isInstalled ? 1 : 0))
        .Bind(8, review.itemVersion)
        .Bind(9, review.locale)
        .Bind(10, review.submittedMs)
        .Run();
    // review.rating must be 1 to 5, as it indexes the column names directly. This runs as its own
    // statement because SET expressions in SQLite see the row as it was before the update, so the
    // totals below need the counts already changed. Multiplying by 1.0 there avoids integer
    // division: ratings 3 and 4 give 3.5, not 3.
    db_.Prepare(std::string("UPDATE items SET ") + kCountColumns[review.rating - 1] + " = " +
                kCountColumns[review.rating - 1] + " + 1 WHERE id = ?1")
        .Bind(1, itemId)
        .Run();
    // The totals searches filter and sort on, kept beside the counts (an unrated item has no average).
    db_.Prepare(
           "UPDATE items SET rating_count = count1 + count2 + count3 + count4 + count5, "
           "rating_average = CASE WHEN count1 + count2 + count3 + count4 + count5 > 0 THEN "
           "(count1 + 2 * count2 + 3 * count3 + 4 * count4 + 5 * count5) * 1.0 / "
           "(count1 + count2 + count3 + count4 + count5) END WHERE id = ?1")
        .Bind(1, itemId)
        .Run();
    transaction.Commit();
}

}  // namespace korvane::server
