// The row boxes and the reverse-quiz box, driven by clicks and Space on the real window: the wiring
// of the boxes to the row rules, whose cases the core's own tests cover in full.

#include "tests/ui/ui_test_support.h"

#include <QProcessEnvironment>

#include <random>
#include <set>
#include <string_view>
#include <vector>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

struct Step {
    Box click;            // the box clicked
    std::set<Box> ticked; // every ticked box afterwards
    bool reverseShown;    // the reverse-quiz box
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

std::set<Box> TickedBoxes(const QWidget& form) {
    std::set<Box> ticked;
    for (Box box : AllBoxes)
        if (BoxOf(form, box)->isChecked())
            ticked.insert(box);
    return ticked;
}

QString Describe(const std::set<Box>& boxes) {
    QStringList names;
    for (Box box : boxes) {
        const std::string_view name = Name(box);
        names.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
    return names.join(QLatin1Char(','));
}

// Whenever a handler of a box the child changed has returned: the reverse-quiz box is shown
// exactly when neither all-rows box and at most one single row is ticked, and is unticked when
// hidden; a ticked all-rows box is the only row choice.
QString BrokenRule(const QWidget& form) {
    int singles = 0;
    for (int row = 1; row <= 9; ++row)
        singles += RowOf(form, row)->isChecked() ? 1 : 0;
    const bool zeroToNine = BoxOf(form, Box::AllRowsWithZero)->isChecked();
    const bool oneToNine = BoxOf(form, Box::AllRows)->isChecked();
    const QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
    const bool shouldShow = !zeroToNine && !oneToNine && singles <= 1;
    if (reverse->isVisible() != shouldShow)
        return QStringLiteral("reverse box visible=%1").arg(reverse->isVisible());
    if (!reverse->isVisible() && reverse->isChecked())
        return QStringLiteral("hidden reverse box still ticked");
    if ((zeroToNine || oneToNine) && (singles > 0 || (zeroToNine && oneToNine)))
        return QStringLiteral("an all-rows box is ticked beside another row choice");
    return {};
}

} // namespace

class RowSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void clicksReachTheRules() {
        const Scenario scenarios[] = {
            {"one row offers the reverse quiz; 0-9 clears the row and withdraws it",
             {{Box::Row3, {Box::Row3}, true},
              {Box::ReverseQuiz, {Box::Row3, Box::ReverseQuiz}, true},
              {Box::AllRowsWithZero, {Box::AllRowsWithZero}, false}}},
            {"a hidden reverse box takes no click", {{Box::ReverseQuiz, {Box::AllRows}, false}}},
        };
        for (const Scenario& scenario : scenarios) {
            MainWindow form;
            ShowActive(form);
            int number = 0;
            for (const Step& step : scenario.steps) {
                ++number;
                const QString where =
                    QStringLiteral("%1, step %2").arg(QString::fromUtf8(scenario.name)).arg(number);
                Click(BoxOf(form, step.click));
                QVERIFY2(
                    TickedBoxes(form) == step.ticked,
                    qPrintable(where + QStringLiteral(": ticked ") + Describe(TickedBoxes(form))));
                QVERIFY2(BoxOf(form, Box::ReverseQuiz)->isVisible() == step.reverseShown,
                         qPrintable(where));
                QVERIFY2(BrokenRule(form).isEmpty(), qPrintable(where + BrokenRule(form)));
            }
        }
    }

    // Random clicks and Space presses on the eleven row boxes and the reverse-quiz box. The seed
    // is printed; KUKU_SEED replays one, KUKU_STEPS runs longer.
    void randomClicksNeverBreakTheRules() {
        const auto environment = QProcessEnvironment::systemEnvironment();
        const unsigned seed =
            environment.value(QStringLiteral("KUKU_SEED"), QStringLiteral("4242")).toUInt();
        const int steps =
            environment.value(QStringLiteral("KUKU_STEPS"), QStringLiteral("4000")).toInt();
        qInfo("seed %u, %d steps (KUKU_SEED and KUKU_STEPS to change)", seed, steps);
        std::mt19937 random(seed);
        std::vector<Box> boxes;
        for (int row = 1; row <= 9; ++row)
            boxes.push_back(RowBox(row));
        boxes.insert(boxes.end(), {Box::AllRowsWithZero, Box::AllRows, Box::ReverseQuiz});

        MainWindow form;
        ShowActive(form);
        for (int step = 1; step <= steps; ++step) {
            QCheckBox* box = BoxOf(form, boxes[random() % boxes.size()]);
            const bool wasChecked = box->isChecked();
            const bool reachable = box->isVisible();
            const bool bySpace = random() % 2 == 0;
            if (bySpace && reachable) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                Click(box);
            }
            const QString where =
                QStringLiteral("seed %1 step %2 %3 %4")
                    .arg(seed)
                    .arg(step)
                    .arg(bySpace ? QStringLiteral("space") : QStringLiteral("click"))
                    .arg(box->objectName());
            // The box the child changed keeps its new value; a hidden one does not change.
            QVERIFY2(box->isChecked() == (reachable ? !wasChecked : wasChecked), qPrintable(where));
            const QString broken = BrokenRule(form);
            QVERIFY2(broken.isEmpty(), qPrintable(where + QStringLiteral(": ") + broken));
        }
    }
};

QTEST_MAIN(RowSelectionTest)
#include "row_selection_test.moc"
