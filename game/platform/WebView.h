#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace korvane {

// A window-pixel rectangle, origin at the top left of the game window's drawable area.
struct WebViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WebViewRect&) const = default;
};

// An in-app browser on a rectangle of the game window: the operations the search screen needs.
// Navigations of the main frame (links, scripts, new-window requests such as target=_blank) whose
// scheme is intercepted are not followed but reported through `onMessage` with the raw address;
// `onPageFinished` tells of every finished page load. Every event arrives on the main thread while
// `Pump` runs, which the owner calls once per frame.
class WebView {
public:
    using OnMessage = std::function<void(const std::string& url)>;
    using OnPageFinished = std::function<void(const std::string& url)>;
    using OnHtml = std::function<void(const std::string& html)>;

    virtual ~WebView() = default;

    // The real view for this run: the WebKitGTK window in a windowed run (when WebKitGTK is built in
    // and GTK can open the display), the display-less view in a headless one; null when neither can
    // be had (a window without WebKitGTK: the caller falls back to the system browser).
    static std::unique_ptr<WebView> Create(bool headless);

    virtual void SetRect(const WebViewRect& rect) { rect_ = rect; }
    const WebViewRect& rect() const { return rect_; }
    virtual void SetUserAgent(const std::string& userAgent) { userAgent_ = userAgent; }
    const std::string& userAgent() const { return userAgent_; }
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }
    bool isVisible() const { return visible_; }

    // Opens `url` as the program's own navigation: interception does not apply to it. An empty
    // address (or about:blank) shows an empty page.
    virtual void LoadURL(const std::string& url) = 0;
    // The current page's HTML, delivered during a later Pump.
    virtual void EvaluateHtml(OnHtml onHtml) = 0;
    // Follows a link on the current page the way a click on it would (relative addresses resolve
    // against the page; `newWindow` as a target=_blank link); for tests and the developer's checks.
    virtual void FollowLink(const std::string& href, bool newWindow = false) = 0;
    // Delivers this frame's events (and, for the window, keeps it over the game window).
    virtual void Pump() = 0;

    void AddUrlScheme(const std::string& scheme) { schemes_.insert(scheme); }
    void RemoveUrlScheme(const std::string& scheme) { schemes_.erase(scheme); }
    bool IsIntercepted(const std::string& url) const;

    OnMessage onMessage;
    OnPageFinished onPageFinished;

protected:
    std::set<std::string> schemes_;
    WebViewRect rect_;
    std::string userAgent_;
    bool visible_ = false;
};

}  // namespace korvane
