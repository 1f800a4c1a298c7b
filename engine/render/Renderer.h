#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;

// What a renderer knows of the camera it is drawn for.
struct RenderContext {
    DrawListBuilder& builder;
    const Camera& camera;
    Vector3 cameraPosition;
    Vector3 cameraForward;
    bool orthographic;

    // The sort distance of a world point: along the view axis for orthographic cameras, straight
    // to the camera for perspective ones.
    float DistanceTo(const Vector3& p) const;
};

// Something that draws in the 3D scene. Drawn by every camera whose culling mask has the object's
// layer, while the renderer is enabled and its object active. `sortingOrder` orders blended
// renderers before their distance does.
class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> material;
    int sortingOrder = 0;

    virtual void Draw(RenderContext& context) = 0;

    // Enabled renderers on active objects, in the order they were enabled.
    static std::span<Renderer* const> all() { return renderers_; }

    // Register and unregister the renderer; subclasses that override them call these.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The sort key of a renderer whose blending is `blend` at world point `p`.
    DrawSortKey SortKey(const RenderContext& context, BlendMode blend, const Vector3& p) const;

private:
    static inline std::vector<Renderer*> renderers_;
};

}  // namespace engine
