#include "appearance.h"
#include "form4.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!kuku::CanOpenWindow())
        return 1;
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.kuku.Kuku"));
    kuku::ApplyAppearance(app);
    kuku::CloseWindowsOnTerminationSignals(app);

    kuku::TForm4 Form4;
    Form4.show();
    return app.exec();
}
