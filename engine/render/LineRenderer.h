#pragma once
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A polyline drawn as a ribbon that always faces the camera. Widths (world units) and colours are
// interpolated from the first point to the last. Points are world positions when `useWorldSpace`,
// else local to the object. Blended by default; the material, when set, gives texture and blending.
class LineRenderer : public Renderer {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return int(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(size_t(count < 0 ? 0 : count)); }
    void SetPosition(int index, const Vector3& p) { positions_.at(size_t(index)) = p; }
    Vector3 GetPosition(int index) const { return positions_.at(size_t(index)); }
    void SetPositions(std::span<const Vector3> points) { positions_.assign(points.begin(), points.end()); }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(Color color) { startColor = endColor = color; }

    void Draw(RenderContext& context) override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
