#pragma once
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
}  // namespace Firebird

namespace platform::db {

class Query;
class Field;
namespace detail {
class Status;
}

// Column types as the server describes them.
enum class FieldType {
    Unknown,
    Smallint,  // SMALLINT, NUMERIC/DECIMAL(<=4, s)
    Integer,   // INTEGER, NUMERIC/DECIMAL(<=9, s)
    Bigint,    // BIGINT, NUMERIC/DECIMAL(<=18, s)
    Float,
    Double,
    Char,  // fixed length; trailing blanks are dropped on read
    Varchar,
    Date,
    Time,
    Timestamp,
    Blob,      // binary blob (sub_type 0)
    TextBlob,  // text blob (sub_type 1), converted like CHAR/VARCHAR
    Boolean,
};

struct FieldInfo {
    std::string name;      // the select list's name (alias), upper-cased; made unique with "_1", "_2"
    std::string column;    // source column, empty for expressions
    std::string relation;  // source table, empty for expressions
    FieldType type = FieldType::Unknown;
    int scale = 0;        // NUMERIC(15,4) -> -4; 0 for plain integers
    unsigned length = 0;  // bytes in the row buffer
    int subType = 0;
    unsigned charSet = 0;  // Firebird character set id (1 = OCTETS: raw bytes)
    bool nullable = true;
};

namespace detail {

// Names of fields and columns kept upper-cased and found without regard to ASCII case: a lookup
// by a plain ASCII name neither upper-cases nor allocates (calculations look fields up by name
// on every row).
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};
using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, NameEqual>;
// The entry of `name`, matched as the names' upper case; end() when none.
NameIndex::const_iterator findName(const NameIndex& index, std::string_view name);

// The type the server takes at one "?" of a statement.
struct InputType {
    unsigned type = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    int scale = 0;
    int subType = 0;
};

// A compiled statement with what a Query derived from it; frees the statement when destroyed.
// Moves whole between a Query and its attachment's kept statements.
struct Prepared {
    Firebird::IStatement* statement = nullptr;
    std::vector<InputType> described;          // each "?" the server counted
    Firebird::IMessageMetadata* in = nullptr;  // the "?" with the value types of the last bind
    std::vector<std::uint64_t> inSignature;
    std::vector<unsigned char> inBuffer;
    Firebird::IMessageMetadata* out = nullptr;
    std::vector<unsigned char> outBuffer;
    // Each column's value and null-indicator offsets in outBuffer: read on every field access.
    std::vector<std::pair<unsigned, unsigned>> outOffsets;
    std::vector<FieldInfo> fields;
    NameIndex fieldIndex;
    bool hasCursor = false;

    Prepared() = default;
    ~Prepared();
    Prepared(Prepared&& other) noexcept;
    Prepared& operator=(Prepared&& other) noexcept;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    void reset() noexcept;
};

}  // namespace detail

// Raw bytes for binary blobs and OCTETS columns (no text conversion).
struct Bytes {
    std::string data;
    bool operator==(const Bytes&) const = default;
};

// A parameter value. Integers travel as 64-bit, Currency as NUMERIC(18,4);
// the server converts to the column's type (a text into a DATE parameter is
// parsed by the server, and so on).
using ParamValue =
    std::variant<std::monostate, std::int64_t, double, Currency, std::string, Date, Timestamp, TimeOfDay, Bytes>;

// One named parameter. Every ":NAME" of the SQL text with this name takes the
// value. A parameter that was never set is NULL. Values stay set across
// executions until changed, clearParams() or setSql().
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    void setNull() { value_ = std::monostate{}; }
    void setInt(std::int32_t v) { value_ = std::int64_t{v}; }
    void setInt64(std::int64_t v) { value_ = v; }
    void setDouble(double v) { value_ = v; }
    void setCurrency(Currency v) { value_ = v; }
    // UTF-8; stored as ISO8859_1 (a character outside Latin-1 becomes "?").
    // Into a text blob parameter the text is written as the blob.
    void setString(std::string_view utf8) { value_ = std::string(utf8); }
    void setDate(Date v) { value_ = v; }
    void setTimestamp(Timestamp v) { value_ = v; }
    void setTime(TimeOfDay v) { value_ = v; }
    // Raw bytes: binary blobs, OCTETS columns.
    void setBytes(std::string_view raw) { value_ = Bytes{std::string(raw)}; }
    // The field's value in its own type, NULL included (copying a row into a statement).
    void setField(const Field& field);

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const ParamValue& value() const { return value_; }
    void setValue(ParamValue v) { value_ = std::move(v); }

private:
    std::string name_;
    ParamValue value_;
};

// A column of the current row. Reading a NULL column (or any column when
// there is no current row: empty result, eof) gives the type's empty value
// (0, "", the zero Currency, 1899-12-30 for dates), as the system expects
// from its data sets; ask isNull() where NULL matters. Conversions between
// types follow the platform's fields: a text column read asInt is parsed
// (bad text raises Error), a number read asString is written with "."
// decimals, dates asString as "dd/mm/yyyy" ("dd/mm/yyyy hh:nn:ss").
class Field {
public:
    const FieldInfo& info() const;
    const std::string& name() const { return info().name; }

    bool isNull() const;
    std::int32_t asInt() const;  // numerics are rounded half away from zero
    std::int64_t asInt64() const;
    double asDouble() const;
    Currency asCurrency() const;   // exact for NUMERIC(x,4) and coarser scales
    std::string asString() const;  // UTF-8; CHAR without trailing blanks; text blobs read whole
    Date asDate() const;
    Timestamp asTimestamp() const;
    TimeOfDay asTime() const;
    bool asBoolean() const;       // BOOLEAN columns; the system's "T"/"F" flags are text: asString() == "T"
    std::string asBytes() const;  // raw bytes (blob contents, OCTETS text) without conversion

    // Empty optional when NULL.
    std::optional<std::int64_t> optInt64() const { return isNull() ? std::nullopt : std::optional(asInt64()); }
    std::optional<std::string> optString() const { return isNull() ? std::nullopt : std::optional(asString()); }

private:
    friend class Query;
    Field(const Query* q, std::size_t index) : q_(q), index_(index) {}
    const Query* q_;
    std::size_t index_;
};

// Input iterator over the rows of an open query: *it is the query itself,
// positioned on the row (read it with field()).
class RowIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Query;
    using difference_type = std::ptrdiff_t;
    RowIterator() = default;
    explicit RowIterator(Query* q) : q_(q) {}
    Query& operator*() const { return *q_; }
    RowIterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const;

private:
    Query* q_ = nullptr;
};

struct RowRange {
    Query* q;
    RowIterator begin() const { return RowIterator(q); }
    std::default_sentinel_t end() const { return {}; }
};

// The layer's data set and statement in one: SQL text with named parameters,
// always bound (never put outside input into the text), prepared once per
// text, run as a cursor (open/eof/next/close) or executed (execute returns
// the rows affected). Borrows its database and transaction, which must
// outlive it. A cursor is closed when its transaction ends (commit or
// rollback without retaining).
//
//   Query q(db, tr);
//   q.setSql("SELECT CODSUPERVISOR FROM VENDEDORES WHERE CODVENDEDOR = :COD");
//   q.set("COD", codVendedor);
//   q.open();
//   int sup = q.eof() ? 0 : q.field("CODSUPERVISOR").asInt();
//
//   for (Query& row : q.rows()) total += row.field("QTDE").asCurrency();
//
//   fq.setSql("UPDATE PEDIDOS SET TIPO = :TIPO WHERE NROPEDIDO = :NRO");
//   fq.set("TIPO", "F").set("NRO", nro);
//   if (fq.execute() == 0) ...
class Query {
public:
    Query(Database& database, Transaction& transaction);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // ---- SQL text
    // Closes the query and sets every parameter to NULL. Setting the same
    // text again keeps the prepared statement.
    void setSql(std::string_view sql);
    const std::string& sql() const { return sql_; }
    // Off: ":" is left alone (PSQL bodies of EXECUTE BLOCK use :variables);
    // then only "?" parameters, addressed by index.
    void setParamCheck(bool on);
    // Prepares now (otherwise done on first open/execute); needs an active transaction.
    void prepare();
    bool prepared() const { return p_.statement != nullptr; }
    // Closes the query and gives its compiled statement back to the attachment, for another query
    // of the same text while this one is idle; the next open takes one again. Parameters stay set;
    // the column descriptions go with the statement. Only named parameters survive this, so a
    // query without the check keeps its statement.
    void release();

    // ---- parameters, by name without regard to case
    Param& param(std::string_view name);  // Error when the SQL has no such parameter
    Param* findParam(std::string_view name);
    bool hasParam(std::string_view name) const;
    std::size_t paramCount() const { return params_.size(); }
    Param& paramAt(std::size_t index);
    void clearParams();  // every parameter NULL

    Query& set(std::string_view name, std::int32_t v) {
        param(name).setInt(v);
        return *this;
    }
    Query& set(std::string_view name, std::int64_t v) {
        param(name).setInt64(v);
        return *this;
    }
    Query& set(std::string_view name, double v) {
        param(name).setDouble(v);
        return *this;
    }
    Query& set(std::string_view name, Currency v) {
        param(name).setCurrency(v);
        return *this;
    }
    Query& set(std::string_view name, std::string_view v) {
        param(name).setString(v);
        return *this;
    }
    Query& set(std::string_view name, const char* v) {
        param(name).setString(v);
        return *this;
    }
    Query& set(std::string_view name, const std::string& v) {
        param(name).setString(v);
        return *this;
    }
    Query& set(std::string_view name, Date v) {
        param(name).setDate(v);
        return *this;
    }
    Query& set(std::string_view name, Timestamp v) {
        param(name).setTimestamp(v);
        return *this;
    }
    Query& set(std::string_view name, std::nullopt_t) {
        param(name).setNull();
        return *this;
    }
    Query& set(std::string_view name, const Field& v) {
        param(name).setField(v);
        return *this;
    }
    template <typename T>
    Query& set(std::string_view name, const std::optional<T>& v) {
        if (v) return set(name, *v);
        param(name).setNull();
        return *this;
    }
    Query& setNull(std::string_view name) {
        param(name).setNull();
        return *this;
    }
    // Flags are the texts "T"/"F" in this system: say which.
    Query& set(std::string_view name, bool v) = delete;

    // ---- running
    // Runs a SELECT and positions on its first row (eof() when none).
    void open();
    bool isOpen() const { return cursor_ != nullptr || singleton_; }
    bool eof() const { return !hasRow_; }
    void next();
    void close();
    // Runs the statement and returns the rows it inserted, updated or deleted.
    // A SELECT is opened instead (returns 0); EXECUTE PROCEDURE and RETURNING
    // leave their output row readable through field().
    std::uint64_t execute();
    std::uint64_t rowsAffected() const { return rowsAffected_; }
    // Iterates from the current row; opens the query first when it is not open.
    RowRange rows();

    // ---- fields of the current row, by name without regard to case
    Field field(std::string_view name) const;  // Error when there is no such column
    std::optional<Field> findField(std::string_view name) const;
    Field fieldAt(std::size_t index) const;
    std::size_t fieldCount() const { return p_.fields.size(); }
    // Column descriptions; available once prepared.
    const std::vector<FieldInfo>& fields() const { return p_.fields; }

    Database& database() const { return database_; }
    Transaction& transaction() const { return transaction_; }

private:
    friend class Field;
    friend class Transaction;
    void unprepare();
    void discard() noexcept;
    std::string cacheKey() const;
    void paramsCounted();
    void fetch();
    void bindInput();
    void writeParam(std::size_t position, const ParamValue& value, const std::string& wire);
    void transactionEnding();
    void check(detail::Status& st) const;
    const unsigned char* fieldData(std::size_t index) const;
    std::string readBlob(std::size_t index) const;

    Database& database_;
    Transaction& transaction_;
    std::string sql_;
    bool paramCheck_ = true;
    std::vector<Param> params_;
    std::vector<std::size_t> positions_;  // "?" position -> index into params_

    detail::Prepared p_;

    Firebird::IResultSet* cursor_ = nullptr;
    bool singleton_ = false;
    bool hasRow_ = false;
    std::uint64_t rowsAffected_ = 0;
};

}  // namespace platform::db
