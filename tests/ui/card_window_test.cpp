// The 九九カード through the real windows: カード on the drill's window, the children, and checks
// with a listener, alone and バラ on a hand clock, each test on a card of its own; what was saved
// is what a fresh start of kuku shows.

#include "tests/ui/card_test_support.h"

#include <QAccessible>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;
using namespace std::chrono_literals;

namespace {

// Goes through the card's own PassDateText, so an expected text such as はなまる with today's date is
// spelled the way a pass date is drawn.
QString Today() {
    const QDate today = QDate::currentDate();
    return FromU16(card::PassDateText({today.year(), today.month(), today.day()}));
}

// Shifts each ASCII digit by its distance from 0 onto the full-width digits, so 15 becomes １５, the
// form in which the check's labels write numbers.
QString FullWidth(int number) {
    QString wide;
    for (QChar c : QString::number(number))
        wide += QChar(u'０' + (c.unicode() - u'0'));
    return wide;
}

// Reads the accessible description of the misses control rather than any drawn text, so the tests
// that compare it also hold what a screen reader is told.
QString Misses(const QWidget& card) {
    return FindControl<QWidget>(card, "card-misses")->accessibleDescription();
}

} // namespace

// Every test builds its own HandDrivenWindow, opens the card from it and works the controls by
// object name. Time in a check comes from window.clock, which moves only when a test adds to it,
// so the times expected below are exact sums. Qt Test runs init and cleanup around each test and
// each data row, so no child or record passes from one to the next.
class CardWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. If the settings are not ready the failure here
    // stops the whole run, since no later test could be trusted to start from a known state.
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(settings_.Ready());
    }
    void init() {
        // Must come before any window is built: the tests expect a new card to start with no
        // children, and the file that card_store_tool opens lies under this data's path.
        data_ = std::make_unique<PrivateData>();
        QVERIFY(data_->Ready());
    }
    // Runs after the test function has returned, also when a QVERIFY left it early, so the test's
    // local window is already destroyed when its data goes.
    void cleanup() { data_.reset(); }

    void cardOpensOnceAndIsRaisedWhenOpenAgain() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QCOMPARE(card->windowTitle(), QStringLiteral("九九カード"));
        Click(FindControl<QWidget>(window.form, "card"));
        // findChildren searches the whole tree under the form, so a second card created by the
        // second click would make this 2.
        QCOMPARE(window.form.findChildren<QWidget*>(QStringLiteral("card-view")).size(), 1);
        QVERIFY(CloseCard(window.form));
        // A new card may be allocated at the address of the closed one, so an equal pointer is no
        // failure as long as the form really has a card window again.
        QVERIFY(OpenCard(window.form) != card || CardWindowOf(window.form));
    }

    void withNoChildTheCardOffersToAddOne() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        QVERIFY(FindControl<QWidget>(*card, "card-welcome")->isVisible());
        // isVisible is false when a parent is hidden too, so this holds whether the cells are
        // hidden one by one or together.
        QVERIFY(!CellOf(*card, "card-cell-1-ascending")->isVisible());
        QVERIFY(!FindControl<QWidget>(*card, "child-remove")->isEnabled());
        AddChildNamed(*card, QStringLiteral("たろう"));
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("たろう")});
        QVERIFY(!FindControl<QWidget>(*card, "card-welcome")->isVisible());
        QVERIFY(CellOf(*card, "card-cell-all-ascending")->isVisible());
        QCOMPARE(CellOf(*card, "card-cell-1-ascending")->text(), QStringLiteral("まだ"));
        // The field is emptied only after a name is taken. A refused one stays in it, as the next
        // test shows.
        QCOMPARE(FindControl<QLineEdit>(*card, "child-name")->text(), QString());
        QCOMPARE(Message(*card)->accessibleName(), QStringLiteral("「たろう」を　くわえました"));
    }

    // Which names are refused, and with which words, is the core's (card.card_book's
    // ChildNames.KeptOrRefused and RefusalTexts, card.card_screen's
    // RefusalsAreSaidAsErrorsAndKeepTheCard). Here a name one character too long, committed by
    // the input method, reaches the core whole: the field cuts nothing, the refusal is drawn and
    // read out, and what was typed stays to be mended; twenty characters are taken.
    void aRefusedNameIsSaidAndKeepsTheCard() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        // 21 characters, one over the longest name taken; the later add with 20 sits exactly on
        // the limit.
        const QString tooLong(21, QChar(u'あ'));
        AddChildNamed(*card, tooLong);
        const QString refused = RefusalSaid(card::Refusal::NameTooLong);
        QVERIFY(Message(*card)->isVisible());
        QCOMPARE(Message(*card)->accessibleName(), refused);
        // The interface that assistive programs query is asked as well, because accessibleName()
        // alone returns the stored property and does not prove that it is passed on.
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(Message(*card));
        QVERIFY(said);
        QCOMPARE(said->text(QAccessible::Name), refused);
        QCOMPARE(FindControl<QLineEdit>(*card, "child-name")->text(), tooLong);
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("たろう")});
        // The refused text is still in the field at this point. The message below quotes exactly
        // twenty characters, so the new name must have replaced it and not been appended to it.
        AddChildNamed(*card, QString(20, QChar(u'あ')));
        QCOMPARE(ChildNames(*card).size(), 2);
        QCOMPARE(Message(*card)->accessibleName(), QStringLiteral("「") +
                                                       QString(20, QChar(u'あ')) +
                                                       QStringLiteral("」を　くわえました"));
    }

    void childrenAreChosenRenamedAndRemovedAfterAsking() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("はなこ"));
        AddChildNamed(*card, QStringLiteral("たろう"));
        // はなこ was added first and yet stands second: the list has an order of its own, so rows
        // must not be taken as the order of adding.
        QCOMPARE(ChildNames(*card),
                 (QStringList{QStringLiteral("たろう"), QStringLiteral("はなこ")}));
        auto* list = FindControl<QListWidget>(*card, "child-list");
        QCOMPARE(list->currentItem()->text(), QStringLiteral("たろう")); // the one just added
        // An item view takes mouse events on its viewport, and visualItemRect is given in the
        // viewport's coordinates, so both have to be used together.
        ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center());
        QVERIFY(
            FindControl<QLabel>(*card, "card-title")->text().startsWith(QStringLiteral("はなこ")));
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        QVERIFY(
            FindControl<QLabel>(*card, "card-title")->text().startsWith(QStringLiteral("たろう")));

        // The choice is kept.
        QVERIFY(CloseCard(window.form));
        // The old card's controls went with it, so the card and the list are both looked up again
        // before they are used.
        card = OpenCard(window.form);
        list = FindControl<QListWidget>(*card, "child-list");
        QCOMPARE(list->currentItem()->text(), QStringLiteral("たろう"));

        // Renaming is asked first too, saying both names.
        TypeInto(FindControl<QLineEdit>(*card, "child-name"), QStringLiteral("たろちゃん"));
        // いいえ comes first and はい second. The second pass expects the same question with the same
        // two names, which also proves that the refusal changed neither the child nor the typed
        // text.
        for (const bool rename : {false, true}) {
            Click(FindControl<QWidget>(*card, "child-rename"));
            QMessageBox* question = nullptr;
            // The question may appear only once events have run, so it is awaited. The null test
            // comes before isVisible because the first tries may find nothing.
            QTRY_VERIFY((question = card->findChild<QMessageBox*>(
                             QStringLiteral("child-rename-confirm"))) &&
                        question->isVisible());
            QCOMPARE(question->text(),
                     QStringLiteral("「たろう」を　「たろちゃん」に　かえますか？"));
            Click(question->button(rename ? QMessageBox::Yes : QMessageBox::No));
            // Waiting until the box is gone keeps the next pass from finding, and clicking, the
            // question already answered.
            QTRY_VERIFY(!card->findChild<QMessageBox*>(QStringLiteral("child-rename-confirm")));
        }
        QCOMPARE(ChildNames(*card),
                 (QStringList{QStringLiteral("たろちゃん"), QStringLiteral("はなこ")}));
        QCOMPARE(Message(*card)->accessibleName(),
                 QStringLiteral("なまえを　「たろちゃん」に　かえました"));

        // Asked first, saying what goes; やめる keeps the child.
        for (const bool remove : {false, true}) {
            Click(FindControl<QWidget>(*card, "child-remove"));
            QMessageBox* question = nullptr;
            QTRY_VERIFY((question = card->findChild<QMessageBox*>(
                             QStringLiteral("child-remove-confirm"))) &&
                        question->isVisible());
            QVERIFY(question->text().contains(QStringLiteral("たろちゃん")));
            Click(question->button(remove ? QMessageBox::Yes : QMessageBox::No));
            QTRY_VERIFY(!card->findChild<QMessageBox*>(QStringLiteral("child-remove-confirm")));
            // Checked in both passes: two names after いいえ, one after はい.
            QCOMPARE(ChildNames(*card).size(), remove ? 1 : 2);
        }
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("はなこ")});
        // Removing the chosen child must leave a valid choice, and the one remaining child becomes
        // the current one.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("はなこ"));
    }

    // はじめ and おわり on the hand clock; a fact ticked fails the check, none ticked within the
    // target passes it; a fresh process shows the same card. Where the target falls is the core's
    // (card.card_book's Passing.ByTimeAndMisses); a best time without a stamp is drawn in
    // targetsDecideTheStamp.
    void aListenerCheckIsTimedMarkedAndKept() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));

        QWidget* check = OpenCheck(*card, "card-cell-7-ascending");
        QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-title")),
                 QStringLiteral("７のだん\u3000あがり"));
        // A check in あがり order starts with a listener assumed; バラ starts the other way round.
        QVERIFY(!FindControl<QCheckBox>(*check, "check-alone")->isChecked());
        QCOMPARE(CheckTime(*check), QStringLiteral("０.０びょう"));
        // The window ignores a step that follows the one before it at once, as the doubled Space
        // in the バラ test shows. The hand clock stands still between clicks, so it has to be moved
        // on before a step that should count.
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        // 6840 ms is shown as ６.８, in tenths of a second.
        window.clock.now += 6840ms;
        // Redrawn by the frame, from the clock.
        QTRY_COMPARE(CheckTime(*check), QStringLiteral("６.８びょう"));
        Click(FindControl<QWidget>(*check, "check-stop"));
        // Five more seconds pass after おわり. If they still counted, the label would go on to １１.８.
        window.clock.now += 5s;
        QTRY_COMPARE(CheckTime(*check), QStringLiteral("６.８びょう"));
        // The facts in the order recited, none ticked.
        QStringList ticks;
        // check-alone is a QCheckBox too, so the name prefix is what picks out the nine fact
        // boxes.
        for (QCheckBox* box : check->findChildren<QCheckBox*>())
            if (box->objectName().startsWith(QStringLiteral("check-miss-"))) {
                QVERIFY(box->isVisible() && !box->isChecked());
                ticks.append(box->objectName());
            }
        QCOMPARE(ticks.size(), 9);
        // First and last of the collected names show that the boxes were created in reciting
        // order, from 7×1 up to 7×9.
        QCOMPARE(ticks.first(), QStringLiteral("check-miss-7-1"));
        QCOMPARE(ticks.last(), QStringLiteral("check-miss-7-9"));
        // The time is already within the target, ６.８ against １０.０, so this single tick alone must
        // withhold the stamp. The result text has to change as soon as it is set, before anything
        // is saved.
        Click(FindControl<QCheckBox>(*check, "check-miss-7-3"));
        QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-result")),
                 QStringLiteral("まちがい　１こ。６.８びょうで、めやすの　１０.０びょう　いない。"
                                "はなまるは　まだ"));
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CellOf(*card, "card-cell-7-ascending")->text(), QStringLiteral("まだ"));
        QCOMPARE(Misses(*card), QStringLiteral("にがて：７×３"));
        QVERIFY(FindControl<QWidget>(*card, "card-practise-misses")->isEnabled());

        // 9950 ms is 50 ms inside the target of ten seconds. The cell shows ９.９ and not １０.０
        // because the tenths are cut off, not rounded. It is also the best time although ６.８ was
        // recited before: a check with a miss does not count for いちばん.
        RecitedCheck(*card, window.clock, "card-cell-7-ascending", 9950ms);
        QCOMPARE(CellOf(*card, "card-cell-7-ascending")->text(),
                 QStringLiteral("はなまる\u3000") + Today() +
                     QStringLiteral("\u3000いちばん\u3000９.９びょう"));
        // The title counts the stamps of the chosen child, and one cell is stamped so far.
        QVERIFY(FindControl<QLabel>(*card, "card-title")
                    ->text()
                    .endsWith(QStringLiteral("はなまる\u3000１こ")));
        const QStringList shown = CardShown(*card);
        // The card window is still open here, so the records must have reached the disk at the
        // save and not wait for the window to close.
        QCOMPARE(CardShownByFreshProcess(), shown);
    }

    // Alone: the pad and the keyboard; a wrong answer shows the right one and counts a miss.
    void aChildAloneAnswersOnThePadAndTheKeyboard() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("はなこ"));
        QWidget* check = OpenCheck(*card, "card-cell-3-descending");
        Click(FindControl<QCheckBox>(*check, "check-alone"));
        QVERIFY(FindControl<QCheckBox>(*check, "check-alone")->isChecked());
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        // Who judges the answers is settled when the check starts and cannot be switched halfway.
        QVERIFY(!FindControl<QCheckBox>(*check, "check-alone")->isEnabled());
        auto* question = FindControl<QLabel>(*check, "check-question");
        auto* answer = FindControl<QLineEdit>(*check, "check-answer");
        QStringList asked;
        // Nine questions, one second each. The fifth, at i == 4, is answered wrongly; of the
        // others the even ones go by the pad and the odd ones by the keyboard. In descending order
        // the fifth is 3×5.
        for (int i = 0; i < 9; ++i) {
            QVERIFY(question->isVisible());
            asked.append(question->text());
            // The answer is worked out from the question on the screen, so the test follows
            // whatever is asked and checks the order only afterwards.
            const int product = ProductOf(question->text());
            window.clock.now += 1s;
            if (i == 4) {
                // One too many, so for 3×5 the answer given is 16 and the correction has to read
                // １５.
                QTest::keyClicks(answer, QString::number(product + 1));
                QTest::keyClick(answer, Qt::Key_Return);
                auto* correction = FindControl<QLabel>(*check, "check-correction");
                QVERIFY(correction->isVisible());
                QCOMPARE(ShownText(correction),
                         QStringLiteral("こたえは\u3000") + FullWidth(product));
                QCOMPARE(question->text(), asked.last()); // still the same question
                window.clock.now += SeenLongEnough;
                // Sent to the check's window and not to the answer field. It must be taken as
                // going on, so that the next turn of the loop finds a new question.
                QTest::keyClick(check, Qt::Key_Return); // on to the next
            } else if (i % 2 == 0) {
                // Each digit has a key of its own: 27 is check-pad-2, then check-pad-7, then
                // enter. The temporary byte array behind constData lives until the end of the
                // call, which is long enough for the lookup.
                for (QChar digit : QString::number(product))
                    Click(FindControl<QWidget>(
                        *check, QStringLiteral("check-pad-%1").arg(digit).toLatin1().constData()));
                Click(FindControl<QWidget>(*check, "check-pad-enter"));
            } else {
                QTest::keyClicks(answer, QString::number(product));
                QTest::keyClick(answer, Qt::Key_Return);
            }
        }
        QCOMPARE(asked.first(), QStringLiteral("３×９"));
        QCOMPARE(asked.last(), QStringLiteral("３×１"));
        // Nine seconds of answering and the pause at the correction: the time runs on while the
        // right answer is shown. It is compared before the clock moves again.
        QCOMPARE(CheckTime(*check), QStringLiteral("９.８びょう"));
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CellOf(*card, "card-cell-3-descending")->text(), QStringLiteral("まだ"));
        // asked[4] is the question answered wrongly, taken from the screen. Typing the wrong
        // answer is enough to make it a miss.
        QCOMPARE(Misses(*card), QStringLiteral("にがて：") + asked[4]);
    }

    // バラ with a listener: one question at a time, ○ and × by tap and by key.
    void aShuffledCheckTakesRightAndWrongByTapAndKey() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("けんた"));
        QWidget* check = OpenCheck(*card, "card-cell-4-shuffled");
        auto* alone = FindControl<QCheckBox>(*check, "check-alone");
        QVERIFY(alone->isChecked()); // バラ needs no listener, unless one is there
        // Switching alone off has to come before the start, since the box is locked while a check
        // runs.
        Click(alone);
        QVERIFY(!alone->isChecked());
        window.clock.now += SeenLongEnough;
        QTest::keyClick(check, Qt::Key_Space); // はじめ
        auto* question = FindControl<QLabel>(*check, "check-question");
        QTRY_VERIFY(question->isVisible());
        QVERIFY(!FindControl<QWidget>(*check, "check-answer")->isVisible());
        // A doubled Space is one step: the first question is not judged by the second.
        const QString first = question->text();
        // The clock has not moved since the Space that started the check, which is what makes this
        // one a double. Every later step is preceded by 1200 ms.
        QTest::keyClick(check, Qt::Key_Space);
        QCOMPARE(question->text(), first);
        QVERIFY(FindControl<QWidget>(*check, "check-right")->isVisible());
        // With a key, right says what that key should mean and is used to build the expected
        // misses. With key 0 it also chooses which button is tapped.
        struct Step {
            int key; // 0: a tap
            bool right;
        };
        // Nine steps for the nine facts of the row. The third and the seventh are wrong, one by
        // key and one by tap; Space, Return, Enter, PageDown and Right all stand for ○.
        const Step steps[] = {{Qt::Key_Space, true},
                              {Qt::Key_Return, true},
                              {Qt::Key_X, false},
                              {Qt::Key_PageDown, true},
                              {Qt::Key_Right, true},
                              {0, true},
                              {0, false},
                              {Qt::Key_Enter, true},
                              {Qt::Key_Space, true}};
        QStringList asked, wrong;
        for (const Step& step : steps) {
            asked.append(question->text());
            if (!step.right)
                wrong.append(question->text());
            // Nine times 1200 ms makes the １０.８ expected below. It also keeps each step apart from
            // the one before.
            window.clock.now += 1200ms;
            if (step.key)
                QTest::keyClick(check, Qt::Key(step.key));
            else
                Click(FindControl<QWidget>(*check, step.right ? "check-right" : "check-wrong"));
        }
        QStringList inOrder = asked;
        // Within one row the products all differ, 4 to 36 here, so sorting by product gives table
        // order without ties.
        std::sort(inOrder.begin(), inOrder.end(),
                  [](const QString& a, const QString& b) { return ProductOf(a) < ProductOf(b); });
        QCOMPARE(inOrder.first(), QStringLiteral("４×１"));
        QCOMPARE(inOrder.last(), QStringLiteral("４×９"));
        // Nine different questions in nine steps, so none was repeated and none left out. The
        // order itself is not tested, since any is allowed.
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 9);
        QVERIFY(!question->isVisible());
        QCOMPARE(CheckTime(*check), QStringLiteral("１０.８びょう"));
        window.clock.now += SeenLongEnough;
        QTest::keyClick(check, Qt::Key_Return); // きろくする
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CellOf(*card, "card-cell-4-shuffled")->text(), QStringLiteral("まだ"));
        // The card lists the misses in table order, while they were collected in the order asked.
        std::sort(wrong.begin(), wrong.end(),
                  [](const QString& a, const QString& b) { return ProductOf(a) < ProductOf(b); });
        QCOMPARE(Misses(*card), QStringLiteral("にがて：") + wrong.join(QStringLiteral("、")));
    }

    // Whose check, of what, against which target, before it starts; a running check whole in
    // the window, without scrolling, from a phone's size to a projector's, upright and on its
    // side; the pad's keys of one size.
    void aCheckFitsEverySize() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("ゆうた"));
        // Lists what does not fit, so an empty list is a pass and a failure names the controls.
        // The size is compared as well, because a window whose minimum is larger than asked would
        // grow, and its controls would then seem to fit.
        const auto outside = [](const QWidget& check, QSize asked) {
            QStringList problems;
            if (check.size() != asked)
                problems.append(
                    QStringLiteral("the window is %1x%2").arg(check.width()).arg(check.height()));
            for (const QWidget* control : check.findChildren<QWidget*>()) {
                if (!control->objectName().startsWith(QStringLiteral("check-")) ||
                    !control->isVisible())
                    continue;
                // mapTo carries the position up through all parents to the window, so a control
                // pushed out of view inside a nested or scrolled area is found too.
                const QRect at(control->mapTo(&check, QPoint(0, 0)), control->size());
                if (!check.rect().contains(at))
                    problems.append(control->objectName());
            }
            return problems;
        };
        const QSize sizes[] = {{320, 568}, {390, 844},  {844, 390},
                               {640, 360}, {1366, 768}, {1920, 1080}};
        for (const QSize size : sizes) {
            const QByteArray at =
                QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            // Each size gets checks of its own. They are abandoned at the end, so nothing is
            // recorded and every size starts from the same card.
            QWidget* check = OpenCheck(*card, "card-cell-7-descending");
            check->resize(size);
            QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-child")),
                     QStringLiteral("ゆうたの\u3000けんてい"));
            QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-target")),
                     QStringLiteral("めやす\u3000１２.０びょう"));
            // The resize may take effect only after events have run, so this first look is
            // retried. The later ones are made at once, with the window already at its size.
            QTRY_VERIFY2(outside(*check, size).isEmpty(),
                         at + " ready: " + outside(*check, size).join(u' ').toUtf8());
            window.clock.now += SeenLongEnough;
            Click(FindControl<QWidget>(*check, "check-start"));
            window.clock.now += 5s;
            // Each stage shows other controls, so each is measured: ready, reciting and result
            // here, then a check done alone.
            QVERIFY2(outside(*check, size).isEmpty(),
                     at + " reciting: " + outside(*check, size).join(u' ').toUtf8());
            Click(FindControl<QWidget>(*check, "check-stop"));
            QVERIFY(FindControl<QLabel>(*check, "check-result")->isVisible());
            QVERIFY2(outside(*check, size).isEmpty(),
                     at + " result: " + outside(*check, size).join(u' ').toUtf8());
            Click(FindControl<QWidget>(*check, "check-abandon"));
            QVERIFY(CheckClosed(*card));

            // バラ opens with alone already ticked, so the pad appears without touching the box.
            check = OpenCheck(*card, "card-cell-7-shuffled");
            check->resize(size);
            window.clock.now += SeenLongEnough;
            Click(FindControl<QWidget>(*check, "check-start"));
            QVERIFY(FindControl<QWidget>(*check, "check-pad-0")->isVisible());
            QVERIFY2(outside(*check, size).isEmpty(),
                     at + " alone: " + outside(*check, size).join(u' ').toUtf8());
            // Widths and heights are gathered as texts in a set. Equal keys fall together, so one
            // entry means that every key has the same size.
            QSet<QString> keySizes;
            for (const QWidget* key : check->findChildren<QPushButton*>())
                if (key->objectName().startsWith(QStringLiteral("check-pad-")))
                    keySizes.insert(QStringLiteral("%1x%2").arg(key->width()).arg(key->height()));
            QCOMPARE(keySizes.size(), 1);
            Click(FindControl<QWidget>(*check, "check-abandon"));
            QVERIFY(CheckClosed(*card));
        }
    }

    // やめる, Escape and closing the window record nothing, here or on the disk.
    void anAbandonedCheckRecordsNothing_data() {
        // Qt Test pairs this with the test of the same name without _data and runs that once for
        // each row, with init and cleanup around it.
        QTest::addColumn<int>("how");
        QTest::newRow("やめる") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }
    void anAbandonedCheckRecordsNothing() {
        QFETCH(int, how);
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        // Taken after the child is added, so that only the check could make a difference.
        const QStringList before = CardShown(*card);
        QWidget* check = OpenCheck(*card, "card-cell-2-ascending");
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        window.clock.now += 5s;
        Click(FindControl<QWidget>(*check, "check-stop"));
        // The check is brought as far as possible without saving: timed, stopped and with a miss
        // ticked. If anything leaked, 2×4 would turn up among the misses.
        Click(FindControl<QCheckBox>(*check, "check-miss-2-4"));
        if (how == 0)
            Click(FindControl<QWidget>(*check, "check-abandon"));
        else if (how == 1)
            QTest::keyClick(check, Qt::Key_Escape);
        else
            check->close();
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CardShown(*card), before);
        QCOMPARE(CardShownByFreshProcess(), before);
    }

    // The adult's targets decide the stamp of the checks done under them; ぜんぶ is recited and
    // marked in 81 facts against its own target.
    void targetsDecideTheStamp() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        auto* ascending = FindControl<QDoubleSpinBox>(*card, "card-target-ascending");
        QCOMPARE(ascending->value(), 10.0);
        QCOMPARE(FindControl<QDoubleSpinBox>(*card, "card-target-all")->value(), 85.0);
        Click(ascending);
        // The whole text is selected so that 8 replaces 10.0 instead of being typed into it;
        // Return then commits the value.
        ascending->selectAll();
        QTest::keyClicks(ascending, QStringLiteral("8"));
        QTest::keyClick(ascending, Qt::Key_Return);
        QCOMPARE(ascending->value(), 8.0);
        // Nine seconds would pass under the earlier target of 10.0 but not under 8.0. With no miss
        // the time still counts as the best, so the cell shows it without a stamp.
        RecitedCheck(*card, window.clock, "card-cell-1-ascending", 9s);
        QCOMPARE(CellOf(*card, "card-cell-1-ascending")->text(),
                 QStringLiteral("まだ\u3000いちばん\u3000９.０びょう"));
        // Kept: a fresh window shows the new target.
        QVERIFY(CloseCard(window.form));
        card = OpenCard(window.form);
        QCOMPARE(FindControl<QDoubleSpinBox>(*card, "card-target-ascending")->value(), 8.0);

        QWidget* check = OpenCheck(*card, "card-cell-all-ascending");
        QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-title")),
                 QStringLiteral("ぜんぶ\u3000あがり"));
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        // 84.9 seconds is just within the 85.0 of ぜんぶ. From a minute on the time is written with
        // minutes, 60 + 24.9 as １:２４.９.
        window.clock.now += 84900ms;
        QTRY_COMPARE(CheckTime(*check), QStringLiteral("１:２４.９"));
        Click(FindControl<QWidget>(*check, "check-stop"));
        // Each comparison adds 0 or 1. isVisible stays true for a box that is only scrolled out of
        // view, so all 9 × 9 facts are counted.
        int ticks = 0;
        for (QCheckBox* box : check->findChildren<QCheckBox*>())
            ticks +=
                box->objectName().startsWith(QStringLiteral("check-miss-")) && box->isVisible();
        QCOMPARE(ticks, 81);
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CellOf(*card, "card-cell-all-ascending")->text(),
                 QStringLiteral("はなまる\u3000") + Today() +
                     QStringLiteral("\u3000いちばん\u3000１:２４.９"));
    }

    // にがてを　れんしゅう asks just the にがて facts, and gives no stamp.
    void practiceAsksTheMissedFacts() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        auto* practise = FindControl<QWidget>(*card, "card-practise-misses");
        // A child without misses has nothing to practise, so the button must be off until the
        // check below records some.
        QVERIFY(!practise->isEnabled());
        // The names in the last argument are the boxes ticked before saving, so 6×7 and 6×8 become
        // the misses.
        RecitedCheck(*card, window.clock, "card-cell-6-ascending", 8s,
                     {QStringLiteral("check-miss-6-7"), QStringLiteral("check-miss-6-8")});
        QCOMPARE(Misses(*card), QStringLiteral("にがて：６×７、６×８"));
        Click(practise);
        QWidget* check = CheckOf(*card);
        // The pointer is tested first because there is no check to wait for if the click opened
        // none.
        QVERIFY(check && QTest::qWaitForWindowExposed(check));
        QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-title")),
                 QStringLiteral("にがてを\u3000れんしゅう"));
        QVERIFY(!FindControl<QLabel>(*check, "check-time")->isVisible());
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        // Practice is not timed, so the time stays hidden after the start as it was before.
        QVERIFY(!FindControl<QLabel>(*check, "check-time")->isVisible());
        auto* question = FindControl<QLabel>(*check, "check-question");
        QStringList asked;
        for (int i = 0; i < 2; ++i) {
            // Needed before each answer: without it the step would follow the start, or the answer
            // before, at the same instant of the hand clock.
            window.clock.now += SeenLongEnough;
            asked.append(question->text());
            QTest::keyClicks(FindControl<QLineEdit>(*check, "check-answer"),
                             QString::number(ProductOf(question->text())));
            QTest::keyClick(FindControl<QLineEdit>(*check, "check-answer"), Qt::Key_Return);
        }
        // Practice may ask in any order; what matters is that exactly these two were asked.
        asked.sort();
        QCOMPARE(asked, (QStringList{QStringLiteral("６×７"), QStringLiteral("６×８")}));
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        QVERIFY(CheckClosed(*card));
        QCOMPARE(CellOf(*card, "card-cell-6-ascending")->text(), QStringLiteral("まだ"));
        // One right answer does not clear a fact yet.
        QCOMPARE(Misses(*card), QStringLiteral("にがて：６×７、６×８"));
    }

    // A second kuku on the same database, a real process (card_store_tool), removes the child
    // whose check this window has open, then saves a check for the other child: the check saved
    // here after the removal does not bring the child back, and the open card shows, unasked,
    // the check the other saved.
    void anotherProgramsChangesAreShownAndNothingItRemovedComesBack() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        AddChildNamed(*card, QStringLiteral("はなこ"));
        auto* list = FindControl<QListWidget>(*card, "child-list");
        // はなこ was added last and is therefore chosen. たろう stands in row 0 and is picked here, as
        // he is the one to be removed.
        ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
        RecitedCheck(*card, window.clock, "card-cell-2-ascending", 7s);
        QCOMPARE(list->currentRow(), 0);
        const QString database = data_->Path() + QStringLiteral("/kuku/card.sqlite3");
        // The tool wants the command, then the database, then the rest, so the path is put in
        // after the first argument. The result is false when the tool does not start, takes longer
        // than a minute, crashes or reports failure.
        auto other = [&](const QStringList& arguments) {
            QProcess tool;
            tool.start(QStringLiteral(KUKU_CARD_STORE_TOOL),
                       QStringList{arguments[0], database} + arguments.mid(1));
            return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit &&
                   tool.exitCode() == 0;
        };

        QWidget* check = OpenCheck(*card, "card-cell-3-ascending");
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-start"));
        window.clock.now += 8s;
        Click(FindControl<QWidget>(*check, "check-stop"));
        // The removal falls between おわり and きろくする: the check is finished here, but the child it
        // belongs to is gone before it can be saved.
        QVERIFY(other({QStringLiteral("remove-child"), QStringLiteral("たろう")}));
        window.clock.now += SeenLongEnough;
        Click(FindControl<QWidget>(*check, "check-save"));
        // Not kept: the check stays open and says so where it was saved.
        auto* said = FindControl<QLabel>(*check, "check-message");
        QVERIFY(said->isVisible());
        QVERIFY(ShownText(said).startsWith(RefusalSaid(card::Refusal::RecordsNotSaved)));
        Click(FindControl<QWidget>(*check, "check-abandon"));
        QVERIFY(CheckClosed(*card));
        // The card is left to notice the removal, so this is awaited and not compared at once.
        QTRY_COMPARE(ChildNames(*card), QStringList{QStringLiteral("はなこ")});
        QCOMPARE(Message(*card)->accessibleName(), RefusalSaid(card::Refusal::NoSuchChild));
        QCOMPARE(CellOf(*card, "card-cell-3-ascending")->text(), QStringLiteral("まだ"));
        // たろう's check of 2 was saved before he was removed. The card now shows はなこ, and his record
        // must not appear as hers.
        QCOMPARE(CellOf(*card, "card-cell-2-ascending")->text(), QStringLiteral("まだ"));

        QVERIFY(other({QStringLiteral("record"), QStringLiteral("はなこ"), QStringLiteral("1")}));
        // Nothing is clicked after the tool has run. The stamp has to arrive by the card's own
        // watching of the database.
        QTRY_VERIFY(
            CellOf(*card, "card-cell-7-ascending")->text().startsWith(QStringLiteral("はなまる")));
        QCOMPARE(ChildNames(*card), QStringList{QStringLiteral("はなこ")});
        // Compared last, after both outside changes, so the open card and the disk must agree on
        // the removal and on the new record.
        QCOMPARE(CardShownByFreshProcess(), CardShown(*card));
    }

    // After a save the focus is on the cell just checked, drawn marked: Enter there opens its
    // check again and never reaches a control that leaves the card.
    void aSaveLeavesTheFocusOnItsCellAndEnterStaysOnTheCard() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        AddChildNamed(*card, QStringLiteral("たろう"));
        // This pointer is used again after the save, so the test also relies on the cell being
        // updated in place and not replaced.
        QAbstractButton* seven = CellOf(*card, "card-cell-7-ascending");
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(seven);
        QVERIFY(named);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("７のだん　あがり　まだ"));
        // The pixels are kept from before the save so that a change in how the cell is drawn can
        // be seen, not only a change in its properties.
        const QImage unmarked = seven->grab().toImage();
        RecitedCheck(*card, window.clock, "card-cell-7-ascending", 9s);
        // The focus comes back to the card once the check's window has closed, which may take a
        // few events.
        QTRY_VERIFY(seven->hasFocus());
        QCOMPARE(Message(*card)->accessibleName(),
                 QStringLiteral("７のだん　あがりを　きろくしました。はなまる！"));
        QVERIFY(named->text(QAccessible::Name)
                    .startsWith(QStringLiteral("７のだん　あがり　はなまる")));
        QVERIFY(seven->grab().toImage() != unmarked);
        // Sent to the focused cell. Had the save left the focus on another control, an Enter meant
        // to go on could have closed or left the card.
        QTest::keyClick(seven, Qt::Key_Return);
        QWidget* check = CheckOf(*card);
        QVERIFY(check && QTest::qWaitForWindowExposed(check));
        QCOMPARE(ShownText(FindControl<QLabel>(*check, "check-title")),
                 QStringLiteral("７のだん\u3000あがり"));
        check->close();
        QVERIFY(CheckClosed(*card));
        QVERIFY(CardWindowOf(window.form));
        // The arrows move through the cells.
        seven->setFocus();
        QTest::keyClick(seven, Qt::Key_Down);
        QTRY_VERIFY(CellOf(*card, "card-cell-8-ascending")->hasFocus());
    }

    // The card fits a 1024 × 768 screen: what does not fit scrolls, and the message stays in
    // view below it.
    void theCardFitsA1024By768Screen() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QWidget* card = OpenCard(window.form);
        // The hint is what the layout asks for, and minimumWidth and minimumHeight are limits set
        // outright. Either one can keep a window from shrinking, so both are held to the screen's
        // size.
        QVERIFY(card->minimumSizeHint().width() <= 1024);
        QVERIFY(card->minimumSizeHint().height() <= 768);
        QVERIFY(card->minimumWidth() <= 1024 && card->minimumHeight() <= 768);
        card->resize(1024, 700);
        AddChildNamed(*card, QStringLiteral("たろう"));
        const QRect inside = card->rect();
        const QLabel* message = Message(*card);
        QVERIFY(message->isVisible());
        // The label's rectangle is mapped into the card's coordinates; being visible alone would
        // not show that it lies within the window.
        QVERIFY(inside.contains(QRect(message->mapTo(card, QPoint()), message->size())));
        // Every control is reached, scrolled to as a user does.
        for (const char* name : {"card-print", "card-import", "card-cell-all-ascending",
                                 "card-practise-misses", "card-target-all"}) {
            auto* control = FindControl<QWidget>(*card, name);
            // The click lands just inside the control's corner. Its place is measured only
            // afterwards, when the control has been brought into view.
            ClickAt(control, {1, 1});
            QVERIFY2(inside.contains(QRect(control->mapTo(card, QPoint()), control->size())), name);
        }
        // The clicks above are real ones, and one of them opens the file dialog. It is awaited
        // because it need not be there as soon as the click returns.
        QTRY_VERIFY(card->findChild<QFileDialog*>(QStringLiteral("card-file-dialog")));
    }

private:
    // Lives as long as the test object, so all tests share it, while data_ is replaced for each
    // test.
    PrivateSettings settings_;
    std::unique_ptr<PrivateData> data_;
};

// Creates the QApplication before the test object, so the members may already rely on it. The moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CardWindowTest)
#include "card_window_test.moc"
