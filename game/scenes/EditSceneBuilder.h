#pragma once
#include <functional>
#include <string_view>

namespace korvane {

// The builders of the two edit scenes, on the play scene's parts (PlaySceneBuilder::BuildVideoPlayfield):
// "EditGMXScene", the recorder (GMXNotesEditor as the playfield) with the HUD "EditGMXHud" and its
// controller EditGMXScene; "StepGMXScene", the play of the edit sheet with the session HUD, the step
// panel "StepPanel" and its controller EditStepGMXScene. Both have the edit pause panel
// ("EditPausePanel"). Register also registers the recorder's and the step scene's templates
// (GMXEditCatcher, GMXEditNoteTrace, ECharge) and the editor's layout components.
class EditSceneBuilder {
public:
    static constexpr std::string_view editHudLayout = "EditGMXHud";
    static constexpr std::string_view stepPanelLayout = "StepPanel";
    static constexpr std::string_view pausePanelLayout = "EditPausePanel";
    // A stand-in for the hub's play-mode page of the editor: the create panel alone on a dark screen,
    // where the command line's editor returns between its scenes. Back (or a finished upload) calls
    // `onCreatePanelHidden`; without one the application quits.
    static constexpr std::string_view createSceneName = "CreatePanelScene";
    static constexpr std::string_view createPanelLayout = "CreatePanel";
    static inline std::function<void()> onCreatePanelHidden;

    static void Register();

private:
    static void BuildEdit();
    static void BuildStep();
    static void BuildCreate();
};

}  // namespace korvane
