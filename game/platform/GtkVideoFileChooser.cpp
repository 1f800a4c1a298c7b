/*
 * Shows one GTK open-file dialog at a time without blocking the caller, and hands the chosen path
 * to a callback. Open builds the dialog and connects its "response" signal to OnResponse, which
 * reads the file name and passes it to Impl::Close; an empty name stands for a cancelled dialog.
 * The signal is delivered while GTK's main context runs, so Pump has to be called regularly for
 * the player's answer to arrive. Builds without GTK get stubs whose Create returns null.
 */
#include "game/platform/GtkVideoFileChooser.h"

#include <chrono>
#include <string>

#include "engine/core/Debug.h"
#include "game/platform/GtkSession.h"

#ifdef KORVANE_HAVE_GTK
#include <gtk/gtk.h>
#endif

namespace korvane {

#ifdef KORVANE_HAVE_GTK

// What the dialog's signal handler needs, kept apart from the chooser object. A non-null `dialog`
// means open: isOpen, Open and the test methods decide by it, so it must be cleared whenever the
// widget is destroyed.
struct GtkVideoFileChooser::Impl {
    GtkWidget* dialog = nullptr;
    OnChosen onChosen;

    // Destroys the dialog; its answer, if any, is handed on after (the callback may open another).
    void Close(std::string chosen) {
        if (dialog) gtk_widget_destroy(dialog);
        dialog = nullptr;
        // A moved-from std::function has an unspecified value, so the member is cleared
        // explicitly. The callback runs last, from a local copy, so that an Open made inside it
        // finds no dialog and its new callback is not overwritten.
        OnChosen callback = std::move(onChosen);
        onChosen = nullptr;
        if (!chosen.empty() && callback) callback(chosen);
    }
};

namespace {

constexpr int dialogWidth = 760;
constexpr int dialogHeight = 520;

// Open, Cancel, or the window closed by the window manager (GTK_RESPONSE_DELETE_EVENT, as Cancel).
void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
    // `data` is the raw pointer given to g_signal_connect in Open.
    auto* impl = static_cast<GtkVideoFileChooser::Impl*>(data);
    std::string chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        // GTK returns a newly allocated string that the caller frees, or null when the selection
        // has no local path. Null leaves `chosen` empty, so the dialog closes as if cancelled.
        if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            chosen = file;
            g_free(file);
        }
    }
    impl->Close(chosen);
}

// Adds the video filter and an unrestricted one; the chooser takes over the floating reference of
// each filter, so nothing is released here.
void AddFilters(GtkFileChooser* chooser, const VideoFileChooser::Labels& labels) {
    GtkFileFilter* videos = gtk_file_filter_new();
    gtk_file_filter_set_name(videos, labels.videos.c_str());
    for (const char* type : {"video/mp4", "video/webm", "video/x-matroska"})
        gtk_file_filter_add_mime_type(videos, type);
    // A file passes when one of the filter's rules matches, so the patterns also admit videos
    // whose MIME type the system doesn't know. The patterns are written in both cases because glob
    // matching distinguishes them.
    for (const char* pattern : {"*.mp4", "*.MP4", "*.webm", "*.WEBM", "*.mkv", "*.MKV"})
        gtk_file_filter_add_pattern(videos, pattern);
    gtk_file_chooser_add_filter(chooser, videos);  // the first filter is the one shown
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, labels.allFiles.c_str());
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
}

}  // namespace

bool GtkVideoFileChooser::Available() { return true; }

std::unique_ptr<GtkVideoFileChooser> GtkVideoFileChooser::Create() {
    // GTK must be started before a widget is made; a null result tells the caller to do without a
    // chooser.
    if (!GtkSession::Start()) {
        engine::Debug::LogWarning("file chooser: GTK cannot open a display; videos are opened by dropping them");
        return nullptr;
    }
    return std::unique_ptr<GtkVideoFileChooser>(new GtkVideoFileChooser(std::make_shared<Impl>()));
}

GtkVideoFileChooser::GtkVideoFileChooser(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

GtkVideoFileChooser::~GtkVideoFileChooser() {
    // The callback is dropped before closing, so destroying the chooser reports no choice. The
    // widget must go while Impl still exists, since its signal handler holds a raw pointer to it.
    impl_->onChosen = nullptr;
    impl_->Close("");
    GtkSession::Pump();  // GTK finishes the destruction now rather than in a later frame
}

void GtkVideoFileChooser::Open(const Labels& labels, OnChosen onChosen) {
    impl_->onChosen = std::move(onChosen);
    // With a dialog already open, the new callback has replaced the earlier one, which will not be
    // called. The dialog is raised as it stands, keeping its folder, selection and old labels.
    if (impl_->dialog) {
        gtk_window_present(GTK_WINDOW(impl_->dialog));
        return;
    }
    // The parent is null because the game's window is not a GTK window; KeepOverGameWindow ties
    // the two together later. The last nullptr ends the variadic list of button labels and
    // responses.
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(labels.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, labels.cancel.c_str(),
                                    GTK_RESPONSE_CANCEL, labels.open.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    AddFilters(chooser, labels);
    // The result is null when the user has no Videos folder configured, and GTK then picks the
    // starting folder. The string belongs to GLib and must not be freed.
    if (const char* videos = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS))
        gtk_file_chooser_set_current_folder(chooser, videos);
    gtk_window_set_default_size(GTK_WINDOW(dialog), dialogWidth, dialogHeight);
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), impl_.get());
    impl_->dialog = dialog;
    gtk_widget_show_all(dialog);
    // The chooser grows to what it last measured; the player's screen decides how large it may be.
    gtk_window_resize(GTK_WINDOW(dialog), dialogWidth, dialogHeight);
    GtkSession::CenterOverGameWindow(GTK_WINDOW(dialog), dialogWidth, dialogHeight);
    // This has to follow gtk_widget_show_all, because the window must be realized before it can be
    // tied to the game's window.
    GtkSession::KeepOverGameWindow(GTK_WINDOW(dialog));
    gtk_window_present(GTK_WINDOW(dialog));
}

bool GtkVideoFileChooser::isOpen() const { return impl_->dialog != nullptr; }

void GtkVideoFileChooser::Pump() { GtkSession::Pump(); }

bool GtkVideoFileChooser::ChooseForTests(const std::string& path) {
    if (!impl_->dialog) return false;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(impl_->dialog);
    // `path` should be absolute: the loop below compares it with the full file name the chooser
    // reports.
    if (!gtk_file_chooser_set_filename(chooser, path.c_str())) return false;
    // The dialog lists the folder in the background and selects the file once it is listed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls for at most about 10 seconds, sleeping 2000 microseconds between tries. The selected
    // name may be null until the folder is listed, which counts as not yet shown and which g_free
    // accepts.
    for (;;) {
        GtkSession::Pump();
        char* selected = gtk_file_chooser_get_filename(chooser);
        const bool shown = selected && path == selected;
        g_free(selected);
        if (shown) break;
        if (std::chrono::steady_clock::now() > end) return false;
        g_usleep(2000);
    }
    // Emits "response" synchronously, so OnResponse has closed the dialog and run the callback by
    // the time this returns.
    gtk_dialog_response(GTK_DIALOG(impl_->dialog), GTK_RESPONSE_ACCEPT);
    return true;
}

void GtkVideoFileChooser::CancelForTests() {
    if (impl_->dialog) gtk_dialog_response(GTK_DIALOG(impl_->dialog), GTK_RESPONSE_CANCEL);
}

#else

// An empty type is enough here: the constructor and the shared pointer need a complete Impl, but
// no state is kept.
struct GtkVideoFileChooser::Impl {};

bool GtkVideoFileChooser::Available() { return false; }
std::unique_ptr<GtkVideoFileChooser> GtkVideoFileChooser::Create() { return nullptr; }
GtkVideoFileChooser::GtkVideoFileChooser(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
GtkVideoFileChooser::~GtkVideoFileChooser() = default;
void GtkVideoFileChooser::Open(const Labels&, OnChosen) {}
bool GtkVideoFileChooser::isOpen() const { return false; }
void GtkVideoFileChooser::Pump() {}
bool GtkVideoFileChooser::ChooseForTests(const std::string&) { return false; }
void GtkVideoFileChooser::CancelForTests() {}

#endif

}  // namespace korvane
