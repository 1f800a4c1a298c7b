#include "game/platform/WebKitWebView.h"

#include "engine/core/Debug.h"
#include "game/platform/GtkSession.h"

#include <algorithm>
#include <cstdio>

#ifdef KORVANE_HAVE_WEBKIT
#include <SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "game/platform/WebKitLibrary.h"
#endif

namespace korvane {

#ifdef KORVANE_HAVE_WEBKIT

struct WebKitWebView::Impl {
    WebKitWebView* owner = nullptr;
    GtkWidget* window = nullptr;
    ::WebKitWebView* view = nullptr;
    std::optional<WebViewRect> placed;
    // A load asked for or under way since this time (GLib's monotonic clock, microseconds), until its end.
    std::optional<gint64> loadingSince;
    int htmlAwaited = 0;

    // Whether the web process owes an answer the game is waiting for: a load's next step or a
    // page's HTML. A load that never ends stops being waited for after a while.
    bool AnswerAwaited() const {
        constexpr gint64 kLongestWaitedLoadUs = 10'000'000;
        return htmlAwaited > 0 || (loadingSince && g_get_monotonic_time() - *loadingSince < kLongestWaitedLoadUs);
    }
};

namespace {

// How long one pump waits, at most, for the answers the web process owes it: half a 60 Hz frame.
constexpr gint64 kAnswerWaitUs = 8'000;

// A weak handle to the view, so that an answer arriving after the view is gone does nothing.
using Handle = std::weak_ptr<WebKitWebView::Impl>;

// WebKit's functions; loaded before the first view is made (see Create).
const WebKitLibrary& Wk() { return *WebKitLibrary::Get(); }

// Intercepted main-frame navigations and every new-window request are decided here.
gboolean OnDecidePolicy(::WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    auto* impl = static_cast<WebKitWebView::Impl*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    // A navigation or new-window decision is a navigation policy decision (its type says so).
    auto* navigation = Wk().navigation_policy_decision_get_navigation_action(
        reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
    const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // A navigation that names a frame is a sub-frame's own (or a new window's target); the main
    // frame's has none.
    if (!newWindow && Wk().navigation_action_get_frame_name(navigation) != nullptr) return FALSE;
    WebKitURIRequest* request = Wk().navigation_action_get_request(navigation);
    const char* uri = request ? Wk().uri_request_get_uri(request) : nullptr;
    const std::string url = uri ? uri : "";
    WebKitWebView* owner = impl->owner;
    if (owner->IsIntercepted(url)) {
        Wk().policy_decision_ignore(decision);
        if (!newWindow) impl->loadingSince.reset();
        if (owner->onMessage) owner->onMessage(url);
        return TRUE;
    }
    if (newWindow) {
        // The view has one page: the new window's page opens in it.
        Wk().policy_decision_ignore(decision);
        Wk().web_view_load_uri(view, url.c_str());
        return TRUE;
    }
    return FALSE;
}

void OnLoadChanged(::WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<WebKitWebView::Impl*>(data);
    if (event == WEBKIT_LOAD_STARTED && !impl->loadingSince) impl->loadingSince = g_get_monotonic_time();
    if (event != WEBKIT_LOAD_FINISHED) return;
    impl->loadingSince.reset();
    const char* uri = Wk().web_view_get_uri(view);
    if (impl->owner->onPageFinished) impl->owner->onPageFinished(uri ? uri : "");
}

struct HtmlRequest {
    Handle handle;
    WebView::OnHtml onHtml;
};

void OnHtmlReady(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<HtmlRequest> request(static_cast<HtmlRequest*>(data));
    if (auto impl = request->handle.lock()) --impl->htmlAwaited;
    GError* error = nullptr;
    JSCValue* value =
        Wk().web_view_evaluate_javascript_finish(reinterpret_cast<::WebKitWebView*>(source), result, &error);
    std::string html;
    if (value) {
        if (Wk().jsc_value_is_string(value)) {
            char* text = Wk().jsc_value_to_string(value);
            html = text;
            g_free(text);
        }
        g_object_unref(value);
    } else {
        engine::Debug::LogWarning(std::string("web view: cannot read the page's HTML: ") +
                                  (error ? error->message : "no answer"));
        if (error) g_error_free(error);
    }
    if (request->handle.expired()) return;
    request->onHtml(html);
}

void RunJs(::WebKitWebView* view, const std::string& script) {
    Wk().web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Waits up to `timeoutUs` for the default main context to have something to dispatch and dispatches
// it; false when the time ran out first.
bool WaitForEvents(gint64 timeoutUs) {
    bool timedOut = false;
    GSource* timer = g_timeout_source_new(guint(std::max<gint64>(1, timeoutUs / 1000)));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return !timedOut;
}

// A JavaScript string literal of `text`.
std::string JsString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

bool WebKitWebView::Available() { return true; }

std::unique_ptr<WebKitWebView> WebKitWebView::Create() {
    if (!WebKitLibrary::Get()) {
        engine::Debug::LogWarning("web view: " + WebKitLibrary::error() + "; the search opens in the system browser");
        return nullptr;
    }
    if (!GtkSession::Start()) {
        engine::Debug::LogWarning("web view: GTK cannot open a display; the search opens in the system browser");
        return nullptr;
    }
    auto impl = std::make_shared<Impl>();
    impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(impl->window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(impl->window), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(impl->window), TRUE);
    gtk_window_set_title(GTK_WINDOW(impl->window), "Korvane search");
    impl->view = reinterpret_cast<::WebKitWebView*>(Wk().web_view_new());
    gtk_container_add(GTK_CONTAINER(impl->window), GTK_WIDGET(impl->view));
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(OnDecidePolicy), impl.get());
    g_signal_connect(impl->view, "load-changed", G_CALLBACK(OnLoadChanged), impl.get());
    // Closing the window from outside only hides it: the game owns it.
    g_signal_connect(impl->window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    auto view = std::unique_ptr<WebKitWebView>(new WebKitWebView(impl));
    impl->owner = view.get();
    return view;
}

WebKitWebView::WebKitWebView(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebKitWebView::~WebKitWebView() {
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    gtk_widget_destroy(impl_->window);
    // Let GTK finish the destruction now rather than in some later frame's pump.
    while (g_main_context_iteration(nullptr, FALSE)) {}
}

void WebKitWebView::SetUserAgent(const std::string& userAgent) {
    WebView::SetUserAgent(userAgent);
    Wk().settings_set_user_agent(Wk().web_view_get_settings(impl_->view), userAgent.c_str());
}

void WebKitWebView::Show() {
    WebView::Show();
    Place();
    gtk_widget_show_all(impl_->window);
    KeepOverGameWindow();
}

void WebKitWebView::KeepOverGameWindow() { GtkSession::KeepOverGameWindow(GTK_WINDOW(impl_->window)); }

void WebKitWebView::Hide() {
    WebView::Hide();
    gtk_widget_hide(impl_->window);
}

void WebKitWebView::LoadURL(const std::string& url) {
    impl_->loadingSince = g_get_monotonic_time();
    Wk().web_view_load_uri(impl_->view, url.empty() ? "about:blank" : url.c_str());
}

void WebKitWebView::EvaluateHtml(OnHtml onHtml) {
    auto* request = new HtmlRequest{impl_, std::move(onHtml)};
    ++impl_->htmlAwaited;
    Wk().web_view_evaluate_javascript(impl_->view, "document.documentElement.outerHTML", -1, nullptr, nullptr, nullptr,
                                      OnHtmlReady, request);
}

void WebKitWebView::FollowLink(const std::string& href, bool newWindow) {
    // A real link, clicked: the navigation takes the page's own road through the policy decision.
    RunJs(impl_->view, "(function(){var a=document.createElement('a');a.href=" + JsString(href) + ";" +
                           (newWindow ? "a.target='_blank';" : "") + "document.body.appendChild(a);a.click();})()");
}

void WebKitWebView::RunScript(const std::string& script) { RunJs(impl_->view, script); }

void WebKitWebView::Place() {
    int x = 0, y = 0;
    if (SDL_Window* game = SDL_GL_GetCurrentWindow()) SDL_GetWindowPosition(game, &x, &y);
    const WebViewRect want{x + rect_.x, y + rect_.y, std::max(1, rect_.width), std::max(1, rect_.height)};
    if (impl_->placed == want) return;
    gtk_window_move(GTK_WINDOW(impl_->window), want.x, want.y);
    gtk_window_resize(GTK_WINDOW(impl_->window), want.width, want.height);
    impl_->placed = want;
}

void WebKitWebView::Pump() {
    if (visible_) Place();
    while (g_main_context_iteration(nullptr, FALSE)) {}
    // A load and the HTML read after it take several round trips between the web process and this
    // one (the navigation's policy, the response's, the load's steps, the script's answer), each a few
    // milliseconds apart. Taking each only at the next frame's pump cost a frame per trip; while such
    // an answer is awaited, the pump waits for it for part of its frame instead.
    const gint64 until = g_get_monotonic_time() + kAnswerWaitUs;
    while (impl_->AnswerAwaited()) {
        const gint64 left = until - g_get_monotonic_time();
        if (left <= 0 || !WaitForEvents(left)) break;
        while (g_main_context_iteration(nullptr, FALSE)) {}
    }
}

std::optional<WebViewRect> WebKitWebView::placedRect() const {
    if (!gtk_widget_get_realized(impl_->window)) return std::nullopt;
    WebViewRect r;
    gtk_window_get_position(GTK_WINDOW(impl_->window), &r.x, &r.y);
    gtk_window_get_size(GTK_WINDOW(impl_->window), &r.width, &r.height);
    return r;
}

#endif

}  // namespace korvane

#ifdef KORVANE_HAVE_WEBKIT
// What the sanitizers of a checked build are told once WebKitGTK is linked in: the memory that GTK,
// WebKit and the libraries under them keep for the whole process (font and D-Bus caches, the
// JavaScript engine's heap) is no leak of the game's, and the type check's report on WebKit's own
// shared pointers is false (webkit.ubsan.supp says why). Read when the program starts; unused in a
// build without sanitizers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libdbus-1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n";
}

extern "C" const char* __ubsan_default_options() { return "suppressions=" KORVANE_WEBKIT_UBSAN_SUPPRESSIONS; }
#endif

namespace korvane {

#ifndef KORVANE_HAVE_WEBKIT

struct WebKitWebView::Impl {};

bool WebKitWebView::Available() { return false; }
std::unique_ptr<WebKitWebView> WebKitWebView::Create() { return nullptr; }
WebKitWebView::WebKitWebView(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebKitWebView::~WebKitWebView() = default;
void WebKitWebView::SetUserAgent(const std::string& userAgent) { WebView::SetUserAgent(userAgent); }
void WebKitWebView::Show() { WebView::Show(); }
void WebKitWebView::Hide() { WebView::Hide(); }
void WebKitWebView::LoadURL(const std::string&) {}
void WebKitWebView::EvaluateHtml(OnHtml) {}
void WebKitWebView::FollowLink(const std::string&, bool) {}
void WebKitWebView::Pump() {}
void WebKitWebView::Place() {}
void WebKitWebView::KeepOverGameWindow() {}
void WebKitWebView::RunScript(const std::string&) {}
std::optional<WebViewRect> WebKitWebView::placedRect() const { return std::nullopt; }

#endif

}  // namespace korvane
