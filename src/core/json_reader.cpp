#include "core/json_reader.h"

#include "core/column_store.h"
#include "core/number_text.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace talveron {

namespace {

// Length of the valid UTF-8 prefix of `text` (the whole text when it is valid). Overlong forms,
// surrogates and code points above U+10FFFF are invalid. `firstNul` is set to the offset of the
// first NUL byte in that prefix (npos for none), found in the same pass.
std::size_t validUtf8Prefix(std::string_view text, std::size_t &firstNul)
{
    firstNul = std::string_view::npos;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII without NUL, the bulk of any database, is passed eight bytes at a time.
        std::uint64_t word = 0;
        while (i + sizeof word <= n) {
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t zeroByte = (word - 0x0101010101010101u) & ~word;
            if (((word | zeroByte) & 0x8080808080808080u) != 0)
                break;
            i += sizeof word;
        }
        if (i == n)
            break;
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            if (c == 0 && firstNul == std::string_view::npos)
                firstNul = i;
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n)
            return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (std::size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return i;
        i += length;
    }
    return n;
}

// The same for a large text, in pieces checked beside each other. A piece begins at an ASCII
// byte, where a check in order is always between characters (no sequence takes one in), so the
// first fault of all pieces is the fault the check in order finds.
std::size_t validUtf8PrefixInPieces(std::string_view text, std::size_t &firstNul, unsigned threads)
{
    const std::size_t pieces = threads;
    std::vector<std::size_t> starts { 0 };
    for (std::size_t i = 1; i < pieces; ++i) {
        std::size_t at = std::max(starts.back(), text.size() / pieces * i);
        while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80)
            ++at;
        starts.push_back(at);
    }
    starts.push_back(text.size());
    std::vector<std::size_t> valid(pieces), nul(pieces);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < pieces; ++i) {
        const auto check = [&, i]() {
            const std::string_view piece = text.substr(starts[i], starts[i + 1] - starts[i]);
            valid[i] = starts[i] + validUtf8Prefix(piece, nul[i]);
            if (nul[i] != std::string_view::npos)
                nul[i] += starts[i];
        };
        try {
            if (i + 1 < pieces) {
                workers.emplace_back(check);
                continue;
            }
        } catch (const std::system_error &) {
            // no thread to be had: checked here
        }
        check();
    }
    for (std::thread &worker : workers)
        worker.join();
    firstNul = std::string_view::npos;
    for (std::size_t i = 0; i < pieces; ++i) {
        firstNul = std::min(firstNul, nul[i]);
        if (valid[i] != starts[i + 1])
            return valid[i];
    }
    return text.size();
}

// More than eight gain a large read little and slow the window that is built beside it.
unsigned readingThreads(const JsonReadOptions &options)
{
    return options.threads > 0 ? options.threads
                               : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

struct Position
{
    std::size_t line = 1;
    std::size_t column = 1;
};

// The position of `offset` in `text`, counted on from `p`, the position of `from`.
Position positionFrom(Position p, std::string_view text, std::size_t from, std::size_t offset)
{
    const std::size_t end = std::min(offset, text.size());
    // Line breaks are few in a large file: jump from one to the next.
    std::size_t lineStart = from;
    while (lineStart < end) {
        const void *found = std::memchr(text.data() + lineStart, '\n', end - lineStart);
        if (!found)
            break;
        ++p.line;
        p.column = 1;
        lineStart = static_cast<std::size_t>(static_cast<const char *>(found) - text.data()) + 1;
    }
    if (end > lineStart)
        p.column += end - lineStart;
    return p;
}

Position positionOf(std::string_view text, std::size_t offset)
{
    return positionFrom(Position(), text, 0, offset);
}

// One number token as it stands in the text: JSON's number grammar plus exactly NaN, Infinity
// and -Infinity. Converted here rather than by the parsing library, whose own scanner takes
// "NaN.5" and "Infinitye5", fails on 1e400 and whose full-precision conversion reads out of bounds
// on long numbers.
struct ScannedNumber
{
    enum class Kind { Integer, Floating, LongInteger, Error };
    Kind kind = Kind::Error;
    std::int64_t integer = 0;
    double floating = 0.0;
    const char *stop = nullptr; // first byte after the token (Error: where the fault is)
    rapidjson::ParseErrorCode error = rapidjson::kParseErrorNone;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A byte that may not directly follow a number: it would make the token something else.
bool continuesToken(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+'
        || c == '-' || c == '_';
}

bool startsWith(const char *p, const char *end, std::string_view word)
{
    return static_cast<std::size_t>(end - p) >= word.size()
        && std::string_view(p, word.size()) == word;
}

// The correctly rounded value of a decimal text the grammar has accepted. Beyond the double range
// it is an infinity or a zero; should the library report the range instead of rounding to it,
// the text decides which.
double decimalValue(const char *begin, const char *end)
{
    double value = 0.0;
    if (fast_float::from_chars(begin, end, value).ec == std::errc::result_out_of_range) {
        const double magnitude
            = decimalTextOverflows(std::string_view(begin, end - begin)) ? HUGE_VAL : 0.0;
        value = *begin == '-' ? -magnitude : magnitude;
    }
    return value;
}

ScannedNumber failedAt(rapidjson::ParseErrorCode code, const char *at)
{
    ScannedNumber n;
    n.kind = ScannedNumber::Kind::Error;
    n.error = code;
    n.stop = at;
    return n;
}

const char *pastDigits(const char *p, const char *end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

bool continuesTokenAt(const char *p, const char *end)
{
    return p < end && continuesToken(*p);
}

// Infinity and -Infinity, or NaN (never signed), from `p` past the sign; any other word is
// invalid from the token's `begin`.
ScannedNumber scanNamedNumber(const char *begin, const char *p, const char *end, bool minus)
{
    ScannedNumber n;
    if (startsWith(p, end, "Infinity")) {
        n.floating = minus ? -HUGE_VAL : HUGE_VAL;
        p += 8;
    } else if (!minus && startsWith(p, end, "NaN")) {
        n.floating = std::numeric_limits<double>::quiet_NaN();
        p += 3;
    } else {
        return failedAt(rapidjson::kParseErrorValueInvalid, begin);
    }
    if (continuesTokenAt(p, end))
        return failedAt(rapidjson::kParseErrorValueInvalid, begin);
    n.kind = ScannedNumber::Kind::Floating;
    n.stop = p;
    return n;
}

// JSON's integer part, fraction and exponent from `p` past the sign, then the value of the
// whole token from `begin`.
ScannedNumber scanDecimalNumber(const char *begin, const char *p, const char *end)
{
    if (p < end && *p == '0')
        ++p;
    else if (p < end && *p >= '1' && *p <= '9')
        p = pastDigits(p, end);
    else
        return failedAt(rapidjson::kParseErrorValueInvalid, p);
    bool floating = false;
    if (p < end && *p == '.') {
        floating = true;
        ++p;
        if (!(p < end && isDigit(*p)))
            return failedAt(rapidjson::kParseErrorNumberMissFraction, p);
        p = pastDigits(p, end);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        floating = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!(p < end && isDigit(*p)))
            return failedAt(rapidjson::kParseErrorNumberMissExponent, p);
        p = pastDigits(p, end);
    }
    if (continuesTokenAt(p, end))
        return failedAt(rapidjson::kParseErrorValueInvalid, begin);

    ScannedNumber n;
    n.stop = p;
    if (floating) {
        n.kind = ScannedNumber::Kind::Floating;
        n.floating = decimalValue(begin, p);
        return n;
    }
    n.kind = ScannedNumber::Kind::Integer;
    if (std::from_chars(begin, p, n.integer).ec == std::errc::result_out_of_range)
        n.kind = ScannedNumber::Kind::LongInteger;
    return n;
}

// Any number token, and every fault in one: the grammar checked byte by byte.
[[gnu::noinline]] ScannedNumber scanAnyNumber(const char *const begin, const char *const end)
{
    const bool minus = begin < end && *begin == '-';
    const char *const p = begin + minus;
    if (p < end && (*p == 'I' || *p == 'N'))
        return scanNamedNumber(begin, p, end, minus);
    return scanDecimalNumber(begin, p, end);
}

// The numbers of a data file in one pass: an integer of up to 18 digits, read exactly, or a
// decimal for fast_float to convert. Its scan is looser than JSON (01, 1., -.5, inf), so the
// integer part, the digit after a point and the byte after the token are checked here. False for
// anything else, errors included: scanAnyNumber reads those.
[[gnu::always_inline]] inline bool scanCommonNumber(
    const char *const begin, const char *const end, ScannedNumber &n)
{
    const bool minus = begin < end && *begin == '-';
    const char *const digits = begin + minus;
    const char *p = digits;
    std::uint64_t magnitude = 0;
    if (p < end && *p == '0') {
        ++p;
    } else {
        while (p < end && isDigit(*p))
            magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == digits)
            return false;
    }
    if (p == end || !continuesToken(*p)) {
        if (p - digits > 18)
            return false;
        const auto value = static_cast<std::int64_t>(magnitude);
        n.kind = ScannedNumber::Kind::Integer;
        n.integer = minus ? -value : value;
        n.stop = p;
        return true;
    }
    if (*p == '.') {
        if (p + 1 == end || !isDigit(p[1]))
            return false;
    } else if ((*p | 0x20) != 'e') {
        return false;
    }
    // From here the converter reads exactly JSON's fraction and exponent; an 'e' without
    // digits it leaves unread, and the check on the byte after the token then refuses it.
    const fast_float::from_chars_result parsed = fast_float::from_chars(begin, end, n.floating);
    if (parsed.ec != std::errc() || (parsed.ptr != end && continuesToken(*parsed.ptr)))
        return false;
    n.kind = ScannedNumber::Kind::Floating;
    n.stop = parsed.ptr;
    return true;
}

// One record filled in place: returned from two places it was copied whole, and reading that copy
// straight after its fields were written stalls longer than the common number's scan takes.
inline ScannedNumber scanNumber(const char *const begin, const char *const end)
{
    ScannedNumber n;
    if (!scanCommonNumber(begin, end, n))
        n = scanAnyNumber(begin, end);
    return n;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A byte the parser hands to the number step: digits, '-' and the first letters of NaN and
// Infinity.
bool startsNumber(char c)
{
    return isDigit(c) || c == '-' || c == 'N' || c == 'I';
}

// Builds a JsonValue from the SAX events, keeping member order and the integer/floating split.
// In column mode an array collects its numbers in one buffer while it holds nothing else; the
// first element of another kind turns the numbers read so far into values (scanned again from the
// text, so no per-number record is kept for the rare mixed array).
class ValueBuilder
{
public:
    // With `discard`, the memory of the text is given back behind the parse. `depth` is how deep
    // in the document the values read lie (a section read on its own lies within its parents).
    ValueBuilder(std::string_view text, bool columns, FileBytes *discard, int depth = 0)
        : m_text(text), m_columns(columns), m_discard(discard), m_depth(depth)
    { }
    // Columns of the values read take room for about this many numbers at first and more when
    // they need it, rather than room for every number the rest of the text could hold.
    void limitStoreTo(std::size_t numbers) { m_storeLimit = numbers; }
    // The depth of the values read next (between values only).
    void setDepth(int depth) { m_depth = depth; }

    // The line and column of an offset at or after the part of the text still held.
    Position positionOf(std::size_t offset) const
    {
        return positionFrom(m_discardedAt, m_text, m_discarded, offset);
    }

    bool tooDeep = false;

    bool Null() { return add(JsonValue()); }
    bool Bool(bool b) { return add(JsonValue(b)); }
    bool Number(const ScannedNumber &n, const char *begin)
    {
        if (!m_stack.empty() && m_stack.back().numeric) {
            Frame &top = m_stack.back();
            if (top.count++ == 0) {
                top.firstNumber = begin;
                if (!m_store) {
                    // A number takes at least two characters of the text with its separator,
                    // which bounds how many there can be.
                    const std::size_t offset = static_cast<std::size_t>(begin - m_text.data());
                    m_store = std::make_shared<ColumnStore>(
                        std::min((m_text.size() - offset) / 2 + 2, m_storeLimit));
                }
                top.columnStart = m_store->size();
                // Nothing before an array's first number is read again.
                if (m_discard)
                    discardBefore(static_cast<std::size_t>(begin - m_text.data()));
            }
            if (m_store->size() == m_store->capacity())
                growStore();
            switch (n.kind) {
            case ScannedNumber::Kind::Integer:
                m_store->append(static_cast<double>(n.integer));
                break;
            case ScannedNumber::Kind::LongInteger:
                m_store->append(LongInteger::approximationOf(tokenOf(n, begin)));
                break;
            default:
                m_store->append(n.floating);
                top.integer = false;
                break;
            }
            return true;
        }
        return add(valueOf(n, begin));
    }
    // A further number of the top array while it is read into a column.
    void appendNumber(double value, bool integer)
    {
        Frame &top = m_stack.back();
        ++top.count;
        top.integer = top.integer && integer;
        if (m_store->size() == m_store->capacity())
            growStore();
        m_store->append(value);
    }
    // Whether the top array is still being read into a column.
    bool collectsNumbers() const { return !m_stack.empty() && m_stack.back().numeric; }
    bool String(const char *s, rapidjson::SizeType length, bool)
    {
        return add(JsonValue(std::string(s, length)));
    }
    bool StartObject() { return open(JsonValue(JsonObject()), false); }
    bool Key(const char *s, rapidjson::SizeType length, bool)
    {
        m_stack.back().key.assign(s, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue(JsonArray()), m_columns); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    JsonValue take()
    {
        if (m_store)
            m_store->shrinkToFit();
        return std::move(m_root);
    }
    // The value read last, leaving the store open for the columns of further ones.
    JsonValue takeValue()
    {
        JsonValue value = std::move(m_root);
        m_root = JsonValue();
        return value;
    }

private:
    struct Frame
    {
        JsonValue container;
        std::string key;
        bool numeric = false; // an array that has held only numbers so far (they are in m_store)
        bool integer = true; // every one of them a JSON integer
        std::size_t count = 0;
        std::size_t columnStart = 0; // where its numbers begin in m_store
        const char *firstNumber = nullptr;
    };

    static std::string_view tokenOf(const ScannedNumber &n, const char *begin)
    {
        return std::string_view(begin, static_cast<std::size_t>(n.stop - begin));
    }
    static JsonValue valueOf(const ScannedNumber &n, const char *begin)
    {
        switch (n.kind) {
        case ScannedNumber::Kind::Integer:
            return JsonValue(n.integer);
        case ScannedNumber::Kind::LongInteger:
            return JsonValue(talveron::LongInteger { std::string(tokenOf(n, begin)) });
        default:
            return JsonValue(n.floating);
        }
    }

    void discardBefore(std::size_t offset)
    {
        const std::size_t unit = FileBytes::kDiscardUnit;
        const std::size_t end = offset / unit * unit;
        if (end <= m_discarded)
            return;
        m_discardedAt = positionFrom(m_discardedAt, m_text, m_discarded, end);
        m_discard->discard(m_discarded, end);
        m_discarded = end;
    }

    // The store is full while the top array collects numbers: that array's numbers move to a
    // larger one; the columns already made keep the old store alive.
    void growStore()
    {
        Frame &top = m_stack.back();
        const std::size_t held = m_store->size() - top.columnStart;
        auto larger = std::make_shared<ColumnStore>(m_store->capacity() * 2 + 16);
        for (std::size_t i = 0; i < held; ++i)
            larger->append(*m_store->at(top.columnStart + i));
        m_store->truncate(top.columnStart);
        m_store->shrinkToFit();
        m_store = std::move(larger);
        top.columnStart = 0;
    }

    // The top array gets an element that is not a number: its numbers become values.
    void leaveNumericMode()
    {
        Frame &top = m_stack.back();
        top.numeric = false;
        if (top.count > 0)
            m_store->truncate(top.columnStart);
        JsonArray &array = top.container.asArray();
        array.reserve(top.count + 1);
        const char *p = top.firstNumber;
        const char *const end = m_text.data() + m_text.size();
        for (std::size_t i = 0; i < top.count; ++i) {
            while (isBlank(*p) || *p == ',')
                ++p;
            const ScannedNumber n = scanNumber(p, end);
            array.push_back(valueOf(n, p));
            p = n.stop;
        }
    }

    bool add(JsonValue value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame &top = m_stack.back();
        if (top.numeric)
            leaveNumericMode();
        if (top.container.isArray())
            top.container.asArray().push_back(std::move(value));
        else
            top.container.asObject().set(top.key, std::move(value));
        return true;
    }
    bool open(JsonValue container, bool numeric)
    {
        if (static_cast<int>(m_stack.size()) + m_depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        // A container inside a numeric array makes that array one of values.
        if (!m_stack.empty() && m_stack.back().numeric)
            leaveNumericMode();
        Frame frame;
        frame.container = std::move(container);
        frame.numeric = numeric;
        m_stack.push_back(std::move(frame));
        return true;
    }
    bool close()
    {
        Frame &top = m_stack.back();
        JsonValue done;
        if (top.numeric) {
            if (top.count == 0)
                done = JsonValue(NumericColumn());
            else
                done = JsonValue(NumericColumn(
                    std::shared_ptr<const double>(m_store, m_store->at(top.columnStart)), top.count,
                    top.integer));
        } else {
            done = std::move(top.container);
        }
        m_stack.pop_back();
        return add(std::move(done));
    }

    std::string_view m_text;
    bool m_columns;
    FileBytes *m_discard;
    int m_depth;
    std::size_t m_storeLimit = SIZE_MAX;
    std::size_t m_discarded = 0; // bytes before this offset are given back
    Position m_discardedAt; // the position of that offset
    std::vector<Frame> m_stack;
    std::shared_ptr<ColumnStore> m_store; // the numbers of every column, made at the first
    JsonValue m_root;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;
// One value of a larger text, the parse stopping where it ends.
constexpr unsigned kValueFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

// The number step of the reader: `fail(code, offset)` records a fault.
template <typename Fail>
void readNumbers(rapidjson::MemoryStream &is, ValueBuilder &handler, Fail fail)
{
    const ScannedNumber n = scanNumber(is.src_, is.end_);
    const auto offsetOf = [&is](const char *p) { return static_cast<std::size_t>(p - is.begin_); };
    if (n.kind == ScannedNumber::Kind::Error) {
        fail(n.error, offsetOf(n.stop));
        return;
    }
    const char *const begin = is.src_;
    is.src_ = n.stop;
    if (!handler.Number(n, begin)) {
        fail(rapidjson::kParseErrorTermination, offsetOf(begin));
        return;
    }
    // The further numbers of an array read into a column are taken here rather than one by one
    // through the parser's states. The loop stops before anything but ", number", which the
    // parser then meets exactly as it would have, and a faulty number fails as it would there.
    while (handler.collectsNumbers()) {
        const char *p = is.src_;
        while (p < is.end_ && isBlank(*p))
            ++p;
        if (p == is.end_ || *p != ',')
            break;
        ++p;
        while (p < is.end_ && isBlank(*p))
            ++p;
        if (p == is.end_ || !startsNumber(*p))
            break;
        ScannedNumber next;
        if (scanCommonNumber(p, is.end_, next)) {
            const bool integer = next.kind == ScannedNumber::Kind::Integer;
            handler.appendNumber(
                integer ? static_cast<double>(next.integer) : next.floating, integer);
            is.src_ = next.stop;
            continue;
        }
        next = scanAnyNumber(p, is.end_);
        if (next.kind == ScannedNumber::Kind::Error) {
            fail(next.error, offsetOf(next.stop));
            return;
        }
        handler.Number(next, p);
        is.src_ = next.stop;
    }
}

} // namespace
} // namespace talveron

// The library's number step, replaced for this reader's instantiations by the scanner above.
template <>
template <>
void rapidjson::Reader::ParseNumber<talveron::kParseFlags, rapidjson::MemoryStream,
    talveron::ValueBuilder>(rapidjson::MemoryStream &is, talveron::ValueBuilder &handler)
{
    talveron::readNumbers(is, handler, [this](rapidjson::ParseErrorCode code, std::size_t offset) {
        parseResult_.Set(code, offset);
    });
}

template <>
template <>
void rapidjson::Reader::ParseNumber<talveron::kValueFlags, rapidjson::MemoryStream,
    talveron::ValueBuilder>(rapidjson::MemoryStream &is, talveron::ValueBuilder &handler)
{
    talveron::readNumbers(is, handler, [this](rapidjson::ParseErrorCode code, std::size_t offset) {
        parseResult_.Set(code, offset);
    });
}

namespace talveron {

namespace {

std::size_t skipBlank(std::string_view text, std::size_t p)
{
    while (p < text.size() && isBlank(text[p]))
        ++p;
    return p;
}

std::string syntaxMessage(const std::string &what, Position at)
{
    return what + " (line " + std::to_string(at.line) + ", column " + std::to_string(at.column)
        + ")";
}

// How a parse of one value of a larger text ended: where the value ends, or its fault.
struct ValueRead
{
    bool ok = false;
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0;
    bool tooDeep = false;
};

ValueRead readValueAt(std::string_view text, std::size_t at, ValueBuilder &builder)
{
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    stream.src_ = text.data() + at;
    const rapidjson::ParseResult parsed = reader.Parse<kValueFlags>(stream, builder);
    ValueRead read;
    read.ok = !parsed.IsError();
    read.code = parsed.Code();
    read.offset = parsed.IsError() ? parsed.Offset() : stream.Tell();
    read.tooDeep = builder.tooDeep;
    return read;
}

ValueRead faultAt(rapidjson::ParseErrorCode code, std::size_t offset)
{
    ValueRead read;
    read.code = code;
    read.offset = offset;
    return read;
}

// A byte that cannot begin a value, which the whole-text parse reports as an invalid value; read
// on its own, the parse would call the text empty instead.
bool closesOrSeparates(char c)
{
    return c == ',' || c == ':' || c == ']' || c == '}';
}

// The member `"name": value` whose name starts at `at`, read as the whole-text parse reads it:
// the same faults at the same offsets. `end` is where its value ends.
ValueRead readMember(std::string_view text, std::size_t at, ValueBuilder &builder,
    JsonObject::Member &member, std::size_t &end)
{
    const ValueRead name = readValueAt(text, at, builder);
    if (!name.ok)
        return name;
    member.first = builder.takeValue().asText();
    std::size_t p = skipBlank(text, name.offset);
    if (p == text.size() || text[p] != ':')
        return faultAt(rapidjson::kParseErrorObjectMissColon, p);
    p = skipBlank(text, p + 1);
    if (p == text.size() || closesOrSeparates(text[p]))
        return faultAt(rapidjson::kParseErrorValueInvalid, p);
    const ValueRead value = readValueAt(text, p, builder);
    if (value.ok) {
        member.second = builder.takeValue();
        end = value.offset;
    }
    return value;
}

// A database is one object of sections, each an object of isotopes that fill megabytes each. Such
// a text is read by several threads: each takes a stretch of the text, guesses where the first
// member of a section starts in it (a line indented like the first member was) and reads members
// on from there. The stretches are then joined in text order, and a stretch is used only where
// the reading in order arrives exactly at its first member, so a wrong guess costs time, never a
// different result. Everything else, and every fault, is read in order, as the whole-text parse
// would read it.
class SectionedParse
{
public:
    static constexpr std::size_t kDiscardStep = 4 * FileBytes::kDiscardUnit;
    // The depth of the members read member by member, the deepest: a database's element
    // columns (section, isotope, its element rates, an element).
    static constexpr int kInnerDepth = 4;

    SectionedParse(std::string_view text, const JsonReadOptions &options, FileBytes *discard)
        : m_text(text), m_options(options), m_discard(discard),
          m_inline(text, options.numberArraysAsColumns, nullptr, 1),
          m_serial(text, options.numberArraysAsColumns, nullptr, 2), m_innerSerial {
              ValueBuilder(text, options.numberArraysAsColumns, nullptr, 3),
              ValueBuilder(text, options.numberArraysAsColumns, nullptr, 4)
          }
    { }
    ~SectionedParse() { stopWorkers(); }
    SectionedParse(const SectionedParse &) = delete;
    SectionedParse &operator=(const SectionedParse &) = delete;

    JsonReadResult run()
    {
        JsonReadResult result;
        JsonObject root;
        if (!readRoot(root)) {
            stopWorkers();
            result.status = JsonReadResult::Status::SyntaxError;
            const std::string what = m_fault.tooDeep
                ? "Nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                : std::string(rapidjson::GetParseError_En(m_fault.code));
            result.error = syntaxMessage(
                what, positionFrom(m_discardedAt, m_text, m_discarded, m_fault.offset));
            return result;
        }
        stopWorkers();
        m_inline.take();
        m_serial.take();
        for (ValueBuilder &builder : m_innerSerial)
            builder.take();
        result.value = JsonValue(std::move(root));
        return result;
    }

private:
    // Members read on from a guessed first name.
    struct Run
    {
        std::size_t first = 0; // where that name starts
        int depth = 0; // the depth of its members' values
        JsonObject::Members members;
        std::size_t stop = 0; // where reading goes on: a member's name, or after a value
        bool stopsAtName = false;
    };
    struct Stretch
    {
        std::size_t begin = 0, end = 0; // the first names of its runs lie in [begin, end)
        // Another run starts after an object that closes within the stretch (where one
        // isotope ends and the next begins), so that little is left to read in order.
        std::vector<Run> runs;
        bool done = false; // under m_mutex
    };

    bool fail(const ValueRead &fault)
    {
        m_fault = fault;
        return false;
    }
    bool fail(rapidjson::ParseErrorCode code, std::size_t offset)
    {
        return fail(faultAt(code, offset));
    }

    bool readRoot(JsonObject &root)
    {
        std::size_t p = skipBlank(m_text, 0) + 1; // the caller found the '{'
        p = skipBlank(m_text, p);
        if (p < m_text.size() && m_text[p] == '}') {
            ++p;
        } else {
            for (;;) {
                if (p == m_text.size() || m_text[p] != '"')
                    return fail(rapidjson::kParseErrorObjectMissName, p);
                const ValueRead name = readValueAt(m_text, p, m_inline);
                if (!name.ok)
                    return fail(name);
                const std::string key = m_inline.takeValue().asText();
                p = skipBlank(m_text, name.offset);
                if (p == m_text.size() || m_text[p] != ':')
                    return fail(rapidjson::kParseErrorObjectMissColon, p);
                p = skipBlank(m_text, p + 1);
                if (p == m_text.size() || closesOrSeparates(m_text[p]))
                    return fail(rapidjson::kParseErrorValueInvalid, p);
                if (m_text[p] == '{') {
                    JsonObject section;
                    if (!readSection(p, section, p))
                        return false;
                    root.set(key, JsonValue(std::move(section)));
                } else {
                    const ValueRead value = readValueAt(m_text, p, m_inline);
                    if (!value.ok)
                        return fail(value);
                    root.set(key, m_inline.takeValue());
                    p = value.offset;
                }
                p = skipBlank(m_text, p);
                if (p < m_text.size() && m_text[p] == ',') {
                    p = skipBlank(m_text, p + 1);
                    continue;
                }
                if (p < m_text.size() && m_text[p] == '}') {
                    ++p;
                    break;
                }
                return fail(rapidjson::kParseErrorObjectMissCommaOrCurlyBracket, p);
            }
        }
        p = skipBlank(m_text, p);
        if (p != m_text.size())
            return fail(rapidjson::kParseErrorDocumentRootNotSingular, p);
        return true;
    }

    // The object whose '{' is at `open`, its values at `depth`; `end` is set after its '}'. A
    // section's members that are objects are read member by member too, so that the stretches
    // can be as fine as their members (a database's columns) and not hold the text and numbers
    // of a whole isotope each while they wait to be joined.
    bool readSection(std::size_t open, JsonObject &section, std::size_t &end, int depth = 2)
    {
        ValueBuilder &serial = depth == 2 ? m_serial : m_innerSerial[depth - 3];
        std::size_t p = skipBlank(m_text, open + 1);
        if (p < m_text.size() && m_text[p] == '}') {
            end = p + 1;
            return true;
        }
        for (;;) {
            if (p == m_text.size() || m_text[p] != '"')
                return fail(rapidjson::kParseErrorObjectMissName, p);
            if (!m_started && m_leads[depth].empty())
                m_leads[depth] = std::string(leadOf(open, p));
            if (!m_started && depth == kInnerDepth)
                startWorkers(p, depth);
            // At a member's name: taken from a stretch that starts here, or read in order.
            bool afterValue = true;
            if (Run *run = m_started ? stretchAt(p, depth) : nullptr) {
                for (JsonObject::Member &member : run->members)
                    section.set(member.first, std::move(member.second));
                run->members = JsonObject::Members();
                p = run->stop;
                afterValue = !run->stopsAtName;
            } else {
                const std::size_t name = p;
                std::string key;
                if (!readNameAndColon(p, serial, key))
                    return false;
                if (depth < kInnerDepth && m_text[p] == '{') {
                    JsonObject inner;
                    if (!readSection(p, inner, p, depth + 1))
                        return false;
                    section.set(key, JsonValue(std::move(inner)));
                } else {
                    // A section of plain values is read beside itself as it is; in deeper objects
                    // the stretches wait for the depth of a database's columns.
                    if (!m_started && depth == 2)
                        startWorkers(name, depth);
                    const ValueRead value = readValueAt(m_text, p, serial);
                    if (!value.ok)
                        return fail(value);
                    section.set(key, serial.takeValue());
                    p = value.offset;
                }
            }
            discardBefore(p);
            if (!afterValue)
                continue;
            p = skipBlank(m_text, p);
            if (p < m_text.size() && m_text[p] == ',') {
                p = skipBlank(m_text, p + 1);
                continue;
            }
            if (p < m_text.size() && m_text[p] == '}') {
                end = p + 1;
                return true;
            }
            return fail(rapidjson::kParseErrorObjectMissCommaOrCurlyBracket, p);
        }
    }

    // The name of the member at `p`, its ':' and the start of its value, with the faults of
    // readMember; `p` is set to where the value starts.
    bool readNameAndColon(std::size_t &p, ValueBuilder &builder, std::string &key)
    {
        const ValueRead name = readValueAt(m_text, p, builder);
        if (!name.ok)
            return fail(name);
        key = builder.takeValue().asText();
        p = skipBlank(m_text, name.offset);
        if (p == m_text.size() || m_text[p] != ':')
            return fail(rapidjson::kParseErrorObjectMissColon, p);
        p = skipBlank(m_text, p + 1);
        if (p == m_text.size() || closesOrSeparates(m_text[p]))
            return fail(rapidjson::kParseErrorValueInvalid, p);
        return true;
    }

    // The stretch whose first member's name is at `name`, once read; stretches before it are
    // passed (their guesses lay within what was read in order).
    Run *stretchAt(std::size_t name, int depth)
    {
        while (m_next < m_stretches.size()) {
            Stretch &stretch = m_stretches[m_next];
            if (stretch.begin > name)
                return nullptr;
            waitFor(stretch);
            while (m_nextRun < stretch.runs.size()) {
                Run &run = stretch.runs[m_nextRun];
                if (run.first > name)
                    return nullptr;
                ++m_nextRun;
                if (run.first == name && run.depth == depth && !run.members.empty())
                    return &run;
            }
            m_nextRun = 0;
            passed();
        }
        return nullptr;
    }

    // A line break, the indent and the '"' of the name at `name`, when it stands on a line of its
    // own after the '{' at `open`; empty otherwise.
    std::string_view leadOf(std::size_t open, std::size_t name) const
    {
        const std::size_t lineBreak = m_text.rfind('\n', name);
        if (lineBreak == std::string_view::npos || lineBreak < open)
            return {};
        for (std::size_t i = lineBreak + 1; i < name; ++i)
            if (m_text[i] != ' ' && m_text[i] != '\t')
                return {};
        return m_text.substr(lineBreak, name + 1 - lineBreak);
    }

    // Stretches guess names at `depth` and, where the object above was entered at a name of its
    // own line, one level up too: the few columns of an isotope beside its element rates.
    void startWorkers(std::size_t firstName, int depth)
    {
        m_started = true;
        m_workerDepth = depth;
        if (m_leads[depth].empty())
            return;
        if (depth > 2 && (m_leads[depth - 1].empty() || m_leads[depth - 1] == m_leads[depth]))
            m_leads[depth - 1].clear();
        for (int d = 2; d < depth - 1; ++d)
            m_leads[d].clear();
        for (const std::string &lead : m_leads)
            m_leadMargin = std::max(m_leadMargin, lead.size());

        const unsigned threads = readingThreads(m_options);
        const std::size_t rest = m_text.size() - firstName;
        // Many stretches per thread keep them busy when sections differ in size, and bound how
        // much of the text waits, read, to be joined: until then both its text and its numbers
        // are held.
        const std::size_t length
            = std::max<std::size_t>(std::max<std::size_t>(m_options.sectionsInParallelFrom / 4, 1),
                rest / (16 * static_cast<std::size_t>(threads)));
        for (std::size_t begin = firstName; begin < m_text.size(); begin += length) {
            Stretch stretch;
            stretch.begin = begin;
            stretch.end = std::min(m_text.size(), begin + length);
            m_stretches.push_back(std::move(stretch));
        }
        try {
            for (unsigned i = 0; i < threads && i < m_stretches.size(); ++i)
                m_workers.emplace_back([this]() { work(); });
        } catch (const std::system_error &) {
            // Fewer threads than asked for, or none: what no stretch covers is read in order.
            if (m_workers.empty())
                m_stretches.clear();
        }
    }

    // One builder, and so one store of numbers, per thread for all the stretches it reads: a
    // store per stretch would round each up to a large page.
    ValueBuilder stretchBuilder() const
    {
        ValueBuilder builder(m_text, m_options.numberArraysAsColumns, nullptr, m_workerDepth);
        // Room for the numbers this thread's share of the text usually holds (about ten bytes
        // each); more is taken when they need it. Room for every number it could hold would be
        // four times the text, and memory is cleared a large page at a time where first written.
        const unsigned threads = readingThreads(m_options);
        builder.limitStoreTo((m_text.size() - m_stretches.front().begin) / threads / 8 + 16);
        return builder;
    }

    void work()
    {
        ValueBuilder builder = stretchBuilder();
        for (;;) {
            const std::size_t index = m_taken.fetch_add(1);
            if (index >= m_stretches.size() || !waitToRead(index))
                break;
            Stretch &stretch = m_stretches[index];
            try {
                if (!readStretch(stretch, builder)) {
                    // A read that stopped part way leaves the builder inside a value.
                    builder.take();
                    builder = stretchBuilder();
                }
            } catch (...) {
                // Out of memory and the like: the members are read in order instead, where the
                // failure is reported.
                stretch.runs.clear();
                builder.take();
                builder = stretchBuilder();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                stretch.done = true;
            }
            m_doneChanged.notify_all();
        }
        builder.take();
    }

    enum class RunEnd { Fault, AtName, AfterValue, BeforeObject };

    // False when a member could not be read (the builder is then left inside it).
    bool readStretch(Stretch &stretch, ValueBuilder &builder)
    {
        std::size_t from = stretch.begin;
        for (;;) {
            Run run;
            run.first = guessName(from, stretch.end, run.depth);
            if (run.first == std::string_view::npos)
                return true;
            builder.setDepth(run.depth);
            std::size_t next = 0;
            const RunEnd end = readRun(run, builder, stretch.end, next);
            stretch.runs.push_back(std::move(run));
            if (end == RunEnd::Fault)
                return false;
            if (end == RunEnd::AtName)
                return true;
            from = next;
        }
    }

    // The first place in [begin, end) where a line starts like a member's name of a depth the
    // stretches read (a guess), and that depth.
    std::size_t guessName(std::size_t begin, std::size_t end, int &depth) const
    {
        std::size_t best = std::string_view::npos;
        for (int d = m_workerDepth - 1; d <= m_workerDepth; ++d) {
            const std::string &lead = m_leads[d];
            if (lead.empty())
                continue;
            // A line break just before `begin` may start the guess of a name at `begin`.
            std::size_t from = begin - std::min(begin, lead.size() - 1);
            const std::size_t limit = std::min(end, best);
            const std::string_view searched
                = m_text.substr(0, std::min(m_text.size(), limit + lead.size() - 1));
            for (;;) {
                const std::size_t found = searched.find(lead, from);
                if (found == std::string_view::npos || found + lead.size() - 1 >= limit)
                    break;
                if (found + lead.size() - 1 >= begin) {
                    best = found + lead.size() - 1;
                    depth = d;
                    break;
                }
                from = found + 1;
            }
        }
        return best;
    }

    // Reads members from run.first on until a name at or after `end`, the end of their object,
    // a member whose value is an object of the depth below (read member by member), or a fault
    // (the builder then left inside the member). `next` is where to guess again.
    RunEnd readRun(Run &run, ValueBuilder &builder, std::size_t end, std::size_t &next)
    {
        const bool stopAtObjects = run.depth < m_workerDepth;
        std::size_t name = run.first;
        for (;;) {
            if (stopAtObjects) {
                const ValueRead read = readValueAt(m_text, name, builder);
                builder.takeValue();
                std::size_t p = read.ok ? skipBlank(m_text, read.offset) : m_text.size();
                if (p < m_text.size() && m_text[p] == ':')
                    p = skipBlank(m_text, p + 1);
                if (p < m_text.size() && m_text[p] == '{') {
                    run.stop = name;
                    run.stopsAtName = true;
                    next = p + 1;
                    return RunEnd::BeforeObject;
                }
            }
            JsonObject::Member member;
            std::size_t after = 0;
            if (!readMember(m_text, name, builder, member, after).ok) {
                run.stop = name;
                run.stopsAtName = true;
                return RunEnd::Fault;
            }
            run.members.push_back(std::move(member));
            const std::size_t p = skipBlank(m_text, after);
            if (p < m_text.size() && m_text[p] == ',') {
                const std::size_t following = skipBlank(m_text, p + 1);
                if (following < m_text.size() && m_text[following] == '"') {
                    if (following >= end) {
                        run.stop = following;
                        run.stopsAtName = true;
                        return RunEnd::AtName;
                    }
                    name = following;
                    continue;
                }
            }
            run.stop = after;
            run.stopsAtName = false;
            next = after;
            return RunEnd::AfterValue;
        }
    }

    // The first stretch not yet joined moves on: a thread waiting to read further ahead may go.
    void passed()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_next;
        }
        m_joinedChanged.notify_all();
    }

    // Waits until the stretch `index` lies within reach of the joining: a thread that ran far
    // ahead would hold the text and the numbers of all it read until then.
    bool waitToRead(std::size_t index)
    {
        const std::size_t reach = 2 * static_cast<std::size_t>(readingThreads(m_options));
        std::unique_lock<std::mutex> lock(m_mutex);
        m_joinedChanged.wait(lock, [&]() { return index < m_next + reach || m_stopping.load(); });
        return !m_stopping.load();
    }

    void waitFor(const Stretch &stretch)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneChanged.wait(lock, [&stretch]() { return stretch.done; });
    }

    void stopWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping.store(true);
        }
        m_joinedChanged.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
    }

    // Gives back the memory of the text before `offset`, which nothing reads again: every
    // stretch not yet joined reads from a little before its begin on.
    void discardBefore(std::size_t offset)
    {
        if (!m_discard)
            return;
        if (m_next < m_stretches.size())
            offset = std::min(offset, m_stretches[m_next].begin - m_leadMargin);
        // Each give-back stops every thread of the program a moment (their views of the memory
        // are updated), so it is done in steps of several large pages.
        const std::size_t unit = FileBytes::kDiscardUnit;
        const std::size_t end = offset / unit * unit;
        if (end < m_discarded + kDiscardStep)
            return;
        m_discardedAt = positionFrom(m_discardedAt, m_text, m_discarded, end);
        m_discard->discard(m_discarded, end);
        m_discarded = end;
    }

    std::string_view m_text;
    const JsonReadOptions &m_options;
    FileBytes *m_discard;
    ValueBuilder m_inline; // the values of the outer object that are not sections
    ValueBuilder m_serial; // the members of sections read in order
    ValueBuilder m_innerSerial[2]; // the members of a section's objects (and theirs) read in order
    ValueRead m_fault;
    std::size_t m_discarded = 0;
    Position m_discardedAt;

    bool m_started = false;
    int m_workerDepth = 0; // the depth of the members the stretches read
    // By depth: a line break, the indent and the '"' of the first member's name. Copies: the
    // text they were found in is given back as the reading goes on.
    std::string m_leads[kInnerDepth + 1];
    std::size_t m_leadMargin = 0; // the longest of them
    std::vector<Stretch> m_stretches;
    std::size_t m_next = 0; // the first stretch not yet joined
    std::size_t m_nextRun = 0; // its first run not yet joined
    std::atomic<std::size_t> m_taken { 0 };
    std::atomic<bool> m_stopping { false };
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    std::condition_variable m_joinedChanged;
    std::vector<std::thread> m_workers;
};

JsonReadResult parseText(std::string_view text, const JsonReadOptions &options, FileBytes *discard)
{
    JsonReadResult result;
    std::size_t nul = std::string_view::npos;
    const bool inSections = text.size() >= options.sectionsInParallelFrom && options.threads != 1;
    const std::size_t valid = inSections
        ? validUtf8PrefixInPieces(text, nul, readingThreads(options))
        : validUtf8Prefix(text, nul);
    if (valid != text.size()) {
        result.status = JsonReadResult::Status::InvalidEncoding;
        static const char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(text[valid]);
        const Position at = positionOf(text, valid);
        result.error = std::string("Invalid UTF-8 byte 0x") + hex[byte >> 4] + hex[byte & 15]
            + " at line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
        return result;
    }

    // The stream reports a NUL byte as the end of the text, so a NUL would silently cut the
    // document short; JSON never allows one unescaped.
    if (nul != std::string_view::npos) {
        const Position at = positionOf(text, nul);
        result.status = JsonReadResult::Status::SyntaxError;
        result.error = "Invalid control character at line " + std::to_string(at.line) + ", column "
            + std::to_string(at.column);
        return result;
    }

    const std::size_t start = skipBlank(text, 0);
    if (text.size() >= options.sectionsInParallelFrom && options.threads != 1 && start < text.size()
        && text[start] == '{')
        return SectionedParse(text, options, discard).run();

    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    ValueBuilder builder(text, options.numberArraysAsColumns, discard);
    const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, builder);
    if (parsed.IsError()) {
        const Position at = builder.positionOf(parsed.Offset());
        const std::string what = builder.tooDeep
            ? "Nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels"
            : std::string(rapidjson::GetParseError_En(parsed.Code()));
        result.status = JsonReadResult::Status::SyntaxError;
        result.error = what + " (line " + std::to_string(at.line) + ", column "
            + std::to_string(at.column) + ")";
        return result;
    }
    result.value = builder.take();
    return result;
}

} // namespace

JsonReadResult parseJson(std::string_view text, const JsonReadOptions &options)
{
    return parseText(text, options, nullptr);
}

JsonReadResult parseJson(FileBytes text, const JsonReadOptions &options)
{
    return parseText(text.view(), options, &text);
}

} // namespace talveron
