// The class through the real card window: a class collected from many files at once, from a
// .zip and from files dropped onto the window, with the report of each file; the class view at a
// 1024 × 768 screen with its header and names in view however far it scrolls, sorted, a row
// opening that child's card; a child's class number and reading typed on the card.

#include "card/card_file.h"
#include "store/card_store.h"
#include "tests/support/sample_class.h"
#include "tests/ui/card_test_support.h"
#include "ui/name_delegate.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <zip.h>

using namespace kuku;
using namespace kuku::ui;
using namespace kuku::test_support;
using namespace std::chrono_literals;

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The card's records before the window opens, as a kuku that ran before left them.
void Keep(const card::CardBook& book) {
    store::CardStore store;
    if (store.Open(store::DefaultCardStorePath()) || store.Save(card::CardBook{}, book))
        qFatal("could not keep the class");
}

// The children's files in `folder`, a file each; their names.
QStringList WriteChildFiles(const card::CardBook& book, const QString& folder) {
    QStringList names;
    for (const auto& [name, bytes] : ChildFiles(book)) {
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
        if (!WriteFile(path, Bytes(bytes)))
            qFatal("could not write %s", qPrintable(path));
        names.append(QString::fromStdString(name));
    }
    return names;
}

// The card's file dialog, answered as a user choosing several files may: the folder typed and
// Enter, then the files' names, each in quotes, and Enter.
bool AnswerWithFiles(const QWidget& card, const QString& folder, const QStringList& names) {
    QFileDialog* dialog = ShownFileDialog(card);
    if (!dialog || !TypeIntoFileDialog(*dialog, folder) ||
        !QTest::qWaitFor([&] { return QDir(dialog->directory()) == QDir(folder); }))
        return false;
    return AnswerFileDialog(card, QLatin1Char('"') + names.join(QStringLiteral("\" \"")) +
                                      QLatin1Char('"'));
}

QWidget* OpenClass(QWidget& card) {
    Click(FindControl<QWidget>(card, "card-class"));
    auto* view = FindControl<QWidget>(card, "class-view");
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        qFatal("the class view did not open");
    return view;
}

QTableView* TableOf(const QWidget& card) {
    return FindControl<QTableView>(card, "class-table");
}

// The names in the table's rows, top to bottom.
QStringList TableNames(const QWidget& card) {
    QStringList names;
    const QAbstractItemModel* model = TableOf(card)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 1).data().toString());
    return names;
}

// The files of `folder` named `names` in one .zip at `path`, deflated, as a drive's folder
// download gives them.
bool ZipUp(const QString& folder, const QStringList& names, const QString& path) {
    int error = 0;
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    std::vector<QByteArray> kept; // the sources read them at zip_close
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        kept.push_back(file.readAll());
        zip_source_t* source =
            zip_source_buffer(zip, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        const zip_int64_t index =
            zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return false;
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    return zip_close(zip) == 0;
}

QDialog* ReportOf(const QWidget& card) {
    for (QDialog* open : card.findChildren<QDialog*>(QStringLiteral("class-report")))
        if (open->isVisible())
            return open;
    return nullptr;
}

struct ReportLine {
    QString text;        // as assistive tools read it
    bool marked = false; // shown as refused
};

QList<ReportLine> ReportLines(const QDialog& report) {
    QList<ReportLine> lines;
    auto* list = FindControl<QListWidget>(report, "class-report-lines");
    for (int i = 0; i < list->count(); ++i)
        lines.append({list->item(i)->data(Qt::AccessibleTextRole).toString(),
                      !list->item(i)->icon().isNull()});
    return lines;
}

// A child with `stamps` cells passed, the first rows' あがり.
card::Child ChildWithStamps(RandomSource& random, const char16_t* name, const char16_t* reading,
                            int number, int stamps) {
    card::Child child;
    child.id = card::NewChildId(random);
    child.name = name;
    child.reading = reading;
    child.number = number;
    child.named = 1'790'000'000'000;
    for (int row = 1; row <= stamps; ++row) {
        card::CheckRecord check;
        check.id = card::NewCheckId(random);
        check.mode = card::CheckMode::Listener;
        check.cell = {row, card::CheckOrder::Ascending};
        check.recordedAtMs = 1'790'000'000'000 + row * 60'000;
        check.stamp = check.recordedAtMs;
        check.date = {2026, 10, row};
        check.durationMs = 5000;
        check.targetTenths = card::TargetFor(card::Targets{}, check.cell);
        for (card::FactId fact : card::CellFacts(check.cell))
            check.asked.push_back({fact, true});
        child.checks.push_back(check);
    }
    return child;
}

// Five children whose numbers, readings and stamps each give another order.
card::CardBook SmallClass() {
    SampleRandom random(7);
    card::CardBook children;
    children.children = {
        ChildWithStamps(random, u"田中　花子", u"たなか　はなこ", 3, 1),
        ChildWithStamps(random, u"相川　結衣", u"あいかわ　ゆい", 12, 4),
        ChildWithStamps(random, u"けんた", u"", 2, 0),
        ChildWithStamps(random, u"渡辺　陸", u"わたなべ　りく", 1, 2),
        ChildWithStamps(random, u"井上　蓮", u"いのうえ　れん", 10, 3),
    };
    card::CardBook book = card::Merge(card::CardBook{}, children).Value();
    book.chosen = book.children.front().id;
    return book;
}

} // namespace

class CardClassTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(files_.isValid());
    }

    // A class's files collected into an empty card, chosen many at once or as the one .zip a
    // drive's folder download gives: every child comes in, and the report has a line for each
    // file, none refused.
    void aClassOf40IsCollected_data() {
        QTest::addColumn<bool>("zipped");
        QTest::newRow("40 files") << false;
        QTest::newRow("one .zip") << true;
    }
    void aClassOf40IsCollected() {
        QFETCH(bool, zipped);
        PrivateData data;
        const card::CardBook made = SampleClass(40, 30);
        const QString folder =
            files_.filePath(zipped ? QStringLiteral("zipped") : QStringLiteral("files"));
        QVERIFY(QDir().mkpath(folder));
        // By name, as a drive's folder download zips them.
        QStringList names = WriteChildFiles(made, folder);
        names.sort();
        QCOMPARE(names.size(), 40);
        if (zipped) {
            QVERIFY(ZipUp(folder, names, folder + QStringLiteral("/2kumi.zip")));
            for (const QString& name : names)
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
            names = QStringList{QStringLiteral("2kumi.zip")};
        }

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        OpenClass(*card);
        Click(FindControl<QWidget>(*card, "class-import"));
        QVERIFY(AnswerWithFiles(*card, folder, names));
        QTRY_VERIFY(ReportOf(*card));
        QDialog* report = ReportOf(*card);
        const QList<ReportLine> lines = ReportLines(*report);
        QCOMPARE(lines.size(), 40);
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].text.contains(
                         QStringLiteral("kuku-card-%1.json").arg(i + 1, 2, 10, QLatin1Char('0'))),
                     qPrintable(lines[i].text));
            QVERIFY2(!lines[i].marked, qPrintable(lines[i].text));
        }
        QCOMPARE(QApplication::focusWidget(), FindControl<QWidget>(*report, "class-report-close"));
        QVERIFY(!FindControl<QLabel>(*report, "class-report-summary")->text().isEmpty());

        Click(FindControl<QWidget>(*report, "class-report-close"));
        QTRY_VERIFY(!ReportOf(*card));
        QCOMPARE(TableOf(*card)->model()->rowCount(), 40);
        QStringList expected;
        for (const card::Child& child : made.children)
            expected.append(FromU16(child.name));
        QStringList shown = TableNames(*card);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(ChildNames(*card).size(), 40);
    }

    // What comes of each file, and the report's words, are the core's (card.collection's
    // Collection.EachFileMergedOnItsOwnAndReported and AFileOverTheClassLimitSaysByHowManyAndWho,
    // card.card_screen's CollectingTest.EveryFileIsReportedAndTheRecordsKeptInOneWrite). Here a
    // good file and a broken one, chosen at once onto a card that has children: a line each in
    // order, read out with the file's name, the refused one alone marked, the focus on the
    // report's close and Enter closing it, and the good file's child in the list.
    void theReportSaysWhatCameOfEachFile() {
        PrivateData data;
        const card::CardBook here = SampleClass(3, 2);
        Keep(here);
        SampleRandom random(99);
        card::CardBook one;
        one = card::AddChild(one, u"はると", random, 1'790'000'000'000).Value();
        struct Case {
            QString name;
            QByteArray bytes;
            bool refused;
        };
        const QList<Case> cases = {
            {QStringLiteral("a-haruto.json"), Bytes(card::Export(one).Value()), false},
            {QStringLiteral("b-broken.json"),
             QByteArray("{\"format\":\"kuku-card\",\"version\":1,\"children\":[{\"name\":"), true},
        };
        const QString folder = files_.filePath(QStringLiteral("mixed"));
        QVERIFY(QDir().mkpath(folder));
        QStringList names;
        for (const Case& file : cases) {
            QVERIFY(WriteFile(folder + QLatin1Char('/') + file.name, file.bytes));
            names.append(file.name);
        }

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        OpenClass(*card);
        Click(FindControl<QWidget>(*card, "class-import"));
        QVERIFY(AnswerWithFiles(*card, folder, names));
        QTRY_VERIFY(ReportOf(*card));
        const QList<ReportLine> lines = ReportLines(*ReportOf(*card));
        QCOMPARE(lines.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            QVERIFY2(lines[i].text.contains(cases[i].name), qPrintable(lines[i].text));
            QVERIFY2(lines[i].marked == cases[i].refused, qPrintable(lines[i].text));
        }
        QCOMPARE(QApplication::focusWidget(),
                 FindControl<QWidget>(*ReportOf(*card), "class-report-close"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!ReportOf(*card));
        QCOMPARE(ChildNames(*card).size(), 4);
        QVERIFY(ChildNames(*card).contains(QStringLiteral("はると")));
    }

    // Files dropped onto the class view, or onto the card, are collected as chosen ones are; a
    // folder dropped gives its card files and .zip files, and nothing else of it.
    void droppedFilesAreCollected_data() {
        QTest::addColumn<bool>("onClass");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("onto the class view") << true << false;
        QTest::newRow("onto the card") << false << false;
        QTest::newRow("a folder onto the card") << false << true;
    }
    void droppedFilesAreCollected() {
        QFETCH(bool, onClass);
        QFETCH(bool, asFolder);
        PrivateData data;
        const card::CardBook made = SampleClass(6, 10);
        const QString folder =
            files_.filePath(QStringLiteral("drop-%1-%2").arg(onClass).arg(asFolder));
        QVERIFY(QDir().mkpath(folder));
        QList<QUrl> urls;
        for (const QString& name : WriteChildFiles(made, folder))
            urls.append(QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
        if (asFolder) {
            QVERIFY(WriteFile(folder + QStringLiteral("/readme.txt"), "not a card"));
            urls = {QUrl::fromLocalFile(folder)};
        }

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QWidget* target = onClass
                              ? TableOf(*OpenClass(*card))->viewport()
                              : static_cast<QWidget*>(FindControl<QWidget>(*card, "card-title"));
        // Through the window system's window, which hands the drag to whatever is under it, as
        // a file manager's drag is.
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = target->mapTo(card, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card->windowHandle(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card->windowHandle(), &drop);
        QTRY_VERIFY(ReportOf(*card));
        QCOMPARE(ReportLines(*ReportOf(*card)).size(), 6);
        Click(FindControl<QWidget>(*ReportOf(*card), "class-report-close"));
        QTRY_COMPARE(ChildNames(*card).size(), 6);
    }

    // From a 1024 × 768 screen to a projector's every control of the class view is inside the
    // window; scrolled to the last cell of the last child, the header and that child's number and
    // name are still in view, on the same line as the cells.
    void theClassViewFitsTheScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls"); // the cells scroll sideways
        QTest::newRow("1024 × 768") << QSize(1024, 768) << true;
        QTest::newRow("1280 × 800") << QSize(1280, 800) << true;
        QTest::newRow("1920 × 1080") << QSize(1920, 1080) << false;
    }
    void theClassViewFitsTheScreen() {
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        PrivateData data;
        Keep(SampleClass(40, 60));
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        card->resize(size);
        QTRY_COMPARE(card->size(), size);
        QWidget* view = OpenClass(*card);
        for (const QWidget* control : view->findChildren<QWidget*>()) {
            if (!control->objectName().startsWith(QStringLiteral("class-")) ||
                !control->isVisible())
                continue;
            const QRect at(control->mapTo(card, QPoint(0, 0)), control->size());
            QVERIFY2(card->rect().contains(at), qPrintable(control->objectName()));
        }
        QTableView* names = TableOf(*card);
        auto* cells = FindControl<QTableView>(*card, "class-table-cells");
        QCOMPARE(names->model()->rowCount(), 40);
        QCOMPARE(cells->horizontalScrollBar()->maximum() > 0, scrolls);
        // A click would open a child's card: the keyboard goes to the last cell.
        cells->setFocus();
        QTest::keyClick(cells, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(cells->horizontalScrollBar()->value(),
                     cells->horizontalScrollBar()->maximum());
        QTRY_VERIFY(cells->verticalScrollBar()->value() > 0);
        const QModelIndex last = names->model()->index(39, 1);
        const QRect nameAt = names->visualRect(last);
        QVERIFY(names->viewport()->rect().contains(nameAt));
        const QModelIndex lastCell = names->model()->index(39, names->model()->columnCount() - 1);
        QVERIFY(cells->viewport()->rect().contains(cells->visualRect(lastCell)));
        QCOMPARE(names->viewport()->mapTo(card, nameAt.topLeft()).y(),
                 cells->viewport()->mapTo(card, cells->visualRect(lastCell).topLeft()).y());
        for (QHeaderView* header : {names->horizontalHeader(), cells->horizontalHeader()}) {
            QVERIFY(header->isVisible());
            QVERIFY(
                card->rect().contains(QRect(header->mapTo(card, QPoint(0, 0)), header->size())));
        }
        const QRect namesAt(names->mapTo(card, QPoint(0, 0)), names->size());
        QVERIFY(card->rect().contains(namesAt));
    }

    void sortingOrdersTheRows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by stamps")
            << QStringLiteral("class-sort-stamps")
            << QStringList{QStringLiteral("相川　結衣"), QStringLiteral("井上　蓮"),
                           QStringLiteral("渡辺　陸"), QStringLiteral("田中　花子"),
                           QStringLiteral("けんた")};
        QTest::newRow("by name") << QStringLiteral("class-sort-name")
                                 << QStringList{
                                        QStringLiteral("相川　結衣"), QStringLiteral("井上　蓮"),
                                        QStringLiteral("けんた"), QStringLiteral("田中　花子"),
                                        QStringLiteral("渡辺　陸")};
        QTest::newRow("by number")
            << QStringLiteral("class-sort-number")
            << QStringList{QStringLiteral("渡辺　陸"), QStringLiteral("けんた"),
                           QStringLiteral("田中　花子"), QStringLiteral("井上　蓮"),
                           QStringLiteral("相川　結衣")};
    }
    void sortingOrdersTheRows() {
        QFETCH(QString, button);
        QFETCH(QStringList, names);
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        OpenClass(*card);
        // From another order first, so that each button is seen to change it.
        Click(FindControl<QWidget>(*card, button == QLatin1String("class-sort-stamps")
                                              ? "class-sort-name"
                                              : "class-sort-stamps"));
        QTRY_VERIFY(TableNames(*card) != names);
        auto* sort = FindControl<QAbstractButton>(*card, button);
        Click(sort);
        QTRY_COMPARE(TableNames(*card), names);
        QVERIFY(sort->isChecked());
    }

    // A row opens that child's card, by a click or by Enter.
    void aRowOpensTheChildsCard_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Enter") << true;
    }
    void aRowOpensTheChildsCard() {
        QFETCH(bool, byKey);
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QWidget* view = OpenClass(*card);
        QTableView* table = TableOf(*card);
        // By number: 渡辺, けんた, 田中, 井上, 相川; 井上 is the fourth row.
        const QModelIndex row = table->model()->index(3, 1);
        QCOMPARE(row.data().toString(), QStringLiteral("井上　蓮"));
        if (byKey) {
            Click(FindControl<QWidget>(*card, "class-sort-number"));
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            ClickAt(table->viewport(), table->visualRect(row).center());
        }
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(
            FindControl<QLabel>(*card, "card-title")->text().contains(QStringLiteral("井上　蓮")));
        auto* list = FindControl<QListWidget>(*card, "child-list");
        QCOMPARE(list->currentItem()->text(), QStringLiteral("井上　蓮"));
    }

    // Which numbers and readings are kept, as what, and which refused with which words, is the
    // core's (card.card_screen's ANumberAndReadingAreKeptOrRefusedWithWhatWasTyped). Here a
    // number typed on the keys and a reading committed by the input method, kept and drawn as
    // the list shows them, and a refusal said with the child drawn as it was.
    void aChildsNumberAndReading_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("refused"); // the message, or empty
        QTest::addColumn<QString>("shownNumber");
        QTest::addColumn<QString>("shownReading");
        QTest::newRow("both") << QStringLiteral("7") << QStringLiteral("たなか　はなこ")
                              << QString() << QStringLiteral("７")
                              << QStringLiteral("たなか　はなこ");
        QTest::newRow("another child's number")
            << QStringLiteral("12") << QString() << RefusalSaid(card::Refusal::NumberTaken)
            << QStringLiteral("３") << QStringLiteral("たなか　はなこ");
    }
    void aChildsNumberAndReading() {
        QFETCH(QString, number);
        QFETCH(QString, reading);
        QFETCH(QString, refused);
        QFETCH(QString, shownNumber);
        QFETCH(QString, shownReading);
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        auto* list = FindControl<QListWidget>(*card, "child-list");
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("田中　花子"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        ClickAt(list->viewport(), list->visualItemRect(found.front()).center());
        QTRY_COMPARE(list->currentItem()->text(), QStringLiteral("田中　花子"));
        TypeInto(FindControl<QLineEdit>(*card, "child-number"), number);
        TypeInto(FindControl<QLineEdit>(*card, "child-reading"), reading);
        Click(FindControl<QWidget>(*card, "child-place"));
        if (!refused.isEmpty()) {
            QTRY_COMPARE(Message(*card)->accessibleName(), refused);
            QVERIFY(Message(*card)->isVisible());
        }
        const QList<QListWidgetItem*> after =
            list->findItems(QStringLiteral("田中　花子"), Qt::MatchExactly);
        QCOMPARE(after.size(), 1);
        QTRY_COMPARE(after.front()->data(NumberRole).toString(), shownNumber);
        QCOMPARE(after.front()->data(ReadingRole).toString(), shownReading);
        // Read out as the class list is: number, name, reading.
        QCOMPARE(after.front()->data(Qt::AccessibleTextRole).toString(),
                 shownNumber + QStringLiteral("\u3000田中　花子\u3000") + shownReading);
        if (refused.isEmpty())
            QCOMPARE(CardShownByFreshProcess(), CardShown(*card));
    }

    // The class's files, each through the save dialog as the card's file is: the class list, the
    // class's and every check's CSV, and the class sheet as a PDF from class-print's menu.
    void theClassFilesAreWritten_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("holds");
        QTest::newRow("class list")
            << QStringLiteral("class-export") << QStringLiteral("list.json")
            << QByteArray("{\"format\":\"kuku-card\"") << QString::fromUtf8("いのうえ").toUtf8();
        QTest::newRow("class CSV")
            << QStringLiteral("class-csv") << QStringLiteral("class.csv")
            << QByteArray("\xEF\xBB\xBF") << QStringLiteral("井上　蓮").toUtf8();
        QTest::newRow("checks CSV")
            << QStringLiteral("class-csv-checks") << QStringLiteral("checks.csv")
            << QByteArray("\xEF\xBB\xBF") << QStringLiteral("相川　結衣").toUtf8();
        QTest::newRow("class sheet")
            << QStringLiteral("class-print-pdf") << QStringLiteral("sheet.pdf")
            << QByteArray("%PDF") << QByteArray();
    }
    void theClassFilesAreWritten() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, holds);
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        OpenClass(*card);
        if (button == QLatin1String("class-print-pdf")) {
            Click(FindControl<QWidget>(*card, "class-print"));
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = card->findChild<QMenu*>(QStringLiteral("class-print-menu"))) &&
                        menu->isVisible());
            auto* pdf = menu->findChild<QAction*>(button);
            QVERIFY(pdf);
            // Through the window system's window of the menu, as a pointer's click reaches it.
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                              menu->actionGeometry(pdf).center());
        } else {
            Click(FindControl<QWidget>(*card, button));
        }
        const QString path = files_.filePath(file);
        QVERIFY(AnswerFileDialog(*card, path));
        QTRY_VERIFY(QFile::exists(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
        QVERIFY(bytes.contains(holds));
    }

    // Escape leaves the class view for the card; Enter in the number field keeps the place.
    void theKeys() {
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QWidget* view = OpenClass(*card);
        QTest::keyClick(FindControl<QWidget>(*card, "class-sort-name"), Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(FindControl<QWidget>(*card, "card-class")->isVisible());

        auto* list = FindControl<QListWidget>(*card, "child-list");
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        const QString name = list->currentItem()->text();
        auto* number = FindControl<QLineEdit>(*card, "child-number");
        TypeInto(number, QStringLiteral("33"));
        QTest::keyClick(number, Qt::Key_Return);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTRY_COMPARE(found.front()->data(NumberRole).toString(), QStringLiteral("３３"));
    }

    // The class's name typed and kept with Enter: the class view's title says it, and the
    // database on the disk holds it.
    void theClassNameIsKept() {
        PrivateData data;
        Keep(SmallClass());
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        OpenClass(*card);
        auto* name = FindControl<QLineEdit>(*card, "class-name");
        TypeInto(name, QStringLiteral("３ねん　２くみ"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY2(FindControl<QLabel>(*card, "class-title")
                         ->accessibleName()
                         .contains(QStringLiteral("３ねん　２くみ")),
                     qPrintable(FindControl<QLabel>(*card, "class-title")->accessibleName()));
        store::CardStore other;
        QVERIFY(!other.Open(store::DefaultCardStorePath()));
        const card::Result<card::CardBook> kept = other.Load();
        QVERIFY(kept.Ok());
        QCOMPARE(FromU16(kept.Value().className), QStringLiteral("３ねん　２くみ"));
    }

private:
    QTemporaryDir files_;
};

QTEST_MAIN(CardClassTest)
#include "card_class_test.moc"
