/*
 * Binds the chooser interface's factory to the GTK implementation, so callers need no GTK header.
 */
#include "game/platform/VideoFileChooser.h"

#include "game/platform/GtkVideoFileChooser.h"

namespace korvane {

std::unique_ptr<VideoFileChooser> VideoFileChooser::Create() { return GtkVideoFileChooser::Create(); }

}  // namespace korvane
