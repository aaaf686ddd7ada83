// Renders the window to a PNG, idle or in the middle of a drill, without any display:
//
//   window_shot OUT.png          the window as it opens
//   window_shot OUT.png drill    ３のだん with the reading line, during the answer to ３×４

#include "tests/support/window_driver.h"
#include "ui/appearance.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    using namespace kuku;
    using namespace kuku::drill;
    using namespace kuku::ui;
    using namespace kuku::test_support;
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot OUT.png [drill]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyAppearance(app);
    HandDrivenWindow window;
    MainWindow& form = window.form;
    form.show();

    if (argc > 2 && std::strcmp(argv[2], "drill") == 0) {
        RowOf(form, 3)->click();
        BoxOf(form, Box::ShowReading)->click();
        StartTimedButton(form)->click();
        for (int step = 0; step < 7; ++step)
            window.StepTimer();
    }
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
