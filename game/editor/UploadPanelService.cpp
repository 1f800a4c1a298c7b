/*
 * Holds the one upload panel service of the process behind a replaceable pointer; a default is
 * made at first use, and installing null brings a fresh default back.
 */
#include "game/editor/UploadPanelService.h"

namespace korvane {

namespace {

std::unique_ptr<UploadPanelService>& Installed() {
    static std::unique_ptr<UploadPanelService> service = std::make_unique<UploadPanelService>();
    return service;
}

}  // namespace

UploadPanelService& UploadPanelService::I() { return *Installed(); }

void UploadPanelService::Install(std::unique_ptr<UploadPanelService> service) {
    Installed() = service ? std::move(service) : std::make_unique<UploadPanelService>();
}

}  // namespace korvane
