#pragma once
#ifdef KORVANE_HAVE_WEBKIT
#include <webkit2/webkit2.h>

#include <string>

namespace korvane {

// WebKitGTK's functions that the web view calls, looked up in the library the first time a view is
// made. Linked into the program, WebKitGTK and the hundred libraries under it would be loaded and
// relocated at every start, a command-line job's included (about 50 ms and 28 MiB); GTK itself
// stays linked. Each pointer has the type of the function it names, so the calls are checked
// against WebKit's headers as direct calls would be.
class WebKitLibrary {
public:
    // The loaded library, or null when it cannot be loaded or lacks a function (`error()` says why).
    static const WebKitLibrary* Get();
    static const std::string& error();

    decltype(&::webkit_web_view_new) web_view_new = nullptr;
    decltype(&::webkit_web_view_load_uri) web_view_load_uri = nullptr;
    decltype(&::webkit_web_view_get_uri) web_view_get_uri = nullptr;
    decltype(&::webkit_web_view_get_settings) web_view_get_settings = nullptr;
    decltype(&::webkit_web_view_evaluate_javascript) web_view_evaluate_javascript = nullptr;
    decltype(&::webkit_web_view_evaluate_javascript_finish) web_view_evaluate_javascript_finish = nullptr;
    decltype(&::webkit_settings_set_user_agent) settings_set_user_agent = nullptr;
    decltype(&::webkit_navigation_policy_decision_get_navigation_action)
        navigation_policy_decision_get_navigation_action = nullptr;
    decltype(&::webkit_navigation_action_get_frame_name) navigation_action_get_frame_name = nullptr;
    decltype(&::webkit_navigation_action_get_request) navigation_action_get_request = nullptr;
    decltype(&::webkit_uri_request_get_uri) uri_request_get_uri = nullptr;
    decltype(&::webkit_policy_decision_ignore) policy_decision_ignore = nullptr;
    decltype(&::jsc_value_is_string) jsc_value_is_string = nullptr;
    decltype(&::jsc_value_to_string) jsc_value_to_string = nullptr;

private:
    WebKitLibrary() = default;
    bool Load(std::string& error);
};

}  // namespace korvane
#endif
