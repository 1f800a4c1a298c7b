#pragma once
#include <string>

#include "game/Engine.h"

namespace korvane {

// An image a layout names by web address. The game never shows one: its element switches itself
// off as soon as it is made, and nothing is fetched from `url`.
class UrlRawImage : public Behaviour {
public:
    std::string url;

    static void Register();
    void Awake() override;
};

}  // namespace korvane
