#include "app/example_data.h"

#include "core/diagnostics.h"
#include "core/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool holdsExamples(const QString &directory)
{
    const QDir dir(directory);
    return QFileInfo(dir.filePath(QLatin1String(ExampleData::kRepositoryName))).isFile()
        && QFileInfo(dir.filePath(QLatin1String(ExampleData::kDatabaseName))).isFile();
}

void report(const QString &why)
{
    talveron::printDiagnostic("Failed to open the example data: " + why.toStdString());
}

} // namespace

QString ExampleData::findExamples(const QString &programDirectory)
{
    const QStringList candidates = {
        QDir(programDirectory).filePath(QStringLiteral("../share/talveron/examples")),
        QStringLiteral(TALVERON_SOURCE_EXAMPLES_DIR),
    };
    for (const QString &candidate : candidates)
        if (holdsExamples(candidate))
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return QString();
}

QString ExampleData::defaultCopyDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("talveron/examples"));
}

std::optional<ExampleData::Paths> ExampleData::prepare(
    const QString &examplesDirectory, const QString &copyDirectory)
{
    if (examplesDirectory.isEmpty() || !holdsExamples(examplesDirectory)) {
        report(QStringLiteral("the examples are not installed"));
        return std::nullopt;
    }
    const QDir examples(examplesDirectory);
    Paths paths { QDir(copyDirectory).absoluteFilePath(QLatin1String(kRepositoryName)),
        examples.absoluteFilePath(QLatin1String(kDatabaseName)) };
    if (QFileInfo::exists(paths.profiles))
        return paths;

    if (!QDir().mkpath(copyDirectory)) {
        report(QStringLiteral("cannot create the folder '%1'").arg(copyDirectory));
        return std::nullopt;
    }
    const talveron::FileReadResult shipped = talveron::readWholeFile(
        examples.absoluteFilePath(QLatin1String(kRepositoryName)).toStdString());
    if (!shipped.ok) {
        report(QString::fromStdString(shipped.error));
        return std::nullopt;
    }
    if (const auto error
        = talveron::writeFileReplacing(paths.profiles.toStdString(), shipped.content)) {
        report(QString::fromStdString(*error));
        return std::nullopt;
    }
    return paths;
}
