#include "drill/drill.h"

namespace kuku {
namespace {

constexpr char16_t IdeographicSpace = u'\u3000';

} // namespace

Drill::Drill(WindowPort& window, TimerSchedule& timer, const Clock& clock, Voice& voice)
    : window_(window)
    , timer_(timer)
    , clock_(clock)
    , voice_(voice) {
    FillFactTable(factTable_);
}

// A drill starts at its first question, on a list built from the options ticked now.
void Drill::Start() {
    phase_ = DrillPhase::QuestionShown;
    questions_.Build(window_, factTable_, clock_.Now());
    currentIndex_ = 1;
}

void Drill::StartTimedDrill() {
    Start();
    intervalSeconds_ = window_.IntervalIndex() + 1;
    stepMode_ = false;
    ShowQuestion();
}

void Drill::Step() {
    // A press during a timed drill lands here too: it starts a step drill afresh.
    if (!stepMode_) {
        Start();
        stepMode_ = true;
        ShowQuestion();
        return;
    }
    AdvanceDrill(Advance::ByPress);
}

void Drill::TimerTick() {
    AdvanceDrill(Advance::ByTick);
}

// A running timed drill picks the new interval up at its next question or its last answer.
void Drill::IntervalChanged() {
    intervalSeconds_ = window_.IntervalIndex() + 1;
}

void Drill::ShowQuestion() {
    const Fact& question = Question(currentIndex_);
    const bool withReading = IsChecked(Box::ShowReading);

    reversed_ = IsChecked(Box::ReverseQuiz);
    if (!reversed_) {
        SetLabel(Label::Question, question.Expression);
        SetLabel(Label::Answer, u"");
        SetLabel(Label::Reading, withReading ? question.ExpressionReading : u"");
        voice_.Say(question.ExpressionReading);
    } else {
        // Reverse quiz: the product is given. The product reading is pushed right by one space
        // per character of the hidden expression reading, so it lines up with the full line
        // that the reveal writes.
        SetLabel(Label::Answer, question.Product);
        SetLabel(Label::Question, u"");
        if (withReading) {
            std::u16string line(question.ExpressionReading.size(), IdeographicSpace);
            SetLabel(Label::Reading, line + question.ProductReading);
        } else {
            SetLabel(Label::Reading, u"");
        }
        voice_.Say(question.ProductReading);
    }

    SetTimerEnabled(false);
    if (!stepMode_) {
        SetTimerEnabled(true);
        SetTimerInterval(intervalSeconds_ * 1000);
    }
}

void Drill::AdvanceDrill(Advance advance) {
    if (phase_ == DrillPhase::QuestionShown) {
        if (currentIndex_ > QuestionCount()) {
            SetLabel(Label::Reading, ClosingMessage);
            voice_.Say(ClosingMessage);
            phase_ = DrillPhase::Idle;
            if (advance == Advance::ByTick)
                SetTimerEnabled(false);
            else
                stepMode_ = false;
            return;
        }

        // Both variants write the expression, so that a step drill in the reverse quiz shows it
        // even with the reading line off.
        const Fact& question = Question(currentIndex_);
        const std::u16string wholeReading =
            question.ExpressionReading + IdeographicSpace + question.ProductReading;
        SetLabel(Label::Question, question.Expression);
        SetLabel(Label::Answer, question.Product);
        if (IsChecked(Box::ShowReading))
            SetLabel(Label::Reading, wholeReading);
        // A reversed question has shown the product already: its reveal is the whole line.
        voice_.Say(reversed_ ? std::u16string_view(wholeReading)
                             : std::u16string_view(question.ProductReading));

        if (currentIndex_ == QuestionCount()) {
            // The last answer: the goodbye comes one interval later, the interval as it is now.
            SetTimerInterval(intervalSeconds_ * 1000);
            ++currentIndex_;
            return;
        }
        ++currentIndex_;
        phase_ = DrillPhase::AnswerJustShown;
    } else if (phase_ == DrillPhase::AnswerShown) {
        phase_ = DrillPhase::QuestionShown;
        SetLabel(Label::Reading, u"");
        ShowQuestion();
    }

    if (phase_ == DrillPhase::AnswerJustShown)
        phase_ = DrillPhase::AnswerShown;
}

} // namespace kuku
