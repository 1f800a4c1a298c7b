#pragma once
#include <memory>

#include "game/platform/VideoFileChooser.h"

namespace korvane {

// GTK's file chooser dialog (GtkFileChooserDialog), opened beside the game window and kept over it,
// showing video files (.mp4, .webm, .mkv) first and starting in the player's Videos folder. Its
// events run on GTK's default main context, which Pump runs; nothing blocks the game's frames.
class GtkVideoFileChooser : public VideoFileChooser {
public:
    // Whether this build has GTK.
    static bool Available();
    // Null when this build has no GTK or GTK cannot open a display.
    static std::unique_ptr<GtkVideoFileChooser> Create();
    ~GtkVideoFileChooser() override;

    void Open(const Labels& labels, OnChosen onChosen) override;
    bool isOpen() const override;
    void Pump() override;

    // For tests, as a player would: selects `path` in the open dialog (waiting, pumping, until the
    // dialog shows it selected) and presses Open; false when no dialog is open or it never selected
    // the file.
    bool ChooseForTests(const std::string& path);
    // For tests: presses Cancel in the open dialog.
    void CancelForTests();

    struct Impl;

private:
    explicit GtkVideoFileChooser(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace korvane
