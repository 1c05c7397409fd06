#include "core/json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <string>
#include <vector>

namespace talveron {

namespace {

// Length of the valid UTF-8 prefix of `text` (the whole text when it is valid). Overlong forms,
// surrogates and code points above U+10FFFF are invalid.
std::size_t validUtf8Prefix(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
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

// The parsing library also takes "Inf", "-Inf" and "-NaN", which are neither JSON nor one of the
// three tokens this reader adds (NaN, Infinity, -Infinity). Gives the offset of the first such
// token outside a text, or npos.
std::size_t firstForeignToken(std::string_view text)
{
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == 'I' && text.substr(i, 8) != "Infinity") {
            return i;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == 'N') {
            return i;
        }
    }
    return std::string_view::npos;
}

struct Position
{
    std::size_t line = 1;
    std::size_t column = 1;
};

Position positionOf(std::string_view text, std::size_t offset)
{
    Position p;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// Builds a JsonValue from the SAX events, keeping member order and the integer/floating split.
class ValueBuilder
{
public:
    bool tooDeep = false;

    bool Null() { return add(JsonValue()); }
    bool Bool(bool b) { return add(JsonValue(b)); }
    bool Int(int i) { return add(JsonValue(static_cast<std::int64_t>(i))); }
    bool Uint(unsigned u) { return add(JsonValue(static_cast<std::int64_t>(u))); }
    bool Int64(std::int64_t i) { return add(JsonValue(i)); }
    bool Uint64(std::uint64_t u)
    {
        // Beyond the signed range an integer can only be kept as a number, not as an integer.
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return add(JsonValue(static_cast<double>(u)));
        return add(JsonValue(static_cast<std::int64_t>(u)));
    }
    bool Double(double d) { return add(JsonValue(d)); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *s, rapidjson::SizeType length, bool)
    {
        return add(JsonValue(std::string(s, length)));
    }
    bool StartObject() { return open(JsonValue(JsonObject())); }
    bool Key(const char *s, rapidjson::SizeType length, bool)
    {
        m_stack.back().key.assign(s, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue(JsonArray())); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    JsonValue take() { return std::move(m_root); }

private:
    struct Frame
    {
        JsonValue container;
        std::string key;
    };

    bool add(JsonValue value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame &top = m_stack.back();
        if (top.container.isArray())
            top.container.asArray().push_back(std::move(value));
        else
            top.container.asObject().set(top.key, std::move(value));
        return true;
    }
    bool open(JsonValue container)
    {
        if (static_cast<int>(m_stack.size()) >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        m_stack.push_back({ std::move(container), std::string() });
        return true;
    }
    bool close()
    {
        JsonValue done = std::move(m_stack.back().container);
        m_stack.pop_back();
        return add(std::move(done));
    }

    std::vector<Frame> m_stack;
    JsonValue m_root;
};

} // namespace

JsonReadResult parseJson(std::string_view text)
{
    JsonReadResult result;
    const std::size_t valid = validUtf8Prefix(text);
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
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const Position at = positionOf(text, nul);
        result.status = JsonReadResult::Status::SyntaxError;
        result.error = "Invalid control character at line " + std::to_string(at.line) + ", column "
            + std::to_string(at.column);
        return result;
    }

    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag
        | rapidjson::kParseFullPrecisionFlag;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    ValueBuilder builder;
    const rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, builder);
    const std::size_t foreign = firstForeignToken(text);
    if (foreign != std::string_view::npos && (!parsed.IsError() || foreign < parsed.Offset())) {
        const Position at = positionOf(text, foreign);
        result.status = JsonReadResult::Status::SyntaxError;
        result.error = "Invalid value. (line " + std::to_string(at.line) + ", column "
            + std::to_string(at.column) + ")";
        return result;
    }
    if (parsed.IsError()) {
        const Position at = positionOf(text, parsed.Offset());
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

} // namespace talveron
