/*
 * Keeps a query's rows, or rows made in memory, as an editable set with a cursor, and writes
 * posted changes back to one table. Open copies the rows into rows_; Edit and Insert work on
 * buffer_, which Post writes to the server and then stores in rows_. Fields hold no values: they
 * read and assign by index through their data set. Moving the cursor first settles a pending edit,
 * then fires AfterScroll and reopens the linked details. What a write needs to know of the table
 * is cached in tableInfo_, writePlan_ and writeTexts_, which depend on each other in that order.
 */
#include "platform/db/DataSet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Text.h"
#include "platform/db/detail/Convert.h"

namespace platform::db {

namespace chr = std::chrono;

namespace {

// Day zero of Pascal date numbers; it stands in for a missing date and carries times that have no
// date of their own.
const Date kEmptyDate = Date(chr::year(1899) / chr::December / 30);
// Value() and OldValue() return references, so the null they give without a row has to outlive the
// call.
const ParamValue kNull{};

ValueKind kindOf(const FieldInfo& f) {
    switch (f.type) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Bigint:
            // A negative scale counts decimals. NUMERIC(15,2) has scale -2 and becomes Money;
            // scale -6 does not fit Currency's four decimals and becomes Float.
            if (f.scale >= 0) return ValueKind::Integer;
            return f.scale >= -4 ? ValueKind::Money : ValueKind::Float;
        case FieldType::Float:
        case FieldType::Double: return ValueKind::Float;
        case FieldType::Char:
        case FieldType::Varchar: return f.charSet == 1 ? ValueKind::Bytes : ValueKind::Text;
        case FieldType::TextBlob: return ValueKind::Text;
        case FieldType::Blob: return ValueKind::Bytes;
        case FieldType::Date: return ValueKind::Date;
        case FieldType::Time: return ValueKind::Time;
        case FieldType::Timestamp: return ValueKind::Timestamp;
        case FieldType::Boolean: return ValueKind::Boolean;
        default: throw Error("Tipo do campo '" + f.name + "' não suportado");
    }
}

bool isNull(const ParamValue& v) { return std::holds_alternative<std::monostate>(v); }

[[noreturn]] void notNumeric(const std::string& field) { throw Error("Campo '" + field + "' não é numérico"); }

std::int64_t checkedRound(long double v, const std::string& field) {
    const long double r = std::round(v);
    // The test is written as a negation so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(r >= static_cast<long double>(std::numeric_limits<std::int64_t>::min()) &&
          r <= static_cast<long double>(std::numeric_limits<std::int64_t>::max())))
        throw Error("Valor do campo '" + field + "' fora da faixa de inteiro");
    return static_cast<std::int64_t>(r);
}

double dateNumber(const ParamValue& v) {
    if (auto* d = std::get_if<Date>(&v)) return platform::toPascalDateTime(Timestamp(*d));
    if (auto* t = std::get_if<Timestamp>(&v)) return platform::toPascalDateTime(*t);
    const auto& tm = std::get<TimeOfDay>(v);
    // Microseconds as a fraction of a day: 06:00 is 21600e6 / 86400e6 = 0.25. The callers pass
    // date and time values, so the get above cannot meet another type.
    return static_cast<double>(tm.count()) / 86400e6;
}

std::int64_t toInt64(const ParamValue& v, const std::string& field) {
    return std::visit(
        [&](const auto& x) -> std::int64_t {
            using T = std::decay_t<decltype(x)>;
            // Null counts as 0. Fractions round with halves away from zero, so 2.5 gives 3, and
            // text must be a whole integer. Dates and times end in notNumeric.
            if constexpr (std::is_same_v<T, std::monostate>) return 0;
            else if constexpr (std::is_same_v<T, std::int64_t>) return x;
            else if constexpr (std::is_same_v<T, double>) return checkedRound(x, field);
            else if constexpr (std::is_same_v<T, Currency>) return detail::rescaleRounded(x.raw(), -4, 0);
            else if constexpr (std::is_same_v<T, std::string>) return detail::parseInt(x);
            else if constexpr (std::is_same_v<T, Bytes>) return detail::parseInt(x.data);
            else notNumeric(field);
        },
        v);
}

double toDouble(const ParamValue& v, const std::string& field) {
    (void)field;
    return std::visit(
        [&](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            // Null counts as 0 here too. Unlike toInt64, this accepts dates and times, as Pascal
            // date numbers.
            if constexpr (std::is_same_v<T, std::monostate>) return 0;
            else if constexpr (std::is_same_v<T, std::int64_t>) return static_cast<double>(x);
            else if constexpr (std::is_same_v<T, double>) return x;
            else if constexpr (std::is_same_v<T, Currency>) return x.toDouble();
            else if constexpr (std::is_same_v<T, std::string>) return detail::parseDouble(x);
            else if constexpr (std::is_same_v<T, Bytes>) return detail::parseDouble(x.data);
            else return dateNumber(ParamValue(x));
        },
        v);
}

Currency toCurrency(const ParamValue& v, const std::string& field) {
    if (auto* c = std::get_if<Currency>(&v)) return *c;
    if (auto* i = std::get_if<std::int64_t>(&v)) return Currency::fromRaw(*i * Currency::kScale);
    if (auto* s = std::get_if<std::string>(&v)) {
        std::string t = platform::text::trim(*s);
        std::replace(t.begin(), t.end(), ',', '.');
        try {
            return Currency::parse(t);
        } catch (const platform::Exception&) { detail::conversionError(*s, "numérico"); }
    }
    return Currency::fromDouble(toDouble(v, field));
}

std::string toText(const ParamValue& v, ValueKind kind) {
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Booleans are held as the integers 1 and 0, so the kind is needed to tell them
                // from numbers. It has no effect on other types.
                if (kind == ValueKind::Boolean) return x ? "True" : "False";
                return std::to_string(x);
            } else if constexpr (std::is_same_v<T, double>) return detail::formatDouble(x);
            else if constexpr (std::is_same_v<T, Currency>) return detail::formatScaled(x.raw(), -4);
            else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, Bytes>) return x.data;
            else if constexpr (std::is_same_v<T, Date>) return platform::formatDateBR(x);
            else if constexpr (std::is_same_v<T, Timestamp>) return platform::formatDateTimeBR(x);
            else return platform::formatTime(x);
        },
        v);
}

Timestamp toTimestamp(const ParamValue& v, const std::string& field) {
    // Null gives the empty date, not an error; a caller that must tell the two apart has to test
    // for null first.
    if (isNull(v)) return Timestamp(kEmptyDate);
    if (auto* d = std::get_if<Date>(&v)) return Timestamp(*d);
    if (auto* t = std::get_if<Timestamp>(&v)) return *t;
    if (auto* tm = std::get_if<TimeOfDay>(&v)) return platform::combine(kEmptyDate, *tm);
    if (auto* s = std::get_if<std::string>(&v)) {
        if (auto r = platform::parseTimestamp(platform::text::trim(*s))) return *r;
        detail::conversionError(*s, "de data");
    }
    // Numbers are taken as Pascal date numbers: 1.25 is 1899-12-31 06:00.
    return platform::fromPascalDateTime(toDouble(v, field));
}

bool toBoolean(const ParamValue& v, const std::string& field) {
    if (auto* s = std::get_if<std::string>(&v)) {
        const std::string t = platform::text::upper(platform::text::trim(*s));
        if (t == "TRUE" || t == "T" || t == "1") return true;
        if (t == "FALSE" || t == "F" || t == "0") return false;
        detail::conversionError(*s, "lógico");
    }
    // Other types go through the integer conversion, so null is false, 0.4 rounds to 0 and is
    // false, and a date throws.
    return toInt64(v, field) != 0;
}

// The value in the type that a field of this kind holds.
ParamValue normalize(ValueKind kind, const ParamValue& v, const std::string& field) {
    // Null stays null for any kind. Otherwise the result holds the one type that belongs to the
    // kind, and rowMatches, storedAsSent and bindable rely on that when they call std::get without
    // a test.
    if (isNull(v)) return v;
    switch (kind) {
        case ValueKind::Integer: return toInt64(v, field);
        case ValueKind::Money: return toCurrency(v, field);
        case ValueKind::Float: return toDouble(v, field);
        case ValueKind::Text: return toText(v, kind);
        case ValueKind::Bytes: return Bytes{toText(v, kind)};
        case ValueKind::Date: return platform::dateOf(toTimestamp(v, field));
        case ValueKind::Time:
            // A plain time is returned as it is; the other types first become a timestamp, whose
            // time part is taken.
            if (auto* t = std::get_if<TimeOfDay>(&v)) return *t;
            return platform::timeOf(toTimestamp(v, field));
        case ValueKind::Timestamp: return toTimestamp(v, field);
        case ValueKind::Boolean: return std::int64_t{toBoolean(v, field) ? 1 : 0};
    }
    return v;
}

// A value of a query's column as a field of this kind holds it.
ParamValue fetch(const Field& f, ValueKind kind) {
    // Gives the same types as normalize, so a row read from the server and one filled by
    // assignments can be compared and written alike.
    if (f.isNull()) return {};
    switch (kind) {
        case ValueKind::Integer: return f.asInt64();
        case ValueKind::Money: return f.asCurrency();
        case ValueKind::Float: return f.asDouble();
        case ValueKind::Text: return f.asString();
        case ValueKind::Bytes: return Bytes{f.asBytes()};
        case ValueKind::Date: return f.asDate();
        case ValueKind::Time: return f.asTime();
        case ValueKind::Timestamp: return f.asTimestamp();
        case ValueKind::Boolean: return std::int64_t{f.asBoolean() ? 1 : 0};
    }
    return {};
}

// As a statement parameter: BOOLEAN columns take the server's text form.
ParamValue bindable(const ParamValue& v, ValueKind kind) {
    if (kind == ValueKind::Boolean && !isNull(v)) return std::string(std::get<std::int64_t>(v) ? "TRUE" : "FALSE");
    return v;
}

// True when the column stores exactly the value sent, so reading it back would give it again.
bool storedAsSent(const FieldInfo& column, ValueKind kind, const ParamValue& v) {
    if (isNull(v)) return true;
    switch (kind) {
        case ValueKind::Integer:
            return column.scale == 0 && (column.type == FieldType::Smallint || column.type == FieldType::Integer ||
                                         column.type == FieldType::Bigint);
        case ValueKind::Money:
            // Currency has 4 decimals; a coarser column rounds unless the dropped digits are zero.
            return column.scale >= -4 && column.scale < 0 &&
                   std::get<Currency>(v).raw() % detail::pow10(4 + column.scale) == 0;
        // A single-precision FLOAT column drops digits of the double that was sent.
        case ValueKind::Float: return column.type == FieldType::Double;
        case ValueKind::Text: {
            // Plain ASCII is the same in the connection's Latin-1. Blanks at the end may not stay: CHAR
            // pads and they are not read, and the server drops those past a VARCHAR's length unasked.
            const std::string& t = std::get<std::string>(v);
            return platform::text::isAscii(t) &&
                   (column.type == FieldType::Varchar || column.type == FieldType::Char) &&
                   (t.empty() || t.back() != ' ');
        }
        case ValueKind::Date: return column.type == FieldType::Date;
        case ValueKind::Boolean: return column.type == FieldType::Boolean;
        // Kinds without a case above count as changed by the server, which costs a column in
        // RETURNING but keeps the row right.
        default: return false;
    }
}

std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled, so A"B becomes "A""B" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool plainIdentifier(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
}

// Nothing is caught here: a handler that throws stops the operation that fired it, which lets a
// Before event veto that operation.
void fire(const DataSetEvent& event, DataSet& ds) {
    if (!event) return;
    DataSetEvent copy = event;  // the handler may detach itself
    copy(ds);
}

std::vector<std::string> splitNames(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes text.size(), where the search yields an empty name that is skipped. "id;;
    // Nome" gives ID and NOME, in that order.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        std::string name = platform::text::trim(text.substr(start, end - start));
        if (!name.empty()) out.push_back(platform::text::upper(name));
        start = end + 1;
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ DataField

DataField::DataField(DataSet* owner, FieldInfo info, std::size_t index)
    : owner_(owner), info_(std::move(info)), kind_(kindOf(info_)), index_(index) {}

// The field is just an index into the data set's rows. The reference points into the edit buffer
// or a stored row, so it should not be kept across a move, a post or a reopen.
const ParamValue& DataField::Value() const { return owner_->currentValue(index_); }
const ParamValue& DataField::OldValue() const { return owner_->storedValue(index_); }
bool DataField::IsNull() const { return isNull(Value()); }

std::int64_t DataField::AsInt64() const {
    // The kind decides, not the value, so a date field is refused even while it is null.
    if (kind_ == ValueKind::Date || kind_ == ValueKind::Time || kind_ == ValueKind::Timestamp) notNumeric(info_.name);
    return toInt64(Value(), info_.name);
}

std::int32_t DataField::AsInteger() const {
    const std::int64_t v = AsInt64();
    // The value was read as 64 bits, so one past the 32-bit range is reported and not cut.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error("Valor do campo '" + info_.name + "' fora da faixa de inteiro: " + std::to_string(v));
    return static_cast<std::int32_t>(v);
}

double DataField::AsFloat() const { return toDouble(Value(), info_.name); }

long double DataField::AsExtended() const {
    // Currency and integers are widened directly, because a double holds 53 bits: 9007199254740993
    // would come back as 9007199254740992.
    if (auto* c = std::get_if<Currency>(&Value())) return c->toLongDouble();
    if (auto* i = std::get_if<std::int64_t>(&Value())) return static_cast<long double>(*i);
    return AsFloat();
}

Currency DataField::AsCurrency() const { return toCurrency(Value(), info_.name); }
std::string DataField::AsString() const { return toText(Value(), kind_); }
Timestamp DataField::AsDateTime() const { return toTimestamp(Value(), info_.name); }
Date DataField::AsDate() const { return platform::dateOf(AsDateTime()); }

TimeOfDay DataField::AsTime() const {
    // A time is returned directly; the other types go through a timestamp, so a null gives the
    // time of the empty date.
    if (auto* t = std::get_if<TimeOfDay>(&Value())) return *t;
    return platform::timeOf(AsDateTime());
}

bool DataField::AsBoolean() const { return !IsNull() && toBoolean(Value(), info_.name); }

// Money and Integer fields are converted here from the full long double. Other kinds get a double,
// which assign then turns into the field's own type.
void DataField::SetAsExtended(long double v) {
    switch (kind_) {
        case ValueKind::Money: Store(Currency::fromLongDouble(v)); break;
        case ValueKind::Integer: Store(checkedRound(v, info_.name)); break;
        default: Store(static_cast<double>(v)); break;
    }
}

void DataField::SetAsBoolean(bool v) {
    // A text field gets the word, since the number would be stored as "1" or "0". Other kinds get
    // 1 or 0 and are normalized by assign.
    if (kind_ == ValueKind::Text) Store(std::string(v ? "True" : "False"));
    else Store(std::int64_t{v ? 1 : 0});
}

// The setters end here, so the checks, the modified flags and OnChange of DataSet::assign apply to
// them as well.
void DataField::Store(const ParamValue& v) { owner_->assign(*this, v); }

// ------------------------------------------------------------------ DataSet

DataSet::DataSet(Database& database, Transaction& transaction, std::string name)
    : name_(std::move(name)),
      database_(&database),
      transaction_(&transaction),
      select_(std::make_unique<Query>(database, transaction)) {}

// Without a database there is no select_ query, and the SQL members either refuse or answer as
// empty.
DataSet::DataSet(std::string name) : name_(std::move(name)) {}

DataSet::~DataSet() {
    // Both ends of the master link are plain pointers, so the master has to forget this data set
    // and the details have to forget their master before the memory goes.
    SetMasterSource(nullptr);
    for (DataSet* d : details_) d->master_ = nullptr;
}

Query& DataSet::selectQuery() {
    // The commands that need SQL go through this check, so a memory data set throws a named error
    // in place of following a null pointer.
    if (!select_) throw Error("Data set '" + name_ + "' em memória não tem comando SQL");
    return *select_;
}

void DataSet::SetSql(std::string_view sql) {
    // The query is fetched first, so on a memory data set the error comes before anything is
    // closed.
    Query& q = selectQuery();
    Close();
    q.setSql(sql);
    resetTableInfo();
}

const std::string& DataSet::Sql() const {
    // The result is a reference, so the text for a memory data set must live as long as the
    // program.
    static const std::string empty;
    return select_ ? select_->sql() : empty;
}

Param& DataSet::ParamByName(std::string_view name) { return selectQuery().param(name); }
bool DataSet::HasParam(std::string_view name) const { return select_ && select_->hasParam(name); }

void DataSet::SetUpdateTable(std::string table) {
    // Firebird stores unquoted names in upper case. The name is later compared with the fields'
    // relation and written in quotes, where case counts.
    updateTable_ = platform::text::upper(platform::text::trim(table));
    resetTableInfo();
}

void DataSet::SetKeyFields(std::string_view fields) {
    keyFieldNames_ = splitNames(fields);
    writeTexts_.clear();  // their WHERE names the old key
}

void DataSet::SetInsertTriggerColumns(std::string_view fields) {
    insertTriggerColumns_ = splitNames(fields);
    writeTexts_.clear();  // their RETURNING follows the columns
}

void DataSet::SetKeyGenerator(std::string field, std::string sequence) {
    // The name is checked when it is set and not at the first insert. Upper case is needed because
    // writeInsert puts it in quotes.
    if (!plainIdentifier(sequence)) throw Error("Nome de gerador inválido: '" + sequence + "'");
    generatorField_ = std::move(field);
    generatorSequence_ = platform::text::upper(sequence);
}

// ---- fields

void DataSet::buildFields(const std::vector<FieldInfo>& infos) {
    // Fields are matched by upper-case name against the previous set. One that is gone from the
    // new list is destroyed when fields_ is replaced, and pointers to it end with it.
    std::vector<std::unique_ptr<DataField>> fields;
    detail::NameIndex index;
    for (const FieldInfo& info : infos) {
        const std::string key = platform::text::upper(info.name);
        if (index.count(key)) throw Error("Campo '" + info.name + "' repetido no data set '" + name_ + "'");
        std::unique_ptr<DataField> f;
        // A field that stays keeps its object, so references and handlers survive a reopen.
        auto old = fieldIndex_.find(key);
        // A slot may be empty when an earlier build threw after moving fields out; such a field is
        // made anew.
        if (old != fieldIndex_.end() && fields_[old->second]) {
            f = std::move(fields_[old->second]);
            // The kept object takes the new description, kind and position, since the same name
            // may now come from another column or type.
            f->info_ = info;
            f->kind_ = kindOf(info);
            f->index_ = fields.size();
        } else {
            f.reset(new DataField(this, info, fields.size()));
        }
        index.emplace(key, fields.size());
        fields.push_back(std::move(f));
    }
    fields_ = std::move(fields);
    fieldIndex_ = std::move(index);
    modified_.assign(fields_.size(), false);
    // The plan maps fields by position, so a new field list makes it invalid. The next writePlan()
    // call also drops the statement texts built on it.
    writePlan_.reset();
}

DataField* DataSet::FindField(std::string_view name) {
    auto it = detail::findName(fieldIndex_, name);
    return it == fieldIndex_.end() ? nullptr : fields_[it->second].get();
}

const DataField* DataSet::FindField(std::string_view name) const { return const_cast<DataSet*>(this)->FindField(name); }

DataField& DataSet::FieldByName(std::string_view name) {
    if (DataField* f = FindField(name)) return *f;
    throw Error("Campo '" + std::string(name) + "' não encontrado no data set '" + name_ + "'");
}

const DataField& DataSet::FieldByName(std::string_view name) const {
    return const_cast<DataSet*>(this)->FieldByName(name);
}

DataField& DataSet::Fields(std::size_t index) {
    if (index >= fields_.size()) throw Error("Campo " + std::to_string(index) + " não encontrado");
    return *fields_[index];
}

const ParamValue& DataSet::currentValue(std::size_t index) const {
    // The row a filter is testing comes first, so fields read inside the filter show that row even
    // while another is being edited. Next come the edit buffer, then the current row, and null
    // when there is none.
    if (evaluating_) return evaluating_->values[index];
    if (Editing()) return buffer_.values[index];
    if (cur_) return rows_[*cur_].values[index];
    return kNull;
}

const ParamValue& DataSet::storedValue(std::size_t index) const {
    if (evaluating_) return evaluating_->values[index];
    // During an edit the stored row is still untouched, so this gives the value before the change.
    // A new row has no old value and gives null.
    if (state_ != DataSetState::Insert && cur_) return rows_[*cur_].values[index];
    return kNull;
}

void DataSet::assign(DataField& field, ParamValue value) {
    if (!Editing()) throw Error("Data set '" + name_ + "' não está em edição ou inserção");
    // The conversion runs before any flag is set, so a value that cannot be converted throws and
    // leaves the field as it was.
    buffer_.values[field.index_] = normalize(field.kind_, value, field.info_.name);
    // Marked even when the value is equal to the old one; writeUpdate sends the marked fields.
    modified_[field.index_] = true;
    modifiedAny_ = true;
    if (field.OnChange) {
        // OnChange runs after the value is in the buffer, so the handler reads the new value and
        // may assign other fields in turn.
        FieldEvent handler = field.OnChange;  // the handler may detach itself
        handler(field);
    }
}

bool DataSet::Modified() const { return Editing() && modifiedAny_; }

DataSet::Row DataSet::newRow() {
    Row r;
    // Ids keep counting across Close and Open, so a bookmark taken before a reopen finds no row
    // afterwards and cannot point at a wrong one. The values start as null.
    r.id = nextId_++;
    r.values.resize(fields_.size());
    return r;
}

// ---- open and close

void DataSet::DefineFields(std::vector<FieldDef> defs) {
    // The definitions take effect at the next CreateDataSet; until then the data set is closed.
    Close();
    defs_ = std::move(defs);
}

void DataSet::CreateDataSet() {
    if (!InMemory()) throw Error("Data set '" + name_ + "' não é de memória");
    // Closing first means that a second call starts again with no rows.
    Close();
    std::vector<FieldInfo> infos;
    for (const FieldDef& d : defs_) {
        FieldInfo f;
        f.name = d.name;
        f.type = d.type;
        f.scale = d.scale;
        f.length = d.size;
        infos.push_back(std::move(f));
    }
    fire(BeforeOpen, *this);
    buildFields(infos);
    rows_.clear();
    state_ = DataSetState::Browse;
    cur_.reset();
    // With no rows the cursor is at both ends at once.
    bof_ = eof_ = true;
    fire(AfterOpen, *this);
    scrolled();
}

void DataSet::Open() {
    // Opening an open data set does nothing; Reopen is the call that reads again.
    if (Active()) return;
    if (InMemory()) {
        CreateDataSet();
        return;
    }
    fire(BeforeOpen, *this);
    // Runs after BeforeOpen, so a handler may still set parameters, though one named like a field
    // of the master takes the master's value.
    applyMasterParams();
    Query& q = *select_;
    // The rows are gathered apart and moved in once all are read. If the query or a conversion
    // fails, the data set stays closed.
    std::vector<Row> rows;
    try {
        q.open();
        // The fields must exist before the first row is read, since their kinds decide how fetch
        // converts each column.
        buildFields(q.fields());
        while (!q.eof()) {
            Row r = newRow();
            for (std::size_t i = 0; i < fields_.size(); ++i) r.values[i] = fetch(q.fieldAt(i), fields_[i]->kind_);
            rows.push_back(std::move(r));
            q.next();
        }
        // The rows are in memory: another data set of the same text (a sale read again) needs no compile.
        q.release();
    } catch (...) {
        q.close();
        throw;
    }
    rows_ = std::move(rows);
    state_ = DataSetState::Browse;
    // The cursor starts on the first row that passes the filter. When none does, eof_ is true
    // although rows_ may hold rows.
    cur_ = visibleFrom(0, 1);
    bof_ = true;
    eof_ = !cur_;
    fire(AfterOpen, *this);
    scrolled();
}

void DataSet::Close() {
    if (!Active()) return;
    // A pending edit is dropped here without being posted and without cancel events. The fields,
    // the filter and the links to details stay.
    state_ = DataSetState::Inactive;
    buffer_ = {};
    rows_.clear();
    cur_.reset();
    bof_ = eof_ = true;
    modifiedAny_ = false;
}

void DataSet::Reopen() {
    Close();
    Open();
}

void DataSet::EmptyDataSet() {
    checkActive();
    if (Editing()) Cancel();
    // This clears the rows in memory; no statement is sent, so the table keeps its records.
    rows_.clear();
    cur_.reset();
    bof_ = eof_ = true;
    scrolled();
}

void DataSet::checkActive() const {
    if (!Active()) throw Error("Data set '" + name_ + "' está fechado");
}

void DataSet::checkBrowseMode() {
    if (!Editing()) return;
    // A changed row is posted and an untouched one is cancelled. Post may throw, and then the move
    // that called this does not happen and the edit stays open.
    if (modifiedAny_) Post();
    else Cancel();
}

// ---- navigation

bool DataSet::visible(std::size_t index) const {
    if (!filtered_ || !filter_) return true;
    // Clears the pointer when the filter returns or throws; otherwise the fields would go on
    // showing the tested row in place of the current one.
    struct Reset {
        const Row*& p;
        ~Reset() { p = nullptr; }
    } reset{evaluating_};
    evaluating_ = &rows_[index];
    return filter_(*this);
}

std::optional<std::size_t> DataSet::visibleFrom(std::size_t index, int step) const {
    // The index is signed so that a step of -1 can pass below zero and end the loop. An index
    // equal to the row count is allowed and finds nothing.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(index); i >= 0 && i < static_cast<std::ptrdiff_t>(rows_.size());
         i += step) {
        if (visible(static_cast<std::size_t>(i))) return static_cast<std::size_t>(i);
    }
    return std::nullopt;
}

void DataSet::First() {
    checkActive();
    checkBrowseMode();
    // Taken after the pending edit is settled, because posting an insert changes the positions in
    // rows_.
    cur_ = visibleFrom(0, 1);
    bof_ = true;
    eof_ = !cur_;
    scrolled();
}

void DataSet::Last() {
    checkActive();
    checkBrowseMode();
    cur_ = rows_.empty() ? std::nullopt : visibleFrom(rows_.size() - 1, -1);
    eof_ = true;
    // When no row is visible, both ends are true, the same state that an empty Open leaves.
    bof_ = !cur_;
    scrolled();
}

void DataSet::Next() {
    checkActive();
    checkBrowseMode();
    const auto n = cur_ ? visibleFrom(*cur_ + 1, 1) : std::nullopt;
    // At the end the cursor stays on the last visible row, eof_ is set and no scroll event fires.
    // With three rows, the first two calls reach rows 2 and 3 and the third one ends a loop that
    // tests for the end.
    if (!n) {
        eof_ = true;
        return;
    }
    cur_ = n;
    bof_ = eof_ = false;
    scrolled();
}

void DataSet::Prior() {
    checkActive();
    checkBrowseMode();
    // The test for index 0 comes before the subtraction, which would wrap on an unsigned value.
    const auto p = cur_ && *cur_ > 0 ? visibleFrom(*cur_ - 1, -1) : std::nullopt;
    if (!p) {
        bof_ = true;
        return;
    }
    cur_ = p;
    bof_ = eof_ = false;
    scrolled();
}

// A row being inserted counts, so the data set is not empty while its first row is typed in.
bool DataSet::IsEmpty() const { return state_ != DataSetState::Insert && RecordCount() == 0; }

std::size_t DataSet::RecordCount() const {
    // With an active filter the count runs it over the whole of rows_, which is worth knowing
    // before calling this in a loop.
    if (!filtered_ || !filter_) return rows_.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) n += visible(i) ? 1 : 0;
    return n;
}

std::size_t DataSet::RecNo() const {
    // Numbers start at 1 and count visible rows: with the cursor on index 3 and a filter that
    // passes 1 and 3, the result is 2. Zero means no current row or one still being inserted.
    if (!cur_ || state_ == DataSetState::Insert) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i <= *cur_; ++i) n += visible(i) ? 1 : 0;
    return n;
}

bool DataSet::rowMatches(std::size_t index, const std::vector<std::pair<DataField*, ParamValue>>& keys,
                         LocateOptions options) const {
    for (const auto& [field, key] : keys) {
        const ParamValue& v = rows_[index].values[field->index_];
        // Null matches null and nothing else; in particular it does not match an empty text.
        if (isNull(key) || isNull(v)) {
            if (isNull(key) != isNull(v)) return false;
            continue;
        }
        if (field->kind_ == ValueKind::Text) {
            std::string a = std::get<std::string>(v);
            std::string b = std::get<std::string>(key);
            if (options.caseInsensitive) {
                a = platform::text::upper(a);
                b = platform::text::upper(b);
            }
            // A partial key compares the start of the text: "Mar" finds "Maria", and an empty key
            // finds any text that is not null.
            if (options.partialKey ? a.compare(0, b.size(), b) != 0 : a != b) return false;
        } else if (v != key) {
            return false;
        }
    }
    return true;
}

bool DataSet::Locate(const std::vector<std::pair<std::string, ParamValue>>& keys, LocateOptions options) {
    checkActive();
    // The pending edit is settled before the search, so a row just posted can be found too.
    checkBrowseMode();
    std::vector<std::pair<DataField*, ParamValue>> resolved;
    for (const auto& [name, value] : keys) {
        DataField& f = FieldByName(name);
        // The key takes the field's own type once, before the loop. An unknown field name or a key
        // that cannot be converted throws here, even when there are no rows.
        resolved.emplace_back(&f, normalize(f.kind_, value, f.info_.name));
    }
    // The search starts at the first row, not at the cursor, and stops at the first match. The
    // keys are compared before the filter runs. Without a match the cursor stays where it was.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rowMatches(i, resolved, options) && visible(i)) {
            cur_ = i;
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

bool DataSet::Locate(std::string_view field, const ParamValue& value, LocateOptions options) {
    return Locate({{std::string(field), value}}, options);
}

Bookmark DataSet::GetBookmark() const {
    // The new row already has its id, and Post keeps it. A bookmark taken during an insert becomes
    // valid once the row is posted.
    if (state_ == DataSetState::Insert) return {buffer_.id};
    return cur_ ? Bookmark{rows_[*cur_].id} : Bookmark{};
}

bool DataSet::BookmarkValid(Bookmark b) const {
    // The filter is not asked, so a row that it hides still has a valid bookmark.
    return b.id != 0 && std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == b.id; });
}

void DataSet::GotoBookmark(Bookmark b) {
    checkActive();
    checkBrowseMode();
    // Searched after the pending edit is settled, since the post may shift the rows; the id stays
    // with its row while the index does not.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == b.id; });
    if (b.id == 0 || it == rows_.end())
        throw Error("Bookmark inválido: o registro não está mais no data set '" + name_ + "'");
    cur_ = static_cast<std::size_t>(it - rows_.begin());
    bof_ = eof_ = false;
    scrolled();
}

// ---- editing

void DataSet::Edit() {
    checkActive();
    if (Editing()) return;
    if (!cur_) {
        // With no current row to edit, a new one is begun, so the caller may find the data set in
        // the insert state.
        Append();
        return;
    }
    fire(BeforeEdit, *this);
    // The buffer is a full copy with the row's id. The stored row stays as it was until Post,
    // which is what gives OldValue and the key for writeUpdate.
    buffer_ = rows_[*cur_];
    modified_.assign(fields_.size(), false);
    modifiedAny_ = false;
    state_ = DataSetState::Edit;
    fire(AfterEdit, *this);
}

void DataSet::Insert() { beginInsert(false); }
void DataSet::Append() { beginInsert(true); }

void DataSet::beginInsert(bool append) {
    checkActive();
    checkBrowseMode();
    fire(BeforeInsert, *this);
    // Insert places the new row before the current one, Append after the last. The cursor itself
    // does not move until Post.
    insertAt_ = append || !cur_ ? rows_.size() : *cur_;
    appending_ = append;
    buffer_ = newRow();
    modified_.assign(fields_.size(), false);
    // The state changes before OnNewRecord so that its handler may assign default values; assign
    // refuses them outside an edit.
    state_ = DataSetState::Insert;
    try {
        fire(OnNewRecord, *this);
    } catch (...) {
        // A handler that throws takes the data set back to browsing, with the half-made row
        // dropped.
        state_ = DataSetState::Browse;
        buffer_ = {};
        throw;
    }
    // Defaults from OnNewRecord do not count as the user's change, so leaving the row untouched
    // cancels it. Their marks in modified_ remain, so a post does send them.
    modifiedAny_ = false;
    fire(AfterInsert, *this);
    scrolled();
}

void DataSet::Post() {
    checkActive();
    if (!Editing()) return;
    fire(BeforePost, *this);
    // The BeforePost handler may have cancelled or posted the row itself, and then nothing is left
    // to do.
    if (!Editing()) return;
    // The write works on a copy. If the server refuses it, the buffer and the state are unchanged
    // and the user can correct the row and post again; if not, the copy brings back the values the
    // server set.
    Row row = buffer_;
    if (!InMemory() && writeBack_) {
        if (state_ == DataSetState::Insert) writeInsert(row);
        else writeUpdate(row);
    }
    if (state_ == DataSetState::Insert) {
        insertAt_ = std::min(insertAt_, rows_.size());  // rows a handler deleted meanwhile
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(insertAt_), std::move(row));
        cur_ = insertAt_;
    } else {
        // The copy has the same id as the row it replaces, so bookmarks to it stay valid.
        rows_[*cur_] = std::move(row);
    }
    state_ = DataSetState::Browse;
    buffer_ = {};
    modified_.assign(fields_.size(), false);
    modifiedAny_ = false;
    bof_ = eof_ = false;
    // No scroll event follows a post, so the details are not reopened by it.
    fire(AfterPost, *this);
}

void DataSet::Cancel() {
    if (!Editing()) return;
    fire(BeforeCancel, *this);
    // Noted before the state is reset, because the cursor and the scroll event below depend on it.
    const bool inserting = state_ == DataSetState::Insert;
    state_ = DataSetState::Browse;
    buffer_ = {};
    modified_.assign(fields_.size(), false);
    modifiedAny_ = false;
    // An append leaves the data set on its last row, as the platform's does.
    if (inserting && appending_ && !rows_.empty()) cur_ = visibleFrom(rows_.size() - 1, -1);
    bof_ = eof_ = !cur_;
    fire(AfterCancel, *this);
    // The details were reopened for the new row when the insert began, so they must be read again
    // for the row now current. Cancelling an edit does not change the row.
    if (inserting) scrolled();
}

void DataSet::Delete() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        // A new row is not on the server yet, so deleting it is a cancel.
        Cancel();
        return;
    }
    if (state_ == DataSetState::Edit) {
        // The edit is dropped without cancel events and without a post, since its row is about to
        // go.
        state_ = DataSetState::Browse;
        buffer_ = {};
        modifiedAny_ = false;
    }
    if (!cur_) throw Error("Data set '" + name_ + "' vazio: não há registro a excluir");
    fire(BeforeDelete, *this);
    // The server comes first: if it refuses, the exception leaves the row in memory and the cursor
    // on it.
    if (!InMemory() && writeBack_) writeDelete();
    const std::size_t at = *cur_;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    // After the erase the same index holds the following row. Deleting the last of three rows
    // finds nothing at index 2, so the next line goes back to index 1.
    cur_ = visibleFrom(at, 1);
    if (!cur_ && at > 0) cur_ = visibleFrom(at - 1, -1);
    bof_ = eof_ = !cur_;
    fire(AfterDelete, *this);
    scrolled();
}

// ---- filter, controls, master link

void DataSet::SetFilter(std::function<bool(const DataSet&)> filter) {
    filter_ = std::move(filter);
    // The current row may not pass the new filter, so the cursor returns to the first visible row.
    // A filter that is switched off is just stored.
    if (filtered_ && Active()) First();
}

void DataSet::SetFiltered(bool on) {
    if (on == filtered_) return;
    filtered_ = on;
    if (Active()) First();
}

void DataSet::EnableControls() {
    // Calls nest: after two disables it is the second enable that reopens the details, once for
    // all the moves in between. An enable without a disable does nothing.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) refreshDetails();
}

void DataSet::SetMasterSource(DataSet* master) {
    if (master == master_) return;
    // Walks up from the proposed master. A cycle would make the refresh after a scroll call itself
    // without end, so it is refused before any link is changed.
    for (DataSet* m = master; m; m = m->master_)
        if (m == this) throw Error("Data set '" + name_ + "' não pode ser mestre de si mesmo");
    // The old master must forget this data set first, or it would go on reopening it when it
    // scrolls.
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_) master_->details_.push_back(this);
}

void DataSet::applyMasterParams() {
    if (!master_ || !select_) return;
    for (std::size_t i = 0; i < select_->paramCount(); ++i) {
        Param& p = select_->paramAt(i);
        // A parameter named like a master field takes that field's current value, the edit
        // buffer's included. Other parameters keep what was set by hand, and a master without a
        // row gives null.
        if (const DataField* f = master_->FindField(p.name())) p.setValue(bindable(f->Value(), f->kind_));
    }
}

void DataSet::scrolled() {
    // The event comes before the details are read, so a handler may still prepare them.
    fire(AfterScroll, *this);
    refreshDetails();
}

void DataSet::refreshDetails() {
    if (ControlsDisabled()) return;
    // Works on a copy of the list, because the events of a detail may link or unlink data sets
    // while the loop runs.
    for (DataSet* d : std::vector<DataSet*>(details_)) {
        if (!d->Active()) continue;
        // A detail's changed row is posted while it still belongs to the old master row; closing
        // first would lose it.
        d->checkBrowseMode();
        d->Close();
        // Open takes the new master values and ends in a scroll of its own, so details of details
        // follow.
        d->Open();
    }
}

// ---- writing to the table

std::string DataSet::updateTable() const {
    // A table set by hand wins. Otherwise the fields have to agree on one; computed expressions,
    // which have no relation or column, do not count.
    if (!updateTable_.empty()) return updateTable_;
    std::string table;
    for (const auto& f : fields_) {
        if (f->info_.relation.empty() || f->info_.column.empty()) continue;
        if (table.empty()) table = f->info_.relation;
        else if (table != f->info_.relation)
            throw Error("Data set '" + name_ + "' reúne colunas de várias tabelas: defina a tabela de gravação");
    }
    if (table.empty()) throw Error("Data set '" + name_ + "' não tem tabela de gravação");
    return table;
}

// One statement per table: whether it is there and is a view, its key, its own triggers (check
// constraints aside: they change nothing; a NOT NULL one names its column where they name their
// trigger) and the columns that take a value of their own.
// Other columns need no description: the fields' own tell where they come from.
std::string tableInfoStatement(bool identity) {
    // GRUPO tells the reader what a row describes: 0 the table itself, 1 a key column, 2 a
    // trigger, 3 a column with a value of its own. ORDEM holds the key position or the trigger
    // type, and sorting by it gives a composite key in its declared order.
    return std::string(
               "SELECT 0 AS GRUPO, 0 AS ORDEM, IIF(R.RDB$VIEW_BLR IS NULL, '', 'V') AS NOME, 0 AS CALCULADO FROM "
               "RDB$RELATIONS R WHERE R.RDB$RELATION_NAME = :TABELA "
               "UNION ALL SELECT 1, S.RDB$FIELD_POSITION, TRIM(S.RDB$FIELD_NAME), 0 FROM RDB$RELATION_CONSTRAINTS "
               "RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME WHERE RC.RDB$RELATION_NAME = "
               ":TABELA AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
               "UNION ALL SELECT 2, T.RDB$TRIGGER_TYPE, '', 0 FROM RDB$TRIGGERS T WHERE T.RDB$RELATION_NAME = "
               ":TABELA AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
               "RDB$CHECK_CONSTRAINTS CC JOIN RDB$RELATION_CONSTRAINTS K ON K.RDB$CONSTRAINT_NAME = "
               "CC.RDB$CONSTRAINT_NAME WHERE CC.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME AND "
               "K.RDB$CONSTRAINT_TYPE <> 'NOT NULL') "
               "UNION ALL SELECT 3, 0, TRIM(RF.RDB$FIELD_NAME), IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1) FROM "
               "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
               "RF.RDB$RELATION_NAME = :TABELA AND (F.RDB$COMPUTED_BLR IS NOT NULL OR RF.RDB$DEFAULT_VALUE IS "
               "NOT NULL OR F.RDB$DEFAULT_VALUE IS NOT NULL") +
           (identity ? " OR RF.RDB$IDENTITY_TYPE IS NOT NULL" : "") + ") ORDER BY 1, 2";
}

const DataSet::TableInfo& DataSet::tableInfo() {
    const std::string table = updateTable();
    // The description is read once per table and kept until resetTableInfo, so a change to the
    // table's triggers or defaults is not seen before that.
    if (tableInfo_ && tableInfo_->table == table) return *tableInfo_;
    TableInfo info;
    info.table = table;
    Query q(*database_, *transaction_);
    bool known = true;  // defaults and identities known: a write reads back only what it may change
    try {
        // The same rows from the shipped schema's procedure: a short call to prepare.
        q.setSql("SELECT GRUPO, ORDEM, NOME, CALCULADO FROM " + std::string(kTableInfoProcedure) + "(:TABELA)");
        q.set("TABELA", table);
        q.open();
    } catch (const Error&) {
        try {
            q.setSql(tableInfoStatement(true));
            q.set("TABELA", table);
            q.open();
        } catch (const Error&) {
            // A server without identity columns: every write reads its whole row back.
            known = false;
            q.setSql(tableInfoStatement(false));
            q.set("TABELA", table);
        }
    }
    bool exists = false, view = false, insertTrigger = false, updateTrigger = false;
    for (Query& r : q.rows()) {
        switch (r.field("GRUPO").asInt()) {
            case 0:
                exists = true;
                view = r.field("NOME").asString() == "V";
                break;
            case 1: info.key.push_back(r.field("NOME").asString()); break;
            case 2: {
                // A row trigger's type holds up to three events of two bits each (1 insert, 2 update,
                // 3 delete) after the before/after bit; anything else is taken as changing the row.
                const std::int64_t type = r.field("ORDEM").asInt64();
                if (type < 1 || type >= 8192) {
                    // Types outside the range of row triggers are not decoded; they count as
                    // changing the row on both insert and update.
                    insertTrigger = updateTrigger = true;
                    break;
                }
                // Type 1 gives 2 >> 1 = 1, an insert. Type 17 gives 18 >> 1 = 9, binary 1001: the
                // low pair is 1 and the next is 2, so it fires on insert and update. Type 5 gives
                // 3, a delete, and sets neither flag.
                for (std::int64_t events = (type + 1) >> 1; events != 0; events >>= 2) {
                    insertTrigger = insertTrigger || (events & 3) == 1;
                    updateTrigger = updateTrigger || (events & 3) == 2;
                }
                break;
            }
            default: {
                const bool computed = r.field("CALCULADO").asInt() != 0;
                // A column listed in this group is either computed, and never written, or filled
                // by a default or an identity when an insert leaves it out.
                info.special[r.field("NOME").asString()] = {computed, !computed};
            }
        }
    }
    // With no row of group 0 the name is wrong. Without this test the table would pass as one that
    // has no key.
    if (!exists) throw Error("Tabela '" + table + "' não existe");
    // What an insert through a view stores depends on the view, so its whole row is read back, as
    // it is with triggers or when the defaults are unknown.
    info.rereadInsert = !known || view || insertTrigger;
    // True when triggers are the sole reason for the full read; then the columns named by the
    // caller may take its place.
    info.insertTriggerOnly = known && !view && insertTrigger;
    info.rereadUpdate = !known || view || updateTrigger;
    tableInfo_ = std::move(info);
    return *tableInfo_;
}

void DataSet::resetTableInfo() {
    // The three caches go together: the plan is built on the description, and the texts on the
    // plan's positions.
    tableInfo_.reset();
    writePlan_.reset();
    writeTexts_.clear();
}

const DataSet::WritePlan& DataSet::writePlan() {
    const TableInfo& info = tableInfo();
    // A plan holds for one table and one field list; buildFields and resetTableInfo drop it when
    // either changes.
    if (writePlan_ && writePlan_->table == info.table) return *writePlan_;
    WritePlan plan;
    plan.table = info.table;
    std::unordered_map<std::string_view, std::size_t> slot;
    for (const auto& f : fields_) {
        const FieldInfo& fi = f->info_;
        if (fi.column.empty() || fi.relation != info.table) {
            // -1 marks a field that is shown but not written: an expression, or a column of
            // another table in a join.
            plan.column.push_back(-1);
            continue;
        }
        // A column takes a slot at its first field; later fields of that column share it. Fields
        // ID, NOME, a second ID and a joined one give column = {0, 1, 0, -1}, returned = {ID,
        // NOME} and returnedFields = {{0, 2}, {1}}.
        auto [it, fresh] = slot.emplace(fi.column, plan.returned.size());
        if (fresh) {
            plan.returned.push_back(fi.column);
            const auto special = info.special.find(fi.column);
            plan.traits.push_back(special == info.special.end() ? ColumnTraits{} : special->second);
            plan.returnedFields.emplace_back();
        }
        plan.column.push_back(static_cast<std::ptrdiff_t>(it->second));
        plan.returnedFields[it->second].push_back(f->index_);
    }
    writePlan_ = std::move(plan);
    // The keys of the cached texts hold positions of the old plan, so they would pick wrong
    // statements under the new one.
    writeTexts_.clear();
    return *writePlan_;
}

std::vector<std::size_t> DataSet::keyFields(const TableInfo& info) {
    std::vector<std::size_t> out;
    // Names given by the caller replace the primary key altogether. They are field names, while
    // the primary key below is matched by column name, so a renamed field still serves.
    if (!keyFieldNames_.empty()) {
        for (const std::string& k : keyFieldNames_) {
            const DataField* f = FindField(k);
            if (!f || f->info_.column.empty() || f->info_.relation != info.table)
                throw Error("Campo chave '" + k + "' ausente do data set '" + name_ + "'");
            out.push_back(f->index_);
        }
        return out;
    }
    if (info.key.empty())
        throw Error("Tabela '" + info.table + "' sem chave primária: defina os campos chave do data set '" + name_ +
                    "'");
    for (const std::string& k : info.key) {
        auto it = std::find_if(fields_.begin(), fields_.end(),
                               [&](const auto& f) { return f->info_.relation == info.table && f->info_.column == k; });
        // An incomplete key is an error and not a shorter condition, which could match other rows.
        if (it == fields_.end()) throw Error("Campo chave '" + k + "' ausente do data set '" + name_ + "'");
        out.push_back((*it)->index_);
    }
    return out;
}

// The columns a write must read back for the row to show what the table holds: all of them when
// triggers may change the row; else the computed ones, those an insert leaves to their defaults,
// and those written whose stored value may differ from the one sent (the server rounds to the
// column's scale, pads CHAR, maps text to Latin-1) or that more than one field shows.
std::vector<std::size_t> DataSet::readBack(const TableInfo& info, const WritePlan& plan, bool inserting,
                                           const std::vector<std::ptrdiff_t>& writtenBy, const Row& row) const {
    std::vector<std::size_t> out;
    // When insert triggers are the only reason to read everything back, the caller's list narrows
    // the read to the columns it names.
    const bool declared = inserting && info.insertTriggerOnly && !insertTriggerColumns_.empty();
    const bool all = inserting ? info.rereadInsert && !declared : info.rereadUpdate;
    for (std::size_t j = 0; j < plan.returned.size(); ++j) {
        const ColumnTraits& traits = plan.traits[j];
        bool read = all || traits.computed ||
                    (declared && std::find(insertTriggerColumns_.begin(), insertTriggerColumns_.end(),
                                           plan.returned[j]) != insertTriggerColumns_.end());
        // A column that was not sent changes on insert if it has a default. An update leaves it
        // alone.
        if (!read && writtenBy[j] < 0) read = inserting && traits.defaulted;
        else if (!read) {
            const std::size_t i = static_cast<std::size_t>(writtenBy[j]);
            read =
                plan.returnedFields[j].size() > 1 || !storedAsSent(fields_[i]->info_, fields_[i]->kind_, row.values[i]);
        }
        // The slots come out in ascending order, so equal writes yield equal lists and share one
        // cached text.
        if (read) out.push_back(j);
    }
    return out;
}

void DataSet::readReturned(Query& q, const WritePlan& plan, const std::vector<std::size_t>& returned, Row& row) {
    for (std::size_t k = 0; k < returned.size(); ++k) {
        const Field value = q.fieldAt(k);
        // Column k of the result is slot returned[k], the order in which writeText listed them.
        // Each field that shows the column gets the value, so duplicates stay equal.
        for (std::size_t i : plan.returnedFields[returned[k]]) row.values[i] = fetch(value, fields_[i]->kind_);
    }
}

DataSet::WriteText& DataSet::writeText(std::string shape, const std::function<std::string(const std::string&)>& build,
                                       std::vector<std::size_t> returned) {
    // The shape has to describe all that can alter the statement, because two writes with one
    // shape run the same text. On a hit neither build nor the list passed in is used.
    auto it = writeTexts_.find(shape);
    if (it != writeTexts_.end()) return it->second;
    // Reads the plan directly, so writePlan() must have run before; both callers do that first.
    const WritePlan& plan = *writePlan_;
    std::string returning;
    for (std::size_t k = 0; k < returned.size(); ++k)
        returning += (k ? ", " : " RETURNING ") + quoted(plan.returned[returned[k]]);
    WriteText text;
    text.sql = build(returning);
    text.returned = std::move(returned);
    // Shapes stay few (one insert, an update per set of edited columns); past the limit they share a query.
    if (writeTexts_.size() < kWriteTextLimit) text.query = std::make_unique<Query>(*database_, *transaction_);
    return writeTexts_.emplace(std::move(shape), std::move(text)).first->second;
}

Query& DataSet::writeQuery() {
    // Made on first use. It serves the deletes and the write texts that have no query of their
    // own.
    if (!write_) write_ = std::make_unique<Query>(*database_, *transaction_);
    return *write_;
}

std::string DataSet::keyCondition(const TableInfo& info, const Row& stored,
                                  std::vector<std::pair<std::string, ParamValue>>& params) {
    std::string where;
    for (std::size_t idx : keyFields(info)) {
        const DataField& f = *fields_[idx];
        // The condition uses the stored values, so a row whose key field was edited is still found
        // under its old key.
        const ParamValue& v = stored.values[idx];
        where += where.empty() ? " WHERE " : " AND ";
        // In SQL "= NULL" is never true, so a null key part needs its own test and takes no
        // parameter.
        if (isNull(v)) {
            where += quoted(f.info_.column) + " IS NULL";
        } else {
            // The number goes on from the parameters already in the list: after two SET values the
            // first key parameter is K2.
            const std::string p = "K" + std::to_string(params.size());
            where += quoted(f.info_.column) + " = :" + p;
            params.emplace_back(p, bindable(v, f.kind_));
        }
    }
    return where;
}

namespace {

// Runs a write's statement with its values bound in the order the text names them.
void runWrite(Query& q, const std::string& sql, const std::vector<ParamValue>& values) {
    q.setSql(sql);
    // Binding is by position, so the values must be in the order of the names in the text: the
    // written columns first, then the key parts that are not null.
    for (std::size_t j = 0; j < values.size(); ++j) q.paramAt(j).setValue(values[j]);
    q.execute();
}

}  // namespace

void DataSet::writeInsert(Row& row) {
    const TableInfo& info = tableInfo();
    if (!generatorField_.empty()) {
        DataField& g = FieldByName(generatorField_);
        // A key the caller already filled in is kept, and the sequence is not advanced for it.
        if (isNull(row.values[g.index_])) {
            Query q(*database_, *transaction_);
            q.setSql("SELECT NEXT VALUE FOR " + quoted(generatorSequence_) + " AS N FROM RDB$DATABASE");
            q.open();
            // The value goes into the row being posted and not through assign, so OnChange does
            // not fire. Being non-null, the field is sent even though it is not marked as
            // modified.
            row.values[g.index_] = normalize(g.kind_, q.field("N").asInt64(), g.info_.name);
        }
    }
    const WritePlan& plan = writePlan();
    std::vector<std::ptrdiff_t> writtenBy(plan.returned.size(), -1);
    std::vector<std::size_t> written;  // fields, in column-list order
    std::vector<ParamValue> values;
    std::string shape = "I";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::ptrdiff_t c = plan.column[i];
        // A field is sent if it belongs to the table, is not computed, and was set or holds a
        // value. A null that was assigned is sent as null, while an untouched one is left out so
        // that the column's default applies. Of two fields on one column the first that qualifies
        // is sent.
        const bool write = c >= 0 && !plan.traits[static_cast<std::size_t>(c)].computed &&
                           (modified_[i] || !isNull(row.values[i])) && writtenBy[static_cast<std::size_t>(c)] < 0;
        shape += write ? '1' : '0';
        if (!write) continue;
        writtenBy[static_cast<std::size_t>(c)] = static_cast<std::ptrdiff_t>(i);
        written.push_back(i);
        values.push_back(bindable(row.values[i], fields_[i]->kind_));
    }
    std::vector<std::size_t> returned = readBack(info, plan, true, writtenBy, row);
    shape += ':';
    // The key is now complete: "I110:2," means that the first two of three fields are sent and
    // slot 2 is read back.
    for (std::size_t j : returned) shape += std::to_string(j) + ',';
    WriteText& text = writeText(
        std::move(shape),
        [&](const std::string& returning) {
            std::string sql = "INSERT INTO " + quoted(info.table);
            // With no columns to name, SQL has no empty list to offer; this form creates a row
            // from defaults and triggers alone.
            if (written.empty()) return sql + " DEFAULT VALUES" + returning;
            std::string names, marks;
            for (std::size_t j = 0; j < written.size(); ++j) {
                // Names, marks and the values above follow the same list, which keeps position j
                // the same column in all three.
                names += (j ? ", " : "") + quoted(fields_[written[j]]->info_.column);
                marks += (j ? ", :P" : ":P") + std::to_string(j);
            }
            return sql + " (" + names + ") VALUES (" + marks + ")" + returning;
        },
        std::move(returned));
    // Past the cache limit a text has no query of its own and runs on the shared one.
    Query& q = text.query ? *text.query : writeQuery();
    runWrite(q, text.sql, values);
    // Defaults, computed columns and rounding reach the row here, before Post stores it.
    if (!text.returned.empty()) readReturned(q, plan, text.returned, row);
    q.close();
}

void DataSet::writeUpdate(Row& row) {
    const TableInfo& info = tableInfo();
    const WritePlan& plan = writePlan();
    std::vector<std::ptrdiff_t> writtenBy(plan.returned.size(), -1);
    std::vector<std::size_t> written;
    std::vector<ParamValue> values;
    std::string shape = "U";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::ptrdiff_t c = plan.column[i];
        // Only fields assigned since Edit are sent, so columns changed meanwhile by others keep
        // their values.
        const bool write = modified_[i] && c >= 0 && !plan.traits[static_cast<std::size_t>(c)].computed &&
                           writtenBy[static_cast<std::size_t>(c)] < 0;
        shape += write ? '1' : '0';
        if (!write) continue;
        writtenBy[static_cast<std::size_t>(c)] = static_cast<std::ptrdiff_t>(i);
        written.push_back(i);
        values.push_back(bindable(row.values[i], fields_[i]->kind_));
    }
    // The row is still stored in memory by Post, with any changes to fields outside the table.
    if (written.empty()) return;  // nothing of the table changed
    const Row& stored = rows_[*cur_];
    const std::vector<std::size_t> keys = keyFields(info);
    shape += ':';
    for (std::size_t k : keys) {
        // A null key part has a different text, "IS NULL" without a parameter, so it must show in
        // the shape. Its value is skipped for the same reason.
        shape += isNull(stored.values[k]) ? '0' : '1';
        if (!isNull(stored.values[k])) values.push_back(bindable(stored.values[k], fields_[k]->kind_));
    }
    std::vector<std::size_t> returned = readBack(info, plan, false, writtenBy, row);
    // Key fields of the caller's may match more than one row: with a RETURNING the server refuses
    // such an update instead of writing every row it matches.
    if (returned.empty() && !keyFieldNames_.empty() && plan.column[keys.front()] >= 0)
        returned.push_back(static_cast<std::size_t>(plan.column[keys.front()]));
    shape += ':';
    for (std::size_t j : returned) shape += std::to_string(j) + ',';
    WriteText& text = writeText(
        std::move(shape),
        [&](const std::string& returning) {
            std::string set;
            for (std::size_t j = 0; j < written.size(); ++j)
                set += (j ? ", " : "") + quoted(fields_[written[j]]->info_.column) + " = :P" + std::to_string(j);
            // The list starts with one empty entry per written column, just to number the key
            // parameters after them. With ID = 7 as key and NOME changed, the text is SET "NOME" =
            // :P0 WHERE "ID" = :K1, and the values are the new name and 7.
            std::vector<std::pair<std::string, ParamValue>> keyParams(written.size());
            return "UPDATE " + quoted(info.table) + " SET " + set + keyCondition(info, stored, keyParams) + returning;
        },
        std::move(returned));
    Query& q = text.query ? *text.query : writeQuery();
    runWrite(q, text.sql, values);
    // No row matched the old key, so the edit would be lost silently; the error makes Post fail
    // and keeps the row in the edit state.
    if (q.rowsAffected() == 0) {
        q.close();
        throw Error("Registro de " + info.table + " não encontrado para gravar (data set '" + name_ +
                    "'): foi excluído ou sua chave mudou");
    }
    if (!text.returned.empty()) readReturned(q, plan, text.returned, row);
    q.close();
}

void DataSet::writeDelete() {
    const TableInfo& info = tableInfo();
    Query& q = writeQuery();
    std::vector<std::pair<std::string, ParamValue>> params;
    // The key comes from the stored row, as for an update, and the values are bound by the names
    // keyCondition gave them.
    const std::string sql = "DELETE FROM " + quoted(info.table) + keyCondition(info, rows_[*cur_], params);
    q.setSql(sql);
    for (auto& [name, value] : params) q.param(name).setValue(value);
    q.execute();  // a row already gone is no failure: the aim is met
}

// ------------------------------------------------------------------ KeepPosition

KeepPosition::KeepPosition(DataSet& dataSet)
    : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()), exceptions_(std::uncaught_exceptions()) {}

void KeepPosition::Restore() {
    // Set first, so the destructor does not try again even when the move below throws.
    done_ = true;
    // If the marked row is gone the cursor stays where it is. Moving settles a pending edit first,
    // which posts a changed row.
    if (dataSet_.Active() && dataSet_.BookmarkValid(bookmark_)) dataSet_.GotoBookmark(bookmark_);
}

KeepPosition::~KeepPosition() {
    if (done_) return;
    try {
        // The count is compared with the one at construction, so an object made while another
        // exception was already unwinding still tells a normal exit from a failed one.
        if (std::uncaught_exceptions() > exceptions_) {
            // After a failure the pending row is cancelled first; otherwise the move in Restore
            // would post it.
            dataSet_.Cancel();
        } else if (dataSet_.Editing()) {
            return;  // moving would post a row the scope left pending; Restore() does that on purpose
        }
        Restore();
    } catch (...) {}
}

}  // namespace platform::db
