// Taking back a check recorded by mistake, through the real windows: the adults' きろくを　みる,
// the list of a cell's checks chosen by keyboard, the question before a check goes, and an older
// file imported afterwards that does not bring it back.

#include "tests/ui/card_test_support.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;
using namespace std::chrono_literals;

namespace {

QDialog* HistoryOf(const QWidget& card) {
    return card.findChild<QDialog*>(QStringLiteral("card-history"));
}

QDialog* OpenHistory(QWidget& card) {
    Click(FindControl<QWidget>(card, "card-history-open"));
    QDialog* history = HistoryOf(card);
    if (!history || !QTest::qWaitForWindowExposed(history))
        qFatal("the list of checks did not open");
    return history;
}

// The lines of the list, newest first, each with the name of its けす.
QStringList Entries(const QWidget& history) {
    QStringList lines;
    for (int n = 1;; ++n) {
        const QString number = QString::number(n);
        auto* line = history.findChild<QLabel*>(QStringLiteral("card-history-entry-") + number);
        auto* remove =
            history.findChild<QAbstractButton*>(QStringLiteral("card-remove-check-") + number);
        if (!line || !remove)
            return lines;
        if (remove->accessibleName() != remove->text() + QStringLiteral("\u3000") + line->text())
            qFatal("けす %d does not name its check", n);
        lines.append(line->text());
    }
}

// Clicks the n-th けす and answers the question, which must name the check.
void RemoveEntry(QWidget& card, QWidget& history, int n, bool remove) {
    const QString line =
        history.findChild<QLabel*>(QStringLiteral("card-history-entry-") + QString::number(n))
            ->text();
    auto* button = history.findChild<QAbstractButton*>(QStringLiteral("card-remove-check-") +
                                                       QString::number(n));
    // A list drawn anew shows its buttons once the event loop lays them out.
    QTRY_VERIFY(button->isVisible());
    Click(button);
    QMessageBox* question = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        question = card.findChild<QMessageBox*>(QStringLiteral("card-remove-check-confirm"));
        return question && question->isVisible();
    }));
    QCOMPARE(question->text(), QStringLiteral("この　きろくを　けしますか？\n") + line);
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::No));
    QCOMPARE(question->button(QMessageBox::No)->text(), QStringLiteral("やめる"));
    Click(question->button(remove ? QMessageBox::Yes : QMessageBox::No));
    QTRY_VERIFY(!card.findChild<QMessageBox*>(QStringLiteral("card-remove-check-confirm")));
}

} // namespace

class CardHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(settings_.Ready());
        QVERIFY(files_.isValid());
    }
    void init() {
        data_ = std::make_unique<PrivateData>();
        QVERIFY(data_->Ready());
    }
    void cleanup() { data_.reset(); }

    // A check saved by mistake gave 2の段 あがり a 2.8 s stamp; a real 12 s recitation follows.
    // Taking the slip back takes the stamp and the best time with it, and an older file brings
    // neither back.
    void aSlipIsTakenBackAfterAskingAndStaysGone() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QVERIFY(!FindControl<QWidget>(*card, "card-history-open")->isEnabled());
        AddChildNamed(*card, QStringLiteral("たろう"));
        RecitedCheck(*card, window.clock, "card-cell-2-ascending", 2800ms);
        RecitedCheck(*card, window.clock, "card-cell-5-descending", 9s,
                     {QStringLiteral("check-miss-5-6")});
        RecitedCheck(*card, window.clock, "card-cell-2-ascending", 12s);
        QVERIFY(
            CellOf(*card, "card-cell-2-ascending")->text().startsWith(QStringLiteral("はなまる")));
        QVERIFY(FindControl<QLabel>(*card, "card-title")
                    ->text()
                    .endsWith(QStringLiteral("はなまる　１こ")));

        Click(FindControl<QWidget>(*card, "card-export"));
        const QString old = files_.filePath(QStringLiteral("old.json"));
        QVERIFY(AnswerFileDialog(*card, old));
        QTRY_VERIFY(QFile::exists(old));

        // It opens on the cell of the newest check; the keys choose another cell and come back.
        QDialog* history = OpenHistory(*card);
        auto* cell = FindControl<QComboBox>(*history, "card-history-cell");
        QCOMPARE(cell->currentText(), QStringLiteral("２のだん　あがり"));
        QCOMPARE(FindControl<QLabel>(*history, "card-history-title")->text(),
                 QStringLiteral("２のだん　あがり　の　きろく"));
        QStringList entries = Entries(*history);
        QCOMPARE(entries.size(), 2);
        QVERIFY2(entries[0].contains(QStringLiteral("　１２.０びょう　まちがい　なし")) &&
                     !entries[0].endsWith(QStringLiteral("はなまる")),
                 qPrintable(entries[0]));
        QVERIFY2(entries[1].endsWith(QStringLiteral("　２.８びょう　まちがい　なし　はなまる")),
                 qPrintable(entries[1]));
        cell->setFocus();
        QTest::keyClick(cell, Qt::Key_Down);
        QCOMPARE(cell->currentText(), QStringLiteral("２のだん　さがり"));
        QVERIFY(Entries(*history).isEmpty());
        QCOMPARE(FindControl<QLabel>(*history, "card-history-empty")->text(),
                 QStringLiteral("まだ　きろくが　ありません"));
        QTest::keyClick(cell, Qt::Key_Up);
        QCOMPARE(Entries(*history), entries);

        // やめる keeps it; けす takes it back, and the card redraws behind the list.
        RemoveEntry(*card, *history, 2, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Entries(*history), entries);
        RemoveEntry(*card, *history, 2, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Entries(*history), QStringList{entries[0]});
        QCOMPARE(CellOf(*card, "card-cell-2-ascending")->text(),
                 QStringLiteral("まだ　いちばん　１２.０びょう"));
        QVERIFY(FindControl<QLabel>(*card, "card-title")
                    ->text()
                    .endsWith(QStringLiteral("はなまる　０こ")));
        QCOMPARE(Message(*card)->accessibleName(), QStringLiteral("きろくを　ひとつ　けしました"));

        // The にがて fact goes with its check, taken back from the keyboard: Tab to けす, space,
        // and Enter on the question lands on やめる, so it takes a Tab to けす.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(cell, Qt::Key_Down);
        QCOMPARE(cell->currentText(), QStringLiteral("５のだん　さがり"));
        QCOMPARE(Entries(*history).size(), 1);
        QCOMPARE(FindControl<QWidget>(*card, "card-misses")->accessibleDescription(),
                 QStringLiteral("にがて：５×６"));
        auto* remove = FindControl<QAbstractButton>(*history, "card-remove-check-1");
        QTRY_VERIFY(remove->isVisible());
        QTest::keyClick(cell, Qt::Key_Tab);
        // The offscreen platform activates no window: the focus is read as the dialog holds it.
        QTRY_COMPARE(history->focusWidget(), remove);
        QTest::keyClick(remove, Qt::Key_Space);
        QMessageBox* question = nullptr;
        QTRY_VERIFY((question = card->findChild<QMessageBox*>(
                         QStringLiteral("card-remove-check-confirm"))) &&
                    question->isVisible());
        QTRY_COMPARE(question->focusWidget(), question->button(QMessageBox::No));
        QTest::keyClick(question->button(QMessageBox::No), Qt::Key_Tab);
        QTRY_COMPARE(question->focusWidget(), question->button(QMessageBox::Yes));
        QTest::keyClick(question->button(QMessageBox::Yes), Qt::Key_Space);
        QTRY_VERIFY(!card->findChild<QMessageBox*>(QStringLiteral("card-remove-check-confirm")));
        QVERIFY(Entries(*history).isEmpty());
        QCOMPARE(FindControl<QWidget>(*card, "card-misses")->accessibleDescription(),
                 QStringLiteral("にがては　ありません"));

        QPointer<QDialog> closing = history;
        Click(FindControl<QWidget>(*history, "card-history-close"));
        QTRY_VERIFY(closing.isNull());

        // The file from before knows both checks; they stay taken back.
        const QStringList shown = CardShown(*card);
        Click(FindControl<QWidget>(*card, "card-import"));
        QVERIFY(AnswerFileDialog(*card, old));
        QTRY_COMPARE(
            Message(*card)->accessibleName(),
            QStringLiteral("ファイルから　いれました。あたらしい　きろくは　ありませんでした"));
        QCOMPARE(CardShown(*card), shown);
        history = OpenHistory(*card);
        QCOMPARE(FindControl<QComboBox>(*history, "card-history-cell")->currentText(),
                 QStringLiteral("２のだん　あがり"));
        QCOMPARE(Entries(*history), QStringList{entries[0]});
        QCOMPARE(CardShownByFreshProcess(), shown);
    }

private:
    PrivateSettings settings_;
    QTemporaryDir files_;
    std::unique_ptr<PrivateData> data_;
};

QTEST_MAIN(CardHistoryTest)
#include "card_history_test.moc"
