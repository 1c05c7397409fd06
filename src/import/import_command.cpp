#include "import/import_command.h"

#include "core/file_io.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/plain_text.h"
#include "data/database/database_file.h"
#include "import/database_table.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ostream>

namespace talveron::import {

namespace {

constexpr const char *kTool = "talveron-import: ";

// The options' texts over the table's own, in the order of kMetadataFields.
DatabaseMetadata mergedMetadata(const DatabaseMetadata &table, const DatabaseMetadata &options)
{
    DatabaseMetadata merged;
    for (const MetadataField &field : kMetadataFields) {
        if (const std::string *given = options.field(field.key))
            merged.fields.emplace_back(field.key, *given);
        else if (const std::string *own = table.field(field.key))
            merged.fields.emplace_back(field.key, *own);
    }
    return merged;
}

// Writes `content` to the output: standard output for "-", else through a temporary beside it.
int writeOutput(const ImportOptions &options, const std::string &content, std::ostream &output,
    std::ostream &diagnostics)
{
    if (options.outputPath == "-") {
        output << content;
        output.flush();
        return output ? kExitOk : kExitFailed;
    }
    if (const std::optional<std::string> error = writeFileReplacing(options.outputPath, content)) {
        diagnostics << kTool << "cannot write '" << options.outputPath << "': " << *error << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

void printProblems(
    const std::vector<ImportProblem> &problems, std::size_t more, std::ostream &diagnostics)
{
    const std::size_t shown = std::min(problems.size(), kPrintedProblems);
    for (std::size_t i = 0; i < shown; ++i)
        diagnostics << problems[i].text() << '\n';
    const std::size_t rest = problems.size() - shown + more;
    if (rest > 0)
        diagnostics << kTool << rest << " more problem" << (rest == 1 ? "" : "s") << " not shown\n";
}

int importTable(const ImportOptions &options, const std::string &content, std::ostream &output,
    std::ostream &diagnostics)
{
    TableReadResult read
        = readModelTable(content, options.inputPath, options.layout, options.defaults);
    if (!read.table) {
        printProblems(read.problems, read.moreProblems, diagnostics);
        diagnostics << kTool << "nothing written: '" << options.inputPath << "' has problems\n";
        return kExitBadInput;
    }
    ModelTable &table = *read.table;
    table.metadata = mergedMetadata(table.metadata, options.metadata);
    std::size_t elements = 0;
    for (const TableIsotope &isotope : table.isotopes)
        elements = std::max(elements, isotope.elements.size());
    const std::string summary = std::to_string(table.isotopes.size()) + " isotope"
        + (table.isotopes.size() == 1 ? "" : "s") + ", up to " + std::to_string(elements)
        + " element" + (elements == 1 ? "" : "s") + ", "
        + std::to_string(table.isotopes.front().grid.size()) + " grid rows";
    if (options.checkOnly) {
        diagnostics << kTool << "'" << options.inputPath << "' is a whole table: " << summary
                    << '\n';
        return kExitOk;
    }
    const int code
        = writeOutput(options, writeJson(std::move(table).databaseJson(), 2), output, diagnostics);
    if (code != kExitOk)
        return code;
    if (options.outputPath != "-") {
        diagnostics << kTool << "wrote '" << options.outputPath << "': " << summary << '\n';
        // The window and the batch tool take a database's type from its file name.
        if (!databaseTypeFromPath(options.outputPath))
            diagnostics << kTool << "note: the program takes a database's type from its file name, "
                        << "and '" << options.outputPath
                        << "' names neither 'noblegases' nor 'radionuclides'\n";
    }
    return kExitOk;
}

int exportDatabase(const ImportOptions &options, const std::string &content, std::ostream &output,
    std::ostream &diagnostics)
{
    JsonReadResult parsed = parseJson(content);
    if (!parsed.ok()) {
        diagnostics << kTool << "'" << options.inputPath << "' is not a JSON text: " << parsed.error
                    << '\n';
        return kExitBadInput;
    }
    DatabaseTableResult read = tableFromDatabase(std::move(parsed.value));
    if (!read.table) {
        for (const std::string &problem : read.problems)
            diagnostics << options.inputPath << ": " << problem << '\n';
        diagnostics << kTool << "nothing written: '" << options.inputPath << "' has problems\n";
        return kExitBadInput;
    }
    for (const std::string &note : read.notes)
        diagnostics << kTool << "note: " << note << '\n';
    read.table->metadata = mergedMetadata(read.table->metadata, options.metadata);
    if (options.checkOnly)
        return kExitOk;
    return writeOutput(options, read.table->longCsv(), output, diagnostics);
}

} // namespace

bool isDatabasePath(const std::string &path)
{
    return endsWith(lowerAscii(path), ".json");
}

int runImport(const ImportOptions &options, std::ostream &output, std::ostream &diagnostics)
{
    try {
        if (options.outputPath.empty() && !options.checkOnly) {
            diagnostics << kTool << "no output: give -o FILE (or --check)\n";
            return kExitBadInput;
        }
        if (!options.outputPath.empty() && options.outputPath != "-"
            && sameFile(options.inputPath, options.outputPath)) {
            diagnostics << kTool << "will not write onto its input '" << options.inputPath << "'\n";
            return kExitFailed;
        }
        const bool exporting = isDatabasePath(options.inputPath);
        if (!exporting && !options.outputPath.empty() && options.outputPath != "-"
            && !isDatabasePath(options.outputPath)) {
            diagnostics << kTool << "a database is written as .json, not '" << options.outputPath
                        << "'\n";
            return kExitBadInput;
        }
        if (exporting && isDatabasePath(options.outputPath)) {
            diagnostics << kTool << "a database is written back as a CSV table, not '"
                        << options.outputPath << "'\n";
            return kExitBadInput;
        }
        const FileReadResult file = readWholeFile(options.inputPath);
        if (!file.ok) {
            diagnostics << kTool << "cannot read '" << options.inputPath << "': " << file.error
                        << '\n';
            return kExitFailed;
        }
        return exporting ? exportDatabase(options, file.content, output, diagnostics)
                         : importTable(options, file.content, output, diagnostics);
    } catch (const std::exception &error) {
        diagnostics << kTool << "unexpected error: " << error.what() << '\n';
        return kExitFailed;
    }
}

} // namespace talveron::import
