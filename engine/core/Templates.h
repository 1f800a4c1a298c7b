#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

// Named builders of object trees: the engine's stand-in for prefabs. Instantiate runs the builder with
// Awake and OnEnable held until the tree is complete, as if the tree had been loaded in one piece.
class Templates {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    // Each name once per runtime: a second registration is a bug (std::logic_error), not a replacement.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // Throws std::logic_error for an unknown name: asking for a template nobody registered is a bug.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
};

}  // namespace engine
