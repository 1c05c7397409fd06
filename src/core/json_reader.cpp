#include "core/json_reader.h"

#include "core/column_store.h"
#include "core/number_text.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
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

ScannedNumber scanNumber(const char *const begin, const char *const end)
{
    ScannedNumber n;
    const char *p = begin;
    const auto peek = [&]() { return p < end ? *p : '\0'; };
    const auto fail = [&](rapidjson::ParseErrorCode code, const char *at) {
        n.kind = ScannedNumber::Kind::Error;
        n.error = code;
        n.stop = at;
        return n;
    };

    const bool minus = peek() == '-';
    if (minus)
        ++p;
    if (peek() == 'I' || peek() == 'N') {
        if (startsWith(p, end, "Infinity")) {
            n.floating = minus ? -HUGE_VAL : HUGE_VAL;
            p += 8;
        } else if (!minus && startsWith(p, end, "NaN")) {
            n.floating = std::numeric_limits<double>::quiet_NaN();
            p += 3;
        } else {
            return fail(rapidjson::kParseErrorValueInvalid, begin);
        }
        if (continuesToken(peek()))
            return fail(rapidjson::kParseErrorValueInvalid, begin);
        n.kind = ScannedNumber::Kind::Floating;
        n.stop = p;
        return n;
    }

    // The digits accumulate while they fit, for the exact fast path below.
    std::uint64_t mantissa = 0;
    int significant = 0; // digits in `mantissa`, leading zeros not counted
    bool inexact = false; // more digits than `mantissa` holds
    const auto take = [&](char c) {
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            if (mantissa != 0)
                ++significant;
        } else {
            inexact = true;
        }
    };

    const char *const digitsBegin = p;
    if (peek() == '0') {
        ++p;
    } else if (peek() >= '1' && peek() <= '9') {
        while (isDigit(peek()))
            take(*p++);
    } else {
        return fail(rapidjson::kParseErrorValueInvalid, p);
    }
    const int integerDigits = static_cast<int>(p - digitsBegin);

    long long fractionDigits = 0;
    bool floating = false;
    if (peek() == '.') {
        floating = true;
        ++p;
        if (!isDigit(peek()))
            return fail(rapidjson::kParseErrorNumberMissFraction, p);
        while (isDigit(peek())) {
            ++fractionDigits;
            take(*p++);
        }
    }
    long long exponent = 0;
    if (peek() == 'e' || peek() == 'E') {
        floating = true;
        ++p;
        const bool negative = peek() == '-';
        if (peek() == '+' || peek() == '-')
            ++p;
        if (!isDigit(peek()))
            return fail(rapidjson::kParseErrorNumberMissExponent, p);
        while (isDigit(peek())) {
            if (exponent < 1000000000)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negative)
            exponent = -exponent;
    }
    if (continuesToken(peek()))
        return fail(rapidjson::kParseErrorValueInvalid, begin);
    n.stop = p;

    if (!floating) {
        n.kind = ScannedNumber::Kind::Integer;
        if (integerDigits <= 18) {
            const auto magnitude = static_cast<std::int64_t>(mantissa);
            n.integer = minus ? -magnitude : magnitude;
            return n;
        }
        const auto parsed = std::from_chars(begin, p, n.integer);
        if (parsed.ec == std::errc::result_out_of_range)
            n.kind = ScannedNumber::Kind::LongInteger;
        return n;
    }

    n.kind = ScannedNumber::Kind::Floating;
    // Exact fast path: a mantissa up to 2^53 and a power of ten up to 1e22 are both exact
    // doubles, so one multiplication or division rounds correctly.
    static const double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    const long long scale = exponent - fractionDigits;
    if (!inexact && mantissa <= (std::uint64_t { 1 } << 53) && scale >= -22 && scale <= 22) {
        const auto m = static_cast<double>(mantissa);
        const double value = scale >= 0 ? m * powers[scale] : m / powers[-scale];
        n.floating = minus ? -value : value;
        return n;
    }
    const auto parsed = std::from_chars(begin, p, n.floating);
    if (parsed.ec == std::errc::result_out_of_range) {
        const double magnitude
            = decimalTextOverflows(std::string_view(begin, p - begin)) ? HUGE_VAL : 0.0;
        n.floating = minus ? -magnitude : magnitude;
    }
    return n;
}

// Bytes a plain number may take, with the bytes read past it: callers use scanPlainNumber only
// where this many remain, so it reads without bounds checks.
constexpr std::ptrdiff_t kPlainNumberRoom = 48;

// The count (0 to 8) and the value of the digits that start the eight bytes at `p`, found with
// no branch per digit: the digit counts of a data file's numbers vary too much to be predicted.
inline int leadingDigits(const char *p, std::uint64_t &value)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        word = __builtin_bswap64(word); // the first byte in the lowest bits
    // A byte is a digit when both it and it plus 6 lie in 0x30..0x3F. A carry or borrow leaves
    // a byte only for the byte after it, so every byte up to the first non-digit is judged right.
    const std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
    const std::uint64_t faults
        = ((word & high) | (((word + 0x0606060606060606u) & high) >> 4)) ^ 0x3333333333333333u;
    const int count = faults == 0 ? 8 : __builtin_ctzll(faults) / 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved to the end, as a number of eight digits with leading zeros, then pairs,
    // fours and all eight combined by multiplication.
    std::uint64_t d = (word - 0x3030303030303030u) << (64 - 8 * count);
    d = d * 10 + (d >> 8);
    const std::uint64_t pairs = 0x000000FF000000FFu;
    d = ((d & pairs) * (100 + (std::uint64_t { 1000000 } << 32))
            + ((d >> 16) & pairs) * (1 + (std::uint64_t { 10000 } << 32)))
        >> 32;
    value = d;
    return count;
}

// Adds the run of digits at `p` to `mantissa`; false when the digits would pass `limit` in all.
inline bool takeDigits(const char *&p, std::uint64_t &mantissa, int &digits, int limit)
{
    static const std::uint64_t scales[]
        = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000 };
    for (;;) {
        std::uint64_t chunk = 0;
        const int count = leadingDigits(p, chunk);
        if (digits + count > limit)
            return false;
        mantissa = mantissa * scales[count] + chunk;
        digits += count;
        p += count;
        if (count < 8)
            return true;
    }
}

// The common number of a data file read without bounds checks: up to 19 digits (18 for an
// integer), an exponent of up to three digits, and a value the exact path converts. Gives the end
// of the token, or nullptr for anything else (scanNumber then decides, errors included).
inline const char *scanPlainNumber(const char *p, double &value, bool &integer)
{
    const bool minus = *p == '-';
    p += minus;
    std::uint64_t mantissa = 0;
    int digits = 0;
    if (*p == '0') {
        ++p;
        if (isDigit(*p))
            return nullptr;
    } else {
        const char *const integerBegin = p;
        if (!takeDigits(p, mantissa, digits, 18) || p == integerBegin)
            return nullptr;
    }
    int scale = 0;
    integer = true;
    if (*p == '.') {
        integer = false;
        ++p;
        const char *const fractionBegin = p;
        if (!takeDigits(p, mantissa, digits, 19) || p == fractionBegin)
            return nullptr;
        scale = -static_cast<int>(p - fractionBegin);
    }
    if ((*p | 0x20) == 'e') {
        integer = false;
        ++p;
        const bool negative = *p == '-';
        p += *p == '-' || *p == '+';
        int exponent = 0;
        const char *const exponentBegin = p;
        while (isDigit(*p)) {
            if (p - exponentBegin == 3)
                return nullptr;
            exponent = exponent * 10 + (*p++ - '0');
        }
        if (p == exponentBegin)
            return nullptr;
        scale += negative ? -exponent : exponent;
    }
    if (continuesToken(*p))
        return nullptr;
    if (integer) {
        const auto magnitude = static_cast<std::int64_t>(mantissa);
        value = static_cast<double>(minus ? -magnitude : magnitude);
        return p;
    }
    // As in scanNumber: both factors exact, so one operation rounds correctly.
    static const double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (mantissa > (std::uint64_t { 1 } << 53) || scale < -22 || scale > 22)
        return nullptr;
    const auto m = static_cast<double>(mantissa);
    const double magnitude = scale >= 0 ? m * powers[scale] : m / powers[-scale];
    value = minus ? -magnitude : magnitude;
    return p;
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
    // With `discard`, the memory of the text is given back behind the parse.
    ValueBuilder(std::string_view text, bool columns, FileBytes *discard)
        : m_text(text), m_columns(columns), m_discard(discard)
    { }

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
                    m_store = std::make_shared<ColumnStore>((m_text.size() - offset) / 2 + 2);
                }
                top.columnStart = m_store->size();
                // Nothing before an array's first number is read again.
                if (m_discard)
                    discardBefore(static_cast<std::size_t>(begin - m_text.data()));
            }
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
        if (static_cast<int>(m_stack.size()) >= kMaxJsonDepth) {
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
    std::size_t m_discarded = 0; // bytes before this offset are given back
    Position m_discardedAt; // the position of that offset
    std::vector<Frame> m_stack;
    std::shared_ptr<ColumnStore> m_store; // the numbers of every column, made at the first
    JsonValue m_root;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

} // namespace
} // namespace talveron

// The library's number step, replaced for this reader's one instantiation by the scanner above.
template <>
template <>
void rapidjson::Reader::ParseNumber<talveron::kParseFlags, rapidjson::MemoryStream,
    talveron::ValueBuilder>(rapidjson::MemoryStream &is, talveron::ValueBuilder &handler)
{
    const talveron::ScannedNumber n = talveron::scanNumber(is.src_, is.end_);
    const auto offsetOf = [&is](const char *p) { return static_cast<std::size_t>(p - is.begin_); };
    if (n.kind == talveron::ScannedNumber::Kind::Error) {
        parseResult_.Set(n.error, offsetOf(n.stop));
        return;
    }
    const char *const begin = is.src_;
    is.src_ = n.stop;
    if (!handler.Number(n, begin)) {
        parseResult_.Set(rapidjson::kParseErrorTermination, offsetOf(begin));
        return;
    }
    // The further numbers of an array read into a column are taken here rather than one by one
    // through the parser's states. The loop stops before anything but ", number", which the
    // parser then meets exactly as it would have, and a faulty number fails as it would there.
    while (handler.collectsNumbers()) {
        const char *p = is.src_;
        while (p < is.end_ && talveron::isBlank(*p))
            ++p;
        if (p == is.end_ || *p != ',')
            break;
        ++p;
        while (p < is.end_ && talveron::isBlank(*p))
            ++p;
        if (p == is.end_ || !talveron::startsNumber(*p))
            break;
        if (is.end_ - p >= talveron::kPlainNumberRoom) {
            double value = 0.0;
            bool integer = false;
            if (const char *stop = talveron::scanPlainNumber(p, value, integer)) {
                handler.appendNumber(value, integer);
                is.src_ = stop;
                continue;
            }
        }
        const talveron::ScannedNumber next = talveron::scanNumber(p, is.end_);
        if (next.kind == talveron::ScannedNumber::Kind::Error) {
            parseResult_.Set(next.error, offsetOf(next.stop));
            return;
        }
        handler.Number(next, p);
        is.src_ = next.stop;
    }
}

namespace talveron {

namespace {

JsonReadResult parseText(std::string_view text, const JsonReadOptions &options, FileBytes *discard)
{
    JsonReadResult result;
    std::size_t nul = std::string_view::npos;
    const std::size_t valid = validUtf8Prefix(text, nul);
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
