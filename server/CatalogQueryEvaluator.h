#pragma once
// Evaluates a parsed filter against catalog items and orders items by parsed terms. Items are the
// JSON the catalog returns (Id, Title, Rating, CreatorEntity, dates as ISO texts, ...).
#include <nlohmann/json.hpp>
#include <vector>

#include "server/CatalogQuery.h"

namespace korvane::server {

// The value a field path names in `item`; Null when missing, not a plain value, or (when `type` is not
// Null) not of that type. Date texts become dates when `type` is Date.
QueryValue ResolveField(const nlohmann::json& item, const std::vector<std::string>& path,
                        QueryValue::Kind type = QueryValue::Kind::Null);

// Whether `item` passes `filter` (a null filter passes everything).
bool MatchesFilter(const FilterNode* filter, const nlohmann::json& item);

// Orders `items` in place by `terms`, then by Id: nulls come first when ascending, last when descending.
void SortItems(std::vector<nlohmann::json>& items, const std::vector<OrderTerm>& terms);

}  // namespace korvane::server
