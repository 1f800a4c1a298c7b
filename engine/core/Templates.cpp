/*
 * Maps template names to builder functions held on the Runtime, and builds a tree by looking up
 * the name and calling its builder inside an awake batch.
 */
#include "engine/core/Templates.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine {

void Templates::Register(std::string name, Builder builder) {
    auto& builders = Runtime::I().templateBuilders;
    if (builders.contains(name))
        throw std::logic_error("the template \"" + name +
                               "\" is registered twice: register each template once per run");
    builders.emplace(std::move(name), std::move(builder));
}

bool Templates::IsRegistered(std::string_view name) { return Runtime::I().templateBuilders.contains(name); }

GameObject* Templates::Instantiate(std::string_view name, Transform* parent) {
    Runtime& runtime = Runtime::I();
    auto found = runtime.templateBuilders.find(name);
    if (found == runtime.templateBuilders.end())
        throw std::logic_error("no template named \"" + std::string(name) + "\" is registered");
    // Declared before the builder runs and destroyed after it returns, so the tree has woken when
    // the caller gets it, unless an outer batch is still open.
    Runtime::AwakeBatch batch;
    return found->second(parent);
}

}  // namespace engine
