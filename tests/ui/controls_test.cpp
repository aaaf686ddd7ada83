// The control kinds, driven by mouse and keyboard: what a click, a key or a write from code does.

#include "tests/ui/ui_test_support.h"

#include <QSignalSpy>

#include <random>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

// Tests that need a window build their own MainWindow, so no tick, focus or selection carries over
// from one to the next. Input goes in as simulated clicks and keys, or as direct writes, and the
// result is read back from the widget's state. Where the number of notifications matters too, a
// QSignalSpy counts them, which catches a handler that runs twice or without a change.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other slots, so every window is built, and the application
    // font read, with the appearance already applied.
    void initTestCase() { ApplyAppearance(); }

    void scaledCheckBoxTogglesFromAnywhereInItsScaledRectangle() {
        MainWindow form;
        ShowActive(form);
        QCheckBox* box = RowOf(form, 1); // 73 × 19 at 1.5
        QSignalSpy changes(box, &QCheckBox::toggled);
        const QPoint points[] = {
            {2, 2},                                // the indicator's corner
            {box->width() - 2, box->height() / 2}, // the end of the text, past 73 unscaled
            {100, box->height() - 2},              // low on the text, past 19 unscaled
        };
        // The box starts unticked, so the three clicks must give true, false, true. Checking after
        // each click keeps two missed ones from cancelling out.
        bool expected = false;
        for (QPoint at : points) {
            ClickAt(box, at);
            expected = !expected;
            QCOMPARE(box->isChecked(), expected);
        }
        QCOMPARE(changes.count(), 3);
        // Just outside the rectangle is not the box.
        ClickAt(box, {box->width() + 1, box->height() / 2});
        // After three clicks the box is ticked, so a fourth one reaching it would show here as
        // unticked.
        QCOMPARE(box->isChecked(), expected);
    }

    void spaceTogglesAndAWriteRunsTheHandlerOnlyOnChange() {
        MainWindow form;
        ShowActive(form);
        QCheckBox* box = BoxOf(form, Box::ShowReading);
        QSignalSpy changes(box, &QCheckBox::toggled);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        QCOMPARE(changes.count(), 1);
        // Space has already ticked the box, so this write changes nothing and the count must stay
        // at 1. The write of false below is a real change and brings it to 2.
        box->setChecked(true);
        QCOMPARE(changes.count(), 1);
        box->setChecked(false);
        QCOMPARE(changes.count(), 2);
    }

    void hiddenBoxCannotBeClickedAndKeepsItsTick() {
        MainWindow form;
        ShowActive(form);
        Click(BoxOf(form, Box::AllRows)); // shows the reverse-quiz box
        QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
        // The box has to be showing before it is clicked, or the tick that the rest of the test
        // relies on would never be set.
        QVERIFY(reverse->isVisible());
        Click(reverse);
        QVERIFY(reverse->isChecked());

        reverse->setVisible(false);
        // A click that still reached the hidden box would toggle the tick off, so finding it
        // ticked proves that the click had no effect.
        Click(reverse);
        QVERIFY(reverse->isChecked());
        reverse->setVisible(true);
        QVERIFY(reverse->isChecked());
    }

    void exactlyOneOrderIsAlwaysTicked() {
        MainWindow form;
        ShowActive(form);
        // The fixed seed makes each run draw the same sequence of choices and actions.
        std::mt19937 random(7);
        for (int step = 0; step < 300; ++step) {
            QRadioButton* radio = OrderOf(form, AllOrders[random() % AllOrders.size()]);
            switch (random() % 4) {
            case 0:
                Click(radio);
                break;
            case 1:
                radio->setFocus();
                QTest::keyClick(radio, Qt::Key_Space);
                break;
            case 2:
                radio->setFocus();
                QTest::keyClick(radio, random() % 2 ? Qt::Key_Down : Qt::Key_Up);
                break;
            default:
                // Two pixels in from the right edge, so the far end of the radio button has to
                // respond as well as its middle.
                ClickAt(radio, {radio->width() - 2, radio->height() / 2});
                break;
            }
            int ticked = 0;
            for (Order order : AllOrders)
                ticked += OrderOf(form, order)->isChecked() ? 1 : 0;
            // A count of exactly 1 rules out both no choice ticked and two ticked at once.
            QCOMPARE(ticked, 1);
        }
        // A click on the ticked one leaves it ticked.
        Click(OrderOf(form, Order::Descending));
        // The random steps may have left any order ticked. The first click makes it descending,
        // and this second one is the click under test.
        Click(OrderOf(form, Order::Descending));
        QVERIFY(OrderOf(form, Order::Descending)->isChecked());
        QVERIFY(!OrderOf(form, Order::Ascending)->isChecked());
    }

    // Left acts as Up and Right as Down. The choice stops at either end instead of wrapping round,
    // so Down on shuffled stays on shuffled.
    void arrowsMoveTheOrderChoiceToTheNeighbour() {
        struct Case {
            Order from;
            Qt::Key key;
            Order expected;
        };
        // The choices stand top to bottom: ascending, descending, shuffled.
        const Case cases[] = {
            {Order::Ascending, Qt::Key_Down, Order::Descending},
            {Order::Descending, Qt::Key_Down, Order::Shuffled},
            {Order::Shuffled, Qt::Key_Down, Order::Shuffled},
            {Order::Shuffled, Qt::Key_Up, Order::Descending},
            {Order::Descending, Qt::Key_Up, Order::Ascending},
            {Order::Ascending, Qt::Key_Up, Order::Ascending},
            {Order::Ascending, Qt::Key_Right, Order::Descending},
            {Order::Shuffled, Qt::Key_Left, Order::Descending},
            {Order::Ascending, Qt::Key_Left, Order::Ascending},
            {Order::Shuffled, Qt::Key_Right, Order::Shuffled},
        };
        MainWindow form;
        ShowActive(form);
        for (const Case& c : cases) {
            QRadioButton* from = OrderOf(form, c.from);
            // Each case sets its own starting choice, so the cases do not depend on their order.
            Click(from);
            from->setFocus();
            QTest::keyClick(from, c.key);
            QVERIFY(OrderOf(form, c.expected)->isChecked());
            // Focus has to move with the tick, or the next arrow key would start from a choice
            // that is not the ticked one.
            QCOMPARE(QApplication::focusWidget(), OrderOf(form, c.expected));
        }
    }

    void listSelectsByClickAndKeyRunningTheHandlerOnEveryChange() {
        MainWindow form;
        ShowActive(form);
        IntervalList* list = IntervalListOf(form);
        QSignalSpy changes(list, &IntervalList::ItemIndexChanged);
        // visualItemRect answers in the viewport's coordinates, which is why the clicks go to
        // list->viewport() and not to the list itself.
        auto itemCentre = [list](int row) {
            return list->visualItemRect(list->item(row)).center();
        };

        ClickAt(list->viewport(), itemCentre(2));
        QCOMPARE(list->ItemIndex(), 2);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.last().at(0).toInt(), 2);

        ClickAt(list->viewport(), itemCentre(2)); // the selected item: no change
        QCOMPARE(changes.count(), 1);

        list->setFocus();
        struct Key {
            Qt::Key key;
            int expected;
        };
        // Each expected index follows from the one before, so the order matters: from 2 the keys
        // lead to 1, 2, 3, 0, 3, 0 and 0.
        const Key keys[] = {{Qt::Key_Up, 1},   {Qt::Key_Down, 2},     {Qt::Key_End, 3},
                            {Qt::Key_Home, 0}, {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 0},
                            {Qt::Key_Up, 0} /* already at the top */};
        // The click on item 2 is already counted. Six of the seven keys move the selection, so the
        // count ends at 7.
        int expectedChanges = 1;
        int previous = 2;
        for (const Key& k : keys) {
            QTest::keyClick(list, k.key);
            QCOMPARE(list->ItemIndex(), k.expected);
            if (k.expected != previous)
                ++expectedChanges;
            QCOMPARE(changes.count(), expectedChanges);
            previous = k.expected;
        }
    }

    // Every way a user could try to leave the list with nothing selected.
    void listSelectionCannotBeCleared_data() {
        // QtTest pairs this slot with the test of the same name without _data and runs that test
        // once per row. The numbers must match the cases of its switch.
        QTest::addColumn<int>("action");
        QTest::newRow("ctrl+click on the selected item") << 0;
        QTest::newRow("click on empty space below the items") << 1;
        QTest::newRow("ctrl+click on empty space") << 2;
        QTest::newRow("ctrl+space") << 3;
        QTest::newRow("space") << 4;
        QTest::newRow("ctrl+a") << 5;
        QTest::newRow("shift+click on the selected item") << 6;
        QTest::newRow("escape") << 7;
    }
    void listSelectionCannotBeCleared() {
        QFETCH(int, action);
        MainWindow form;
        ShowActive(form);
        IntervalList* list = IntervalListOf(form);
        list->setFocus();
        // Moving off the first item first means that a fall back to index 0 would be noticed as
        // well as a cleared selection.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->ItemIndex(), 1);
        // Created after the Down key, so that its change is not counted and the action must leave
        // the spy at 0.
        QSignalSpy changes(list, &IntervalList::ItemIndexChanged);

        const QPoint selected = list->visualItemRect(list->item(1)).center();
        const QPoint empty(list->viewport()->width() / 2, list->viewport()->height() - 3);
        // If an item reached down to this point, the clicks on empty space would select it and
        // test something else.
        QVERIFY(!list->itemAt(empty));
        switch (action) {
        case 0:
            ClickAt(list->viewport(), selected, Qt::ControlModifier);
            break;
        case 1:
            ClickAt(list->viewport(), empty);
            break;
        case 2:
            ClickAt(list->viewport(), empty, Qt::ControlModifier);
            break;
        case 3:
            QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
            break;
        case 4:
            QTest::keyClick(list, Qt::Key_Space);
            break;
        case 5:
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            break;
        case 6:
            ClickAt(list->viewport(), selected, Qt::ShiftModifier);
            break;
        case 7:
            QTest::keyClick(list, Qt::Key_Escape);
            break;
        }
        QCOMPARE(list->ItemIndex(), 1);
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(list->item(1)->isSelected());
        // Catches a selection that is changed and then put back, which the checks on the final
        // state would miss.
        QCOMPARE(changes.count(), 0);
    }

    void listHasExactlyOneSelectionUnderRandomMouseAndKeys() {
        MainWindow form;
        ShowActive(form);
        IntervalList* list = IntervalListOf(form);
        QSignalSpy changes(list, &IntervalList::ItemIndexChanged);
        const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Home,  Qt::Key_End,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_A};
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier,
                                                   Qt::ShiftModifier};
        const unsigned seed = 20261215;
        qInfo("seed %u", seed);
        std::mt19937 random(seed);
        int previous = list->ItemIndex();
        int expectedChanges = 0;
        for (int step = 0; step < 500; ++step) {
            const Qt::KeyboardModifiers modifier = modifiers[random() % 3];
            if (random() % 2) {
                // The remainders keep the point inside the viewport, from 0 to width - 1 and 0 to
                // height - 1, so it may hit an item or the empty space.
                const QPoint at(int(random() % list->viewport()->width()),
                                int(random() % list->viewport()->height()));
                ClickAt(list->viewport(), at, modifier);
            } else {
                list->setFocus();
                QTest::keyClick(list, keys[random() % 8], modifier);
            }
            QCOMPARE(list->selectedItems().size(), 1);
            // The selected item and ItemIndex must name the same row, or the list would show one
            // interval and report another.
            QCOMPARE(list->row(list->selectedItems().first()), list->ItemIndex());
            if (list->ItemIndex() != previous)
                ++expectedChanges;
            // Updated on every step, so each step is compared with the one just before it and may
            // add at most one signal.
            previous = list->ItemIndex();
            QCOMPARE(changes.count(), expectedChanges);
        }
    }

    void labelsTakeNoMouseInput() {
        MainWindow form;
        ShowActive(form);
        for (Label which : AllLabels) {
            QLabel* label = LabelOf(form, which);
            QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
            // childAt expects the window's coordinates. It passes over widgets that are
            // transparent for mouse events, so null means that neither the label nor any other
            // control lies under its centre.
            const QPoint centre = label->mapTo(&form, label->rect().center());
            QCOMPARE(form.childAt(centre), nullptr);
        }
    }

    void labelTextWrapsAndIsCutWithAnEllipsis() {
        QFont font = QApplication::font();
        // The two-line boxes below are measured from the font's own line height, so they hold two
        // lines whatever that height is.
        const qreal line = QFontMetricsF(font).height();
        struct Case {
            const char* text;
            QSizeF box;
            QStringList expected;
        };
        // Empty text gives no lines at all, not one empty line. Five of these characters fit a
        // width of 60, so ten fill two lines exactly. With eleven the second line is cut to three
        // characters and the ellipsis, just as ten are when there is room for only one line.
        const Case cases[] = {
            {"", {161, 17}, {}},
            {"しちく　ろくじゅうさん", {161, 17}, {"しちく　ろくじゅうさん"}},
            {"あいうえおかきくけこ", {60, 17}, {"あいう…"}},
            {"あいうえおかきくけこ", {60, 2 * line}, {"あいうえお", "かきくけこ"}},
            {"あいうえおかきくけこさ", {60, 2 * line}, {"あいうえお", "かきく…"}},
        };
        for (const Case& c : cases)
            QCOMPARE(FitLabelLines(QString::fromUtf8(c.text), font, c.box), c.expected);
    }
};

// Supplies a main that creates the QApplication and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
