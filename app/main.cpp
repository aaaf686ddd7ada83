#include "app/startup.h"
#include "ui/appearance.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char*[]) {
    kuku::app::IgnoreArguments(argc);
    if (!kuku::app::CanOpenWindow())
        return 1;
    // Qt is given the program's name and nothing else, so that no argument can resize, mirror or
    // restyle the window, or make it load a file or a plugin.
    char name[] = "kuku";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.kuku.Kuku"));
    kuku::ui::ApplyAppearance(app);
    kuku::ui::SpeakJapanese(app);
    kuku::app::CloseWindowsOnTerminationSignals(app);

    const auto window = kuku::ui::MainWindow::Open();
    return app.exec();
}
