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
using namespace kuku::test_support;

namespace {

struct Layout {
    const char* name;
    QRectF base; // position and size before scaling
    qreal scale;
    const char* text;
};

// Controls whose size the layout fixes, in creation order.
const Layout FixedLayout[] = {
    {"start-timed", {255, 479, 80, 57}, 1, "タイマーで"},
    {"quit", {255, 368, 80, 49}, 1, "おわる"},
    {"row-1", {24, 136, 73, 19}, 1.5, "１のだん"},
    {"row-2", {176, 136, 80, 19}, 1.5, "２のだん"},
    {"row-3", {24, 184, 73, 19}, 1.5, "３のだん"},
    {"row-4", {176, 184, 80, 19}, 1.5, "４のだん"},
    {"row-5", {24, 232, 73, 19}, 1.5, "５のだん"},
    {"row-6", {176, 232, 80, 19}, 1.5, "６のだん"},
    {"row-7", {24, 280, 73, 19}, 1.5, "７のだん"},
    {"row-8", {176, 280, 80, 19}, 1.5, "８のだん"},
    {"row-9", {24, 328, 73, 19}, 1.5, "９のだん"},
    {"all-rows-with-zero", {24, 376, 137, 19}, 1.5, "０～９のぜんぶのだん"},
    {"equals", {111, 32, 17, 19}, 2, "＝"},
    {"question", {8, 32, 49, 17}, 2, ""},
    {"answer", {160, 32, 57, 17}, 2, ""},
    {"reading", {8, 81, 161, 17}, 2, ""},
    {"show-reading", {176, 432, 120, 19}, 1.5, "となえかたをだす"},
    {"times-zero", {24, 432, 81, 19}, 1.5, "×０もあり"},
    {"interval-list", {128, 484, 73, 84}, 1.5, ""},
    {"all-rows", {176, 328, 96, 19}, 1.5, "ぜんぶのだん"},
    {"step", {255, 552, 80, 57}, 1, "ひとつずつ"},
    {"voice", {340, 8, 48, 56}, 1, "こえ"},
    {"card", {340, 72, 48, 48}, 1, "カード"},
};

// Controls that take the natural size of their text, at their place.
const Layout NaturalLayout[] = {
    {"order-ascending", {8, 484, 0, 0}, 1.5, "のぼり九九"},
    {"order-descending", {8, 517, 0, 0}, 1.5, "くだり九九"},
    {"order-shuffled", {8, 552, 0, 0}, 1.5, "バラ九九"},
    {"reverse-quiz", {8, 590, 0, 0}, 1, "しきは なに"},
};

QString Text(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

QString AccessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QString();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void windowHasItsCaptionSizeAndIcon() {
        MainWindow form;
        QCOMPARE(form.objectName(), QStringLiteral("main-window"));
        QCOMPARE(form.windowTitle(), QStringLiteral("ソルビク４"));
        QCOMPARE(form.size(), QSize(393, 635));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.windowFlags() & Qt::WindowMinMaxButtonsHint);
        QVERIFY(form.windowFlags() & Qt::WindowSystemMenuHint);
        QVERIFY(form.maximumSize().width() > 393); // sizeable
    }

    void controlsSitWhereTheLayoutPutsThem() {
        MainWindow form;
        for (const Layout& control : FixedLayout) {
            auto* widget = FindControl<QWidget>(form, control.name);
            const QRectF scaled(control.base.topLeft(), control.base.size() * control.scale);
            QCOMPARE(widget->geometry(), scaled.toAlignedRect());
            QCOMPARE(Text(widget), QString::fromUtf8(control.text));
        }
        for (const Layout& control : NaturalLayout) {
            auto* widget = FindControl<QWidget>(form, control.name);
            QCOMPARE(widget->pos(), control.base.topLeft().toPoint());
            QCOMPARE(Text(widget), QString::fromUtf8(control.text));
            const qreal textWidth = QFontMetricsF(widget->font()).horizontalAdvance(Text(widget));
            QVERIFY2(widget->width() > textWidth * control.scale, control.name);
        }
        // The order buttons end before the interval list, which would otherwise cover them.
        for (const Order order : AllOrders)
            QVERIFY(OrderOf(form, order)->geometry().right() < IntervalListOf(form)->x());
    }

    void controlsAreCreatedInLayoutOrder() {
        MainWindow form;
        QStringList order;
        for (QObject* child : form.children())
            if (child->isWidgetType())
                order.append(child->objectName());
        const QStringList expected = {"start-timed",
                                      "quit",
                                      "row-1",
                                      "row-2",
                                      "row-3",
                                      "row-4",
                                      "row-5",
                                      "row-6",
                                      "row-7",
                                      "row-8",
                                      "row-9",
                                      "all-rows-with-zero",
                                      "order-ascending",
                                      "order-descending",
                                      "order-shuffled",
                                      "equals",
                                      "question",
                                      "answer",
                                      "reading",
                                      "show-reading",
                                      "times-zero",
                                      "interval-list",
                                      "all-rows",
                                      "step",
                                      "reverse-quiz",
                                      "voice",
                                      "card"};
        QCOMPARE(order, expected);
    }

    void fontsAndColoursFollowTheLayout() {
        MainWindow form;
        struct Case {
            const char* name;
            int pixelSize;
            bool bold;
        };
        const Case fonts[] = {{"start-timed", 16, false},  {"quit", 16, false},
                              {"step", 16, false},         {"equals", 14, true},
                              {"question", 12, false},     {"row-3", 12, false},
                              {"reverse-quiz", 20, false}, {"card", 16, false}};
        for (const Case& c : fonts) {
            const QFont font = FindControl<QWidget>(form, c.name)->font();
            QCOMPARE(font.pixelSize(), c.pixelSize);
            QCOMPARE(font.bold(), c.bold);
        }
        QCOMPARE(QuitButton(form)->palette().color(QPalette::ButtonText), QColor("#FF00FF"));
        QCOMPARE(BoxOf(form, Box::ShowReading)->palette().color(QPalette::WindowText),
                 QColor("#D2691E"));
        QCOMPARE(BoxOf(form, Box::TimesZero)->palette().color(QPalette::WindowText),
                 QColor("#8A2BE2"));
        QCOMPARE(BoxOf(form, Box::ReverseQuiz)->toolTip(),
                 QStringLiteral("こたえになる　しきは？"));

        const QStringList items = {"１びょうおき", "２びょうおき", "３びょうおき", "４びょうおき"};
        QCOMPARE(IntervalListOf(form)->count(), items.size());
        for (int row = 0; row < items.size(); ++row)
            QCOMPARE(IntervalListOf(form)->item(row)->text(), items[row]);
    }

    void startsWithAllRowsAscendingOneSecondAndEmptyLabels() {
        HandDrivenWindow window;
        MainWindow& form = window.form;
        ShowActive(form);
        for (const Box box : AllBoxes)
            QCOMPARE(BoxOf(form, box)->isChecked(), box == Box::AllRows);
        QVERIFY(BoxOf(form, Box::AllRows)->isVisible());
        QVERIFY(!BoxOf(form, Box::ReverseQuiz)->isVisible());
        QVERIFY(OrderOf(form, Order::Ascending)->isChecked());
        QVERIFY(!OrderOf(form, Order::Descending)->isChecked());
        QVERIFY(!OrderOf(form, Order::Shuffled)->isChecked());
        QCOMPARE(IntervalListOf(form)->ItemIndex(), 0);
        QVERIFY(IntervalListOf(form)->item(0)->isSelected());
        for (const Label label : {Label::Question, Label::Answer, Label::Reading})
            QVERIFY(LabelOf(form, label)->text().isEmpty());
        QVERIFY(!window.wakeUp->Due()); // no drill runs, so nothing is timed
        // Nothing runs: ひとつずつ starts a drill at its first question.
        Click(StepButton(form));
        QCOMPARE(LabelOf(form, Label::Question)->text(), QStringLiteral("１×１"));
        QVERIFY(LabelOf(form, Label::Answer)->text().isEmpty());
        QVERIFY(!window.wakeUp->Due());
    }

    // The program puts its window on screen before building the controls. Every paint of that
    // window already shows them, and it looks and sits exactly as a window built first.
    void anOpenedWindowIsWholeFromItsFirstPaint() {
        struct PaintWatch : QObject {
            QList<qsizetype> controlsAtPaint;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Paint && watched->objectName() == "main-window")
                    controlsAtPaint.append(watched->findChildren<QWidget*>().size());
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        const std::unique_ptr<MainWindow> opened = MainWindow::Open();
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
        QTRY_VERIFY(!watch.controlsAtPaint.isEmpty());
        qApp->removeEventFilter(&watch);

        MainWindow built;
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
        MainWindow form;
        ShowActive(form);
        // Unticking all rows shows the reverse-quiz box, which joins the cycle.
        if (reverseShown)
            Click(BoxOf(form, Box::AllRows));
        QCOMPARE(BoxOf(form, Box::ReverseQuiz)->isVisible(), reverseShown);

        QStringList order = {"start-timed",     "quit",
                             "row-1",           "row-2",
                             "row-3",           "row-4",
                             "row-5",           "row-6",
                             "row-7",           "row-8",
                             "row-9",           "all-rows-with-zero",
                             "order-ascending", "order-descending",
                             "order-shuffled",  "show-reading",
                             "times-zero",      "interval-list",
                             "all-rows",        "step"};
        if (reverseShown)
            order.append(QStringLiteral("reverse-quiz"));
        order.append(QStringLiteral("voice"));
        order.append(QStringLiteral("card"));
        if (backwards)
            std::reverse(order.begin(), order.end());
        FindControl<QWidget>(form, order.first())->setFocus();
        QStringList expected;
        QStringList visited;
        for (qsizetype step = 1; step <= 2 * order.size(); ++step) {
            expected.append(order[step % order.size()]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, expected);
        for (const char* name : {"question", "equals", "answer", "reading"})
            QCOMPARE(FindControl<QWidget>(form, name)->focusPolicy(), Qt::NoFocus);
    }

    void everyControlNamesItselfToAScreenReader() {
        MainWindow form;
        ShowActive(form);
        for (const Layout& control : FixedLayout) {
            if (*control.text == '\0')
                continue;
            QCOMPARE(AccessibleText(FindControl<QWidget>(form, control.name), QAccessible::Name),
                     QString::fromUtf8(control.text));
        }
        for (const Layout& control : NaturalLayout)
            QCOMPARE(AccessibleText(FindControl<QWidget>(form, control.name), QAccessible::Name),
                     QString::fromUtf8(control.text));
        QCOMPARE(AccessibleText(BoxOf(form, Box::ReverseQuiz), QAccessible::Description),
                 QStringLiteral("こたえになる　しきは？"));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(IntervalListOf(form));
        QVERIFY(list);
        QCOMPARE(list->childCount(), 4);
        QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("３びょうおき"));

        // A label's name follows its text.
        Click(StepButton(form));
        QCOMPARE(AccessibleText(LabelOf(form, Label::Question), QAccessible::Name),
                 QStringLiteral("１×１"));
    }

    void hoveringTheReverseQuizBoxShowsItsTooltip() {
        MainWindow form;
        ShowActive(form);
        Click(BoxOf(form, Box::AllRows));
        QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
        QVERIFY(reverse->isVisible());
        const QPoint at = reverse->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, reverse->mapToGlobal(at));
        QApplication::sendEvent(reverse, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("こたえになる　しきは？"));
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
            QVERIFY(window.wakeUp->Due());
        }
        QSignalSpy wakeUps(WakeUpOf(form), &WakeUpSource::WokeUp);
        const QString question = LabelOf(form, Label::Question)->text();

        QTimer::singleShot(0, &form, [&] {
            if (byButton) {
                Click(QuitButton(form));
            } else {
                QCloseEvent close; // what the window system sends for the title bar's ×
                QApplication::sendEvent(form.windowHandle(), &close);
            }
        });
        QTimer::singleShot(5000, &form, [] { QApplication::exit(1); }); // a hang fails, not stalls
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!form.isVisible());
        QVERIFY(!window.wakeUp->Due());
        emit WakeUpOf(form)->WokeUp(); // a wake-up already on its way when the window closed
        QCOMPARE(wakeUps.count(), 1);
        QCOMPARE(LabelOf(form, Label::Question)->text(), question);
        QVERIFY(LabelOf(form, Label::Answer)->text().isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
