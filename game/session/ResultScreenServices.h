#pragma once
#include <functional>
#include <memory>
#include <string>

namespace korvane {

// What the result screen asks of parts that come with later features: the community rating panel
// and the share sheet. The default shares through `SocialManager` and otherwise does nothing (and
// goes on at once where a continuation is expected), so the result screen's flow is complete
// today; those features install their own implementation.
class ResultScreenServices {
public:
    virtual ~ResultScreenServices() = default;

    virtual void HideRatingPanel() {}
    virtual void ShowRatingPanel() {}
    // Closes the rating panel, sending a pending rating first, then calls `then`.
    virtual void CloseRatingPanel(std::function<void()> then) { then(); }
    virtual void Share(const std::string& text);

    static ResultScreenServices& I();
    static void Install(std::unique_ptr<ResultScreenServices> services);
};

}  // namespace korvane
