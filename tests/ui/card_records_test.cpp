// The 九九カード over records it cannot keep the card in, through the real window: random bytes, a
// page overwritten, a newer kuku's database and a folder that cannot be written each open the
// card only to look at, as far as it reads, saying so and where the records are, and leave the
// file as it was; starting afresh, from a card file or empty, keeps the card in a new database
// beside it from then on.

#include "card/card_file.h"
#include "tests/support/damaged_records.h"
#include "tests/ui/card_test_support.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <functional>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

namespace fs = std::filesystem;

QString RecordsSaid(card::RecordsNote note) {
    return FromU16(card::RecordsNoteText(note));
}

// Hidden files count too and the names come sorted, so two listings are equal exactly when no file
// has appeared or gone, a journal left beside the database included.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

enum class Damage { RandomBytes, PageOverwritten, Newer, Unwritable };

// Every control that would change the records, which the card offers none of while it only shows
// them.
constexpr const char* Changing[] = {"child-name",
                                    "child-add",
                                    "child-rename",
                                    "child-remove",
                                    "card-import",
                                    "card-practise-misses",
                                    "card-target-ascending",
                                    "card-cell-2-ascending",
                                    "card-cell-9-descending",
                                    "card-cell-all-ascending"};

} // namespace

// Each test makes its own PrivateData before it opens the window, because that constructor points
// XDG_DATA_HOME at a fresh folder. The folder for card files is shared by the tests and their
// rows, so each of them writes under a name of its own.
class CardRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(files_.isValid());
    }

    // The note travels as an int and is cast back to card::RecordsNote in the test. The children
    // stand in the order the list shows them, and the first is also the one expected to be chosen
    // on opening.
    void damagedRecordsAreShownOnlyToLookAt_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("note");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<bool>("fresh");
        const QStringList none;
        QTest::newRow("random bytes")
            << Damage::RandomBytes << int(card::RecordsNote::Damaged) << none << true;
        // Two names are expected here against three in the row of the unwritable folder: what can
        // still be read is shown, and a partial reading is not dropped as a whole.
        QTest::newRow("a page overwritten")
            << Damage::PageOverwritten << int(card::RecordsNote::Damaged)
            << QStringList{QStringLiteral("じろう"), QStringLiteral("たろう")} << true;
        QTest::newRow("a newer kuku's")
            << Damage::Newer << int(card::RecordsNote::Newer) << none << false;
        QTest::newRow("a folder that cannot be written")
            << Damage::Unwritable << int(card::RecordsNote::NotWritable)
            << QStringList{QStringLiteral("じろう"), QStringLiteral("たろう"),
                           QStringLiteral("はなこ")}
            << false;
    }

    // The records are put in place first, then their bytes and the folder's file names are noted.
    // The window is opened, looked through, exported from where a child was read, and closed
    // before both are compared again.
    void damagedRecordsAreShownOnlyToLookAt() {
        QFETCH(Damage, damage);
        QFETCH(int, note);
        QFETCH(QStringList, children);
        QFETCH(bool, fresh);
        PrivateData data;
        const QString folder = data.Path() + QStringLiteral("/kuku");
        const QString path = folder + QStringLiteral("/card.sqlite3");
        QVERIFY(QDir().mkpath(folder));
        const fs::path file = path.toStdString();
        switch (damage) {
        case Damage::RandomBytes:
            WriteRandomBytes(file);
            break;
        case Damage::PageOverwritten:
            KeepClassWithAPageOverwritten(file);
            break;
        case Damage::Newer:
            KeepNewerClass(file);
            break;
        case Damage::Unwritable:
            KeepClass(file);
            break;
        }
        // Taken after the damage is done and before the window opens, so any difference found at
        // the end comes from the card itself.
        const std::string before = FileBytes(file);
        const QStringList filesBefore = FilesIn(folder);
        std::unique_ptr<Immutable> locked;
        if (damage == Damage::Unwritable) {
            // Both are locked: the file so that its contents cannot change, and its folder so that
            // nothing new, such as a journal or another database, can be made beside it.
            locked = std::make_unique<Immutable>(std::vector<fs::path>{file, file.parent_path()});
            if (!locked->Made())
                QSKIP("this file system keeps no immutable attribute");
        }

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QVERIFY(FindControl<QWidget>(*card, "card-records")->isVisible());
        const QString said = FindControl<QLabel>(*card, "card-records-note")->text();
        QVERIFY2(said.startsWith(RecordsSaid(card::RecordsNote(note))), qPrintable(said));
        // The sentence about the place is followed directly by the full path of the database, so
        // the user can find the file itself and not only its folder.
        QVERIFY2(said.contains(RecordsSaid(card::RecordsNote::Place) + path), qPrintable(said));
        QCOMPARE(ChildNames(*card), children);
        // Never the welcome of an empty card: the records may hold children still.
        QVERIFY(!FindControl<QWidget>(*card, "card-welcome")->isVisible());
        // This notice stands in for the children when none could be read: visible for random bytes
        // and a newer database, hidden in the other two rows.
        QCOMPARE(FindControl<QWidget>(*card, "card-unread")->isVisible(), children.isEmpty());
        for (const char* name : Changing)
            QVERIFY2(!FindControl<QWidget>(*card, name)->isEnabled(), name);
        // Export only reads the records, so it stays offered while the controls in Changing are
        // not; it needs at least one child to write out.
        QCOMPARE(FindControl<QWidget>(*card, "card-export")->isEnabled(), !children.isEmpty());
        QCOMPARE(FindControl<QWidget>(*card, "card-fresh-file")->isVisible(), fresh);
        QCOMPARE(FindControl<QWidget>(*card, "card-fresh-empty")->isVisible(), fresh);

        if (!children.isEmpty()) {
            // Each child read can be looked at; the first is chosen as the records had it.
            QVERIFY(FindControl<QLabel>(*card, "card-title")->text().startsWith(children[0]));
            QVERIFY(CellOf(*card, "card-cell-2-ascending")
                        ->text()
                        .contains(QStringLiteral("いちばん")));
            auto* list = FindControl<QListWidget>(*card, "child-list");
            // visualItemRect answers in the viewport's coordinates, so the click goes to the
            // viewport and not to the list. Item 1 exists because the rows that get here have two
            // or three children.
            ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center());
            QVERIFY(FindControl<QLabel>(*card, "card-title")->text().startsWith(children[1]));
            // What was read can be taken away in a card file.
            Click(FindControl<QWidget>(*card, "card-export-all"));
            // The click on card-export-all comes first, so that the file holds all the children
            // listed: the count below must be 2 for the overwritten page and 3 for the unwritable
            // folder.
            Click(FindControl<QWidget>(*card, "card-export"));
            // The number keeps the rows apart in the shared folder: PageOverwritten writes
            // rescue-1.json and Unwritable rescue-3.json. With one name for both, the wait for the
            // file could be met by the earlier row's.
            const QString rescue =
                files_.filePath(QStringLiteral("rescue-%1.json").arg(int(damage)));
            QVERIFY(AnswerFileDialog(*card, rescue));
            QTRY_VERIFY(QFile::exists(rescue));
            QFile out(rescue);
            QVERIFY(out.open(QIODevice::ReadOnly));
            const QByteArray bytes = out.readAll();
            // The import starts from an empty value, so the children counted come from the file.
            // The string_view copies nothing, so bytes has to live through the call.
            const card::Result<card::CardBook> read = card::Import(
                {}, std::string_view(bytes.constData(), std::size_t(bytes.size())), TestNow);
            QVERIFY(read.Ok());
            QCOMPARE(qsizetype(read.Value().children.size()), children.size());
        }
        // The window goes first, so that anything written on closing would show in the comparison.
        // The lock goes before data, whose temporary folder could not be removed while immutable;
        // being declared later, it is also destroyed first when a check returns early.
        QVERIFY(CloseCard(window.form));
        locked.reset();
        QVERIFY(FileBytes(file) == before);
        QCOMPARE(FilesIn(folder), filesBefore);
    }

    // What could be read, taken out as a card file and brought back into a new database: the
    // card is whole again, keeps changes, and the next start of kuku takes the new database.
    void startingAfreshFromAFileKeepsTheCardBesideTheDamagedOne() {
        PrivateData data;
        const QString folder = data.Path() + QStringLiteral("/kuku");
        QVERIFY(QDir().mkpath(folder));
        const fs::path file = (folder + QStringLiteral("/card.sqlite3")).toStdString();
        KeepClassWithAPageOverwritten(file);
        const std::string before = FileBytes(file);

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        Click(FindControl<QWidget>(*card, "card-export-all"));
        Click(FindControl<QWidget>(*card, "card-export"));
        const QString rescue = files_.filePath(QStringLiteral("afresh.json"));
        QVERIFY(AnswerFileDialog(*card, rescue));
        QTRY_VERIFY(QFile::exists(rescue));

        Click(FindControl<QWidget>(*card, "card-fresh-file"));
        QVERIFY(AnswerFileDialog(*card, rescue));
        // The note about the records disappears once the card is kept in the new database. If it
        // stays, the failure prints what the card said.
        QTRY_VERIFY2(!FindControl<QWidget>(*card, "card-records")->isVisible(),
                     qPrintable(Message(*card)->text()));
        QCOMPARE(ChildNames(*card),
                 (QStringList{QStringLiteral("じろう"), QStringLiteral("たろう")}));
        QCOMPARE(Message(*card)->text(), QString());
        // These four are among the controls in Changing, so finding them enabled shows that the
        // card has left the state of only being looked at.
        for (const char* name : {"child-name", "child-add", "card-import", "card-cell-2-ascending"})
            QVERIFY2(FindControl<QWidget>(*card, name)->isEnabled(), name);
        AddChildNamed(*card, QStringLiteral("はなこ"));
        QCOMPARE(ChildNames(*card), (QStringList{QStringLiteral("じろう"), QStringLiteral("たろう"),
                                                 QStringLiteral("はなこ")}));
        // Taken after はなこ is added, so both comparisons below also prove that a change made after
        // starting afresh was kept.
        const QStringList shown = CardShown(*card);

        QVERIFY(CloseCard(window.form));
        // CloseCard waits until the old window is deleted, so the earlier pointer must not be used
        // again and is replaced here.
        card = OpenCard(window.form);
        QVERIFY(!FindControl<QWidget>(*card, "card-records")->isVisible());
        QCOMPARE(CardShown(*card), shown);
        // The second process inherits XDG_DATA_HOME from this one and so looks in the same folder.
        // It shares no memory with this window, so a match means the new database was both written
        // and chosen.
        QCOMPARE(CardShownByFreshProcess(), shown);
        // The databases themselves: the one open has its log beside it.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.sqlite3")}, QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("card-2.sqlite3"), QStringLiteral("card.sqlite3")}));
        QVERIFY(FileBytes(file) == before);
    }

    // Starting with no records is asked first; やめる leaves the card as it was.
    void startingAfreshEmptyIsAskedFirst() {
        PrivateData data;
        const QString folder = data.Path() + QStringLiteral("/kuku");
        QVERIFY(QDir().mkpath(folder));
        const fs::path file = (folder + QStringLiteral("/card.sqlite3")).toStdString();
        WriteRandomBytes(file);
        const std::string before = FileBytes(file);

        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        // No has to come before Yes: it leaves the records note and its button in place for the
        // second round, while Yes takes the note away and brings the welcome and an enabled
        // child-add.
        for (const bool start : {false, true}) {
            Click(FindControl<QWidget>(*card, "card-fresh-empty"));
            QMessageBox* question = nullptr;
            // The search sits inside the condition so that it is repeated on each try, as the
            // question may not exist yet right after the click.
            QTRY_VERIFY(
                (question = card->findChild<QMessageBox*>(QStringLiteral("card-fresh-confirm"))) &&
                question->isVisible());
            QCOMPARE(question->text(), RecordsSaid(card::RecordsNote::FreshQuestion));
            QCOMPARE(question->button(QMessageBox::Yes)->text(),
                     RecordsSaid(card::RecordsNote::FreshYes));
            Click(question->button(start ? QMessageBox::Yes : QMessageBox::No));
            // Waiting for the question to be gone keeps the second round from finding the first
            // round's box and answering that one.
            QTRY_VERIFY(!card->findChild<QMessageBox*>(QStringLiteral("card-fresh-confirm")));
            QCOMPARE(FindControl<QWidget>(*card, "card-records")->isVisible(), !start);
            QCOMPARE(FindControl<QWidget>(*card, "card-welcome")->isVisible(), start);
            QCOMPARE(FindControl<QWidget>(*card, "child-add")->isEnabled(), start);
        }
        AddChildNamed(*card, QStringLiteral("たろう"));
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("たろう")});
        QCOMPARE(CardShownByFreshProcess(), CardShown(*card));
        // Even after a child is added to the new records, the unreadable file must hold the same
        // bytes: starting empty neither replaces nor clears it.
        QVERIFY(FileBytes(file) == before);
    }

private:
    QTemporaryDir files_;
};

QTEST_MAIN(CardRecordsTest)
#include "card_records_test.moc"
