/*
 * Builds the error values that failed calls carry and writes them out as JSON reply bodies. The
 * factories fill an ApiError through Make, and ToJson derives the status text from the numeric
 * code, so the two cannot disagree.
 */
#include "server/ApiError.h"

namespace korvane::server {

std::string StatusName(int httpCode) {
    switch (httpCode) {
        case 200: return "OK";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 409: return "Conflict";
        case 413: return "RequestEntityTooLarge";
        case 415: return "UnsupportedMediaType";
        case 429: return "TooManyRequests";
        case 503: return "ServiceUnavailable";
        // Any code not listed above, 500 included, gets this name.
        default: return "InternalServerError";
    }
}

nlohmann::json ApiError::ToJson() const {
    nlohmann::json body = {{"code", httpCode},
                           {"status", StatusName(httpCode)},
                           {"error", error},
                           {"errorCode", errorCode},
                           {"errorMessage", message}};
    // Details left at null produce no member at all, rather than a null one.
    if (details.is_object()) body["errorDetails"] = details;
    if (retryAfterSeconds > 0) body["retryAfterSeconds"] = retryAfterSeconds;
    return body;
}

ApiError ApiError::InvalidParams(const std::string& field, const std::string& text) {
    ApiError e = Make(400, "InvalidParams", 1000, "Invalid input parameters");
    // The nested braces make an object with one member, the field name, whose value is an array
    // holding the text.
    e.details = {{field, nlohmann::json::array({text})}};
    return e;
}

ApiError ApiError::NotFound(const std::string& what) { return Make(404, "ItemNotFound", 1047, what); }

ApiError ApiError::Make(int httpCode, std::string error, int errorCode, std::string message) {
    ApiError e;
    e.httpCode = httpCode;
    e.error = std::move(error);
    e.errorCode = errorCode;
    e.message = std::move(message);
    return e;
}

}  // namespace korvane::server
