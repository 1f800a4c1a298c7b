#pragma once
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "game/platform/WebView.h"

namespace korvane {

// The web view without a display, for the headless backend and tests: pages are fetched with
// WebRequest (the user agent sent as a header), their HTML is the answer's body as it came (no
// scripts run), and links are followed only through FollowLink. A page that fails to load finishes
// as an empty page, as a browser shows its error page.
class HttpWebView : public WebView {
public:
    static constexpr double timeoutSeconds = 15.0;

    void LoadURL(const std::string& url) override;
    void EvaluateHtml(OnHtml onHtml) override;
    void FollowLink(const std::string& href, bool newWindow = false) override;
    void Pump() override;

    const std::string& currentUrl() const { return url_; }
    // An address as a link on the current page names it.
    std::string Resolve(const std::string& href) const;

private:
    void Finish(const std::string& url, std::string html);

    std::string url_;
    std::string html_;
    engine::WebRequest request_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace korvane
