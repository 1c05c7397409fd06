#pragma once

#include "core/diagnostics.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// Every diagnostic line printed while it lives, with the time it was printed, for the window's
// status bar and its Messages log. May be created before the application object, so that the
// lines of the settings load are kept too.
class MessageLog : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QDateTime time;
        QString text;
    };

    // The oldest entries are dropped beyond this many, so a repeating fault cannot grow the log
    // without bound.
    static constexpr int kMaximumEntries = 5000;

    explicit MessageLog(QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }
    // "hh:mm:ss  {text}", the form of one line in the window.
    static QString lineFor(const Entry &entry);

signals:
    void added(const MessageLog::Entry &entry);

private:
    void add(const std::string &line);

    QList<Entry> m_entries;
    talveron::DiagnosticSubscription m_subscription;
};
