// The 九九カード's file and print-out through the real window: exported and imported through the
// file dialog, bad files refused with the card unchanged, the card printed to one A4 page of PDF
// with ink where the card puts it.

#include "card/card_file.h"
#include "tests/ui/card_test_support.h"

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

// A card with two children, one with a stamp, a best time and a にがて fact.
void FillCard(QWidget& card, HandClock& clock) {
    AddChildNamed(card, QStringLiteral("たろう"));
    AddChildNamed(card, QStringLiteral("はなこ"));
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
        QCOMPARE(Message(*card)->text(), QString());
        QVERIFY(ReadFile(path).startsWith("{\"format\":\"kuku-card\""));

        PrivateData second;
        QVERIFY(CloseCard(window.form));
        card = OpenCard(window.form);
        QVERIFY(FindControl<QWidget>(*card, "card-welcome")->isVisible());
        // Imported twice: each check is kept once.
        for (int time = 0; time < 2; ++time) {
            Click(FindControl<QWidget>(*card, "card-import"));
            QVERIFY(AnswerFileDialog(*card, path));
            QTRY_COMPARE(ChildNames(*card),
                         (QStringList{QStringLiteral("たろう"), QStringLiteral("はなこ")}));
            QCOMPARE(Message(*card)->text(), QString());
        }
        // The file does not carry the choice: the first child is chosen, as on a new device.
        auto* list = FindControl<QListWidget>(*card, "child-list");
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        QCOMPARE(CardShown(*card), filled);
        QCOMPARE(CardShownByFreshProcess(), filled);
    }

    void badFilesAreRefusedAndChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<card::Refusal>("refusal");
        QTest::newRow("a picture")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << card::Refusal::NotCardFile;
        QTest::newRow("another program's JSON")
            << QByteArray("{\"format\":\"other\",\"version\":1,\"children\":[]}")
            << card::Refusal::NotCardFile;
        QTest::newRow("a newer kuku's")
            << QByteArray("{\"format\":\"kuku-card\",\"version\":3,\"children\":[]}")
            << card::Refusal::NewerVersion;
        QTest::newRow("cut short")
            << QByteArray("{\"format\":\"kuku-card\",\"version\":1,\"children\":[{\"name\":\"け")
            << card::Refusal::FileBroken;
        QTest::newRow("script in a name")
            << QByteArray("{\"format\":\"kuku-card\",\"version\":1,\"children\":[{\"name\":\"<"
                          "script>\",\"checks\":[]}]}")
            << card::Refusal::BadNameInFile;
        QTest::newRow("deeply nested") << QByteArray(100000, '[') << card::Refusal::NotCardFile;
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
        QTRY_COMPARE(Message(*card)->text(), RefusalSaid(refusal));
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
        QCOMPARE(Message(*card)->text(), QString());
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
        QVERIFY(said->text().startsWith(RefusalSaid(card::Refusal::RecordsNotSaved)));
        QVERIFY(FindControl<QWidget>(*check, "check-save")->isEnabled());
        QCOMPARE(CardShown(*card), before);
        QCOMPARE(CardShownByFreshProcess(), before);

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(Message(*card)->text(), QString());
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
        Click(FindControl<QWidget>(*card, "card-print"));
        const QString pdf = files_.filePath(QStringLiteral("card.pdf"));
        QVERIFY(AnswerFileDialog(*card, pdf));
        QTRY_VERIFY(QFile::exists(pdf));
        QCOMPARE(Message(*card)->text(), QString());

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(infoText));
        QVERIFY2(infoText.contains(QStringLiteral("(A4)")), qPrintable(infoText));

        // 10 pixels a millimetre.
        const QString png = files_.filePath(QStringLiteral("card"));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, png});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QImage page(png + QStringLiteral(".png"));
        if (!qEnvironmentVariableIsEmpty("KUKU_KEEP_PRINT"))
            page.save(qEnvironmentVariable("KUKU_KEEP_PRINT"));
        QCOMPARE(page.width(), 2100); // 210 × 297 mm, give or take the last pixel's rounding
        QVERIFY(qAbs(page.height() - 2970) <= 1);
        auto count = [&](QRect mm, auto test) {
            int n = 0;
            for (int y = mm.top() * 10; y < (mm.bottom() + 1) * 10; ++y)
                for (int x = mm.left() * 10; x < (mm.right() + 1) * 10; ++x)
                    n += test(page.pixelColor(x, y));
            return n;
        };
        auto dark = [](QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
        auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
        const int rowHeight = 15, labelWidth = 27, columnWidth = 51;
        auto cellMm = [&](int row, int column) {
            return QRect(15 + labelWidth + column * columnWidth + 1,
                         15 + 22 + 9 + (row - 1) * rowHeight + 1, columnWidth - 2, rowHeight - 2);
        };
        QVERIFY(count(QRect(15, 15, 60, 14), dark) > 500); // たろう　の　九九カード
        QVERIFY(count(cellMm(2, 0), red) > 300);           // ２のだん　あがり: passed
        QVERIFY(count(cellMm(5, 1), red) == 0);   // ５のだん　さがり: a best time only
        QVERIFY(count(cellMm(5, 1), dark) > 100); // ... written
        QCOMPARE(count(cellMm(9, 2), red), 0);    // ９のだん　バラ: never done
        QCOMPARE(count(QRect(0, 280, 210, 17), dark), 0); // the bottom margin stays blank
        QCOMPARE(count(QRect(196, 0, 14, 297), dark), 0); // and the right one
    }

private:
    PrivateSettings settings_;
    QTemporaryDir files_;
};

QTEST_MAIN(CardFilesTest)
#include "card_files_test.moc"
