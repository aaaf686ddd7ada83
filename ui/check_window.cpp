#include "ui/check_window.h"

#include "ui/appearance.h"
#include "ui/card_paint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kuku::ui {
namespace {

// A frame at 60 Hz: the stopwatch never shows a time older than that.
constexpr int FrameMs = 16;

// Every button of the check is pressed by a tap or by the check's own keys (keyPressEvent), so
// none keeps the focus: Space always means ○ or the next step, never "press whatever has focus".
QPushButton* BigButton(const QString& name, const QString& text, int pixels, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(FontOfSize(button, pixels, true));
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(pixels * 2);
    return button;
}

bool IsGoKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_PageDown || key == Qt::Key_Right;
}

} // namespace

CheckWindow::CheckWindow(Subject subject, const card::Targets& targets, const Clock& clock,
                         RandomSource& random, std::function<void(const card::CheckRecord&)> keep,
                         QWidget* parent)
    : QWidget(parent, Qt::Window)
    , subject_(std::move(subject))
    , targets_(targets)
    , clock_(clock)
    , random_(random)
    , keep_(std::move(keep)) {
    setObjectName(QStringLiteral("check-view"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFocusPolicy(Qt::StrongFocus);
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(FrameMs);
    connect(&frames_, &QTimer::timeout, this, &CheckWindow::ShowTime);
    Build();
    NewSession(subject_.cell ? card::DefaultJudge(subject_.cell->order) : card::Judge::Alone);
    setWindowTitle(title_->text());
}

CheckWindow::~CheckWindow() = default;

void CheckWindow::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("check-title"));
    title_->setFont(FontOfSize(title_, 28, true));
    top->addWidget(title_, 1);
    alone_ = new QCheckBox(QStringLiteral("ひとりで"), this);
    alone_->setObjectName(QStringLiteral("check-alone"));
    alone_->setFont(FontOfSize(alone_, 18));
    alone_->setFocusPolicy(Qt::NoFocus);
    alone_->setToolTip(QStringLiteral("こどもが　ひとりで　こたえを　いれる"));
    top->addWidget(alone_);
    layout->addLayout(top);

    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("check-time"));
    time_->setFont(FontOfSize(time_, 96, true));
    time_->setAlignment(Qt::AlignCenter);
    time_->setAccessibleName(QStringLiteral("じかん"));
    layout->addWidget(time_);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("check-hint"));
    hint_->setFont(FontOfSize(hint_, 18));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    layout->addWidget(hint_);

    // The question and what answers it on the left, the number pad beside it: the check fits a
    // laptop's screen with the pad as large as a child's finger wants.
    auto* stage = new QHBoxLayout;
    stage->addStretch(1);
    auto* middle = new QVBoxLayout;
    stage->addLayout(middle);
    layout->addLayout(stage);

    question_ = new QLabel(this);
    question_->setObjectName(QStringLiteral("check-question"));
    question_->setFont(FontOfSize(question_, 88, true));
    question_->setAlignment(Qt::AlignCenter);
    middle->addWidget(question_);

    correction_ = new QLabel(this);
    correction_->setObjectName(QStringLiteral("check-correction"));
    correction_->setFont(FontOfSize(correction_, 36, true));
    correction_->setAlignment(Qt::AlignCenter);
    QPalette red = correction_->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    correction_->setPalette(red);
    middle->addWidget(correction_);

    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("check-answer"));
    answer_->setFont(FontOfSize(answer_, 48, true));
    answer_->setAlignment(Qt::AlignCenter);
    answer_->setMaxLength(3);
    answer_->setAccessibleName(QStringLiteral("こたえ"));
    answer_->setInputMethodHints(Qt::ImhDigitsOnly);
    answer_->setMaximumWidth(240);
    middle->addWidget(answer_, 0, Qt::AlignHCenter);
    answer_->installEventFilter(this);

    pad_ = new QWidget(this);
    auto* padLayout = new QGridLayout(pad_);
    padLayout->setContentsMargins(0, 0, 0, 0);
    padLayout->setSpacing(6);
    for (int digit = 0; digit <= 9; ++digit) {
        auto* key = BigButton(QStringLiteral("check-pad-%1").arg(digit),
                              QString(QChar(u'０' + digit)), 28, pad_);
        key->setMinimumSize(88, 60);
        const int place = digit == 0 ? 10 : digit - 1;
        padLayout->addWidget(key, place / 3, place % 3);
        connect(key, &QPushButton::clicked, this,
                [this, digit] { answer_->insert(QString::number(digit)); });
    }
    auto* erase = BigButton(QStringLiteral("check-pad-erase"), QStringLiteral("けす"), 22, pad_);
    erase->setMinimumSize(88, 60);
    padLayout->addWidget(erase, 3, 0);
    connect(erase, &QPushButton::clicked, this, [this] { answer_->backspace(); });
    auto* enter =
        BigButton(QStringLiteral("check-pad-enter"), QStringLiteral("こたえる"), 22, pad_);
    enter->setMinimumSize(88, 60);
    padLayout->addWidget(enter, 3, 2);
    connect(enter, &QPushButton::clicked, this, &CheckWindow::SubmitAnswer);
    stage->addSpacing(32);
    stage->addWidget(pad_, 0, Qt::AlignVCenter);
    stage->addStretch(1);

    judgeButtons_ = new QWidget(this);
    auto* judgeLayout = new QHBoxLayout(judgeButtons_);
    judgeLayout->setContentsMargins(0, 0, 0, 0);
    judgeLayout->setSpacing(24);
    right_ = BigButton(QStringLiteral("check-right"), QStringLiteral("○"), 56, judgeButtons_);
    right_->setMinimumWidth(160);
    right_->setAccessibleName(QStringLiteral("あってる"));
    right_->setToolTip(QStringLiteral("あってる（スペース、エンター）"));
    wrong_ = BigButton(QStringLiteral("check-wrong"), QStringLiteral("×"), 56, judgeButtons_);
    wrong_->setMinimumWidth(160);
    wrong_->setAccessibleName(QStringLiteral("まちがい"));
    wrong_->setToolTip(QStringLiteral("まちがい（X）"));
    judgeLayout->addWidget(right_);
    judgeLayout->addWidget(wrong_);
    middle->addWidget(judgeButtons_, 0, Qt::AlignHCenter);
    connect(right_, &QPushButton::clicked, this, &CheckWindow::Right);
    connect(wrong_, &QPushButton::clicked, this, &CheckWindow::Wrong);

    ticks_ = new QWidget(this);
    ticks_->setObjectName(QStringLiteral("check-misses"));
    ticksLayout_ = new QGridLayout(ticks_);
    ticksLayout_->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(ticks_, 0, Qt::AlignHCenter);

    next_ = BigButton(QStringLiteral("check-next"), QStringLiteral("つぎへ"), 24, this);
    middle->addWidget(next_, 0, Qt::AlignHCenter);
    connect(next_, &QPushButton::clicked, this, &CheckWindow::Next);

    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    start_ = BigButton(QStringLiteral("check-start"), QStringLiteral("はじめ"), 36, this);
    stop_ = BigButton(QStringLiteral("check-stop"), QStringLiteral("おわり"), 36, this);
    save_ = BigButton(QStringLiteral("check-save"), QStringLiteral("きろくする"), 30, this);
    abandon_ = BigButton(QStringLiteral("check-abandon"), QStringLiteral("やめる"), 20, this);
    for (QPushButton* button : {start_, stop_, save_})
        button->setMinimumWidth(300);
    bottom->addWidget(start_);
    bottom->addWidget(stop_);
    bottom->addWidget(save_);
    bottom->addStretch(1);
    bottom->addWidget(abandon_, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    connect(start_, &QPushButton::clicked, this, &CheckWindow::Start);
    connect(stop_, &QPushButton::clicked, this, &CheckWindow::Stop);
    connect(save_, &QPushButton::clicked, this, &CheckWindow::Save);
    connect(abandon_, &QPushButton::clicked, this, &CheckWindow::Abandon);
    connect(alone_, &QCheckBox::toggled, this, [this](bool alone) {
        if (session_ && session_->Phase() == card::CheckPhase::Ready)
            NewSession(alone ? card::Judge::Alone : card::Judge::Listener);
    });
    resize(760, 620);
}

void CheckWindow::NewSession(card::Judge judge) {
    if (subject_.cell)
        session_.emplace(*subject_.cell, judge, targets_, random_);
    else
        session_.emplace(card::CheckSession::Practice(subject_.practice, judge, random_));
    BuildTicks();
    Render();
}

// The facts in the order recited, to tick those said wrong: a row's nine in three lines, ぜんぶ's
// 81 in nine, one 段 a line.
void CheckWindow::BuildTicks() {
    for (QCheckBox* box : tickBoxes_)
        delete box;
    tickBoxes_.clear();
    const auto& asked = session_->Asked();
    const int columns = asked.size() > 9 ? 9 : 3;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const card::FactId fact = asked[i].fact;
        auto* box = new QCheckBox(FromU16(Facts()[fact.row][fact.times].Expression), ticks_);
        box->setObjectName(QStringLiteral("check-miss-%1-%2").arg(fact.row).arg(fact.times));
        box->setFont(FontOfSize(box, asked.size() > 9 ? 16 : 24));
        ticksLayout_->addWidget(box, int(i) / columns, int(i) % columns);
        connect(box, &QCheckBox::toggled, this, [this, i] { session_->ToggleMiss(i); });
        tickBoxes_.push_back(box);
    }
}

void CheckWindow::Render() {
    using card::CheckPhase;
    const CheckPhase phase = session_->Phase();
    const bool alone = session_->JudgedBy() == card::Judge::Alone;
    const bool recited =
        !alone && subject_.cell && subject_.cell->order != card::CheckOrder::Shuffled;
    const bool questioning = phase == CheckPhase::Asking || phase == CheckPhase::ShowingAnswer;

    title_->setText(FromU16(session_->Title()));
    {
        const QSignalBlocker quiet(alone_);
        alone_->setChecked(alone);
    }
    alone_->setEnabled(phase == CheckPhase::Ready);

    QString hint;
    switch (phase) {
    case CheckPhase::Ready:
        hint = recited ? QStringLiteral("「はじめ」を　おしたら、みないで　となえてね")
               : alone ? QStringLiteral("「はじめ」で　もんだいが　でます。こたえを　いれてね")
                       : QStringLiteral("「はじめ」で　もんだいが　でます。○か　×を　おしてね");
        break;
    case CheckPhase::Reciting:
        hint = QStringLiteral("いいおわったら　「おわり」");
        break;
    case CheckPhase::Marking:
        hint = QStringLiteral("まちがえた　ものに　チェックを　いれて　「きろくする」");
        break;
    case CheckPhase::Asking:
        hint = alone ? QStringLiteral("こたえを　いれて　「こたえる」")
                     : QStringLiteral("いえたら　○、まちがえたら　×");
        break;
    case CheckPhase::ShowingAnswer:
        hint = QStringLiteral("「つぎへ」で　つづける");
        break;
    case CheckPhase::Finished:
        hint = QStringLiteral("おしまい！　「きろくする」を　おしてね");
        break;
    case CheckPhase::Saved:
    case CheckPhase::Abandoned:
        break;
    }
    hint_->setText(hint);

    if (questioning) {
        const Fact& fact = session_->Question();
        question_->setText(FromU16(fact.Expression));
        correction_->setText(QStringLiteral("こたえは　") + FromU16(fact.Product));
    }
    question_->setVisible(questioning);
    correction_->setVisible(phase == CheckPhase::ShowingAnswer);
    answer_->setVisible(alone && questioning);
    answer_->setEnabled(phase == CheckPhase::Asking);
    pad_->setVisible(alone && questioning);
    pad_->setEnabled(phase == CheckPhase::Asking);
    judgeButtons_->setVisible(!alone && phase == CheckPhase::Asking);
    ticks_->setVisible(phase == CheckPhase::Marking);
    next_->setVisible(phase == CheckPhase::ShowingAnswer);
    start_->setVisible(phase == CheckPhase::Ready);
    stop_->setVisible(phase == CheckPhase::Reciting);
    save_->setVisible(phase == CheckPhase::Marking || phase == CheckPhase::Finished);

    if (alone && phase == CheckPhase::Asking)
        answer_->setFocus();
    else
        setFocus();
    const bool running = phase == CheckPhase::Reciting || questioning;
    if (running && !frames_.isActive())
        frames_.start();
    else if (!running)
        frames_.stop();
    ShowTime();
}

void CheckWindow::ShowTime() {
    time_->setText(FromU16(card::StopwatchText(session_->Elapsed(clock_.Now()))));
}

void CheckWindow::Tap(bool (card::CheckSession::*event)(Time)) {
    if (((*session_).*event)(clock_.Now()))
        Render();
}

void CheckWindow::Start() {
    Tap(&card::CheckSession::Start);
}

void CheckWindow::Stop() {
    Tap(&card::CheckSession::Stop);
}

void CheckWindow::Right() {
    Tap(&card::CheckSession::Right);
}

void CheckWindow::Wrong() {
    Tap(&card::CheckSession::Wrong);
}

void CheckWindow::SubmitAnswer() {
    const QString text = answer_->text();
    const card::AnswerOutcome outcome = session_->Answer(text.toStdU16String(), clock_.Now());
    if (outcome == card::AnswerOutcome::NotANumber || outcome == card::AnswerOutcome::NotAsked) {
        answer_->selectAll();
        return;
    }
    if (outcome == card::AnswerOutcome::Right)
        answer_->clear();
    Render();
}

void CheckWindow::Next() {
    if (session_->Continue()) {
        answer_->clear();
        Render();
    }
}

void CheckWindow::Save() {
    const QDate today = QDate::currentDate();
    const std::optional<card::CheckRecord> record =
        session_->Save(random_, QDateTime::currentMSecsSinceEpoch(),
                       card::LocalDate{today.year(), today.month(), today.day()});
    if (!record)
        return;
    frames_.stop();
    keep_(*record);
    close();
}

void CheckWindow::Abandon() {
    close();
}

// Enter in the answer field answers, and goes no further: left to the field, it would also reach
// the window and step past the right answer shown after a wrong one.
bool CheckWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == answer_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SubmitAnswer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Closing the window any way but by saving is やめる: nothing is recorded.
void CheckWindow::closeEvent(QCloseEvent* event) {
    session_->Abandon();
    frames_.stop();
    QWidget::closeEvent(event);
}

// The listener's keys, and a presentation remote's: the step forward (Space, Enter, Page Down,
// →) is はじめ, おわり, ○ or つぎへ, whichever the check is at; X is ×; Escape is やめる. While the
// child types an answer, the answer field has the keys.
void CheckWindow::keyPressEvent(QKeyEvent* event) {
    using card::CheckPhase;
    const int key = event->key();
    const CheckPhase phase = session_->Phase();
    const bool alone = session_->JudgedBy() == card::Judge::Alone;
    if (key == Qt::Key_Escape) {
        Abandon();
        return;
    }
    if (IsGoKey(key)) {
        switch (phase) {
        case CheckPhase::Ready:
            Start();
            return;
        case CheckPhase::Reciting:
            Stop();
            return;
        case CheckPhase::Asking:
            if (!alone) {
                Right();
                return;
            }
            break;
        case CheckPhase::ShowingAnswer:
            Next();
            return;
        case CheckPhase::Marking:
        case CheckPhase::Finished:
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Save();
                return;
            }
            break;
        default:
            break;
        }
    }
    if (key == Qt::Key_X && phase == CheckPhase::Asking && !alone) {
        Wrong();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kuku::ui
