#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Marks the root of a tree built from a layout file and keeps the layout's name for messages.
class LayoutRoot : public Component {
public:
    std::string layoutName;
};

}  // namespace engine
