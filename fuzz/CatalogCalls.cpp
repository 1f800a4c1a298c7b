// Request bodies of every catalog call, handed in-process to the service over a real database: the
// first byte picks the call, the rest is the body. Any body must end in a reply or an ApiFailure.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "server/ApiError.h"
#include "server/CatalogService.h"

using namespace korvane::server;

namespace {

struct World {
    ServerOptions options;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<CatalogService> service;
    Account creator, player;
    std::string itemId;
};

World& TheWorld() {
    static World world = [] {
        World w;
        w.options.dbPath = korvane::fuzz::DataFolder() + "/catalog.sqlite";
        w.store = std::make_unique<CatalogStore>(w.options.dbPath);
        w.service = std::make_unique<CatalogService>(*w.store, w.options);
        bool created = false;
        w.creator = *w.store->FindOrCreateAccount("creator", true, 1, created);
        w.player = *w.store->FindOrCreateAccount("player", true, 1, created);
        // One published item with a filled upload, for the calls that name an item.
        const auto urls = w.service->CreateUploadUrls(w.creator, {{"Files", {{{"FileName", "csvbeat.txt"}}}}}, "");
        const std::string upload = urls["UploadUrls"][0]["Id"];
        if (!w.store->FillUpload(upload, Blob{"sheet", "text/plain"})) std::abort();
        const nlohmann::json item = {{"Title", {{"neutral", "t"}}},
                                     {"Contents", {{{"Id", upload}}}},
                                     {"DisplayProperties", {{"vid", "v"}, {"level", 0.5}}}};
        w.itemId = w.service->CreateDraftItem(w.creator, {{"Item", item}, {"Publish", true}}, "")["Item"]["Id"];
        return w;
    }();
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvane::fuzz::InitializeApplication();
    (void)TheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World& w = TheWorld();
    const nlohmann::json body = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    if (!body.is_object()) return 0;
    // Half the time the item id is the real one, so the calls get past the lookup.
    nlohmann::json request = body;
    if (data[0] & 0x80) request["Id"] = w.itemId;
    const Account& caller = (data[0] & 0x40) ? w.creator : w.player;
    try {
        switch (data[0] % 11) {
            case 0: (void)w.service->LoginWithCustomID(request); break;
            case 1: (void)w.service->UpdateUserTitleDisplayName(caller, request); break;
            case 2: (void)w.service->CreateUploadUrls(caller, request, ""); break;
            case 3: (void)w.service->CreateDraftItem(caller, request, ""); break;
            case 4: (void)w.service->PublishDraftItem(caller, request); break;
            case 5: (void)w.service->GetItemPublishStatus(caller, request); break;
            case 6: (void)w.service->SearchItems(caller, request, ""); break;
            case 7: (void)w.service->GetItem(caller, request, ""); break;
            case 8: (void)w.service->ReviewItem(caller, request); break;
            case 9: (void)w.service->GetEntityItemReview(caller, request); break;
            default: (void)w.service->GetEntityToken(caller); break;
        }
    } catch (const ApiFailure&) {}
    return 0;
}
