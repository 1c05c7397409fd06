#include "ui/settings_panel/load_failure_text.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The reader's "Invalid value. (line 1, column 1)" as "Invalid value at line 1, column 1".
QString plainPosition(QString error)
{
    static const QRegularExpression atEnd(
        QStringLiteral("^(.*?)\\.?\\s*\\((line \\d+, column \\d+)\\)\\s*$"));
    const QRegularExpressionMatch match = atEnd.match(error);
    if (match.hasMatch())
        return match.captured(1) + QStringLiteral(" at ") + match.captured(2);
    if (error.endsWith(QLatin1Char('.')))
        error.chop(1);
    return error;
}

bool startsAtTheFirstCharacter(const QString &error)
{
    // Not column 15: the text must not look like JSON at all.
    static const QRegularExpression first(QStringLiteral("line 1, column 1(?!\\d)"));
    return error.contains(first);
}

// The reason a JSON read gives, without the prefix of the printed line.
QString reasonAfter(const QString &printed, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes)
        if (printed.startsWith(prefix))
            return printed.mid(prefix.size()).trimmed();
    return printed.trimmed();
}

} // namespace

QString LoadFailure::noun(InputFile which)
{
    return which == InputFile::Profiles ? QObject::tr("profile repository")
                                        : QObject::tr("database");
}

QString LoadFailure::describe(
    InputFile which, Kind kind, const QString &path, const QString &printed, const QString &section)
{
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    if (kind == Kind::NoSection)
        return QObject::tr("%1 has no \"%2\" section, so it holds no rates for this meteorite "
                           "class")
            .arg(name, section);
    if (kind == Kind::NoType)
        return QObject::tr("The path of %1 names neither noblegases nor radionuclides, so the "
                           "kind of database is unknown")
            .arg(name);

    const QString reason = reasonAfter(printed,
        { QStringLiteral("Failed to load profiles:"),
            QStringLiteral("Error: Failed to decode JSON -"),
            QStringLiteral("Error: Database Import:"), QStringLiteral("Unexpected error:") });
    if (printed.isEmpty())
        return QObject::tr("%1 holds no %2").arg(name, noun(which));
    if (reason.startsWith(QStringLiteral("File not found")))
        return QObject::tr("%1 was not found").arg(name);
    if (reason.contains(QStringLiteral("is not readable")))
        return QObject::tr("%1 cannot be read: no permission to read it").arg(name);
    if (reason.startsWith(QStringLiteral("File does not have a .json extension")))
        return QObject::tr("%1 is not a .json file").arg(name);
    if (reason.startsWith(QStringLiteral("Invalid UTF-8")))
        return QObject::tr("%1 is not UTF-8 text: %2").arg(name, plainPosition(reason));
    if (reason.startsWith(QStringLiteral("Profile data is not a valid dictionary")))
        return QObject::tr("%1 is JSON but not a repository of named profiles").arg(name);
    if (reason.contains(QRegularExpression(QStringLiteral("\\(line \\d+, column \\d+\\)$")))
        || reason.contains(QStringLiteral("Invalid control character"))) {
        if (startsAtTheFirstCharacter(reason))
            return QObject::tr("%1 is not a JSON file: %2").arg(name, plainPosition(reason));
        return QObject::tr("%1 is not valid JSON: %2").arg(name, plainPosition(reason));
    }
    return QObject::tr("%1 could not be read: %2").arg(name, plainPosition(reason));
}
