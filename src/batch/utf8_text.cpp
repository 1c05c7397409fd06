/*
 * Checks text for well-formed UTF-8 and makes control characters visible in messages. The check
 * walks from sequence to sequence: leadOf gives the length and the range of the second byte, and
 * the bytes after it need only be continuation bytes.
 */
#include "batch/utf8_text.h"

namespace talveron::batch {

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the sequence that `lead` begins and the range its second byte must lie in; 0
// for a byte that begins none.
struct Lead
{
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead leadOf(unsigned char lead)
{
    if (inRange(lead, 0xC2, 0xDF))
        return { 2 };
    if (lead == 0xE0)
        return { 3, 0xA0, 0xBF }; // no overlong form
    // 0xED also lies in the range 0xE1 to 0xEF below, so its narrower case must be tested first.
    if (lead == 0xED)
        return { 3, 0x80, 0x9F }; // no surrogate
    if (inRange(lead, 0xE1, 0xEF))
        return { 3 };
    if (lead == 0xF0)
        return { 4, 0x90, 0xBF };
    if (lead == 0xF4)
        return { 4, 0x80, 0x8F }; // nothing above U+10FFFF
    if (inRange(lead, 0xF1, 0xF3))
        return { 4 };
    // Stray continuation bytes, 0xC0, 0xC1 and anything from 0xF5 up end here.
    return {};
}

} // namespace

std::size_t invalidUtf8Offset(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = leadOf(byte);
        // The length is checked before any later byte is read. Text ending in E2 82 yields the
        // offset of E2, as three bytes are needed.
        if (lead.length == 0 || i + lead.length > text.size())
            return i;
        if (!inRange(static_cast<unsigned char>(text[i + 1]), lead.low, lead.high))
            return i;
        // A bad later byte also reports the offset of its lead.
        for (std::size_t k = 2; k < lead.length; ++k)
            if (!inRange(static_cast<unsigned char>(text[i + k]), 0x80, 0xBF))
                return i;
        i += lead.length;
    }
    return std::string_view::npos;
}

std::string printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned they pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            static const char kDigits[] = "0123456789abcdef";
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xF];
        }
    }
    return shown;
}

} // namespace talveron::batch
