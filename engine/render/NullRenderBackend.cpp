#include "engine/render/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::Render(const DrawList& list) {
    last_ = &list;
    ++frames_;
}

}  // namespace engine
