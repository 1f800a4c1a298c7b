// The catalog's Filter and OrderBy texts as players send them: parsed, evaluated against a few items,
// and used to order them. A refusal must be a QueryError; nothing may crash or hang.
#include <cstdint>
#include <string>

#include "server/CatalogQuery.h"
#include "server/CatalogQueryEvaluator.h"

using namespace korvane::server;

namespace {

const std::vector<DisplayPropertyIndex> kIndexes = {{"vid", IndexType::QueryString},
                                                    {"level", IndexType::QueryDouble},
                                                    {"when", IndexType::QueryDateTime},
                                                    {"text", IndexType::SearchString}};

std::vector<nlohmann::json> Items() {
    return {nlohmann::json::parse(R"({"Id":"a","Type":"ugc","ContentType":"Beat","Tags":["hard","Jp"],
              "Title":{"NEUTRAL":"Rina's mix"},"CreationDate":"2026-01-01T00:00:00.000Z",
              "CreatorEntity":{"Id":"C4F1"},"Rating":{"TotalCount":2,"Average":3.5},
              "Contents":[{"Id":"x","Url":"/blobs/x/f","MinClientVersion":"1.2.3"}],
              "DisplayProperties":{"vid":"dQw4w9WgXcQ","level":0.7,"when":"2026-02-01T00:00:00Z"}})"),
            nlohmann::json::parse(R"({"Id":"b","Rating":{"TotalCount":0},"DisplayProperties":{"vid":7,"level":"x"}})"),
            nlohmann::json::object()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the filter, the rest the ordering.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    const std::string filterText = text.substr(0, newline);
    const std::string orderText = newline == std::string::npos ? "" : text.substr(newline + 1);
    std::vector<nlohmann::json> items = Items();
    try {
        const auto filter = ParseFilter(filterText, kIndexes);
        for (const auto& item : items) (void)MatchesFilter(filter.get(), item);
    } catch (const QueryError&) {}
    try {
        SortItems(items, ParseOrderBy(orderText, kIndexes));
        if (items.size() != 3) __builtin_trap();
    } catch (const QueryError&) {}
    return 0;
}
