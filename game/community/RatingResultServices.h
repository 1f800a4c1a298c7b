#pragma once
#include <functional>

#include "game/session/ResultScreenServices.h"

namespace korvane {

class ResultRatingPanel;

// The result screen's rating panel, reached through the screen's seam: the panel is the
// "ResultRatingPanel" element of the result screen on display (ResultPanel::I). Install() puts it in
// place for the run; sharing stays the default one.
class RatingResultServices : public ResultScreenServices {
public:
    static void Install();

    void HideRatingPanel() override;
    void ShowRatingPanel() override;
    void CloseRatingPanel(std::function<void()> then) override;

    // The panel of the result screen on display, or null.
    static ResultRatingPanel* Panel();
};

}  // namespace korvane
