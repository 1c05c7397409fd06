#include "core/json_writer.h"

#include "core/number_text.h"

#include <charconv>
#include <cmath>

namespace talveron {

namespace {

void appendHex4(std::string &out, unsigned codeUnit)
{
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(codeUnit >> shift) & 0xF];
}

// Decodes one UTF-8 sequence at `i`; returns the code point and advances `i`. A byte that does not
// start a valid sequence is returned as itself, so nothing is ever lost.
unsigned decodeUtf8(const std::string &s, std::size_t &i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    std::size_t length = 0;
    unsigned cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    }
    if (length == 0 || i + length > s.size()) {
        ++i;
        return c;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

void writeText(std::string &out, const std::string &text)
{
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned cp = decodeUtf8(text, i);
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (cp >= 0x20 && cp < 0x7F) {
                out += static_cast<char>(cp);
            } else if (cp > 0xFFFF) {
                const unsigned v = cp - 0x10000;
                appendHex4(out, 0xD800 + (v >> 10));
                appendHex4(out, 0xDC00 + (v & 0x3FF));
            } else {
                appendHex4(out, cp);
            }
        }
    }
    out += '"';
}

std::string floatingText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return numberText(value);
}

// An element of an integer column as digits; one beyond the 64-bit range (held as the nearest
// double) prints as that double's exact whole value.
std::string integerText(double value)
{
    if (value > -9.2e18 && value < 9.2e18)
        return numberText(static_cast<std::int64_t>(value));
    if (!std::isfinite(value))
        return floatingText(value);
    char buffer[400];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, res.ptr);
}

class Writer
{
public:
    Writer(int indent, const char *lineBreak) : m_indent(indent), m_lineBreak(lineBreak) { }

    void write(const JsonValue &value, int level)
    {
        switch (value.kind()) {
        case JsonValue::Kind::Null:
            m_out += "null";
            break;
        case JsonValue::Kind::Bool:
            m_out += value.asBool() ? "true" : "false";
            break;
        case JsonValue::Kind::Integer:
            m_out += numberText(value.asInteger());
            break;
        case JsonValue::Kind::Floating:
            m_out += floatingText(value.asFloating());
            break;
        case JsonValue::Kind::LongInteger:
            m_out += value.asLongInteger().digits;
            break;
        case JsonValue::Kind::Text:
            writeText(m_out, value.asText());
            break;
        case JsonValue::Kind::Array:
            writeSequence(value.asArray().size(), level, '[', ']',
                [&](std::size_t i) { write(value.asArray()[i], level + 1); });
            break;
        case JsonValue::Kind::Object: {
            const auto &members = value.asObject().members();
            writeSequence(members.size(), level, '{', '}', [&](std::size_t i) {
                writeText(m_out, members[i].first);
                m_out += ": ";
                write(members[i].second, level + 1);
            });
            break;
        }
        case JsonValue::Kind::Column: {
            const NumericColumn &column = value.asColumn();
            writeSequence(column.size(), level, '[', ']', [&](std::size_t i) {
                if (column.isInteger())
                    m_out += integerText(column[i]);
                else
                    m_out += floatingText(column[i]);
            });
            break;
        }
        }
    }

    std::string take() { return std::move(m_out); }

private:
    template <typename WriteItem>
    void writeSequence(std::size_t count, int level, char open, char close, WriteItem writeItem)
    {
        m_out += open;
        if (count == 0) {
            m_out += close;
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            m_out += m_lineBreak;
            m_out.append(static_cast<std::size_t>(m_indent * (level + 1)), ' ');
            writeItem(i);
            if (i + 1 < count)
                m_out += ',';
        }
        m_out += m_lineBreak;
        m_out.append(static_cast<std::size_t>(m_indent * level), ' ');
        m_out += close;
    }

    int m_indent;
    const char *m_lineBreak;
    std::string m_out;
};

} // namespace

std::string writeJson(const JsonValue &value, int indent, const char *lineBreak)
{
    Writer writer(indent, lineBreak);
    writer.write(value, 0);
    return writer.take();
}

} // namespace talveron
