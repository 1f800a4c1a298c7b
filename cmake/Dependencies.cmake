# Every third-party library is found here, once, so the folders only link imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)   # Debian's config reports a broken version: ask for none
find_package(OpenGL REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(NOT KORVANE_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
# The in-app web view of the player's window; without it the search opens in the system browser.
# Off by default in sanitizer builds: LeakSanitizer's exit check crashes in a checked korvane that
# links WebKitGTK when a checked test starts it (KORVANE_WEBKIT=ON builds it there all the same).
# `make test` runs the web view's and GTK's tests in the release build instead (test preset webkit).
if(KORVANE_SANITIZE OR KORVANE_FUZZ)
  option(KORVANE_WEBKIT "Build the WebKitGTK web view" OFF)
else()
  option(KORVANE_WEBKIT "Build the WebKitGTK web view" ON)
endif()
if(KORVANE_WEBKIT)
  pkg_check_modules(WEBKIT IMPORTED_TARGET webkit2gtk-4.1)
  pkg_check_modules(GTK IMPORTED_TARGET gtk+-3.0)
endif()
