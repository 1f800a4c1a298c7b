#pragma once
// The calls of the protocol, one method each, on already-parsed JSON requests from an authenticated
// player. Each returns the reply's `data` member or throws ApiFailure; the HTTP side (routing, headers,
// authentication, envelopes) is CatalogServer's.
#include <nlohmann/json.hpp>

#include <string>

#include "server/CatalogStore.h"
#include "server/ServerOptions.h"

namespace korvane::server {

class CatalogService {
public:
    CatalogService(CatalogStore& store, const ServerOptions& options);

    // Client API. `LoginWithCustomID` needs no caller; it issues a new session ticket and entity token.
    nlohmann::json LoginWithCustomID(const nlohmann::json& request);
    nlohmann::json UpdateUserTitleDisplayName(const Account& caller, const nlohmann::json& request);
    nlohmann::json GetEntityToken(const Account& caller);

    // Catalog API. `baseUrl` ("http://127.0.0.1:<port>") prefixes the blob addresses the replies carry.
    nlohmann::json CreateUploadUrls(const Account& caller, const nlohmann::json& request, const std::string& baseUrl);
    nlohmann::json CreateDraftItem(const Account& caller, const nlohmann::json& request, const std::string& baseUrl);
    nlohmann::json PublishDraftItem(const Account& caller, const nlohmann::json& request);
    nlohmann::json GetItemPublishStatus(const Account& caller, const nlohmann::json& request);
    nlohmann::json SearchItems(const Account& caller, const nlohmann::json& request, const std::string& baseUrl);
    nlohmann::json GetItem(const Account& caller, const nlohmann::json& request, const std::string& baseUrl);
    nlohmann::json ReviewItem(const Account& caller, const nlohmann::json& request);
    nlohmann::json GetEntityItemReview(const Account& caller, const nlohmann::json& request);

    // The `sig` of an upload address: HMAC-SHA256 of "<id>/<file>" under the database's secret.
    std::string UploadSignature(const std::string& id, const std::string& fileName) const;
    const std::string& titleId() const { return options_.titleId; }

private:
    nlohmann::json IssueCredentials(const Account& account, int64_t nowMs);
    nlohmann::json EntityKey(const std::string& entityId) const;
    nlohmann::json Present(const StoredItem& item, const nlohmann::json& copy, const std::string& baseUrl) const;

    CatalogStore& store_;
    const ServerOptions& options_;
    std::string secret_;
};

}  // namespace korvane::server
