#include "core/json_reader.h"

#include "core/column_store.h"
#include "core/number_text.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <fast_float/fast_float.h>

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

// Any number token, and every fault in one: the grammar checked byte by byte.
[[gnu::noinline]] ScannedNumber scanAnyNumber(const char *const begin, const char *const end)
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

    if (peek() == '0') {
        ++p;
    } else if (peek() >= '1' && peek() <= '9') {
        while (isDigit(peek()))
            ++p;
    } else {
        return fail(rapidjson::kParseErrorValueInvalid, p);
    }
    bool floating = false;
    if (peek() == '.') {
        floating = true;
        ++p;
        if (!isDigit(peek()))
            return fail(rapidjson::kParseErrorNumberMissFraction, p);
        while (isDigit(peek()))
            ++p;
    }
    if (peek() == 'e' || peek() == 'E') {
        floating = true;
        ++p;
        if (peek() == '+' || peek() == '-')
            ++p;
        if (!isDigit(peek()))
            return fail(rapidjson::kParseErrorNumberMissExponent, p);
        while (isDigit(peek()))
            ++p;
    }
    if (continuesToken(peek()))
        return fail(rapidjson::kParseErrorValueInvalid, begin);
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
        talveron::ScannedNumber next;
        if (talveron::scanCommonNumber(p, is.end_, next)) {
            const bool integer = next.kind == talveron::ScannedNumber::Kind::Integer;
            handler.appendNumber(
                integer ? static_cast<double>(next.integer) : next.floating, integer);
            is.src_ = next.stop;
            continue;
        }
        next = talveron::scanAnyNumber(p, is.end_);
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
