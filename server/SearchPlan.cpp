/*
 * Translates a parsed filter and ordering into one SELECT over the items table, or gives no plan
 * as soon as a part of them does not fit its columns. For builds the plan, Sql writes the
 * statement with numbered parameters and Bind fills these in. Sql and Bind must walk the vid and
 * the conditions in the same order, because only their counting from 4 ties a value to its place;
 * 1 to 3 are the time, offset and limit.
 */
#include "server/SearchPlan.h"

#include "server/CatalogStore.h"

namespace korvane::server {

namespace {

using Column = SearchPlan::Column;

// Paths match in lower case only. The count and the average of the rating each have two accepted
// spellings that lead to the same column.
std::optional<Column> ColumnOf(const std::vector<std::string>& path) {
    if (path == std::vector<std::string>{"displayproperties", "level"}) return Column::Level;
    if (path == std::vector<std::string>{"creationdate"}) return Column::Created;
    if (path.size() == 2 && path[0] == "rating") {
        if (path[1] == "totalcount" || path[1] == "totalratingscount") return Column::RatingCount;
        if (path[1] == "average" || path[1] == "averagerating") return Column::RatingAverage;
    }
    if (path == std::vector<std::string>{"id"}) return Column::Id;
    return std::nullopt;
}

// The columns; the rating's are kept up to date with each review (an unrated item has no average).
const char* Expression(Column column) {
    switch (column) {
        case Column::Level: return "level";
        case Column::Created: return "created_ms";
        case Column::RatingCount: return "rating_count";
        case Column::RatingAverage: return "rating_average";
        case Column::Id: return "id";
    }
    return "id";
}

// IS and IS NOT: a missing level differs from every number, as the item-by-item evaluation has it.
const char* Operator(CompareOp op) {
    switch (op) {
        case CompareOp::Eq: return " IS ";
        case CompareOp::Ne: return " IS NOT ";
        case CompareOp::Gt: return " > ";
        case CompareOp::Ge: return " >= ";
        case CompareOp::Lt: return " < ";
        case CompareOp::Le: return " <= ";
    }
    return " IS ";
}

}  // namespace

std::optional<SearchPlan> SearchPlan::For(const FilterNode* filter, const std::vector<OrderTerm>& order) {
    SearchPlan plan;
    std::vector<const FilterNode*> terms;
    // Only an And at the top is unfolded; any child that is not a plain comparison, a nested And
    // included, ends in no plan. Without a filter the list stays empty and only the visibility
    // condition applies.
    if (filter && filter->kind == FilterNode::Kind::And) {
        for (const auto& child : filter->children) terms.push_back(child.get());
    } else if (filter) {
        terms.push_back(filter);
    }
    for (const FilterNode* term : terms) {
        if (term->kind != FilterNode::Kind::Compare || term->relative) return std::nullopt;
        // Takes the first equality on the vid. A second one, or another operator, falls through to
        // ColumnOf, which has no such column, and so gives no plan.
        if (term->path == std::vector<std::string>{"displayproperties", "vid"} && term->op == CompareOp::Eq &&
            term->value.kind == QueryValue::Kind::String && !plan.vid_) {
            plan.vid_ = term->value.text;
            continue;
        }
        const auto column = ColumnOf(term->path);
        // The id can order results but not filter them.
        if (!column || *column == Column::Id) return std::nullopt;
        // The value's kind has to fit the column: numbers for level and rating, dates for the
        // creation date. A level compared with a date gives no plan.
        if (term->value.kind == QueryValue::Kind::Number && *column != Column::Created) {
            plan.conditions_.push_back({*column, term->op, term->value.number});
        } else if (term->value.kind == QueryValue::Kind::Date && *column == Column::Created) {
            // A double holds whole numbers exactly up to 2^53, far beyond the milliseconds of any
            // four-digit year, so Bind can turn this back into an integer.
            plan.conditions_.push_back({*column, term->op, static_cast<double>(term->value.dateMs)});
        } else {
            return std::nullopt;
        }
    }
    for (const OrderTerm& term : order) {
        const auto column = ColumnOf(term.path);
        if (!column) return std::nullopt;
        plan.order_.push_back({*column, term.descending});
    }
    return plan;
}

// `columns` goes into the statement as it stands, so it has to be fixed text and not come from a
// request.
std::string SearchPlan::Sql(const std::string& columns) const {
    std::string sql = "SELECT " + columns + " FROM items WHERE " + kVisibleNow;
    int parameter = 4;
    // With a vid and a rating count of at least 5 this yields "AND vid = ?4 AND rating_count >=
    // ?5"; without the vid the count takes ?4.
    if (vid_) sql += " AND vid = ?" + std::to_string(parameter++);
    for (const Condition& condition : conditions_) {
        sql += std::string(" AND ") + Expression(condition.column) + Operator(condition.op) + "?" +
               std::to_string(parameter++);
    }
    // Ascending puts missing values first and descending last, as SQLite orders NULL; ties go by id.
    sql += " ORDER BY ";
    for (const Sort& sort : order_) sql += std::string(Expression(sort.column)) + (sort.descending ? " DESC, " : ", ");
    // Each sort leaves a trailing comma that this id completes, and it keeps the clause valid when
    // no order was asked for. With a fixed order among equal rows, successive offsets over
    // unchanged data neither repeat nor skip an item.
    return sql + "id LIMIT ?3 OFFSET ?2";
}

void SearchPlan::Bind(SqliteStatement& statement, int64_t nowMs, int64_t offset, int64_t limit) const {
    statement.Bind(1, nowMs).Bind(2, offset).Bind(3, limit);
    int parameter = 4;
    if (vid_) statement.Bind(parameter++, std::string_view(*vid_));
    for (const Condition& condition : conditions_) {
        if (condition.column == Column::Created) {
            statement.Bind(parameter++, static_cast<int64_t>(condition.value));
        } else {
            statement.Bind(parameter++, condition.value);
        }
    }
}

}  // namespace korvane::server
