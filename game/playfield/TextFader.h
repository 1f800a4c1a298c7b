#pragma once
#include "game/Engine.h"

namespace korvane {

// A marker on a text that a scene fades by hand; it has no behaviour of its own.
class TextFader : public Behaviour {};

}  // namespace korvane
