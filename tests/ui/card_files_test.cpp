// The 九九カード's file and print-out through the real window: exported and imported through the
// file dialog, bad files refused with the card unchanged, the card printed to one A4 page of PDF
// with ink where the card puts it.

#include "card/card_file.h"
#include "tests/card/card_records.h"
#include "tests/ui/card_test_support.h"
#include "tests/ui/pdf_pages.h"

#include <QDateTime>
#include <QFile>
#include <QImage>

#include <sqlite3.h>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;
using namespace std::chrono_literals;

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The print-out's page, 10 pixels a millimetre, and where its ink is.
struct PageInk {
    const QImage& page;
    template <typename Test> int Count(QRect mm, Test test) const {
        int n = 0;
        for (int y = mm.top() * 10; y < (mm.bottom() + 1) * 10; ++y)
            for (int x = mm.left() * 10; x < (mm.right() + 1) * 10; ++x)
                n += test(page.pixelColor(x, y));
        return n;
    }
    bool MarginsBlank() const {
        return Count(QRect(0, 283, 210, 14), Dark) == 0 &&
               Count(QRect(196, 0, 14, 297), Dark) == 0 && Count(QRect(0, 0, 14, 297), Dark) == 0 &&
               Count(QRect(0, 0, 210, 14), Dark) == 0;
    }
    static bool Dark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
};
bool Dark(QColor c) {
    return PageInk::Dark(c);
}
bool Red(QColor c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

// A cell of the printed card in millimetres: row 1 to 9, 10 for ぜんぶ; column by CheckOrder.
QRect CellMm(int row, int column) {
    const int rowHeight = 15, labelWidth = 27, columnWidth = 51;
    return QRect(15 + labelWidth + column * columnWidth + 1,
                 15 + 22 + 9 + (row - 1) * rowHeight + 1, columnWidth - 2, rowHeight - 2);
}

// A card with two children, one with a stamp, a best time and a にがて fact.
void FillCard(QWidget& card, HandClock& clock) {
    AddChildNamed(card, QStringLiteral("たろう"));
    AddChildNamed(card, QStringLiteral("はなこ"));
    // The checks are たろう's, the first in the list, whom an import chooses.
    auto* list = FindControl<QListWidget>(card, "child-list");
    ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    RecitedCheck(card, clock, "card-cell-2-ascending", 7300ms);
    RecitedCheck(card, clock, "card-cell-5-descending", 9s, {QStringLiteral("check-miss-5-6")});
    RecitedCheck(card, clock, "card-cell-5-descending", 13s);
}

} // namespace

class CardFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(settings_.Ready());
        QVERIFY(files_.isValid());
    }

    void exportedAndImportedIntoAnEmptyCardIsTheSameCard() {
        PrivateData first;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        FillCard(*card, window.clock);
        const QStringList filled = CardShown(*card);
        QVERIFY(filled.contains(QStringLiteral("misses にがて：５×６")));

        Click(FindControl<QWidget>(*card, "card-export-all"));
        Click(FindControl<QWidget>(*card, "card-export"));
        const QString path = files_.filePath(QStringLiteral("class.json"));
        QVERIFY(AnswerFileDialog(*card, path));
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(Message(*card)->accessibleName(),
                 QStringLiteral("「class.json」に　こども　２にん、きろく　３こを　だしました"));
        QVERIFY(ReadFile(path).startsWith("{\"format\":\"kuku-card\""));

        PrivateData second;
        QVERIFY(CloseCard(window.form));
        card = OpenCard(window.form);
        QVERIFY(FindControl<QWidget>(*card, "card-welcome")->isVisible());
        // That a file imported again adds nothing is the merge's (card.card_merge, and
        // card.card_screen's ImportsSayWhatTheyAdded for its words); the message of an import
        // that brought nothing is seen in ui.card_history.
        Click(FindControl<QWidget>(*card, "card-import"));
        QVERIFY(AnswerFileDialog(*card, path));
        QTRY_COMPARE(ChildNames(*card),
                     (QStringList{QStringLiteral("たろう"), QStringLiteral("はなこ")}));
        QTRY_COMPARE(Message(*card)->accessibleName(),
                     QStringLiteral("ファイルから　こども　２にん、きろく　３こを　いれました"));
        // The file does not carry the choice: the first child is chosen, as on a new device.
        auto* list = FindControl<QListWidget>(*card, "child-list");
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        QCOMPARE(CardShown(*card), filled);
        QCOMPARE(CardShownByFreshProcess(), filled);
    }

    // Which files are refused, and with which words, is the core's (card.card_file's
    // CardFile.BadFilesRefusedAndNothingChanged, HostileShapesRefusedWhateverTheirSize and
    // RefusalTexts). Here one file the core refuses, read through the dialog, and one past the
    // size the window reads (a byte over the limit), each said with the card unchanged on screen
    // and on the disk.
    void badFilesAreRefusedAndChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<card::Refusal>("refusal");
        QTest::newRow("cut short")
            << QByteArray("{\"format\":\"kuku-card\",\"version\":1,\"children\":[{\"name\":\"け")
            << card::Refusal::FileBroken;
        QTest::newRow("huge") << QByteArray(qsizetype(card::MaxFileBytes) + 1, ' ') + "{}"
                              << card::Refusal::FileTooLarge;
    }
    void badFilesAreRefusedAndChangeNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(card::Refusal, refusal);
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        FillCard(*card, window.clock);
        const QStringList before = CardShown(*card);
        const QString path = files_.filePath(QStringLiteral("bad.json"));
        QVERIFY(WriteFile(path, bytes));
        Click(FindControl<QWidget>(*card, "card-import"));
        QVERIFY(AnswerFileDialog(*card, path));
        QTRY_COMPARE(Message(*card)->accessibleName(), RefusalSaid(refusal));
        QVERIFY(Message(*card)->isVisible());
        QCOMPARE(CardShown(*card), before);
        QCOMPARE(CardShownByFreshProcess(), before);
    }

    // A file near the size limit takes a good part of a second to read and check; meanwhile the
    // card answers: a child added while it is read is there before the file's records, and both
    // are kept.
    void theCardAnswersWhileALargeFileIsRead() {
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QByteArray bytes("{\"format\":\"kuku-card\",\"version\":1,\"children\":[{\"name\":"
                         "\"いれた\",\"checks\":[]}]}");
        // Valid all the way: white space after the object.
        bytes += QByteArray(qsizetype(card::MaxFileBytes) - bytes.size() - 1, ' ');
        const QString path = files_.filePath(QStringLiteral("large.json"));
        QVERIFY(WriteFile(path, bytes));

        Click(FindControl<QWidget>(*card, "card-import"));
        QVERIFY(AnswerFileDialog(*card, path));
        AddChildNamed(*card, QStringLiteral("たろう"));
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("たろう")});
        QTRY_COMPARE(ChildNames(*card).size(), 2);
        QVERIFY(ChildNames(*card).contains(QStringLiteral("いれた")));
        QCOMPARE(Message(*card)->accessibleName(),
                 QStringLiteral("ファイルから　こども　１にんを　いれました"));
        QCOMPARE(CardShownByFreshProcess(), CardShown(*card));
    }

    // A save the database cannot take (another program holds its write lock for longer than
    // kuku waits) is said, and the card stays as the disk has it.
    void aSaveTheDatabaseRefusesIsSaidAndChangesNothing() {
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        const QStringList before = CardShown(*card);

        sqlite3* other = nullptr;
        const QByteArray path = (data.Path() + QStringLiteral("/kuku/card.sqlite3")).toLocal8Bit();
        QCOMPARE(sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Not kept: the check stays open, says so, and is saved again once the lock is gone.
        QWidget* check = OpenCheck(*card, "card-cell-3-ascending");
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        window.clock.now += 8s;
        Click(FindControl<QWidget>(*check, "check-stop"));
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        auto* said = FindControl<QLabel>(*check, "check-message");
        QVERIFY(said->isVisible());
        QVERIFY(ShownText(said).startsWith(RefusalSaid(card::Refusal::RecordsNotSaved)));
        QVERIFY(FindControl<QWidget>(*check, "check-save")->isEnabled());
        QCOMPARE(CardShown(*card), before);
        QCOMPARE(CardShownByFreshProcess(), before);

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(Message(*card)->accessibleName(),
                 QStringLiteral("３のだん　あがりを　きろくしました。はなまる！"));
        QVERIFY(
            CellOf(*card, "card-cell-3-ascending")->text().startsWith(QStringLiteral("はなまる")));
        QCOMPARE(CardShownByFreshProcess(), CardShown(*card));
    }

    // One A4 page, the name and the title across the top, the stamp's red in the passed cell and
    // none in a cell never done.
    void theCardPrintsOnOneA4Page() {
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        FillCard(*card, window.clock);
        const QImage page = Printed(*card, QStringLiteral("card"));
        QVERIFY(!page.isNull());
        const PageInk ink{page};
        QVERIFY(ink.Count(QRect(15, 15, 60, 14), Dark) > 500); // たろう　の　九九カード
        QVERIFY(ink.Count(CellMm(2, 0), Red) > 300);           // ２のだん　あがり: passed
        QVERIFY(ink.Count(CellMm(5, 1), Red) == 0);   // ５のだん　さがり: a best time only
        QVERIFY(ink.Count(CellMm(5, 1), Dark) > 100); // ... written
        QCOMPARE(ink.Count(CellMm(9, 2), Red), 0);    // ９のだん　バラ: never done
        QVERIFY(ink.MarginsBlank());
    }

    // The fullest card still takes one page: a name of 20 wide kanji, every cell stamped and all
    // 81 facts にがて, each marked so that it shows without colour.
    void theFullestCardPrintsOnOneA4Page() {
        PrivateData data;
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        card::CardBook book;
        book.children = {FullCard(LongestName)};
        // Checks done before today, so that the import takes them as they are.
        for (card::CheckRecord& check : book.children[0].checks) {
            check.recordedAtMs =
                QDateTime::currentMSecsSinceEpoch() - 86'400'000 + (check.recordedAtMs - TestNow);
            check.stamp = check.recordedAtMs;
        }
        const auto bytes = card::Export(book);
        QVERIFY(bytes.Ok());
        const QString path = files_.filePath(QStringLiteral("fullest.json"));
        QVERIFY(WriteFile(path, QByteArray::fromStdString(bytes.Value())));
        Click(FindControl<QWidget>(*card, "card-import"));
        QVERIFY(AnswerFileDialog(*card, path));
        QTRY_COMPARE(ChildNames(*card), QStringList{FromU16(LongestName)});
        auto* list = FindControl<QListWidget>(*card, "child-list");
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        QTRY_VERIFY(FindControl<QWidget>(*card, "card-print")->isEnabled());

        const QImage page = Printed(*card, QStringLiteral("fullest"));
        QVERIFY(!page.isNull());
        const PageInk ink{page};
        QVERIFY(ink.Count(QRect(15, 15, 130, 14), Dark) > 2000); // the name and the title
        for (int row = 1; row <= 10; ++row)
            for (int column = 0; column < (row < 10 ? 3 : 1); ++column)
                QVERIFY2(ink.Count(CellMm(row, column), Red) > 300,
                         qPrintable(QStringLiteral("cell %1 %2").arg(row).arg(column)));
        // Each にがて fact of the map has its heavy black frame: a line of dark ink along the top
        // of every one of the 81.
        for (int row = 1; row <= 9; ++row)
            for (int times = 1; times <= 9; ++times) {
                const QRect top(15 + times * 6 + 1, 216 + row * 6, 4, 1);
                QVERIFY2(ink.Count(top, Dark) > 20,
                         qPrintable(QStringLiteral("%1×%2").arg(row).arg(times)));
            }
        QVERIFY(ink.Count(QRect(81, 216, 114, 60), Dark) > 3000); // the にがて facts in words
        QVERIFY(ink.MarginsBlank());
    }

private:
    // Prints the chosen child's card to `name`.pdf through the file dialog, checks that it is one
    // A4 page, and renders it at 10 pixels a millimetre; KUKU_KEEP_PRINT names a folder where the
    // picture is kept to be looked at.
    QImage Printed(QWidget& card, const QString& name) {
        Click(FindControl<QWidget>(card, "card-print"));
        const QString pdf = files_.filePath(name + QStringLiteral(".pdf"));
        if (!AnswerFileDialog(card, pdf) || !QTest::qWaitFor([&] { return QFile::exists(pdf); }))
            return {};
        const QString infoText = PdfInfo(pdf);
        if (!infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))) ||
            !infoText.contains(QStringLiteral("(A4)"))) {
            qWarning("%s", qPrintable(infoText));
            return {};
        }
        const QImage page = PdfPicture(pdf, files_.filePath(name), 254, name);
        // 210 × 297 mm, give or take the last pixel's rounding.
        if (page.width() != 2100 || qAbs(page.height() - 2970) > 1)
            return {};
        return page;
    }

    PrivateSettings settings_;
    QTemporaryDir files_;
};

QTEST_MAIN(CardFilesTest)
#include "card_files_test.moc"
