#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A layout that cannot be built or bound: its file is missing or malformed, or an element, a
// component type or an action it names does not exist. The message names the layout and the
// element. These are faults of the program's data, so they are raised, not logged.
class LayoutError : public std::runtime_error {
public:
    LayoutError(const std::string& layout, const std::string& what)
        : std::runtime_error("layout \"" + layout + "\": " + what), layout_(layout) {}
    const std::string& layout() const { return layout_; }

private:
    std::string layout_;
};

}  // namespace engine
