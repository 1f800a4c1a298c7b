#pragma once
// The catalog's Filter and OrderBy languages (an OData subset) parsed into a tree. The server evaluates
// the tree against items itself; no part of a filter's text ever becomes SQL.
//
//   filter := or ; or := and ('or' and)* ; and := un ('and' un)* ; un := 'not' un | prim
//   prim   := '(' or ')' | path '/any(' id ':' or ')' | path op value
//   value  := 'text' ('' inside) | number | true | false | null | unquoted ISO date
//   orderBy:= path ['asc'|'desc'] (',' path ['asc'|'desc'])*
//
// Field names match case-insensitively. Display properties can be used only when the title maps them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::server {

// How a display property is indexed for search (the catalog configuration's DisplayPropertyIndexInfos).
enum class IndexType { QueryString, QueryDouble, QueryDateTime, SearchString };

struct DisplayPropertyIndex {
    std::string name;
    IndexType type;
};

// A filter or ordering the server refuses. `complexity` marks one that is too long or too deep.
struct QueryError : std::runtime_error {
    QueryError(const std::string& text, bool complexity = false) : std::runtime_error(text), complexity(complexity) {}
    bool complexity;
};

struct QueryValue {
    enum class Kind { Null, Bool, Number, String, Date };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    int64_t dateMs = 0;
};

enum class CompareOp { Eq, Ne, Gt, Ge, Lt, Le };

struct FilterNode {
    enum class Kind { And, Or, Not, Compare, Any };
    Kind kind = Kind::Compare;
    std::vector<std::unique_ptr<FilterNode>> children;  // And/Or: two or more; Not and Any: one
    // Compare: the field (lower case); Any: the collection. Inside an Any, a path starting with the
    // lambda variable is relative to the element (`lambda` set, `path` without the variable).
    std::vector<std::string> path;
    bool relative = false;
    // What the field holds as the catalog indexes it (String, Number, Date, Bool); Null for the rating
    // itself. A stored value of another type counts as missing.
    QueryValue::Kind type = QueryValue::Kind::Null;
    CompareOp op = CompareOp::Eq;
    QueryValue value;
    std::string variable;  // Any: the lambda variable
};

struct OrderTerm {
    std::vector<std::string> path;                   // lower case
    QueryValue::Kind type = QueryValue::Kind::Null;  // as in FilterNode
    bool descending = false;
};

inline constexpr size_t kMaxFilterLength = 2000;
inline constexpr int kMaxFilterDepth = 32;

// Empty text gives a null tree (every item matches). Throws QueryError.
std::unique_ptr<FilterNode> ParseFilter(std::string_view text, const std::vector<DisplayPropertyIndex>& indexes);
// Empty text gives no terms (the caller's default order). Throws QueryError.
std::vector<OrderTerm> ParseOrderBy(std::string_view text, const std::vector<DisplayPropertyIndex>& indexes);

}  // namespace korvane::server
