#include "app/startup.h"
#include "ui/appearance.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char*[]) {
    kuku::IgnoreArguments(argc);
    if (!kuku::CanOpenWindow())
        return 1;
    // Qt is given the program's name and nothing else, so that no argument can resize, mirror or
    // restyle the window, or make it load a file or a plugin.
    char name[] = "kuku";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.kuku.Kuku"));
    kuku::ApplyAppearance(app);
    kuku::SpeakJapanese(app);
    kuku::CloseWindowsOnTerminationSignals(app);

    const auto window = kuku::MainWindow::Open();
    return app.exec();
}
