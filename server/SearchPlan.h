#pragma once
// The searches the game makes (a video's beats, filtered on the rating count, ordered by rating, date
// or level) answered by one prepared statement over indexed columns, so that a search reads only the
// page it returns. Other filters are evaluated item by item (CatalogQueryEvaluator); both give the
// same items in the same order. The SQL is made of fixed fragments; every value is bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/CatalogQuery.h"
#include "server/SqliteStatement.h"

namespace korvane::server {

class SearchPlan {
public:
    enum class Column { Level, Created, RatingCount, RatingAverage, Id };

    // A plan for a filter and ordering made only of what the columns hold; nothing otherwise.
    static std::optional<SearchPlan> For(const FilterNode* filter, const std::vector<OrderTerm>& order);

    // SELECT `columns` of the items searches show (at the time ?1) that match, in order, `limit` rows
    // from `offset` (?2 and ?3; the plan's values follow).
    std::string Sql(const std::string& columns) const;
    void Bind(SqliteStatement& statement, int64_t nowMs, int64_t offset, int64_t limit) const;

private:
    struct Condition {
        Column column;
        CompareOp op;
        double value;
    };
    struct Sort {
        Column column;
        bool descending;
    };
    std::optional<std::string> vid_;
    std::vector<Condition> conditions_;
    std::vector<Sort> order_;
};

}  // namespace korvane::server
