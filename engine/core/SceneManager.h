#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Scenes are builder functions registered by name. LoadScene takes effect at the start of the next
// frame: every object except the persistent ones is destroyed, then the builder runs and the new
// objects wake (all Awake and OnEnable before any Start).
class SceneManager {
public:
    // Each name once per runtime: a second registration is a bug (std::logic_error), not a
    // replacement, so two scenes can never silently claim one name.
    static void Register(std::string name, std::function<void()> builder);
    static bool IsRegistered(std::string_view name);
    // The names of the registered scenes, in alphabetical order.
    static std::vector<std::string> RegisteredNames();
    static void LoadScene(std::string name);
    static const std::string& activeSceneName();
    // Root objects only; the object survives later scene loads.
    static void DontDestroyOnLoad(GameObject* object);
};

}  // namespace engine
