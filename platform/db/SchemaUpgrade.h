#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace platform::db {

// What a database lacks of the objects a schema script defines (the script's form is splitScript's):
// tables, columns (of CREATE TABLE and of ALTER TABLE ... ADD), named constraints added by ALTER
// TABLE, generators and sequences, indices, exceptions, procedures and triggers, found by name in
// the database's RDB$ tables. Objects the database has are left as they are, whatever their form:
// a customer's database keeps its own definitions. The script's GRANTs go with the procedures and
// triggers they name when those are made, its INSERTs fill tables that are empty.
// A procedure the script defines with CREATE OR ALTER is the system's own: where the database's
// parameters (names and types, in order) or body (the text after AS, but for line ends and the
// blanks that end a line) differ, it is brought to the script's form, its GRANTs given again. A
// CREATE PROCEDURE, as the desktop's own ones the script lists, is only made when missing.
// A column the database has is compared by type and length with the script's: a compatible widening
// (a longer text, a larger integer, more digits of the same scale, a number into a text that holds
// it, FLOAT to DOUBLE PRECISION, DATE to TIMESTAMP) is a step; a column the database keeps wider of
// the same kind stays; any other difference is a conflict, which the upgrade does not touch.
struct SchemaStep {
    std::string object;  // "tabela MOVESTOQUE_SALDO", "coluna VENDAS.CSTAT", ...
    std::string sql;
};

struct SchemaPlan {
    std::vector<SchemaStep> definitions;  // in the script's order
    std::vector<SchemaStep> fills;        // INSERTs into tables that are (or will be) empty
    std::vector<std::string> conflicts;   // "VENDAS.X: DATE na base, INTEGER no esquema"
    bool empty() const { return definitions.empty() && fills.empty(); }
};

// A step met an object another attachment holds (a running host that called the procedure): the
// engine refuses to change it, and the step's transaction was rolled back.
class ObjectInUse : public Error {
public:
    using Error::Error;
};

// Reads the database's metadata in a read-only transaction of its own. Throws Error on a statement
// of the script whose form it does not know, naming it (a new form must be taught here first).
SchemaPlan planSchema(Database& database, std::string_view script);

// The definitions in one transaction (Firebird makes all of them or none at its commit), then the
// fills in another: the engine lets no statement use a table before the transaction that made
// it has committed. Throws Error naming the step that failed (ObjectInUse for an object held); that
// step's transaction is rolled back.
void applySchemaPlan(Database& database, const SchemaPlan& plan);

}  // namespace platform::db
