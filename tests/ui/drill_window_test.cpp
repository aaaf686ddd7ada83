// Whole drills on the real window, started and stepped by clicks.

#include "ui_test_support.h"

#include <QElapsedTimer>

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
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 3));
        Click(CheckBox(form, 11)); // reading line
        IntervalList* list = ListBox(form);
        ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center()); // ２びょうおき
        Click(Button(form, 1));

        DrillTimer* timer = Timer(form);
        timer->SetManualTicks(true); // every tick below is one this test delivers
        QVERIFY(!timer->Quiet());
        QCOMPARE(timer->Interval(), 2000);
        QVERIFY(timer->Running());
        const Fact* facts = form.CurrentDrill().Facts()[3].data();
        for (int k = 1; k <= 9; ++k) {
            const QString expression = Expression(3, k);
            const QString reading = QString::fromStdU16String(facts[k].ExpressionReading);
            const QString product = QString::fromStdU16String(facts[k].Product);
            if (k > 1)
                timer->FireNow();
            QCOMPARE(Label(form, 1)->text(), expression);
            QCOMPARE(Label(form, 3)->text(), QString());
            QCOMPARE(Label(form, 4)->text(), reading);
            timer->FireNow();
            QCOMPARE(Label(form, 3)->text(), product);
            QCOMPARE(Label(form, 4)->text(),
                     reading + QChar(u'\u3000') +
                         QString::fromStdU16String(facts[k].ProductReading));
        }
        timer->FireNow();
        QCOMPARE(Label(form, 4)->text(), Goodbye);
        QCOMPARE(Label(form, 1)->text(), Expression(3, 9));
        QVERIFY(!timer->Running());
        QVERIFY(timer->Quiet()); // no drill, so nothing to wake up for
    }

    void firstAnswerComesOneIntervalAfterTheClick() {
        TForm4 form;
        ShowActive(form);
        QVERIFY(Timer(form)->Quiet()); // idle: the enabled timer does not wake the program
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
        QVERIFY(!Timer(form)->Running());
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
        QVERIFY(!Timer(form)->Running());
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
        TForm4 form;
        ShowActive(form);
        Click(Button(form, 1));
        Timer(form)->FireNow();
        Timer(form)->FireNow(); // question 2 of the timed drill
        Click(Button(form, 3));
        QVERIFY(!Timer(form)->Running());
        QVERIFY(form.CurrentDrill().StepMode());
        QCOMPARE(Label(form, 1)->text(), Expression(1, 1));

        Click(Button(form, 3)); // answer 1 of the step drill
        Click(Button(form, 1));
        QVERIFY(Timer(form)->Running());
        QVERIFY(!form.CurrentDrill().StepMode());
        QCOMPARE(Label(form, 1)->text(), Expression(1, 1));
        QCOMPARE(Label(form, 3)->text(), QString());
    }
};

QTEST_MAIN(DrillWindowTest)
#include "drill_window_test.moc"
