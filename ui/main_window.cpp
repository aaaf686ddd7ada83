#include "ui/main_window.h"

#include "ui/appearance.h"
#include "ui/caption_button.h"
#include "ui/card_window.h"
#include "ui/interval_list.h"
#include "ui/scaled_button.h"
#include "ui/scaled_label.h"
#include "ui/system_speaker.h"
#include "ui/voice_button.h"

#include "drill/keyboard.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QSettings>

#include <optional>
#include <string>
#include <type_traits>

namespace kuku::ui {
namespace {

QString TextOf(std::u16string_view text) {
    return QStringView(text).toString();
}

QString NameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The font and colour the form gives a control, on top of the window's own.
void ApplyLook(QWidget* widget, const form::Control& control) {
    if (control.fontSize > 0) {
        QFont font = FontOfSize(widget, control.fontSize, control.bold);
        if (control.letterSpacing != 0)
            font.setLetterSpacing(QFont::AbsoluteSpacing, control.letterSpacing);
        widget->setFont(font);
    }
    if (control.coloured) {
        QPalette colours = widget->palette();
        const QColor colour = QColor::fromRgb(control.colour);
        colours.setColor(QPalette::WindowText, colour);
        colours.setColor(QPalette::ButtonText, colour);
        widget->setPalette(colours);
    }
    if (!control.tooltip.empty())
        widget->setToolTip(TextOf(control.tooltip));
    if (!control.accessibleName.empty())
        widget->setAccessibleName(TextOf(control.accessibleName));
}

QPointF TopLeft(const form::Control& control) {
    return {control.x, control.y};
}

QSizeF BaseSize(const form::Control& control) {
    return {control.width, control.height};
}

// A check box or radio button as the form states it. One of natural size whose text is a little
// wider than the room the form leaves it has its letters set just enough closer to fit.
template <class Button>
Scaled<Button>* ScaledButton(const form::Control& control, QWidget* parent) {
    auto* button = new Scaled<Button>(TextOf(control.text), control.scale, parent);
    ApplyLook(button, control);
    if (control.maxWidth > 0) {
        const bool radio = std::is_base_of_v<QRadioButton, Button>;
        const qreal excess = NaturalSize(button, radio).width() + 1 - control.maxWidth;
        if (excess > 0) {
            QFont font = button->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, -excess / button->text().size());
            button->setFont(font);
        }
    }
    button->Place(TopLeft(control), BaseSize(control));
    button->setChecked(control.ticked);
    return button;
}

const QString VoiceKey = QStringLiteral("voice");

drill::VoiceAvailability CoreAvailability(Speaker::Availability availability) {
    switch (availability) {
    case Speaker::Availability::Available:
        return drill::VoiceAvailability::Available;
    case Speaker::Availability::Unavailable:
        return drill::VoiceAvailability::Unavailable;
    case Speaker::Availability::Unknown:
        break;
    }
    return drill::VoiceAvailability::Unknown;
}

} // namespace

MainWindow::MainWindow(WindowSetup setup, QWidget* parent)
    : QWidget(parent)
    // The drill's timer itself is the core's; this only wakes it.
    , wakeUp_(setup.wakeUp ? setup.wakeUp : new DrillTimer)
    // The system's voice costs nothing until the voice is turned on.
    , speaker_(setup.speaker ? setup.speaker : new SystemSpeaker)
    , clock_(setup.clock ? *setup.clock : steadyClock_) {
    setObjectName(NameOf(drill::MainWindowName));
    wakeUp_->setParent(this);
    wakeUp_->setObjectName(QStringLiteral("drill-timer"));
    speaker_->setParent(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(TextOf(form::Title));
    // Read as PNG and nothing else: left to guess, Qt would load every image plugin to ask it.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        QImageReader reader(QStringLiteral(":/kuku/window_icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    setWindowIcon(icon);
    resize(form::Width, form::Height);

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
    core_ = std::make_unique<drill::WindowCore>(adapter_, *wakeUp_, speech_, clock_, random,
                                                voiceLeftOn);
}

std::unique_ptr<MainWindow> MainWindow::Open() {
    return std::make_unique<MainWindow>(WindowSetup{.onScreenBeforeBuilt = true});
}

void MainWindow::Build() {
    CreateControls();
    // A control made on a window already shown stays hidden until it is shown itself; one the
    // core does not offer at the start (しきは なに) is hidden again by its first view.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    SetTabOrder();
    ConnectHandlers();
}

MainWindow::~MainWindow() = default;

// The form's controls in its order: a later control is drawn above an earlier one.
void MainWindow::CreateControls() {
    for (const form::Control& control : form::Controls) {
        const QString text = TextOf(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case form::Kind::Button: {
            auto* button = new CaptionButton(text, this);
            ApplyLook(button, control);
            button->setGeometry(QRectF(TopLeft(control), BaseSize(control)).toAlignedRect());
            widget = button;
            break;
        }
        case form::Kind::CheckBox:
            widget = controls_.boxes[static_cast<std::size_t>(control.role)] =
                ScaledButton<QCheckBox>(control, this);
            break;
        case form::Kind::Radio:
            widget = controls_.orders[static_cast<std::size_t>(control.role)] =
                ScaledButton<QRadioButton>(control, this);
            break;
        case form::Kind::Label: {
            auto* label = new ScaledLabel(text, control.scale, this);
            ApplyLook(label, control);
            label->Place(TopLeft(control), BaseSize(control));
            controls_.labels[static_cast<std::size_t>(control.role)] = label;
            widget = label;
            break;
        }
        case form::Kind::List: {
            QStringList items;
            for (const std::u16string_view item : control.items)
                items.append(TextOf(item));
            auto* list = new IntervalList(items, control.scale, this);
            ApplyLook(list, control);
            list->Place(TopLeft(control), BaseSize(control));
            list->SetItemIndex(control.selected);
            controls_.intervalList = list;
            widget = list;
            break;
        }
        case form::Kind::Toggle: {
            voice_ = new VoiceButton(text, this);
            ApplyLook(voice_, control);
            voice_->setGeometry(QRectF(TopLeft(control), BaseSize(control)).toAlignedRect());
            controls_.voice = voice_;
            widget = voice_;
            break;
        }
        }
        widget->setObjectName(NameOf(control.id));
        if (control.id == drill::StartTimedName)
            startTimed_ = static_cast<QPushButton*>(widget);
        else if (control.id == drill::QuitName)
            quit_ = static_cast<QPushButton*>(widget);
        else if (control.id == drill::StepName)
            step_ = static_cast<QPushButton*>(widget);
        else if (control.id == drill::CardName)
            card_ = static_cast<QPushButton*>(widget);
    }
}

void MainWindow::SetTabOrder() {
    QWidget* previous = nullptr;
    for (const std::string_view name : form::TabOrder) {
        QWidget* control = findChild<QWidget*>(NameOf(name), Qt::FindDirectChildrenOnly);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

// Qt's own chain lets only the ticked radio button of a group take the focus by Tab; here every
// control of the form's order does, hidden and disabled ones skipped.
bool MainWindow::focusNextPrevChild(bool next) {
    const QWidget* focused = focusWidget();
    const std::optional<std::string_view> to =
        drill::NextInTabOrder(focused ? focused->objectName().toStdString() : std::string(), !next,
                              [this](std::string_view name) {
                                  const QWidget* control =
                                      findChild<QWidget*>(NameOf(name), Qt::FindDirectChildrenOnly);
                                  return control && control->isVisible() && control->isEnabled();
                              });
    if (!to)
        return false;
    findChild<QWidget*>(NameOf(*to), Qt::FindDirectChildrenOnly)
        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const std::optional<drill::Key> named =
        key == Qt::Key_PageDown ? std::optional(drill::Key::PageDown)
        : key == Qt::Key_Right  ? std::optional(drill::Key::Right)
        : key == Qt::Key_Space  ? std::optional(drill::Key::Space)
                                : std::nullopt;
    if (named && event->modifiers() == Qt::NoModifier && drill::StepsTheDrill(*named)) {
        if (!event->isAutoRepeat())
            core_->Step();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Every handler but おわる is one call into the core.
void MainWindow::ConnectHandlers() {
    connect(startTimed_, &QPushButton::clicked, this, [this] { core_->StartTimedDrill(); });
    connect(quit_, &QPushButton::clicked, this, &QWidget::close);
    connect(step_, &QPushButton::clicked, this, [this] { core_->Step(); });
    for (const drill::Box box : drill::AllBoxes) {
        connect(controls_.Of(box), &QCheckBox::toggled, this,
                [this, box](bool ticked) { core_->BoxClicked(box, ticked); });
    }
    for (const Order order : drill::AllOrders) {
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

} // namespace kuku::ui
