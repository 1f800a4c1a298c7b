/*
 * Keeps scene builders in a map on the Runtime and records a load request there as a pending name
 * and a flag. The call itself creates and destroys nothing, so the caller's objects stay alive
 * until the frame loop acts on the flag. Persistence is different: it is a mark on the object
 * itself.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

void SceneManager::Register(std::string name, std::function<void()> builder) {
    auto& builders = Runtime::I().sceneBuilders;
    if (builders.contains(name))
        throw std::logic_error("the scene \"" + name + "\" is registered twice: register each scene once per run");
    builders.emplace(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) { return Runtime::I().sceneBuilders.contains(name); }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Runtime::I().sceneBuilders) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void SceneManager::LoadScene(std::string name) {
    Runtime& runtime = Runtime::I();
    // A second request before the load happens overwrites the first, and the name is not checked
    // against the builders here.
    runtime.pendingSceneName = std::move(name);
    runtime.sceneLoadPending = true;
}

const std::string& SceneManager::activeSceneName() { return Runtime::I().activeSceneName; }

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object->name);
        return;
    }
    object->persistent_ = true;
}

}  // namespace engine
