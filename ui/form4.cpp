#include "form4.h"

#include "caption_button.h"
#include "interval_list.h"
#include "scaled_button.h"
#include "scaled_label.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>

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

} // namespace

TForm4::TForm4(QWidget* parent)
    : TForm4(steadyClock_, parent) {}

TForm4::TForm4(const Clock& clock, QWidget* parent)
    : TForm4(clock, Unbuilt{}, parent) {
    Build();
}

TForm4::TForm4(Unbuilt)
    : TForm4(steadyClock_, Unbuilt{}) {}

TForm4::TForm4(const Clock& clock, Unbuilt, QWidget* parent)
    : QWidget(parent)
    , clock_(clock) {
    setObjectName(QStringLiteral("Form4"));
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
}

std::unique_ptr<TForm4> TForm4::Open() {
    std::unique_ptr<TForm4> form(new TForm4(Unbuilt{}));
    form->show(); // maps the window; its first paint comes from the event loop, after Build
    form->Build();
    return form;
}

void TForm4::Build() {
    CreateControls();
    // A control made on a window already shown stays hidden until it is shown itself.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
}

TForm4::~TForm4() = default;

// In creation order: a later control is drawn above an earlier one.
void TForm4::CreateControls() {
    auto button = [this](const char* name, const QString& text, QRect geometry) {
        auto* control = new CaptionButton(text, this);
        control->setObjectName(QLatin1String(name));
        control->setFont(FontOfSize(control, 16));
        control->setGeometry(geometry);
        return control;
    };
    auto checkBox = [this](int number, const QString& text, qreal scale) {
        auto* box = new ScaledCheckBox(text, scale, this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(number));
        controls_.checkBoxes[number] = box;
        return box;
    };
    auto radioButton = [this](int number, const QString& text, QPointF topLeft) {
        auto* radio = new ScaledRadioButton(text, 1.5, this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(number));
        radio->Place(topLeft, QSizeF());
        controls_.radioButtons[number] = radio;
    };
    auto label = [this](int number, const QString& text, QPointF topLeft, QSizeF size) {
        auto* control = new ScaledLabel(text, 2, this);
        control->setObjectName(QStringLiteral("Label%1").arg(number));
        control->Place(topLeft, size);
        controls_.labels[number] = control;
        return control;
    };

    Button1 = button("Button1", QStringLiteral("タイマーで"), QRect(255, 479, 80, 57));
    Button2 = button("Button2", QStringLiteral("おわる"), QRect(255, 368, 80, 49));
    SetTextColour(Button2, QColor(0xFF, 0x00, 0xFF));

    const QString rowTexts[] = {
        QStringLiteral("１のだん"), QStringLiteral("２のだん"), QStringLiteral("３のだん"),
        QStringLiteral("４のだん"), QStringLiteral("５のだん"), QStringLiteral("６のだん"),
        QStringLiteral("７のだん"), QStringLiteral("８のだん"), QStringLiteral("９のだん"),
    };
    // Odd rows on the left, even rows on the right, two by two downwards.
    for (int row = 1; row <= 9; ++row) {
        const bool left = row % 2 == 1;
        const QPointF topLeft(left ? 24 : 176, 136 + 48 * ((row - 1) / 2));
        checkBox(row, rowTexts[row - 1], 1.5)->Place(topLeft, QSizeF(left ? 73 : 80, 19));
    }
    checkBox(10, QStringLiteral("０～９のぜんぶのだん"), 1.5)
        ->Place(QPointF(24, 376), QSizeF(137, 19));

    radioButton(1, QStringLiteral("のぼり九九"), QPointF(8, 484));
    radioButton(2, QStringLiteral("くだり九九"), QPointF(8, 517));
    radioButton(3, QStringLiteral("バラ九九"), QPointF(8, 552));
    controls_.radioButtons[1]->setChecked(true);

    ScaledLabel* equals = label(2, QStringLiteral("＝"), QPointF(111, 32), QSizeF(17, 19));
    equals->setFont(FontOfSize(equals, 14, true));
    label(1, QString(), QPointF(8, 32), QSizeF(49, 17));
    label(3, QString(), QPointF(160, 32), QSizeF(57, 17));
    label(4, QString(), QPointF(8, 81), QSizeF(161, 17));

    ScaledCheckBox* reading = checkBox(11, QStringLiteral("となえかたをだす"), 1.5);
    reading->Place(QPointF(176, 432), QSizeF(120, 19));
    SetTextColour(reading, QColor(0xD2, 0x69, 0x1E));
    ScaledCheckBox* zero = checkBox(12, QStringLiteral("×０もあり"), 1.5);
    zero->Place(QPointF(24, 432), QSizeF(81, 19));
    SetTextColour(zero, QColor(0x8A, 0x2B, 0xE2));

    controls_.listBox =
        new IntervalList({QStringLiteral("１びょうおき"), QStringLiteral("２びょうおき"),
                          QStringLiteral("３びょうおき"), QStringLiteral("４びょうおき")},
                         1.5, this);
    controls_.listBox->setObjectName(QStringLiteral("ListBox1"));
    controls_.listBox->Place(QPointF(128, 484), QSizeF(73, 84));
    controls_.listBox->SetItemIndex(0);

    // Timer1 itself, running at 1000 ms from the start, is the core's; this only wakes it.
    controls_.timer = new DrillTimer(this);
    controls_.timer->setObjectName(QStringLiteral("Timer1"));

    ScaledCheckBox* allRows = checkBox(13, QStringLiteral("ぜんぶのだん"), 1.5);
    allRows->Place(QPointF(176, 328), QSizeF(96, 19));
    allRows->setChecked(true);

    Button3 = button("Button3", QStringLiteral("ひとつずつ"), QRect(255, 552, 80, 57));

    ScaledCheckBox* reverse = checkBox(14, QStringLiteral("しきは なに"), 1);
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
}

void TForm4::SetTabOrder() {
    tabOrder_ = {Button1, Button2};
    for (int number = 1; number <= 10; ++number)
        tabOrder_.append(controls_.checkBoxes[number]);
    for (int number = 1; number <= 3; ++number)
        tabOrder_.append(controls_.radioButtons[number]);
    tabOrder_.append({controls_.checkBoxes[11], controls_.checkBoxes[12], controls_.listBox,
                      controls_.checkBoxes[13], Button3, controls_.checkBoxes[14]});
    for (qsizetype i = 0; i + 1 < tabOrder_.size(); ++i)
        setTabOrder(tabOrder_[i], tabOrder_[i + 1]);
}

// Qt's own chain lets only the ticked radio button of a group take the focus by Tab; here every
// control of the order does, hidden and disabled ones skipped.
bool TForm4::focusNextPrevChild(bool next) {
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
void TForm4::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this, [this] { core_->Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] { core_->Button3Click(); });
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
        connect(controls_.checkBoxes[number], &QCheckBox::toggled, this,
                [this, number] { core_->CheckBoxChange(static_cast<CheckBoxId>(number)); });
    }
    connect(controls_.listBox, &IntervalList::ItemIndexChanged, this,
            [this] { core_->ListBox1Change(); });
    connect(controls_.timer, &DrillTimer::WokeUp, this, [this] { core_->TimerWakeUp(); });
}

void TForm4::FormCreate() {
    core_ = std::make_unique<WindowCore>(adapter_, clock_);
}

void TForm4::Button2Click() {
    close();
}

// A drill running when the window closes simply stops: no tick arrives afterwards.
void TForm4::closeEvent(QCloseEvent* event) {
    core_->FormClose();
    QWidget::closeEvent(event);
}

} // namespace kuku
