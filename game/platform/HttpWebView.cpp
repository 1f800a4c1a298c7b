/*
 * Fetches pages over HTTP and imitates the event order of a browser view without drawing anything.
 * LoadURL starts a request whose answer reaches Finish, which stores the address and HTML and then
 * reports the page as finished. Blank pages, HTML queries and intercepted links are queued in
 * pending_ instead and delivered by Pump, so their callbacks don't run inside the call that caused
 * them.
 */
#include "game/platform/HttpWebView.h"

#include "engine/core/Debug.h"

namespace korvane {

namespace {

bool IsBlank(const std::string& url) { return url.empty() || url == "about:blank"; }

}  // namespace

// Schemes are case-insensitive, so the part before the first colon is lowered before the lookup:
// "App:go" is looked up as "app". Entries of schemes_ must therefore be in lower case to match. An
// address without a colon is not intercepted.
bool WebView::IsIntercepted(const std::string& url) const {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return schemes_.contains(scheme);
}

void HttpWebView::LoadURL(const std::string& url) {
    // Starting a load gives up the one in progress, so the earlier page doesn't finish after the
    // newer one.
    request_.Abort();
    if (IsBlank(url)) {
        pending_.push_back([this] { Finish("about:blank", {}); });
        return;
    }
    request_ = engine::WebRequest::Get(url, {{"User-Agent", userAgent_}}, timeoutSeconds,
                                       [this, url](const engine::WebResult& result) {
                                           if (!result.succeeded())
                                               engine::Debug::LogWarning("web view: " + url + ": " + *result.error);
                                           // A failed load still finishes under the requested
                                           // address, with empty HTML, so a caller waiting for
                                           // onPageFinished is not left hanging.
                                           Finish(url, result.succeeded() ? result.body : std::string());
                                       });
}

void HttpWebView::Finish(const std::string& url, std::string html) {
    // Both fields are set before the callback, which may read the current address or resolve links
    // against it. Until then they describe the previous page, even while a load is running.
    url_ = url;
    html_ = std::move(html);
    if (onPageFinished) onPageFinished(url_);
}

void HttpWebView::EvaluateHtml(OnHtml onHtml) {
    // html_ is read when the event is delivered, not when it is queued, so the answer reflects the
    // page finished by then.
    pending_.push_back([this, onHtml = std::move(onHtml)] { onHtml(html_); });
}

std::string HttpWebView::Resolve(const std::string& href) const {
    if (href.find("://") != std::string::npos || href.rfind("about:", 0) == 0) return href;
    const size_t schemeEnd = url_.find("://");
    if (schemeEnd == std::string::npos) return href;
    // The 3 skips "://", so the search finds the first slash after the host. Without one,
    // pathStart is npos and substr takes the whole address as the origin.
    const size_t pathStart = url_.find('/', schemeEnd + 3);
    const std::string origin = url_.substr(0, pathStart);
    if (href.rfind("//", 0) == 0) return url_.substr(0, schemeEnd + 1) + href;
    if (!href.empty() && href[0] == '/') return origin + href;
    const std::string path = pathStart == std::string::npos ? "/" : url_.substr(pathStart);
    // Keeps the path up to its last slash: on a page at /a/b.html, the link c.html becomes
    // /a/c.html, while /c.html was already joined to the origin above.
    return origin + path.substr(0, path.find_last_of('/') + 1) + href;
}

void HttpWebView::FollowLink(const std::string& href, bool /*newWindow*/) {
    // A new-window request is decided like a navigation of the main frame: the view has one page.
    const std::string url = Resolve(href);
    if (IsIntercepted(url)) {
        pending_.push_back([this, url] {
            if (onMessage) onMessage(url);
        });
        return;
    }
    LoadURL(url);
}

void HttpWebView::Pump() {
    // Events that a delivered event queues wait for the next frame, as the window's do.
    std::vector<std::function<void()>> now;
    now.swap(pending_);
    for (auto& event : now) event();
}

}  // namespace korvane
