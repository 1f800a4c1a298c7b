/*
 * Chooses the WebView implementation; a null from WebKitWebView::Create passes unchanged to the
 * caller.
 */
#include "game/platform/WebView.h"

#include "game/platform/HttpWebView.h"
#include "game/platform/WebKitWebView.h"

namespace korvane {

std::unique_ptr<WebView> WebView::Create(bool headless) {
    if (headless) return std::make_unique<HttpWebView>();
    return WebKitWebView::Create();
}

}  // namespace korvane
