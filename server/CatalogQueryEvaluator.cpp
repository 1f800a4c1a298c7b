/*
 * Filters and sorts catalog items held as JSON. Both jobs rest on turning JSON into QueryValue:
 * paths are walked case-insensitively, and ResolveField maps catalog field names to where items
 * keep them and drops values of the wrong type. MatchesFilter recurses through the filter tree
 * down to comparisons, while SortItems resolves its keys first and then compares those. Missing
 * values travel as Null throughout, so neither job throws when an item lacks a field.
 */
#include "server/CatalogQueryEvaluator.h"

#include <algorithm>
#include <numeric>

#include "server/IsoDate.h"

namespace korvane::server {

namespace {

using nlohmann::json;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char holds for bytes above 0x7f.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Scans instead of using find because query paths are lower case while items have keys such as
// "Rating". If two keys differ only in case, the first in iteration order wins. The result points
// into `object`, so it lives no longer than that does.
const json* Member(const json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (EqualsIgnoringCase(it.key(), name)) return &it.value();
    }
    return nullptr;
}

// Objects, arrays and JSON null leave the kind at Null, just like a missing value. Dates come out
// as String here; ResolveField converts them when the index asks for it.
QueryValue FromJson(const json* value) {
    QueryValue out;
    if (value == nullptr) return out;
    if (value->is_string()) {
        out.kind = QueryValue::Kind::String;
        out.text = value->get<std::string>();
    } else if (value->is_number()) {
        out.kind = QueryValue::Kind::Number;
        out.number = value->get<double>();
    } else if (value->is_boolean()) {
        out.kind = QueryValue::Kind::Bool;
        out.boolean = value->get<bool>();
    }
    return out;
}

// An empty path returns `root` itself. A step into anything but an object, or to a missing key,
// ends the walk with nullptr.
const json* Walk(const json& root, const std::vector<std::string>& path, size_t from = 0) {
    const json* at = &root;
    for (size_t i = from; i < path.size() && at; ++i) at = Member(*at, path[i]);
    return at;
}

// Different kinds sort by their position in QueryValue::Kind. Null is declared first, and
// SortItems relies on that to put missing values first when ascending, so reordering the enum
// changes sort results.
int Order(const QueryValue& a, const QueryValue& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
        case QueryValue::Kind::Null: return 0;
        case QueryValue::Kind::Bool: return a.boolean == b.boolean ? 0 : (a.boolean ? 1 : -1);
        case QueryValue::Kind::Number: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case QueryValue::Kind::Date: return a.dateMs < b.dateMs ? -1 : (a.dateMs > b.dateMs ? 1 : 0);
        case QueryValue::Kind::String: return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
    }
    return 0;
}

// With a null on either side, or two different kinds, only Eq and Ne can be true. A missing price
// makes `price lt 5` false but `price ne 5` true; `price eq null` is true because both sides are
// Null.
bool Compare(const QueryValue& field, const QueryValue& literal, CompareOp op) {
    const bool nullInvolved = field.kind == QueryValue::Kind::Null || literal.kind == QueryValue::Kind::Null;
    if (nullInvolved || field.kind != literal.kind) {
        const bool equal = field.kind == literal.kind;
        if (op == CompareOp::Eq) return equal;
        if (op == CompareOp::Ne) return !equal;
        return false;
    }
    const int order = Order(field, literal);
    switch (op) {
        case CompareOp::Eq: return order == 0;
        case CompareOp::Ne: return order != 0;
        case CompareOp::Gt: return order > 0;
        case CompareOp::Ge: return order >= 0;
        case CompareOp::Lt: return order < 0;
        case CompareOp::Le: return order <= 0;
    }
    return false;
}

// `element` is the collection entry bound by the nearest enclosing Any, or nullptr outside one.
// Not simply inverts its child, so `not (price lt 5)` accepts an item that has no price.
bool Matches(const FilterNode& node, const json& item, const json* element) {
    switch (node.kind) {
        case FilterNode::Kind::And:
            return std::all_of(node.children.begin(), node.children.end(),
                               [&](const auto& child) { return Matches(*child, item, element); });
        case FilterNode::Kind::Or:
            return std::any_of(node.children.begin(), node.children.end(),
                               [&](const auto& child) { return Matches(*child, item, element); });
        case FilterNode::Kind::Not: return !Matches(*node.children[0], item, element);
        case FilterNode::Kind::Any: {
            // The collection path starts at the item, not at the current element. An empty
            // collection matches nothing.
            const json* collection = Walk(item, node.path);
            if (collection == nullptr || !collection->is_array()) return false;
            return std::any_of(collection->begin(), collection->end(),
                               [&](const json& each) { return Matches(*node.children[0], item, &each); });
        }
        case FilterNode::Kind::Compare: {
            // The path omits the lambda variable, so for `tags/any(t: t eq 'x')` it is empty and
            // Walk returns the element itself. The value is compared as stored, without
            // ResolveField's type step.
            if (node.relative)
                return Compare(FromJson(element ? Walk(*element, node.path) : nullptr), node.value, node.op);
            if (node.path.size() == 1 && node.path[0] == "rating") {
                // `rating eq null`: the item has no reviews yet.
                const json* count = Walk(item, {"rating", "totalcount"});
                QueryValue rating;
                // Only the kind is set, since the rating as a whole has no number to compare: a
                // total count of 3 makes `rating ne null` true, while 0 or no count leaves Null.
                if (count && count->is_number() && count->get<double>() > 0) rating.kind = QueryValue::Kind::Number;
                return Compare(rating, node.value, node.op);
            }
            return Compare(ResolveField(item, node.path, node.type), node.value, node.op);
        }
    }
    return false;
}

}  // namespace

QueryValue ResolveField(const json& item, const std::vector<std::string>& path, QueryValue::Kind type) {
    QueryValue value;
    // Items keep the creator under CreatorEntity.Id without a prefix, whereas queries name it with
    // one: a stored "AB12" is compared as "title_player_account!AB12".
    if (path.size() == 1 && path[0] == "creatorid") {
        const json* id = Walk(item, {"creatorentity", "id"});
        if (id && id->is_string()) {
            value.kind = QueryValue::Kind::String;
            value.text = "title_player_account!" + id->get<std::string>();
        }
    } else if (path.size() == 2 && path[0] == "rating" && path[1] == "averagerating") {
        value = FromJson(Walk(item, {"rating", "average"}));
    } else if (path.size() == 2 && path[0] == "rating" && path[1] == "totalratingscount") {
        value = FromJson(Walk(item, {"rating", "totalcount"}));
    } else {
        value = FromJson(Walk(item, path));
    }
    // Text that does not parse as a date ends up Null, so it sorts and compares as missing instead
    // of falling back to text order.
    if (type == QueryValue::Kind::Date && value.kind == QueryValue::Kind::String) {
        const auto date = ParseIsoDate(value.text);
        value = {};
        if (date && *date > -62135596800000) {  // 0001-01-01 is "no date"
            value.kind = QueryValue::Kind::Date;
            value.dateMs = *date;
        }
    }
    if (type != QueryValue::Kind::Null && value.kind != type) return {};
    return value;
}

bool MatchesFilter(const FilterNode* filter, const json& item) {
    return filter == nullptr || Matches(*filter, item, nullptr);
}

void SortItems(std::vector<json>& items, const std::vector<OrderTerm>& terms) {
    // Each item's keys are resolved once, not in every comparison.
    std::vector<std::vector<QueryValue>> keys(items.size());
    // An item without a text Id keeps an empty string here, which sorts before other ids when the
    // terms tie.
    std::vector<std::string> ids(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        for (const auto& term : terms) keys[i].push_back(ResolveField(items[i], term.path, term.type));
        if (const json* id = Member(items[i], "Id"); id && id->is_string()) ids[i] = id->get<std::string>();
    }
    // Sorting indexes keeps `keys` and `ids` aligned with the original positions and moves each
    // JSON item only once, at the end.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t t = 0; t < terms.size(); ++t) {
            const int c = Order(keys[a][t], keys[b][t]);
            if (c != 0) return terms[t].descending ? c > 0 : c < 0;
        }
        // The tie-break by Id ascends even when the terms descend, which keeps paging order
        // repeatable for items with distinct ids.
        return ids[a] < ids[b];
    });
    std::vector<json> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace korvane::server
