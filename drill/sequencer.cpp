#include "drill.h"

#include <cassert>

namespace kuku {
namespace {

constexpr char16_t IdeographicSpace = u'\u3000';

} // namespace

Drill::Drill(WindowPort& window, TimerSchedule& timer, const Clock& clock)
    : window_(window)
    , timer_(timer)
    , clock_(clock) {
    FillFactTable(factTable_);
}

const Fact& Drill::Question(int index) const {
    assert(index >= 1 && index <= MaxQuestions);
    return questionList_[index - 1];
}

void Drill::StartTimedDrill() {
    drillPhase_ = DrillPhase::QuestionShown;
    BuildQuestionList();
    intervalSeconds_ = window_.ListIndex() + 1;
    stepMode_ = false;
    ShowQuestion();
}

void Drill::PressStep() {
    // A press during a timed drill lands here too: it starts a step drill afresh.
    if (!stepMode_) {
        drillPhase_ = DrillPhase::QuestionShown;
        BuildQuestionList();
        stepMode_ = true;
        ShowQuestion();
        return;
    }
    AdvanceDrill(AdvanceVariant::Press);
}

void Drill::TimerTick() {
    AdvanceDrill(AdvanceVariant::Tick);
}

// A running timed drill picks the new interval up at its next question or its last answer.
void Drill::IntervalListChanged() {
    intervalSeconds_ = window_.ListIndex() + 1;
}

void Drill::ShowQuestion() {
    const Fact& question = Question(currentIndex_);
    const bool withReading = IsChecked(CheckBoxId::CheckBox11);

    if (!IsChecked(CheckBoxId::CheckBox14)) {
        SetLabel(LabelId::Label1, question.Expression);
        SetLabel(LabelId::Label3, u"");
        SetLabel(LabelId::Label4, withReading ? question.ExpressionReading : u"");
    } else {
        // Reverse quiz: the product is given. The product reading is pushed right by one space
        // per character of the hidden expression reading, so it lines up with the full line
        // that the reveal writes.
        SetLabel(LabelId::Label3, question.Product);
        SetLabel(LabelId::Label1, u"");
        if (withReading) {
            std::u16string line(question.ExpressionReading.size(), IdeographicSpace);
            SetLabel(LabelId::Label4, line + question.ProductReading);
        } else {
            SetLabel(LabelId::Label4, u"");
        }
    }

    SetTimerEnabled(false);
    if (!stepMode_) {
        SetTimerEnabled(true);
        SetTimerInterval(intervalSeconds_ * 1000);
    }
}

void Drill::AdvanceDrill(AdvanceVariant variant) {
    if (drillPhase_ == DrillPhase::QuestionShown) {
        if (currentIndex_ > questionCount_) {
            SetLabel(LabelId::Label4, ClosingMessage);
            drillPhase_ = DrillPhase::Idle;
            if (variant == AdvanceVariant::Tick)
                SetTimerEnabled(false);
            else
                stepMode_ = false;
            return;
        }

        // Both variants write the expression, so that a step drill in the reverse quiz shows it
        // even with the reading line off.
        const Fact& question = Question(currentIndex_);
        SetLabel(LabelId::Label1, question.Expression);
        SetLabel(LabelId::Label3, question.Product);
        if (IsChecked(CheckBoxId::CheckBox11)) {
            SetLabel(LabelId::Label4,
                     question.ExpressionReading + IdeographicSpace + question.ProductReading);
        }

        if (currentIndex_ == questionCount_) {
            // The last answer: the goodbye comes one interval later, the interval as it is now.
            SetTimerInterval(intervalSeconds_ * 1000);
            ++currentIndex_;
            return;
        }
        ++currentIndex_;
        drillPhase_ = DrillPhase::AnswerJustShown;
    } else if (drillPhase_ == DrillPhase::AnswerShown) {
        drillPhase_ = DrillPhase::QuestionShown;
        SetLabel(LabelId::Label4, u"");
        ShowQuestion();
    }

    if (drillPhase_ == DrillPhase::AnswerJustShown)
        drillPhase_ = DrillPhase::AnswerShown;
}

} // namespace kuku
