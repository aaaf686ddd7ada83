// A reference model of everything the window shows, written independently from the program's
// rules for the drill, its options and the row boxes, and checked against the real window after
// every one of a long random sequence of events. The model shares nothing with the program but the
// fact table's data, which has its own test.
//
// KUKU_SEED replays a seed; KUKU_MODEL_EVENTS sets how many events run (default 100,000).

#include "ui_test_support.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

using namespace kuku;
using namespace kuku::test_support;

namespace {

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

struct Event {
    Kind kind;
    int arg = 0; // which control
    int key = 0; // which key, for ArrowRadio
};

const Qt::Key RadioKeys[] = {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right};

QString Describe(const Event& e) {
    static const char* names[] = {"click CheckBox",    "space CheckBox",
                                  "click RadioButton", "space RadioButton",
                                  "arrow RadioButton", "click item",
                                  "list key",          "click タイマーで",
                                  "click ひとつずつ",  "tick"};
    static_assert(std::size(names) == std::size_t(Kind::Tick) + 1);
    QString text = QString::fromUtf8(names[int(e.kind)]);
    if (e.kind <= Kind::ListKey)
        text += QStringLiteral(" %1").arg(e.arg);
    return text;
}

const Qt::Key ListKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};

// What the window should show.
struct Model {
    std::array<bool, 15> checked{};
    bool reverseShown = false;
    int radio = 1;
    int listIndex = 0;
    QString label1, label3, label4;
    bool timerEnabled = true;
    int timerInterval = 1000;

    // The drill.
    enum class Stage { Idle, Question, Answer, PastEnd };
    Stage stage = Stage::Idle;
    bool stepMode = false;
    int intervalSeconds = 0;
    std::vector<std::pair<int, int>> questions; // row, multiplier
    std::size_t position = 0;

    const FactTable* facts = nullptr;

    Model() { checked[13] = true; }

    int SingleRows() const {
        return int(std::count(checked.begin() + 1, checked.begin() + 10, true));
    }

    // The end state after the child changed `box`.
    void ChildToggled(int box) {
        checked[box] = !checked[box];
        if (checked[box] && box <= 9)
            checked[10] = checked[13] = false;
        if (checked[box] && (box == 10 || box == 13)) {
            std::fill(checked.begin() + 1, checked.begin() + 10, false);
            checked[box == 10 ? 13 : 10] = false;
        }
        if (box == 11 || box == 12 || box == 14)
            return; // no rules run for these
        reverseShown = !checked[10] && !checked[13] && SingleRows() <= 1;
        if (!reverseShown)
            checked[14] = false;
    }

    // Without the shuffle, which the caller takes from the window.
    std::vector<std::pair<int, int>> ChosenFacts() const {
        std::vector<int> rows;
        if (checked[13]) {
            rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        } else if (checked[10]) {
            rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        } else {
            for (int row = 1; row <= 9; ++row)
                if (checked[row])
                    rows.push_back(row);
        }
        const int first = checked[12] ? 0 : 1;
        std::vector<std::pair<int, int>> list;
        for (int row : rows)
            for (int m = first; m <= 9; ++m)
                list.emplace_back(row, radio == 1 ? m : 9 - (m - first));
        return list;
    }

    Fact Current() const { return position < questions.size() ? At(position) : Fact{}; }
    Fact At(std::size_t i) const { return (*facts)[questions[i].first][questions[i].second]; }

    static QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

    void ShowQuestion() {
        const Fact fact = Current();
        const bool reading = checked[11];
        if (!checked[14]) {
            label1 = Q(fact.Expression);
            label3.clear();
            label4 = reading ? Q(fact.ExpressionReading) : QString();
        } else {
            label1.clear();
            label3 = Q(fact.Product);
            label4 = reading ? QString(qsizetype(fact.ExpressionReading.size()), QChar(0x3000)) +
                                   Q(fact.ProductReading)
                             : QString();
        }
        timerEnabled = !stepMode;
        if (!stepMode)
            timerInterval = intervalSeconds * 1000;
        stage = Stage::Question;
    }

    void Advance(bool tick) {
        if (stage == Stage::Question && position < questions.size()) {
            const Fact fact = Current();
            label1 = Q(fact.Expression);
            label3 = Q(fact.Product);
            if (checked[11])
                label4 = Q(fact.ExpressionReading) + QChar(0x3000) + Q(fact.ProductReading);
            if (position + 1 == questions.size()) {
                timerInterval = intervalSeconds * 1000;
                stage = Stage::PastEnd;
            } else {
                ++position;
                stage = Stage::Answer;
            }
        } else if (stage == Stage::Question || stage == Stage::PastEnd) {
            label4 = QStringLiteral("ぜんぶ　おしまいです");
            stage = Stage::Idle;
            if (tick)
                timerEnabled = false;
            else
                stepMode = false;
        } else if (stage == Stage::Answer) {
            label4.clear();
            ShowQuestion();
        }
    }
};

class Run {
public:
    Run(TForm4& form, HandClock& clock)
        : form_(form)
        , clock_(clock) {
        model_.facts = &form.CurrentDrill().Facts();
        Timer(form)->SetManualWakeUps(true);
    }

    // Applies one event to the window and the model; an empty result means they agree.
    QString Apply(const Event& e) {
        switch (e.kind) {
        case Kind::ClickBox:
        case Kind::SpaceBox: {
            QCheckBox* box = CheckBox(form_, e.arg);
            const bool reachable = e.arg != 14 || model_.reverseShown;
            if (e.kind == Kind::SpaceBox && reachable) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            } else {
                Click(box);
            }
            if (reachable)
                model_.ChildToggled(e.arg);
            break;
        }
        case Kind::ClickRadio:
        case Kind::SpaceRadio: {
            QRadioButton* radio = RadioButton(form_, e.arg);
            if (e.kind == Kind::ClickRadio) {
                Click(radio);
            } else {
                radio->setFocus();
                QTest::keyClick(radio, Qt::Key_Space);
            }
            model_.radio = e.arg;
            break;
        }
        case Kind::ArrowRadio: {
            QRadioButton* radio = RadioButton(form_, e.arg);
            radio->setFocus();
            QTest::keyClick(radio, RadioKeys[e.key]);
            // Up and Left tick the previous order, Down and Right the next; past either end the
            // key does nothing, even when the focused button is not the ticked one.
            const int target = e.arg + (e.key < 2 ? -1 : 1);
            if (target >= 1 && target <= 3)
                model_.radio = target;
            break;
        }
        case Kind::ClickItem:
        case Kind::ListKey: {
            IntervalList* list = ListBox(form_);
            int index = model_.listIndex;
            if (e.kind == Kind::ClickItem) {
                ClickAt(list->viewport(), list->visualItemRect(list->item(e.arg)).center());
                index = e.arg;
            } else {
                list->setFocus();
                QTest::keyClick(list, ListKeys[e.arg]);
                const int moved[] = {std::max(0, index - 1), std::min(3, index + 1), 0, 3};
                index = moved[e.arg];
            }
            if (index != model_.listIndex)
                model_.intervalSeconds = index + 1;
            model_.listIndex = index;
            break;
        }
        case Kind::Timed:
            Click(Button(form_, 1));
            model_.intervalSeconds = model_.listIndex + 1;
            model_.stepMode = false;
            if (QString error = Build(); !error.isEmpty())
                return error;
            model_.ShowQuestion();
            break;
        case Kind::Step:
            Click(Button(form_, 3));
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
            StepTimer(form_, clock_);
            if (model_.timerEnabled && model_.timerInterval > 0)
                model_.Advance(true);
            break;
        }
        return Compare();
    }

private:
    // The model's list; a shuffled one is taken from the window once it is shown to hold
    // exactly the chosen facts.
    QString Build() {
        std::vector<std::pair<int, int>> expected = model_.ChosenFacts();
        model_.position = 0;
        if (model_.radio == 3) {
            const Drill& drill = form_.CurrentDrill();
            std::vector<std::pair<int, int>> shown;
            for (int i = 1; i <= drill.QuestionCount(); ++i) {
                const Fact& fact = drill.Question(i);
                if (fact.Expression.size() != 3)
                    return QStringLiteral("slot %1 is not a fact").arg(i);
                shown.emplace_back(fact.Expression[0] - u'０', fact.Expression[2] - u'０');
            }
            std::vector<std::pair<int, int>> sorted = shown;
            std::sort(sorted.begin(), sorted.end());
            std::sort(expected.begin(), expected.end());
            if (sorted != expected)
                return QStringLiteral("the shuffled list is not the chosen facts");
            expected = shown;
        }
        model_.questions = expected;
        return {};
    }

    QString Compare() const {
        auto differs = [](const QString& what, const auto& actual, const auto& expected) {
            QString out;
            QDebug(&out) << what << "is" << actual << "expected" << expected;
            return out;
        };
        for (int number = 1; number <= 14; ++number)
            if (CheckBox(form_, number)->isChecked() != model_.checked[number])
                return differs(QStringLiteral("CheckBox%1 ticked").arg(number),
                               CheckBox(form_, number)->isChecked(), model_.checked[number]);
        if (CheckBox(form_, 14)->isVisible() != model_.reverseShown)
            return differs(QStringLiteral("CheckBox14 visible"), CheckBox(form_, 14)->isVisible(),
                           model_.reverseShown);
        for (int number = 1; number <= 3; ++number)
            if (RadioButton(form_, number)->isChecked() != (model_.radio == number))
                return differs(QStringLiteral("RadioButton%1").arg(number),
                               RadioButton(form_, number)->isChecked(), model_.radio == number);
        if (ListBox(form_)->ItemIndex() != model_.listIndex)
            return differs(QStringLiteral("ListBox1"), ListBox(form_)->ItemIndex(),
                           model_.listIndex);
        const std::pair<int, const QString*> labels[] = {
            {1, &model_.label1}, {3, &model_.label3}, {4, &model_.label4}};
        for (const auto& [number, expected] : labels)
            if (Label(form_, number)->text() != *expected)
                return differs(QStringLiteral("Label%1").arg(number), Label(form_, number)->text(),
                               *expected);
        const TimerSchedule& timer = form_.Core().Timer1();
        if (timer.Enabled() != model_.timerEnabled)
            return differs(QStringLiteral("Timer1 enabled"), timer.Enabled(), model_.timerEnabled);
        if (timer.Interval() != model_.timerInterval)
            return differs(QStringLiteral("Timer1 interval"), timer.Interval(),
                           model_.timerInterval);
        return {};
    }

    TForm4& form_;
    HandClock& clock_;
    Model model_;
};

Event RandomEvent(std::mt19937& random) {
    const int roll = int(random() % 100);
    auto pick = [&random](int from, int to) {
        return from + int(random() % unsigned(to - from + 1));
    };
    if (roll < 30)
        return {Kind::Tick};
    if (roll < 45)
        return {Kind::Step};
    if (roll < 50)
        return {Kind::Timed};
    if (roll < 70)
        return {Kind::ClickBox, pick(1, 14)};
    if (roll < 78)
        return {Kind::SpaceBox, pick(1, 14)};
    if (roll < 82)
        return {Kind::ClickRadio, pick(1, 3)};
    if (roll < 85)
        return {Kind::SpaceRadio, pick(1, 3)};
    if (roll < 87)
        return {Kind::ArrowRadio, pick(1, 3), pick(0, 3)};
    if (roll < 93)
        return {Kind::ClickItem, pick(0, 3)};
    return {Kind::ListKey, pick(0, 3)};
}

// The first disagreement of a sequence played on a fresh window, if any.
std::optional<std::pair<std::size_t, QString>> Play(const std::vector<Event>& events) {
    HandClock clock;
    TForm4 form(clock);
    ShowActive(form);
    Run run(form, clock);
    for (std::size_t i = 0; i < events.size(); ++i)
        if (QString error = run.Apply(events[i]); !error.isEmpty())
            return std::make_pair(i, error);
    return std::nullopt;
}

// Drops events, in halving chunks down to single ones, for as long as the sequence still fails.
std::vector<Event> Shrink(std::vector<Event> events) {
    for (std::size_t chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= events.size();) {
            std::vector<Event> shorter = events;
            shorter.erase(shorter.begin() + qsizetype(start),
                          shorter.begin() + qsizetype(start + chunk));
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
        const unsigned seed =
            environment.value(QStringLiteral("KUKU_SEED"), QStringLiteral("1215")).toUInt();
        const long long total =
            environment.value(QStringLiteral("KUKU_MODEL_EVENTS"), QStringLiteral("100000"))
                .toLongLong();
        qInfo("seed %u, %lld events (KUKU_SEED and KUKU_MODEL_EVENTS to change)", seed, total);
        std::mt19937 random(seed);

        // Fresh windows for runs of a few hundred events keep a failing case short to shrink.
        constexpr int RunLength = 400;
        for (long long done = 0; done < total; done += RunLength) {
            std::vector<Event> events;
            for (int i = 0; i < RunLength; ++i)
                events.push_back(RandomEvent(random));
            if (const auto failure = Play(events)) {
                events.resize(failure->first + 1);
                QStringList last;
                for (std::size_t i = events.size() > 6 ? events.size() - 6 : 0; i < events.size();
                     ++i)
                    last.append(Describe(events[i]));
                qWarning("failing run ends with: %s: %s",
                         qPrintable(last.join(QStringLiteral("; "))), qPrintable(failure->second));
                const std::vector<Event> shortest = Shrink(events);
                QStringList steps;
                for (const Event& e : shortest)
                    steps.append(Describe(e));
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
