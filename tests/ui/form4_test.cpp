// The window as laid out: controls, texts, geometry, start state, tab order, accessibility and
// closing.

#include "ui_test_support.h"

#include <algorithm>

#include <QAccessible>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

using namespace kuku;
using namespace kuku::test_support;

namespace {

// Two tables give the expected place, size, scale and text of the controls; the geometry and
// screen-reader tests walk both and find the controls by object name. Each test builds a fresh
// TForm4, so no tick or running drill carries over from another. Tests that depend on visibility,
// focus or input show the window first, because a child of an unshown window does not count as
// visible. The closing test also runs the application's event loop, with its actions queued
// beforehand as single-shot timers.
struct Layout {
    const char* name;
    QRectF base; // position and size before scaling
    // Multiplies the size only; the position is used as it stands.
    qreal scale;
    // UTF-8. Empty for the list and for labels that start without text.
    const char* text;
};

// Controls whose size the layout fixes, in creation order.
const Layout FixedLayout[] = {
    {"Button1", {255, 479, 80, 57}, 1, "タイマーで"},
    {"Button2", {255, 368, 80, 49}, 1, "おわる"},
    {"CheckBox1", {24, 136, 73, 19}, 1.5, "１のだん"},
    {"CheckBox2", {176, 136, 80, 19}, 1.5, "２のだん"},
    {"CheckBox3", {24, 184, 73, 19}, 1.5, "３のだん"},
    {"CheckBox4", {176, 184, 80, 19}, 1.5, "４のだん"},
    {"CheckBox5", {24, 232, 73, 19}, 1.5, "５のだん"},
    {"CheckBox6", {176, 232, 80, 19}, 1.5, "６のだん"},
    {"CheckBox7", {24, 280, 73, 19}, 1.5, "７のだん"},
    {"CheckBox8", {176, 280, 80, 19}, 1.5, "８のだん"},
    {"CheckBox9", {24, 328, 73, 19}, 1.5, "９のだん"},
    {"CheckBox10", {24, 376, 137, 19}, 1.5, "０～９のぜんぶのだん"},
    {"Label2", {111, 32, 17, 19}, 2, "＝"},
    {"Label1", {8, 32, 49, 17}, 2, ""},
    {"Label3", {160, 32, 57, 17}, 2, ""},
    {"Label4", {8, 81, 161, 17}, 2, ""},
    {"CheckBox11", {176, 432, 120, 19}, 1.5, "となえかたをだす"},
    {"CheckBox12", {24, 432, 81, 19}, 1.5, "×０もあり"},
    {"ListBox1", {128, 484, 73, 84}, 1.5, ""},
    {"CheckBox13", {176, 328, 96, 19}, 1.5, "ぜんぶのだん"},
    {"Button3", {255, 552, 80, 57}, 1, "ひとつずつ"},
};

// Controls that take the natural size of their text, at their place.
const Layout NaturalLayout[] = {
    {"RadioButton1", {8, 484, 0, 0}, 1.5, "のぼり九九"},
    {"RadioButton2", {8, 517, 0, 0}, 1.5, "くだり九九"},
    {"RadioButton3", {8, 552, 0, 0}, 1.5, "バラ九九"},
    {"CheckBox14", {8, 590, 0, 0}, 1, "しきは なに"},
};

// Covers check boxes and radio buttons too, since they are abstract buttons. Any other widget,
// such as the list, gives an empty string, which matches its empty text in the table.
QString Text(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

// An object without an accessible interface gives an empty string, so the caller's comparison
// fails with a readable message instead of a crash on a null pointer.
QString AccessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QString();
}

} // namespace

class Form4Test : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test builds a window.
    void initTestCase() { ApplyAppearance(); }

    void windowHasItsCaptionSizeAndIcon() {
        TForm4 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form4"));
        QCOMPARE(form.windowTitle(), QStringLiteral("ソルビク４"));
        QCOMPARE(form.size(), QSize(393, 635));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.windowFlags() & Qt::WindowMinMaxButtonsHint);
        QVERIFY(form.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(form.maximumSize().width() > 393); // sizeable
    }

    void controlsSitWhereTheLayoutPutsThem() {
        TForm4 form;
        for (const Layout& control : FixedLayout) {
            auto* widget = FindControl<QWidget>(form, QLatin1String(control.name));
            // CheckBox1 is 73 × 19 at 1.5, so 109.5 × 28.5 from (24, 136). toAlignedRect rounds
            // outwards to whole pixels and gives 110 × 29 at the same corner.
            const QRectF scaled(control.base.topLeft(), control.base.size() * control.scale);
            QCOMPARE(widget->geometry(), scaled.toAlignedRect());
            QCOMPARE(Text(widget), QString::fromUtf8(control.text));
        }
        for (const Layout& control : NaturalLayout) {
            auto* widget = FindControl<QWidget>(form, QLatin1String(control.name));
            // These rows have no size in the table, so only the position can be compared exactly.
            QCOMPARE(widget->pos(), control.base.topLeft().toPoint());
            QCOMPARE(Text(widget), QString::fromUtf8(control.text));
            // The widget's font has its unscaled size, so the text width is multiplied by the
            // scale before it is compared. The control must be wider than that, because its
            // indicator needs room beside the text.
            const qreal textWidth = QFontMetricsF(widget->font()).horizontalAdvance(Text(widget));
            QVERIFY2(widget->width() > textWidth * control.scale, control.name);
        }
        // The order buttons end before the interval list, which would otherwise cover them.
        for (int number = 1; number <= 3; ++number)
            QVERIFY(RadioButton(form, number)->geometry().right() < ListBox(form)->x());
    }

    void controlsAreCreatedInLayoutOrder() {
        TForm4 form;
        // children() keeps the order in which the controls were added to the window. The same
        // order decides stacking: a later sibling is drawn over an earlier one where they overlap.
        // Children that are not widgets are skipped.
        QStringList order;
        for (QObject* child : form.children())
            if (child->isWidgetType())
                order.append(child->objectName());
        const QStringList expected = {
            "Button1",    "Button2",    "CheckBox1",    "CheckBox2",    "CheckBox3",
            "CheckBox4",  "CheckBox5",  "CheckBox6",    "CheckBox7",    "CheckBox8",
            "CheckBox9",  "CheckBox10", "RadioButton1", "RadioButton2", "RadioButton3",
            "Label2",     "Label1",     "Label3",       "Label4",       "CheckBox11",
            "CheckBox12", "ListBox1",   "CheckBox13",   "Button3",      "CheckBox14"};
        QCOMPARE(order, expected);
    }

    void fontsAndColoursFollowTheLayout() {
        TForm4 form;
        struct Case {
            const char* name;
            // The size before scaling: CheckBox3 has 12 here although the layout draws it at 1.5.
            int pixelSize;
            bool bold;
        };
        const Case fonts[] = {{"Button1", 16, false},   {"Button2", 16, false},
                              {"Button3", 16, false},   {"Label2", 14, true},
                              {"Label1", 12, false},    {"CheckBox3", 12, false},
                              {"CheckBox14", 20, false}};
        for (const Case& c : fonts) {
            const QFont font = FindControl<QWidget>(form, QLatin1String(c.name))->font();
            QCOMPARE(font.pixelSize(), c.pixelSize);
            QCOMPARE(font.bold(), c.bold);
        }
        // The colour sits in a different palette role by kind: ButtonText for a push button,
        // WindowText for a check box.
        QCOMPARE(Button(form, 2)->palette().color(QPalette::ButtonText), QColor("#FF00FF"));
        QCOMPARE(CheckBox(form, 11)->palette().color(QPalette::WindowText), QColor("#D2691E"));
        QCOMPARE(CheckBox(form, 12)->palette().color(QPalette::WindowText), QColor("#8A2BE2"));
        QCOMPARE(CheckBox(form, 14)->toolTip(), QStringLiteral("こたえになる　しきは？"));

        const QStringList items = {"１びょうおき", "２びょうおき", "３びょうおき", "４びょうおき"};
        // Compared before the loop, because a failed comparison leaves the test, and item(row)
        // would be null for a missing row.
        QCOMPARE(ListBox(form)->count(), items.size());
        for (int row = 0; row < items.size(); ++row)
            QCOMPARE(ListBox(form)->item(row)->text(), items[row]);
    }

    void startsWithAllRowsAscendingOneSecondAndEmptyLabels() {
        TForm4 form;
        ShowActive(form);
        // Only CheckBox13 starts ticked; the boxes for the single rows and the options are all
        // off.
        for (int number = 1; number <= 14; ++number)
            QCOMPARE(CheckBox(form, number)->isChecked(), number == 13);
        QVERIFY(CheckBox(form, 13)->isVisible());
        QVERIFY(!CheckBox(form, 14)->isVisible());
        QVERIFY(RadioButton(form, 1)->isChecked());
        QVERIFY(!RadioButton(form, 2)->isChecked());
        QVERIFY(!RadioButton(form, 3)->isChecked());
        QCOMPARE(ListBox(form)->ItemIndex(), 0);
        QVERIFY(ListBox(form)->item(0)->isSelected());
        // Label2 is left out because it holds the fixed ＝.
        for (int number : {1, 3, 4})
            QVERIFY(Label(form, number)->text().isEmpty());
        // The timer is enabled while the drill is idle, so enabled alone does not mean that a
        // drill is running. Its 1000 ms match the first list item, which is selected at the start.
        QVERIFY(form.Core().Timer1().Enabled());
        QCOMPARE(form.Core().Timer1().Interval(), 1000);
        QCOMPARE(form.CurrentDrill().Phase(), DrillPhase::Idle);
        QCOMPARE(form.CurrentDrill().StepMode(), false);
        // No single row is counted although the box for all rows is ticked.
        QCOMPARE(form.Core().RowRules().SelectedRowCount(), 0);
    }

    // The program puts its window on screen before building the controls. Every paint of that
    // window already shows them, and it looks and sits exactly as a window built first.
    void anOpenedWindowIsWholeFromItsFirstPaint() {
        // Notes how many descendant widgets the window has at each of its paints. A paint during
        // construction would leave a smaller number in the list.
        struct PaintWatch : QObject {
            QList<qsizetype> controlsAtPaint;
            bool eventFilter(QObject* watched, QEvent* event) override {
                // A filter on the application sees the events of every object, so the window is
                // picked out by its name.
                if (event->type() == QEvent::Paint && watched->objectName() == "Form4")
                    controlsAtPaint.append(watched->findChildren<QWidget*>().size());
                // Returning false passes the event on; true would swallow it and the window would
                // never be painted.
                return false;
            }
        } watch;
        // Installed on the application and before Open(), because the window does not exist yet
        // and its first paint may come before Open() returns.
        qApp->installEventFilter(&watch);
        const std::unique_ptr<TForm4> opened = TForm4::Open();
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
        QTRY_VERIFY(!watch.controlsAtPaint.isEmpty());
        // Removed before the second window is made: that one is also named Form4, and its paints
        // would be added to the list.
        qApp->removeEventFilter(&watch);

        TForm4 built;
        // Placed at the same spot, so that both windows are shown under the same conditions before
        // they are compared.
        built.move(opened->pos());
        built.show();
        QVERIFY(QTest::qWaitForWindowExposed(&built));
        for (qsizetype controls : watch.controlsAtPaint)
            QCOMPARE(controls, built.findChildren<QWidget*>().size());
        for (QWidget* control : built.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* twin = FindControl<QWidget>(*opened, control->objectName());
            QCOMPARE(twin->geometry(), control->geometry());
            QCOMPARE(twin->isVisible(), control->isVisible());
        }
        // Compares the two windows pixel by pixel, which also covers fonts, colours and ticks that
        // the geometry says nothing about.
        QCOMPARE(opened->grab().toImage(), built.grab().toImage());
        QCOMPARE(opened->Core().Timer1().Interval(), 1000);
    }

    void nothingMovesWhenTheWindowIsResized() {
        TForm4 form;
        ShowActive(form);
        // Keyed by object name, so each control is compared with its own earlier rectangle.
        QHash<QString, QRect> before;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before[child->objectName()] = child->geometry();
        form.resize(700, 900);
        // The window system may apply a resize later, so the test waits for the new size; checking
        // at once could pass without any resize having happened.
        QTRY_COMPARE(form.size(), QSize(700, 900));
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QCOMPARE(child->geometry(), before[child->objectName()]);
    }

    // Tab and Shift+Tab, all the way round twice, with the reverse-quiz box hidden (at the start)
    // and shown (once no row is chosen).
    void tabVisitsTheControlsInOrder_data() {
        QTest::addColumn<bool>("reverseShown");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("hidden, Tab") << false << false;
        QTest::newRow("hidden, Shift+Tab") << false << true;
        QTest::newRow("shown, Tab") << true << false;
        QTest::newRow("shown, Shift+Tab") << true << true;
    }
    void tabVisitsTheControlsInOrder() {
        QFETCH(bool, reverseShown);
        QFETCH(bool, backwards);
        TForm4 form;
        ShowActive(form);
        if (reverseShown)
            Click(CheckBox(form, 13)); // unticked: the reverse-quiz box shows and joins the cycle
        // Confirms the starting condition, since a box that is hidden against expectation would
        // shift the whole cycle.
        QCOMPARE(CheckBox(form, 14)->isVisible(), reverseShown);

        // Each radio button is a stop of its own, not just the ticked one. The labels are missing
        // because they take no focus.
        QStringList order = {"Button1",      "Button2",      "CheckBox1",    "CheckBox2",
                             "CheckBox3",    "CheckBox4",    "CheckBox5",    "CheckBox6",
                             "CheckBox7",    "CheckBox8",    "CheckBox9",    "CheckBox10",
                             "RadioButton1", "RadioButton2", "RadioButton3", "CheckBox11",
                             "CheckBox12",   "ListBox1",     "CheckBox13",   "Button3"};
        if (reverseShown)
            order.append(QStringLiteral("CheckBox14"));
        // Shift+Tab must walk the same ring the other way, so the reversed list serves as the
        // expected order and its first name as the starting point.
        if (backwards)
            std::reverse(order.begin(), order.end());
        FindControl<QWidget>(form, order.first())->setFocus();
        QStringList expected;
        QStringList visited;
        for (qsizetype step = 1; step <= 2 * order.size(); ++step) {
            // With 20 controls, step 1 expects order[1], step 20 comes back to order[0], and step
            // 40 ends the second round there.
            expected.append(order[step % order.size()]);
            // The key goes to whichever control has the focus now, so each step starts from where
            // the last one really landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, expected);
        for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
            QCOMPARE(FindControl<QWidget>(form, QLatin1String(name))->focusPolicy(), Qt::NoFocus);
    }

    void everyControlNamesItselfToAScreenReader() {
        TForm4 form;
        ShowActive(form);
        for (const Layout& control : FixedLayout) {
            // An empty text gives nothing to compare: this skips the list and the labels that
            // start empty.
            if (*control.text == '\0')
                continue;
            QCOMPARE(AccessibleText(FindControl<QWidget>(form, QLatin1String(control.name)),
                                    QAccessible::Name),
                     QString::fromUtf8(control.text));
        }
        for (const Layout& control : NaturalLayout)
            QCOMPARE(AccessibleText(FindControl<QWidget>(form, QLatin1String(control.name)),
                                    QAccessible::Name),
                     QString::fromUtf8(control.text));
        // The tooltip text doubles as the description, so a screen reader can give the hint
        // without any hovering.
        QCOMPARE(AccessibleText(CheckBox(form, 14), QAccessible::Description),
                 QStringLiteral("こたえになる　しきは？"));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ListBox(form));
        QVERIFY(list);
        QCOMPARE(list->childCount(), 4);
        // Children count from 0, so child 2 is the third interval.
        QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("３びょうおき"));

        // A label's name follows its text.
        Click(Button(form, 3));
        QCOMPARE(AccessibleText(Label(form, 1), QAccessible::Name), QStringLiteral("１×１"));
    }

    void hoveringTheReverseQuizBoxShowsItsTooltip() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 13));
        QCheckBox* reverse = CheckBox(form, 14);
        QVERIFY(reverse->isVisible());
        const QPoint at = reverse->rect().center();
        // The event is built by hand so that the test need not wait for the hover delay. It
        // carries the same point twice, in the box's own coordinates and in screen coordinates.
        QHelpEvent hover(QEvent::ToolTip, at, reverse->mapToGlobal(at));
        QApplication::sendEvent(reverse, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("こたえになる　しきは？"));
        // The tooltip belongs to the whole application and could otherwise still be showing in the
        // next test.
        QToolTip::hideText();
    }

    // おわる and the window's own close control both end the event loop with status 0 at once,
    // also while a timed drill runs, and no tick reaches the drill afterwards.
    void closingEndsTheProgramEvenMidDrill_data() {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("drillRunning");
        QTest::newRow("おわる, idle") << true << false;
        QTest::newRow("おわる, timed drill") << true << true;
        QTest::newRow("close control, timed drill") << false << true;
    }
    void closingEndsTheProgramEvenMidDrill() {
        QFETCH(bool, byButton);
        QFETCH(bool, drillRunning);
        TForm4 form;
        ShowActive(form);
        if (drillRunning)
            Click(Button(form, 1));
        // Attached after the drill has started, so it counts only the wake-ups from here on.
        QSignalSpy wakeUps(Timer(form), &DrillTimer::WokeUp);
        // Empty when idle and the first question when the drill runs; either way closing must
        // leave it as it is.
        const QString question = Label(form, 1)->text();

        // Queued with no delay, so it runs as soon as exec() below starts the loop. Closing before
        // that would leave no loop to end.
        QTimer::singleShot(0, &form, [&] {
            if (byButton) {
                Click(Button(form, 2));
            } else {
                QCloseEvent close; // what the window system sends for the title bar's ×
                // Sent to the native window's handle rather than to the widget, so it takes the
                // path that a real close takes.
                QApplication::sendEvent(form.windowHandle(), &close);
            }
        });
        QTimer::singleShot(5000, &form, [] { QApplication::exit(1); }); // a hang fails, not stalls
        QElapsedTimer clock;
        clock.start();
        // Returns 0 when the close ends the loop, and 1 if the five-second timer had to do it.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Core().Timer1().Running());
        // Both sides must be at rest: the drill's timer is not running and the wake-up source has
        // no moment left to wait for.
        QVERIFY(!Timer(form)->WakeUpTime());
        Timer(form)->WakeNow(); // a wake-up already on its way when the window closed
        // Exactly one shows two things: the wake-up delivered by hand was really sent, and no
        // other came while the window was closing.
        QCOMPARE(wakeUps.count(), 1);
        QCOMPARE(Label(form, 1)->text(), question);
        QVERIFY(Label(form, 3)->text().isEmpty());
    }
};

// Supplies main() with the QApplication that the windows and the exec() call above rely on.
QTEST_MAIN(Form4Test)
#include "form4_test.moc"
