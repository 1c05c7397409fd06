#include "app/main_window.h"
#include "settings/config.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The settings come first: whatever their load prints, and a first settings file, happen
    // before the application object and any window exist.
    talveron::tirel_settings();

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
