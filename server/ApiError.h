#pragma once
// A failed call as the protocol reports it: the HTTP status, the PlayFab error name and number, a
// human-readable message and, for validation failures, the fields concerned.
#include <nlohmann/json.hpp>
#include <string>

namespace korvane::server {

struct ApiError {
    int httpCode = 400;
    std::string error;  // PlayFab error name, e.g. "InvalidParams"
    int errorCode = 0;  // PlayFab error number, e.g. 1000
    std::string message;
    nlohmann::json details = nullptr;  // field name -> array of texts, or null
    int retryAfterSeconds = 0;         // > 0 only when throttled

    // The `ApiErrorWrapper` body; `status` is the status name of `httpCode`.
    nlohmann::json ToJson() const;

    static ApiError InvalidParams(const std::string& field, const std::string& text);
    static ApiError NotFound(const std::string& what = "The requested item was not found");
    static ApiError Make(int httpCode, std::string error, int errorCode, std::string message);
};

// The status name the protocol sends beside a code ("OK", "BadRequest", "Unauthorized", ...).
std::string StatusName(int httpCode);

// Thrown by the calls of the server and turned into the error reply by the router.
struct ApiFailure {
    ApiError error;
};

[[noreturn]] inline void Fail(ApiError error) { throw ApiFailure{std::move(error)}; }

}  // namespace korvane::server
