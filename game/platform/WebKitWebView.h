#pragma once
#include <memory>
#include <optional>

#include "game/platform/WebView.h"

namespace korvane {

// The web view of the player's window: an undecorated WebKitGTK window kept over the game window's
// rectangle (followed as the game window moves), on GTK's default main context, which Pump runs
// once per frame on the main thread; while a load it was asked for is under way or a page's HTML is
// awaited, Pump also waits up to half a frame for the web process's next answers. Main-frame navigations and new-window requests (target=_blank)
// of an intercepted scheme are ignored and reported as messages; a new-window request of another
// scheme opens in this view. The HTML is the live DOM's (document.documentElement.outerHTML).
class WebKitWebView : public WebView {
public:
    // Whether this build has WebKitGTK.
    static bool Available();
    // Null when this build has no WebKitGTK or GTK cannot open a display (gtk_init_check).
    static std::unique_ptr<WebKitWebView> Create();
    ~WebKitWebView() override;

    void SetUserAgent(const std::string& userAgent) override;
    void Show() override;
    void Hide() override;
    void LoadURL(const std::string& url) override;
    void EvaluateHtml(OnHtml onHtml) override;
    void FollowLink(const std::string& href, bool newWindow = false) override;
    void Pump() override;

    // Where the view's window is on the screen now (root-window pixels), for checks.
    std::optional<WebViewRect> placedRect() const;
    // Runs a script on the current page (for tests: a page script that changes the DOM).
    void RunScript(const std::string& script);

    struct Impl;

private:
    explicit WebKitWebView(std::shared_ptr<Impl> impl);
    void Place();
    void KeepOverGameWindow();

    std::shared_ptr<Impl> impl_;
};

}  // namespace korvane
