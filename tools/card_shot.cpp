// The 九九カード's windows without a display, for the screenshots in docs/ and for the tests'
// second process: what a fresh start of kuku shows of the card kept in $XDG_DATA_HOME.
//
//   card_shot show               prints the card window's children, title and every cell's text
//   card_shot demo               keeps a sample class in the card: three children, one with stamps
//   card_shot damaged            keeps a class of three in the card with a page of it overwritten,
//                                as a damaged disk may leave it
//   card_shot card OUT.png [W H] renders the card window, at W × H pixels when given
//   card_shot check OUT.png      renders the check of ７のだん　さがり, 6.8 seconds into the
//                                recitation
//   card_shot alone OUT.png      renders a child's own check of ８のだん　バラ at its fourth
//                                question, 「５６」 half typed
//   card_shot history OUT.png    renders the list of the chosen child's checks of ７のだん
//                                あがり
//   card_shot fit PREFIX W H     renders a check in a window of W × H: ７のだん　さがり ready,
//                                reciting and its result with a miss, and ７のだん　バラ alone
//                                (PREFIX-ready.png, -running.png, -result.png, -alone.png), and
//                                prints each shown control that is not whole inside the window
//   card_shot class-demo         keeps a class of 40 in the card, some months into the year
//   card_shot class OUT.png W H [end]
//                                renders the class view in a window of W × H, scrolled to its
//                                start (or with `end` to its last row and cell), and prints each
//                                shown control that is not whole inside the window
//   card_shot report OUT.png     renders the report of a class of 40 collected from their files
//                                dropped onto the card, with a broken file among them

#include "card/card_book.h"
#include "store/card_store.h"
#include "tests/support/damaged_records.h"
#include "tests/support/hand_clock.h"
#include "tests/support/sample_class.h"
#include "ui/appearance.h"
#include "ui/card_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace kuku;
using namespace kuku::ui;

namespace {

int Show(const QWidget& card) {
    const auto* list = card.findChild<QListWidget*>(QStringLiteral("child-list"));
    for (int i = 0; i < list->count(); ++i)
        std::printf("child %s%s\n", qPrintable(list->item(i)->text()),
                    i == list->currentRow() ? " (chosen)" : "");
    std::printf("title %s\n",
                qPrintable(card.findChild<QLabel*>(QStringLiteral("card-title"))->text()));
    for (const QAbstractButton* cell : card.findChildren<QAbstractButton*>()) {
        if (cell->objectName().startsWith(QStringLiteral("card-cell-")))
            std::printf("%s %s\n", qPrintable(cell->objectName()), qPrintable(cell->text()));
    }
    std::printf(
        "misses %s\n",
        qPrintable(
            card.findChild<QWidget*>(QStringLiteral("card-misses"))->accessibleDescription()));
    return 0;
}

// The demo's children's ids: the same on every run, so its screenshots are too.
class DemoRandom final : public RandomSource {
public:
    std::uint64_t Next() override { return state_ = state_ * 6364136223846793005ULL + 1; }

private:
    std::uint64_t state_ = 0x6b756b75;
};

// A class as a teacher might have it a few weeks in.
int Demo() {
    store::CardStore store;
    if (store.Open(store::DefaultCardStorePath()))
        return 1;
    card::CardBook book;
    DemoRandom random;
    for (const char16_t* name : {u"はなこ", u"たろう", u"けんた"})
        book = card::AddChild(book, name, random, 1'797'000'000'000).Value();
    for (const card::Child& child : book.children)
        if (child.name == u"はなこ")
            book = card::Choose(book, child.id).Value();
    std::uint64_t id = 1;
    auto record = [&](card::CardCell cell, int durationMs, card::LocalDate date,
                      std::initializer_list<int> missed) {
        card::CheckRecord check;
        check.id = {0x6b756b75, id++};
        check.mode = card::CheckMode::Listener;
        check.cell = cell;
        check.recordedAtMs = 1'797'000'000'000 + std::int64_t(id) * 60'000;
        check.date = date;
        check.durationMs = durationMs;
        check.targetTenths = card::TargetFor(book.targets, cell);
        for (card::FactId fact : card::CellFacts(cell))
            check.asked.push_back(
                {fact, std::find(missed.begin(), missed.end(), fact.times) == missed.end()});
        book = card::Record(book, check).Value();
    };
    using card::CheckOrder;
    for (int row = 1; row <= 6; ++row)
        record({row, CheckOrder::Ascending}, 5200 + row * 400, {2026, 11, 20 + row}, {});
    for (int row = 1; row <= 4; ++row)
        record({row, CheckOrder::Descending}, 7100 + row * 500, {2026, 12, row + 1}, {});
    record({2, CheckOrder::Shuffled}, 12400, {2026, 12, 8}, {});
    record({7, CheckOrder::Ascending}, 9100, {2026, 12, 10}, {8});
    record({7, CheckOrder::Ascending}, 11300, {2026, 12, 11}, {});
    record({6, CheckOrder::Descending}, 9800, {2026, 12, 14}, {7, 8});
    card::CardBook empty;
    return store.Save(empty, book) ? 1 : 0;
}

// Longer than a step of the check must be on screen before its next tap counts.
constexpr std::chrono::milliseconds SeenLongEnough{800};

// Digits typed on the check's pad.
void Type(QWidget& check, const QString& digits) {
    for (QChar digit : digits)
        check.findChild<QAbstractButton*>(QStringLiteral("check-pad-") + digit)->click();
}

// A few frames of the stopwatch.
void Frames() {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 50)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The check's shown controls that are not whole inside it.
int Outside(const QWidget& check, const char* step, QSize asked) {
    int outside = 0;
    if (check.size() != asked) {
        std::printf("%s: the window is %dx%d, not %dx%d\n", step, check.width(), check.height(),
                    asked.width(), asked.height());
        ++outside;
    }
    const QRect inside = check.rect();
    for (const QWidget* control : check.findChildren<QWidget*>()) {
        if (!control->objectName().startsWith(QStringLiteral("check-")) || !control->isVisible())
            continue;
        const QRect at(control->mapTo(&check, QPoint(0, 0)), control->size());
        if (!inside.contains(at)) {
            std::printf("%s: %s at %d,%d %dx%d outside %dx%d\n", step,
                        qPrintable(control->objectName()), at.x(), at.y(), at.width(), at.height(),
                        inside.width(), inside.height());
            ++outside;
        }
    }
    return outside;
}

int Fit(CardWindow& card, test_support::HandClock& clock, const char* prefix, int width,
        int height) {
    int outside = 0;
    auto shoot = [&](QWidget& check, const char* step) {
        Frames();
        outside += Outside(check, step, QSize(width, height));
        check.grab().save(QString::fromLocal8Bit(prefix) + QLatin1Char('-') + QLatin1String(step) +
                          QStringLiteral(".png"));
    };
    auto open = [&](const char* cell) {
        card.findChild<QAbstractButton*>(QString::fromLatin1(cell))->click();
        auto* check = card.findChild<QWidget*>(QStringLiteral("check-view"));
        check->resize(width, height);
        QApplication::processEvents();
        clock.now += SeenLongEnough;
        return check;
    };
    auto press = [&](QWidget& check, const char* name) {
        check.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };
    QWidget* check = open("card-cell-7-descending");
    shoot(*check, "ready");
    press(*check, "check-start");
    clock.now += std::chrono::milliseconds(6840);
    shoot(*check, "running");
    press(*check, "check-stop");
    press(*check, "check-miss-7-4");
    shoot(*check, "result");
    press(*check, "check-abandon");
    QApplication::processEvents();
    check = open("card-cell-7-shuffled");
    press(*check, "check-start");
    clock.now += std::chrono::milliseconds(1300);
    Type(*check, QStringLiteral("5"));
    shoot(*check, "alone");
    press(*check, "check-abandon");
    return outside == 0 ? 0 : 1;
}

// The class's files dropped onto the card, as a teacher drops a drive's folder download.
int Report(CardWindow& card, const char* out) {
    QTemporaryDir folder;
    QList<QUrl> urls;
    auto write = [&](const std::string& name, const std::string& bytes) {
        QFile file(folder.filePath(QString::fromStdString(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), qint64(bytes.size()));
        urls.append(QUrl::fromLocalFile(file.fileName()));
    };
    for (const auto& [name, bytes] : test_support::ChildFiles(test_support::SampleClass(40, 30)))
        write(name, bytes);
    write("kuku-card-41.json", "{\"format\":\"kuku-card\",\"version\":2,\"children\":[");
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = card.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card.windowHandle(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card.windowHandle(), &drop);
    QDialog* report = nullptr;
    QElapsedTimer wait;
    wait.start();
    while (!report && wait.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        report = card.findChild<QDialog*>(QStringLiteral("class-report"));
    }
    if (!report)
        return 1;
    Frames();
    return report->grab().save(QString::fromLocal8Bit(out)) ? 0 : 1;
}

// The class view's shown controls that are not whole inside the window.
int ClassOutside(const QWidget& card) {
    int outside = 0;
    const QRect inside = card.rect();
    for (const QWidget* control : card.findChildren<QWidget*>()) {
        if (!control->objectName().startsWith(QStringLiteral("class-")) ||
            !control->isVisibleTo(&card))
            continue;
        const QRect at(control->mapTo(&card, QPoint(0, 0)), control->size());
        if (!inside.contains(at)) {
            std::printf("%s at %d,%d %dx%d outside %dx%d\n", qPrintable(control->objectName()),
                        at.x(), at.y(), at.width(), at.height(), inside.width(), inside.height());
            ++outside;
        }
    }
    return outside;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: card_shot show | demo | damaged | card OUT.png [W H] | check OUT.png "
            "| alone OUT.png | history OUT.png | fit PREFIX W H | class-demo | class OUT.png W "
            "H [end] | report OUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyAppearance(app);
    const std::string_view what = argv[1];
    if (what == "demo")
        return Demo();
    if (what == "class-demo") {
        store::CardStore store;
        if (store.Open(store::DefaultCardStorePath()))
            return 1;
        return store.Save(card::CardBook{}, test_support::SampleClass(40, 90)) ? 1 : 0;
    }
    if (what == "damaged") {
        const std::filesystem::path file = store::DefaultCardStorePath();
        std::filesystem::create_directories(file.parent_path());
        test_support::KeepClassWithAPageOverwritten(file);
        return 0;
    }

    test_support::HandClock clock;
    CardWindow card(clock);
    card.setAttribute(Qt::WA_DeleteOnClose, false);
    card.show();
    QApplication::processEvents();
    if (what == "show")
        return Show(card);
    if (argc < 3)
        return 2;
    if (what == "card" && argc >= 5) {
        card.resize(std::atoi(argv[3]), std::atoi(argv[4]));
        QApplication::processEvents();
    }
    if (what == "fit" && argc >= 5)
        return Fit(card, clock, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (what == "report")
        return Report(card, argv[2]);
    if (what == "class" && argc >= 5) {
        card.resize(std::atoi(argv[3]), std::atoi(argv[4]));
        card.findChild<QAbstractButton*>(QStringLiteral("card-class"))->click();
        QApplication::processEvents();
        if (argc >= 6 && std::string_view(argv[5]) == "end") {
            auto* cells = card.findChild<QAbstractScrollArea*>(QStringLiteral("class-table-cells"));
            cells->horizontalScrollBar()->setValue(cells->horizontalScrollBar()->maximum());
            cells->verticalScrollBar()->setValue(cells->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        const int outside = ClassOutside(card);
        if (!card.grab().save(QString::fromLocal8Bit(argv[2])))
            return 1;
        return outside == 0 ? 0 : 1;
    }
    QWidget* shot = &card;
    if (what == "alone") {
        card.findChild<QAbstractButton*>(QStringLiteral("card-cell-8-shuffled"))->click();
        shot = card.findChild<QWidget*>(QStringLiteral("check-view"));
        clock.now += SeenLongEnough;
        card.findChild<QAbstractButton*>(QStringLiteral("check-start"))->click();
        auto* question = card.findChild<QLabel*>(QStringLiteral("check-question"));
        for (int i = 0; i < 3; ++i) {
            clock.now += std::chrono::milliseconds(1300);
            const QStringList sides = question->text().split(QChar(u'×'));
            Type(*shot, QString::number((sides[0].at(0).unicode() - u'０') *
                                        (sides[1].at(0).unicode() - u'０')));
            card.findChild<QAbstractButton*>(QStringLiteral("check-pad-enter"))->click();
        }
        clock.now += std::chrono::milliseconds(900);
        Type(*shot, QStringLiteral("5"));
    }
    if (what == "history") {
        card.findChild<QAbstractButton*>(QStringLiteral("card-history-open"))->click();
        shot = card.findChild<QWidget*>(QStringLiteral("card-history"));
        auto* cell = card.findChild<QComboBox*>(QStringLiteral("card-history-cell"));
        if (!shot || !cell)
            return 1;
        cell->setCurrentIndex(cell->findText(QStringLiteral("７のだん\u3000あがり")));
    }
    if (what == "check") {
        card.findChild<QAbstractButton*>(QStringLiteral("card-cell-7-descending"))->click();
        shot = card.findChild<QWidget*>(QStringLiteral("check-view"));
        clock.now += SeenLongEnough;
        card.findChild<QAbstractButton*>(QStringLiteral("check-start"))->click();
        clock.now += std::chrono::milliseconds(6840);
    }
    if (shot != &card)
        Frames();
    if (!shot->grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
