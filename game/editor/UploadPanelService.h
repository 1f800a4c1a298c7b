#pragma once
#include <functional>
#include <memory>

namespace korvane {

// What the create panel asks of the community upload panel, which comes with the community
// screens: open it for the edit record, with a done action. The default does nothing yet; the
// community screens install their own.
class UploadPanelService {
public:
    virtual ~UploadPanelService() = default;

    virtual void OpenUploadPanel(std::function<void()> /*onUploaded*/) {}

    static UploadPanelService& I();
    static void Install(std::unique_ptr<UploadPanelService> service);
};

}  // namespace korvane
