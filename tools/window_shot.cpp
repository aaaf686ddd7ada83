// Renders the window to a PNG, idle or in the middle of a drill, without any display:
//
//   window_shot OUT.png          the window as it opens
//   window_shot OUT.png drill    ３のだん with the reading line, during the answer to ３×４

#include "appearance.h"
#include "drill_timer.h"
#include "form4.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot OUT.png [drill]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kuku::ApplyAppearance(app);
    kuku::TForm4 form;
    form.show();

    if (argc > 2 && std::strcmp(argv[2], "drill") == 0) {
        auto box = [&form](int number) {
            return form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number));
        };
        box(3)->click();
        box(11)->click();
        form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        auto* timer = form.findChild<kuku::DrillTimer*>(QStringLiteral("Timer1"));
        for (int step = 0; step < 7; ++step)
            timer->FireNow();
    }
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
