#pragma once
#include <functional>
#include <memory>

namespace korvane {

// What the result screen asks of a part that comes with a later feature: the community rating
// panel. The default does nothing (and goes on at once where a continuation is expected), so the
// result screen's flow is complete today; that feature installs its own implementation.
class ResultScreenServices {
public:
    virtual ~ResultScreenServices() = default;

    virtual void HideRatingPanel() {}
    virtual void ShowRatingPanel() {}
    // Closes the rating panel, sending a pending rating first, then calls `then`.
    virtual void CloseRatingPanel(std::function<void()> then) { then(); }

    static ResultScreenServices& I();
    static void Install(std::unique_ptr<ResultScreenServices> services);
};

}  // namespace korvane
