#pragma once
// DataSet: the editable, buffered data set of the system's units (header and
// item rows that calculations read, edit and post), over Query. It speaks
// the names of the platform's data sets (First, Next, Eof, FieldByName,
// Edit, Post, Locate, bookmarks) so that ported units read alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace platform::db {

class DataSet;

// What a data set's write asks of its table comes from this procedure of the shipped schema (a short
// call to prepare), or where a database lacks it from tableInfoStatement, with the same rows: the
// table's (GRUPO 0, NOME "V" for a view), its key's columns in order (1, ORDEM, NOME), its active
// triggers' types (2, ORDEM) and its computed (3, NOME, CALCULADO 1) and defaulted or identity
// (CALCULADO 0) columns, in that order; the table as :TABELA. `identity`: the server has identity
// columns.
inline constexpr const char* kTableInfoProcedure = "ERP_TABELA_GRAVACAO";
std::string tableInfoStatement(bool identity);
class DataField;

using DataSetEvent = std::function<void(DataSet&)>;
using FieldEvent = std::function<void(DataField&)>;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// How a field holds its value (from the column's type and scale).
enum class ValueKind {
    Integer,  // SMALLINT, INTEGER, BIGINT: int64
    Money,    // NUMERIC/DECIMAL with 1 to 4 decimals: Currency
    Float,    // FLOAT, DOUBLE PRECISION, NUMERIC with more than 4 decimals: double
    Text,     // CHAR, VARCHAR, text blobs: UTF-8 string
    Bytes,    // binary blobs, OCTETS text: raw bytes
    Date,
    Time,
    Timestamp,
    Boolean,  // BOOLEAN columns (the system's flags are "T"/"F" text)
};

// A field of an in-memory data set: name and type as a column would have
// them. {"VALOR", FieldType::Bigint, -4} holds Currency; {"NOME",
// FieldType::Varchar, 0, 60} text; {"TAXA", FieldType::Double} a double.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::Varchar;
    int scale = 0;
    unsigned size = 0;  // characters of a text field; informative
};

// A row's place, valid while the row is in the data set (across edits,
// inserts and deletes of other rows); a reopen makes old bookmarks invalid.
struct Bookmark {
    std::uint64_t id = 0;
    bool operator==(const Bookmark&) const = default;
};

// One column of the data set. Reads give the value of the current row (the
// row being edited or inserted while the data set is in that state); a NULL
// value, or no current row, reads as the type's empty value (0, "", the zero
// Currency, 1899-12-30), as from Query. Values convert between types like
// the platform's fields (text parsed with "." decimals, numbers written with
// "."; bad text raises Error). Setting needs the data set in Edit or Insert
// state; every assignment calls OnChange afterwards.
class DataField {
public:
    DataField(const DataField&) = delete;
    DataField& operator=(const DataField&) = delete;

    const std::string& FieldName() const { return info_.name; }
    const FieldInfo& Info() const { return info_; }
    ValueKind Kind() const { return kind_; }
    DataSet& Owner() const { return *owner_; }

    bool IsNull() const;
    std::int32_t AsInteger() const;  // numbers rounded half away from zero
    std::int64_t AsInt64() const;
    double AsFloat() const;
    long double AsExtended() const;
    Currency AsCurrency() const;
    std::string AsString() const;
    Date AsDate() const;
    Timestamp AsDateTime() const;
    TimeOfDay AsTime() const;
    bool AsBoolean() const;
    // The value in the field's own kind; monostate when NULL.
    const ParamValue& Value() const;
    // The value of the row as it stands in the data set (before the pending edit).
    const ParamValue& OldValue() const;

    // Converted to the field's kind (a Money field rounds to 4 decimals half
    // away from zero; an Integer field rounds a number the same way).
    void SetAsInteger(std::int32_t v) { Store(std::int64_t{v}); }
    void SetAsInt64(std::int64_t v) { Store(v); }
    void SetAsFloat(double v) { Store(v); }
    void SetAsExtended(long double v);
    void SetAsCurrency(Currency v) { Store(v); }
    void SetAsString(std::string_view v) { Store(std::string(v)); }
    void SetAsDate(Date v) { Store(v); }
    void SetAsDateTime(Timestamp v) { Store(v); }
    void SetAsTime(TimeOfDay v) { Store(v); }
    void SetAsBoolean(bool v);
    void Clear() { Store(std::monostate{}); }
    void SetValue(const ParamValue& v) { Store(v); }
    // Takes the other field's value, NULL included.
    void Assign(const DataField& other) { Store(other.Value()); }

    // Called after each assignment; detach it (HandlersDetached) where a
    // calculation writes the field without its consequences.
    FieldEvent OnChange;

private:
    friend class DataSet;
    DataField(DataSet* owner, FieldInfo info, std::size_t index);
    void Store(const ParamValue& v);

    DataSet* owner_;
    FieldInfo info_;
    ValueKind kind_;
    std::size_t index_;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields: the field starts with the value
};

// The buffered data set. Two forms:
//  - over a select (DataSet(db, tr)): SetSql with ":NAME" parameters, bound
//    (Param / Set), Open fetches every row into memory. Post and Delete write
//    through at once, each row in its own generated statement on the data
//    set's transaction, keyed by the primary key: INSERT of the fields that
//    were set (unset NULL fields are left out, so column defaults apply),
//    UPDATE of the fields changed in the edit, DELETE; every value bound.
//    INSERT and UPDATE read back (RETURNING) what the table may have made
//    different from the values sent, so values that triggers or defaults give
//    appear at once: the whole row when the table has a trigger for the write
//    (or is a view), else computed columns, columns an insert left to their
//    defaults, and written values the column stores otherwise (rounded to its
//    scale, blanks at the end, Latin-1 text); a column the post does not write keeps what the
//    data set read. Each shape of statement is built once. The update table is the one table the
//    columns come from, or SetUpdateTable; fields of other tables and
//    expressions are kept in memory only. The transaction's end does not
//    close the data set: its rows stay readable.
//  - in memory (DataSet(name) + DefineFields + CreateDataSet): the fields are
//    defined in code; Post and Delete change the rows in memory only.
// A failed Post (handler, conversion, database refusal) leaves the table and
// the stored row as they were and the data set in Edit/Insert state with the
// pending values: fix and Post again, or Cancel. Moving to another row while
// editing posts the row first when it was changed, else cancels the edit.
// Navigation follows the platform: Eof is set by Next past the last row and
// by Last, Bof by Prior before the first and by First; both on an empty set.
class DataSet {
public:
    DataSet(Database& database, Transaction& transaction, std::string name = {});
    explicit DataSet(std::string name = {});
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool InMemory() const { return select_ == nullptr; }

    // ---- select form
    // Closes the data set; parameters become NULL.
    void SetSql(std::string_view sql);
    const std::string& Sql() const;
    Param& ParamByName(std::string_view name);
    bool HasParam(std::string_view name) const;
    template <typename T>
    DataSet& Set(std::string_view name, const T& value) {
        selectQuery().set(name, value);
        return *this;
    }
    // The table the rows are written to; empty: the one table the columns come from.
    void SetUpdateTable(std::string table);
    // Key columns separated by ";"; empty: the table's primary key. An update whose key values match
    // more than one row is refused.
    void SetKeyFields(std::string_view fields);
    // Columns separated by ";" that are all the update table's insert triggers set (the caller knows
    // its triggers): an insert reads these back besides what an insert reads on a table without
    // triggers, instead of the whole row. Empty: any column.
    void SetInsertTriggerColumns(std::string_view fields);
    // A key the database does not give by itself: on Post of an inserted
    // row whose field is NULL, it takes the next value of the sequence.
    void SetKeyGenerator(std::string field, std::string sequence);
    // Off: Post and Delete change the rows in memory only (a select over
    // joined tables that a calculation edits without writing).
    void SetWriteBack(bool on) { writeBack_ = on; }
    bool WriteBack() const { return writeBack_; }
    Database* DatabaseHandle() const { return database_; }
    Transaction* TransactionHandle() const { return transaction_; }

    // ---- in-memory form
    void DefineFields(std::vector<FieldDef> defs);
    // Opens the in-memory data set empty.
    void CreateDataSet();
    // Removes every row (in memory only, whatever the form).
    void EmptyDataSet();

    // ---- open and close
    void Open();
    void Close();
    // Close and Open; positioned on the first row.
    void Reopen();
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }
    bool Editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    // A field was assigned since Edit/Insert.
    bool Modified() const;

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    // Rows that pass the filter; the row being inserted counts once posted.
    std::size_t RecordCount() const;
    // 1-based position of the current row among the rows that pass the filter; 0 when none.
    std::size_t RecNo() const;
    // Goes to the first row whose fields equal the values (converted to each
    // field's kind; NULL matches NULL); false leaves the current row alone.
    bool Locate(std::string_view field, const ParamValue& value, LocateOptions options = {});
    bool Locate(const std::vector<std::pair<std::string, ParamValue>>& keys, LocateOptions options = {});

    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark b) const;
    // Error when the row is no longer in the data set.
    void GotoBookmark(Bookmark b);

    // ---- editing
    // Edit on an empty data set appends, as the platform does.
    void Edit();
    // Before the current row.
    void Insert();
    void Append();
    void Post();
    void Cancel();
    // Deletes the current row (a pending insert is cancelled instead); the
    // next row becomes current, or the previous one when it was the last.
    void Delete();

    // ---- fields
    DataField& FieldByName(std::string_view name);  // Error when there is no such field
    const DataField& FieldByName(std::string_view name) const;
    DataField* FindField(std::string_view name);  // nullptr when there is none
    const DataField* FindField(std::string_view name) const;
    std::size_t FieldCount() const { return fields_.size(); }
    DataField& Fields(std::size_t index);

    // ---- filter: rows for which it answers false are skipped by navigation
    // and RecordCount. It reads the candidate row through the fields.
    void SetFilter(std::function<bool(const DataSet&)> filter);
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // ---- display controls and the master link
    // While controls are disabled a detail data set does not follow its
    // master's moves; enabling them again brings it up to date.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }
    // Detail of master: the parameters named like the master's fields take
    // the master's current values at every Open, and the detail reopens when
    // the master moves (an inactive detail stays closed). nullptr unlinks.
    void SetMasterSource(DataSet* master);

    // ---- events; each one is a slot that can be detached and put back
    DataSetEvent BeforeOpen, AfterOpen;
    DataSetEvent BeforeInsert, AfterInsert, OnNewRecord;
    DataSetEvent BeforeEdit, AfterEdit;
    DataSetEvent BeforePost, AfterPost;
    DataSetEvent BeforeCancel, AfterCancel;
    DataSetEvent BeforeDelete, AfterDelete;
    DataSetEvent AfterScroll;

private:
    friend class DataField;
    struct Row {
        std::uint64_t id = 0;
        std::vector<ParamValue> values;
    };
    // What a column of the write table gives beyond the value written into it.
    struct ColumnTraits {
        bool computed = false;
        bool defaulted = false;  // a default or identity gives it a value when an insert leaves it out
    };
    struct TableInfo {
        std::string table;
        std::unordered_map<std::string, ColumnTraits> special;  // computed and defaulted columns, by name
        std::vector<std::string> key;
        // Triggers (or a view's) may change any column: the whole row is read back after the write.
        bool rereadInsert = true;
        bool rereadUpdate = true;
        bool insertTriggerOnly = false;  // rereadInsert for the insert triggers alone
    };
    // Where the fields stand in the write table, worked out once per field layout and table: a post
    // of a wide row would otherwise match every field against every column again.
    struct WritePlan {
        std::string table;
        std::vector<std::ptrdiff_t> column;                    // per field: its index in `returned`, or -1
        std::vector<std::string> returned;                     // the table's columns shown, in field order
        std::vector<ColumnTraits> traits;                      // theirs
        std::vector<std::vector<std::size_t>> returnedFields;  // per returned column, the fields showing it
    };
    static constexpr std::size_t kWriteTextLimit = 16;
    // A write's statement, built once per shape (the columns written, the columns read back, the
    // keys that are NULL) and kept with its query for the data set's life.
    struct WriteText {
        std::string sql;
        std::vector<std::size_t> returned;  // indexes of WritePlan::returned, in RETURNING order
        std::unique_ptr<Query> query;
    };

    Query& selectQuery();
    const ParamValue& currentValue(std::size_t index) const;
    const ParamValue& storedValue(std::size_t index) const;
    void assign(DataField& field, ParamValue value);
    void buildFields(const std::vector<FieldInfo>& infos);
    void checkActive() const;
    void checkBrowseMode();
    bool visible(std::size_t index) const;
    std::optional<std::size_t> visibleFrom(std::size_t index, int step) const;
    void scrolled();
    void refreshDetails();
    void applyMasterParams();
    bool rowMatches(std::size_t index, const std::vector<std::pair<DataField*, ParamValue>>& keys,
                    LocateOptions options) const;
    Row newRow();
    void beginInsert(bool append);

    // writing to the table
    const TableInfo& tableInfo();
    std::string updateTable() const;
    const WritePlan& writePlan();
    void resetTableInfo();
    std::vector<std::size_t> keyFields(const TableInfo& info);
    void readReturned(Query& q, const WritePlan& plan, const std::vector<std::size_t>& returned, Row& row);
    std::string keyCondition(const TableInfo& info, const Row& stored,
                             std::vector<std::pair<std::string, ParamValue>>& params);
    std::vector<std::size_t> readBack(const TableInfo& info, const WritePlan& plan, bool inserting,
                                      const std::vector<std::ptrdiff_t>& writtenBy, const Row& row) const;
    WriteText& writeText(std::string shape, const std::function<std::string(const std::string&)>& build,
                         std::vector<std::size_t> returned);
    Query& writeQuery();
    void writeInsert(Row& row);
    void writeUpdate(Row& row);
    void writeDelete();

    std::string name_;
    Database* database_ = nullptr;
    Transaction* transaction_ = nullptr;
    std::unique_ptr<Query> select_;
    std::unique_ptr<Query> write_;
    std::vector<FieldDef> defs_;

    std::vector<std::unique_ptr<DataField>> fields_;
    detail::NameIndex fieldIndex_;
    std::vector<Row> rows_;
    std::uint64_t nextId_ = 1;
    std::optional<std::size_t> cur_;
    bool bof_ = true;
    bool eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    Row buffer_;                  // the row in Edit/Insert
    std::vector<bool> modified_;  // per field, since Edit/Insert
    bool modifiedAny_ = false;    // a field was assigned since Edit/Insert (OnNewRecord's defaults aside)
    std::size_t insertAt_ = 0;
    bool appending_ = false;
    mutable const Row* evaluating_ = nullptr;  // row read by the filter

    std::function<bool(const DataSet&)> filter_;
    bool filtered_ = false;
    int controlsDisabled_ = 0;
    DataSet* master_ = nullptr;
    std::vector<DataSet*> details_;

    bool writeBack_ = true;
    std::string updateTable_;
    std::vector<std::string> keyFieldNames_;
    std::vector<std::string> insertTriggerColumns_;
    std::string generatorField_, generatorSequence_;
    std::optional<TableInfo> tableInfo_;
    std::optional<WritePlan> writePlan_;
    std::unordered_map<std::string, WriteText> writeTexts_;
};

// Detaches event slots (of data sets or fields) for a scope and puts them
// back when it ends, also on failure:
//
//   HandlersDetached h;
//   h.Detach(Prods.BeforePost).Detach(Prods.AfterPost).Detach(Prods.FieldByName("VALIPI").OnChange);
class HandlersDetached {
public:
    HandlersDetached() = default;
    ~HandlersDetached() { Restore(); }
    HandlersDetached(const HandlersDetached&) = delete;
    HandlersDetached& operator=(const HandlersDetached&) = delete;

    template <typename F>
    HandlersDetached& Detach(std::function<F>& slot) {
        restore_.emplace_back([&slot, saved = std::exchange(slot, nullptr)]() mutable { slot = std::move(saved); });
        return *this;
    }
    // Puts every detached slot back now (latest first).
    void Restore() noexcept {
        while (!restore_.empty()) {
            restore_.back()();
            restore_.pop_back();
        }
    }

private:
    std::vector<std::function<void()>> restore_;
};

// Keeps a data set's current row for a scope and goes back to it at the end,
// as a calculation that walks the rows must leave the caller where it was.
// Restore() goes back now (posting a changed pending row, as any move does);
// the destructor does it when Restore was not called, and when the scope is
// left by an exception it cancels a pending edit first (the failed step did
// not finish the row) and swallows errors (the row may be gone).
class KeepPosition {
public:
    explicit KeepPosition(DataSet& dataSet);
    ~KeepPosition();
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

    void Restore();

private:
    DataSet& dataSet_;
    Bookmark bookmark_;
    int exceptions_;
    bool done_ = false;
};

}  // namespace platform::db
