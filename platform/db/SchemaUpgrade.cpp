/*
 * Plans and carries out the upgrade of a Firebird database to the schema a script describes.
 * Planning reads the system tables into a Catalogue and hands the script's statements one by one
 * to a Planner, which queues SQL for what is lacking, too narrow or changed, and notes type
 * differences it cannot bridge. The Catalogue is updated as steps are queued, so a statement is
 * judged as if the earlier ones had run, and script order matters. Planning only reads the
 * database; applying runs the definitions in one transaction and the initial rows in a second.
 */
#include "platform/db/SchemaUpgrade.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "platform/core/Text.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace platform::db {

namespace {

// Reads a statement word by word: names upper-cased unless quoted, "(" and such as themselves.
class Words {
public:
    // Only a view is kept, so the text must outlive this object and whatever rest() returned.
    explicit Words(std::string_view text) : text_(text) {}

    // An empty result marks the end of the text. "VARCHAR(40)" comes out in four calls: VARCHAR,
    // then the opening parenthesis, 40 and the closing one.
    std::string next() {
        while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ') ++at_;
        if (at_ >= text_.size()) return {};
        if (text_[at_] == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            // A quote that is not closed makes the rest of the text the name: npos as the count
            // takes all that is left.
            std::string name(text_.substr(at_ + 1, end == std::string_view::npos ? end : end - at_ - 1));
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            return name;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' || text_[at_] == '$'))
            ++at_;
        // A character that belongs to no name is a word by itself. Without this step at_ would
        // stay put and a loop over next() would not end.
        if (at_ == start) ++at_;
        return platform::text::upper(text_.substr(start, at_ - start));
    }
    // Moves on only when the next word matches; otherwise the position is put back, so callers can
    // try several words in turn. `word` has to be in upper case, as next() gives unquoted names.
    bool take(std::string_view word) {
        const std::size_t saved = at_;
        if (next() == word) return true;
        at_ = saved;
        return false;
    }
    std::string_view rest() const { return text_.substr(at_); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A column's type as far as the comparison needs it; DECIMAL counts as NUMERIC, a BLOB's sub-type
// is not compared (the engine cannot change it, and both read as the same bytes).
struct ColumnType {
    std::string kind;  // SMALLINT INTEGER BIGINT NUMERIC CHAR VARCHAR DATE TIME TIMESTAMP FLOAT DOUBLE BLOB BOOLEAN
    int length = 0;    // CHAR, VARCHAR: characters
    int precision = 0, scale = 0;  // NUMERIC

    // All four members count, so length, precision and scale must stay zero for kinds that do not
    // use them; declaredType and storedType both keep to this.
    bool operator==(const ColumnType&) const = default;
    // Wording for the plan's steps and conflicts. The ALTER itself uses the script's own words,
    // taken from declaredType.
    std::string text() const {
        if (kind == "CHAR" || kind == "VARCHAR") return kind + "(" + std::to_string(length) + ")";
        if (kind == "NUMERIC") return kind + "(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        if (kind == "DOUBLE") return "DOUBLE PRECISION";
        return kind;
    }
};

// Decimal digits an integer type holds whole, and the characters its widest value takes as text.
int integerDigits(const std::string& kind) { return kind == "SMALLINT" ? 4 : kind == "INTEGER" ? 9 : 18; }
// The sign is counted: -32768 takes 6 characters and -2147483648 takes 11. Any kind but SMALLINT
// and INTEGER gets the BIGINT figure, so ask isInteger first, here and for integerDigits.
int integerChars(const std::string& kind) { return kind == "SMALLINT" ? 6 : kind == "INTEGER" ? 11 : 20; }
bool isInteger(const std::string& kind) { return kind == "SMALLINT" || kind == "INTEGER" || kind == "BIGINT"; }
bool isText(const std::string& kind) { return kind == "CHAR" || kind == "VARCHAR"; }

// Whether the engine turns a column of type `from` into `to` keeping every value (ALTER COLUMN TYPE).
bool widens(const ColumnType& from, const ColumnType& to) {
    // Equal types are no widening. With them out of the way, the tests below can use >= without
    // asking for a change where there is none.
    if (from == to) return false;
    if (isInteger(from.kind) && isInteger(to.kind)) return integerDigits(to.kind) > integerDigits(from.kind);
    // An integer's largest values have one digit more than integerDigits tells, hence > and not
    // >=. INTEGER reaches 2147483647, ten digits: NUMERIC(12,2), with 10 before the point, takes
    // it; NUMERIC(11,2), with 9, does not.
    if (isInteger(from.kind) && to.kind == "NUMERIC") return to.precision - to.scale > integerDigits(from.kind);
    // Neither side of the decimal point may lose digits. NUMERIC(9,2) to NUMERIC(10,4) is refused,
    // as 7 digits before the point would become 6; NUMERIC(11,4) keeps the 7 and passes.
    if (from.kind == "NUMERIC" && to.kind == "NUMERIC")
        return to.scale >= from.scale && to.precision - to.scale >= from.precision - from.scale;
    if (isInteger(from.kind) && isText(to.kind)) return to.length >= integerChars(from.kind);
    // CHAR(10) to VARCHAR(10) passes; VARCHAR to CHAR meets no rule and ends as false, whatever
    // the lengths.
    if (isText(from.kind) && to.kind == "VARCHAR") return to.length >= from.length;
    if (from.kind == "CHAR" && to.kind == "CHAR") return to.length > from.length;
    return (from.kind == "FLOAT" && to.kind == "DOUBLE") || (from.kind == "DATE" && to.kind == "TIMESTAMP");
}

// Lets compare tell a column merely wider than the script asks from one of another nature. A kind
// outside the four groups is its own family, so TIME, BLOB and BOOLEAN match only themselves.
bool sameFamily(const ColumnType& a, const ColumnType& b) {
    const auto family = [](const std::string& k) {
        return isInteger(k) || k == "NUMERIC"    ? "n"
               : isText(k)                       ? "t"
               : k == "FLOAT" || k == "DOUBLE"   ? "f"
               : k == "DATE" || k == "TIMESTAMP" ? "d"
                                                 : k.c_str();
    };
    return std::string(family(a.kind)) == family(b.kind);
}

// The type of a column definition of the script, read from just after the column's name; none
// for a domain or a computed column (not compared). `text` gets the words that make the type.
std::optional<ColumnType> declaredType(Words& w, std::string& text) {
    const std::string_view start = w.rest();
    ColumnType t;
    t.kind = w.next();
    if (t.kind == "DECIMAL") t.kind = "NUMERIC";
    // take() consumes VARYING only when it is there, so CHARACTER(10) still has its parenthesis
    // ahead for the length.
    if (t.kind == "CHARACTER") t.kind = w.take("VARYING") ? "VARCHAR" : "CHAR";
    if (t.kind == "DOUBLE" && !w.take("PRECISION")) return std::nullopt;
    static const std::set<std::string> known = {"SMALLINT", "INTEGER", "INT",  "BIGINT", "NUMERIC",
                                                "CHAR",     "VARCHAR", "DATE", "TIME",   "TIMESTAMP",
                                                "FLOAT",    "DOUBLE",  "BLOB", "BOOLEAN"};
    // Any other word, a domain's name for instance, ends here. Both compare and sameParameters
    // read "none" as nothing to compare, not as a difference.
    if (!known.count(t.kind)) return std::nullopt;
    if (t.kind == "INT") t.kind = "INTEGER";
    if (w.take("(")) {
        const auto number = [&] {
            const std::string n = w.next();
            return n.empty() || !std::isdigit(static_cast<unsigned char>(n[0])) ? 0 : std::stoi(n);
        };
        const int first = number();
        const int second = w.take(",") ? number() : 0;
        if (!w.take(")")) return std::nullopt;
        if (isText(t.kind)) t.length = first;
        // NUMERIC(15,2) gives 15 and 2; NUMERIC(15) gives scale 0. For kinds other than text and
        // NUMERIC the numbers are read past and dropped.
        if (t.kind == "NUMERIC") t.precision = first, t.scale = second;
    } else if (isText(t.kind)) {
        t.length = 1;
    } else if (t.kind == "NUMERIC") {
        // The same 9 that storedType assumes for type 8 when no precision is recorded, so both
        // sides agree on a bare NUMERIC.
        t.precision = 9;
    }
    if (t.kind == "BLOB") {
        if (w.take("SUB_TYPE")) w.next();
        else if (w.take("(")) return std::nullopt;
    }
    // The character set is not compared, but its words are read here so that they become part of
    // `text` and an ALTER built from it repeats them.
    if (w.take("CHARACTER")) {
        w.take("SET");
        w.next();
    }
    // What was read is the start less what is still left. From " NUMERIC(15,2) DEFAULT 0 NOT NULL"
    // this cuts " NUMERIC(15,2)", which keeps DEFAULT and NOT NULL out of the ALTER COLUMN TYPE.
    text = std::string(start.substr(0, start.size() - w.rest().size()));
    return t;
}

// The type of a column as the database's RDB$FIELDS describe it; none for a kind not compared.
std::optional<ColumnType> storedType(int type, int subType, int length, int precision, int scale) {
    ColumnType t;
    const bool exact = type == 7 || type == 8 || type == 16;
    // NUMERIC and DECIMAL are stored in integer fields; the sub-type or a negative scale sets them
    // apart from plain integers. Type 16 with precision 15 and scale -2 becomes NUMERIC(15,2).
    if (exact && (subType == 1 || subType == 2 || scale < 0)) {
        t.kind = "NUMERIC";
        // The queries turn a null precision into 0; the digits the underlying integer holds whole
        // then stand in, the same figures as in integerDigits.
        t.precision = precision > 0 ? precision : type == 7 ? 4 : type == 8 ? 9 : 18;
        t.scale = -scale;
        return t;
    }
    switch (type) {
        case 7: t.kind = "SMALLINT"; break;
        case 8: t.kind = "INTEGER"; break;
        case 16: t.kind = "BIGINT"; break;
        case 10: t.kind = "FLOAT"; break;
        case 27: t.kind = "DOUBLE"; break;
        case 12: t.kind = "DATE"; break;
        case 13: t.kind = "TIME"; break;
        case 35: t.kind = "TIMESTAMP"; break;
        case 14: t.kind = "CHAR", t.length = length; break;
        case 37: t.kind = "VARCHAR", t.length = length; break;
        case 261: t.kind = "BLOB"; break;
        case 23: t.kind = "BOOLEAN"; break;
        // readCatalogue leaves such a column out of columnTypes, so it counts as present but its
        // type is not compared.
        default: return std::nullopt;
    }
    return t;
}

// A procedure's parameter: its name and, where it is of a kind compared, its type.
struct Parameter {
    std::string name;
    std::optional<ColumnType> type;
};

// The parameters and body of a procedure, as the script gives them or the database keeps them.
struct ProcedureForm {
    std::vector<Parameter> inputs, outputs;
    std::string body;  // after AS, normalised
};

// Parameters are matched by position, so a changed order is a difference. Where either side has no
// type, the name alone decides.
bool sameParameters(const std::vector<Parameter>& a, const std::vector<Parameter>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || (a[i].type && b[i].type && !(*a[i].type == *b[i].type))) return false;
    return true;
}

// The engine keeps a body as it was given from the first word after AS: only line ends and the
// blanks that end a line or the text are not told apart.
std::string normalisedBody(std::string_view text) {
    std::string out;
    // `at` may equal the size: that gives an empty last line, whose line end the final trim
    // removes. An empty text thus ends as an empty string.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Taking off the \r as well makes CRLF and LF sources equal. "BEGIN  \r\n  X =
        // 1;\r\nEND\n" becomes "BEGIN\n  X = 1;\nEND": the indentation inside the body stays and
        // counts in the comparison.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        out.append(line).push_back('\n');
        at = end + 1;
    }
    const std::size_t first = out.find_first_not_of(" \t\n");
    const std::size_t last = out.find_last_not_of(" \t\n");
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// Where the header of a CREATE PROCEDURE ends: just after its AS, the first at the top level
// outside strings, quoted names and comments. npos when it has none.
std::size_t bodyStart(std::string_view sql) {
    int depth = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote reads as one string ending and the next beginning, so 'it''s AS' is
        // skipped whole without a special case.
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            if (end == std::string_view::npos) return end;
            i = end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string_view::npos) return i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string_view::npos) return i;
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            std::size_t end = i;
            while (end < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' || sql[end] == '$'))
                ++end;
            // The depth test passes over an AS inside parentheses, such as that of a CAST in a
            // parameter's default.
            if (depth == 0 && end - i == 2 && platform::text::upper(sql.substr(i, 2)) == "AS") return end;
            // Go to the word's last character, so that its tail is not taken for a word: otherwise
            // ALIAS would be found to end in an AS.
            i = end - 1;
        }
    }
    return std::string_view::npos;
}

// The parameters of a list "(NAME TYPE ..., ...)" at the start of `rest` (blanks before it
// skipped), which moves past it; none when `rest` does not start with one.
std::vector<Parameter> parameterList(std::string_view& rest) {
    std::vector<Parameter> out;
    const std::size_t open = rest.find_first_not_of(" \t\r\n");
    if (open == std::string_view::npos || rest[open] != '(') return out;
    int depth = 0;
    std::size_t close = open;
    for (; close < rest.size(); ++close) {
        // The list ends where the depth is back at 0. In (A NUMERIC(15,2), B INTEGER) the
        // parenthesis after the 2 only brings it from 2 to 1. Quoted text is jumped over, so a
        // parenthesis in a default value does not count.
        if (rest[close] == '(') ++depth;
        else if (rest[close] == ')' && --depth == 0) break;
        else if (rest[close] == '\'') close = std::min(rest.find('\'', close + 1), rest.size() - 1);
    }
    // A list that is not closed gives no parameters and leaves `rest` where it was.
    if (close >= rest.size()) return out;
    for (const std::string& element : splitTopLevel(rest.substr(open + 1, close - open - 1))) {
        Words e(element);
        Parameter p{.name = e.next(), .type = {}};
        std::string text;
        p.type = declaredType(e, text);
        out.push_back(std::move(p));
    }
    rest.remove_prefix(close + 1);
    return out;
}

// The form a CREATE [OR ALTER] PROCEDURE of the script gives, from its words after the name.
std::optional<ProcedureForm> scriptForm(const std::string& original) {
    const std::size_t start = bodyStart(original);
    if (start == std::string::npos) return std::nullopt;
    // Only the header loses its comments; the body is later cut from the original, where they are
    // part of the source to compare. The 2 takes off the AS itself. `header` must live as long as
    // the views `w`, `rest` and `r` into it.
    const std::string header = withoutComments(std::string_view(original).substr(0, start - 2));
    Words w(header);
    for (std::string word = w.next(); word != "PROCEDURE"; word = w.next())
        if (word.empty()) return std::nullopt;
    w.next();  // the name
    std::string_view rest = w.rest();
    ProcedureForm form;
    form.inputs = parameterList(rest);
    // A new reader is needed because parameterList moved `rest` past the inputs, while `w` still
    // stands before them.
    Words r(rest);
    if (r.take("RETURNS")) {
        rest = r.rest();
        form.outputs = parameterList(rest);
    }
    form.body = normalisedBody(std::string_view(original).substr(start));
    return form;
}

// The form of a procedure the database has (not one of a package).
ProcedureForm storedForm(Database& database, const std::string& name) {
    Transaction tr(database, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(database, tr);
    ProcedureForm form;
    q.setSql(
        "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NAME "
        "AND RDB$PACKAGE_NAME IS NULL");
    q.set("NAME", name);
    q.open();
    // With no such procedure the body stays empty.
    if (!q.eof()) form.body = normalisedBody(q.fieldAt(0).asString());
    q.close();
    q.setSql(
        "SELECT PP.RDB$PARAMETER_TYPE, TRIM(PP.RDB$PARAMETER_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
        "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0) "
        "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
        "WHERE PP.RDB$PROCEDURE_NAME = :NAME AND PP.RDB$PACKAGE_NAME IS NULL "
        "ORDER BY PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER");
    q.set("NAME", name);
    q.open();
    // Parameter type 0 is an input, anything else an output. The query's order puts each list in
    // its declared sequence, which sameParameters relies on.
    for (; !q.eof(); q.next()) {
        Parameter p{.name = q.fieldAt(1).asString(),
                    .type = storedType(q.fieldAt(2).asInt(), q.fieldAt(3).asInt(), q.fieldAt(4).asInt(),
                                       q.fieldAt(5).asInt(), q.fieldAt(6).asInt())};
        (q.fieldAt(0).asInt() == 0 ? form.inputs : form.outputs).push_back(std::move(p));
    }
    q.close();
    return form;
}

// The names of one catalogue, as "NAME" or "TABLE.COLUMN".
std::set<std::string> names(Query& q, const std::string& sql) {
    std::set<std::string> out;
    q.setSql(sql);
    q.open();
    // System tables may pad names with blanks; a padded name would not equal the one read from the
    // script.
    for (; !q.eof(); q.next()) out.insert(platform::text::trim(q.fieldAt(0).asString()));
    q.close();
    return out;
}

// Starts as what the database has and becomes what it will have, as Planner::missing adds names to
// it. A column may be in `columns` and not in `columnTypes`: a computed one, a system one or one
// of a type storedType does not know.
struct Catalogue {
    std::set<std::string> tables, columns, generators, indices, constraints, exceptions, procedures, triggers;
    std::map<std::string, ColumnType> columnTypes;  // "TABLE.COLUMN", stored columns of a compared kind
};

// All the reading shares one read-only transaction and one Query, which is closed after each
// statement before it gets the next SQL.
Catalogue readCatalogue(Database& database) {
    Transaction tr(database, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(database, tr);
    Catalogue c;
    c.tables = names(q, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS");
    c.columns = names(q, "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS");
    c.generators = names(q, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS");
    c.indices = names(q, "SELECT RDB$INDEX_NAME FROM RDB$INDICES");
    c.constraints = names(q, "SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS");
    c.exceptions = names(q, "SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS");
    c.procedures = names(q, "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES");
    c.triggers = names(q, "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS");
    q.setSql(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
        "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE F.RDB$COMPUTED_BLR IS NULL AND COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0");
    q.open();
    for (; !q.eof(); q.next()) {
        const auto t = storedType(q.fieldAt(1).asInt(), q.fieldAt(2).asInt(), q.fieldAt(3).asInt(),
                                  q.fieldAt(4).asInt(), q.fieldAt(5).asInt());
        if (t) c.columnTypes.emplace(q.fieldAt(0).asString(), *t);
    }
    q.close();
    return c;
}

// The name goes between quotes, so it must be spelt as the catalogue has it, and the table must
// exist already. FIRST 1 keeps the check cheap on a large table.
bool hasRows(Database& database, const std::string& table) {
    Transaction tr(database, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(database, tr);
    q.setSql("SELECT FIRST 1 1 FROM \"" + table + "\"");
    q.open();
    return !q.eof();
}

// Tells a table constraint from a column by the first word of an element in a table's definition.
bool isConstraintWord(const std::string& word) {
    return word == "CONSTRAINT" || word == "PRIMARY" || word == "UNIQUE" || word == "FOREIGN" || word == "CHECK";
}

// Ends the whole planning: a statement that is not understood is not passed over, and planSchema
// then returns no plan.
[[noreturn]] void unknownForm(const std::string& statement) {
    throw Error("Forma de comando do esquema não reconhecida pela atualização:\n" + statement);
}

// Give it the statements in script order, then take `plan`. What earlier statements queued is
// remembered in have_, created_ and made_, and decides what later ones add. The database must
// outlive it.
class Planner {
public:
    Planner(Database& database, Catalogue catalogue) : database_(database), have_(std::move(catalogue)) {}

    void statement(const std::string& original) {
        // Words are read from the text without comments, while whole statements are queued from
        // `original`, so the comments in a procedure's body reach the database.
        const std::string text = withoutComments(original);
        Words w(text);
        const std::string first = w.next();
        if (first == "CREATE") create(w, original);
        else if (first == "ALTER" && w.take("TABLE")) alterTable(w, original);
        else if (first == "GRANT") grant(text, original);
        else if (first == "INSERT" && w.take("INTO")) insert(w.next(), original);
        else unknownForm(original);
    }

    SchemaPlan plan;

private:
    // `object` is what failed() names when the step's SQL is refused.
    void define(std::string object, const std::string& sql) { plan.definitions.push_back({std::move(object), sql}); }

    // Made by this plan, or there already.
    static bool missing(std::set<std::string>& have, const std::string& name) { return have.insert(name).second; }

    void create(Words& w, const std::string& original) {
        const bool orAlter = w.take("OR") && w.take("ALTER");
        std::string kind = w.next();
        // Words that may stand before INDEX are passed over, so CREATE UNIQUE DESC INDEX arrives
        // at INDEX with the name next.
        if (kind == "UNIQUE") kind = w.next();
        if (kind == "ASC" || kind == "ASCENDING" || kind == "DESC" || kind == "DESCENDING") kind = w.next();
        const std::string name = w.next();
        if (name.empty()) unknownForm(original);
        if (kind == "TABLE") return table(name, w, original);
        const struct {
            const char* kind;
            std::set<std::string>* have;
            const char* object;
        } simple[] = {
            {"INDEX", &have_.indices, "índice "},
            {"GENERATOR", &have_.generators, "gerador "},
            {"SEQUENCE", &have_.generators, "gerador "},
            {"EXCEPTION", &have_.exceptions, "exceção "},
            {"PROCEDURE", &have_.procedures, "procedimento "},
            {"TRIGGER", &have_.triggers, "gatilho "},
        };
        for (const auto& s : simple) {
            if (kind != s.kind) continue;
            if (missing(*s.have, name)) {
                define(s.object + name, original);
                // Only procedures and triggers are looked up as grantees by grant().
                if (kind == "PROCEDURE" || kind == "TRIGGER") made_.insert(name);
            } else if (orAlter && kind == "PROCEDURE") {
                // Anything else that exists is left alone: an index, generator, exception or
                // trigger, and a procedure given with a plain CREATE.
                reshape(name, original);
            }
            return;
        }
        unknownForm(original);
    }

    // A procedure the script keeps to its own form (CREATE OR ALTER), which the database has:
    // brought to that form when its parameters or body differ, its GRANTs given again.
    void reshape(const std::string& name, const std::string& original) {
        const auto wanted = scriptForm(original);
        if (!wanted) unknownForm(original);
        const ProcedureForm stored = storedForm(database_, name);
        // Both bodies went through normalisedBody, so line ends alone do not cause a step. A
        // procedure found equal stays out of made_, and its GRANTs are then not queued either.
        if (wanted->body == stored.body && sameParameters(wanted->inputs, stored.inputs) &&
            sameParameters(wanted->outputs, stored.outputs))
            return;
        define("forma do procedimento " + name, original);
        made_.insert(name);
    }

    void table(const std::string& name, Words& w, const std::string& original) {
        if (missing(have_.tables, name)) {
            define("tabela " + name, original);
            // Tells insert() that the table is still to be made and cannot be queried for rows.
            created_.insert(name);
            return;
        }
        const std::string_view rest = w.rest();
        // The first and the last parenthesis enclose the column list, whatever parentheses the
        // types and checks inside it have.
        const std::size_t open = rest.find('('), close = rest.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) unknownForm(original);
        // The columns the table lacks; its constraints stay as the database has them.
        for (const std::string& element : splitTopLevel(rest.substr(open + 1, close - open - 1))) {
            Words e(element);
            const std::string column = e.next();
            if (isConstraintWord(column)) continue;
            // missing() also records the column, so a later ALTER TABLE in the script that adds
            // the same one queues nothing more.
            if (missing(have_.columns, name + "." + column))
                define("coluna " + name + "." + column, "ALTER TABLE \"" + name + "\" ADD " + element);
            else compare(name, column, e);
        }
    }

    void alterTable(Words& w, const std::string& original) {
        const std::string name = w.next();
        for (const std::string& element : splitTopLevel(w.rest())) {
            Words e(element);
            if (!e.take("ADD")) unknownForm(original);
            const std::string column = e.next();
            if (column == "CONSTRAINT") {
                const std::string constraint = e.next();
                // A constraint is known by its name alone; one already there is kept without
                // comparing its definition.
                if (missing(have_.constraints, constraint))
                    define("restrição " + constraint, "ALTER TABLE \"" + name + "\" " + element);
            } else if (isConstraintWord(column)) {
                unknownForm(original);  // an unnamed one cannot be told apart from the database's own
            } else if (missing(have_.columns, name + "." + column)) {
                define("coluna " + name + "." + column, "ALTER TABLE \"" + name + "\" " + element);
            } else {
                compare(name, column, e);
            }
        }
    }

    // A column the database has, against the script's definition of it (words after its name).
    void compare(const std::string& table, const std::string& column, Words& definition) {
        std::string text;
        const auto wanted = declaredType(definition, text);
        const auto found = have_.columnTypes.find(table + "." + column);
        // A column this plan adds ends here too, since it is not in columnTypes.
        if (!wanted || found == have_.columnTypes.end() || found->second == *wanted) return;
        const ColumnType& stored = found->second;
        const std::string name = table + "." + column;
        // Three outcomes. Stored VARCHAR(40) against VARCHAR(60) in the script is widened; stored
        // VARCHAR(60) against VARCHAR(40) stays, as it holds all the script needs; VARCHAR against
        // DATE is a conflict. The family test matters for stored VARCHAR(20) against INTEGER:
        // every integer would fit as text, yet it is a conflict.
        if (widens(stored, *wanted))
            define("tipo da coluna " + name + " (" + stored.text() + " para " + wanted->text() + ")",
                   "ALTER TABLE \"" + table + "\" ALTER COLUMN \"" + column + "\" TYPE " + text);
        else if (!(sameFamily(stored, *wanted) && widens(*wanted, stored)))
            plan.conflicts.push_back(name + ": " + stored.text() + " na base, " + wanted->text() + " no esquema");
        // Must come last: `stored` refers to this same entry and would change with it.
        found->second = *wanted;  // compared once, whatever the script repeats
    }

    // A GRANT goes with the procedure or trigger it is given to, made by this plan.
    void grant(const std::string& text, const std::string& original) {
        Words w(text);
        std::string word, grantee;
        // The word after the last TO is the grantee, or the one after that when PROCEDURE or
        // TRIGGER comes between.
        while (!(word = w.next()).empty()) {
            if (word != "TO") continue;
            grantee = w.next();
            if (grantee == "PROCEDURE" || grantee == "TRIGGER") grantee = w.next();
        }
        if (grantee.empty()) unknownForm(original);
        // made_ holds only what came earlier, so a GRANT has to follow its procedure or trigger in
        // the script. For any other grantee nothing is queued.
        if (made_.count(grantee)) define("permissão para " + grantee, original);
    }

    void insert(const std::string& table, const std::string& original) {
        if (table.empty()) unknownForm(original);
        // The order of the test matters: a table only planned so far does not exist for hasRows to
        // read. As nothing is inserted while planning, several INSERTs for one empty table are all
        // queued.
        if (created_.count(table) || !hasRows(database_, table))
            plan.fills.push_back({"linhas iniciais de " + table, original});
    }

    Database& database_;
    Catalogue have_;
    std::set<std::string> created_;  // tables this plan makes
    std::set<std::string> made_;     // procedures and triggers this plan makes
};

// Adds the step's name to the message and keeps the error's codes. An object in use is thrown as
// ObjectInUse again, so a caller can still tell that case by its type.
[[noreturn]] void failed(const std::string& where, const Error& e) {
    const std::string message = "Atualização da base: " + where + ": " + e.what();
    if (e.hasCode(gds::objectInUse)) throw ObjectInUse(message, e.sqlCode(), e.gdsCodes(), e.sqlState());
    throw Error(message, e.sqlCode(), e.gdsCodes(), e.sqlState());
}

// Runs the steps in plan order and commits only after the last one has succeeded. The early return
// for an empty list also guards steps.front() in the commit's message.
void runInOne(Database& database, const std::vector<SchemaStep>& steps) {
    if (steps.empty()) return;
    Transaction tr(database);
    tr.start();
    for (const SchemaStep& step : steps) {
        try {
            tr.execute(step.sql);
        } catch (const Error& e) { failed(step.object, e); }
    }
    // Firebird leaves part of the work on definitions to the commit, so an error can appear only
    // here, where it no longer belongs to one step; the message names the first.
    try {
        tr.commit();
    } catch (const Error& e) { failed("ao confirmar " + steps.front().object + " e seguintes", e); }
}

}  // namespace

// The catalogue is read once, before the first statement, so the plan fits the database as it was
// then. Apart from hasRows and storedForm, the later decisions rest on that reading.
SchemaPlan planSchema(Database& database, std::string_view script) {
    Planner planner(database, readCatalogue(database));
    for (const std::string& statement : splitScript(script)) planner.statement(statement);
    return std::move(planner.plan);
}

// The definitions are committed first because new tables and columns must exist before rows can go
// into them. If the fills then fail, the definitions stay; a new plan finds the tables still empty
// and queues their rows again. Conflicts carry no SQL and take no part here.
void applySchemaPlan(Database& database, const SchemaPlan& plan) {
    runInOne(database, plan.definitions);
    runInOne(database, plan.fills);
}

}  // namespace platform::db
