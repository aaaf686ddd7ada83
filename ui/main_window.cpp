#include "ui/main_window.h"

#include "ui/caption_button.h"
#include "ui/card_window.h"
#include "ui/interval_list.h"
#include "ui/scaled_button.h"
#include "ui/scaled_label.h"
#include "ui/system_speaker.h"
#include "ui/voice_button.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QSettings>

namespace kuku {
namespace {

constexpr int ClientWidth = 393;
constexpr int ClientHeight = 635;

QFont FontOfSize(const QWidget* widget, int pixelSize, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::ButtonText, colour);
    widget->setPalette(colours);
}

QString NameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const QString VoiceKey = QStringLiteral("voice");

VoiceAvailability CoreAvailability(Speaker::Availability availability) {
    switch (availability) {
    case Speaker::Availability::Available:
        return VoiceAvailability::Available;
    case Speaker::Availability::Unavailable:
        return VoiceAvailability::Unavailable;
    case Speaker::Availability::Unknown:
        break;
    }
    return VoiceAvailability::Unknown;
}

} // namespace

MainWindow::MainWindow(WindowSetup setup, QWidget* parent)
    : QWidget(parent)
    // The drill's timer itself is the core's; this only wakes it.
    , wakeUp_(setup.wakeUp ? setup.wakeUp : new DrillTimer)
    // The system's voice costs nothing until the voice is turned on.
    , speaker_(setup.speaker ? setup.speaker : new SystemSpeaker)
    , clock_(setup.clock ? *setup.clock : steadyClock_) {
    setObjectName(NameOf(MainWindowName));
    wakeUp_->setParent(this);
    wakeUp_->setObjectName(QStringLiteral("drill-timer"));
    speaker_->setParent(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ソルビク４"));
    // Read as PNG and nothing else: left to guess, Qt would load every image plugin to ask it.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        QImageReader reader(QStringLiteral(":/kuku/window_icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    setWindowIcon(icon);
    resize(ClientWidth, ClientHeight);

    if (!setup.random)
        clockSeeds_ = std::make_unique<ClockSeeds>(clock_);
    RandomSource& random = setup.random ? *setup.random : *clockSeeds_;
    if (setup.onScreenBeforeBuilt)
        show(); // maps the window; its first paint comes from the event loop, after Build
    Build();
    // A voice left on last time is on again, without the announcement. Its engine starts once the
    // window is on screen: loading the speech module is no part of start-up.
    const bool voiceLeftOn = Settings().value(VoiceKey, false).toBool();
    openSpeakerAfterPaint_ = voiceLeftOn;
    core_ = std::make_unique<WindowCore>(adapter_, *wakeUp_, speech_, clock_, random, voiceLeftOn);
}

std::unique_ptr<MainWindow> MainWindow::Open() {
    return std::make_unique<MainWindow>(WindowSetup{.onScreenBeforeBuilt = true});
}

void MainWindow::Build() {
    CreateControls();
    // A control made on a window already shown stays hidden until it is shown itself.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    SetTabOrder();
    ConnectHandlers();
}

MainWindow::~MainWindow() = default;

// In creation order: a later control is drawn above an earlier one.
void MainWindow::CreateControls() {
    auto button = [this](std::string_view name, const QString& text, QRect geometry) {
        auto* control = new CaptionButton(text, this);
        control->setObjectName(NameOf(name));
        control->setFont(FontOfSize(control, 16));
        control->setGeometry(geometry);
        return control;
    };
    auto checkBox = [this](Box role, const QString& text, qreal scale) {
        auto* box = new ScaledCheckBox(text, scale, this);
        box->setObjectName(NameOf(Name(role)));
        controls_.boxes[static_cast<int>(role)] = box;
        return box;
    };
    auto radioButton = [this](Order order, const QString& text, QPointF topLeft) {
        auto* radio = new ScaledRadioButton(text, 1.5, this);
        radio->setObjectName(NameOf(Name(order)));
        radio->Place(topLeft, QSizeF());
        controls_.orders[static_cast<int>(order)] = radio;
    };
    auto label = [this](Label role, const QString& text, QPointF topLeft, QSizeF size) {
        auto* control = new ScaledLabel(text, 2, this);
        control->setObjectName(NameOf(Name(role)));
        control->Place(topLeft, size);
        controls_.labels[static_cast<int>(role)] = control;
        return control;
    };

    startTimed_ = button(StartTimedName, QStringLiteral("タイマーで"), QRect(255, 479, 80, 57));
    quit_ = button(QuitName, QStringLiteral("おわる"), QRect(255, 368, 80, 49));
    SetTextColour(quit_, QColor(0xFF, 0x00, 0xFF));

    const QString rowTexts[] = {
        QStringLiteral("１のだん"), QStringLiteral("２のだん"), QStringLiteral("３のだん"),
        QStringLiteral("４のだん"), QStringLiteral("５のだん"), QStringLiteral("６のだん"),
        QStringLiteral("７のだん"), QStringLiteral("８のだん"), QStringLiteral("９のだん"),
    };
    // Odd rows on the left, even rows on the right, two by two downwards.
    for (int row = 1; row <= 9; ++row) {
        const bool left = row % 2 == 1;
        const QPointF topLeft(left ? 24 : 176, 136 + 48 * ((row - 1) / 2));
        checkBox(RowBox(row), rowTexts[row - 1], 1.5)->Place(topLeft, QSizeF(left ? 73 : 80, 19));
    }
    checkBox(Box::AllRowsWithZero, QStringLiteral("０～９のぜんぶのだん"), 1.5)
        ->Place(QPointF(24, 376), QSizeF(137, 19));

    radioButton(Order::Ascending, QStringLiteral("のぼり九九"), QPointF(8, 484));
    radioButton(Order::Descending, QStringLiteral("くだり九九"), QPointF(8, 517));
    radioButton(Order::Shuffled, QStringLiteral("バラ九九"), QPointF(8, 552));
    controls_.Of(Order::Ascending)->setChecked(true);

    ScaledLabel* equals =
        label(Label::Equals, QStringLiteral("＝"), QPointF(111, 32), QSizeF(17, 19));
    equals->setFont(FontOfSize(equals, 14, true));
    label(Label::Question, QString(), QPointF(8, 32), QSizeF(49, 17));
    label(Label::Answer, QString(), QPointF(160, 32), QSizeF(57, 17));
    label(Label::Reading, QString(), QPointF(8, 81), QSizeF(161, 17));

    ScaledCheckBox* reading = checkBox(Box::ShowReading, QStringLiteral("となえかたをだす"), 1.5);
    reading->Place(QPointF(176, 432), QSizeF(120, 19));
    SetTextColour(reading, QColor(0xD2, 0x69, 0x1E));
    ScaledCheckBox* zero = checkBox(Box::TimesZero, QStringLiteral("×０もあり"), 1.5);
    zero->Place(QPointF(24, 432), QSizeF(81, 19));
    SetTextColour(zero, QColor(0x8A, 0x2B, 0xE2));

    controls_.intervalList =
        new IntervalList({QStringLiteral("１びょうおき"), QStringLiteral("２びょうおき"),
                          QStringLiteral("３びょうおき"), QStringLiteral("４びょうおき")},
                         1.5, this);
    controls_.intervalList->setObjectName(NameOf(IntervalListName));
    controls_.intervalList->Place(QPointF(128, 484), QSizeF(73, 84));
    controls_.intervalList->SetItemIndex(0);

    ScaledCheckBox* allRows = checkBox(Box::AllRows, QStringLiteral("ぜんぶのだん"), 1.5);
    allRows->Place(QPointF(176, 328), QSizeF(96, 19));
    allRows->setChecked(true);

    step_ = button(StepName, QStringLiteral("ひとつずつ"), QRect(255, 552, 80, 57));

    ScaledCheckBox* reverse = checkBox(Box::ReverseQuiz, QStringLiteral("しきは なに"), 1);
    // A check box's default width of 120 ends where the interval list begins. The 20-pixel text
    // is 2 or 3 pixels wider than that leaves, so its letters are set just enough closer to fit.
    QFont reverseFont = FontOfSize(reverse, 20);
    reverse->setFont(reverseFont);
    const qreal excess = NaturalSize(reverse, false).width() + 1 - 120;
    if (excess > 0) {
        reverseFont.setLetterSpacing(QFont::AbsoluteSpacing, -excess / reverse->text().size());
        reverse->setFont(reverseFont);
    }
    reverse->Place(QPointF(8, 590), QSizeF());
    reverse->setToolTip(QStringLiteral("こたえになる　しきは？"));

    // In the corner the labels leave free, right of the reading line and above the rows.
    voice_ = new VoiceButton(this);
    voice_->setObjectName(NameOf(VoiceName));
    voice_->setFont(FontOfSize(voice_, 16));
    voice_->setGeometry(QRect(340, 8, 48, 56));
    controls_.voice = voice_;

    // ---- 九九カード ----
    // Under こえ, in the same free column: right of the reading line, above the rows.
    card_ = button(CardName, QStringLiteral("カード"), QRect(340, 72, 48, 48));
    // The buttons' 16 pixels, set closer: a size of its own would load one more font engine at
    // start-up, and three letters of 16 would touch the button's edges.
    QFont cardFont = FontOfSize(card_, 16);
    cardFont.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    card_->setFont(cardFont);
    card_->setToolTip(QStringLiteral("九九カード"));
    // ---- end 九九カード ----
}

void MainWindow::SetTabOrder() {
    tabOrder_ = {startTimed_, quit_};
    for (int row = 1; row <= 9; ++row)
        tabOrder_.append(controls_.Of(RowBox(row)));
    tabOrder_.append(controls_.Of(Box::AllRowsWithZero));
    for (const Order order : AllOrders)
        tabOrder_.append(controls_.Of(order));
    tabOrder_.append({controls_.Of(Box::ShowReading), controls_.Of(Box::TimesZero),
                      controls_.intervalList, controls_.Of(Box::AllRows), step_,
                      controls_.Of(Box::ReverseQuiz), voice_, card_});
    for (qsizetype i = 0; i + 1 < tabOrder_.size(); ++i)
        setTabOrder(tabOrder_[i], tabOrder_[i + 1]);
}

// Qt's own chain lets only the ticked radio button of a group take the focus by Tab; here every
// control of the order does, hidden and disabled ones skipped.
bool MainWindow::focusNextPrevChild(bool next) {
    const qsizetype count = tabOrder_.size();
    const qsizetype current = tabOrder_.indexOf(focusWidget());
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype from = current < 0 ? (next ? -1 : count) : current;
        QWidget* candidate = tabOrder_[((from + (next ? step : -step)) % count + count) % count];
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Every handler but おわる is one call into the core.
void MainWindow::ConnectHandlers() {
    connect(startTimed_, &QPushButton::clicked, this, [this] { core_->StartTimedDrill(); });
    connect(quit_, &QPushButton::clicked, this, &QWidget::close);
    connect(step_, &QPushButton::clicked, this, [this] { core_->Step(); });
    for (const Box box : AllBoxes) {
        connect(controls_.Of(box), &QCheckBox::toggled, this,
                [this, box](bool ticked) { core_->BoxClicked(box, ticked); });
    }
    for (const Order order : AllOrders) {
        connect(controls_.Of(order), &QRadioButton::toggled, this, [this, order](bool chosen) {
            if (chosen)
                core_->OrderChosen(order);
        });
    }
    connect(controls_.intervalList, &IntervalList::ItemIndexChanged, this,
            [this](int index) { core_->IntervalChosen(index); });
    connect(wakeUp_, &WakeUpSource::WokeUp, this, [this] { core_->TimerWakeUp(); });
    connect(voice_, &QToolButton::toggled, this, &MainWindow::VoiceToggled);
    connect(speaker_, &Speaker::AvailabilityChanged, this,
            [this](Speaker::Availability availability) {
                core_->VoiceAvailabilityChanged(CoreAvailability(availability));
            });
    connect(card_, &QPushButton::clicked, this, &MainWindow::OpenCard);
}

QSettings MainWindow::Settings() {
    return QSettings(QStringLiteral("kuku"), QStringLiteral("kuku"));
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (openSpeakerAfterPaint_) {
        openSpeakerAfterPaint_ = false;
        QMetaObject::invokeMethod(
            this, [this] { speaker_->Open(); }, Qt::QueuedConnection);
    }
}

// こえ: the engine starts the first time the voice is turned on; the choice is kept. Whether the
// voice is then on, the core decides.
void MainWindow::VoiceToggled(bool on) {
    Settings().setValue(VoiceKey, on);
    if (on)
        speaker_->Open();
    core_->VoiceToggled(on);
}

void MainWindow::OpenCard() {
    if (!cardWindow_) {
        cardWindow_ = new CardWindow(clock_, this);
        cardWindow_->show();
    }
    cardWindow_->raise();
    cardWindow_->activateWindow();
}

// A drill running when the window closes simply stops: no tick arrives afterwards. The card's
// window goes with it.
void MainWindow::closeEvent(QCloseEvent* event) {
    core_->Close();
    if (cardWindow_)
        cardWindow_->close();
    QWidget::closeEvent(event);
}

} // namespace kuku
