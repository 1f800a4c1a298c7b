/*
 * Serves the catalog protocol over HTTP: JSON calls, blob uploads and downloads, and the remote
 * configuration. The constructor opens the store, builds the service on it and registers the
 * routes; Bind then takes the port and Serve blocks handling requests, with Start doing both on a
 * background thread. A JSON call passes from HandleApi to Dispatch, which authenticates the caller
 * where the call needs it, applies the rate limit to Catalog calls and invokes the service.
 * Failures travel up as ApiFailure and become the reply in HandleApi. Handlers run concurrently on
 * pool threads and share the store, service and limiter.
 */
#include "server/CatalogServer.h"

#include <fmt/format.h>

#include <sys/socket.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "server/ApiError.h"
#include "server/Crypto.h"

namespace korvane::server {

namespace {

using nlohmann::json;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Which calls count against which per-player limit.
const char* LimitFamily(const std::string& name) {
    // A name not listed here counts as a write, so a newly added read call draws on the write
    // limit until it is named here.
    if (name == "GetItem" || name == "SearchItems" || name == "GetEntityItemReview") return "read";
    return "write";
}

std::string HttpDate(int64_t unixMs) {
    // HTTP dates carry whole seconds, so the division drops the milliseconds: 1500 becomes "Thu,
    // 01 Jan 1970 00:00:01 GMT".
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// An Azure-style blob error.
void BlobError(httplib::Response& response, int status, const std::string& code, const std::string& message) {
    // `code` and `message` go into the XML without escaping, so they must hold no markup
    // characters; the callers here pass literals.
    response.status = status;
    response.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?><Error><Code>" + code + "</Code><Message>" +
                             message + "</Message></Error>",
                         "application/xml");
}

bool AllOf(std::string_view text, bool (*allowed)(char)) { return std::all_of(text.begin(), text.end(), allowed); }
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsFileNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }
bool IsPrintable(char c) { return c >= 0x20 && c < 0x7f; }
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
}

// "/blobs/<guid>/<file>": the only blob addresses there are. The parts are looked up in the database,
// never used as paths.
bool SplitBlobPath(const std::string& path, std::string& id, std::string& file) {
    static constexpr std::string_view prefix = "/blobs/";
    // The 38 is 36 characters of guid, one slash and at least one character of file name. Checking
    // it first keeps both substr calls and the slash lookup at the end within the string.
    if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + 38) return false;
    id = path.substr(prefix.size(), 36);
    file = path.substr(prefix.size() + 37);
    for (size_t i = 0; i < id.size(); ++i) {
        // The dashes of the 8-4-4-4-12 guid form. Hex digits must be lower case, so each guid has
        // a single accepted spelling. `id` and `file` are already filled in when this fails, so
        // callers may use them only after a true result.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !IsLowerHex(id[i])) return false;
    }
    return path[prefix.size() + 36] == '/' && !file.empty() && file.size() <= 100 && AllOf(file, IsFileNameChar);
}

// A media type as a blob's Content-Type may give it ("text/plain; charset=utf-8"); anything else is stored
// as octet-stream.
std::string SafeContentType(const std::string& given) {
    // HandleGetBlob later sends this text back as a response header, so control characters, line
    // breaks among them, must not get through. "text/plain" is kept; "text" and "/plain" become
    // octet-stream.
    const size_t slash = given.find('/');
    if (given.empty() || given.size() > 128 || slash == 0 || slash == std::string::npos || !AllOf(given, IsPrintable)) {
        return "application/octet-stream";
    }
    return given;
}

}  // namespace

// The order matters: the title data goes into the store before the service is built on it.
// `options` has been moved from by the time the body runs, so everything here reads `options_`. No
// socket is opened until Bind.
CatalogServer::CatalogServer(ServerOptions options) : options_(std::move(options)) {
    store_ = std::make_unique<CatalogStore>(options_.dbPath);
    for (const auto& [key, value] : options_.titleData) store_->SetTitleData(key, value);
    service_ = std::make_unique<CatalogService>(*store_, options_);
    Route();
}

// The thread must end before the members its handlers use are destroyed, and destroying a
// std::thread that is still joinable would terminate the process. When the owner called Serve
// directly, there is no thread to join.
CatalogServer::~CatalogServer() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

void CatalogServer::Route() {
    // Many players keep connections open; the default pool of a few threads would make them queue.
    http_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // An open connection occupies a pool thread even while idle, so idle ones are dropped after a
    // second to let waiting players in.
    http_.set_keep_alive_timeout(1);
    // Replies are small: without this, Nagle's algorithm and delayed ACKs hold each one back ~40 ms.
    http_.set_tcp_nodelay(true);
    // These limit how long a stalled peer can hold a pool thread on a single read or write.
    http_.set_read_timeout(10, 0);
    http_.set_write_timeout(10, 0);
    // The largest body anyone may send is a blob; JSON bodies get their own, smaller limit below.
    http_.set_payload_max_length(options_.maxBlobBytes);
    // The pattern admits any name made of letters, so a misspelt call still reaches Dispatch,
    // which answers with its own 404. Paths that fit no route go to the error handler below.
    http_.Post(R"(/(Client|Catalog|Authentication)/[A-Za-z]+)",
               [this](const httplib::Request& request, httplib::Response& response) { HandleApi(request, response); });
    http_.Put(R"(/blobs/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePutBlob(request, response);
    });
    http_.Get(R"(/blobs/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        HandleGetBlob(request, response);
    });
    http_.Get("/config", [this](const httplib::Request& request, httplib::Response& response) {
        HandleConfig(request, response);
    });
    // The library also runs this for error statuses set by the handlers above, so a reply that
    // already has a body must be left as it is.
    http_.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) return;
        if (request.path.rfind("/blobs/", 0) == 0) {
            if (response.status == 413) BlobError(response, 413, "RequestBodyTooLarge", "The blob is too large.");
            return;
        }
        // Errors cpp-httplib answers itself (unknown path, oversized body) still come as the protocol's envelope.
        ApiError error = response.status == 413
                             ? ApiError::Make(413, "InvalidRequest", 1071, "The request body is too large")
                             : ApiError::Make(response.status, "NotImplemented", 1515, "No such call or address");
        // The envelope was built from the original status above, so the caller still finds the
        // real code in the body when the HTTP status becomes 200.
        const bool reportAsSuccess = EqualsIgnoringCase(request.get_header_value("X-ReportErrorAsSuccess"), "true");
        if (reportAsSuccess) response.status = 200;
        response.set_content(error.ToJson().dump(), "application/json; charset=utf-8");
    });
}

// Must run before Serve, and throws when the address cannot be taken. Port 0 lets the system
// choose; `port_` then holds the real number, which address() needs.
void CatalogServer::Bind() {
    // Setting this callback replaces the library's default options, hence the explicit call to
    // them. It also captures the descriptor that the second listen call below needs.
    http_.set_socket_options([this](int socket) {
        httplib::default_socket_options(socket);
        listenSocket_ = socket;
    });
    if (options_.port == 0) {
        port_ = http_.bind_to_any_port(options_.listenAddress);
    } else {
        port_ = http_.bind_to_port(options_.listenAddress, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error(fmt::format("cannot listen on {} port {}", options_.listenAddress, options_.port));
    }
    // The library listens with a queue of 5, built into its shared object: a burst of players
    // connecting at once overflowed it and lost calls. Listening again only widens the queue.
    if (::listen(listenSocket_, SOMAXCONN) != 0) {
        throw std::runtime_error(fmt::format("cannot widen the listen queue on port {}", port_));
    }
}

// Blocks until Stop is called; Bind must have succeeded first.
void CatalogServer::Serve() { http_.listen_after_bind(); }

// Binding on the calling thread lets a port failure reach the caller as an exception. Waiting
// until the server reports that it is running means a Stop issued right after Start finds
// something to stop.
void CatalogServer::Start() {
    Bind();
    thread_ = std::thread([this] { Serve(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CatalogServer::Stop() { http_.stop(); }

std::string CatalogServer::address() const {
    const bool ipv6 = options_.listenAddress.find(':') != std::string::npos;
    return fmt::format("http://{}{}{}:{}", ipv6 ? "[" : "", options_.listenAddress, ipv6 ? "]" : "", port_);
}

std::string CatalogServer::BaseUrlFor(const httplib::Request& request) const {
    // Listening on every interface, the address the player used is the one that reaches us.
    if (options_.listenAddress == "0.0.0.0" || options_.listenAddress == "::") {
        // The Host header is the client's own text and ends up in URLs sent back to it, so only
        // characters that occur in a host and port are accepted. Anything else falls back to the
        // listening address.
        const std::string given = request.get_header_value("Host");
        if (!given.empty() && given.size() <= 260 && AllOf(given, IsHostChar)) return "http://" + given;
    }
    return address();
}

// Returns the account or throws through Fail, so callers need no check of their own. A missing
// credential, an unknown one and, for entity tokens, an expired one give different error codes,
// letting a client tell when it needs a new token.
Account CatalogServer::Authenticate(const httplib::Request& request, CredentialKind kind) {
    const bool ticket = kind == CredentialKind::SessionTicket;
    const std::string credential = request.get_header_value(ticket ? "X-Authorization" : "X-EntityToken");
    if (credential.empty()) {
        Fail(ticket ? ApiError::Make(401, "NotAuthenticated", 1074, "This API method requires a session ticket")
                    : ApiError::Make(401, "EntityTokenMissing", 1334, "This API method requires an entity token"));
    }
    bool expired = false;
    auto account = store_->AccountByCredential(kind, credential, options_.nowMs(), expired);
    if (account) return *account;
    if (ticket) Fail(ApiError::Make(401, "InvalidSessionTicket", 1100, "Invalid session ticket"));
    if (expired) Fail(ApiError::Make(401, "EntityTokenExpired", 1336, "The entity token has expired"));
    Fail(ApiError::Make(401, "EntityTokenInvalid", 1335, "The entity token is not valid"));
}

// Runs inside HandleApi's try block, which turns anything thrown here into the error envelope.
// LoginWithCustomID is the one call that needs no credential.
json CatalogServer::Dispatch(const std::string& path, const httplib::Request& request, const json& body) {
    if (path == "/Client/LoginWithCustomID") return service_->LoginWithCustomID(body);
    if (path == "/Client/UpdateUserTitleDisplayName") {
        return service_->UpdateUserTitleDisplayName(Authenticate(request, CredentialKind::SessionTicket), body);
    }
    if (path == "/Authentication/GetEntityToken") {
        // An entity token takes precedence when both headers are present. If it is refused, the
        // session ticket is not tried instead.
        const bool hasToken = request.has_header("X-EntityToken");
        return service_->GetEntityToken(
            Authenticate(request, hasToken ? CredentialKind::EntityToken : CredentialKind::SessionTicket));
    }
    static const char* const kCatalog = "/Catalog/";
    if (path.rfind(kCatalog, 0) != 0) Fail(ApiError::Make(404, "NotImplemented", 1515, "No such call: " + path));
    const std::string name = path.substr(std::string_view(kCatalog).size());
    using Call = json (CatalogService::*)(const Account&, const json&);
    using CallWithUrl = json (CatalogService::*)(const Account&, const json&, const std::string&);
    // The two maps differ only in signature: calls in the second one also receive the base URL at
    // which this player reaches the server. A new Catalog call needs an entry in one of them to be
    // reachable.
    static const std::map<std::string, Call> calls = {{"PublishDraftItem", &CatalogService::PublishDraftItem},
                                                      {"GetItemPublishStatus", &CatalogService::GetItemPublishStatus},
                                                      {"ReviewItem", &CatalogService::ReviewItem},
                                                      {"GetEntityItemReview", &CatalogService::GetEntityItemReview}};
    static const std::map<std::string, CallWithUrl> callsWithUrl = {
        {"CreateUploadUrls", &CatalogService::CreateUploadUrls},
        {"CreateDraftItem", &CatalogService::CreateDraftItem},
        {"SearchItems", &CatalogService::SearchItems},
        {"GetItem", &CatalogService::GetItem}};
    // The name is resolved before authentication, so an unknown call gets 404 even without a token
    // and does not count against the limit.
    const auto call = calls.find(name);
    const auto callWithUrl = callsWithUrl.find(name);
    if (call == calls.end() && callWithUrl == callsWithUrl.end()) {
        Fail(ApiError::Make(404, "NotImplemented", 1515, "No such call: " + path));
    }
    const Account caller = Authenticate(request, CredentialKind::EntityToken);
    const char* family = LimitFamily(name);
    // Comparing through string_view compares the characters; `==` on two const char pointers would
    // compare addresses.
    const RateLimit& limit = std::string_view(family) == "read" ? options_.readLimit : options_.writeLimit;
    // Authentication has to come first because the limit is kept per entity. The family is passed
    // too, so reads and writes are counted apart. A positive result refuses the call and is the
    // number of seconds sent as Retry-After.
    if (const int wait = limiter_.Admit(caller.entityId, family, limit, options_.nowMs()); wait > 0) {
        ApiError error = ApiError::Make(429, "APIClientRequestRateLimitExceeded", 1199,
                                        "The client has exceeded the maximum API request rate and is being throttled");
        error.retryAfterSeconds = wait;
        Fail(error);
    }
    // One of the two iterators is valid here, as the 404 check above ensures. The raw pointer is
    // taken because unique_ptr has no `->*` operator.
    if (call != calls.end()) return (service_.get()->*(call->second))(caller, body);
    return (service_.get()->*(callWithUrl->second))(caller, body, BaseUrlFor(request));
}

// Every outcome, success or failure, ends up in `reply` with a numeric "code", and the tail of the
// method derives the HTTP status from it. A throttled call with X-ReportErrorAsSuccess goes out as
// HTTP 200 with code 429 in the body.
void CatalogServer::HandleApi(const httplib::Request& request, httplib::Response& response) {
    response.set_header("X-RequestId", crypto::NewGuid());
    const bool reportAsSuccess = EqualsIgnoringCase(request.get_header_value("X-ReportErrorAsSuccess"), "true");
    json reply;
    try {
        // Testing only the start lets parameters through, as in "application/json; charset=utf-8".
        if (!StartsWithIgnoringCase(request.get_header_value("Content-Type"), "application/json")) {
            Fail(ApiError::Make(400, "InvalidContentType", 1144, "The content type must be application/json"));
        }
        if (request.body.size() > options_.maxJsonBodyBytes) {
            Fail(ApiError::Make(413, "InvalidRequest", 1071, "The request body is too large"));
        }
        // With exceptions turned off, malformed text yields a discarded value, which is not an
        // object either, so broken JSON and a valid array get the same answer.
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object()) Fail(ApiError::InvalidParams("Request", "The request body is not a JSON object."));
        reply = {{"code", 200}, {"status", "OK"}, {"data", Dispatch(request.path, request, body)}};
    } catch (const ApiFailure& failure) {
        reply = failure.error.ToJson();
        if (failure.error.retryAfterSeconds > 0) {
            response.set_header("Retry-After", std::to_string(failure.error.retryAfterSeconds));
        }
    } catch (const std::exception& e) {
        // The reason goes to the operator's log; the player gets the generic error.
        std::fprintf(stderr, "korvane-server: %s failed: %s\n", request.path.c_str(), e.what());
        reply = ApiError::Make(500, "InternalServerError", 1123, "The service is unavailable").ToJson();
    }
    const int code = reply["code"].get<int>();
    response.status = reportAsSuccess ? 200 : code;
    // The `replace` handler substitutes invalid UTF-8 in a string. The default would throw, and
    // this line is outside the try block.
    response.set_content(reply.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

// Checks run from cheap to costly: the address form, then the signature, and only then the
// database. An unsigned request therefore never reaches the store.
void CatalogServer::HandlePutBlob(const httplib::Request& request, httplib::Response& response) {
    response.set_header("x-ms-request-id", crypto::NewGuid());
    std::string id, file;
    if (!SplitBlobPath(request.path, id, file)) return BlobError(response, 404, "BlobNotFound", "No such blob.");
    // The signature proves the address came from CreateUploadUrls; compared in constant time.
    if (!crypto::ConstantTimeEquals(request.get_param_value("sig"), service_->UploadSignature(id, file))) {
        return BlobError(response, 403, "AuthenticationFailed", "The signature does not match.");
    }
    const auto upload = store_->FindUpload(id);
    // The lookup uses the id alone, so the file name has to be compared separately.
    if (!upload || upload->fileName != file) return BlobError(response, 404, "BlobNotFound", "No such blob.");
    const int64_t now = options_.nowMs();
    // The last millisecond still counts: an upload created at 1000 with a lifetime of 500 is
    // accepted at 1500 and refused at 1501.
    if (now > upload->createdMs + options_.uploadLifetimeMs) {
        return BlobError(response, 403, "AuthenticationFailed", "The upload address has expired.");
    }
    if (upload->published) return BlobError(response, 409, "BlobImmutable", "The blob belongs to a published item.");
    const std::string blobType = request.get_header_value("x-ms-blob-type");
    if (blobType.empty()) return BlobError(response, 400, "MissingRequiredHeader", "x-ms-blob-type is required.");
    if (!EqualsIgnoringCase(blobType, "BlockBlob")) {
        return BlobError(response, 400, "InvalidHeaderValue", "x-ms-blob-type must be BlockBlob.");
    }
    if (request.body.size() > options_.maxBlobBytes) {
        return BlobError(response, 413, "RequestBodyTooLarge", "The blob is too large.");
    }
    // The item may be published by another request after the check above, so FillUpload's own
    // refusal gives the same 409.
    if (!store_->FillUpload(id, Blob{request.body, SafeContentType(request.get_header_value("Content-Type"))})) {
        return BlobError(response, 409, "BlobImmutable", "The blob belongs to a published item.");
    }
    response.status = 201;
    // The tag is the first 16 hex digits of the content's SHA-256, so uploading the same bytes
    // again yields the same ETag.
    response.set_header("ETag", "\"0x" + crypto::Sha256Hex(request.body).substr(0, 16) + "\"");
    response.set_header("Content-MD5", crypto::Md5Base64(request.body));
    response.set_header("Last-Modified", HttpDate(now));
}

void CatalogServer::HandleGetBlob(const httplib::Request& request, httplib::Response& response) {
    std::string id, file;
    if (!SplitBlobPath(request.path, id, file)) return BlobError(response, 404, "BlobNotFound", "No such blob.");
    const auto upload = store_->FindUpload(id);
    // Blobs are public once their item is published, and not before.
    if (!upload || upload->fileName != file || !upload->published) {
        return BlobError(response, 404, "BlobNotFound", "No such blob.");
    }
    const auto blob = store_->ReadBlob(upload->id);
    if (!blob) return BlobError(response, 404, "BlobNotFound", "No such blob.");
    // The type was supplied by the uploader; this header tells browsers to keep to it instead of
    // guessing another from the bytes.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(blob->bytes, blob->contentType);
}

void CatalogServer::HandleConfig(const httplib::Request&, httplib::Response& response) {
    // Read on every request, so that an edited configuration is served without a restart.
    std::ifstream file(options_.configPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Covers a missing file as well as one caught half-written during an edit, since incomplete
    // JSON is not accepted. A valid file is sent exactly as read, keeping its key order and
    // layout.
    if (!file || !json::accept(text.str())) {
        response.status = 404;
        response.set_content(R"({"error":"no remote configuration"})", "application/json");
        return;
    }
    response.set_content(text.str(), "application/json; charset=utf-8");
}

}  // namespace korvane::server
