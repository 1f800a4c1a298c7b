/*
 * Opens the WebKitGTK shared library at run time and fills a table of function pointers by name.
 * Get runs Load on its first call and keeps the outcome, success or null, for the rest of the
 * process, so a failed load is not tried again. The error text is kept outside the table, which
 * lets error() explain a null result.
 */
#include "game/platform/WebKitLibrary.h"

#ifdef KORVANE_HAVE_WEBKIT
#include <dlfcn.h>

#include <type_traits>

namespace korvane {

namespace {

std::string& LoadError() {
    static std::string error;
    return error;
}

}  // namespace

const WebKitLibrary* WebKitLibrary::Get() {
    // Initialization of a local static runs the lambda once, even when several threads call Get
    // together.
    static const WebKitLibrary* const loaded = [] {
        static WebKitLibrary library;
        return library.Load(LoadError()) ? &library : nullptr;
    }();
    return loaded;
}

const std::string& WebKitLibrary::error() {
    // Makes sure the load was tried before its text is read; after a success the text is empty.
    Get();
    return LoadError();
}

bool WebKitLibrary::Load(std::string& error) {
    // Loaded for good: GLib's type system keeps WebKit's types registered until the process ends.
    void* handle = dlopen(KORVANE_WEBKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so one call's result is kept and tested.
        const char* reason = dlerror();
        error = std::string("cannot load ") + KORVANE_WEBKIT_LIBRARY + ": " + (reason ? reason : "unknown error");
        return false;
    }
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        // Only the first missing name is reported; the remaining lookups still run.
        if (!function && complete) {
            error = std::string(KORVANE_WEBKIT_LIBRARY) + " has no " + name;
            complete = false;
        }
    };
    find(web_view_new, "webkit_web_view_new");
    find(web_view_load_uri, "webkit_web_view_load_uri");
    find(web_view_get_uri, "webkit_web_view_get_uri");
    find(web_view_get_settings, "webkit_web_view_get_settings");
    find(web_view_evaluate_javascript, "webkit_web_view_evaluate_javascript");
    find(web_view_evaluate_javascript_finish, "webkit_web_view_evaluate_javascript_finish");
    find(settings_set_user_agent, "webkit_settings_set_user_agent");
    find(navigation_policy_decision_get_navigation_action, "webkit_navigation_policy_decision_get_navigation_action");
    find(navigation_action_get_frame_name, "webkit_navigation_action_get_frame_name");
    find(navigation_action_get_request, "webkit_navigation_action_get_request");
    find(uri_request_get_uri, "webkit_uri_request_get_uri");
    find(policy_decision_ignore, "webkit_policy_decision_ignore");
    // JavaScriptCore's functions are found through WebKit's own dependency on it.
    find(jsc_value_is_string, "jsc_value_is_string");
    find(jsc_value_to_string, "jsc_value_to_string");
    return complete;
}

}  // namespace korvane
#endif
