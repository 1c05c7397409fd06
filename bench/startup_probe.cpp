// Starts exactly as the program does, then quits once the window has been shown and the event
// loop has had its first pass (the window maximised and painted): timed from outside, this is
// start to the first shown window.
#include "app/main_window.h"
#include "settings/config.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    talveron::tirel_settings();

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    QTimer::singleShot(0, &app, [&window] {
        window.repaint();
        QCoreApplication::quit();
    });
    return app.exec();
}
