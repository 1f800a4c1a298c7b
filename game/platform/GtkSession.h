#pragma once

struct _GtkWindow;

namespace korvane {

// GTK as this program uses it beside its SDL window (the web view, the file chooser): started once
// on the main thread without exiting when there is no display, and its windows kept over the game's.
// Only in builds with GTK (KORVANE_HAVE_GTK).
class GtkSession {
public:
    // gtk_init_check, once per run: false when GTK cannot open a display.
    static bool Start();
    // Makes `window` transient for the game's X11 window, so that the window manager keeps it over
    // the game and with it; without an X11 game window it is kept above all. Call it once the window
    // is realized (shown).
    static void KeepOverGameWindow(_GtkWindow* window);
    // Moves `window`, of `width` x `height`, to the middle of the game window (or of the screen
    // without one): a dialog then opens where the player looks.
    static void CenterOverGameWindow(_GtkWindow* window, int width, int height);
    // Runs what is pending on GTK's default main context.
    static void Pump();
};

}  // namespace korvane
