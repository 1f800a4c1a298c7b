#pragma once
#include <functional>
#include <memory>
#include <string>

namespace korvane {

// A dialog in which the player picks a video file on this computer (the hub's "Open a video file"
// in the Local tab). The hub shows its button only when the build has one.
class VideoFileChooser {
public:
    using OnChosen = std::function<void(const std::string& path)>;
    // The dialog's texts, in the player's language.
    struct Labels {
        std::string title;
        std::string open;
        std::string cancel;
        std::string videos;    // the filter of video files
        std::string allFiles;  // the filter that shows every file
    };

    virtual ~VideoFileChooser() = default;

    // This build's chooser: GTK's file chooser dialog where GTK is built in and can open the
    // display; null otherwise.
    static std::unique_ptr<VideoFileChooser> Create();

    // Shows the dialog (raises it when it is open already); `onChosen` gets the file the player
    // opens, on the main thread during Pump, and nothing is called when the player cancels.
    virtual void Open(const Labels& labels, OnChosen onChosen) = 0;
    virtual bool isOpen() const = 0;
    // Runs the dialog's events; the owner calls it every frame while the dialog is open.
    virtual void Pump() = 0;
};

}  // namespace korvane
