#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talveron::batch {

// One record of a CSV text with where each of its fields starts, since a quoted field may hold
// line breaks and so carry the record over several lines.
struct CsvRecord
{
    std::vector<std::string> fields; // line breaks inside a field are held as LF
    std::vector<std::size_t> fieldLines; // the 1-based line on which each field starts
    std::size_t firstLine = 0;
    // When the record cannot be used: what is wrong and where (1-based line and field).
    std::optional<std::string> error;
    std::size_t errorLine = 0;
    std::size_t errorField = 0;
};

// Reads a CSV text record by record. A field may be quoted ("a, b"), with "" for a quotation mark
// inside and line breaks that continue the record on the next line; blanks around an unquoted
// field are kept for the caller to judge. Lines end with LF, CR LF or a CR alone. Between records,
// blank lines and lines starting with '#' are skipped. A field must be UTF-8 without NUL bytes,
// and a record no longer than kMaximumRecordBytes: a longer one is reported without being split,
// so that a file of one huge line costs no more memory than the file itself.
class CsvRecordReader
{
public:
    static constexpr std::size_t kMaximumRecordBytes = std::size_t(1) << 20;

    // `text` must outlive the reader.
    explicit CsvRecordReader(std::string_view text) : m_text(text) { }

    // Reads the next record into `record` (its storage is reused); false at the end of the text.
    bool next(CsvRecord &record);
    // Reads one record from the start of the text, skipping nothing.
    void readRecord(CsvRecord &record);
    // Passes the next record without reading its fields: where it ends and on which line the
    // next begins, as next() finds them. False at the end of the text.
    bool skip();

    // Where the reader stands: a later seek() goes on reading from there, as the reader would
    // have (so that threads can each read a part of one text).
    struct Position
    {
        std::size_t offset = 0;
        std::size_t line = 1;
    };
    Position position() const { return { m_position, m_line }; }
    void seek(const Position &position)
    {
        m_position = position.offset;
        m_line = position.line;
    }

private:
    // Skips blank and comment lines; false when the text ends first.
    bool skipToRecord();
    // Walks one record from the current position: with `kStore` the fields are kept, without it
    // only its extent (and an unclosed quotation mark) is found. Returns where its text ends,
    // before the line break.
    template <bool kStore> std::size_t walk(CsvRecord &record);
    void skipLineBreak();

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_line = 1;
};

} // namespace talveron::batch
