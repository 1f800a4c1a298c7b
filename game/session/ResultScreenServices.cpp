/*
 * Holds the single installed service object, created as the do-nothing default on first use.
 */
#include "game/session/ResultScreenServices.h"

namespace korvane {

namespace {
std::unique_ptr<ResultScreenServices>& Installed() {
    static std::unique_ptr<ResultScreenServices> services = std::make_unique<ResultScreenServices>();
    return services;
}
}  // namespace

ResultScreenServices& ResultScreenServices::I() { return *Installed(); }

void ResultScreenServices::Install(std::unique_ptr<ResultScreenServices> services) {
    // Null brings back the default, so I() can dereference without a check. The previous object is
    // destroyed here.
    Installed() = services ? std::move(services) : std::make_unique<ResultScreenServices>();
}

}  // namespace korvane
