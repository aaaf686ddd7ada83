// Whole drills on the real window, started and stepped by clicks.

#include "ui_test_support.h"

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

using namespace kuku;
using namespace kuku::test_support;

namespace {

struct Screen {
    QString label1, label3, label4;
};

QString Expression(int row, int multiplier) {
    return QString(QChar(u'０' + row)) + QChar(u'×') + QChar(u'０' + multiplier);
}

const QString Goodbye = QStringLiteral("ぜんぶ　おしまいです");

} // namespace

class DrillWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void timedDrillRunsFromTheFirstQuestionToTheGoodbye() {
        HandClock clock;
        TForm4 form(clock);
        Timer(form)->SetManualWakeUps(true); // every step below is one this test delivers
        ShowActive(form);
        Click(CheckBox(form, 3));
        Click(CheckBox(form, 11)); // reading line
        IntervalList* list = ListBox(form);
        ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center()); // ２びょうおき
        Click(Button(form, 1));

        const TimerSchedule& timer = form.Core().Timer1();
        QCOMPARE(timer.Interval(), 2000);
        QVERIFY(timer.Running());
        QCOMPARE(form.Core().NextWakeUp(),
                 std::optional<Time>(clock.now + std::chrono::seconds(2)));
        const Fact* facts = form.CurrentDrill().Facts()[3].data();
        for (int k = 1; k <= 9; ++k) {
            const QString expression = Expression(3, k);
            const QString reading = QString::fromStdU16String(facts[k].ExpressionReading);
            const QString product = QString::fromStdU16String(facts[k].Product);
            if (k > 1)
                QVERIFY(StepTimer(form, clock));
            QCOMPARE(Label(form, 1)->text(), expression);
            QCOMPARE(Label(form, 3)->text(), QString());
            QCOMPARE(Label(form, 4)->text(), reading);
            QVERIFY(StepTimer(form, clock));
            QCOMPARE(Label(form, 3)->text(), product);
            QCOMPARE(Label(form, 4)->text(),
                     reading + QChar(u'\u3000') +
                         QString::fromStdU16String(facts[k].ProductReading));
        }
        QVERIFY(StepTimer(form, clock));
        QCOMPARE(Label(form, 4)->text(), Goodbye);
        QCOMPARE(Label(form, 1)->text(), Expression(3, 9));
        QVERIFY(!timer.Running());
        QVERIFY(!form.Core().NextWakeUp()); // no drill, so nothing to wake up for
    }

    void firstAnswerComesOneIntervalAfterTheClick() {
        TForm4 form;
        ShowActive(form);
        QVERIFY(!Timer(form)->WakeUpTime()); // idle: the running Timer1 does not wake the program
        QElapsedTimer clock;
        clock.start();
        Click(Button(form, 1));
        QCOMPARE(Label(form, 1)->text(), Expression(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(Label(form, 3)->text(), QStringLiteral("１"), 3000);
        QVERIFY2(clock.elapsed() >= 1000 && clock.elapsed() < 1100,
                 qPrintable(QString::number(clock.elapsed())));
    }

    void stepDrillTakesOneClickPerStepAndStartsAgain() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 9));
        Click(RadioButton(form, 2)); // くだり九九
        Click(Button(form, 3));
        QVERIFY(!form.Core().Timer1().Running());
        for (int k = 9; k >= 1; --k) {
            if (k < 9)
                Click(Button(form, 3));
            QCOMPARE(Label(form, 1)->text(), Expression(9, k));
            QCOMPARE(Label(form, 3)->text(), QString());
            Click(Button(form, 3));
            QCOMPARE(Label(form, 3)->text(),
                     QString::fromStdU16String(form.CurrentDrill().Facts()[9][k].Product));
        }
        Click(Button(form, 3));
        QCOMPARE(Label(form, 4)->text(), Goodbye);
        QCOMPARE(Label(form, 3)->text(), QStringLiteral("９"));
        Click(Button(form, 3));
        QCOMPARE(Label(form, 1)->text(), Expression(9, 9));
        QCOMPARE(Label(form, 4)->text(), QString());
        QVERIFY(!form.Core().Timer1().Running());
    }

    void reverseQuizStepDrillRunsToItsEnd() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 3));
        Click(CheckBox(form, 14)); // しきは なに
        QVERIFY(CheckBox(form, 14)->isChecked());
        Click(Button(form, 3));
        for (int k = 1; k <= 9; ++k) {
            if (k > 1)
                Click(Button(form, 3));
            const Fact& fact = form.CurrentDrill().Facts()[3][k];
            QCOMPARE(Label(form, 1)->text(), QString());
            QCOMPARE(Label(form, 3)->text(), QString::fromStdU16String(fact.Product));
            Click(Button(form, 3));
            // The expression appears with the answer, even with the reading line off.
            QCOMPARE(Label(form, 1)->text(), Expression(3, k));
            QCOMPARE(Label(form, 4)->text(), QString());
        }
        Click(Button(form, 3));
        QCOMPARE(Label(form, 4)->text(), Goodbye);
    }

    void eachButtonRestartsTheOtherKindOfDrill() {
        HandClock clock;
        TForm4 form(clock);
        Timer(form)->SetManualWakeUps(true);
        ShowActive(form);
        Click(Button(form, 1));
        QVERIFY(StepTimer(form, clock));
        QVERIFY(StepTimer(form, clock)); // question 2 of the timed drill
        Click(Button(form, 3));
        QVERIFY(!form.Core().Timer1().Running());
        QVERIFY(form.CurrentDrill().StepMode());
        QCOMPARE(Label(form, 1)->text(), Expression(1, 1));

        Click(Button(form, 3)); // answer 1 of the step drill
        Click(Button(form, 1));
        QVERIFY(form.Core().Timer1().Running());
        QVERIFY(!form.CurrentDrill().StepMode());
        QCOMPARE(Label(form, 1)->text(), Expression(1, 1));
        QCOMPARE(Label(form, 3)->text(), QString());
    }

    // The event loop is held up for 800 ms from 100 ms before the tick of question 3 is due. The
    // question then comes late, but it and every later step still stay a full interval on screen,
    // and the drill runs to its end with all its questions.
    void aStallCutsNoStepShort() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 3)); // ３のだん, １びょうおき
        SteadyClock clock;
        std::vector<Time> steps;
        QStringList questions;
        QTimer stall;
        stall.setSingleShot(true);
        stall.setTimerType(Qt::PreciseTimer);
        connect(&stall, &QTimer::timeout, &form, [] {
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < 800) {
            }
        });
        // Connected after the window's own handler, so each step is on screen when it is timed.
        connect(Timer(form), &DrillTimer::WokeUp, &form, [&] {
            steps.push_back(clock.Now());
            if (Label(form, 3)->text().isEmpty())
                questions.append(Label(form, 1)->text());
            if (steps.size() == 4) // the answer to ３×２: question 3 is due in one second
                stall.start(900);
        });
        steps.push_back(clock.Now());
        Click(Button(form, 1));
        questions.append(Label(form, 1)->text());
        QTRY_COMPARE_WITH_TIMEOUT(Label(form, 4)->text(), Goodbye, 30000);

        QCOMPARE(steps.size(), std::size_t(19)); // 9 questions, 9 answers and the goodbye
        QStringList expected;
        for (int k = 1; k <= 9; ++k)
            expected.append(Expression(3, k));
        QCOMPARE(questions, expected);
        for (std::size_t k = 1; k < steps.size(); ++k) {
            const auto shown =
                std::chrono::duration_cast<std::chrono::milliseconds>(steps[k] - steps[k - 1]);
            QVERIFY2(shown >= std::chrono::milliseconds(980),
                     qPrintable(QStringLiteral("step %1 stayed %2 ms").arg(k).arg(shown.count())));
        }
        const auto late = steps[4] - steps[3]; // from the answer to ３×２ to question 3
        QVERIFY2(late >= std::chrono::milliseconds(1600), "the stall did not hold up question 3");
    }
};

QTEST_MAIN(DrillWindowTest)
#include "drill_window_test.moc"
