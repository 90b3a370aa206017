#include "tests/support/TestDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "service/upgrade/AtualizacaoBanco.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// The schema scripts must be there: an empty one would build an empty database.
std::string readFile(const fs::path& p) {
    if (!std::ifstream(p, std::ios::binary)) throw std::runtime_error("cannot read " + p.string());
    return lerArquivo(p);
}

platform::db::ConnectionParams paramsFor(const fs::path& p) {
    platform::db::ConnectionParams cp;
    cp.database = p.string();  // no host: the embedded engine
    cp.user = "SYSDBA";
    return cp;
}

// Holds an exclusive lock on a file while the schema template is built, so
// parallel suites build it once.
class FileLock {
public:
    explicit FileLock(const fs::path& p) : fd_(::open(p.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + p.string());
    }
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

void ownEngineLockFolder(const fs::path& folder) {
    fs::create_directories(folder);
    ::setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

fs::path schemaTemplate() {
    const std::string schema = readFile(ERP_SCHEMA_SQL);
    // ERP_TEST_SCHEMA=upgraded: a database of the schema before the stock sums, upgraded, so a suite
    // shows the operations work on a customer's database brought up to date.
    const char* mode = std::getenv("ERP_TEST_SCHEMA");
    const bool upgraded = mode && std::string_view(mode) == "upgraded";
    const fs::path root = testTmpRoot() / "schema-templates";
    fs::create_directories(root);
    const std::string key = std::to_string(std::hash<std::string>{}(schema)) + (upgraded ? "-upgraded" : "");
    const fs::path file = root / ("schema-" + key + ".fdb");
    FileLock lock(root / ("schema-" + key + ".lock"));
    if (fs::exists(file)) return file;

    const fs::path building = root / ("schema-" + key + ".building.fdb");
    fs::remove(building);
    {
        platform::db::Database db(paramsFor(building));
        db.create({.pageSize = 8192, .forcedWrites = false});
        if (upgraded) {
            platform::db::executeScript(db, readFile(ERP_SOURCE_DIR "/tests/schema/esquema-antes-dos-saldos.sql"));
            atualizacao::Atualizar(db);
        } else {
            platform::db::executeScript(db, schema);
        }
        db.close();
    }
    fs::rename(building, file);
    return file;
}

TestDatabase::TestDatabase(std::string_view fixtureSql) : dir_("db"), path_(dir_ / "test.fdb") {
    fs::copy_file(schemaTemplate(), path_);
    db_ = std::make_unique<platform::db::Database>(paramsFor(path_));
    db_->open();
    if (!fixtureSql.empty()) load(fixtureSql);
}

TestDatabase::~TestDatabase() { db_.reset(); }

platform::db::ConnectionParams TestDatabase::params() const { return paramsFor(path_); }

void TestDatabase::load(std::string_view sql) { platform::db::executeScript(*db_, sql); }

EmptyDatabase::EmptyDatabase() : dir_("db"), path_(dir_ / "empty.fdb") {
    db_ = std::make_unique<platform::db::Database>(paramsFor(path_));
    db_->create({.pageSize = 8192, .forcedWrites = false});
}

platform::db::ConnectionParams EmptyDatabase::params() const { return paramsFor(path_); }

}  // namespace testsupport
