/*
 * Runs SQL on a Firebird attachment and converts values both ways between the program's types and
 * the server's message buffers. setSql finds the named parameters, prepare takes a compiled
 * statement from the attachment's cache or compiles and describes one, and bindInput lays out and
 * fills the input message from the bound values. open then starts a cursor and fetches the first
 * row, while execute runs a statement without one. Each fetch overwrites the single output buffer,
 * and a Field holds only its query and column index, so it reads whatever row is current when it
 * is asked. Closing ends the cursor but keeps the statement, which unprepare later hands back to
 * the cache.
 */
#include "platform/db/Query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/core/Text.h"
#include "platform/db/detail/Convert.h"
#include "platform/db/detail/FbApi.h"
#include "platform/db/detail/StatementCache.h"
#include "platform/db/SqlText.h"

namespace platform::db {

using detail::conversionError;
using detail::formatDouble;
using detail::formatScaled;
using detail::parseDouble;
using detail::parseInt;
using detail::pow10;
using detail::releaseRef;
using detail::rescaleRounded;
using detail::Status;
namespace chr = std::chrono;

namespace {

// kCharsetNone and kCharsetOctets are the server's character set ids for text of no declared set
// and for raw bytes. kMaxVarying limits the text bound to a parameter that is not a blob, and
// kSegment is the largest piece of a blob moved in one call.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kMaxVarying = 32765;
constexpr unsigned kSegment = 32767;

// Firebird counts days from 1858-11-17 and time in units of 100 microseconds.
const Date kFbEpoch = Date(chr::year(1858) / chr::November / 17);
// Day zero of Pascal date-times. A null field reads as this day, and a field holding only a time
// is placed on it.
const Date kEmptyDate = Date(chr::year(1899) / chr::December / 30);

// Days before the epoch come out negative; 1858-11-18 gives 1.
ISC_DATE encodeDate(Date d) { return static_cast<ISC_DATE>((d - kFbEpoch).count()); }
Date decodeDate(ISC_DATE v) { return kFbEpoch + chr::days(v); }
// TimeOfDay counts microseconds, so the last two digits are dropped: 1234567 is stored as 12345
// and comes back as 1234500.
ISC_TIME encodeTime(TimeOfDay t) { return static_cast<ISC_TIME>(t.count() / 100); }
TimeOfDay decodeTime(ISC_TIME v) { return TimeOfDay(static_cast<std::int64_t>(v) * 100); }

template <typename T>
T load(const unsigned char* p) {
    T v;
    // Copied instead of read through a cast pointer, so a value may lie at any offset of the
    // message buffer without breaking alignment or aliasing rules.
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The scale plays no part here: a NUMERIC column is reported as the integer type that stores it,
// and the Field readers apply the scale. A type not listed becomes Unknown, which prepare accepts;
// reading a value that is not null from such a column then throws in asString, where the other
// readers end up too.
FieldType fieldType(unsigned sqlType, int subType) {
    switch (sqlType) {
        case SQL_SHORT: return FieldType::Smallint;
        case SQL_LONG: return FieldType::Integer;
        case SQL_INT64: return FieldType::Bigint;
        case SQL_FLOAT: return FieldType::Float;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return FieldType::Double;
        case SQL_TEXT: return FieldType::Char;
        case SQL_VARYING: return FieldType::Varchar;
        case SQL_TYPE_DATE: return FieldType::Date;
        case SQL_TYPE_TIME: return FieldType::Time;
        case SQL_TIMESTAMP: return FieldType::Timestamp;
        case SQL_BLOB: return subType == 1 ? FieldType::TextBlob : FieldType::Blob;
        case SQL_BOOLEAN: return FieldType::Boolean;
        default: return FieldType::Unknown;
    }
}

// Folds a to z only and ignores the locale. NameHash and NameEqual both rely on it, so two names
// that compare equal also hash equally.
constexpr unsigned char asciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// One "?" or column as the server describes it.
struct Described {
    unsigned type = 0;  // without the nullable bit
    bool nullable = false;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    std::string field, relation, alias;
};

struct Description {
    unsigned flags = 0;
    std::vector<Described> in, out;
};

// The order matters to describeByInfo: a bind or select marker opens a list, the count of
// variables follows, and the items from there to describe_end are repeated for each variable.
// Inputs are asked for without names, since a "?" has none to give.
constexpr unsigned char kDescribeItems[] = {
    isc_info_sql_stmt_flags,   isc_info_sql_bind,     isc_info_sql_describe_vars, isc_info_sql_sqlda_seq,
    isc_info_sql_type,         isc_info_sql_sub_type, isc_info_sql_scale,         isc_info_sql_length,
    isc_info_sql_describe_end, isc_info_sql_select,   isc_info_sql_describe_vars, isc_info_sql_sqlda_seq,
    isc_info_sql_type,         isc_info_sql_sub_type, isc_info_sql_scale,         isc_info_sql_length,
    isc_info_sql_field,        isc_info_sql_relation, isc_info_sql_alias,         isc_info_sql_describe_end};

// The statement's flags and both messages from one information request: asked one by one
// (getFlags, getInputMetadata, getOutputMetadata) each is an entry into the engine and a copy of
// every item, together a fifth of a short statement's compiling. False when the answer does not
// fit or is not understood.
bool describeByInfo(Firebird::IStatement* statement, Description& d) {
    thread_local std::array<unsigned char, 32768> buffer;
    Status st;
    statement->getInfo(&st, sizeof kDescribeItems, kDescribeItems, static_cast<unsigned>(buffer.size()), buffer.data());
    st.check();
    const unsigned char* p = buffer.data();
    const unsigned char* const end = p + buffer.size();
    std::vector<Described>* list = nullptr;
    Described* item = nullptr;
    std::size_t seen = 0;
    // Section markers and describe_end stand alone as one byte. Every other item is a code, a
    // two-byte length and that many bytes of value, and both steps are checked against the end of
    // the buffer before they are read.
    while (p < end && *p != isc_info_end) {
        const unsigned char code = *p++;
        if (code == isc_info_sql_select || code == isc_info_sql_bind) {
            // Leaving a list in which fewer variables arrived than were announced, such as 2 out
            // of 3, means the answer was cut short. Returning false sends prepare to the metadata
            // interfaces.
            if (list && seen != list->size()) return false;
            list = code == isc_info_sql_select ? &d.out : &d.in;
            item = nullptr;
            seen = 0;
            continue;
        }
        if (code == isc_info_sql_describe_end) {
            item = nullptr;
            continue;
        }
        if (end - p < 2) return false;
        const auto length = static_cast<std::size_t>(isc_portable_integer(p, 2));
        p += 2;
        if (static_cast<std::size_t>(end - p) < length) return false;
        // The value is prepared both as a number and as text, and the item's code decides which is
        // used. A name longer than 8 bytes cannot be a number and gets 0 here.
        const std::int64_t number = length <= 8 ? isc_portable_integer(p, static_cast<short>(length)) : 0;
        const std::string_view text(reinterpret_cast<const char*>(p), length);
        p += length;
        if (code == isc_info_sql_stmt_flags) {
            d.flags = static_cast<unsigned>(number);
            continue;
        }
        if (!list) return false;
        if (code == isc_info_sql_describe_vars) {
            if (number < 0) return false;
            list->resize(static_cast<std::size_t>(number));
            continue;
        }
        if (code == isc_info_sql_sqlda_seq) {
            // Variables are numbered from 1, so number 1 fills list entry 0.
            if (number < 1 || static_cast<std::size_t>(number) > list->size()) return false;
            item = &(*list)[static_cast<std::size_t>(number - 1)];
            ++seen;
            continue;
        }
        if (!item) return false;  // isc_info_truncated, isc_info_error, or out of order
        switch (code) {
            case isc_info_sql_type:
                // The lowest bit of the type says whether null is allowed: 497 is SQL_LONG (496)
                // and nullable.
                item->type = static_cast<unsigned>(number) & ~1u;
                item->nullable = (number & 1) != 0;
                break;
            case isc_info_sql_sub_type: item->subType = static_cast<int>(number); break;
            case isc_info_sql_scale: item->scale = static_cast<int>(number); break;
            case isc_info_sql_length: item->length = static_cast<unsigned>(number); break;
            case isc_info_sql_field: item->field = text; break;
            case isc_info_sql_relation: item->relation = text; break;
            case isc_info_sql_alias: item->alias = text; break;
            default: return false;
        }
    }
    // The answer counts as complete only if the loop stopped at isc_info_end and the last list
    // received all its variables.
    if (p >= end || !list || seen != list->size()) return false;
    // The information carries a text's character set (and collation) as its sub type and a blob's
    // as its scale; the metadata interfaces give them as the character set.
    for (std::vector<Described>* l : {&d.in, &d.out}) {
        // Without this move a binary column would not be recognised, because Field::asString and
        // Param::setField compare charSet with kCharsetOctets, and a blob would carry its
        // character set as a numeric scale.
        for (Described& x : *l) {
            if (x.type == SQL_TEXT || x.type == SQL_VARYING) {
                x.charSet = static_cast<unsigned>(x.subType);
                x.subType = 0;
            } else if (x.type == SQL_BLOB) {
                x.charSet = static_cast<unsigned>(x.scale);
                x.scale = 0;
            }
        }
    }
    return true;
}

void readItems(Firebird::IMessageMetadata* m, std::vector<Described>& items) {
    Status st;
    items.resize(m->getCount(&st));
    st.check();
    for (unsigned i = 0; i < items.size(); ++i) {
        Described& x = items[i];
        x.type = m->getType(&st, i);
        x.nullable = m->isNullable(&st, i);
        x.subType = m->getSubType(&st, i);
        x.scale = m->getScale(&st, i);
        x.length = m->getLength(&st, i);
        x.charSet = m->getCharSet(&st, i);
        // The names are copied into strings, so the descriptions stay valid after the metadata
        // object is released.
        x.field = m->getField(&st, i);
        x.relation = m->getRelation(&st, i);
        x.alias = m->getAlias(&st, i);
        st.check();
    }
}

// The same through the metadata interfaces, for a description too long for one answer; `out` is
// left holding the server's output message.
void describeByMetadata(Firebird::IStatement* statement, Description& d, Firebird::IMessageMetadata*& out) {
    Status st;
    d.flags = statement->getFlags(&st);
    st.check();
    Firebird::IMessageMetadata* given = statement->getInputMetadata(&st);
    st.check();
    const detail::Ref<Firebird::IMessageMetadata> in(given);
    readItems(in.get(), d.in);
    out = statement->getOutputMetadata(&st);
    if (st.failed()) {
        // `out` is the caller's p_.out. It is emptied before the throw so that the clean-up in
        // prepare does not release a pointer the failed call never filled.
        out = nullptr;
        st.check();
    }
    readItems(out, d.out);
}

// A message of `items` (each with a type, length, scale, sub type and character set), laid out
// by the client library as the server lays out its own.
template <typename Items>
detail::Ref<Firebird::IMessageMetadata> messageOf(const Items& items) {
    Status st;
    // Offsets are not chosen here. They are read back from the finished message with getOffset,
    // getNullOffset and getMessageLength.
    Firebird::IMetadataBuilder* made = detail::master()->getMetadataBuilder(&st, static_cast<unsigned>(items.size()));
    st.check();
    const detail::Ref<Firebird::IMetadataBuilder> builder(made);
    for (unsigned i = 0; i < items.size() && !st.failed(); ++i) {
        builder->setType(&st, i, items[i].type);
        builder->setLength(&st, i, items[i].length);
        builder->setScale(&st, i, items[i].scale);
        builder->setSubType(&st, i, items[i].subType);
        builder->setCharSet(&st, i, items[i].charSet);
    }
    Firebird::IMessageMetadata* m = st.failed() ? nullptr : builder->getMetadata(&st);
    st.check();
    return detail::Ref<Firebird::IMessageMetadata>(m);
}

}  // namespace

// ------------------------------------------------------------------ names

namespace detail {

std::size_t NameHash::operator()(std::string_view name) const noexcept {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a over the ASCII upper case
    // "Total" and "TOTAL" give the same hash, so a name can be looked up as the caller wrote it,
    // without building an upper-case copy.
    for (char c : name) h = (h ^ asciiUpper(static_cast<unsigned char>(c))) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(static_cast<unsigned char>(a[i])) != asciiUpper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The keys must have gone through text::upper, as prepare does with column names. An ASCII name is
// searched as it stands; "preço" is first turned into "PREÇO", since NameEqual would see "ç" and
// "Ç" as different.
NameIndex::const_iterator findName(const NameIndex& index, std::string_view name) {
    // Other letters (à..þ) change case only through the full mapping the keys were made with.
    if (platform::text::isAscii(name)) return index.find(name);
    return index.find(platform::text::upper(name));
}

}  // namespace detail

// ------------------------------------------------------------------ Query

// Firebird 3 reports a row held by another transaction as "deadlock / update
// conflicts with concurrent update / ..."; the servers the system was written
// against put "lock conflict on no wait transaction" (isc_lock_conflict) in
// front for a no-wait transaction, and callers test for that text. A no-wait
// transaction here gets that form again, the server's lines kept below it.
void Query::check(detail::Status& st) const {
    if (!st.failed()) return;
    Error e = st.error();
    st.clear();
    const bool rowConflict =
        e.hasCode(gds::deadlock) && (e.hasCode(gds::updateConflict) || e.hasCode(gds::readConflict));
    // A waiting transaction keeps the server's own form, and an error that already carries
    // lockConflict does not get it twice.
    if (rowConflict && !transaction_.options().wait && !e.hasCode(gds::lockConflict)) {
        // The vector is made one longer and filled with lockConflict, then the server's codes are
        // copied in from the second place: {deadlock, updateConflict} becomes {lockConflict,
        // deadlock, updateConflict}. gdsCode() therefore answers lockConflict, while hasCode still
        // finds the others.
        std::vector<std::intptr_t> codes(e.gdsCodes().size() + 1, gds::lockConflict);
        std::copy(e.gdsCodes().begin(), e.gdsCodes().end(), codes.begin() + 1);
        throw Error("lock conflict on no wait transaction\n-" + std::string(e.what()), -901, std::move(codes),
                    e.sqlState());
    }
    throw e;
}

Query::Query(Database& database, Transaction& transaction) : database_(database), transaction_(transaction) {}

// Both the database and the transaction are used here, to detach an open cursor and to hand back
// the statement, so both must outlive the query.
Query::~Query() {
    close();
    unprepare();
}

// The prefix keeps apart two statements compiled from one text: with the parameter check on, names
// are replaced by "?" before compiling; with it off, the text is sent as written. "select 1" is
// kept as ":select 1" or "?select 1".
std::string Query::cacheKey() const { return (paramCheck_ ? ":" : "?") + sql_; }

// Without the check the parameters are the "?" the server counted, named by position.
void Query::paramsCounted() {
    params_.clear();
    positions_.clear();
    // Two "?" give parameters "1" and "2" at positions 0 and 1. The list is built anew with each
    // call, so values bound earlier are gone.
    for (std::size_t i = 0; i < p_.described.size(); ++i) {
        params_.emplace_back(std::to_string(i + 1));
        positions_.push_back(i);
    }
}

// The statement goes back to the attachment for the next Query of the same text; its cursor is
// closed first, so whoever takes it finds it as freshly compiled.
void Query::unprepare() {
    close();
    if (!p_.statement) return;
    detail::Prepared p = std::move(p_);
    if (!database_.connected()) return;  // freed with p
    try {
        // The key is made from sql_ and paramCheck_ as they are now, so unprepare has to run
        // before either changes; otherwise the statement would be filed under a text it was not
        // compiled from.
        database_.statements().put(cacheKey(), std::move(p));
    } catch (...) {
        // Keeping is an optimisation: p is freed instead.
    }
}

void Query::release() {
    // Without the parameter check the statement stays: preparing again would count the "?" anew
    // and lose the values bound to them. Named parameters come from the text and survive losing
    // the statement.
    if (paramCheck_) unprepare();
    else close();
}

// Unlike unprepare, this frees the statement instead of caching it. prepare uses it when
// describing failed halfway, so that no later query takes a statement with missing columns or
// offsets.
void Query::discard() noexcept {
    close();
    p_.reset();
}

void Query::setSql(std::string_view sql) {
    close();
    // Setting the same text again keeps the compiled statement and the parameter list; only the
    // cursor is closed and the values become null.
    if (sql != sql_) {
        unprepare();
        sql_ = std::string(sql);
        params_.clear();
        positions_.clear();
        if (paramCheck_) {
            const PositionalSql p = toPositional(sql_);
            for (const std::string& name : p.names) {
                auto it =
                    std::find_if(params_.begin(), params_.end(), [&](const Param& x) { return x.name() == name; });
                // A name used more than once is one parameter with several positions. "A = :X or B
                // = :X or C = :Y" gives params_ X and Y and positions_ 0, 0, 1, so setting X once
                // fills both places.
                if (it == params_.end()) {
                    params_.emplace_back(name);
                    positions_.push_back(params_.size() - 1);
                } else {
                    positions_.push_back(static_cast<std::size_t>(it - params_.begin()));
                }
            }
        }
    }
    clearParams();
}

void Query::setParamCheck(bool on) {
    if (on == paramCheck_) return;
    unprepare();
    paramCheck_ = on;
    // The text is taken out and sql_ emptied because setSql skips its work when the text is
    // unchanged, and the parameters must be found again under the new rule.
    const std::string text = std::move(sql_);
    sql_.clear();
    setSql(text);
}

void Query::prepare() {
    if (p_.statement) return;
    if (sql_.empty()) throw Error("Comando SQL vazio");
    database_.checkedHandle();
    transaction_.checkedHandle();
    // A statement from the cache brings its columns, offsets and buffers along, so nothing is
    // described again. Only the numbered parameters belong to this Query and have to be recreated.
    if (detail::Prepared kept = database_.statements().take(cacheKey()); kept.statement) {
        p_ = std::move(kept);
        if (!paramCheck_) paramsCounted();
        return;
    }
    // setSql kept just the parameter names. The text with "?" in their place is produced here,
    // from the bytes in the attachment's encoding.
    std::string wire = detail::toWire(sql_, database_.latin1());
    if (paramCheck_) wire = toPositional(wire).sql;

    Status st;
    p_.statement = database_.checkedHandle()->prepare(
        &st, transaction_.checkedHandle(), static_cast<unsigned>(wire.size()), wire.c_str(),
        static_cast<unsigned>(database_.params().dialect), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        p_.statement = nullptr;
        st.check();
    }
    // Counts real compilations; a statement taken from the cache has already returned above.
    ++database_.compiled_;
    try {
        Description d;
        // Through a server the client kept the description from the prepare: asked again, it is a round trip.
        if (!database_.inProcess() || !describeByInfo(p_.statement, d)) {
            // describeByInfo may have filled part of the description before giving up, so it
            // starts again from empty.
            d = {};
            describeByMetadata(p_.statement, d, p_.out);
        }
        p_.hasCursor = (d.flags & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
        p_.described.reserve(d.in.size());
        for (const Described& x : d.in) p_.described.push_back({x.type, x.length, x.charSet, x.scale, x.subType});
        if (!paramCheck_) {
            // positions_ comes from the text and described from the server. bindInput indexes one
            // by the other, so differing counts are refused here.
            paramsCounted();
        } else if (p_.described.size() != positions_.size()) {
            throw Error("Parâmetros do comando SQL não conferem com o texto: " + sql_);
        }

        // The metadata route has already left the server's message in p_.out. After describeByInfo
        // there is only the list, and an equivalent message is built from it.
        if (!p_.out && !d.out.empty()) p_.out = messageOf(d.out).release();
        if (p_.out) {
            // One buffer serves every row of the statement. The offsets are kept as well, so that
            // reading a field needs no call to the client library.
            p_.outBuffer.assign(p_.out->getMessageLength(&st), 0);
            st.check();
            const unsigned count = p_.out->getCount(&st);
            st.check();
            p_.outOffsets.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                p_.outOffsets[i] = {p_.out->getOffset(&st, i), p_.out->getNullOffset(&st, i)};
                st.check();
            }
        }
        p_.fields.clear();
        p_.fieldIndex.clear();
        p_.fields.reserve(d.out.size());
        p_.fieldIndex.reserve(d.out.size());
        const bool latin1 = database_.latin1();
        for (const Described& x : d.out) {
            FieldInfo f;
            f.name = platform::text::upper(detail::fromWire(x.alias, latin1));
            f.column = detail::fromWire(x.field, latin1);
            f.relation = detail::fromWire(x.relation, latin1);
            f.subType = x.subType;
            f.type = fieldType(x.type, f.subType);
            f.scale = x.scale;
            f.length = x.length;
            f.charSet = x.charSet;
            f.nullable = x.nullable;
            if (f.name.empty()) f.name = platform::text::upper(f.column);
            std::string unique = f.name;
            // Repeated names get a number: three columns called ID become ID, ID_1 and ID_2. The
            // loop goes on past numbered names that an earlier column already has, so the index
            // never drops a column.
            for (int n = 1; p_.fieldIndex.count(unique); ++n) unique = f.name + "_" + std::to_string(n);
            f.name = unique;
            p_.fieldIndex.emplace(f.name, p_.fields.size());
            p_.fields.push_back(std::move(f));
        }
    } catch (...) {
        // Reached by whatever fails after the statement was compiled, including the parameter
        // count above; the query is left unprepared and may be tried again.
        discard();
        throw;
    }
}

// ---- parameters

Param* Query::findParam(std::string_view name) {
    // Declared outside the if because `name` may become a view into it and is read throughout the
    // loop.
    std::string key;
    if (!platform::text::isAscii(name)) name = key = platform::text::upper(name);
    const detail::NameEqual same;
    for (Param& p : params_)
        if (same(p.name(), name)) return &p;
    return nullptr;
}

bool Query::hasParam(std::string_view name) const { return const_cast<Query*>(this)->findParam(name) != nullptr; }

Param& Query::param(std::string_view name) {
    if (Param* p = findParam(name)) return *p;
    throw Error("Parâmetro '" + std::string(name) + "' não existe no comando SQL");
}

Param& Query::paramAt(std::size_t index) {
    if (!paramCheck_ && !p_.statement) prepare();  // the "?" are counted by the server
    // The index starts at 0, while the message counts from 1 as the names of unnamed parameters
    // do.
    if (index >= params_.size()) throw Error("Parâmetro " + std::to_string(index + 1) + " não existe no comando SQL");
    return params_[index];
}

void Query::clearParams() {
    for (Param& p : params_) p.setNull();
}

// Describes each "?" with the type of the value bound to it, so the server
// converts to the column's type; rebuilt only when the types change.
void Query::bindInput() {
    Status st;
    const std::size_t n = positions_.size();
    if (n == 0) return;

    std::vector<std::uint64_t> sig(n * 2);
    using Desc = detail::InputType;
    std::vector<Desc> descs(n);
    std::vector<std::string> wire(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Starts from what the server described. Null and blob contents keep that type, while the
        // other kinds of value replace it with their own. The same parameter may thus be sent
        // differently at two positions.
        Desc d = p_.described[i];
        const bool textual = d.type == SQL_TEXT || d.type == SQL_VARYING;
        const bool blob = d.type == SQL_BLOB;
        const ParamValue& v = params_[positions_[i]].value();
        auto textDesc = [&](std::size_t bytes, unsigned charSet) {
            // Lengths are rounded up so that nearby texts share one description.
            const unsigned len = static_cast<unsigned>(std::min<std::size_t>((bytes + 63) / 64 * 64, kMaxVarying));
            d = Desc{SQL_VARYING, std::max(len, 1u), charSet, 0, 0};
        };
        if (std::holds_alternative<std::monostate>(v)) {
            // keep the described type, sent as NULL
        } else if (blob && std::holds_alternative<std::string>(v)) {
            // stays a blob, written before the execution; a text blob takes the connection's text
            wire[i] = d.subType == 1 ? detail::toWire(std::get<std::string>(v), database_.latin1())
                                     : std::get<std::string>(v);
        } else if (blob && std::holds_alternative<Bytes>(v)) {
            wire[i] = std::get<Bytes>(v).data;
        } else if (auto* i64 = std::get_if<std::int64_t>(&v)) {
            (void)i64;
            d = Desc{SQL_INT64, 8, 0, 0, 0};
        } else if (std::holds_alternative<double>(v)) {
            d = Desc{SQL_DOUBLE, 8, 0, 0, 0};
        } else if (std::holds_alternative<Currency>(v)) {
            // A Currency is a whole number of ten-thousandths, so 12.34 travels as 123400 with
            // scale -4.
            d = Desc{SQL_INT64, 8, 0, -4, 0};
        } else if (auto* s = std::get_if<std::string>(&v)) {
            // Text keeps the described character set when the parameter is
            // text (the connection's); elsewhere the server parses it.
            wire[i] = detail::toWire(*s, database_.latin1());
            textDesc(wire[i].size(), textual ? d.charSet : kCharsetNone);
        } else if (auto* b = std::get_if<Bytes>(&v)) {
            textDesc(b->data.size(), textual ? d.charSet : kCharsetOctets);
        } else if (std::holds_alternative<Date>(v)) {
            d = Desc{SQL_TYPE_DATE, 4, 0, 0, 0};
        } else if (std::holds_alternative<Timestamp>(v)) {
            d = Desc{SQL_TIMESTAMP, 8, 0, 0, 0};
        } else if (std::holds_alternative<TimeOfDay>(v)) {
            d = Desc{SQL_TYPE_TIME, 4, 0, 0, 0};
        }
        descs[i] = d;
        // Two words describe one position: type and length, then character set, scale and sub
        // type. The scale is cut to 16 bits because it is usually negative: -4 becomes 0xfffc,
        // whereas its full sign extension would overwrite the character set.
        sig[2 * i] = (std::uint64_t{d.type} << 32) | d.length;
        sig[2 * i + 1] = (std::uint64_t{d.charSet} << 32) | (static_cast<std::uint64_t>(d.scale & 0xffff) << 16) |
                         static_cast<std::uint64_t>(d.subType & 0xffff);
    }

    // The signature is stored with the statement, so a query that takes it from the cache and
    // binds the same types reuses the message too. Layout and buffer change together, since the
    // offsets used by writeParam belong to this layout. Going from null to a value can alter the
    // signature, because null keeps the described type.
    if (!p_.in || sig != p_.inSignature) {
        releaseRef(p_.in);
        p_.in = messageOf(descs).release();
        p_.inSignature = std::move(sig);
        p_.inBuffer.assign(p_.in->getMessageLength(&st), 0);
        st.check();
    }
    // Every position is written for each execution, so no value from an earlier one remains in
    // effect in the reused buffer.
    for (std::size_t i = 0; i < n; ++i) writeParam(i, params_[positions_[i]].value(), wire[i]);
}

void Query::writeParam(std::size_t position, const ParamValue& v, const std::string& wire) {
    Status st;
    const unsigned idx = static_cast<unsigned>(position);
    unsigned char* data = p_.inBuffer.data() + p_.in->getOffset(&st, idx);
    unsigned char* nullFlag = p_.inBuffer.data() + p_.in->getNullOffset(&st, idx);
    const unsigned type = p_.in->getType(&st, idx);
    const unsigned length = p_.in->getLength(&st, idx);
    st.check();

    if (std::holds_alternative<std::monostate>(v)) {
        // The null flag is a 16-bit number: -1 for null, 0 for a value. The data bytes are left as
        // they were, as the flag makes them meaningless.
        store<std::int16_t>(nullFlag, -1);
        return;
    }
    store<std::int16_t>(nullFlag, 0);

    auto writeText = [&](const std::string& bytes) {
        // The message holds only a blob's id, so the content is sent first, within the query's
        // transaction. 70000 bytes go as segments of 32767, 32767 and 4466. An empty string
        // creates an empty blob, which is not the same as null.
        if (type == SQL_BLOB) {
            ISC_QUAD id{};
            Firebird::IBlob* blob =
                database_.checkedHandle()->createBlob(&st, transaction_.checkedHandle(), &id, 0, nullptr);
            st.check();
            for (std::size_t off = 0; off < bytes.size() && !st.failed(); off += kSegment) {
                const std::size_t len = std::min<std::size_t>(kSegment, bytes.size() - off);
                blob->putSegment(&st, static_cast<unsigned>(len), bytes.data() + off);
            }
            if (!st.failed()) blob->close(&st);
            // A successful close releases the blob interface by itself; after a failure that is
            // still to be done here, before check throws.
            if (st.failed()) {
                blob->release();
                st.check();
            }
            store(data, id);
            return;
        }
        if (bytes.size() > length) throw Error("Texto longo demais para o parâmetro");
        // A varying value is a two-byte length followed by the bytes. The described length does
        // not count those two.
        store<std::uint16_t>(data, static_cast<std::uint16_t>(bytes.size()));
        std::memcpy(data + 2, bytes.data(), bytes.size());
    };

    // Nothing is converted to the column's type here: each branch writes the exact width bindInput
    // declared for that kind of value. A new kind of value has to be added in both places.
    if (auto* i64 = std::get_if<std::int64_t>(&v)) {
        store(data, *i64);
    } else if (auto* d = std::get_if<double>(&v)) {
        store(data, *d);
    } else if (auto* c = std::get_if<Currency>(&v)) {
        store(data, c->raw());
    } else if (std::holds_alternative<std::string>(v) || std::holds_alternative<Bytes>(v)) {
        writeText(wire);
    } else if (auto* dt = std::get_if<Date>(&v)) {
        store(data, encodeDate(*dt));
    } else if (auto* ts = std::get_if<Timestamp>(&v)) {
        const Date day = platform::dateOf(*ts);
        store(data, ISC_TIMESTAMP{encodeDate(day), encodeTime(platform::timeOf(*ts))});
    } else if (auto* t = std::get_if<TimeOfDay>(&v)) {
        store(data, encodeTime(*t));
    }
}

// ---- running

void Query::open() {
    // Running again restarts the query: the old cursor goes before the shared output buffer is
    // used by a new one.
    close();
    prepare();
    if (!p_.hasCursor) throw Error("O comando SQL não retorna registros: " + sql_);
    bindInput();
    Status st;
    cursor_ = p_.statement->openCursor(&st, transaction_.checkedHandle(), positions_.empty() ? nullptr : p_.in,
                                       positions_.empty() ? nullptr : p_.inBuffer.data(), p_.out, 0);
    if (st.failed()) {
        // Emptied first, because check throws and close would otherwise act on a cursor that never
        // opened.
        cursor_ = nullptr;
        check(st);
    }
    // Registered only once the cursor exists; close undoes it. In between, transactionEnding is
    // the way to have the cursor closed before its transaction ends.
    transaction_.attach(this);
    rowsAffected_ = 0;
    // The first row is read at once, so hasRow_ already tells an empty result apart when open
    // returns.
    fetch();
}

void Query::fetch() {
    Status st;
    const int r = cursor_->fetchNext(&st, p_.outBuffer.data());
    if (st.failed()) {
        hasRow_ = false;
        try {
            check(st);
        } catch (...) {
            // The exception already holds a copy of the error, so closing with a status of its own
            // does not lose it. The query ends closed and not on a half-read row.
            close();
            throw;
        }
    }
    // Reaching the end is not an error: the cursor stays open with hasRow_ false until close.
    hasRow_ = r == Firebird::IStatus::RESULT_OK;
}

void Query::next() {
    // No fetch is made past the end, so further calls change nothing. The single row of an execute
    // has no cursor behind it, and moving on simply drops it.
    if (cursor_ && hasRow_) {
        fetch();
    } else {
        hasRow_ = false;
        singleton_ = false;
    }
}

void Query::close() {
    if (cursor_) {
        Status st;
        cursor_->close(&st);
        // A cursor that closes properly releases its own interface; one that fails to is released
        // here. The failure is not reported, since close also runs in the destructor and while
        // another error is on its way.
        if (st.failed()) cursor_->release();
        cursor_ = nullptr;
        transaction_.detach(this);
    }
    singleton_ = false;
    hasRow_ = false;
}

// Only the cursor depends on the transaction. The compiled statement is kept and can still go back
// to the cache.
void Query::transactionEnding() { close(); }

std::uint64_t Query::execute() {
    close();
    prepare();
    // A select run through execute is opened and stands on its first row. It reports 0 affected
    // rows.
    if (p_.hasCursor) {
        open();
        return 0;
    }
    bindInput();
    Status st;
    // A statement can return values without a cursor, as "insert ... returning" does. Its one row
    // lands in the same buffer a fetch would use, so fields are read in the same way.
    const bool output = !p_.fields.empty();
    p_.statement->execute(&st, transaction_.checkedHandle(), positions_.empty() ? nullptr : p_.in,
                          positions_.empty() ? nullptr : p_.inBuffer.data(), output ? p_.out : nullptr,
                          output ? p_.outBuffer.data() : nullptr);
    // Uses the query's own check, which puts row conflicts into the form callers expect, as open
    // and fetch do.
    check(st);
    rowsAffected_ = p_.statement->getAffectedRecords(&st);
    // The statement has already run by now, so failing to get the count gives 0 rather than an
    // error that would suggest it had not.
    if (st.failed()) rowsAffected_ = 0;
    if (output) {
        singleton_ = true;
        hasRow_ = true;
    }
    return rowsAffected_;
}

RowRange Query::rows() {
    // A query already open is not run again: the loop starts at its current row, so rows passed
    // before are not seen.
    if (!isOpen()) open();
    return RowRange{this};
}

RowIterator& RowIterator::operator++() {
    // The position belongs to the query, so copies of an iterator all move together and the rows
    // can be walked only once.
    q_->next();
    return *this;
}

bool RowIterator::operator==(std::default_sentinel_t) const { return !q_ || q_->eof(); }

// ---- fields

Field Query::field(std::string_view name) const {
    if (auto f = findField(name)) return *f;
    throw Error("Campo '" + std::string(name) + "' não encontrado");
}

std::optional<Field> Query::findField(std::string_view name) const {
    // Column names are known only after prepare; nothing is prepared here, and before that every
    // name is reported as not found.
    auto it = detail::findName(p_.fieldIndex, name);
    if (it == p_.fieldIndex.end()) return std::nullopt;
    return Field(this, it->second);
}

Field Query::fieldAt(std::size_t index) const {
    if (index >= p_.fields.size()) throw Error("Campo " + std::to_string(index) + " não encontrado");
    return Field(this, index);
}

const unsigned char* Query::fieldData(std::size_t index) const {
    // Having no current row looks the same as a null column. Every Field reader therefore gives
    // its empty value after the end or after close, instead of what is left in the buffer.
    if (!hasRow_) return nullptr;
    const auto [offset, nullOffset] = p_.outOffsets.at(index);
    if (load<std::int16_t>(p_.outBuffer.data() + nullOffset) != 0) return nullptr;
    return p_.outBuffer.data() + offset;
}

std::string Query::readBlob(std::size_t index) const {
    const unsigned char* p = fieldData(index);
    if (!p) return {};
    // The row holds only the blob's id. The content is fetched from the server with each call,
    // through the query's transaction, so keep the result if it is needed twice.
    ISC_QUAD id = load<ISC_QUAD>(p);
    Status st;
    Firebird::IBlob* blob = database_.checkedHandle()->openBlob(&st, transaction_.checkedHandle(), &id, 0, nullptr);
    st.check();
    std::string out;
    std::vector<char> buf(kSegment);
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, static_cast<unsigned>(buf.size()), buf.data(), &got);
        // A segment larger than the buffer arrives in several pieces, each with its own count in
        // `got`, and they are simply appended. The loop ends on a failure or when no data is left.
        if (st.failed() || r == Firebird::IStatus::RESULT_NO_DATA) break;
        out.append(buf.data(), got);
    }
    if (!st.failed()) blob->close(&st);
    if (st.failed()) {
        blob->release();
        st.check();
    }
    return out;
}

// ------------------------------------------------------------------ Param

void Param::setField(const Field& f) {
    // Null must be tested first, as the readers below would turn it into 0, an empty text or
    // 1899-12-30.
    if (f.isNull()) {
        setNull();
        return;
    }
    const FieldInfo& info = f.info();
    switch (info.type) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Bigint:
            // Chosen by what the target can hold exactly: Currency has four decimals, so scale -2
            // fits, whereas scale -6 has to go as a double.
            if (info.scale == 0) {
                setInt64(f.asInt64());
            } else if (info.scale >= -4) {
                setCurrency(f.asCurrency());
            } else {
                setDouble(f.asDouble());
            }
            break;
        case FieldType::Float:
        case FieldType::Double: setDouble(f.asDouble()); break;
        case FieldType::Date: setDate(f.asDate()); break;
        case FieldType::Time: setTime(f.asTime()); break;
        case FieldType::Timestamp: setTimestamp(f.asTimestamp()); break;
        case FieldType::Blob: setBytes(f.asBytes()); break;
        case FieldType::Char:
        case FieldType::Varchar:
            // Binary columns go as bytes, so that they are neither trimmed nor converted on the
            // way. Other text falls through to the string case, which also takes text blobs and
            // sends a boolean as "True" or "False".
            if (info.charSet == kCharsetOctets) {
                setBytes(f.asBytes());
                break;
            }
            [[fallthrough]];
        default: setString(f.asString()); break;
    }
}

// ------------------------------------------------------------------ Field

const FieldInfo& Field::info() const { return q_->p_.fields[index_]; }

bool Field::isNull() const { return q_->fieldData(index_) == nullptr; }

std::int64_t Field::asInt64() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return 0;
    const FieldInfo& f = info();
    switch (f.type) {
        // The stored integer is brought from the column's scale to scale 0: 1275 with scale -2
        // means 12.75 and is rounded to a whole number.
        case FieldType::Smallint: return rescaleRounded(load<std::int16_t>(p), f.scale, 0);
        case FieldType::Integer: return rescaleRounded(load<std::int32_t>(p), f.scale, 0);
        case FieldType::Bigint: return rescaleRounded(load<std::int64_t>(p), f.scale, 0);
        // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        case FieldType::Float: return std::llround(load<float>(p));
        case FieldType::Double: return std::llround(load<double>(p));
        case FieldType::Boolean: return *p ? 1 : 0;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::Timestamp: throw Error("Campo '" + f.name + "' não é numérico");
        default: return parseInt(asString());
    }
}

std::int32_t Field::asInt() const {
    const std::int64_t v = asInt64();
    // A value such as 3000000000 is refused instead of being cut to 32 bits.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error("Valor do campo '" + name() + "' fora da faixa de inteiro: " + std::to_string(v));
    return static_cast<std::int32_t>(v);
}

double Field::asDouble() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return 0;
    const FieldInfo& f = info();
    // 1234 with scale -2 is divided by 100 to give 12.34; multiplying by 0.01 would add the error
    // of a factor that has no exact binary form. A positive scale multiplies: 5 with scale 2 is
    // 500.
    auto scaled = [&](std::int64_t v) {
        return f.scale < 0
                   ? static_cast<double>(static_cast<long double>(v) / static_cast<long double>(pow10(-f.scale)))
                   : static_cast<double>(v * pow10(f.scale));
    };
    switch (f.type) {
        case FieldType::Smallint: return scaled(load<std::int16_t>(p));
        case FieldType::Integer: return scaled(load<std::int32_t>(p));
        case FieldType::Bigint: return scaled(load<std::int64_t>(p));
        case FieldType::Float: return load<float>(p);
        case FieldType::Double: return load<double>(p);
        case FieldType::Boolean: return *p ? 1 : 0;
        case FieldType::Date:
        case FieldType::Time:
        // Dates become Pascal date-times here, counted in days, although asInt64 refuses them.
        case FieldType::Timestamp: return platform::toPascalDateTime(asTimestamp());
        default: return parseDouble(asString());
    }
}

Currency Field::asCurrency() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return {};
    const FieldInfo& f = info();
    switch (f.type) {
        // The result is wanted in ten-thousandths, hence scale -4: 1234 with scale -2 becomes the
        // raw value 123400, without passing through a double.
        case FieldType::Smallint: return Currency::fromRaw(rescaleRounded(load<std::int16_t>(p), f.scale, -4));
        case FieldType::Integer: return Currency::fromRaw(rescaleRounded(load<std::int32_t>(p), f.scale, -4));
        case FieldType::Bigint: return Currency::fromRaw(rescaleRounded(load<std::int64_t>(p), f.scale, -4));
        case FieldType::Char:
        case FieldType::Varchar:
        case FieldType::TextBlob: {
            std::string t = platform::text::trim(asString());
            // Accepts a decimal comma: "12,5" is parsed as "12.5".
            std::replace(t.begin(), t.end(), ',', '.');
            try {
                return Currency::parse(t);
            } catch (const platform::Exception&) { conversionError(t, "numérico"); }
        }
        default: return Currency::fromDouble(asDouble());
    }
}

std::string Field::asString() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return {};
    const FieldInfo& f = info();
    const bool convert = q_->database_.latin1() && f.charSet != kCharsetOctets;
    switch (f.type) {
        case FieldType::Char: {
            std::string_view raw(reinterpret_cast<const char*>(p), f.length);
            // A fixed-length column arrives filled up with spaces, which are removed from text. In
            // a binary column a trailing 0x20 may be data, so all bytes stay.
            if (f.charSet != kCharsetOctets) {
                while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
            }
            return convert ? detail::fromWire(raw, true) : std::string(raw);
        }
        case FieldType::Varchar: {
            // The value states its own length, so trailing spaces in it are real and are kept.
            const std::uint16_t len = load<std::uint16_t>(p);
            std::string_view raw(reinterpret_cast<const char*>(p + 2), len);
            return convert ? detail::fromWire(raw, true) : std::string(raw);
        }
        case FieldType::TextBlob: return detail::fromWire(q_->readBlob(index_), q_->database_.latin1());
        case FieldType::Blob: return q_->readBlob(index_);
        case FieldType::Smallint: return formatScaled(load<std::int16_t>(p), f.scale);
        case FieldType::Integer: return formatScaled(load<std::int32_t>(p), f.scale);
        case FieldType::Bigint: return formatScaled(load<std::int64_t>(p), f.scale);
        case FieldType::Float: return formatDouble(load<float>(p));
        case FieldType::Double: return formatDouble(load<double>(p));
        case FieldType::Date: return platform::formatDateBR(asDate());
        case FieldType::Time: return platform::formatTime(asTime());
        case FieldType::Timestamp: return platform::formatDateTimeBR(asTimestamp());
        case FieldType::Boolean: return *p ? "True" : "False";
        default: throw Error("Tipo do campo '" + f.name + "' não suportado");
    }
}

// Gives stored bytes without character conversion or trimming: a Char column of length 10 always
// yields 10 bytes, padding included. Types that are neither text nor blob come back as their
// asString text.
std::string Field::asBytes() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return {};
    const FieldInfo& f = info();
    switch (f.type) {
        case FieldType::Blob:
        case FieldType::TextBlob: return q_->readBlob(index_);
        case FieldType::Char: return std::string(reinterpret_cast<const char*>(p), f.length);
        case FieldType::Varchar: return std::string(reinterpret_cast<const char*>(p + 2), load<std::uint16_t>(p));
        default: return asString();
    }
}

Date Field::asDate() const { return platform::dateOf(asTimestamp()); }

Timestamp Field::asTimestamp() const {
    const unsigned char* p = q_->fieldData(index_);
    // asDate and asTime pass through here, so a null reads as 1899-12-30 and as midnight. Callers
    // that must tell null from a real value ask isNull.
    if (!p) return platform::Timestamp(kEmptyDate);
    const FieldInfo& f = info();
    switch (f.type) {
        case FieldType::Date: return platform::Timestamp(decodeDate(load<ISC_DATE>(p)));
        case FieldType::Timestamp: {
            const auto ts = load<ISC_TIMESTAMP>(p);
            return platform::combine(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
        }
        case FieldType::Time: return platform::combine(kEmptyDate, decodeTime(load<ISC_TIME>(p)));
        case FieldType::Char:
        case FieldType::Varchar: {
            const std::string t = asString();
            if (auto v = platform::parseTimestamp(platform::text::trim(t))) return *v;
            conversionError(t, "de data");
        }
        default: {
            // Numbers are taken as Pascal date-times: 1.5 is noon on 1899-12-31. The range is
            // checked before converting. asDouble calls back into asTimestamp only for the date
            // and time types handled above, so the two cannot call each other endlessly.
            const double value = asDouble();
            if (!platform::isPascalDateTime(value)) conversionError(asString(), "de data");
            return platform::fromPascalDateTime(value);
        }
    }
}

TimeOfDay Field::asTime() const { return platform::timeOf(asTimestamp()); }

bool Field::asBoolean() const {
    const unsigned char* p = q_->fieldData(index_);
    if (!p) return false;
    if (info().type == FieldType::Boolean) return *p != 0;
    // Other types count as true when their whole-number value is not 0, so a double of 0.3 rounds
    // to 0 and reads as false.
    return asInt64() != 0;
}

}  // namespace platform::db
