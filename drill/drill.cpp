#include "drill/drill.h"

namespace kuku::drill {
namespace {

constexpr char16_t IdeographicSpace = u'\u3000';

} // namespace

Drill::Drill(const WindowChoices& choices, WindowView& view, TimerSchedule& timer,
             const Clock& clock, RandomSource& random, Voice& voice)
    : choices_(choices)
    , view_(view)
    , timer_(timer)
    , clock_(clock)
    , random_(random)
    , voice_(voice) {
    FillFactTable(factTable_);
}

void Drill::StartTimedDrill() {
    Start(Pace::Timed);
}

void Drill::Step() {
    // A press during a timed drill, or after a goodbye, starts a step drill afresh.
    if (stage_ != Stage::Idle && pace_ == Pace::Stepped)
        Advance();
    else
        Start(Pace::Stepped);
}

void Drill::TimerTick() {
    if (stage_ != Stage::Idle && pace_ == Pace::Timed)
        Advance();
}

// A drill starts at its first question, on a list built from the options ticked now.
void Drill::Start(Pace pace) {
    questions_.Build(choices_, factTable_, random_.Next());

    pace_ = pace;
    if (pace_ == Pace::Stepped)
        timer_.Stop();

    if (questions_.Count() > 0) {
        Ask(0);
        return;
    }
    // Nothing to ask: the labels are emptied, the voice falls silent, and the goodbye follows.
    SetLabel(Label::Question, u"");
    SetLabel(Label::Answer, u"");
    SetLabel(Label::Reading, u"");
    voice_.Say(u"");
    stage_ = Stage::Closing;
    RestartTimer();
}

void Drill::Advance() {
    switch (stage_) {
    case Stage::Idle:
        break;
    case Stage::Asking:
        Reveal(index_);
        break;
    case Stage::Revealed:
        SetLabel(Label::Reading, u"");
        Ask(index_ + 1);
        break;
    case Stage::Closing:
        SayGoodbye();
        break;
    }
}

void Drill::Ask(int index) {
    const Fact& question = questions_.At(index);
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
    stage_ = Stage::Asking;
    index_ = index;
    RestartTimer();
}

void Drill::Reveal(int index) {
    // Both variants write the expression, so that a step drill in the reverse quiz shows it even
    // with the reading line off.
    const Fact& question = questions_.At(index);
    const std::u16string wholeReading =
        question.ExpressionReading + IdeographicSpace + question.ProductReading;
    SetLabel(Label::Question, question.Expression);
    SetLabel(Label::Answer, question.Product);
    if (IsChecked(Box::ShowReading))
        SetLabel(Label::Reading, wholeReading);
    // A reversed question has shown the product already: its reveal is the whole line.
    voice_.Say(reversed_ ? std::u16string_view(wholeReading)
                         : std::u16string_view(question.ProductReading));

    if (index + 1 < questions_.Count()) {
        stage_ = Stage::Revealed;
        return;
    }
    // The last answer: the goodbye comes one interval later, the interval as it is now.
    stage_ = Stage::Closing;
    RestartTimer();
}

// The last fact stays on screen with the goodbye.
void Drill::SayGoodbye() {
    SetLabel(Label::Reading, ClosingMessage);
    voice_.Say(ClosingMessage);
    stage_ = Stage::Idle;
    timer_.Stop();
}

void Drill::RestartTimer() {
    if (pace_ == Pace::Timed)
        timer_.Start((choices_.intervalIndex + 1) * 1000, clock_.Now());
}

} // namespace kuku::drill
