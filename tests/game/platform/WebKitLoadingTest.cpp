// WebKitGTK is loaded by the first web view, not at the start of every run: a command-line job
// (generating a sheet, a headless play) never maps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "game/platform/WebKitWebView.h"
#include "tests/support/ForkedChild.h"

namespace korvane {
namespace {

bool WebKitMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libwebkit2gtk-") != std::string::npos) return true;
    return false;
}

TEST(WebKitLoading, TheLibraryIsLoadedByTheFirstWebView) {
    if (!WebKitWebView::Available()) GTEST_SKIP() << "this build has no WebKitGTK";
    enum { kLoaded = 0, kMappedAtStart = 1, kNotLoaded = 2 };
    // In a child, so that the library does not stay loaded in this test runner; no test of this
    // executable makes a web view, so a library mapped at the child's start was linked in.
    const int result = test::RunInForkedChild([] {
        if (WebKitMapped()) return (int)kMappedAtStart;
        // No display: the view cannot be shown, but making it loads the library first.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        (void)WebKitWebView::Create();
        return WebKitMapped() ? (int)kLoaded : (int)kNotLoaded;
    });
    EXPECT_NE(result, kMappedAtStart) << "WebKitGTK was mapped before any web view was made";
    EXPECT_EQ(result, kLoaded);
}

}  // namespace
}  // namespace korvane
