#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs the event loop with `action` queued as its first work; gives the loop's exit status, or -1
// when nothing ended it within a few seconds.
inline int runEventLoop(const std::function<void()> &action)
{
    QTimer::singleShot(0, qApp, action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    watchdog.start(5000);
    return QApplication::exec();
}
