// Search pages and marker sets from outside: the first line of the input is a marker set's JSON (or
// anything, which leaves the defaults), the rest a page scraped as a result list and as a preview.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/WebKeyBing.h"
#include "game/platform/VideoLibrary.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const size_t newline = input.find('\n');
    const std::string_view markers = input.substr(0, newline);
    const std::string_view page = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const WebKeyBing bing = WebKeyBing::LoadFromJson(markers).value_or(WebKeyBing());
    // A set reads back as it writes, and no marker is ever empty.
    const auto again = WebKeyBing::LoadFromJson(bing.GetJson());
    if (!again || again->GetJson() != bing.GetJson()) __builtin_trap();
    WebKeyBing::Fields(bing, [](const char*, const std::string& marker) {
        if (marker.empty()) __builtin_trap();
    });

    const auto list = SearchWebView::ListOfResults(page, bing);
    if (list.size() > SearchWebView::listBudget / 2) __builtin_trap();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!VideoLibrary::IsVideoID(list[i].vid) || list[i].sec < 0 || list[i].sec >= 3600) __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (list[j].vid == list[i].vid) __builtin_trap();
    }
    if (const auto vid = SearchWebView::VidOfPreview(page, bing)) {
        VideoNotesData record;
        record.title = "kept";
        record.sec = 7;
        if (!SearchWebView::ReadPreview(page, bing, *vid, record) && (record.title != "kept" || record.sec != 7))
            __builtin_trap();
    }
    (void)SearchWebView::UnEscape(page);
    (void)SearchWebView::QueryWord(page);
    return 0;
}
