#pragma once
#include <memory>
#include <string>

#include "game/platform/PlayFabClient.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {

// Another player of the catalog, straight on the game's client (reaching the service the settings
// name): the beats and reviews that the screens under test then find. Each call runs frames until
// the service has answered; a refusal is a test failure.
struct CatalogPlayer {
    std::unique_ptr<PlayFabClient> client;
    std::string entityId;

    static CatalogPlayer LogIn(HeadlessApp& app, const std::string& customId);
    // Uploads `sheet`, then creates and publishes `item` with it as its content, as the game's upload
    // does: the item's id, empty when a step failed.
    std::string Publish(HeadlessApp& app, playfab::CatalogItem item, const std::string& sheet);
    void Review(HeadlessApp& app, const std::string& itemId, int rating);
};

}  // namespace korvane::test
