#include "appearance.h"
#include "form4.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    kuku::ApplyAppearance(app);

    kuku::TForm4 Form4;
    Form4.show();
    return app.exec();
}
