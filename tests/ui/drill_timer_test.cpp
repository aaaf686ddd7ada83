// The timer's rules, on real time: fresh intervals, restarts, same-value writes, the zero
// interval, and ticks that do not drift.

#include "drill_timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kuku;

namespace {

// Generous upper slack for a loaded machine; a tick is never allowed to come early.
constexpr qint64 Slack = 40;

} // namespace

Q_DECLARE_METATYPE(std::function<void(kuku::DrillTimer&)>)

class DrillTimerTest : public QObject {
    Q_OBJECT
private slots:
    // After `write` runs at `writeAt` ms, the first tick comes at `expectedTick` ms.
    void firstTickAfterAWrite_data() {
        QTest::addColumn<int>("writeAt");
        QTest::addColumn<std::function<void(DrillTimer&)>>("write");
        QTest::addColumn<int>("expectedTick");
        using Write = std::function<void(DrillTimer&)>;
        QTest::newRow("no write: one full interval") << 100 << Write([](DrillTimer&) {}) << 200;
        QTest::newRow("new interval restarts the countdown")
            << 100 << Write([](DrillTimer& t) { t.SetInterval(300); }) << 400;
        QTest::newRow("same interval changes nothing")
            << 100 << Write([](DrillTimer& t) { t.SetInterval(200); }) << 200;
        QTest::newRow("enabling an enabled timer changes nothing")
            << 100 << Write([](DrillTimer& t) { t.SetEnabled(true); }) << 200;
        QTest::newRow("off and on again starts a fresh interval")
            << 100 << Write([](DrillTimer& t) {
                   t.SetEnabled(false);
                   t.SetEnabled(true);
               })
            << 300;
    }
    void firstTickAfterAWrite() {
        QFETCH(int, writeAt);
        QFETCH(std::function<void(DrillTimer&)>, write);
        QFETCH(int, expectedTick);

        DrillTimer timer;
        timer.SetInterval(200);
        QSignalSpy ticks(&timer, &DrillTimer::Timeout);
        QElapsedTimer clock;
        clock.start();
        timer.SetEnabled(true);
        QTimer::singleShot(writeAt, Qt::PreciseTimer, &timer, [&] { write(timer); });

        QVERIFY(ticks.wait(expectedTick + 1000));
        const qint64 at = clock.elapsed();
        QVERIFY2(at >= expectedTick && at <= expectedTick + Slack, qPrintable(QString::number(at)));
    }

    void zeroIntervalGivesNoTicks() {
        DrillTimer timer;
        timer.SetInterval(0);
        timer.SetEnabled(true);
        QVERIFY(!timer.Running());
        QSignalSpy ticks(&timer, &DrillTimer::Timeout);
        timer.FireNow();
        QVERIFY(!ticks.wait(300));

        // Setting a real interval starts it.
        timer.SetInterval(50);
        QVERIFY(ticks.wait(1000));
    }

    void disabledTimerGivesNoTicks() {
        DrillTimer timer;
        timer.SetInterval(50);
        timer.SetEnabled(true);
        timer.SetEnabled(false);
        QSignalSpy ticks(&timer, &DrillTimer::Timeout);
        timer.FireNow();
        QVERIFY(!ticks.wait(200));
    }

    // A handler that takes time and restarts the timer, as every question of a drill does,
    // still gets its ticks on the grid of whole intervals.
    void ticksKeepTimeThroughSlowHandlersThatRestart() {
        DrillTimer timer;
        timer.SetInterval(40);
        QElapsedTimer clock;
        QList<qint64> tickTimes;
        connect(&timer, &DrillTimer::Timeout, &timer, [&] {
            tickTimes.append(clock.elapsed());
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 8) {
            }
            timer.SetEnabled(false);
            timer.SetEnabled(true);
        });
        clock.start();
        timer.SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(tickTimes.size() >= 10, 5000);
        for (int k = 0; k < 10; ++k) {
            const qint64 ideal = 40 * (k + 1);
            QVERIFY2(tickTimes[k] >= ideal && tickTimes[k] <= ideal + Slack,
                     qPrintable(QStringLiteral("tick %1 at %2").arg(k + 1).arg(tickTimes[k])));
        }
    }

    void quietTimerSleepsAndResumesOnItsRhythm() {
        DrillTimer timer;
        timer.SetInterval(100);
        QElapsedTimer clock;
        clock.start();
        timer.SetEnabled(true);
        timer.SetQuiet(true);
        QSignalSpy ticks(&timer, &DrillTimer::Timeout);
        QTimer::singleShot(250, Qt::PreciseTimer, &timer, [&] { timer.SetQuiet(false); });
        QVERIFY(ticks.wait(2000));
        // The ticks due at 100 and 200 were slept through; the next keeps the rhythm.
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() <= 300 + Slack,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ticks.count(), 1);
    }

    void fireNowDeliversAtOnceAndTheNextFollowsAnIntervalLater() {
        DrillTimer timer;
        timer.SetInterval(150);
        timer.SetEnabled(true);
        QSignalSpy ticks(&timer, &DrillTimer::Timeout);
        QElapsedTimer clock;
        clock.start();
        timer.FireNow();
        QCOMPARE(ticks.count(), 1);
        QVERIFY(ticks.wait(1000));
        QVERIFY(clock.elapsed() >= 150 && clock.elapsed() <= 150 + Slack);
    }
};

QTEST_MAIN(DrillTimerTest)
#include "drill_timer_test.moc"
