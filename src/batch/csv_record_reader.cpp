#include "batch/csv_record_reader.h"

#include "batch/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace talveron::batch {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Sets the record's error unless an earlier one was found.
void fail(CsvRecord &record, std::size_t line, std::size_t field, const char *message)
{
    if (record.error)
        return;
    record.error = message;
    record.errorLine = line;
    record.errorField = field;
}

// A field's bytes must be text: UTF-8 without NUL. The error names the line of the bad byte.
void checkText(CsvRecord &record, std::size_t field)
{
    const std::string &text = record.fields[field];
    const std::size_t bad = invalidUtf8Offset(text);
    const std::size_t nul = text.find('\0');
    if (bad == std::string::npos && nul == std::string::npos)
        return;
    const std::size_t at = std::min(bad, nul);
    const std::size_t line = record.fieldLines[field]
        + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    fail(record, line, field + 1,
        at == nul ? "NUL byte in the field" : "invalid UTF-8 in the field");
}

} // namespace

void CsvRecordReader::skipLineBreak()
{
    if (m_text[m_position] == '\r' && m_position + 1 < m_text.size()
        && m_text[m_position + 1] == '\n')
        ++m_position;
    ++m_position;
    ++m_line;
}

bool CsvRecordReader::skipToRecord()
{
    while (m_position < m_text.size()) {
        std::size_t at = m_position;
        while (at < m_text.size() && isBlank(m_text[at]))
            ++at;
        const bool blank = at == m_text.size() || isLineBreak(m_text[at]);
        if (!blank && m_text[at] != '#')
            return true;
        while (at < m_text.size() && !isLineBreak(m_text[at]))
            ++at;
        m_position = at;
        if (m_position < m_text.size())
            skipLineBreak();
    }
    return false;
}

bool CsvRecordReader::skip()
{
    if (!skipToRecord())
        return false;
    // A line without quotation marks or a CR is one record that ends at its LF, found in a few
    // passes over the bytes rather than one state step for each.
    const char *const begin = m_text.data() + m_position;
    const std::size_t rest = m_text.size() - m_position;
    const void *lineFeed = std::memchr(begin, '\n', rest);
    const std::size_t length
        = lineFeed ? static_cast<std::size_t>(static_cast<const char *>(lineFeed) - begin) : rest;
    if (!std::memchr(begin, '"', length) && !std::memchr(begin, '\r', length)) {
        m_position += length;
        if (m_position < m_text.size())
            skipLineBreak();
        return true;
    }
    CsvRecord record;
    walk<false>(record);
    return true;
}

bool CsvRecordReader::next(CsvRecord &record)
{
    if (!skipToRecord())
        return false;
    readRecord(record);
    return true;
}

void CsvRecordReader::readRecord(CsvRecord &record)
{
    const std::size_t start = m_position;
    const std::size_t line = m_line;
    // First only the record's extent, so that a huge one is never split into fields.
    if (walk<false>(record) - start > kMaximumRecordBytes) {
        record.fields.clear();
        record.fieldLines.clear();
        record.firstLine = line;
        // An unclosed quotation mark that ran to the end is what made the record so long.
        fail(record, line, 1, "line longer than 1 MB");
        return;
    }
    m_position = start;
    m_line = line;
    walk<true>(record);
}

namespace {

// The state of one record being walked; with `kStore` its fields are kept in the record.
template <bool kStore> class RecordWalk
{
public:
    RecordWalk(CsvRecord &record, std::size_t line) : m_record(record)
    {
        m_record.error.reset();
        m_record.firstLine = line;
        beginField(line);
    }

    void beginField(std::size_t line)
    {
        if constexpr (kStore) {
            if (m_count == m_record.fields.size()) {
                m_record.fields.emplace_back();
                m_record.fieldLines.push_back(line);
            }
            m_field = &m_record.fields[m_count];
            m_field->clear();
            m_record.fieldLines[m_count] = line;
        }
        ++m_count;
        quoted = afterQuote = false;
        blanksOnly = true;
    }
    void append(char c)
    {
        if constexpr (kStore)
            m_field->push_back(c);
    }
    void openQuote(std::size_t line)
    {
        if constexpr (kStore)
            m_field->clear();
        quoted = true;
        m_quoteLine = line;
        m_quoteField = m_count;
    }
    void fail(std::size_t line, const char *message)
    {
        if constexpr (kStore)
            talveron::batch::fail(m_record, line, m_count, message);
    }
    void finish()
    {
        if (quoted) {
            // The rest of the text went into the field: this is the one error that explains it.
            m_record.error.reset();
            talveron::batch::fail(m_record, m_quoteLine, m_quoteField, "quotation mark not closed");
        }
        if constexpr (kStore) {
            m_record.fields.resize(m_count);
            m_record.fieldLines.resize(m_count);
            for (std::size_t i = 0; i < m_count; ++i)
                checkText(m_record, i);
        }
    }

    bool quoted = false; // inside a quoted field
    bool afterQuote = false; // the field's closing quotation mark has been read
    bool blanksOnly = true; // the field holds nothing but blanks so far

private:
    CsvRecord &m_record;
    std::size_t m_count = 0;
    std::string *m_field = nullptr;
    std::size_t m_quoteLine = 0;
    std::size_t m_quoteField = 0;
};

} // namespace

template <bool kStore> std::size_t CsvRecordReader::walk(CsvRecord &record)
{
    RecordWalk<kStore> walk(record, m_line);
    std::size_t end = m_text.size();
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (walk.quoted) {
            if (c == '"' && m_position + 1 < m_text.size() && m_text[m_position + 1] == '"') {
                walk.append('"');
                ++m_position;
            } else if (c == '"') {
                walk.quoted = false;
                walk.afterQuote = true;
            } else if (isLineBreak(c)) {
                walk.append('\n');
                skipLineBreak();
                continue;
            } else {
                walk.append(c);
            }
            ++m_position;
            continue;
        }
        if (isLineBreak(c)) {
            end = m_position;
            skipLineBreak();
            break;
        }
        ++m_position;
        if (c == ',') {
            walk.beginField(m_line);
        } else if (walk.afterQuote) {
            // Blanks may follow the closing mark; anything else is a mistyped field.
            if (!isBlank(c))
                walk.fail(m_line, "text after a closing quotation mark");
        } else if (c == '"' && walk.blanksOnly) {
            walk.openQuote(m_line);
        } else {
            walk.blanksOnly = walk.blanksOnly && isBlank(c);
            walk.append(c);
        }
    }
    walk.finish();
    return end;
}

} // namespace talveron::batch
