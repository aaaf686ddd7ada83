#include "ui/card_window.h"

#include "card/card_file.h"
#include "card/check_history.h"
#include "ui/appearance.h"
#include "ui/card_history.h"
#include "ui/card_paint.h"
#include "ui/check_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyleOptionFocusRect>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace kuku::ui {

// One cell of the card, drawn as on the printed card; its text says the same in words for
// assistive tools.
class CardCellButton : public QAbstractButton {
public:
    CardCellButton(card::CardCell cell, QWidget* parent)
        : QAbstractButton(parent)
        , title_(FromU16(card::CellTitle(cell))) {
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(title_);
        setCursor(Qt::PointingHandCursor);
    }
    void SetView(const card::CellView& view) {
        view_ = view;
        setText(CellText(view));
        setAccessibleName(title_ + QStringLiteral("\u3000") + text());
        update();
    }
    QSize sizeHint() const override { return {184, 46}; }
    QSize minimumSizeHint() const override { return {176, 42}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintCell(painter, rect(), view_, font());
        if (isDown() || underMouse()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, isDown() ? 40 : 14));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString title_;
    card::CellView view_;
};

// The 9 × 9 facts with the にがて ones marked; the same list in words for assistive tools.
class MissMapView : public QWidget {
public:
    explicit MissMapView(QWidget* parent)
        : QWidget(parent) {
        setAccessibleName(QStringLiteral("にがて"));
    }
    void SetMisses(const card::MissMap& misses, const QString& inWords) {
        misses_ = misses;
        setAccessibleDescription(inWords);
        setToolTip(inWords);
        update();
    }
    QSize sizeHint() const override { return {250, 250}; }
    QSize minimumSizeHint() const override { return {230, 230}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal side = qMin(width(), height());
        PaintMissMap(painter, QRectF(0, 0, side, side), misses_, font());
    }

private:
    card::MissMap misses_;
};

namespace {

// Check ids must differ across every device whose files a teacher collects: the system's own
// random source, not a seeded one.
class SystemRandom : public RandomSource {
public:
    std::uint64_t Next() override { return QRandomGenerator::system()->generate64(); }
};

std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

// The cells in the order of cells_: 段 1 to 9 by order, then ぜんぶ.
// The wall clock, for the stamps of names and the check that no file comes from years ahead.
std::int64_t WallClockMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

card::CardCell CellAt(std::size_t index) {
    if (index == 27)
        return {card::AllRows, card::CheckOrder::Ascending};
    return {int(index / 3) + 1, card::CheckOrder(index % 3)};
}

QString CellName(card::CardCell cell) {
    static const char* const orders[] = {"ascending", "descending", "shuffled"};
    return QStringLiteral("card-cell-%1-%2")
        .arg(cell.row == card::AllRows ? QStringLiteral("all") : QString::number(cell.row),
             QLatin1String(orders[int(cell.order)]));
}

QString MissesInWords(const card::MissMap& misses) {
    QStringList weak;
    for (int row = 1; row <= 9; ++row)
        for (int times = 1; times <= 9; ++times)
            if (misses.weak[row - 1][times - 1])
                weak.append(FromU16(Facts()[row][times].Expression));
    if (weak.isEmpty())
        return QStringLiteral("にがては　ありません");
    return QStringLiteral("にがて：") + weak.join(QStringLiteral("、"));
}

QPushButton* Button(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

const QString CardFilter = QStringLiteral("九九カードの　ファイル (*.json)");
// A card file to read may have any name.
const QString CardOrAnyFilter = CardFilter + QStringLiteral(";;すべての　ファイル (*)");
const QString NotWritten = QStringLiteral("ファイルに　かきこめませんでした");
const QString NotRead = QStringLiteral("ファイルを　よめませんでした");

} // namespace

CardWindow::CardWindow(const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , clock_(clock)
    , random_(std::make_unique<SystemRandom>()) {
    setObjectName(QStringLiteral("card-view"));
    setWindowTitle(QStringLiteral("九九カード"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont base = font();
    base.setPixelSize(15);
    setFont(base);
    Build();
    Open();
    Refresh();
    // Another kuku's writes are seen within a second while the card is open; PRAGMA
    // data_version is answered from memory, so the look costs next to nothing.
    watch_ = new QTimer(this);
    watch_->setInterval(1000);
    connect(watch_, &QTimer::timeout, this, &CardWindow::LookForChanges);
    if (store_.IsOpen())
        watch_->start();
}

CardWindow::~CardWindow() = default;

void CardWindow::Build() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(20);
    layout->addWidget(BuildChildren(), 0, 0);
    layout->addWidget(BuildCard(), 0, 1);
    layout->addWidget(BuildAdults(), 1, 0, 1, 2);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("card-message"));
    message_->setWordWrap(true);
    message_->setFont(FontOfSize(message_, 16, true));
    QPalette red = message_->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    message_->setPalette(red);
    message_->setMinimumHeight(24);

    // Shown only while the card keeps its records to look at.
    records_ = new QWidget(this);
    records_->setObjectName(QStringLiteral("card-records"));
    auto* recordsLayout = new QHBoxLayout(records_);
    recordsLayout->setContentsMargins(0, 4, 0, 0);
    recordsNote_ = new QLabel(records_);
    recordsNote_->setObjectName(QStringLiteral("card-records-note"));
    recordsNote_->setWordWrap(true);
    recordsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recordsNote_->setFont(FontOfSize(recordsNote_, 16, true));
    recordsNote_->setPalette(red);
    recordsLayout->addWidget(recordsNote_, 1);
    freshFile_ = Button(QStringLiteral("card-fresh-file"),
                        FromU16(card::RecordsNoteText(card::RecordsNote::FreshFromFile)), records_);
    freshEmpty_ = Button(QStringLiteral("card-fresh-empty"),
                         FromU16(card::RecordsNoteText(card::RecordsNote::FreshEmpty)), records_);
    recordsLayout->addWidget(freshFile_);
    recordsLayout->addWidget(freshEmpty_);
    records_->hide();
    connect(freshFile_, &QPushButton::clicked, this, &CardWindow::FreshFromFile);
    connect(freshEmpty_, &QPushButton::clicked, this, &CardWindow::AskFreshEmpty);
    layout->addWidget(records_, 2, 0, 1, 2);
    layout->addWidget(message_, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

QWidget* CardWindow::BuildChildren() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("こども"), panel);
    heading->setFont(FontOfSize(heading, 18, true));
    layout->addWidget(heading);
    children_ = new QListWidget(panel);
    children_->setObjectName(QStringLiteral("child-list"));
    children_->setAccessibleName(QStringLiteral("こども"));
    children_->setFont(FontOfSize(children_, 18));
    children_->setMinimumWidth(220);
    layout->addWidget(children_, 1);
    name_ = new QLineEdit(panel);
    name_->setObjectName(QStringLiteral("child-name"));
    name_->setPlaceholderText(QStringLiteral("なまえ（２０もじまで）"));
    name_->setAccessibleName(QStringLiteral("なまえ"));
    name_->setFont(FontOfSize(name_, 18));
    layout->addWidget(name_);
    auto* buttons = new QHBoxLayout;
    add_ = Button(QStringLiteral("child-add"), QStringLiteral("くわえる"), panel);
    rename_ = Button(QStringLiteral("child-rename"), QStringLiteral("なまえを　かえる"), panel);
    buttons->addWidget(add_);
    buttons->addWidget(rename_);
    layout->addLayout(buttons);
    remove_ = Button(QStringLiteral("child-remove"), QStringLiteral("この　こを　けす"), panel);
    layout->addWidget(remove_);

    connect(add_, &QPushButton::clicked, this, &CardWindow::AddChild);
    connect(name_, &QLineEdit::returnPressed, this, &CardWindow::AddChild);
    connect(rename_, &QPushButton::clicked, this, &CardWindow::RenameChild);
    connect(remove_, &QPushButton::clicked, this, &CardWindow::AskRemoval);
    connect(children_, &QListWidget::currentRowChanged, this, &CardWindow::ChildChosen);
    return panel;
}

QWidget* CardWindow::BuildCard() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(panel);
    title_->setObjectName(QStringLiteral("card-title"));
    title_->setFont(FontOfSize(title_, 22, true));
    layout->addWidget(title_);

    pages_ = new QStackedWidget(panel);
    auto* welcome = new QLabel(
        QStringLiteral("まだ　だれも　いません。\nひだりの　「なまえ」に　なまえを　いれて、"
                       "「くわえる」を　おしてね。"),
        pages_);
    welcome->setObjectName(QStringLiteral("card-welcome"));
    welcome->setFont(FontOfSize(welcome, 20));
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setWordWrap(true);
    pages_->addWidget(welcome);

    auto* page = new QWidget(pages_);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(20);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(OrderText(card::CheckOrder(column)), page);
        heading->setFont(FontOfSize(heading, 17, true));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    for (int row = 1; row <= 10; ++row) {
        auto* heading = new QLabel(row <= 9 ? QString(QChar(u'０' + row)) + QStringLiteral("のだん")
                                            : QStringLiteral("ぜんぶ"),
                                   page);
        heading->setFont(FontOfSize(heading, 17, true));
        grid->addWidget(heading, row, 0);
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const card::CardCell cell = CellAt(i);
        cells_[i] = new CardCellButton(cell, page);
        cells_[i]->setObjectName(CellName(cell));
        grid->addWidget(cells_[i], cell.row == card::AllRows ? 10 : cell.row, int(cell.order) + 1);
        connect(cells_[i], &QAbstractButton::clicked, this, [this, cell] { OpenCheck(cell); });
    }
    pageLayout->addLayout(grid);

    auto* side = new QVBoxLayout;
    auto* missesHeading = new QLabel(QStringLiteral("にがて"), page);
    missesHeading->setFont(FontOfSize(missesHeading, 17, true));
    side->addWidget(missesHeading);
    auto* missesNote = new QLabel(
        QStringLiteral(
            "さいごの　３かいの　どれかで\nまちがえた　もの。\n３かい　つづけて　あえば　きえます"),
        page);
    missesNote->setFont(FontOfSize(missesNote, 13));
    side->addWidget(missesNote);
    misses_ = new MissMapView(page);
    misses_->setObjectName(QStringLiteral("card-misses"));
    side->addWidget(misses_);
    practise_ = Button(QStringLiteral("card-practise-misses"),
                       QStringLiteral("にがてを\u3000れんしゅう"), page);
    practise_->setFont(FontOfSize(practise_, 17, true));
    practise_->setMinimumHeight(44);
    side->addWidget(practise_);
    side->addStretch(1);
    pageLayout->addLayout(side);
    pageLayout->addStretch(1);
    pages_->addWidget(page);
    // In place of the welcome while records that could not be read show no one: they may hold
    // children still, and saying there is nobody would read as if they were gone.
    auto* unread =
        new QLabel(FromU16(card::RecordsNoteText(card::RecordsNote::NothingRead)), pages_);
    unread->setObjectName(QStringLiteral("card-unread"));
    unread->setFont(FontOfSize(unread, 20));
    unread->setAlignment(Qt::AlignCenter);
    unread->setWordWrap(true);
    pages_->addWidget(unread);
    layout->addWidget(pages_, 1);

    connect(practise_, &QPushButton::clicked, this, &CardWindow::PractiseMisses);
    return panel;
}

// What adults do: the target times, the card's file and the print-out.
QWidget* CardWindow::BuildAdults() {
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 8, 0, 0);

    auto* targets = new QGroupBox(QStringLiteral("めやすの　じかん（おとなが　きめます）"), panel);
    targets->setObjectName(QStringLiteral("card-targets"));
    targets_ = targets;
    auto* fields = new QHBoxLayout(targets);
    const QString names[] = {
        QStringLiteral("card-target-ascending"), QStringLiteral("card-target-descending"),
        QStringLiteral("card-target-shuffled"), QStringLiteral("card-target-all")};
    const QString labels[] = {QStringLiteral("あがり"), QStringLiteral("さがり"),
                              QStringLiteral("バラ"), QStringLiteral("ぜんぶ")};
    for (std::size_t i = 0; i < targetFields_.size(); ++i) {
        auto* label = new QLabel(labels[i], targets);
        auto* field = new QDoubleSpinBox(targets);
        field->setObjectName(names[i]);
        field->setAccessibleName(labels[i] + QStringLiteral("の　めやす"));
        field->setDecimals(1);
        field->setSingleStep(1);
        field->setRange(card::MinTargetTenths / 10.0, card::MaxTargetTenths / 10.0);
        field->setSuffix(QStringLiteral(" びょう"));
        field->setKeyboardTracking(false);
        label->setBuddy(field);
        fields->addWidget(label);
        fields->addWidget(field);
        targetFields_[i] = field;
        connect(field, &QDoubleSpinBox::editingFinished, this, &CardWindow::TargetsEdited);
    }
    layout->addWidget(targets);
    layout->addStretch(1);

    exportAll_ = new QCheckBox(QStringLiteral("みんなの　ぶん"), panel);
    exportAll_->setObjectName(QStringLiteral("card-export-all"));
    export_ = Button(QStringLiteral("card-export"), QStringLiteral("ファイルに　だす"), panel);
    import_ = Button(QStringLiteral("card-import"), QStringLiteral("ファイルから　いれる"), panel);
    print_ = Button(QStringLiteral("card-print"), QStringLiteral("いんさつ（PDF）"), panel);
    for (QWidget* control : {static_cast<QWidget*>(exportAll_), static_cast<QWidget*>(export_),
                             static_cast<QWidget*>(import_), static_cast<QWidget*>(print_)})
        layout->addWidget(control);
    // The chosen child's checks, one by one, above the print-out of its card: the window keeps
    // the width of one row of the adults' controls.
    history_ = Button(QStringLiteral("card-history-open"),
                      FromU16(card::HistoryWordText(card::HistoryWord::Open)), panel);
    auto* chosenChild = new QVBoxLayout;
    chosenChild->addWidget(history_);
    layout->removeWidget(print_);
    chosenChild->addWidget(print_);
    layout->addLayout(chosenChild);
    setTabOrder(import_, history_);
    setTabOrder(history_, print_);
    connect(history_, &QPushButton::clicked, this, &CardWindow::ShowHistory);
    connect(export_, &QPushButton::clicked, this, &CardWindow::Export);
    connect(import_, &QPushButton::clicked, this, &CardWindow::Import);
    connect(print_, &QPushButton::clicked, this, &CardWindow::Print);
    return panel;
}

// Records the store cannot keep the card in are read without writing, as far as they read, and
// shown only to look at; a newer kuku's are not read at all. The file itself stays as it is.
void CardWindow::Open() {
    const std::filesystem::path first = store::DefaultCardStorePath();
    if (first.empty()) {
        keeping_ = Keeping::NotOpened;
        Say(FromU16(card::RefusalText(card::Refusal::RecordsNotOpened)));
        for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (part != message_)
                part->setEnabled(false);
        return;
    }
    path_ = store::CurrentCardStorePath(first);
    std::optional<card::Refusal> refused = store_.Open(path_);
    if (!refused) {
        card::Result<card::CardBook> loaded = store_.Load();
        if (loaded.Ok()) {
            book_ = std::move(loaded).Take();
            keeping_ = Keeping::Kept;
            return;
        }
        refused = loaded.Why();
    }
    if (refused == card::Refusal::RecordsNewer) {
        keeping_ = Keeping::Newer;
        return;
    }
    store::ReadBack back = store::ReadWhatCan(path_);
    book_ = std::move(back.book);
    keeping_ = !back.why                                 ? Keeping::NotWritable
               : back.why == card::Refusal::RecordsNewer ? Keeping::Newer
                                                         : Keeping::Damaged;
    if (keeping_ == Keeping::Newer)
        book_ = {};
}

void CardWindow::ShowKeeping() {
    const bool readOnly = ReadOnly() && keeping_ != Keeping::NotOpened;
    records_->setVisible(readOnly);
    if (!readOnly)
        return;
    const card::RecordsNote note = keeping_ == Keeping::Newer ? card::RecordsNote::Newer
                                   : keeping_ == Keeping::NotWritable
                                       ? card::RecordsNote::NotWritable
                                       : card::RecordsNote::Damaged;
    const QString text = FromU16(card::RecordsNoteText(note)) + QStringLiteral("\n") +
                         FromU16(card::RecordsNoteText(card::RecordsNote::Place)) +
                         QString::fromStdString(path_.string());
    recordsNote_->setText(text);
    recordsNote_->setAccessibleName(text);
    // Starting afresh beside a newer kuku's records would hide them from the adult, who is told
    // to update kuku instead; where nothing can be written, nothing new can be made.
    freshFile_->setVisible(keeping_ == Keeping::Damaged);
    freshEmpty_->setVisible(keeping_ == Keeping::Damaged);
    for (QWidget* control :
         {static_cast<QWidget*>(name_), static_cast<QWidget*>(add_), static_cast<QWidget*>(rename_),
          static_cast<QWidget*>(remove_), static_cast<QWidget*>(practise_), targets_,
          static_cast<QWidget*>(import_), static_cast<QWidget*>(history_)})
        control->setEnabled(false);
    for (CardCellButton* cell : cells_)
        cell->setEnabled(false);
    if (!Chosen())
        pages_->setCurrentIndex(2);
}

bool CardWindow::Apply(const store::CardStore::Operation& operation) {
    if (ReadOnly())
        return false;
    store::CardStore::Outcome outcome = store_.Change(book_, operation);
    if (outcome.refused) {
        Say(FromU16(card::RefusalText(*outcome.refused)));
        if (outcome.reloaded) {
            book_ = std::move(outcome.book);
            Refresh();
        }
        return false;
    }
    book_ = std::move(outcome.book);
    Say({});
    Refresh();
    return true;
}

void CardWindow::LookForChanges() {
    if (ReadOnly() || !store_.ChangedElsewhere())
        return;
    card::Result<card::CardBook> loaded = store_.Load();
    if (!loaded.Ok()) {
        Say(FromU16(card::RefusalText(loaded.Why())));
        return;
    }
    book_ = std::move(loaded).Take();
    Refresh();
}

void CardWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LookForChanges();
}

void CardWindow::Say(const QString& text) {
    message_->setText(text);
    message_->setAccessibleDescription(text);
    if (!text.isEmpty()) {
        QAccessibleEvent alert(message_, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

const card::Child* CardWindow::Chosen() const {
    return book_.chosen ? card::FindChild(book_, *book_.chosen) : nullptr;
}

QString CardWindow::ChosenName() const {
    const card::Child* chosen = Chosen();
    return chosen ? FromU16(chosen->name) : QString();
}

void CardWindow::Refresh() {
    {
        const QSignalBlocker quiet(children_);
        children_->clear();
        for (const card::Child& child : book_.children) {
            children_->addItem(FromU16(child.name));
            if (child.id == book_.chosen)
                children_->setCurrentRow(children_->count() - 1);
        }
    }
    const card::Child* chosen = Chosen();
    rename_->setEnabled(chosen != nullptr);
    remove_->setEnabled(chosen != nullptr);
    export_->setEnabled(!book_.children.empty());
    print_->setEnabled(chosen != nullptr);
    history_->setEnabled(chosen != nullptr);
    pages_->setCurrentIndex(chosen ? 1 : 0);
    if (chosen) {
        const card::CardView view = card::ViewCard(*chosen);
        title_->setText(FromU16(chosen->name) +
                        QStringLiteral("\u3000の\u3000九九カード\u3000\u3000はなまる\u3000") +
                        FullWidthNumber(view.stamps) + QStringLiteral("こ"));
        for (std::size_t i = 0; i < cells_.size(); ++i)
            cells_[i]->SetView(view.At(CellAt(i)));
        const card::MissMap misses = card::Misses(*chosen);
        misses_->SetMisses(misses, MissesInWords(misses));
        practise_->setEnabled(misses.weakCount > 0);
    } else {
        title_->setText(QStringLiteral("九九カード"));
    }
    const card::Targets& targets = book_.targets;
    const int tenths[] = {targets.ascendingTenths, targets.descendingTenths, targets.shuffledTenths,
                          targets.allRowsTenths};
    for (std::size_t i = 0; i < targetFields_.size(); ++i) {
        const QSignalBlocker quiet(targetFields_[i]);
        targetFields_[i]->setValue(tenths[i] / 10.0);
    }
    if (historyDialog_)
        historyDialog_->Redraw();
    ShowKeeping();
}

void CardWindow::AddChild() {
    const std::u16string name = ToU16(name_->text());
    if (Apply([&](const card::CardBook& book) {
            return card::AddChild(book, name, *random_, WallClockMs());
        }))
        name_->clear();
}

void CardWindow::RenameChild() {
    const card::Child* chosen = Chosen();
    if (!chosen)
        return;
    const card::ChildId id = chosen->id;
    const std::u16string name = ToU16(name_->text());
    if (Apply([&](const card::CardBook& book) {
            return card::RenameChild(book, id, name, WallClockMs());
        }))
        name_->clear();
}

// Removing a child loses every check kept for it, so the question says what will go.
void CardWindow::AskRemoval() {
    const card::Child* chosen = Chosen();
    if (!chosen)
        return;
    const card::ChildId id = chosen->id;
    auto* question = new QMessageBox(QMessageBox::Warning, QStringLiteral("けしますか？"),
                                     FromU16(card::RemovalWarning(*chosen)),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("child-remove-confirm"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->button(QMessageBox::Yes)->setText(QStringLiteral("けす"));
    question->button(QMessageBox::No)->setText(QStringLiteral("やめる"));
    question->setDefaultButton(QMessageBox::No);
    connect(question, &QMessageBox::finished, this, [this, id](int answer) {
        if (answer == QMessageBox::Yes)
            Apply([id](const card::CardBook& book) { return card::RemoveChild(book, id); });
    });
    question->open();
}

void CardWindow::ChildChosen(int row) {
    if (row < 0 || row >= int(book_.children.size()))
        return;
    const card::ChildId id = book_.children[std::size_t(row)].id;
    // Records kept only to look at are looked through child by child; the choice is not kept.
    if (ReadOnly()) {
        book_ = card::Choose(book_, id).Value();
        Refresh();
        return;
    }
    if (!Apply([id](const card::CardBook& book) { return card::Choose(book, id); }))
        Refresh();
}

void CardWindow::OpenCheck(card::CardCell cell) {
    if (check_) {
        check_->raise();
        check_->activateWindow();
        return;
    }
    if (!Chosen()) {
        Say(FromU16(card::RefusalText(card::Refusal::NoChildChosen)));
        return;
    }
    OpenCheckFor({Chosen()->id, Chosen()->name, cell, {}, book_.targets});
}

void CardWindow::OpenCheckFor(const card::CheckRequest& request) {
    check_ = new CheckWindow(
        request, clock_, *random_,
        [this, id = request.child](const card::CheckRecord& record) {
            if (Keep(id, record))
                check_->Saved();
            else
                check_->SaveFailed();
        },
        this);
    check_->show();
}

// The check goes to the child it was taken for, even if another kuku chose another meanwhile; one
// removed meanwhile keeps none (Choose refuses it).
bool CardWindow::Keep(card::ChildId child, const card::CheckRecord& record) {
    return Apply([child, &record](const card::CardBook& book) -> card::Result<card::CardBook> {
        card::Result<card::CardBook> chosen = card::Choose(book, child);
        if (!chosen.Ok())
            return chosen;
        return card::Record(chosen.Value(), record);
    });
}

// にがてを　れんしゅう: a バラ of just the にがて facts, which keeps its misses and gives no stamp.
void CardWindow::PractiseMisses() {
    const card::Child* chosen = Chosen();
    if (check_ || !chosen)
        return;
    OpenCheckFor(
        {chosen->id, chosen->name, std::nullopt, card::PracticeFacts(*chosen), book_.targets});
}

void CardWindow::TargetsEdited() {
    auto tenths = [this](std::size_t i) {
        return int(std::lround(targetFields_[i]->value() * 10));
    };
    card::Targets targets{tenths(0), tenths(1), tenths(2), tenths(3)};
    if (targets == book_.targets)
        return;
    if (!Apply([&targets](const card::CardBook& book) { return card::SetTargets(book, targets); }))
        Refresh();
}

// Qt's own dialog on every desktop, the same wherever kuku runs and needing no portal; a path
// can be typed into its name field as well as chosen.
QFileDialog* CardWindow::FileDialog(QFileDialog::AcceptMode mode, const QString& caption,
                                    const QString& filter, const QString& suggested) {
    auto* dialog = new QFileDialog(this, caption);
    dialog->setObjectName(QStringLiteral("card-file-dialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Qt's own words for these would be English: kuku ships no Qt translation.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("ばしょ"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("ファイルめい"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("しゅるい"));
    dialog->setLabelText(QFileDialog::Accept, mode == QFileDialog::AcceptSave
                                                  ? QStringLiteral("ほぞんする")
                                                  : QStringLiteral("ひらく"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("やめる"));
    if (!suggested.isEmpty())
        dialog->selectFile(suggested);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void CardWindow::Export() {
    const bool everyone = exportAll_->isChecked() || !Chosen();
    const card::Result<std::string> file =
        card::Export(book_, everyone ? std::nullopt : book_.chosen);
    if (!file.Ok()) {
        Say(FromU16(card::RefusalText(file.Why())));
        return;
    }
    const QString suggested =
        QStringLiteral("kuku-card-%1.json").arg(everyone ? QStringLiteral("みんな") : ChosenName());
    QFileDialog* dialog = FileDialog(QFileDialog::AcceptSave, QStringLiteral("ファイルに　だす"),
                                     CardFilter, suggested);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    const std::string bytes = file.Value();
    connect(dialog, &QFileDialog::fileSelected, this, [this, bytes](const QString& path) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
            !out.commit()) {
            Say(NotWritten);
            return;
        }
        Say({});
    });
    dialog->open();
}

// The whole file is read and checked before anything is merged, so a bad file changes nothing.
void CardWindow::Import() {
    QFileDialog* dialog = FileDialog(QFileDialog::AcceptOpen,
                                     QStringLiteral("ファイルから　いれる"), CardOrAnyFilter, {});
    connect(dialog, &QFileDialog::fileSelected, this, &CardWindow::ImportFile);
    dialog->open();
}

void CardWindow::ImportFile(const QString& path) {
    ReadCardFile(path, [this](const card::CardBook& incoming) {
        Apply([&incoming](const card::CardBook& book) { return card::Merge(book, incoming); });
    });
}

// Reading and checking a file at the size limit takes a good part of a second, so both happen
// on a thread of their own, into a book of the file's records alone, which `use` gets here once
// it is read (the merge into the card's records, say, quick by comparison). Meanwhile the card
// answers as ever, and a change made in the meantime is kept alongside the file's.
void CardWindow::ReadCardFile(const QString& path, std::function<void(const card::CardBook&)> use) {
    // Known too large by its size, before a byte of it is read.
    if (const QFileInfo info(path); info.isFile() && info.size() > qint64(card::MaxFileBytes)) {
        Say(FromU16(card::RefusalText(card::Refusal::FileTooLarge)));
        return;
    }
    struct Read {
        bool opened = false;
        std::optional<card::Result<card::CardBook>> records;
    };
    auto read = std::make_shared<Read>();
    const std::int64_t now = WallClockMs();
    QThread* reader = QThread::create([path, now, read] {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return;
        // One byte past what the reader takes is enough to know the file is too large.
        const QByteArray bytes = in.read(qint64(card::MaxFileBytes) + 1);
        if (in.error() != QFileDevice::NoError)
            return;
        read->opened = true;
        read->records =
            card::Import({}, std::string_view(bytes.constData(), std::size_t(bytes.size())), now);
    });
    import_->setEnabled(false);
    // The thread's object outlives a window closed meanwhile; its answer then goes nowhere.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, read, use = std::move(use)] {
        import_->setEnabled(store_.IsOpen() && !ReadOnly());
        if (!read->opened || !read->records) {
            Say(NotRead);
            return;
        }
        if (!read->records->Ok()) {
            Say(FromU16(card::RefusalText(read->records->Why())));
            return;
        }
        use(read->records->Value());
    });
    reader->start();
}

void CardWindow::Print() {
    if (!Chosen())
        return;
    QFileDialog* dialog = FileDialog(QFileDialog::AcceptSave, QStringLiteral("いんさつ（PDF）"),
                                     QStringLiteral("PDF (*.pdf)"),
                                     QStringLiteral("kuku-card-%1.pdf").arg(ChosenName()));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const card::Child* chosen = Chosen();
        if (!chosen)
            return;
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            Say(NotWritten);
            return;
        }
        {
            QPdfWriter pdf(&out);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(300);
            pdf.setTitle(FromU16(chosen->name) + QStringLiteral("の　九九カード"));
            pdf.setCreator(QStringLiteral("kuku"));
            PaintCardPage(pdf, *chosen, font());
        }
        if (!out.commit()) {
            Say(NotWritten);
            return;
        }
        Say({});
    });
    dialog->open();
}

// A check recorded by mistake (two quick taps give a 0.1 s stamp) is taken back from the chosen
// child's list of a cell's checks.
void CardWindow::ShowHistory() {
    if (historyDialog_ || !Chosen())
        return;
    const card::ChildId child = Chosen()->id;
    historyDialog_ =
        new CardHistoryDialog([this, child] { return card::FindChild(book_, child); },
                              [this, child](card::CheckId check) {
                                  return Apply([child, check](const card::CardBook& book) {
                                      return card::RemoveCheck(book, child, check);
                                  });
                              },
                              this);
    historyDialog_->open();
}

// A card file's children in a new database beside the damaged one, which stays as it was.
void CardWindow::FreshFromFile() {
    QFileDialog* dialog = FileDialog(
        QFileDialog::AcceptOpen, FromU16(card::RecordsNoteText(card::RecordsNote::FreshFromFile)),
        CardOrAnyFilter, {});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        ReadCardFile(path, [this](const card::CardBook& book) { StartAfresh(book); });
    });
    dialog->open();
}

// Starting with no records at all is asked first: the card the child knew is then not shown.
void CardWindow::AskFreshEmpty() {
    auto* question = new QMessageBox(
        QMessageBox::Question, FromU16(card::RecordsNoteText(card::RecordsNote::FreshEmpty)),
        FromU16(card::RecordsNoteText(card::RecordsNote::FreshQuestion)),
        QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("card-fresh-confirm"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->button(QMessageBox::Yes)
        ->setText(FromU16(card::RecordsNoteText(card::RecordsNote::FreshYes)));
    question->button(QMessageBox::No)
        ->setText(FromU16(card::RecordsNoteText(card::RecordsNote::FreshNo)));
    question->setDefaultButton(QMessageBox::No);
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes)
            StartAfresh({});
    });
    question->open();
}

void CardWindow::StartAfresh(const card::CardBook& book) {
    if (keeping_ != Keeping::Damaged)
        return;
    const card::Result<std::filesystem::path> fresh =
        store::StartAfresh(store::DefaultCardStorePath(), book);
    if (!fresh.Ok()) {
        Say(FromU16(card::RefusalText(fresh.Why())));
        return;
    }
    std::optional<card::Refusal> refused = store_.Open(fresh.Value());
    card::Result<card::CardBook> loaded =
        refused ? card::Result<card::CardBook>(*refused) : store_.Load();
    if (!loaded.Ok()) {
        Say(FromU16(card::RefusalText(loaded.Why())));
        return;
    }
    path_ = fresh.Value();
    book_ = std::move(loaded).Take();
    keeping_ = Keeping::Kept;
    for (QWidget* control : {static_cast<QWidget*>(name_), static_cast<QWidget*>(add_),
                             static_cast<QWidget*>(import_), targets_})
        control->setEnabled(true);
    for (CardCellButton* cell : cells_)
        cell->setEnabled(true);
    Say({});
    Refresh();
}

} // namespace kuku::ui
