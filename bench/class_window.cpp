// The class on the desktop, printed, never judged: how long the class view takes to open for a
// class of 40 with 300 checks each, and to sort; how long collecting the class's 40 files takes
// from their drop onto the window until the report shows, and the longest the window went
// without answering meanwhile.
//
//   class_window_bench [DATA_FOLDER]   the card's database goes in a new folder inside DATA_FOLDER
//                                    (the current folder by default)
//
// 1. Opening: card-class clicked until the class view is laid out and painted, warm (after two
//    openings first), 10 runs; the card shows between runs.
// 2. Sorting: class-sort-stamps and class-sort-number in turn, until painted, 10 runs.
// 3. Collecting: the 40 children's own files (as each device exports them) dropped onto an empty
//    card, until the report is shown; 5 runs, each into a fresh card.

#include "bench/figures.h"
#include "store/card_store.h"
#include "tests/support/sample_class.h"
#include "ui/appearance.h"
#include "ui/card_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kuku;
using namespace kuku::ui;

namespace {

using bench::Figures;

class TickClock : public Clock {
public:
    Time Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

template <class Widget> Widget* Find(const QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// A click's whole effect: the handler, the layout and the paint it asks for.
double TimedClick(QAbstractButton* button) {
    QElapsedTimer timer;
    timer.start();
    button->click();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void Keep(const card::CardBook& book) {
    store::CardStore store;
    if (store.Open(store::DefaultCardStorePath()) || store.Save(card::CardBook{}, book))
        qFatal("could not keep the class");
}

QDialog* ReportOf(const QWidget& card) {
    for (QDialog* open : card.findChildren<QDialog*>(QStringLiteral("class-report")))
        if (open->isVisible())
            return open;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ApplyAppearance(app);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir data(base + QStringLiteral("/class-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    const card::CardBook full = test_support::SampleClass(40, 300);
    Keep(full);
    TickClock clock;

    // 1. Opening, and 2. sorting.
    Figures open, sort;
    double first = 0;
    {
        CardWindow card(clock);
        card.setAttribute(Qt::WA_DeleteOnClose, false);
        card.resize(1280, 800);
        card.show();
        QApplication::processEvents();
        auto* classButton = Find<QAbstractButton>(card, "card-class");
        for (int run = 0; run < 12; ++run) {
            const double ms = TimedClick(classButton);
            if (run == 0)
                first = ms;
            if (run >= 2)
                open.Add(ms);
            if (!Find<QWidget>(card, "class-table")->isVisible())
                qFatal("the class view is not shown");
            if (run < 10)
                sort.Add(TimedClick(Find<QAbstractButton>(card, run % 2 ? "class-sort-number"
                                                                        : "class-sort-stamps")));
            Find<QAbstractButton>(card, "class-back")->click();
            QApplication::processEvents();
        }
    }
    std::printf("1. class view opens, 40 children × 300 checks (warm, 10 runs): median %.1f ms, "
                "slowest %.1f ms (target 150 ms); the first opening %.1f ms\n",
                open.Median(), open.Max(), first);
    std::printf("2. class view sorted (10 runs): median %.1f ms, slowest %.1f ms\n", sort.Median(),
                sort.Max());

    // 3. Collecting.
    const QString folder = data.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    QList<QUrl> urls;
    qint64 bytes = 0;
    for (const auto& [name, text] : test_support::ChildFiles(full)) {
        QFile file(folder + QLatin1Char('/') + QString::fromStdString(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0)
            qFatal("could not write the files");
        bytes += qint64(text.size());
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    Figures collect, stall;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir fresh(base + QStringLiteral("/class-bench-XXXXXX"));
        qputenv("XDG_DATA_HOME", fresh.path().toLocal8Bit());
        CardWindow card(clock);
        card.setAttribute(Qt::WA_DeleteOnClose, false);
        card.show();
        QApplication::processEvents();
        QMimeData mime;
        mime.setUrls(urls);
        QElapsedTimer timer;
        timer.start();
        // Through the window system's window, as a file manager's drag reaches it.
        const QPoint at = card.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card.windowHandle(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card.windowHandle(), &drop);
        // The longest pass of the event loop while the files come in: how long the window
        // could not answer a click.
        double longest = 0;
        QElapsedTimer pass;
        pass.start();
        const QDeadlineTimer deadline(20000);
        while (!ReportOf(card) && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, pass.nsecsElapsed() / 1e6);
            pass.restart();
        }
        if (!ReportOf(card))
            qFatal("no report: %s",
                   qPrintable(Find<QWidget>(card, "card-message")->accessibleName()));
        collect.Add(timer.nsecsElapsed() / 1e6);
        stall.Add(longest);
    }
    std::printf("3. 40 files (%.1f MB) dropped until the report shows (5 runs): median %.0f ms, "
                "slowest %.0f ms (target 1 s); the window's longest pass meanwhile: median %.0f "
                "ms, largest %.0f ms\n",
                bytes / 1e6, collect.Median(), collect.Max(), stall.Median(), stall.Max());
    return 0;
}
