#pragma once
#include <string_view>

namespace korvane {

// The builder of the hub, "SearchWebScene": a camera that clears to the hub's colour and the
// "Canvas" with the layout "SearchWebScene" (the search, the list, the play-mode panel), on which the
// dialogs open too. It registers the hub's layout components and sets the hub's default seams
// (remote configuration).
class SearchWebSceneBuilder {
public:
    static void Register();
    // Gives the hub the community: the player account and its name, the Hot tab's catalog step, the
    // liked beats' rows, the community beat list and the create panel. The game does this at start;
    // tests of the hub alone leave it out, so that they sign no one up.
    static void ConnectCommunity();

private:
    static void Build();
};

}  // namespace korvane
