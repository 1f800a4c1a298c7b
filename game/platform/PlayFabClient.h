#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/WebRequest.h"
#include "game/platform/PlayFabModels.h"

namespace korvane {

class LocalCatalogServer;

// A failed call as the PlayFab SDKs report it: the envelope's members, or a transport failure
// (HttpCode 408 or the HTTP status, ErrorCode 2, "Failed to contact server").
struct PlayFabError {
    static constexpr int kConnectionTimeout = 2;

    int HttpCode = 0;
    std::string HttpStatus;
    int ErrorCode = 0;
    std::string ErrorName;
    std::string ErrorMessage;
    nlohmann::json ErrorDetails = nlohmann::json::object();  // field name to an array of texts
    std::string RequestId;
    int RetryAfterSeconds = 0;

    // The SDK's error report without the request id: the message, then "\n<field>: <texts joined by
    // ", ">" for each detail that is an array (non-text elements skipped).
    std::string GenerateErrorReport() const;
};

// The game's client of the PlayFab REST protocol: the client calls LoginWithCustomID and
// UpdateUserTitleDisplayName and the catalog calls, each a POST of JSON to <base URL>/<Area>/<Call>
// with a 10-second time-out, over engine WebRequest. The base URL is the hosted title's
// (https://<titleId>.playfabapi.com), another server's (the setting "playFabBaseUrl"), or, when the
// settings name no title, the local catalog server's, which the first call starts.
//
// Results arrive in a later frame on the main thread, never inside the call; success is decided by
// the envelope's `code` (requests ask for errors reported as success), real HTTP error statuses are
// read as well. The session ticket and entity token of the login are kept for the later calls; a
// call refused for an invalid or expired ticket or token logs in again once, with the login's own
// request, and is sent again. Destroying the client cancels its calls: nothing is called afterwards.
//
// Tickets, tokens and the custom id are credentials: they are never logged.
class PlayFabClient {
public:
    static constexpr double kTimeoutSeconds = 10;

    struct Options {
        std::string titleId;  // sent as TitleId with the login
        std::string baseUrl;  // without a trailing slash; unused while `localServer` is set
        std::shared_ptr<LocalCatalogServer> localServer;
        double timeoutSeconds = kTimeoutSeconds;
    };
    // From the build settings "playFabTitleId" and "playFabBaseUrl": a title with its hosted address
    // or the given one; no title: the shared local server and its title "local".
    static Options GameOptions();

    template<class Result>
    using OnResult = std::function<void(const Result&)>;
    using OnError = std::function<void(const PlayFabError&)>;

    explicit PlayFabClient(Options options = GameOptions());
    ~PlayFabClient();
    PlayFabClient(const PlayFabClient&) = delete;
    PlayFabClient& operator=(const PlayFabClient&) = delete;

    void LoginWithCustomID(const playfab::LoginWithCustomIDRequest& request, OnResult<playfab::LoginResult> onResult,
                           OnError onError);
    void UpdateUserTitleDisplayName(const std::string& displayName,
                                    OnResult<playfab::UpdateUserTitleDisplayNameResult> onResult, OnError onError);
    // One upload address per file name.
    void CreateUploadUrls(const std::vector<std::string>& fileNames,
                          OnResult<playfab::CreateUploadUrlsResponse> onResult, OnError onError);
    void CreateDraftItem(const playfab::CatalogItem& item, bool publish,
                         OnResult<playfab::CreateDraftItemResponse> onResult, OnError onError);
    void PublishDraftItem(const std::string& id, OnResult<playfab::EmptyResponse> onResult, OnError onError);
    void GetItemPublishStatus(const std::string& id, OnResult<playfab::GetItemPublishStatusResponse> onResult,
                              OnError onError);
    void SearchItems(const playfab::SearchItemsRequest& request, OnResult<playfab::SearchItemsResponse> onResult,
                     OnError onError);
    void GetItem(const std::string& id, OnResult<playfab::GetItemResponse> onResult, OnError onError);
    // `rating` 1 to 5.
    void ReviewItem(const std::string& id, int rating, const std::string& reviewText,
                    OnResult<playfab::EmptyResponse> onResult, OnError onError);
    void GetEntityItemReview(const std::string& id, OnResult<playfab::GetEntityItemReviewResponse> onResult,
                             OnError onError);

    // The last successful login; null before.
    const playfab::LoginResult* loginResult() const { return login_ ? &*login_ : nullptr; }
    // The logged-in player's entity id; empty before a login.
    std::string entityId() const { return login_ ? login_->EntityToken.Entity.Id : std::string(); }
    const Options& options() const { return options_; }
    // Calls sent and not yet answered.
    int pendingCount() const { return static_cast<int>(requests_.size()); }

    // Reads one answer: the envelope's data on success, else the error (for tests of odd answers).
    static std::optional<PlayFabError> ErrorOf(const engine::WebResult& result, nlohmann::json* data);

private:
    enum class Auth { None, SessionTicket, EntityToken };
    using OnData = std::function<void(const nlohmann::json& data)>;

    struct Call {
        std::string path;  // "/Client/LoginWithCustomID"
        nlohmann::json body;
        Auth auth = Auth::None;
        OnData onData;
        OnError onError;
        bool loggedInAgain = false;
    };

    template<class Result>
    void Send(std::string path, nlohmann::json body, Auth auth, OnResult<Result> onResult, OnError onError);
    void Start(std::shared_ptr<Call> call);
    void Post(const std::shared_ptr<Call>& call, const std::string& baseUrl);
    void OnAnswer(const std::shared_ptr<Call>& call, const engine::WebResult& result);
    // A call refused for its credentials, answered by logging in again (once per call).
    bool LogInAgainFor(const std::shared_ptr<Call>& call, const PlayFabError& error);
    // Reports `error` from the next main-thread-callback step, unless the client is gone by then.
    void FailLater(const std::shared_ptr<Call>& call, PlayFabError error);

    Options options_;
    std::optional<playfab::LoginResult> login_;
    std::optional<nlohmann::json> loginRequest_;  // kept to log in again; holds the custom id
    std::map<int, engine::WebRequest> requests_;
    int nextRequest_ = 1;
    std::shared_ptr<PlayFabClient*> self_ = std::make_shared<PlayFabClient*>(this);
};

}  // namespace korvane
