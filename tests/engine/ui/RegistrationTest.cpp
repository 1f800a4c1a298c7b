// Scenes, templates and layout components are registered once per runtime: a second registration of
// a name is a bug that names it, and a new runtime (the next test, the next command) starts empty.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/LayoutBehaviour.h"
#include "engine/ui/Layouts.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using namespace engine;

// Adds nothing to its base; RegisterComponent takes the component as a template argument, so the
// layout case needs a concrete type to pass.
class Panel : public LayoutBehaviour {};

// Gives three registration calls with different arguments one signature, so both tests can run the
// same checks on each registry in a loop.
struct Registry {
    const char* kind;
    std::function<void(const std::string&)> add;
    std::function<bool(const std::string&)> has;
};

const Registry registries[] = {
    {"scene", [](const std::string& n) { SceneManager::Register(n, [] {}); }, SceneManager::IsRegistered},
    {"template",
     [](const std::string& n) { Templates::Register(n, [](Transform*) { return GameObject::Create("t"); }); },
     Templates::IsRegistered},
    {"layout component", [](const std::string& n) { Layouts::RegisterComponent<Panel>(n); }, Layouts::IsRegistered},
};

TEST(RegistrationTest, ANameRegisteredTwiceIsAnErrorThatNamesIt) {
    HeadlessApp app;
    for (const Registry& r : registries) {
        r.add("PlayGMXScene");
        try {
            r.add("PlayGMXScene");
            ADD_FAILURE() << r.kind << ": the second registration was taken";
        } catch (const std::logic_error& e) {
            // The kind appears twice in the message, shortened the second time for layouts: the
            // layout component "PlayGMXScene" is registered twice: register each component once
            // per run.
            EXPECT_EQ(std::string(e.what()),
                      std::string("the ") + r.kind + " \"PlayGMXScene\" is registered twice: register each " +
                          (std::string(r.kind) == "layout component" ? "component" : r.kind) + " once per run")
                << r.kind;
        }
        // The rejected call must leave the first registration in place.
        EXPECT_TRUE(r.has("PlayGMXScene")) << r.kind;
    }
}

TEST(RegistrationTest, ANewRuntimeStartsWithNothingRegistered) {
    {
        // The inner scope destroys this app before the second one is built, so the two runtimes
        // follow each other and never overlap.
        HeadlessApp first;
        for (const Registry& r : registries) r.add("Title");
    }
    HeadlessApp second;
    for (const Registry& r : registries) {
        EXPECT_FALSE(r.has("Title")) << r.kind;
        EXPECT_NO_THROW(r.add("Title")) << r.kind;
    }
}

}  // namespace
}  // namespace korvane::test
