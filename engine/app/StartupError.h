#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A reason the program must not start: a preferences or settings file that exists but cannot be
// read, a name setting that would lead a path out of its folder, a save store that cannot be
// opened and locked. Thrown before anything is written; main() prints it and exits with 1.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
