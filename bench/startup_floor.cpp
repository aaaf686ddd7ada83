// The floor that kuku's start-up is measured against: the least a Qt Widgets window of kuku's size
// needs, built on its own and linking nothing but Qt Widgets. A 393 × 635 window with one label
// of Japanese text and a bold ＝, in Qt's default style and font. It ignores its arguments too.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int, char*[]) {
    char name[] = "startup_floor";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ソルビク４"));
    window.resize(393, 635);
    QLabel text(QStringLiteral("さんし　じゅうに"), &window);
    text.setGeometry(8, 81, 322, 34);
    QLabel equals(QStringLiteral("＝"), &window);
    QFont bold = equals.font();
    bold.setBold(true);
    equals.setFont(bold);
    equals.setGeometry(111, 32, 34, 38);
    window.show();
    return app.exec();
}
