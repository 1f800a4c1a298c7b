#pragma once
#include "engine/core/Debug.h"

namespace korvane {
using namespace engine;
}
