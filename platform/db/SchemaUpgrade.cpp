#include "platform/db/SchemaUpgrade.h"

#include <cctype>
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
    explicit Words(std::string_view text) : text_(text) {}

    std::string next() {
        while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ') ++at_;
        if (at_ >= text_.size()) return {};
        if (text_[at_] == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            std::string name(text_.substr(at_ + 1, end == std::string_view::npos ? end : end - at_ - 1));
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            return name;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' || text_[at_] == '$'))
            ++at_;
        if (at_ == start) ++at_;
        return platform::text::upper(text_.substr(start, at_ - start));
    }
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

// The names of one catalogue, as "NAME" or "TABLE.COLUMN".
std::set<std::string> names(Query& q, const std::string& sql) {
    std::set<std::string> out;
    q.setSql(sql);
    q.open();
    for (; !q.eof(); q.next()) out.insert(platform::text::trim(q.fieldAt(0).asString()));
    q.close();
    return out;
}

struct Catalogue {
    std::set<std::string> tables, columns, generators, indices, constraints, exceptions, procedures, triggers;
};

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
    return c;
}

bool hasRows(Database& database, const std::string& table) {
    Transaction tr(database, TransactionOptions::readOnlyReadCommitted());
    tr.start();
    Query q(database, tr);
    q.setSql("SELECT FIRST 1 1 FROM \"" + table + "\"");
    q.open();
    return !q.eof();
}

bool isConstraintWord(const std::string& word) {
    return word == "CONSTRAINT" || word == "PRIMARY" || word == "UNIQUE" || word == "FOREIGN" || word == "CHECK";
}

[[noreturn]] void unknownForm(const std::string& statement) {
    throw Error("Forma de comando do esquema não reconhecida pela atualização:\n" + statement);
}

class Planner {
public:
    Planner(Database& database, Catalogue catalogue) : database_(database), have_(std::move(catalogue)) {}

    void statement(const std::string& original) {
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
    void define(std::string object, const std::string& sql) { plan.definitions.push_back({std::move(object), sql}); }

    // Made by this plan, or there already.
    static bool missing(std::set<std::string>& have, const std::string& name) { return have.insert(name).second; }

    void create(Words& w, const std::string& original) {
        if (w.take("OR")) w.take("ALTER");
        std::string kind = w.next();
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
                if (kind == "PROCEDURE" || kind == "TRIGGER") made_.insert(name);
            }
            return;
        }
        unknownForm(original);
    }

    void table(const std::string& name, Words& w, const std::string& original) {
        if (missing(have_.tables, name)) {
            define("tabela " + name, original);
            created_.insert(name);
            return;
        }
        const std::string_view rest = w.rest();
        const std::size_t open = rest.find('('), close = rest.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) unknownForm(original);
        // The columns the table lacks; its constraints stay as the database has them.
        for (const std::string& element : splitTopLevel(rest.substr(open + 1, close - open - 1))) {
            Words e(element);
            const std::string column = e.next();
            if (isConstraintWord(column)) continue;
            if (missing(have_.columns, name + "." + column))
                define("coluna " + name + "." + column, "ALTER TABLE \"" + name + "\" ADD " + element);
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
                if (missing(have_.constraints, constraint))
                    define("restrição " + constraint, "ALTER TABLE \"" + name + "\" " + element);
            } else if (isConstraintWord(column)) {
                unknownForm(original);  // an unnamed one cannot be told apart from the database's own
            } else if (missing(have_.columns, name + "." + column)) {
                define("coluna " + name + "." + column, "ALTER TABLE \"" + name + "\" " + element);
            }
        }
    }

    // A GRANT goes with the procedure or trigger it is given to, made by this plan.
    void grant(const std::string& text, const std::string& original) {
        Words w(text);
        std::string word, grantee;
        while (!(word = w.next()).empty()) {
            if (word != "TO") continue;
            grantee = w.next();
            if (grantee == "PROCEDURE" || grantee == "TRIGGER") grantee = w.next();
        }
        if (grantee.empty()) unknownForm(original);
        if (made_.count(grantee)) define("permissão para " + grantee, original);
    }

    void insert(const std::string& table, const std::string& original) {
        if (table.empty()) unknownForm(original);
        if (created_.count(table) || !hasRows(database_, table))
            plan.fills.push_back({"linhas iniciais de " + table, original});
    }

    Database& database_;
    Catalogue have_;
    std::set<std::string> created_;  // tables this plan makes
    std::set<std::string> made_;     // procedures and triggers this plan makes
};

void runInOne(Database& database, const std::vector<SchemaStep>& steps) {
    if (steps.empty()) return;
    Transaction tr(database);
    tr.start();
    for (const SchemaStep& step : steps) {
        try {
            tr.execute(step.sql);
        } catch (const Error& e) {
            throw Error("Atualização da base: " + step.object + ": " + e.what(), e.sqlCode(), e.gdsCodes(),
                        e.sqlState());
        }
    }
    try {
        tr.commit();
    } catch (const Error& e) {
        throw Error("Atualização da base: ao confirmar " + steps.front().object + " e seguintes: " + e.what(),
                    e.sqlCode(), e.gdsCodes(), e.sqlState());
    }
}

}  // namespace

SchemaPlan planSchema(Database& database, std::string_view script) {
    Planner planner(database, readCatalogue(database));
    for (const std::string& statement : splitScript(script)) planner.statement(statement);
    return std::move(planner.plan);
}

void applySchemaPlan(Database& database, const SchemaPlan& plan) {
    runInOne(database, plan.definitions);
    runInOne(database, plan.fills);
}

}  // namespace platform::db
