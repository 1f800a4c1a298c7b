#pragma once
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

    static void Register();

private:
    static void BuildEdit();
    static void BuildStep();
};

}  // namespace korvane
