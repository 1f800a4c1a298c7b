#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

// Skips a test that needs what this build or machine lacks (WebKitGTK, GTK, an X display), saying
// why. `make test` sets KORVANE_WEBKIT_REQUIRED for its run in the build with WebKitGTK under
// xvfb-run, where the lack is a fault of the build and fails the test instead.
#define SKIP_UNLESS_REQUIRED(why)                                    \
    do {                                                             \
        if (std::getenv("KORVANE_WEBKIT_REQUIRED")) FAIL() << (why); \
        GTEST_SKIP() << (why);                                       \
    } while (false)
