// The wake-up on real time: it comes at the moment asked for, never early, and not at all once
// cancelled or replaced. The drill timer's rules and rhythm themselves are the core's, tested on a
// virtual clock. Also the hand-delivered wake-up that tests, benchmarks and tools drive the window
// with: it never comes by itself.

#include "tests/support/manual_wake_up.h"
#include "ui/drill_timer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace std::chrono_literals;

namespace {

// Generous upper slack for a loaded machine; a wake-up is never allowed to come early.
constexpr Time Slack = 40ms;

} // namespace

class DrillTimerTest : public QObject {
    Q_OBJECT
private slots:
    void wakesAtTheMomentAskedFor() {
        SteadyClock clock;
        DrillTimer timer;
        QSignalSpy wakeUps(&timer, &DrillTimer::WokeUp);
        Time wokeAt{};
        connect(&timer, &DrillTimer::WokeUp, this, [&] { wokeAt = clock.Now(); });

        for (Time wait : {Time(30ms), Time(150ms), Time(0ms)}) {
            const Time due = clock.Now() + wait;
            timer.WakeAt(due);
            QTRY_COMPARE_WITH_TIMEOUT(wakeUps.count(), 1, 2000);
            QVERIFY2(wokeAt >= due, "woke early");
            QVERIFY2(wokeAt - due < Slack, "woke late");
            wakeUps.clear();
        }
        // Each wake-up came once: none is left to come again.
        QTest::qWait(100);
        QCOMPARE(wakeUps.count(), 0);
    }

    void aDueTimeInThePastWakesAtOnce() {
        SteadyClock clock;
        DrillTimer timer;
        QSignalSpy wakeUps(&timer, &DrillTimer::WokeUp);
        timer.WakeAt(clock.Now() - 5s);
        QTRY_COMPARE_WITH_TIMEOUT(wakeUps.count(), 1, 1000);
    }

    void cancelledOrReplacedWakeUpsNeverCome() {
        SteadyClock clock;
        DrillTimer timer;
        QSignalSpy wakeUps(&timer, &DrillTimer::WokeUp);
        timer.WakeAt(clock.Now() + 50ms);
        timer.WakeAt(std::nullopt);
        const Time replacedDue = clock.Now() + 60ms;
        DrillTimer other;
        QSignalSpy otherWakeUps(&other, &DrillTimer::WokeUp);
        other.WakeAt(clock.Now() + 40ms);
        other.WakeAt(replacedDue + 100ms); // moved later: the first moment must not wake it
        QTest::qWait(130);                 // past both of the earlier moments
        QCOMPARE(wakeUps.count(), 0);
        QCOMPARE(otherWakeUps.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(otherWakeUps.count(), 1, 1000);
        QVERIFY(clock.Now() >= replacedDue + 100ms);
    }

    void manualWakeUpsComeOnlyWhenDelivered() {
        SteadyClock clock;
        test_support::ManualWakeUp wakeUp;
        QSignalSpy wakeUps(&wakeUp, &WakeUpSource::WokeUp);
        const Time due = clock.Now() + 10ms;
        wakeUp.WakeAt(due);
        QTest::qWait(60); // well past the moment asked for
        QCOMPARE(wakeUps.count(), 0);
        QCOMPARE(wakeUp.Due(), std::optional<Time>(due));
        wakeUp.WakeNow();
        QCOMPARE(wakeUps.count(), 1);
        QVERIFY(!wakeUp.Due()); // delivered, so spent
    }
};

QTEST_MAIN(DrillTimerTest)
#include "drill_timer_test.moc"
