// Whole drills on the real window, started and stepped by clicks.

#include "tests/ui/ui_test_support.h"
#include "ui/drill_timer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

QString Expression(int row, int multiplier) {
    return QString(QChar(u'０' + row)) + QChar(u'×') + QChar(u'０' + multiplier);
}

const QString Goodbye = QStringLiteral("ぜんぶ　おしまいです");

// The program's own wake-up, with the moment the window asked for last written down.
class WatchedDrillTimer : public WakeUpSource {
public:
    WatchedDrillTimer() {
        connect(timer_, &WakeUpSource::WokeUp, this, [this] {
            due_.reset();
            emit WokeUp();
        });
    }
    void WakeAt(std::optional<Time> due) override {
        due_ = due;
        timer_->WakeAt(due);
    }
    std::optional<Time> Due() const { return due_; }

private:
    DrillTimer* timer_ = new DrillTimer(this);
    std::optional<Time> due_;
};

} // namespace

class DrillWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void timedDrillRunsFromTheFirstQuestionToTheGoodbye() {
        HandDrivenWindow window; // every step below is one this test delivers
        MainWindow& form = window.form;
        ShowActive(form);
        Click(RowOf(form, 3));
        Click(BoxOf(form, Box::ShowReading)); // reading line
        IntervalList* list = IntervalListOf(form);
        ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center()); // ２びょうおき
        Click(StartTimedButton(form));

        QCOMPARE(window.wakeUp->Due(),
                 std::optional<Time>(window.clock.now + std::chrono::seconds(2)));
        const Fact* facts = Facts()[3].data();
        for (int k = 1; k <= 9; ++k) {
            const QString expression = Expression(3, k);
            const QString reading = QString::fromStdU16String(facts[k].ExpressionReading);
            const QString product = QString::fromStdU16String(facts[k].Product);
            if (k > 1)
                QVERIFY(window.StepTimer());
            QCOMPARE(LabelOf(form, Label::Question)->text(), expression);
            QCOMPARE(LabelOf(form, Label::Answer)->text(), QString());
            QCOMPARE(LabelOf(form, Label::Reading)->text(), reading);
            QVERIFY(window.StepTimer());
            QCOMPARE(LabelOf(form, Label::Answer)->text(), product);
            QCOMPARE(LabelOf(form, Label::Reading)->text(),
                     reading + QChar(u'\u3000') +
                         QString::fromStdU16String(facts[k].ProductReading));
        }
        QVERIFY(window.StepTimer());
        QCOMPARE(LabelOf(form, Label::Reading)->text(), Goodbye);
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(3, 9));
        QVERIFY(!window.wakeUp->Due()); // no drill, so nothing to wake up for
    }

    void firstAnswerComesOneIntervalAfterTheClick() {
        auto* wakeUp = new WatchedDrillTimer;
        MainWindow form{WindowSetup{.wakeUp = wakeUp}};
        ShowActive(form);
        // Idle: nothing wakes the program.
        QVERIFY(!wakeUp->Due());
        QElapsedTimer clock;
        clock.start();
        Click(StartTimedButton(form));
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(LabelOf(form, Label::Answer)->text(), QStringLiteral("１"), 3000);
        QVERIFY2(clock.elapsed() >= 1000 && clock.elapsed() < 1100,
                 qPrintable(QString::number(clock.elapsed())));
    }

    void stepDrillTakesOneClickPerStepAndStartsAgain() {
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        Click(RowOf(form, 9));
        Click(OrderOf(form, Order::Descending)); // くだり九九
        Click(StepButton(form));
        QVERIFY(!window.wakeUp->Due()); // a step drill never runs the timer
        for (int k = 9; k >= 1; --k) {
            if (k < 9)
                Click(StepButton(form));
            QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(9, k));
            QCOMPARE(LabelOf(form, Label::Answer)->text(), QString());
            Click(StepButton(form));
            QCOMPARE(LabelOf(form, Label::Answer)->text(),
                     QString::fromStdU16String(Facts()[9][k].Product));
        }
        Click(StepButton(form));
        QCOMPARE(LabelOf(form, Label::Reading)->text(), Goodbye);
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("９"));
        Click(StepButton(form));
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(9, 9));
        QCOMPARE(LabelOf(form, Label::Reading)->text(), QString());
        QVERIFY(!window.wakeUp->Due());
    }

    // A presentation remote's "next" (PageDown, Right) and Space step the drill where no control
    // takes the key; a control that uses the key keeps it.
    void classroomKeysStepTheDrill() {
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        Click(RowOf(form, 2));
        QWidget* row = RowOf(form, 2);
        row->setFocus();
        QTest::keyClick(row, Qt::Key_PageDown); // a check box does not use PageDown
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(2, 1));
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QString());

        QTest::keyClick(row, Qt::Key_Space); // the check box's own key: it unticks
        QVERIFY(!RowOf(form, 2)->isChecked());
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QString()); // and the drill stays
        Click(RowOf(form, 2));

        form.setFocus(); // nothing but the window
        QTest::keyClick(&form, Qt::Key_Right);
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("２"));
        QTest::keyClick(&form, Qt::Key_Space);
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(2, 2));
        QTest::keyClick(&form, Qt::Key_PageDown, Qt::NoModifier);
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("４"));
        QTest::keyClick(&form, Qt::Key_Right, Qt::ShiftModifier); // not "next"
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("４"));
        QVERIFY(!window.wakeUp->Due()); // a step drill, as by ひとつずつ
    }

    void reverseQuizStepDrillRunsToItsEnd() {
        MainWindow form;
        ShowActive(form);
        Click(RowOf(form, 3));
        Click(BoxOf(form, Box::ReverseQuiz)); // しきは なに
        QVERIFY(BoxOf(form, Box::ReverseQuiz)->isChecked());
        Click(StepButton(form));
        for (int k = 1; k <= 9; ++k) {
            if (k > 1)
                Click(StepButton(form));
            const Fact& fact = Facts()[3][k];
            QCOMPARE(LabelOf(form, Label::Question)->text(), QString());
            QCOMPARE(LabelOf(form, Label::Answer)->text(), QString::fromStdU16String(fact.Product));
            Click(StepButton(form));
            // The expression appears with the answer, even with the reading line off.
            QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(3, k));
            QCOMPARE(LabelOf(form, Label::Reading)->text(), QString());
        }
        Click(StepButton(form));
        QCOMPARE(LabelOf(form, Label::Reading)->text(), Goodbye);
    }

    void eachButtonRestartsTheOtherKindOfDrill() {
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        Click(StartTimedButton(form));
        QVERIFY(window.StepTimer());
        QVERIFY(window.StepTimer()); // question 2 of the timed drill
        Click(StepButton(form));
        QVERIFY(!window.wakeUp->Due()); // the step drill has stopped the timer
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(1, 1));
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QString());

        Click(StepButton(form)); // answer 1 of the step drill
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("１"));
        Click(StartTimedButton(form));
        QCOMPARE(window.wakeUp->Due(),
                 std::optional<Time>(window.clock.now + std::chrono::seconds(1)));
        QCOMPARE(LabelOf(form, Label::Question)->text(), Expression(1, 1));
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QString());
        QVERIFY(window.StepTimer()); // the timed drill, not the step drill, reveals it
        QCOMPARE(LabelOf(form, Label::Answer)->text(), QStringLiteral("１"));
    }

    // The event loop is held up for 800 ms from 100 ms before the tick of question 3 is due. The
    // question then comes late, but it and every later step still stay a full interval on screen,
    // and the drill runs to its end with all its questions.
    void aStallCutsNoStepShort() {
        MainWindow form;
        ShowActive(form);
        Click(RowOf(form, 3)); // ３のだん, １びょうおき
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
        connect(WakeUpOf(form), &WakeUpSource::WokeUp, &form, [&] {
            steps.push_back(clock.Now());
            if (LabelOf(form, Label::Answer)->text().isEmpty())
                questions.append(LabelOf(form, Label::Question)->text());
            if (steps.size() == 4) // the answer to ３×２: question 3 is due in one second
                stall.start(900);
        });
        steps.push_back(clock.Now());
        Click(StartTimedButton(form));
        questions.append(LabelOf(form, Label::Question)->text());
        QTRY_COMPARE_WITH_TIMEOUT(LabelOf(form, Label::Reading)->text(), Goodbye, 30000);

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
