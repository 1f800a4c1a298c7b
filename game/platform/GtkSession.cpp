/*
 * Ties GTK dialogs to the SDL game window: start GTK, place and stack the dialog, then call Pump
 * repeatedly so that it gets its events. Compiled only with KORVANE_HAVE_GTK.
 */
#include "game/platform/GtkSession.h"

#ifdef KORVANE_HAVE_GTK
#include <algorithm>

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace korvane {

bool GtkSession::Start() {
    static const bool started = gtk_init_check(nullptr, nullptr);
    return started;
}

// A window not yet realized has no GdkWindow, so it takes the keep-above fallback, as do displays
// other than X11.
void GtkSession::KeepOverGameWindow(GtkWindow* window) {
    SDL_Window* game = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in beforehand.
    SDL_VERSION(&info.version);
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
    if (game && own && display && GDK_IS_X11_DISPLAY(display) && SDL_GetWindowWMInfo(game, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        if (GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window)) {
            gdk_window_set_transient_for(own, parent);
            g_object_unref(parent);
            return;
        }
    }
    gtk_window_set_keep_above(window, TRUE);
}

void GtkSession::CenterOverGameWindow(GtkWindow* window, int width, int height) {
    SDL_Window* game = SDL_GL_GetCurrentWindow();
    if (!game) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(game, &x, &y);
    SDL_GetWindowSize(game, &w, &h);
    // Game at x 100 with width 1280, dialog 400 wide: 100 + 880 / 2 = 540. Negative results become
    // 0.
    gtk_window_move(window, std::max(0, x + (w - width) / 2), std::max(0, y + (h - height) / 2));
}

// FALSE keeps the call from blocking when nothing is pending.
void GtkSession::Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {}
}

}  // namespace korvane
#endif
