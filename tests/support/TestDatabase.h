#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/Db.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// A fresh embedded Firebird database built from db/schema.sql, in a folder of
// its own (so suites run in parallel), attached and ready. The schema is
// built once per schema text into a template file under the test area and
// copied for each database. Fixture rows are SQL text in the schema's form
// (statements ended by ";").
//
//   TestDatabase tdb("INSERT INTO CONFIG (NROEMPRESA) VALUES (7);");
//   platform::db::Transaction tr(tdb.db());
//   tr.start();
//   platform::db::Query q(tdb.db(), tr);
class TestDatabase {
public:
    explicit TestDatabase(std::string_view fixtureSql = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    platform::db::Database& db() { return *db_; }
    const std::filesystem::path& path() const { return path_; }
    // Settings for another attachment to the same file.
    platform::db::ConnectionParams params() const;
    // Runs more fixture SQL (each statement committed).
    void load(std::string_view sql);

private:
    TempDir dir_;
    std::filesystem::path path_;
    std::unique_ptr<platform::db::Database> db_;
};

// The database file built from db/schema.sql, with no rows; copy it, never open it in place.
std::filesystem::path schemaTemplate();

// Gives this test process, and the processes it starts from now on, a lock folder of the embedded
// engine of their own under `folder`, for a test that kills or stops engine processes: one killed
// while it holds a lock of the engine's shared memory leaves it held for every later process of
// its folder while any keeps the folder's files open, and their opens then fail (Database::open).
// Call it before the process's first database call.
void ownEngineLockFolder(const std::filesystem::path& folder);

// An empty embedded database (no schema), for tests of the database layer itself.
class EmptyDatabase {
public:
    EmptyDatabase();
    platform::db::Database& db() { return *db_; }
    platform::db::ConnectionParams params() const;

private:
    TempDir dir_;
    std::filesystem::path path_;
    std::unique_ptr<platform::db::Database> db_;
};

}  // namespace testsupport
