// The window as laid out: controls, texts, geometry, start state, tab order, accessibility and
// closing.

#include "tests/ui/ui_test_support.h"

#include <algorithm>

#include <QAccessible>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

// Covers check boxes, radio buttons and push buttons through QAbstractButton. A widget that is
// neither a button nor a label, such as the interval list, gives an empty string, so its stated
// text has to be empty too.
QString Text(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

// Asks Qt's accessibility layer for what a screen reader would be given. An object without an
// accessible interface yields an empty string, so a comparison with a real text fails instead of
// crashing.
QString AccessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QString();
}

} // namespace

// Qt Test runs the private slots as test functions, and each one builds its own window, so none
// depends on the state another left behind. Most expected values are read from the stated layout
// (Statement, StatedControls, StatedTabOrder) and looked up in the window by object name. A slot
// ending in _data supplies the rows for the slot of the same name.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so every window below is built after the
    // appearance has been applied.
    void initTestCase() { ApplyAppearance(); }

    void windowHasItsCaptionSizeAndIcon() {
        MainWindow form;
        const QJsonObject window = Statement()[QStringLiteral("window")].toObject();
        QCOMPARE(form.objectName(), window[QStringLiteral("id")].toString());
        QCOMPARE(form.windowTitle(), window[QStringLiteral("title")].toString());
        QCOMPARE(form.size(), QSize(window[QStringLiteral("width")].toInt(),
                                    window[QStringLiteral("height")].toInt()));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.windowFlags() & Qt::WindowMinMaxButtonsHint);
        QVERIFY(form.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(form.maximumSize().width() > 393); // sizeable
    }

    void controlsSitWhereTheLayoutPutsThem() {
        MainWindow form;
        for (const StatedControl& control : StatedControls()) {
            auto* widget = FindControl<QWidget>(form, control.id);
            // A natural control has no stated size to compare. Its position must match exactly,
            // and it must be wider than its own text at the control's scale, or the text would be
            // cut off.
            if (control.natural) {
                QCOMPARE(widget->pos(), control.base.topLeft().toPoint());
                const qreal textWidth =
                    QFontMetricsF(widget->font()).horizontalAdvance(Text(widget));
                QVERIFY2(widget->width() > textWidth * control.scale, qPrintable(control.id));
            } else {
                // The scale applies to the size and leaves the top left corner where it is: a
                // 100×30 control at (10, 20) with scale 1.5 becomes 150×45, still at (10, 20).
                // toAlignedRect then rounds outwards, so a width of 100.5 starting at x 10 becomes
                // 101.
                const QRectF scaled(control.base.topLeft(), control.base.size() * control.scale);
                QCOMPARE(widget->geometry(), scaled.toAlignedRect());
            }
            QCOMPARE(Text(widget), control.text);
        }
        // The order buttons end before the interval list, which would otherwise cover them.
        for (const Order order : AllOrders)
            QVERIFY(OrderOf(form, order)->geometry().right() < IntervalListOf(form)->x());
    }

    void controlsAreCreatedInLayoutOrder() {
        MainWindow form;
        QStringList order;
        // Qt keeps children in the order they were added, and raising or lowering a widget changes
        // that order. Children that are not widgets have no place in the layout and are skipped.
        for (QObject* child : form.children())
            if (child->isWidgetType())
                order.append(child->objectName());
        QStringList expected;
        for (const StatedControl& control : StatedControls())
            expected.append(control.id);
        QCOMPARE(order, expected);
    }

    void fontsAndColoursFollowTheLayout() {
        MainWindow form;
        // Counted so that the colour check cannot pass merely because no control states a colour.
        int coloured = 0;
        for (const StatedControl& control : StatedControls()) {
            auto* widget = FindControl<QWidget>(form, control.id);
            if (control.items.isEmpty()) { // the list draws its items at its scale
                QCOMPARE(widget->font().pixelSize(), control.fontSize);
                QCOMPARE(widget->font().bold(), control.bold);
            }
            if (control.colour.isValid()) {
                // A push button paints its caption with the ButtonText role, the other controls
                // with WindowText. Reading the wrong role would compare a colour that is not the
                // one on screen.
                const QPalette::ColorRole text = qobject_cast<QPushButton*>(widget)
                                                     ? QPalette::ButtonText
                                                     : QPalette::WindowText;
                QCOMPARE(widget->palette().color(text), control.colour);
                ++coloured;
            }
            if (!control.tooltip.isEmpty())
                QCOMPARE(widget->toolTip(), control.tooltip);
            if (auto* list = qobject_cast<IntervalList*>(widget)) {
                // The count comes first: QCOMPARE leaves the function when it fails, so the loop
                // below does not ask for a row the list lacks.
                QCOMPARE(list->count(), control.items.size());
                for (int row = 0; row < control.items.size(); ++row)
                    QCOMPARE(list->item(row)->text(), control.items[row]);
            }
        }
        QCOMPARE(coloured, 3);
    }

    void startsWithAllRowsAscendingOneSecondAndEmptyLabels() {
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        // Checks both directions: AllRows is ticked and every other box is not.
        for (const Box box : AllBoxes)
            QCOMPARE(BoxOf(form, box)->isChecked(), box == Box::AllRows);
        QVERIFY(BoxOf(form, Box::AllRows)->isVisible());
        QVERIFY(!BoxOf(form, Box::ReverseQuiz)->isVisible());
        QVERIFY(OrderOf(form, Order::Ascending)->isChecked());
        QVERIFY(!OrderOf(form, Order::Descending)->isChecked());
        QVERIFY(!OrderOf(form, Order::Shuffled)->isChecked());
        // The index and the item's selected flag are checked separately, because a Qt list can
        // have a current item that is not selected.
        QCOMPARE(IntervalListOf(form)->ItemIndex(), 0);
        QVERIFY(IntervalListOf(form)->item(0)->isSelected());
        for (const Label label : {Label::Question, Label::Answer, Label::Reading})
            QVERIFY(LabelOf(form, label)->text().isEmpty());
        QVERIFY(!window.wakeUp->Due()); // no drill runs, so nothing is timed
        // Nothing runs: ひとつずつ starts a drill at its first question.
        Click(StepButton(form));
        QCOMPARE(LabelOf(form, Label::Question)->text(), QStringLiteral("１×１"));
        QVERIFY(LabelOf(form, Label::Answer)->text().isEmpty());
        // A drill stepped by hand waits for the next click, so starting one must not ask for a
        // wake-up.
        QVERIFY(!window.wakeUp->Due());
    }

    // The program puts its window on screen before building the controls. Every paint of that
    // window already shows them, and it looks and sits exactly as a window built first.
    void anOpenedWindowIsWholeFromItsFirstPaint() {
        // Installed on the application, this filter sees the events of every object and picks out
        // the main window by its object name. At each paint it notes how many descendant widgets
        // exist at that moment.
        struct PaintWatch : QObject {
            QList<qsizetype> controlsAtPaint;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Paint && watched->objectName() == "main-window")
                    controlsAtPaint.append(watched->findChildren<QWidget*>().size());
                // False lets the event go on to its receiver; true would swallow the paint being
                // watched.
                return false;
            }
        } watch;
        // The filter must be in place before Open, since the first paint may already happen inside
        // that call.
        qApp->installEventFilter(&watch);
        const std::unique_ptr<MainWindow> opened = MainWindow::Open();
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
        // Without at least one recorded paint, the loop over the counts below would check nothing
        // and still pass.
        QTRY_VERIFY(!watch.controlsAtPaint.isEmpty());
        // Removed before the second window is shown, so that the list holds paints of the opened
        // window alone. It also must not outlive the local object it points to.
        qApp->removeEventFilter(&watch);

        MainWindow built;
        built.move(opened->pos());
        built.show();
        QVERIFY(QTest::qWaitForWindowExposed(&built));
        // The search is recursive, so inner widgets such as a list's viewport count too. A paint
        // that came before the last control was built would have recorded a smaller number.
        for (qsizetype controls : watch.controlsAtPaint)
            QCOMPARE(controls, built.findChildren<QWidget*>().size());
        for (QWidget* control : built.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* twin = FindControl<QWidget>(*opened, control->objectName());
            QCOMPARE(twin->geometry(), control->geometry());
            QCOMPARE(twin->isVisible(), control->isVisible());
        }
        // The pixel comparison catches differences that geometry and visibility do not show, such
        // as fonts, colours or a tick.
        QCOMPARE(opened->grab().toImage(), built.grab().toImage());
        // And it works as the built one does.
        for (MainWindow* form : {opened.get(), &built}) {
            Click(StepButton(*form));
            QCOMPARE(LabelOf(*form, Label::Question)->text(), QStringLiteral("１×１"));
        }
    }

    void nothingMovesWhenTheWindowIsResized() {
        MainWindow form;
        ShowActive(form);
        QHash<QString, QRect> before;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before[child->objectName()] = child->geometry();
        form.resize(700, 900);
        // The window system may apply a resize later, so the size is polled rather than read once.
        QTRY_COMPARE(form.size(), QSize(700, 900));
        // Geometry is relative to the parent, so equal rectangles mean that each control kept both
        // its size and its distance from the window's top left corner.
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
        MainWindow form;
        ShowActive(form);
        // Unticking all rows shows the reverse-quiz box, which joins the cycle.
        if (reverseShown)
            Click(BoxOf(form, Box::AllRows));
        QCOMPARE(BoxOf(form, Box::ReverseQuiz)->isVisible(), reverseShown);

        // A hidden widget cannot take focus, so the reverse-quiz box leaves the expected cycle
        // while it is not shown.
        QStringList order = StatedTabOrder();
        if (!reverseShown)
            order.removeOne(QStringLiteral("reverse-quiz"));
        if (backwards)
            std::reverse(order.begin(), order.end());
        // Focus starts on the first entry of the order as walked, which for Shift+Tab is the last
        // control of the forward order.
        FindControl<QWidget>(form, order.first())->setFocus();
        QStringList expected;
        QStringList visited;
        // Starts at 1 because entry 0 already has the focus. With three controls a, b, c the steps
        // 1 to 6 expect b, c, a, b, c, a, so the wrap from last to first is crossed twice.
        for (qsizetype step = 1; step <= 2 * order.size(); ++step) {
            expected.append(order[step % order.size()]);
            // The key goes to whichever widget has the focus now, as a real key press would, so
            // each step starts where the previous one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, expected);
        // NoFocus rules out focus by mouse click as well, which the Tab walk above would not
        // reveal.
        for (const char* name : {"question", "equals", "answer", "reading"})
            QCOMPARE(FindControl<QWidget>(form, name)->focusPolicy(), Qt::NoFocus);
    }

    void everyControlNamesItselfToAScreenReader() {
        MainWindow form;
        ShowActive(form);
        for (const StatedControl& control : StatedControls()) {
            // A control stated without a text has no caption to compare with. The list and the
            // question label are checked separately below.
            if (control.text.isEmpty())
                continue;
            QCOMPARE(AccessibleText(FindControl<QWidget>(form, control.id), QAccessible::Name),
                     control.text);
        }
        QCOMPARE(AccessibleText(BoxOf(form, Box::ReverseQuiz), QAccessible::Description),
                 StatedControlNamed(QStringLiteral("reverse-quiz")).tooltip);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(IntervalListOf(form));
        QVERIFY(list);
        const QStringList items = StatedControlNamed(QStringLiteral("interval-list")).items;
        // One accessible child per item is required before child(2), the third item, is read.
        QCOMPARE(list->childCount(), items.size());
        QCOMPARE(list->child(2)->text(QAccessible::Name), items[2]);

        // A label's name follows its text.
        Click(StepButton(form));
        QCOMPARE(AccessibleText(LabelOf(form, Label::Question), QAccessible::Name),
                 QStringLiteral("１×１"));
    }

    void hoveringTheReverseQuizBoxShowsItsTooltip() {
        MainWindow form;
        ShowActive(form);
        // Unticking all rows is what makes the reverse-quiz box visible.
        Click(BoxOf(form, Box::AllRows));
        QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
        QVERIFY(reverse->isVisible());
        const QPoint at = reverse->rect().center();
        // Sends the event Qt itself creates once the pointer has rested on a widget, so the test
        // need not move the mouse or wait out the delay.
        QHelpEvent hover(QEvent::ToolTip, at, reverse->mapToGlobal(at));
        QApplication::sendEvent(reverse, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), StatedControlNamed(QStringLiteral("reverse-quiz")).tooltip);
        // The tooltip is shared by the whole application and would otherwise stay up into the next
        // test.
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
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        if (drillRunning) {
            Click(StartTimedButton(form));
            // Confirms that a wake-up is really pending, so that its absence after closing means
            // something.
            QVERIFY(window.wakeUp->Due());
        }
        // Attached after the drill has started, so it counts just the wake-ups that come from here
        // on.
        QSignalSpy wakeUps(WakeUpOf(form), &WakeUpSource::WokeUp);
        const QString question = LabelOf(form, Label::Question)->text();

        // A zero timer fires once the event loop is running. Closing before exec() would leave no
        // loop to end.
        QTimer::singleShot(0, &form, [&] {
            if (byButton) {
                Click(QuitButton(form));
            } else {
                QCloseEvent close; // what the window system sends for the title bar's ×
                // Sent to the native window's handle rather than to the widget, so the close takes
                // the same way through Qt as one from the window system.
                QApplication::sendEvent(form.windowHandle(), &close);
            }
        });
        // With the form as context, the timer goes away with the window and cannot end an event
        // loop of a later test.
        QTimer::singleShot(5000, &form, [] { QApplication::exit(1); }); // a hang fails, not stalls
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QApplication::exec(), 0);
        // Separates closing at once from closing after some wait.
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!form.isVisible());
        QVERIFY(!window.wakeUp->Due());
        emit WakeUpOf(form)->WokeUp(); // a wake-up already on its way when the window closed
        // The one wake-up is the one emitted by hand above, so none came through while the window
        // was closing.
        QCOMPARE(wakeUps.count(), 1);
        // Had the wake-up reached the drill, its first step would have filled in the answer. An
        // unchanged question and an empty answer show that it was ignored.
        QCOMPARE(LabelOf(form, Label::Question)->text(), question);
        QVERIFY(LabelOf(form, Label::Answer)->text().isEmpty());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
