#include "app/message_log.h"

MessageLog::MessageLog(QObject *parent)
    : QObject(parent),
      m_subscription(talveron::listenToDiagnostics([this](const std::string &line) { add(line); }))
{ }

QString MessageLog::lineFor(const Entry &entry)
{
    return entry.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + entry.text;
}

void MessageLog::add(const std::string &line)
{
    Entry entry { QDateTime::currentDateTime(), QString::fromStdString(line) };
    if (m_entries.size() >= kMaximumEntries)
        m_entries.removeFirst();
    m_entries.append(entry);
    emit added(entry);
}
