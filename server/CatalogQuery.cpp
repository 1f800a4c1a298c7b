/*
 * Turns the text of a catalogue filter into a tree of nodes, and that of an ordering into a list
 * of terms. A lexer hands out one token at a time to a recursive-descent parser, in which "or"
 * binds loosest, then "and", then "not". Each comparison is checked against its field's type as
 * soon as it is parsed, so a finished tree holds only known fields with fitting literals. Faults
 * in the text are thrown as QueryError, and limits on length and nesting bound the work.
 */
#include "server/CatalogQuery.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "server/IsoDate.h"

namespace korvane::server {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// What a field holds, as far as the parser can tell which literals it may be compared with.
enum class FieldType { String, Number, Date, Bool, Rating, Collection };

// Rating and Collection have no literal kind of their own and give Null. A collection never gets
// here from a comparison or an ordering, as both refuse it first.
QueryValue::Kind KindOf(FieldType type) {
    switch (type) {
        case FieldType::String: return QueryValue::Kind::String;
        case FieldType::Number: return QueryValue::Kind::Number;
        case FieldType::Date: return QueryValue::Kind::Date;
        case FieldType::Bool: return QueryValue::Kind::Bool;
        default: return QueryValue::Kind::Null;
    }
}

// One lexical unit. `kind` decides which of text, number and dateMs is meaningful; the others keep
// their defaults.
struct Token {
    enum class Kind { End, Name, String, Number, Date, Punct };
    Kind kind = Kind::End;
    std::string text;  // Name: as written; String: the decoded text; Punct: the character
    double number = 0;
    int64_t dateMs = 0;
    // Offset of the token's first character, after any leading blanks.
    size_t at = 0;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// A "-" may continue a name but not start one. The lexer also gathers numbers and dates with this
// set, and 2026-01-01 needs the "-".
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

// Cuts the text into tokens on demand. It holds only a view, so the text must outlive it.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {
        // Scans the whole text up front, so a control character is refused even inside a quoted
        // literal. Without the cast, a signed char would make bytes from 0x80 up negative, thus
        // below 0x20, and UTF-8 text would be refused.
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                throw QueryError("control characters are not allowed");
            }
        }
    }

    Token Next() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
        Token token;
        token.at = at_;
        // The token is still of kind End here, and further calls at the end of the text give End
        // again.
        if (at_ >= text_.size()) return token;
        const char c = text_[at_];
        if (c == '(' || c == ')' || c == '/' || c == ':' || c == ',') {
            token.kind = Token::Kind::Punct;
            token.text = std::string(1, c);
            ++at_;
        } else if (c == '\'') {
            token.kind = Token::Kind::String;
            ++at_;
            for (;;) {
                if (at_ >= text_.size()) throw QueryError("unterminated text literal");
                if (text_[at_] == '\'') {
                    // A doubled quote stands for one quote: 'it''s' decodes to it's. A single one
                    // closes the literal.
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                        token.text += '\'';
                        at_ += 2;
                        continue;
                    }
                    ++at_;
                    break;
                }
                token.text += text_[at_++];
            }
        } else if (IsNameStart(c)) {
            token.kind = Token::Kind::Name;
            while (at_ < text_.size() && IsNameChar(text_[at_])) token.text += text_[at_++];
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            // The whole word is gathered before deciding, since a date and a number can begin
            // alike. Letters are taken as well, so 1e5 stays in one piece and 12abc fails as a
            // whole instead of splitting into a number and a name.
            std::string word;
            while (at_ < text_.size() &&
                   (IsNameChar(text_[at_]) || text_[at_] == ':' || text_[at_] == '.' || text_[at_] == '+')) {
                // A ':' ends the literal unless a date's time part needs it (2026-01-01T00:00:00Z).
                if (text_[at_] == ':' && word.find('T') == std::string::npos && word.find('t') == std::string::npos)
                    break;
                word += text_[at_++];
            }
            if (auto date = ParseIsoDate(word)) {
                token.kind = Token::Kind::Date;
                token.dateMs = *date;
            } else {
                double value = 0;
                // std::from_chars accepts a leading minus but no plus, so a plus is stepped over.
                const char* begin = word.data() + (word[0] == '+' ? 1 : 0);
                const auto [end, error] = std::from_chars(begin, word.data() + word.size(), value);
                // from_chars stops at the first character it cannot use and still reports success,
                // so the end must be compared: 1.2.3 would otherwise pass as 1.2. The finite test
                // refuses words such as -inf, which from_chars does read.
                if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
                    throw QueryError("'" + word + "' is not a number or a date");
                }
                token.kind = Token::Kind::Number;
                token.number = value;
            }
        } else {
            throw QueryError("unexpected character at position " + std::to_string(at_));
        }
        return token;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// Works with one token of lookahead: token_ is the next token not yet consumed, and a parsing
// method leaves it on the first token after its own part. The indexes are kept by reference and
// must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, const std::vector<DisplayPropertyIndex>& indexes) : lexer_(text), indexes_(indexes) {
        // Loads the first token, which the parsing methods expect to find in place.
        Advance();
    }

    std::unique_ptr<FilterNode> Filter() {
        auto node = Or();
        // Or() stops at the first token it cannot use, so without this test a tail such as a stray
        // ")" would be ignored.
        if (token_.kind != Token::Kind::End) throw QueryError("unexpected '" + token_.text + "' after the filter");
        return node;
    }

    std::vector<OrderTerm> OrderBy() {
        std::vector<OrderTerm> terms;
        for (;;) {
            OrderTerm term;
            term.path = Path();
            // CheckSortable lets only texts, numbers and dates through, so the stored kind is one
            // of those three.
            term.type = KindOf(CheckSortable(term.path));
            if (IsWord("asc")) {
                Advance();
            } else if (IsWord("desc")) {
                term.descending = true;
                Advance();
            }
            terms.push_back(std::move(term));
            // A comma demands another term: after a trailing one, Path finds no name and throws.
            if (IsPunct(',')) {
                Advance();
                continue;
            }
            if (token_.kind != Token::Kind::End) throw QueryError("unexpected '" + token_.text + "' in the ordering");
            return terms;
        }
    }

private:
    void Advance() { token_ = lexer_.Next(); }
    bool IsPunct(char c) const { return token_.kind == Token::Kind::Punct && token_.text[0] == c; }
    // Keywords are ordinary name tokens and match in any letter case; `word` itself must be given
    // in lower case.
    bool IsWord(std::string_view word) const { return token_.kind == Token::Kind::Name && Lower(token_.text) == word; }
    void Expect(char c) {
        if (!IsPunct(c)) throw QueryError(std::string("expected '") + c + "'");
        Advance();
    }

    // Counts one more level of nesting and so bounds the recursion. The caller lowers depth_ again
    // when its part is done; after a throw the count no longer matters, because the parser is
    // discarded.
    void Enter() {
        if (++depth_ > kMaxFilterDepth) {
            throw QueryError("The filter provided in the request does not meet the complexity requirements for source",
                             true);
        }
    }

    // Builds one flat node per chain: "a and b and c" gives a single And with three children and
    // uses no depth. A lone operand comes back unwrapped. `next` parses each further operand at
    // the next tighter level.
    std::unique_ptr<FilterNode> Join(FilterNode::Kind kind, std::unique_ptr<FilterNode> first, const char* word,
                                     std::unique_ptr<FilterNode> (Parser::*next)()) {
        if (!IsWord(word)) return first;
        auto node = std::make_unique<FilterNode>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (IsWord(word)) {
            Advance();
            node->children.push_back((this->*next)());
        }
        return node;
    }

    // With And as the operand, "a or b and c" becomes Or(a, And(b, c)).
    std::unique_ptr<FilterNode> Or() { return Join(FilterNode::Kind::Or, And(), "or", &Parser::And); }
    std::unique_ptr<FilterNode> And() { return Join(FilterNode::Kind::And, Unary(), "and", &Parser::Unary); }

    std::unique_ptr<FilterNode> Unary() {
        if (IsWord("not")) {
            Advance();
            Enter();
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::Kind::Not;
            // Takes just one operand, so "not a and b" reads as And(Not(a), b). Repeated "not"
            // recurses, each using a level of depth.
            node->children.push_back(Unary());
            --depth_;
            return node;
        }
        return Primary();
    }

    std::unique_ptr<FilterNode> Primary() {
        if (IsPunct('(')) {
            Advance();
            Enter();
            // Starts again at the loosest level. Parentheses get no node of their own; they show
            // only in the shape of the tree.
            auto node = Or();
            Expect(')');
            --depth_;
            return node;
        }
        std::vector<std::string> path = Path();
        // Path has already consumed "any" and put it in lower case. Without a "(" behind it, the
        // word is treated as part of a field name.
        if (path.size() >= 2 && path.back() == "any" && IsPunct('(')) return Any(std::move(path));
        auto node = std::make_unique<FilterNode>();
        node->kind = FilterNode::Kind::Compare;
        node->op = Operator();
        node->value = Value();
        // Comes last because validity depends on the field, the operator and the literal together.
        Resolve(*node, std::move(path));
        return node;
    }

    // Parses the rest of collection/any(variable: condition), with token_ still on the "(". For
    // tags/any(t: t eq 'x') the node has the path tags, the variable t and one comparison as its
    // child, marked relative and with an empty path.
    std::unique_ptr<FilterNode> Any(std::vector<std::string> path) {
        path.pop_back();
        if (!variables_.empty()) throw QueryError("any() cannot be nested");
        if (CollectionOf(path) == nullptr) throw QueryError("'" + Joined(path) + "' is not a collection");
        Advance();
        Enter();
        if (token_.kind != Token::Kind::Name) throw QueryError("any() needs a variable");
        auto node = std::make_unique<FilterNode>();
        node->kind = FilterNode::Kind::Any;
        node->path = std::move(path);
        node->variable = Lower(token_.text);
        Advance();
        Expect(':');
        // The variable is in scope only while the condition is parsed. The collection is read from
        // the node because `path` has been moved into it.
        variables_.push_back({node->variable, node->path[0]});
        node->children.push_back(Or());
        variables_.pop_back();
        Expect(')');
        --depth_;
        return node;
    }

    std::vector<std::string> Path() {
        std::vector<std::string> path;
        for (;;) {
            if (token_.kind != Token::Kind::Name) throw QueryError("expected a field name");
            // Lower case here lets later checks compare names with a plain ==.
            path.push_back(Lower(token_.text));
            Advance();
            if (!IsPunct('/')) return path;
            Advance();
        }
    }

    CompareOp Operator() {
        static const std::pair<const char*, CompareOp> ops[] = {{"eq", CompareOp::Eq}, {"ne", CompareOp::Ne},
                                                                {"gt", CompareOp::Gt}, {"ge", CompareOp::Ge},
                                                                {"lt", CompareOp::Lt}, {"le", CompareOp::Le}};
        for (const auto& [word, op] : ops) {
            if (IsWord(word)) {
                Advance();
                return op;
            }
        }
        throw QueryError("expected a comparison (eq, ne, gt, ge, lt, le)");
    }

    QueryValue Value() {
        QueryValue value;
        switch (token_.kind) {
            case Token::Kind::String:
                value.kind = QueryValue::Kind::String;
                value.text = token_.text;
                break;
            case Token::Kind::Number:
                value.kind = QueryValue::Kind::Number;
                value.number = token_.number;
                break;
            case Token::Kind::Date:
                value.kind = QueryValue::Kind::Date;
                value.dateMs = token_.dateMs;
                break;
            case Token::Kind::Name:
                // These words count only when unquoted; 'true' in quotes arrives as a String token
                // and stays a text.
                if (IsWord("null")) {
                    value.kind = QueryValue::Kind::Null;
                } else if (IsWord("true") || IsWord("false")) {
                    value.kind = QueryValue::Kind::Bool;
                    value.boolean = IsWord("true");
                } else {
                    throw QueryError("expected a value, not '" + token_.text + "'");
                }
                break;
            default: throw QueryError("expected a value");
        }
        Advance();
        return value;
    }

    // Checks the field and the literal and stores the path in the node.
    void Resolve(FilterNode& node, std::vector<std::string> path) {
        FieldType type;
        // The variable takes precedence over an item field of the same name: inside any(id: ...),
        // "id" means the element. Other paths still refer to the item.
        if (!variables_.empty() && path[0] == variables_.back().first) {
            node.relative = true;
            path.erase(path.begin());
            type = ElementType(variables_.back().second, path);
        } else {
            type = FieldTypeOf(path);
        }
        // Tested before null is considered, so "tags eq null" is refused as well.
        if (type == FieldType::Collection) throw QueryError("use any() to filter on '" + Joined(path) + "'");
        const auto kind = node.value.kind;
        const bool ordered = node.op != CompareOp::Eq && node.op != CompareOp::Ne;
        if (kind == QueryValue::Kind::Null) {
            // null fits every field type that gets this far, but it has no order.
            if (ordered) throw QueryError("null can only be compared with eq or ne");
        } else if (type == FieldType::Rating) {
            // This concerns the bare field; its members, such as rating/average, are numbers and
            // compare as such.
            throw QueryError("rating can only be compared with null");
        } else if (type == FieldType::Date) {
            // A quoted date is converted, so startdate gt '2026-01-01' ends up with a Date value
            // just like the unquoted form.
            if (kind == QueryValue::Kind::String) {
                auto date = ParseIsoDate(node.value.text);
                if (!date) throw QueryError("'" + Joined(path) + "' is a date");
                node.value.kind = QueryValue::Kind::Date;
                node.value.dateMs = *date;
            } else if (kind != QueryValue::Kind::Date) {
                throw QueryError("'" + Joined(path) + "' is a date");
            }
        } else if (type == FieldType::Number && kind != QueryValue::Kind::Number) {
            throw QueryError("'" + Joined(path) + "' is a number");
        } else if (type == FieldType::String && kind != QueryValue::Kind::String) {
            throw QueryError("'" + Joined(path) + "' is a text");
        } else if (type == FieldType::Bool && (kind != QueryValue::Kind::Bool || ordered)) {
            // An ordering operator also lands here, so "ishidden gt true" is refused.
            throw QueryError("'" + Joined(path) + "' is true or false");
        }
        // Records the field's type even when the literal is null, whose own kind would not reveal
        // it.
        node.type = KindOf(type);
        node.path = std::move(path);
    }

    // The type of a field of the item; throws for unknown fields and unmapped display properties.
    FieldType FieldTypeOf(const std::vector<std::string>& path) const {
        const std::string& head = path[0];
        if (path.size() == 1) {
            if (head == "id" || head == "type" || head == "contenttype" || head == "creatorid" ||
                head == "displayversion") {
                return FieldType::String;
            }
            if (head == "creationdate" || head == "lastmodifieddate" || head == "startdate" || head == "enddate") {
                return FieldType::Date;
            }
            if (head == "ishidden") return FieldType::Bool;
            if (head == "rating") return FieldType::Rating;
            if (CollectionOf(path)) return FieldType::Collection;
        } else if (path.size() == 2) {
            if (head == "rating") {
                static const char* counts[] = {"average",           "averagerating", "totalcount",
                                               "totalratingscount", "count1star",    "count2star",
                                               "count3star",        "count4star",    "count5star"};
                for (const char* name : counts) {
                    if (path[1] == name) return FieldType::Number;
                }
            }
            if (head == "title" || head == "description") return FieldType::String;
            if (head == "displayproperties") {
                for (const auto& index : indexes_) {
                    // The path is already in lower case, so the index name is lowered to match.
                    // The first index with that name decides.
                    if (Lower(index.name) != path[1]) continue;
                    switch (index.type) {
                        case IndexType::QueryString: return FieldType::String;
                        case IndexType::QueryDouble: return FieldType::Number;
                        case IndexType::QueryDateTime: return FieldType::Date;
                        // Leaves only the switch and so reaches the throw below it.
                        case IndexType::SearchString: break;
                    }
                    throw QueryError("display property '" + path[1] + "' can be used only in Search");
                }
                throw QueryError("display property '" + path[1] + "' is not indexed for search");
            }
        }
        // Paths of three or more parts and unknown members of rating end here too.
        throw QueryError("unknown field '" + Joined(path) + "'");
    }

    static const char* CollectionOf(const std::vector<std::string>& path) {
        static const char* collections[] = {"tags", "platforms", "contents", "images"};
        if (path.size() != 1) return nullptr;
        for (const char* name : collections) {
            if (path[0] == name) return name;
        }
        return nullptr;
    }

    // Elements of tags and platforms are texts; contents and images are objects of text members.
    static FieldType ElementType(const std::string& collection, const std::vector<std::string>& path) {
        if (collection == "tags" || collection == "platforms") {
            // A text element has no members: "t" alone is valid, while "t/id" falls through to the
            // throw. Contents and images are the reverse and need exactly one member name.
            if (path.empty()) return FieldType::String;
        } else if (path.size() == 1) {
            static const char* members[] = {"id", "url", "type", "tag", "minclientversion", "maxclientversion"};
            for (const char* name : members) {
                if (path[0] == name) return FieldType::String;
            }
        }
        throw QueryError("unknown member '" + Joined(path) + "' of " + collection);
    }

    FieldType CheckSortable(const std::vector<std::string>& path) const {
        const FieldType type = FieldTypeOf(path);
        if (type == FieldType::Collection || type == FieldType::Rating || type == FieldType::Bool) {
            throw QueryError("cannot order by '" + Joined(path) + "'");
        }
        return type;
    }

    static std::string Joined(const std::vector<std::string>& path) {
        std::string out;
        for (const auto& part : path) out += (out.empty() ? "" : "/") + part;
        return out;
    }

    Lexer lexer_;
    const std::vector<DisplayPropertyIndex>& indexes_;
    Token token_;
    int depth_ = 0;
    // Holds one entry at most, since any() refuses to nest.
    std::vector<std::pair<std::string, std::string>> variables_;  // lambda variable, its collection
};

// The size is in bytes, so non-ASCII text reaches the limit with fewer characters. The message and
// flag are those of the depth limit.
void CheckLength(std::string_view text) {
    if (text.size() > kMaxFilterLength) {
        throw QueryError("The filter provided in the request does not meet the complexity requirements for source",
                         true);
    }
}

// Empty text counts as blank, as std::all_of is true for an empty range. The four characters are
// the ones the lexer skips.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

std::unique_ptr<FilterNode> ParseFilter(std::string_view text, const std::vector<DisplayPropertyIndex>& indexes) {
    CheckLength(text);
    // A blank filter gives a null pointer, not an empty node, so callers must test the result
    // before following it.
    if (IsBlank(text)) return nullptr;
    return Parser(text, indexes).Filter();
}

std::vector<OrderTerm> ParseOrderBy(std::string_view text, const std::vector<DisplayPropertyIndex>& indexes) {
    CheckLength(text);
    // A blank ordering is no error and gives no terms; otherwise the terms keep the order in which
    // they were written.
    if (IsBlank(text)) return {};
    return Parser(text, indexes).OrderBy();
}

}  // namespace korvane::server
