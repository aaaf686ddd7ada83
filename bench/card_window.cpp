// The 九九カード's desktop figures, printed, never judged: how long the card window takes to open
// with a full class, how long saving a check takes, and how close the check's stopwatch and its
// record keep to the clock.
//
//   card_window [DATA_FOLDER]   the card's database goes in a new folder inside DATA_FOLDER (the
//                               current folder by default: keep it on a real disk, since every
//                               save waits for the disk)
//
// 1. Opening: 40 children with 300 checks each; the window made, loaded from the database, laid
//    out and painted once, timed warm (after two openings first).
// 2. Saving: きろくする of a recited check, through the window, until the card shows it.
// 3. The stopwatch: at each paint of check-time during a real 3-second recitation on the steady
//    clock, how far the time shown lags behind the clock, and how far apart the frames are.
// 4. The record: its duration against the difference of the clock's readings at はじめ and おわり.

#include "ui/card_window.h"
#include "bench/figures.h"
#include "card/card_book.h"
#include "card/check_screen.h"
#include "card/check_session.h"
#include "store/card_store.h"
#include "ui/appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kuku;
using namespace kuku::ui;
using namespace std::chrono;

namespace {

// A little over the time a step must be on the screen before the next tap counts, and over the
// fastest recitation of a row that is kept.
constexpr int StepShownMs = int(card::MinStepShown.count()) + 100;
constexpr int RecitedMs = 9 * int(card::FloorPerFact.count()) + 200;

// The steady clock, writing down what it read while `tapping` is set.
class TapClock : public Clock {
public:
    Time Now() const override {
        const Time now = steady_clock::now().time_since_epoch();
        if (tapping)
            taps.push_back(now);
        return now;
    }
    bool tapping = false;
    mutable std::vector<Time> taps;
};

using bench::Figures;

double Ms(Time t) {
    return duration<double, std::milli>(t).count();
}

class Sequence : public RandomSource {
public:
    explicit Sequence(std::uint64_t seed)
        : state_(seed) {}
    std::uint64_t Next() override {
        return state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    }

private:
    std::uint64_t state_;
};

// A class of 40, each child with 300 checks over the year, some with a miss.
card::CardBook FullClass() {
    Sequence random(88172645463325252ULL);
    card::CardBook children;
    const card::Targets targets;
    for (int n = 1; n <= card::MaxChildren; ++n) {
        card::Child child;
        child.id = card::NewChildId(random);
        child.name = u"こども" + std::u16string(1, char16_t(u'０' + n / 10)) +
                     std::u16string(1, char16_t(u'０' + n % 10));
        for (int i = 0; i < 300; ++i) {
            card::CheckRecord check;
            check.id = card::NewCheckId(random);
            check.mode = card::CheckMode::Listener;
            const int cell = int(random.Next() % 28);
            check.cell = cell == 27 ? card::CardCell{card::AllRows, card::CheckOrder::Ascending}
                                    : card::CardCell{cell / 3 + 1, card::CheckOrder(cell % 3)};
            check.recordedAtMs = 1'740'000'000'000 + std::int64_t(i) * 86'400'000 + n;
            check.stamp = check.recordedAtMs;
            check.date = {2025, 1 + i / 28 % 12, 1 + i % 28};
            check.durationMs = 5000 + std::int64_t(random.Next() % 10000) * (cell == 27 ? 8 : 1);
            check.targetTenths = card::TargetFor(targets, check.cell);
            const bool miss = random.Next() % 4 == 0;
            int k = 0;
            for (card::FactId fact : card::CellFacts(check.cell))
                check.asked.push_back({fact, !(miss && k++ == 3)});
            child.checks.push_back(check);
        }
        children.children.push_back(child);
    }
    card::Result<card::CardBook> merged = card::Merge(card::CardBook{}, children);
    if (!merged.Ok())
        qFatal("the class was refused: %d", int(merged.Why()));
    return card::Choose(merged.Value(), merged.Value().children[17].id).Value();
}

template <class Widget> Widget* Find(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Runs the event loop for `ms`; with a `sample`, calls it after every pass.
template <class Sample> void Settle(int ms, Sample sample) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        sample();
    }
}
void Settle(int ms) {
    Settle(ms, [] {});
}

// Tenths of a second shown as 「６.８びょう」 or 「１:２５.０」.
int ShownTenths(const QString& text) {
    int minutes = 0, value = 0;
    for (QChar c : text) {
        if (c.unicode() >= u'０' && c.unicode() <= u'９')
            value = value * 10 + (c.unicode() - u'０');
        else if (c == QChar(u':')) {
            minutes = value;
            value = 0;
        }
    }
    return minutes * 600 + value;
}

// Watches check-time's paints: the time shown against the clock at that moment.
class FrameWatch : public QObject {
public:
    FrameWatch(QLabel* time, Time start)
        : time_(time)
        , start_(start) {}
    Figures lag, gap;
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == time_ && event->type() == QEvent::Paint) {
            const Time now = steady_clock::now().time_since_epoch();
            const int shown = ShownTenths(time_->text());
            // The shown tenth was right until the next tenth began; any later, it lags.
            const Time stale = now - start_ - milliseconds(100 * (shown + 1));
            lag.Add(std::max(0.0, Ms(stale)));
            if (frames++ > 0)
                gap.Add(Ms(now - last_));
            last_ = now;
        }
        return false;
    }

private:
    QLabel* time_;
    Time start_;
    Time last_{};
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ApplyAppearance(app);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir data((argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()) +
                       QStringLiteral("/card-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    QElapsedTimer build;
    build.start();
    const card::CardBook full = FullClass();
    {
        store::CardStore store;
        if (store.Open(store::DefaultCardStorePath()) || store.Save(card::CardBook{}, full))
            qFatal("could not keep the class");
    }
    std::printf("data: %s, 40 children × 300 checks, kept in %.0f ms\n", qPrintable(data.path()),
                double(build.elapsed()));

    // 1. Opening.
    TapClock clock;
    Figures open;
    for (int run = 0; run < 12; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* card = new CardWindow(clock);
        card->show();
        QApplication::processEvents(); // laid out and painted
        const qint64 ns = timer.nsecsElapsed();
        if (run >= 2)
            open.Add(ns / 1e6);
        if (!Find<QAbstractButton>(*card, "card-cell-1-ascending")->isVisible())
            qFatal("the card is not shown");
        delete card;
        QApplication::processEvents();
    }
    // The database's part alone: opening it and loading the whole book.
    Figures load;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        store::CardStore store;
        if (store.Open(store::DefaultCardStorePath()) || !store.Load().Ok())
            qFatal("could not load the class");
        load.Add(timer.nsecsElapsed() / 1e6);
    }
    std::printf("1. card window opens (warm, 10 runs): median %.1f ms, slowest %.1f ms "
                "(target 150 ms); the database opened and loaded alone: median %.1f ms\n",
                open.Median(), open.Max(), load.Median());

    // 2. Saving, and 4. the record against the taps.
    CardWindow card(clock);
    card.setAttribute(Qt::WA_DeleteOnClose, false);
    card.show();
    QApplication::processEvents();
    Figures save, recorded;
    for (int run = 0; run < 12; ++run) {
        Find<QAbstractButton>(card, "card-cell-3-descending")->click();
        QWidget* check = Find<QWidget>(card, "check-view");
        // Each step is on the screen long enough to count, and the recitation is one a person
        // could make, so that the check takes every tap (card/check_screen.h).
        Settle(StepShownMs);
        clock.taps.clear();
        clock.tapping = true;
        Find<QAbstractButton>(*check, "check-start")->click();
        clock.tapping = false;
        const Time start = clock.taps.at(0);
        Settle(RecitedMs + run * 37);
        clock.taps.clear();
        clock.tapping = true;
        Find<QAbstractButton>(*check, "check-stop")->click();
        clock.tapping = false;
        const Time stop = clock.taps.at(0);
        Settle(StepShownMs);
        QElapsedTimer timer;
        timer.start();
        Find<QAbstractButton>(*check, "check-save")->click();
        save.Add(timer.nsecsElapsed() / 1e6);
        QApplication::processEvents();

        store::CardStore reader;
        reader.Open(store::DefaultCardStorePath());
        const card::CardBook kept = reader.Load().Value();
        const card::Child* child = card::FindChild(kept, *kept.chosen);
        std::int64_t latest = 0, duration = 0;
        for (const card::CheckRecord& record : child->checks)
            if (record.recordedAtMs >= latest) {
                latest = record.recordedAtMs;
                duration = record.durationMs;
            }
        recorded.Add(std::abs(double(duration) - Ms(stop - start)));
    }
    // The database's part alone: one check written in its transaction, on the disk.
    Figures stored;
    {
        store::CardStore store;
        store.Open(store::DefaultCardStorePath());
        card::CardBook book = store.Load().Value();
        Sequence random(2);
        for (int run = 0; run < 12; ++run) {
            card::CheckRecord check;
            check.id = card::NewCheckId(random);
            check.cell = {5, card::CheckOrder::Ascending};
            check.recordedAtMs = 1'800'000'000'000 + run;
            check.date = {2027, 1, 1};
            check.durationMs = 8000;
            check.targetTenths = card::TargetFor(book.targets, check.cell);
            for (card::FactId fact : card::CellFacts(check.cell))
                check.asked.push_back({fact, true});
            const card::CardBook next = card::Record(book, check).Value();
            QElapsedTimer timer;
            timer.start();
            if (store.Save(book, next))
                qFatal("not saved");
            stored.Add(timer.nsecsElapsed() / 1e6);
            book = next;
        }
    }
    std::printf("2. saving a check (きろくする until the card shows it, 12 runs): median %.1f ms, "
                "slowest %.1f ms (target 20 ms); CardStore::Save alone: median %.1f ms, slowest "
                "%.1f ms\n",
                save.Median(), save.Max(), stored.Median(), stored.Max());

    // 3. The stopwatch.
    Find<QAbstractButton>(card, "card-cell-8-ascending")->click();
    QWidget* check = Find<QWidget>(card, "check-view");
    Settle(StepShownMs);
    clock.taps.clear();
    clock.tapping = true;
    Find<QAbstractButton>(*check, "check-start")->click();
    clock.tapping = false;
    const Time started = clock.taps.at(0);
    auto* time = Find<QLabel>(*check, "check-time");
    FrameWatch watch(time, started);
    time->installEventFilter(&watch);
    // Between paints too: the label's text against the clock, sampled after every pass of the
    // event loop, as a screen refreshing at any moment would show it.
    Figures sampled;
    Settle(3000, [&] {
        const Time now = steady_clock::now().time_since_epoch();
        const Time stale = now - started - milliseconds(100 * (ShownTenths(time->text()) + 1));
        sampled.Add(std::max(0.0, Ms(stale)));
    });
    Find<QAbstractButton>(*check, "check-abandon")->click();
    std::printf("3. stopwatch over 3 s: at each of %d paints of a new tenth, the time shown behind "
                "the clock by median %.2f ms, largest %.2f ms; sampled %zu times between paints, "
                "largest %.2f ms (target 17 ms)\n",
                watch.frames, watch.lag.Median(), watch.lag.Max(), sampled.values.size(),
                sampled.Max());
    std::printf("4. recorded time against the taps' clock readings (12 checks): largest "
                "difference %.2f ms (target 2 ms)\n",
                recorded.Max());
    return 0;
}
