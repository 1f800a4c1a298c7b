#pragma once

namespace engine {
class Transform;
}

namespace korvane {

// The rectangle a video is shown in, for the video-area data coordinates: a transform whose local
// origin is the rectangle's lower-left corner, and the rectangle's size in its local units.
struct VideoRect {
    const engine::Transform* transform = nullptr;
    float width = 0;
    float height = 0;
};

}  // namespace korvane
