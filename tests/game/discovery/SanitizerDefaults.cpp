// What the sanitizers are told in this test program, which opens WebKitGTK under X: the memory that
// GTK, WebKit and the libraries under them keep for the whole process (font and D-Bus caches, the
// JavaScript engine's heap) is no leak of the game's, and the type check's false report on WebKit's
// own shared pointers (see webkit.ubsan.supp) is not a fault. The hooks are read when the program
// starts, so they hold however the tests are run.
extern "C" {

const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libdbus-1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n";
}

const char* __ubsan_default_options() {
    return "suppressions=" KORVANE_FIXTURES_DIR "/../game/discovery/webkit.ubsan.supp";
}

}  // extern "C"
