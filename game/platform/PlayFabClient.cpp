/*
 * Sends PlayFab requests as JSON and turns the answers into typed results or a PlayFabError. The
 * public methods build a body and pass it to Send, which wraps it in a Call; Start finds the base
 * address, from the options or from the local server, and Post sends it. OnAnswer unpacks the
 * reply through ErrorOf and either delivers it or, for a stale credential, lets LogInAgainFor
 * repeat the login and then the call. Calls that need a ticket or token take it from login_, so
 * LoginWithCustomID should have succeeded first.
 */
#include "game/platform/PlayFabClient.h"

#include "engine/app/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "game/platform/LocalCatalogServer.h"

namespace korvane {

namespace {

using nlohmann::json;

// Used by both the caller's login and the repeated one, so the remembered body goes to the same
// endpoint.
constexpr const char* kLoginPath = "/Client/LoginWithCustomID";
constexpr const char* kSdkVersion = "KorvaneCpp-1";

// Error numbers of a ticket or token the server no longer takes (a new login gives fresh ones).
bool IsStaleCredential(int errorCode) {
    return errorCode == 1100      // InvalidSessionTicket
           || errorCode == 1335   // EntityTokenInvalid
           || errorCode == 1336   // EntityTokenExpired
           || errorCode == 1337;  // EntityTokenRevoked
}

// A field of another type, null included, counts as missing, so an odd answer yields the fallback
// instead of an exception.
std::string StringOr(const json& j, const char* key, std::string fallback = "") {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Reads through double, so a fractional number is accepted and cut toward zero: 2.9 gives 2.
int IntOr(const json& j, const char* key, int fallback = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? static_cast<int>(it->get<double>()) : fallback;
}

}  // namespace

// Puts the message first, then one line per field. The message "Invalid input" with DisplayName:
// ["too short", "taken"] gives "Invalid input", a line break and "DisplayName: too short, taken".
// Entries that are not arrays and messages that are not strings are passed over.
std::string PlayFabError::GenerateErrorReport() const {
    std::string report = ErrorMessage;
    if (!ErrorDetails.is_object()) return report;
    for (const auto& [field, messages] : ErrorDetails.items()) {
        if (!messages.is_array()) continue;
        report += "\n" + field + ": ";
        // Tracks the first message written rather than the first element, so a skipped element
        // leaves no stray comma.
        bool first = true;
        for (const json& message : messages) {
            if (!message.is_string()) continue;
            if (!first) report += ", ";
            report += message.get<std::string>();
            first = false;
        }
    }
    return report;
}

PlayFabClient::Options PlayFabClient::GameOptions() {
    Options options;
    options.titleId = engine::BuildSettings::GetString("playFabTitleId");
    // No title in the build settings selects the local server. Its id, "local", equals the default
    // title id that LocalCatalogServer passes to its child, and baseUrl stays empty because the
    // address is known only after the announcement.
    if (options.titleId.empty()) {
        options.titleId = "local";
        options.localServer = LocalCatalogServer::Shared();
        return options;
    }
    options.baseUrl = engine::BuildSettings::GetString("playFabBaseUrl");
    // Without an explicit base address, the title's own host at PlayFab is used. Trailing slashes
    // are removed next, because the request paths start with one.
    if (options.baseUrl.empty()) options.baseUrl = "https://" + options.titleId + ".playfabapi.com";
    while (!options.baseUrl.empty() && options.baseUrl.back() == '/') options.baseUrl.pop_back();
    return options;
}

PlayFabClient::PlayFabClient(Options options) : options_(std::move(options)) {}

PlayFabClient::~PlayFabClient() = default;  // the requests' handles cancel them

// Returns nothing on success and fills `data`; otherwise returns the error and leaves `data`
// alone. There are three kinds of failure: an error envelope from the service, no answer at all,
// and an answer that is not an envelope.
std::optional<PlayFabError> PlayFabClient::ErrorOf(const engine::WebResult& result, json* data) {
    PlayFabError error;
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object and so falls through to the transport cases.
    json envelope = json::parse(result.body, nullptr, false);
    if (envelope.is_object() && envelope.contains("code")) {
        // The envelope's own code decides, not the HTTP status: Post asks for errors to be
        // reported as successful HTTP answers. A code that is not a number reads as 0 and so
        // counts as an error.
        error.HttpCode = IntOr(envelope, "code");
        if (error.HttpCode == 200) {
            if (data) {
                // A missing or non-object `data` becomes an empty object, so the conversion to a
                // result type receives an object.
                auto it = envelope.find("data");
                *data = it != envelope.end() && it->is_object() ? *it : json::object();
            }
            return std::nullopt;
        }
        error.HttpStatus = StringOr(envelope, "status");
        error.ErrorName = StringOr(envelope, "error");
        error.ErrorCode = IntOr(envelope, "errorCode");
        // Falls back to the error's name, so a report has some text even when the service sends no
        // message.
        error.ErrorMessage = StringOr(envelope, "errorMessage", error.ErrorName);
        error.RetryAfterSeconds = IntOr(envelope, "retryAfterSeconds");
        if (auto it = envelope.find("errorDetails"); it != envelope.end() && it->is_object()) error.ErrorDetails = *it;
        return error;
    }
    if (result.status == 0) {
        // No answer at all: the SDK's transport failure, with the reason in place of curl's number.
        error.HttpCode = 408;
        error.ErrorCode = PlayFabError::kConnectionTimeout;
        error.ErrorName = error.HttpStatus = "Failed to contact server";
        error.ErrorMessage = "Failed to contact server, " + result.error.value_or("no answer");
        return error;
    }
    // Something answered, but not with an envelope, for example a proxy with status 502 and an
    // HTML page. HttpCode is then 502, and the message carries the transport's error if there is
    // one.
    error.HttpCode = static_cast<int>(result.status);
    error.ErrorName = "Failed to parse PlayFab response";
    error.ErrorMessage = result.error ? "Failed to parse PlayFab response (" + *result.error + ")"
                                      : std::string("Failed to parse PlayFab response: no PlayFab envelope");
    return error;
}

// The template ends here: onData hides the result type, so Start, Post and the login retry handle
// one kind of Call.
template<class Result>
void PlayFabClient::Send(std::string path, json body, Auth auth, OnResult<Result> onResult, OnError onError) {
    // The call is shared because it outlives a single request: the callbacks hold it, and a
    // repeated login sends the same one again.
    auto call = std::make_shared<Call>();
    call->path = std::move(path);
    call->body = std::move(body);
    call->auth = auth;
    call->onData = [onResult = std::move(onResult)](const json& data) {
        Result result;
        from_json(data, result);
        if (onResult) onResult(result);
    };
    call->onError = std::move(onError);
    Start(std::move(call));
}

void PlayFabClient::Start(std::shared_ptr<Call> call) {
    // With a fixed address the request goes out at once. With a local server the address is asked
    // for on each call, so a server that has stopped is started again by the next request.
    if (!options_.localServer) {
        Post(call, options_.baseUrl);
        return;
    }
    options_.localServer->WhenReady(
        [alive = std::weak_ptr<PlayFabClient*>(self_), call](const std::string& baseUrl, const std::string& failure) {
            if (alive.expired()) return;
            PlayFabClient& self = **alive.lock();
            if (!failure.empty() || baseUrl.empty()) {
                PlayFabError error;
                error.HttpCode = 503;
                error.ErrorCode = PlayFabError::kConnectionTimeout;
                error.ErrorName = error.HttpStatus = "Failed to contact server";
                error.ErrorMessage = "The local catalog server is not running: " + failure;
                // WhenReady can answer before it returns, for instance when the executable cannot
                // be started. Deferring the failure keeps the caller's onError from running inside
                // the very call that it made.
                self.FailLater(call, std::move(error));
                return;
            }
            self.Post(call, baseUrl);
        });
}

void PlayFabClient::Post(const std::shared_ptr<Call>& call, const std::string& baseUrl) {
    engine::WebHeaders headers = {{"Content-Type", "application/json; charset=utf-8"},
                                  {"Accept", "application/json"},
                                  {"X-PlayFabSDK", kSdkVersion},
                                  {"X-ReportErrorAsSuccess", "true"}};
    // Credentials are read from login_ when the request is sent, not when the call is made, so a
    // call repeated after a new login carries the fresh ones. Before the first login the header is
    // sent empty, and the server decides.
    if (call->auth == Auth::SessionTicket) headers.emplace_back("X-Authorization", login_ ? login_->SessionTicket : "");
    if (call->auth == Auth::EntityToken)
        headers.emplace_back("X-EntityToken", login_ ? login_->EntityToken.EntityToken : "");
    // Each request has its own key, so several can run side by side. The handle stays in requests_
    // until the answer comes, because destroying it cancels the request.
    const int id = nextRequest_++;
    requests_[id] = engine::WebRequest::Post(baseUrl + call->path, call->body.dump(), std::move(headers),
                                             options_.timeoutSeconds, [this, call, id](const engine::WebResult& r) {
                                                 requests_.erase(id);
                                                 OnAnswer(call, r);
                                             });
}

void PlayFabClient::OnAnswer(const std::shared_ptr<Call>& call, const engine::WebResult& result) {
    json data;
    std::optional<PlayFabError> error = ErrorOf(result, &data);
    if (!error) {
        call->onData(data);
        return;
    }
    // Logged before the retry is considered, so a warning here doesn't mean that the caller saw a
    // failure.
    engine::Debug::LogWarning(call->path + ": " + error->GenerateErrorReport());
    if (LogInAgainFor(call, *error)) return;
    if (call->onError) call->onError(*error);
}

// Returns true when it has taken over the call, in which case the caller's callbacks are answered
// later. It needs a call that uses credentials, an earlier login to repeat, and an error that new
// credentials can cure.
bool PlayFabClient::LogInAgainFor(const std::shared_ptr<Call>& call, const PlayFabError& error) {
    if (call->auth == Auth::None || call->loggedInAgain || !loginRequest_ || !IsStaleCredential(error.ErrorCode))
        return false;
    // Allows one repeat per call. If CreateDraftItem gets 1335, the login is repeated and the item
    // is sent again; a second 1335 goes to onError instead of looping.
    call->loggedInAgain = true;
    engine::Debug::Log(call->path + ": logging in again for fresh credentials");
    auto login = std::make_shared<Call>();
    login->path = kLoginPath;
    login->body = *loginRequest_;
    // login_ must be replaced before Start, since Post reads the credentials from it. The onResult
    // given to the original login is not called again.
    login->onData = [this, call](const json& data) {
        playfab::LoginResult result;
        from_json(data, result);
        login_ = std::move(result);
        Start(call);
    };
    // The login's own failure is what the caller hears.
    login->onError = [call](const PlayFabError& loginError) {
        if (call->onError) call->onError(loginError);
    };
    Start(std::move(login));
    return true;
}

void PlayFabClient::FailLater(const std::shared_ptr<Call>& call, PlayFabError error) {
    // Runs later from the runtime, by which time the client may be gone; the weak pointer then
    // drops the error without a callback.
    engine::Runtime::I().Post([alive = std::weak_ptr<PlayFabClient*>(self_), call, error = std::move(error)] {
        if (alive.expired()) return;
        engine::Debug::LogWarning(call->path + ": " + error.GenerateErrorReport());
        if (call->onError) call->onError(error);
    });
}

void PlayFabClient::LoginWithCustomID(const playfab::LoginWithCustomIDRequest& request,
                                      OnResult<playfab::LoginResult> onResult, OnError onError) {
    json body = request;
    // Set after the conversion, so the client's title replaces whatever the request carried.
    body["TitleId"] = options_.titleId;
    // A copy is kept before the body is moved away, so that LogInAgainFor can repeat the login. It
    // is stored without waiting for the answer, and a later login replaces it.
    loginRequest_ = body;
    Send<playfab::LoginResult>(
        kLoginPath, std::move(body), Auth::None,
        [this, onResult = std::move(onResult)](const playfab::LoginResult& result) {
            // The credentials are stored before the caller hears of them, so onResult can make
            // further calls straight away.
            login_ = result;
            if (onResult) onResult(result);
        },
        std::move(onError));
}

void PlayFabClient::UpdateUserTitleDisplayName(const std::string& displayName,
                                               OnResult<playfab::UpdateUserTitleDisplayNameResult> onResult,
                                               OnError onError) {
    // A client call, authorized by the session ticket; the catalog calls below use the entity
    // token from the same login.
    Send<playfab::UpdateUserTitleDisplayNameResult>("/Client/UpdateUserTitleDisplayName",
                                                    json{{"DisplayName", displayName}}, Auth::SessionTicket,
                                                    std::move(onResult), std::move(onError));
}

void PlayFabClient::CreateUploadUrls(const std::vector<std::string>& fileNames,
                                     OnResult<playfab::CreateUploadUrlsResponse> onResult, OnError onError) {
    // Starts as an explicit array, so an empty list of names is sent as [] rather than null.
    json files = json::array();
    for (const std::string& name : fileNames) files.push_back(json{{"FileName", name}});
    Send<playfab::CreateUploadUrlsResponse>("/Catalog/CreateUploadUrls", json{{"Files", std::move(files)}},
                                            Auth::EntityToken, std::move(onResult), std::move(onError));
}

void PlayFabClient::CreateDraftItem(const playfab::CatalogItem& item, bool publish,
                                    OnResult<playfab::CreateDraftItemResponse> onResult, OnError onError) {
    // `publish` asks the service to publish in the same step; with false the draft stays
    // unpublished until PublishDraftItem is called with its id.
    Send<playfab::CreateDraftItemResponse>("/Catalog/CreateDraftItem", json{{"Item", item}, {"Publish", publish}},
                                           Auth::EntityToken, std::move(onResult), std::move(onError));
}

void PlayFabClient::PublishDraftItem(const std::string& id, OnResult<playfab::EmptyResponse> onResult,
                                     OnError onError) {
    // Success carries no data. How the publishing itself went is asked through
    // GetItemPublishStatus.
    Send<playfab::EmptyResponse>("/Catalog/PublishDraftItem", json{{"Id", id}}, Auth::EntityToken, std::move(onResult),
                                 std::move(onError));
}

void PlayFabClient::GetItemPublishStatus(const std::string& id,
                                         OnResult<playfab::GetItemPublishStatusResponse> onResult, OnError onError) {
    // Asks once; a caller that waits for publishing to end has to repeat the call itself.
    Send<playfab::GetItemPublishStatusResponse>("/Catalog/GetItemPublishStatus", json{{"Id", id}}, Auth::EntityToken,
                                                std::move(onResult), std::move(onError));
}

void PlayFabClient::SearchItems(const playfab::SearchItemsRequest& request,
                                OnResult<playfab::SearchItemsResponse> onResult, OnError onError) {
    // Parentheses matter: with braces, the JSON library can take the single value as a list and
    // send an array of one element instead of the object.
    Send<playfab::SearchItemsResponse>("/Catalog/SearchItems", json(request), Auth::EntityToken, std::move(onResult),
                                       std::move(onError));
}

void PlayFabClient::GetItem(const std::string& id, OnResult<playfab::GetItemResponse> onResult, OnError onError) {
    Send<playfab::GetItemResponse>("/Catalog/GetItem", json{{"Id", id}}, Auth::EntityToken, std::move(onResult),
                                   std::move(onError));
}

void PlayFabClient::ReviewItem(const std::string& id, int rating, const std::string& reviewText,
                               OnResult<playfab::EmptyResponse> onResult, OnError onError) {
    // Built as a separate object, because the service expects the rating and text nested under
    // "Review", beside the item's id.
    json review = {{"Rating", rating}, {"ReviewText", reviewText}};
    Send<playfab::EmptyResponse>("/Catalog/ReviewItem", json{{"Id", id}, {"Review", std::move(review)}},
                                 Auth::EntityToken, std::move(onResult), std::move(onError));
}

void PlayFabClient::GetEntityItemReview(const std::string& id, OnResult<playfab::GetEntityItemReviewResponse> onResult,
                                        OnError onError) {
    // The body names just the item; whose review is meant follows from the entity token in the
    // header.
    Send<playfab::GetEntityItemReviewResponse>("/Catalog/GetEntityItemReview", json{{"Id", id}}, Auth::EntityToken,
                                               std::move(onResult), std::move(onError));
}

}  // namespace korvane
