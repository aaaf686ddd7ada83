// A reference model of everything the window shows, written independently from the program's
// rules for the drill, its options and the row boxes, and checked against the real window after
// every one of a long random sequence of events. The model shares nothing with the program but the
// fact table's data, which has its own test, and the names of the controls. A shuffled drill asks
// in the order std::shuffle gives with std::mt19937 seeded by both halves of the window's seed,
// which the test hands in.
//
// KUKU_SEED replays a seed; KUKU_MODEL_EVENTS sets how many events run (default 100,000).

#include "tests/ui/ui_test_support.h"

#include <QKeySequence>
#include <QProcessEnvironment>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

// What can happen to the window: mouse and key input, and a timer tick. A new kind needs a case in
// Describe and in Run::Apply, and a share of the rolls in RandomEvent.
enum class Kind {
    ClickBox,
    SpaceBox,
    ClickRadio,
    SpaceRadio,
    ArrowRadio,
    ClickItem,
    ListKey,
    Timed,
    Step,
    Tick
};

// A plain value, so that a sequence can be copied, cut down and played again. Fields that a kind
// does not use keep their defaults and are ignored.
struct Event {
    Kind kind;
    Box box = Box::Row1;            // for ClickBox and SpaceBox
    Order order = Order::Ascending; // for ClickRadio, SpaceRadio and ArrowRadio
    int item = 0;                   // the list's item, for ClickItem
    Qt::Key key = Qt::Key_unknown;  // for ArrowRadio and ListKey
};

const Qt::Key RadioKeys[] = {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right};
const Qt::Key ListKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};

// The order choices as they stand, top to bottom.
const Order OrdersTopToBottom[] = {Order::Ascending, Order::Descending, Order::Shuffled};

// The length is passed along because a string_view need not end in a null character.
template <class Control> QString NameOf(Control control) {
    const std::string_view name = Name(control);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Puts an event into words for the failure messages. The key is worked out up front but appears
// just for ArrowRadio and ListKey, the kinds that carry one.
QString Describe(const Event& e) {
    const QString key = QKeySequence(e.key).toString();
    switch (e.kind) {
    case Kind::ClickBox:
        return QStringLiteral("click ") + NameOf(e.box);
    case Kind::SpaceBox:
        return QStringLiteral("space ") + NameOf(e.box);
    case Kind::ClickRadio:
        return QStringLiteral("click ") + NameOf(e.order);
    case Kind::SpaceRadio:
        return QStringLiteral("space ") + NameOf(e.order);
    case Kind::ArrowRadio:
        return QStringLiteral("%1 on ").arg(key) + NameOf(e.order);
    case Kind::ClickItem:
        return QStringLiteral("click item %1").arg(e.item);
    case Kind::ListKey:
        return QStringLiteral("list key %1").arg(key);
    case Kind::Timed:
        return QStringLiteral("click タイマーで");
    case Kind::Step:
        return QStringLiteral("click ひとつずつ");
    case Kind::Tick:
        return QStringLiteral("tick");
    }
    return {};
}

// True for the boxes of rows 1 to 9, false for the two combined boxes and for the options.
bool IsSingleRow(Box box) {
    for (int row = 1; row <= 9; ++row)
        if (box == RowBox(row))
            return true;
    return false;
}

// What the window should show.
struct Model {
    // The constructor enters every box, so at() finds each of them in the const methods.
    std::map<Box, bool> checked;
    bool reverseShown = false;
    Order order = Order::Ascending;
    // Counts from 0, while item i stands for i + 1 seconds.
    int listIndex = 0;
    QString question, answer, reading; // the labels' texts
    // Whether a wake-up is asked for, one timerInterval after the latest step; nothing is timed
    // while no timed drill runs.
    bool timerEnabled = false;
    // In milliseconds. It keeps its last value when the timer is off, so it means something only
    // together with timerEnabled.
    int timerInterval = 0;

    // The drill.
    enum class Stage { Idle, Question, Answer, PastEnd };
    // Question shows one side of a fact. Answer shows both sides with another fact to follow,
    // PastEnd shows both sides of the last one, and Idle means that no drill is under way.
    // ShowQuestion and Advance make all the changes.
    Stage stage = Stage::Idle;
    // True while a click on the step button moves the drill on; false when the next such click
    // would start a new one.
    bool stepMode = false;
    // The interval chosen last. It reaches timerInterval when a question or the last answer is
    // shown, so a change in the middle of a drill does not touch a wait already begun.
    int intervalSeconds = 0;
    std::vector<std::pair<int, int>> questions; // row, multiplier
    // The question being asked. In the Answer stage it already points to the next one.
    std::size_t position = 0;

    // Not owned. Run sets it before the first event, and it is indexed by row, then multiplier.
    const FactTable* facts = nullptr;

    Model() {
        for (Box box : AllBoxes)
            checked[box] = false;
        checked[Box::AllRows] = true;
    }

    int SingleRows() const {
        int ticked = 0;
        for (int row = 1; row <= 9; ++row)
            ticked += checked.at(RowBox(row)) ? 1 : 0;
        return ticked;
    }

    // The end state after the child changed `box`.
    void ChildToggled(Box box) {
        checked[box] = !checked[box];
        // Ticking a single row clears both combined boxes. Unticking one clears nothing.
        if (checked[box] && IsSingleRow(box))
            checked[Box::AllRowsWithZero] = checked[Box::AllRows] = false;
        // Ticking a combined box clears the nine single rows and the other combined box, so at
        // most one combined box is ticked, and never next to a single row.
        if (checked[box] && (box == Box::AllRowsWithZero || box == Box::AllRows)) {
            for (int row = 1; row <= 9; ++row)
                checked[RowBox(row)] = false;
            checked[box == Box::AllRowsWithZero ? Box::AllRows : Box::AllRowsWithZero] = false;
        }
        if (box == Box::ShowReading || box == Box::TimesZero || box == Box::ReverseQuiz)
            return; // no rules run for these
        // The reverse quiz is offered for one row or none. From the start, unticking AllRows
        // leaves no row and shows the box; ticking one row keeps it, and ticking a second hides
        // it.
        reverseShown =
            !checked[Box::AllRowsWithZero] && !checked[Box::AllRows] && SingleRows() <= 1;
        // A hidden box must not stay ticked, or it would go on turning the questions round with no
        // way for the user to see why.
        if (!reverseShown)
            checked[Box::ReverseQuiz] = false;
    }

    // Without the shuffle, which the caller takes from the window.
    std::vector<std::pair<int, int>> ChosenFacts() const {
        // With nothing ticked the list stays empty, and so does the drill built from it.
        std::vector<int> rows;
        if (checked.at(Box::AllRows)) {
            rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        } else if (checked.at(Box::AllRowsWithZero)) {
            rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        } else {
            for (int row = 1; row <= 9; ++row)
                if (checked.at(RowBox(row)))
                    rows.push_back(row);
        }
        const int first = checked.at(Box::TimesZero) ? 0 : 1;
        std::vector<std::pair<int, int>> list;
        // Rows come in ascending order whatever the choice; the order affects the multipliers
        // within a row. Unless Ascending is chosen they run downwards: with first = 1, m = 1 gives
        // 9 and m = 9 gives 1. A shuffled drill starts from this downward list too, and the
        // starting order decides what the shuffle yields.
        for (int row : rows)
            for (int m = first; m <= 9; ++m)
                list.emplace_back(row, order == Order::Ascending ? m : 9 - (m - first));
        return list;
    }

    // With an empty list there is no fact to look up, so a default one is shown instead.
    Fact Current() const { return position < questions.size() ? At(position) : Fact{}; }
    Fact At(std::size_t i) const { return (*facts)[questions[i].first][questions[i].second]; }

    static QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

    // Shows one side of the current fact: the expression, or the product in a reverse quiz. The
    // boxes are read afresh here, so ticking one in the middle of a drill counts from the next
    // question on.
    void ShowQuestion() {
        const Fact fact = Current();
        const bool withReading = checked.at(Box::ShowReading);
        if (!checked.at(Box::ReverseQuiz)) {
            question = Q(fact.Expression);
            answer.clear();
            reading = withReading ? Q(fact.ExpressionReading) : QString();
        } else {
            question.clear();
            answer = Q(fact.Product);
            // The expression's reading would give the answer away, so each of its characters
            // becomes an ideographic space: a reading of five characters puts five spaces before
            // the product's reading.
            reading = withReading
                          ? QString(qsizetype(fact.ExpressionReading.size()), QChar(0x3000)) +
                                Q(fact.ProductReading)
                          : QString();
        }
        // Starting a stepped drill while a timed one runs therefore also switches the timer off.
        timerEnabled = !stepMode;
        if (!stepMode)
            timerInterval = intervalSeconds * 1000;
        stage = Stage::Question;
    }

    // Moves the drill on by one stage, for a timer tick or for a click. With two questions the
    // stages run Question, Answer, Question, PastEnd, Idle. In Idle it does nothing.
    void Advance(bool tick) {
        if (stage == Stage::Question && position < questions.size()) {
            const Fact fact = Current();
            question = Q(fact.Expression);
            answer = Q(fact.Product);
            // When readings are off, the label is left as it is rather than cleared.
            if (checked.at(Box::ShowReading))
                reading = Q(fact.ExpressionReading) + QChar(0x3000) + Q(fact.ProductReading);
            // On the last question the position stays put. With two questions, position 1 gives 1
            // + 1 == 2, so PastEnd follows instead of Answer.
            if (position + 1 == questions.size()) {
                timerInterval = intervalSeconds * 1000;
                stage = Stage::PastEnd;
            } else {
                ++position;
                stage = Stage::Answer;
            }
        } else if (stage == Stage::Question || stage == Stage::PastEnd) {
            // An empty drill comes here on its first step as well, since it has no question to
            // answer. The question and answer labels keep their texts.
            reading = QStringLiteral("ぜんぶ　おしまいです");
            stage = Stage::Idle;
            // A tick ends the timing. A click ends step mode instead, so that the next click
            // starts a new drill.
            if (tick)
                timerEnabled = false;
            else
                stepMode = false;
        } else if (stage == Stage::Answer) {
            reading.clear();
            ShowQuestion();
        }
    }
};

// Plays events on the real window and on the model side by side and compares the two after each.
// It holds references to the window, which must outlive it.
class Run {
public:
    explicit Run(HandDrivenWindow& window)
        : window_(window)
        , form_(window.form) {
        model_.facts = &Facts();
    }

    // Applies one event to the window and the model; an empty result means they agree.
    QString Apply(const Event& e) {
        switch (e.kind) {
        case Kind::ClickBox:
        case Kind::SpaceBox: {
            QCheckBox* box = BoxOf(form_, e.box);
            // The user cannot reach the reverse-quiz box while it is hidden. A click is sent to it
            // all the same, also in place of the space key since a hidden box takes no focus, and
            // must change nothing.
            const bool reachable = e.box != Box::ReverseQuiz || model_.reverseShown;
            if (e.kind == Kind::SpaceBox && reachable) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                Click(box);
            }
            if (reachable)
                model_.ChildToggled(e.box);
            break;
        }
        case Kind::ClickRadio:
        case Kind::SpaceRadio: {
            QRadioButton* radio = OrderOf(form_, e.order);
            if (e.kind == Kind::ClickRadio) {
                Click(radio);
            } else {
                radio->setFocus();
                QTest::keyClick(radio, Qt::Key_Space);
            }
            // The order is read when a drill is built, so a change during a drill affects the next
            // one.
            model_.order = e.order;
            break;
        }
        case Kind::ArrowRadio: {
            QRadioButton* radio = OrderOf(form_, e.order);
            radio->setFocus();
            QTest::keyClick(radio, e.key);
            // Up and Left tick the previous order, Down and Right the next; past either end the
            // key does nothing, even when the focused button is not the ticked one.
            const auto from =
                std::find(std::begin(OrdersTopToBottom), std::end(OrdersTopToBottom), e.order) -
                std::begin(OrdersTopToBottom);
            // Up on Ascending gives -1 and Down on Shuffled gives 3; both fall outside the range
            // and leave the order alone. Down on Ascending gives 1, Descending.
            const auto target = from + (e.key == Qt::Key_Up || e.key == Qt::Key_Left ? -1 : 1);
            if (target >= 0 && target < std::ssize(OrdersTopToBottom))
                model_.order = OrdersTopToBottom[target];
            break;
        }
        case Kind::ClickItem:
        case Kind::ListKey: {
            IntervalList* list = IntervalListOf(form_);
            int index = model_.listIndex;
            if (e.kind == Kind::ClickItem) {
                // Items are drawn on the list's viewport and visualItemRect is in its coordinates,
                // so the click goes there and not to the list itself.
                ClickAt(list->viewport(), list->visualItemRect(list->item(e.item)).center());
                index = e.item;
            } else {
                list->setFocus();
                QTest::keyClick(list, e.key);
                switch (e.key) {
                case Qt::Key_Up:
                    index = std::max(0, index - 1);
                    break;
                case Qt::Key_Down:
                    // 3 is the last of the four items. Up and Down stop at the ends instead of
                    // wrapping round.
                    index = std::min(3, index + 1);
                    break;
                case Qt::Key_Home:
                    index = 0;
                    break;
                case Qt::Key_End:
                    index = 3;
                    break;
                default:
                    break;
                }
            }
            // Only a real change of item sets a new interval: going from item 0 to item 2 sets 3
            // seconds, while clicking the current item again changes nothing.
            if (index != model_.listIndex)
                model_.intervalSeconds = index + 1;
            model_.listIndex = index;
            break;
        }
        case Kind::Timed:
            // The click comes before Build, because it makes the window take the seed that Build
            // reads. It starts a new drill even when one is running.
            Click(StartTimedButton(form_));
            model_.intervalSeconds = model_.listIndex + 1;
            model_.stepMode = false;
            if (QString error = Build(); !error.isEmpty())
                return error;
            model_.ShowQuestion();
            break;
        case Kind::Step:
            Click(StepButton(form_));
            // In step mode the click moves the running drill on. Otherwise it starts a new drill,
            // replacing a timed one if there is one, and stepMode must be set before ShowQuestion
            // decides about the timer.
            if (model_.stepMode) {
                model_.Advance(false);
            } else {
                model_.stepMode = true;
                if (QString error = Build(); !error.isEmpty())
                    return error;
                model_.ShowQuestion();
            }
            break;
        case Kind::Tick:
            window_.StepTimer();
            // The window is stepped in either case. If no wake-up is expected, the model stays as
            // it is, so a window that moves on by itself is caught.
            if (model_.timerEnabled && model_.timerInterval > 0)
                model_.Advance(true);
            break;
        }
        return Compare();
    }

private:
    // The model's list, shuffled with the seed the window has just taken.
    QString Build() {
        std::vector<std::pair<int, int>> expected = model_.ChosenFacts();
        model_.position = 0;
        if (model_.order == Order::Shuffled) {
            // seed_seq keeps 32 bits of each value, so the seed goes in as two halves, low half
            // first: 0x0000000100000002 becomes {2, 1}. Passed whole, it would lose its upper
            // half.
            const std::uint64_t seed = window_.seeds.last;
            std::seed_seq halves{static_cast<std::uint32_t>(seed),
                                 static_cast<std::uint32_t>(seed >> 32)};
            std::mt19937 random(halves);
            std::shuffle(expected.begin(), expected.end(), random);
        }
        model_.questions = expected;
        return {};
    }

    QString Compare() const {
        auto differs = [](const QString& what, const auto& actual, const auto& expected) {
            QString out;
            // The temporary QDebug ends with this statement, so the text is complete before it is
            // returned.
            QDebug(&out) << what << "is" << actual << "expected" << expected;
            return out;
        };
        // The checks run in a fixed order and the first difference is returned, so one message
        // describes one disagreement even if several exist.
        for (Box box : AllBoxes)
            if (BoxOf(form_, box)->isChecked() != model_.checked.at(box))
                return differs(NameOf(box) + QStringLiteral(" ticked"),
                               BoxOf(form_, box)->isChecked(), model_.checked.at(box));
        if (BoxOf(form_, Box::ReverseQuiz)->isVisible() != model_.reverseShown)
            return differs(NameOf(Box::ReverseQuiz) + QStringLiteral(" visible"),
                           BoxOf(form_, Box::ReverseQuiz)->isVisible(), model_.reverseShown);
        for (Order order : AllOrders)
            if (OrderOf(form_, order)->isChecked() != (model_.order == order))
                return differs(NameOf(order) + QStringLiteral(" ticked"),
                               OrderOf(form_, order)->isChecked(), model_.order == order);
        if (IntervalListOf(form_)->ItemIndex() != model_.listIndex)
            return differs(
                QString::fromLatin1(IntervalListName.data(), qsizetype(IntervalListName.size())),
                IntervalListOf(form_)->ItemIndex(), model_.listIndex);
        const std::pair<Label, const QString*> labels[] = {{Label::Question, &model_.question},
                                                           {Label::Answer, &model_.answer},
                                                           {Label::Reading, &model_.reading}};
        for (const auto& [label, expected] : labels)
            if (LabelOf(form_, label)->text() != *expected)
                return differs(NameOf(label), LabelOf(form_, label)->text(), *expected);
        // The wake-up asked for, in ms after now; -1 for none.
        auto inMs = [this](std::optional<Time> due) -> long long {
            if (!due)
                return -1;
            return std::chrono::duration_cast<std::chrono::milliseconds>(*due - window_.clock.now)
                .count();
        };
        // An interval of 0 counts as no wake-up, the same condition under which Apply lets a tick
        // pass.
        const long long expectedWakeUp =
            model_.timerEnabled && model_.timerInterval > 0 ? model_.timerInterval : -1;
        if (inMs(window_.wakeUp->Due()) != expectedWakeUp)
            return differs(QStringLiteral("next wake-up (ms from now)"),
                           inMs(window_.wakeUp->Due()), expectedWakeUp);
        return {};
    }

    HandDrivenWindow& window_;
    MainWindow& form_;
    Model model_;
};

// Rolls 0 to 99 and uses the limits below as running totals: 30 in 100 are ticks, 15 steps, 5
// timed starts, and the last 7 list keys. Changing one limit changes the shares on both sides of
// it.
Event RandomEvent(std::mt19937& random) {
    const int roll = int(random() % 100);
    auto pick = [&random](int from, int to) {
        // Takes the remainder of the raw engine output, which the C++ standard fixes for a given
        // seed; what its distribution classes return is left to each library. pick(0, 3) divides
        // by 4 and gives 0 to 3.
        return from + int(random() % unsigned(to - from + 1));
    };
    auto any = [&pick](const auto& choices) {
        return choices[pick(0, int(std::size(choices)) - 1)];
    };
    if (roll < 30)
        return {.kind = Kind::Tick};
    if (roll < 45)
        return {.kind = Kind::Step};
    if (roll < 50)
        return {.kind = Kind::Timed};
    if (roll < 70)
        return {.kind = Kind::ClickBox, .box = any(AllBoxes)};
    if (roll < 78)
        return {.kind = Kind::SpaceBox, .box = any(AllBoxes)};
    if (roll < 82)
        return {.kind = Kind::ClickRadio, .order = any(AllOrders)};
    if (roll < 85)
        return {.kind = Kind::SpaceRadio, .order = any(AllOrders)};
    // Initialisers in braces are evaluated from left to right, so the order is drawn before the
    // key and a seed gives the same event again.
    if (roll < 87)
        return {.kind = Kind::ArrowRadio, .order = any(AllOrders), .key = any(RadioKeys)};
    if (roll < 93)
        return {.kind = Kind::ClickItem, .item = pick(0, 3)};
    return {.kind = Kind::ListKey, .key = any(ListKeys)};
}

// The first disagreement of a sequence played on a fresh window, if any.
std::optional<std::pair<std::size_t, QString>> Play(const std::vector<Event>& events) {
    // A new window and a new model for each call, so that a shortened sequence is not influenced
    // by the one played before it.
    HandDrivenWindow window;
    ShowActive(window.form);
    Run run(window);
    for (std::size_t i = 0; i < events.size(); ++i)
        if (QString error = run.Apply(events[i]); !error.isEmpty())
            return std::make_pair(i, error);
    return std::nullopt;
}

// Drops events, in halving chunks down to single ones, for as long as the sequence still fails.
std::vector<Event> Shrink(std::vector<Event> events) {
    // Eight events are tried in chunks of 4, 2 and 1. A sequence of one event gives chunk 0 and is
    // returned as it is.
    for (std::size_t chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= events.size();) {
            std::vector<Event> shorter = events;
            shorter.erase(shorter.begin() + qsizetype(start),
                          shorter.begin() + qsizetype(start + chunk));
            // If the shorter sequence still fails, start stays, because the events after the gap
            // have moved up to it. Otherwise the chunk is needed and is stepped over. Any
            // disagreement counts as failing, not just the one found first.
            if (Play(shorter))
                events = shorter;
            else
                start += chunk;
        }
    }
    return events;
}

} // namespace

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void windowAgreesWithTheModelAfterEveryEvent() {
        const auto environment = QProcessEnvironment::systemEnvironment();
        // An unset variable gives the default; text that is not a number reads as 0.
        const unsigned seed =
            environment.value(QStringLiteral("KUKU_SEED"), QStringLiteral("1215")).toUInt();
        const long long total =
            environment.value(QStringLiteral("KUKU_MODEL_EVENTS"), QStringLiteral("100000"))
                .toLongLong();
        qInfo("seed %u, %lld events (KUKU_SEED and KUKU_MODEL_EVENTS to change)", seed, total);
        // One generator feeds all the runs, so a run in the middle depends on the events drawn
        // before it. Replaying it takes the same seed and at least as many events.
        std::mt19937 random(seed);

        // Fresh windows for runs of a few hundred events keep a failing case short to shrink.
        constexpr int RunLength = 400;
        // Runs are not cut short, so the total is rounded up: 1000 events become three runs, 1200
        // in all.
        for (long long done = 0; done < total; done += RunLength) {
            std::vector<Event> events;
            for (int i = 0; i < RunLength; ++i)
                events.push_back(RandomEvent(random));
            if (const auto failure = Play(events)) {
                // Events after the failing one cannot matter, so they are dropped before
                // shrinking. A failure at index 10 leaves 11 events.
                events.resize(failure->first + 1);
                QStringList last;
                // The last six events or fewer. The size is unsigned, so subtracting 6 from a
                // shorter list would wrap round to a huge start.
                for (std::size_t i = events.size() > 6 ? events.size() - 6 : 0; i < events.size();
                     ++i)
                    last.append(Describe(events[i]));
                // Logged before shrinking, which plays the sequence many times over, so the
                // failure is on record while that goes on.
                qWarning("failing run ends with: %s: %s",
                         qPrintable(last.join(QStringLiteral("; "))), qPrintable(failure->second));
                const std::vector<Event> shortest = Shrink(events);
                QStringList steps;
                for (const Event& e : shortest)
                    steps.append(Describe(e));
                // Shrinking may have ended on a different disagreement from the first, so the
                // shortest case is played once more for its own message. The first message serves
                // if it does not fail again.
                const auto replay = Play(shortest);
                QFAIL(qPrintable(QStringLiteral("seed %1, run from event %2: %3\nshortest case: %4")
                                     .arg(seed)
                                     .arg(done)
                                     .arg(replay ? replay->second : failure->second)
                                     .arg(steps.join(QStringLiteral("; ")))));
            }
        }
    }
};

QTEST_MAIN(ModelTest)
#include "model_test.moc"
