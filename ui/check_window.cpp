/*
 * Shows one check in a window, as a thin shell over the card screen's session object, screen_,
 * which decides every step, text and focus. Clicks, keys, typed text and timer ticks are passed to
 * screen_, then Render compares its view with drawn_, the view last put on the widgets, and
 * redraws if they differ. A record that a button or key yields goes to keep_, and Saved or
 * SaveFailed brings the outcome back to the screen. Build makes the widgets once, BuildMisses
 * remakes the tick boxes, and Fit sizes it all for the window.
 */
#include "ui/check_window.h"

#include "card/check_texts.h"
#include "ui/appearance.h"
#include "ui/card_paint.h"
#include "ui/phrase_text.h"
#include "ui/screen_awake.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kuku::ui {

// The device's wall clock and calendar, for the record's time and day.
class CheckWindow::DeviceClock : public card::WallClock {
public:
    std::int64_t NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    // The day is the device's local one, while NowMs counts from the epoch in UTC: at 20:00 UTC on
    // 3 May, a device nine hours ahead gives 4 May. The date is read once, so year, month and day
    // cannot come from two sides of midnight.
    card::LocalDate Today() const override {
        const QDate today = QDate::currentDate();
        return {today.year(), today.month(), today.day()};
    }
};

namespace {

// A frame at 60 Hz: the stopwatch never shows a time older than that.
constexpr int FrameMs = 16;

// The window's size at which every text has its base size; smaller windows shrink the texts
// and the pad with them, larger ones grow them, so a running check is whole at any size.
constexpr int BaseWide = 760;
constexpr int BaseTall = 620;
// The same for a window taller than wide, where the pad sits under the question, so the content
// needs less width and more height.
constexpr int BasePortraitWide = 400;
constexpr int BasePortraitTall = 780;

// Every button of the check is pressed by a tap or by the check's keys, which the screen takes,
// so none keeps the focus: Space always means the check's step, never "press what has focus".
QPushButton* StepButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Labels wrap unless Build turns it off afterwards. Draw reads that setting to choose how the text
// is prepared, so it must be set before the first Render.
QLabel* Label(const char* name, QWidget* parent, Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

// Turns a Qt key into the check's own, or nothing for a key the check has no use for. Digits on
// the number pad carry the same key codes as those on the main row, so both work.
std::optional<card::CheckKey> CheckKeyOf(const QKeyEvent& event) {
    using card::CheckKey;
    const int key = event.key();
    // This counts on Digit0 to Digit9 standing in order without gaps in CheckKey, as Qt's keys do:
    // Key_7 is Key_0 + 7 and so becomes Digit0 + 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return CheckKey(int(CheckKey::Digit0) + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CheckKey::Enter;
    case Qt::Key_Space:
        return CheckKey::Space;
    case Qt::Key_Backspace:
        return CheckKey::Backspace;
    case Qt::Key_Escape:
        return CheckKey::Escape;
    case Qt::Key_Left:
        return CheckKey::Left;
    case Qt::Key_Right:
        return CheckKey::Right;
    case Qt::Key_Up:
        return CheckKey::Up;
    case Qt::Key_Down:
        return CheckKey::Down;
    case Qt::Key_PageDown:
        return CheckKey::PageDown;
    case Qt::Key_X:
        return CheckKey::X;
    default:
        return std::nullopt;
    }
}

// Puts on a widget what the view says of any control, apart from its text, which the overloads
// below write first. Fields that are neither label nor button come here directly and have their
// text set by Render.
void Draw(QWidget* widget, const card::CheckControl& control) {
    // isVisibleTo asks whether the widget would show if its parent did. isVisible would be false
    // for everything before the window is first shown, or inside a hidden pad, and the comparison
    // would then be wrong.
    if (widget->isVisibleTo(widget->parentWidget()) != control.shown)
        widget->setVisible(control.shown);
    widget->setEnabled(control.enabled);
    const QString name = FromU16(control.name);
    // Setting the accessible name tells screen readers of a change, so it is written only when it
    // differs, not on each redraw of a running check.
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    widget->setToolTip(FromU16(control.tip));
}

void Draw(QLabel* label, const card::CheckControl& control) {
    // A line that wraps breaks only between its phrases.
    const QString text = label->wordWrap() ? PhraseJoined(control.text) : FromU16(control.text);
    if (label->text() != text)
        label->setText(text);
    // The cast picks the QWidget overload; without it this function would call itself without end.
    Draw(static_cast<QWidget*>(label), control);
}

void Draw(QPushButton* button, const card::CheckControl& control) {
    const QString text = FromU16(control.text);
    if (button->text() != text)
        button->setText(text);
    Draw(static_cast<QWidget*>(button), control);
}

// A line that changed is read out: an error at once, anything else as a change of the name.
void Announce(QLabel* label, bool urgent) {
    // The first Render runs in the constructor, before the window is shown, so the lines it fills
    // are not read out.
    if (!label->isVisible())
        return;
    QAccessibleEvent event(label, urgent ? QAccessible::Alert : QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// The clock is handed to screen_ as *wallClock_, so wallClock_ must stay declared before screen_
// in the class: members are made in the order of declaration, not of this list. Build must come
// before Render, which touches the widgets; with drawn_ still empty, that first Render draws
// everything.
CheckWindow::CheckWindow(const card::CheckRequest& request, const Clock& clock,
                         RandomSource& random, std::function<void(const card::CheckRecord&)> keep,
                         QWidget* parent)
    : QWidget(parent, Qt::Window)
    , wallClock_(std::make_unique<DeviceClock>())
    , screen_(request, clock, *wallClock_, random)
    , keep_(std::move(keep))
    , awake_(std::make_unique<ScreenAwake>(FromU16(card::CheckTextOf(card::CheckText::AwakeWhy)))) {
    setObjectName(QStringLiteral("check-view"));
    // The window deletes itself once closed, so whoever opened it must hold it by a pointer that
    // notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFocusPolicy(Qt::StrongFocus);
    // Qt's default coarse timer may stray from its interval; the precise one keeps the frames
    // even. The timer is not started here: Render starts and stops it by the view's running flag.
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(FrameMs);
    connect(&frames_, &QTimer::timeout, this, [this] {
        screen_.Frame();
        Render();
    });
    Build();
    resize(BaseWide, BaseTall);
    Render();
}

// Defined in this file because DeviceClock is complete only here, and a std::unique_ptr needs the
// complete type to delete it.
CheckWindow::~CheckWindow() = default;

// Makes the widgets and their connections, to be called once. They have neither words nor sizes
// yet: Render gives the first and Fit the second.
void CheckWindow::Build() {
    auto* layout = new QVBoxLayout(this);
    // The window takes any size it is given, down to a phone's; Fit then sizes what it holds.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    // Whose check, of what, against which target, above everything else.
    auto* top = new QHBoxLayout;
    title_ = Label("check-title", this, Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(title_, 1);
    abandon_ = StepButton("check-abandon", this);
    top->addWidget(abandon_, 0, Qt::AlignTop);
    layout->addLayout(top);
    auto* who = new QHBoxLayout;
    names_ = new QBoxLayout(QBoxLayout::LeftToRight);
    child_ = Label("check-child", this, Qt::AlignLeft | Qt::AlignVCenter);
    target_ = Label("check-target", this, Qt::AlignLeft | Qt::AlignVCenter);
    // Without wrapping, each line asks for its full width, so the stretch beside it cannot squeeze
    // it into a narrow column.
    for (QLabel* line : {child_, target_})
        line->setWordWrap(false);
    alone_ = new QCheckBox(this);
    alone_->setObjectName(QStringLiteral("check-alone"));
    alone_->setFocusPolicy(Qt::NoFocus);
    names_->addWidget(child_);
    names_->addWidget(target_);
    who->addLayout(names_);
    who->addStretch(1);
    who->addWidget(alone_);
    layout->addLayout(who);

    time_ = Label("check-time", this);
    time_->setWordWrap(false);
    layout->addWidget(time_);
    hint_ = Label("check-hint", this);
    layout->addWidget(hint_);

    // The question and what answers it, the number pad beside it in a wide window and below it
    // in a tall one.
    stage_ = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->addLayout(stage_, 1);
    auto* middle = new QVBoxLayout;
    // This stretch and the one after the pad share the spare room, which keeps question and pad
    // together in the middle in either direction.
    stage_->addStretch(1);
    stage_->addLayout(middle);

    question_ = Label("check-question", this);
    question_->setWordWrap(false);
    middle->addWidget(question_);
    correction_ = Label("check-correction", this);
    QPalette red = correction_->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    correction_->setPalette(red);
    middle->addWidget(correction_);

    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("check-answer"));
    answer_->setAlignment(Qt::AlignCenter);
    // This is only a hint for on-screen keyboards and does not stop letters from a real one. The
    // text goes to the screen as typed, and Render writes back what the view then holds.
    answer_->setInputMethodHints(Qt::ImhDigitsOnly);
    answer_->installEventFilter(this);
    middle->addWidget(answer_, 0, Qt::AlignHCenter);
    // textEdited fires for the user's edits but not for setText, so Render can write the answer
    // without it coming back here as typing.
    connect(answer_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The view points into the QString's own buffer and is good only for this call; the length
        // is in UTF-16 units.
        screen_.AnswerTyped(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                std::size_t(text.size())));
        Render();
    });

    judge_ = new QWidget(this);
    auto* judgeLayout = new QHBoxLayout(judge_);
    judgeLayout->setContentsMargins(0, 0, 0, 0);
    right_ = StepButton("check-right", judge_);
    wrong_ = StepButton("check-wrong", judge_);
    judgeLayout->addWidget(right_);
    judgeLayout->addWidget(wrong_);
    middle->addWidget(judge_, 0, Qt::AlignHCenter);

    misses_ = new QWidget(this);
    misses_->setObjectName(QStringLiteral("check-misses"));
    missesLayout_ = new QGridLayout(misses_);
    missesLayout_->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(misses_, 0, Qt::AlignHCenter);

    next_ = StepButton("check-next", this);
    middle->addWidget(next_, 0, Qt::AlignHCenter);

    pad_ = new QWidget(this);
    pad_->setObjectName(QStringLiteral("check-pad"));
    auto* padLayout = new QGridLayout(pad_);
    padLayout->setContentsMargins(0, 0, 0, 0);
    for (int digit = 0; digit <= 9; ++digit) {
        const QByteArray name = QByteArray("check-pad-") + QByteArray::number(digit);
        QPushButton* key = StepButton(name.constData(), pad_);
        // Keys 1 to 9 fill three rows from the top and 0 goes under 8: digit 7 has place 6, so row
        // 2, column 0, and digit 0 has place 10, so row 3, column 1. That leaves columns 0 and 2
        // of the last row for erase and enter.
        const int place = digit == 0 ? 10 : digit - 1;
        padLayout->addWidget(key, place / 3, place % 3);
        connect(key, &QPushButton::clicked, this, [this, digit] {
            screen_.PadDigit(digit);
            Render();
        });
        // The order in padKeys_ matters: Render takes a digit's key at the index of that digit,
        // erase at 10 and enter at 11.
        padKeys_.push_back(key);
    }
    QPushButton* erase = StepButton("check-pad-erase", pad_);
    padLayout->addWidget(erase, 3, 0);
    padKeys_.push_back(erase);
    QPushButton* enter = StepButton("check-pad-enter", pad_);
    padLayout->addWidget(enter, 3, 2);
    padKeys_.push_back(enter);
    stage_->addWidget(pad_, 0, Qt::AlignCenter);
    stage_->addStretch(1);

    result_ = Label("check-result", this);
    layout->addWidget(result_);
    message_ = Label("check-message", this);
    QPalette messageRed = message_->palette();
    messageRed.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    message_->setPalette(messageRed);
    layout->addWidget(message_);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    start_ = StepButton("check-start", this);
    stop_ = StepButton("check-stop", this);
    save_ = StepButton("check-save", this);
    again_ = StepButton("check-again", this);
    for (QPushButton* button : {start_, stop_, save_, again_})
        bottom->addWidget(button);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    using card::CheckButton;
    const std::pair<QPushButton*, CheckButton> buttons[] = {
        {start_, CheckButton::Start},   {stop_, CheckButton::Stop},
        {right_, CheckButton::Right},   {wrong_, CheckButton::Wrong},
        {next_, CheckButton::Next},     {save_, CheckButton::Save},
        {again_, CheckButton::Again},   {abandon_, CheckButton::Abandon},
        {erase, CheckButton::PadErase}, {enter, CheckButton::PadEnter},
    };
    for (const auto& [widget, button] : buttons)
        connect(widget, &QPushButton::clicked, this, [this, button] { Press(button); });
    // toggled also fires when code changes the box, so Render blocks this signal while it sets the
    // state. The boxes are remade before Render, which ticks them by their index in the new list.
    connect(alone_, &QCheckBox::toggled, this, [this](bool alone) {
        screen_.AloneToggled(alone);
        BuildMisses();
        Render();
    });
    // This stays last, since BuildMisses ends in Fit, which needs all the widgets made above to
    // exist.
    BuildMisses();
}

// The facts in the order recited, to tick those said wrong: a row's nine in three lines, all rows'
// 81 in nine. The list is the session's, made again when the alone switch makes a new one.
void CheckWindow::BuildMisses() {
    // Deleting a box also takes it out of its parent and the grid, so the new ones start from an
    // empty layout.
    for (QCheckBox* box : missBoxes_)
        delete box;
    missBoxes_.clear();
    const card::CheckScreenView& view = screen_.View();
    const int columns = view.missColumns;
    for (std::size_t i = 0; i < view.missList.size(); ++i) {
        const card::CheckMiss& miss = view.missList[i];
        auto* box = new QCheckBox(FromU16(miss.text), misses_);
        box->setObjectName(
            QStringLiteral("check-miss-%1-%2").arg(miss.fact.row).arg(miss.fact.times));
        box->installEventFilter(this);
        missesLayout_->addWidget(box, int(i) / columns, int(i) % columns);
        // clicked fires for the user's click and not for setChecked, so Render can set the ticks
        // without calling ToggleMiss again. The captured index holds because the boxes are thrown
        // away and remade with the list.
        connect(box, &QCheckBox::clicked, this, [this, i] {
            screen_.ToggleMiss(i);
            Render();
        });
        missBoxes_.push_back(box);
    }
    // New boxes have Qt's default font, and their number decides the size of the ticks, so
    // everything is fitted again.
    Fit();
}

// Sizes every text and key for the window as it is: one scale from the window's size against
// the base, and the pad below the question when the window is taller than wide.
void CheckWindow::Fit() {
    const bool portrait = height() > width();
    // The tighter side decides, so nothing outgrows the other. A window of 1024 by 768 gives 1.35
    // across and 1.24 down, so the scale is 1.24 and the question's 80 pixels become 99. A
    // portrait one of 390 by 844 gives 0.975, for 78 pixels.
    const double scale =
        std::clamp(std::min(double(width()) / (portrait ? BasePortraitWide : BaseWide),
                            double(height()) / (portrait ? BasePortraitTall : BaseTall)),
                   0.45, 2.2);
    // The floor keeps small texts legible: at the least scale, 0.45, a base of 15 would round to 7
    // and is raised to 9.
    auto px = [scale](int base) { return std::max(9, int(std::lround(base * scale))); };
    layout()->setContentsMargins(px(20), px(10), px(20), px(10));
    layout()->setSpacing(px(6));
    stage_->setDirection(portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    names_->setDirection(portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    names_->setSpacing(portrait ? 0 : px(16));
    stage_->setSpacing(px(24));

    title_->setFont(FontOfSize(title_, px(26), true));
    for (QLabel* line : {child_, target_})
        line->setFont(FontOfSize(line, px(18), true));
    alone_->setFont(FontOfSize(alone_, px(18)));
    time_->setFont(FontOfSize(time_, px(72), true));
    hint_->setFont(FontOfSize(hint_, px(18)));
    question_->setFont(FontOfSize(question_, px(80), true));
    correction_->setFont(FontOfSize(correction_, px(32), true));
    answer_->setFont(FontOfSize(answer_, px(44), true));
    answer_->setFixedWidth(px(200));
    result_->setFont(FontOfSize(result_, px(22), true));
    message_->setFont(FontOfSize(message_, px(20), true));
    // The pad's keys are one size, digits and words alike.
    for (QPushButton* key : padKeys_) {
        key->setFont(FontOfSize(key, px(24), true));
        key->setFixedSize(px(96), px(58));
    }
    for (QPushButton* judge : {right_, wrong_}) {
        judge->setFont(FontOfSize(judge, px(52), true));
        judge->setFixedSize(px(160), px(96));
    }
    for (QPushButton* step : {start_, stop_, save_, again_, next_}) {
        step->setFont(FontOfSize(step, px(32), true));
        step->setMinimumSize(px(260), px(64));
    }
    abandon_->setFont(FontOfSize(abandon_, px(18)));
    abandon_->setMinimumHeight(px(40));
    // More than nine facts means the list of all rows, whose 81 boxes need smaller words and ticks
    // to fit; a single row's nine take the larger size.
    const bool many = missBoxes_.size() > 9;
    for (QCheckBox* box : missBoxes_)
        box->setFont(FontOfSize(box, px(many ? 15 : 24)));
    // The ticks' boxes grow with their words, or a projector shows words with specks beside them.
    misses_->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }")
                               .arg(px(many ? 14 : 22)));
    alone_->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(px(18)));
    missesLayout_->setHorizontalSpacing(px(many ? 8 : 20));
    missesLayout_->setVerticalSpacing(px(many ? 2 : 8));
}

// Fit changes fonts and fixed sizes but cannot resize the window, because the layout puts no
// constraint on it, so this does not set off another resize.
void CheckWindow::resizeEvent(QResizeEvent* event) {
    Fit();
    QWidget::resizeEvent(event);
}

// Brings the widgets in line with the screen's view. It is called after everything that may change
// the session, and costs one comparison when nothing did.
void CheckWindow::Render() {
    const card::CheckScreenView& view = screen_.View();
    if (drawn_ && *drawn_ == view)
        return;
    if (view.step == card::CheckStep::Closed) {
        frames_.stop();
        awake_->Keep(false);
        // closeEvent sets closing_, so the window is not closed twice. That matters when keep_
        // calls Saved before it returns: the Render in Saved closes the window, and the one in
        // Press then finds the step Closed again.
        if (!closing_)
            close();
        return;
    }
    if (drawn_ && drawn_->missList.size() != view.missList.size()) {
        BuildMisses();
        return Render();
    }
    setWindowTitle(FromU16(view.windowTitle));
    Draw(title_, view.title);
    Draw(child_, view.child);
    Draw(target_, view.target);
    {
        // Without the blocker, setChecked would fire toggled, and the handler would tell the
        // screen of a switch the user never made.
        const QSignalBlocker quiet(alone_);
        alone_->setChecked(view.aloneOn);
        alone_->setText(FromU16(view.alone.text));
    }
    Draw(static_cast<QWidget*>(alone_), view.alone);
    Draw(time_, view.time);
    Draw(hint_, view.hint);
    Draw(question_, view.question);
    Draw(correction_, view.correction);
    Draw(static_cast<QWidget*>(answer_), view.answer);
    // setText moves the cursor to the end and clears the selection, so the field is left alone
    // while it already holds the right text.
    if (answer_->text() != FromU16(view.answer.text))
        answer_->setText(FromU16(view.answer.text));
    pad_->setVisible(view.answer.shown);
    for (std::size_t digit = 0; digit < view.padDigits.size(); ++digit)
        Draw(padKeys_[digit], view.padDigits[digit]);
    Draw(padKeys_[10], view.padErase);
    Draw(padKeys_[11], view.padEnter);
    // The holder goes when both its buttons do, so that an empty box takes no room in the column.
    judge_->setVisible(view.right.shown || view.wrong.shown);
    Draw(right_, view.right);
    Draw(wrong_, view.wrong);
    Draw(misses_, view.misses);
    for (std::size_t i = 0; i < missBoxes_.size() && i < view.missList.size(); ++i) {
        missBoxes_[i]->setChecked(view.missList[i].missed);
        missBoxes_[i]->setEnabled(view.misses.enabled);
    }
    Draw(next_, view.next);
    Draw(start_, view.start);
    Draw(stop_, view.stop);
    Draw(save_, view.save);
    Draw(again_, view.again);
    Draw(abandon_, view.abandon);
    Draw(result_, view.result);
    Draw(message_, view.message);

    // Lines are read out only when their text differs from the last one drawn; otherwise a running
    // stopwatch would have the same line repeated at each frame. This comes after the drawing, so
    // the reader finds the new text in the label.
    if (!drawn_ || drawn_->result.text != view.result.text)
        Announce(result_, false);
    if (!drawn_ || drawn_->message.text != view.message.text)
        Announce(message_, view.messageIsError);

    // The focus moves only when the view asks for a new place or the step changes. Setting it on
    // each redraw would pull it back from wherever the user had put it.
    if (!drawn_ || drawn_->focus != view.focus || drawn_->focusedMiss != view.focusedMiss ||
        drawn_->step != view.step) {
        switch (view.focus) {
        case card::CheckFocus::Answer:
            answer_->setFocus();
            break;
        case card::CheckFocus::Miss:
            if (view.focusedMiss < missBoxes_.size())
                missBoxes_[view.focusedMiss]->setFocus();
            break;
        case card::CheckFocus::Screen:
            setFocus();
            break;
        }
    }
    // Starting a timer that already runs would begin its 16 ms afresh, so an active one is left
    // alone.
    if (view.running && !frames_.isActive())
        frames_.start();
    else if (!view.running)
        frames_.stop();
    awake_->Keep(view.keepAwake);
    // Stored last, because the comparisons above need the view that was drawn before this one.
    drawn_ = view;
}

void CheckWindow::Press(card::CheckButton button) {
    Keep(screen_.Press(button));
    Render();
}

void CheckWindow::Keep(const std::optional<card::CheckRecord>& record) {
    // Most presses and keys yield no record, and calling an empty std::function would throw, so
    // both are checked.
    if (record && keep_)
        keep_(*record);
}

void CheckWindow::Saved() {
    screen_.Saved();
    Render();
}

// The reason is optional and passed on as it is; the screen chooses the words, which reach
// message_ through Render.
void CheckWindow::SaveFailed(std::optional<card::Refusal> why) {
    screen_.SaveFailed(why);
    Render();
}

// Every key reaches the screen first, from the window and from the fields that take the focus
// (the answer, the misses); what it takes goes no further.
bool CheckWindow::Key(QKeyEvent* event) {
    // Shortcuts stay with the field that has the focus: Ctrl+X in the answer cuts text and is not
    // taken for the check's X. Shift is let through.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::optional<card::CheckKey> key = CheckKeyOf(*event);
    if (!key)
        return false;
    // Auto-repeat is passed along so that the screen can tell a key held down from one pressed
    // again.
    const card::KeyResult result = screen_.Key({*key, event->isAutoRepeat()});
    Keep(result.record);
    Render();
    return result.outcome == card::KeyOutcome::Taken;
}

bool CheckWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == answer_ || watched->parent() == misses_))
        return Key(static_cast<QKeyEvent*>(event));
    // Tab or a click can move the focus to a box without the screen's doing, so it is told which
    // one. When Render itself set the focus, the index already matches and nothing happens, which
    // keeps this from calling Render inside Render.
    if (event->type() == QEvent::FocusIn && watched->parent() == misses_) {
        const auto at = std::find(missBoxes_.begin(), missBoxes_.end(), watched);
        if (at != missBoxes_.end() &&
            screen_.View().focusedMiss != std::size_t(at - missBoxes_.begin())) {
            screen_.MissFocused(std::size_t(at - missBoxes_.begin()));
            Render();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CheckWindow::keyPressEvent(QKeyEvent* event) {
    if (Key(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// Closing the window any way but by saving is quitting (the quit button): nothing is recorded.
void CheckWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    // After a save the step is already Closed, so Abandon is pressed only when the user shuts the
    // window in mid-check. Its result is not passed to Keep.
    if (screen_.View().step != card::CheckStep::Closed)
        screen_.Press(card::CheckButton::Abandon);
    // Render does not run on this path, and deletion waits for the event loop, so the timer and
    // the wake lock are released here.
    frames_.stop();
    awake_->Keep(false);
    QWidget::closeEvent(event);
}

} // namespace kuku::ui
