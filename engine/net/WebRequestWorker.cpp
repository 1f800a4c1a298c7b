#include "engine/net/WebRequestWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {

namespace {

// With nothing to do the thread sleeps in curl_multi_poll for this long; Submit, Abort and
// Shutdown wake it at once (curl_multi_wakeup), so this only bounds a missed wake-up, of which
// there should be none.
constexpr int kIdlePollMs = 1000;
// Transfers running at once to one origin, as browsers allow (6 to 8 connections to a host): a list
// of fifty thumbnails fetches eight at a time and the others wait their turn here (their time-out
// runs meanwhile). The queue is ours, not curl's CURLMOPT_MAX_HOST_CONNECTIONS: curl 7.88 can leave
// a transfer pending with no event left to wake it before the next poll time-out.
constexpr int kMaxTransfersPerOrigin = 8;

// Only the web: a redirect cannot take a request to a file, an FTP server or anything else curl knows.
bool RestrictToHttp(CURL* easy) {
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the bitmask options are deprecated from here on
    return curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
    return curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
}

// "scheme://host:port" of an address, or empty when curl cannot read it.
std::string OriginOf(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            origin = std::string(scheme) + "://" + host + ":" + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string BodyLimitText(size_t maxBodyBytes) {
    return "the response is larger than the limit of " + std::to_string(maxBodyBytes) + " bytes";
}

}  // namespace

// A transfer, waiting or running; curl holds pointers into it, so it never moves.
struct WebRequestWorker::Transfer {
    WebTransfer request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    size_t uploaded = 0;  // bytes of request.body handed to curl so far
    std::string body;
    bool bodyTooLarge = false;
    std::string reason;  // the reason phrase of the last status line ("Not Found")
    char errorText[CURL_ERROR_SIZE] = {};
    // Redirects are followed here rather than by curl, which would send the caller's headers (a
    // session ticket, say) to whatever host a redirect names; they go to the first origin only.
    std::string origin;
    bool sendCallerHeaders = true;
    int redirectsFollowed = 0;
    std::optional<std::string> redirectError;  // a redirect that could not be followed
    double startedAt = SteadySeconds();

    explicit Transfer(WebTransfer transfer) : request(std::move(transfer)), origin(OriginOf(request.url)) {}
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (bytes > t.request.maxBodyBytes - std::min(t.body.size(), t.request.maxBodyBytes)) {
            t.bodyTooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        t.body.append(data, bytes);
        return bytes;
    }

    // Every response line; only status lines matter (a redirect or a "100 Continue" brings more than one).
    static size_t Header(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 404 Not Found\r\n": the text after the code; HTTP/2 has none.
            const size_t code = line.find(' ');
            const size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
            t.reason.clear();
            if (text != std::string_view::npos) {
                std::string_view phrase = line.substr(text + 1);
                // It ends up in error texts a player may see: printable characters only, and short.
                for (char c : phrase.substr(0, 80))
                    if (c >= 0x20 && c < 0x7f) t.reason += c;
            }
        }
        return bytes;
    }

    static size_t Read(char* buffer, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t n = std::min(size * count, t.request.body.size() - t.uploaded);
        std::memcpy(buffer, t.request.body.data() + t.uploaded, n);
        t.uploaded += n;
        return n;
    }

    // False when curl refuses an option this code relies on (the transfer must then not run).
    bool Configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK && RestrictToHttp(easy);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        // Signals cannot reach the right thread; the threaded resolver needs none.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The defaults, stated: certificates and host names are always checked.
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // see FollowRedirect
        // Compressed answers are unpacked before they reach Write, so the body limit counts what is kept.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Refused at once when the server announces a larger body; Write catches the others.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes));
        SetRemainingTime();
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::Header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        if (request.put) {
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::Read);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.body.size()));
        } else if (request.post) {
            // The body stays where it is (a transfer never moves) until curl is done with it.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
        return ok && SetHeaders();
    }

    // The whole transfer, redirects included, keeps to the request's time-out.
    void SetRemainingTime() {
        if (!request.timeoutMs) return;
        const long spentMs = long((SteadySeconds() - startedAt) * 1000.0);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, *request.timeoutMs - spentMs));
    }

    bool SetHeaders() {
        curl_slist_free_all(headerList);
        headerList = nullptr;
        auto append = [this](const std::string& line) {
            curl_slist* longer = curl_slist_append(headerList, line.c_str());
            if (longer) headerList = longer;
            return longer != nullptr;
        };
        bool callerSetExpect = false;
        if (sendCallerHeaders)
            for (const auto& [name, value] : request.headers) {
                // "Name;" is curl's way of sending a header with an empty value ("Name:" would remove it).
                if (!append(value.empty() ? name + ";" : name + ": " + value)) return false;
                if (strcasecmp(name.c_str(), "Expect") == 0) callerSetExpect = true;
            }
        // curl would wait for a "100 Continue" before a large body, a second lost on servers that send none.
        if ((request.put || request.post) && !callerSetExpect && !append("Expect:")) return false;
        return curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;
    }

    // After a finished hop: true when the answer was a redirect and the transfer has been set up
    // for the next hop (to be added to the multi handle again). A 303 turns a PUT into a GET
    // without body, and a 301, 302 or 303 a POST, as browsers and curl do; the other redirects keep
    // the method and the body.
    bool FollowRedirect() {
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);  // resolved against the current address
        if (!IsRedirect(status) || !location) return false;
        if (redirectsFollowed >= request.maxRedirects) {
            redirectError = "more than " + std::to_string(request.maxRedirects) + " redirects";
            return false;
        }
        ++redirectsFollowed;
        const std::string next = location;                        // curl's buffer changes with the next option
        if (OriginOf(next) != origin) sendCallerHeaders = false;  // and stays off for later hops
        if ((status == 303 && request.put) || (status <= 303 && request.post)) {
            request.put = false;
            request.post = false;
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        uploaded = 0;
        body.clear();
        reason.clear();
        errorText[0] = 0;
        SetRemainingTime();
        if (curl_easy_setopt(easy, CURLOPT_URL, next.c_str()) == CURLE_OK && SetHeaders()) return true;
        redirectError = "cannot follow the redirect";
        return false;
    }
};

WebRequestWorker& WebRequestWorker::I() {
    static WebRequestWorker worker;
    return worker;
}

WebRequestWorker::WebRequestWorker() { curl_global_init(CURL_GLOBAL_DEFAULT); }

WebRequestWorker::~WebRequestWorker() {
    Shutdown();
    curl_global_cleanup();
}

void WebRequestWorker::Submit(WebTransfer transfer) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    submitted_.push_back(std::move(transfer));
    ++active_;
    // A wake-up that comes before the thread polls is kept by curl and ends that poll at once.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebRequestWorker::Abort(uint64_t id) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    aborted_.push_back(id);
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<WebTransferResult> WebRequestWorker::TakeFinished() {
    std::vector<WebTransferResult> taken;
    std::lock_guard lock(mutex_);
    taken.swap(finished_);
    return taken;
}

void WebRequestWorker::AddFinished(WebTransferResult result) {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(result));
}

void WebRequestWorker::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    thread_ = {};
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    active_ -= int(submitted_.size());
    submitted_.clear();
    aborted_.clear();
}

// New transfers into the queue, aborted ones out of it or off the multi handle (before they could report).
void WebRequestWorker::TakeRequests(void* multiHandle) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    std::vector<WebTransfer> submitted;
    std::vector<uint64_t> aborted;
    {
        std::lock_guard lock(mutex_);
        submitted.swap(submitted_);
        aborted.swap(aborted_);
    }
    for (WebTransfer& request : submitted) waiting_.push_back(std::make_unique<Transfer>(std::move(request)));
    if (aborted.empty()) return;
    auto isAborted = [&](const std::unique_ptr<Transfer>& t) {
        return std::find(aborted.begin(), aborted.end(), t->request.id) != aborted.end();
    };
    active_ -= int(std::erase_if(waiting_, isAborted));
    for (auto& transfer : running_)
        if (isAborted(transfer)) {
            curl_multi_remove_handle(multi, transfer->easy);
            --runningByOrigin_[transfer->origin];
            transfer.reset();
            --active_;
        }
    std::erase(running_, nullptr);
}

// Waiting transfers onto the multi handle, in order, as far as their origin has room.
void WebRequestWorker::StartWaiting(void* multiHandle) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        int& runningToOrigin = runningByOrigin_[(*it)->origin];
        if (runningToOrigin >= kMaxTransfersPerOrigin) {
            ++it;
            continue;
        }
        std::unique_ptr<Transfer> transfer = std::move(*it);
        it = waiting_.erase(it);
        if (!transfer->Configure() || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            Finish(*transfer, CURLE_FAILED_INIT);
            continue;
        }
        ++runningToOrigin;
        running_.push_back(std::move(transfer));
    }
}

void WebRequestWorker::Finish(Transfer& transfer, int curlCode) {
    WebTransferResult result;
    result.id = transfer.request.id;
    if (transfer.easy) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    const auto code = CURLcode(curlCode);
    if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = BodyLimitText(transfer.request.maxBodyBytes);
        std::string().swap(transfer.body);  // what it held goes now, not when the transfer is freed
    } else if (transfer.redirectError) {
        result.error = transfer.redirectError;
    } else if (code != CURLE_OK) {
        result.error = transfer.errorText[0] ? std::string(transfer.errorText) : std::string(curl_easy_strerror(code));
    } else if (result.status >= 400) {
        // The body stays: services explain their errors in it.
        result.error = "HTTP " + std::to_string(result.status) + (transfer.reason.empty() ? "" : " " + transfer.reason);
    }
    result.body = std::move(transfer.body);
    if (!result.error && transfer.request.decodePicture) {
        result.picture = Picture::Decode(std::as_bytes(std::span(result.body.data(), result.body.size())));
        if (!result.picture) result.error = "the picture cannot be decoded";
        else if (const auto size = transfer.request.pictureSize)
            result.picture = result.picture->Resized(size->first, size->second);
    }
    {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(result));
    }
    --active_;
}

void WebRequestWorker::Run() {
    CURLM* multi;
    {
        std::lock_guard lock(mutex_);
        multi = static_cast<CURLM*>(multi_);
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        TakeRequests(multi);
        StartWaiting(multi);
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        bool roomMade = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode code = message->data.result;  // read before the handle leaves the multi
            curl_multi_remove_handle(multi, message->easy_handle);
            if (code == CURLE_OK && transfer->FollowRedirect()) {
                if (curl_multi_add_handle(multi, transfer->easy) == CURLM_OK) continue;
                transfer->redirectError = "cannot follow the redirect";
            }
            Finish(*transfer, code);
            --runningByOrigin_[transfer->origin];
            roomMade = true;
            std::erase_if(running_, [&](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
        }
        // A finished transfer makes room for a waiting one, which starts before the thread sleeps.
        if (roomMade && !waiting_.empty()) continue;
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    for (auto& transfer : running_) curl_multi_remove_handle(multi, transfer->easy);
    active_ -= int(running_.size() + waiting_.size());
    running_.clear();
    waiting_.clear();
    runningByOrigin_.clear();
    Picture::EndDecodingThread();
}

}  // namespace engine
