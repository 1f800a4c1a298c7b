#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class Transform;

// Builds user-interface trees from assets/layouts/<Name>.json (the schema is in that folder's
// README.md). The file names the component class to put on the root; buttons, sliders and
// input fields bind their events to that component's actions by name. Component classes and
// their actions are registered once per runtime, before the first layout that names them:
//
//     Layouts::RegisterComponent<MessagePanel>("MessagePanel").Action("OnOk", &MessagePanel::OnOk);
//
// The elements wake once the whole tree is built; the root component is added last, so its Awake
// can bind fields to elements. Every fault (missing file, bad JSON, unknown names, an element the
// root component's Awake asks for and does not find) is a LayoutError, and leaves nothing behind.
class Layouts {
public:
    struct Type {
        std::function<Component*(GameObject*)> add;
        std::function<void(Component*, const nlohmann::json&)> configure;
        std::map<std::string, std::function<void(Component*)>, std::less<>> actions;
        std::map<std::string, std::function<void(Component*, float)>, std::less<>> valueActions;
        std::map<std::string, std::function<void(Component*, const std::string&)>, std::less<>> textActions;
    };

    template<class T>
    class Registration {
    public:
        explicit Registration(Type& type) : type_(type) {}
        Registration& Action(const std::string& name, void (T::*method)()) {
            type_.actions[name] = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
            return *this;
        }
        Registration& ValueAction(const std::string& name, void (T::*method)(float)) {
            type_.valueActions[name] = [method](Component* c, float v) { (static_cast<T*>(c)->*method)(v); };
            return *this;
        }
        Registration& TextAction(const std::string& name, void (T::*method)(const std::string&)) {
            type_.textActions[name] = [method](Component* c, const std::string& s) {
                (static_cast<T*>(c)->*method)(s);
            };
            return *this;
        }
        // Reads the component's own members from its entry in "components".
        Registration& Configure(std::function<void(T&, const nlohmann::json&)> configure) {
            type_.configure = [configure](Component* c, const nlohmann::json& j) { configure(*static_cast<T*>(c), j); };
            return *this;
        }

    private:
        Type& type_;
    };

    // Each name once per runtime: a second registration is a bug (std::logic_error), not a replacement.
    template<class T>
    static Registration<T> RegisterComponent(const std::string& name) {
        auto [entry, added] = Types().try_emplace(name);
        if (!added)
            throw std::logic_error("the layout component \"" + name +
                                   "\" is registered twice: register each component once per run");
        Type& type = entry->second;
        type.add = [](GameObject* go) -> Component* { return go->AddComponent<T>(); };
        return Registration<T>(type);
    }
    static bool IsRegistered(std::string_view name);
    static const Type* FindType(std::string_view name);

    static GameObject* Instantiate(std::string_view name, Transform* parent);
    // The same from a document in memory (tests, generated layouts).
    static GameObject* Instantiate(std::string_view name, const nlohmann::json& document, Transform* parent);
    static std::string PathOf(std::string_view name);

private:
    static std::map<std::string, Type, std::less<>>& Types();
};

}  // namespace engine
