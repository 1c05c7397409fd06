// Passing records without reading them, as the threads of a run find where their blocks begin,
// must end each record where reading it does, on the same line.
#include "batch/csv_record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using talveron::batch::CsvRecord;
using talveron::batch::CsvRecordReader;

namespace {

std::vector<std::pair<std::size_t, std::size_t>> stopsReading(const std::string &text)
{
    CsvRecordReader reader(text);
    CsvRecord record;
    std::vector<std::pair<std::size_t, std::size_t>> stops;
    while (reader.next(record))
        stops.emplace_back(reader.position().offset, reader.position().line);
    return stops;
}

std::vector<std::pair<std::size_t, std::size_t>> stopsSkipping(const std::string &text)
{
    CsvRecordReader reader(text);
    std::vector<std::pair<std::size_t, std::size_t>> stops;
    while (reader.skip())
        stops.emplace_back(reader.position().offset, reader.position().line);
    return stops;
}

} // namespace

TEST(CsvRecordSkip, EndsEveryRecordWhereReadingItDoes)
{
    struct Row
    {
        const char *name;
        std::string text;
    };
    const Row rows[] = {
        { "plain lines", "a,b\n1,2\n3,4\n" },
        { "no line break at the end", "a,b\n1,2" },
        { "blank and comment lines", "\n  \n# note\na,b\n\n#x,y\n1,2\n" },
        { "CR LF", "a,b\r\n1,2\r\n" },
        { "CR alone", "a,b\r1,2\r3,4" },
        { "a quoted line break", "a,\"b\nc\",d\n1,2\n" },
        { "a quoted CR LF and quotes", "\"x\"\"y\",\"p\r\nq\"\n1\n" },
        { "a quotation mark inside a field", "a\"b,c\n1,2\n" },
        { "an unclosed quotation mark", "a,b\n\"1,2\n3,4\n" },
        { "a line longer than a record may be",
            std::string(CsvRecordReader::kMaximumRecordBytes + 10, 'x') + "\n1,2\n" },
        { "only blank lines", "\n\n  \n" },
        { "empty", "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stopsSkipping(row.text), stopsReading(row.text));
    }
}
