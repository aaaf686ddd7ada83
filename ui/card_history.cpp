/*
 * Lists the chosen child's past checks of one cell, or the practices, and lets one be removed
 * after a question. The combo box's index is the only record of the choice; CellOfIndex and
 * IndexOfCell translate between it and a cell. Each change of it runs Redraw, which asks chosen_
 * for the child and builds the rows from nothing. A row's button leads to AskRemoval, which on a
 * yes hands the check's id to remove_ and then redraws, so the dialog itself never edits the
 * child.
 */
#include "ui/card_history.h"

#include "card/check_history.h"
#include "ui/appearance.h"
#include "ui/card_paint.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kuku::ui {

namespace {

QString Word(card::HistoryWord word) {
    return FromU16(card::HistoryWordText(word));
}

// The choice's entries: 段 1 to 9 by order, ぜんぶ, then the practices (index 28).
constexpr int PracticeIndex = 28;

// Index 19 gives row 19 / 3 + 1 = 7 with order value 19 % 3 = 1. Index 27 must be caught first, or
// the same sum would give row 10. No value means the practices, and -1, a combo box with nothing
// chosen, reads the same way.
std::optional<card::CardCell> CellOfIndex(int index) {
    if (index == 27)
        return card::CardCell{card::AllRows, card::CheckOrder::Ascending};
    if (index < 0 || index >= PracticeIndex)
        return std::nullopt;
    return card::CardCell{index / 3 + 1, card::CheckOrder(index % 3)};
}

// The inverse of CellOfIndex: row 7 with order value 1 gives 6 * 3 + 1 = 19. For AllRows the order
// is ignored.
int IndexOfCell(std::optional<card::CardCell> cell) {
    if (!cell)
        return PracticeIndex;
    return cell->row == card::AllRows ? 27 : (cell->row - 1) * 3 + int(cell->order);
}

// When the check was done on this computer's clock, in minutes from midnight.
int MinuteOfDay(std::int64_t recordedAtMs) {
    const QTime time = QDateTime::fromMSecsSinceEpoch(recordedAtMs).time();
    return time.hour() * 60 + time.minute();
}

} // namespace

// `chosen` is called before the constructor returns, so it must be ready to answer by then; it may
// give null.
CardHistoryDialog::CardHistoryDialog(std::function<const card::Child*()> chosen,
                                     std::function<bool(card::CheckId)> remove, QWidget* parent)
    : QDialog(parent)
    , chosen_(std::move(chosen))
    , remove_(std::move(remove)) {
    setObjectName(QStringLiteral("card-history"));
    setWindowTitle(Word(card::HistoryWord::Open));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);

    auto* choice = new QHBoxLayout;
    auto* label = new QLabel(Word(card::HistoryWord::Choice), this);
    label->setFont(FontOfSize(label, 16, true));
    cell_ = new QComboBox(this);
    cell_->setObjectName(QStringLiteral("card-history-cell"));
    cell_->setFont(FontOfSize(cell_, 16));
    for (int i = 0; i <= PracticeIndex; ++i)
        cell_->addItem(FromU16(card::HistoryChoiceText(CellOfIndex(i))));
    label->setBuddy(cell_);
    choice->addWidget(label);
    choice->addWidget(cell_);
    choice->addStretch(1);
    layout->addLayout(choice);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("card-history-title"));
    title_->setFont(FontOfSize(title_, 18, true));
    layout->addWidget(title_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    list_ = new QWidget(scroll);
    list_->setObjectName(QStringLiteral("card-history-list"));
    auto* listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    entries_ = new QGridLayout;
    entries_->setHorizontalSpacing(16);
    entries_->setVerticalSpacing(6);
    listLayout->addLayout(entries_);
    listLayout->addStretch(1);
    scroll->setWidget(list_);
    layout->addWidget(scroll, 1);

    auto* close = new QPushButton(Word(card::HistoryWord::Close), this);
    close->setObjectName(QStringLiteral("card-history-close"));
    // Buttons in a dialog are auto-default, so Enter elsewhere in the dialog could otherwise press
    // this one.
    close->setAutoDefault(false);
    // Redraw ends its tab chain at this button, so it must be set before the first Redraw below.
    close_ = close;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The list opens on the cell of the newest check, the one a slip most likely made.
    if (const card::Child* child = chosen_(); child && !child->checks.empty()) {
        const card::CheckRecord& newest = child->checks.back();
        // This comes before the connect, so the constructor draws the list just once, at its end.
        // Without checks the choice stays on its first entry.
        cell_->setCurrentIndex(IndexOfCell(
            newest.mode == card::CheckMode::Practice ? std::nullopt : std::optional(newest.cell)));
    }
    connect(cell_, &QComboBox::currentIndexChanged, this, &CardHistoryDialog::Redraw);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(680, 460);
    Redraw();
}

std::optional<card::CardCell> CardHistoryDialog::Cell() const {
    return CellOfIndex(cell_->currentIndex());
}

void CardHistoryDialog::Redraw() {
    // takeAt hands over the layout item but not its widget, so both are deleted; it returns null
    // once the grid is empty.
    while (QLayoutItem* item = entries_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<card::CardCell> cell = Cell();
    title_->setText(FromU16(card::HistoryTitle(cell)));
    // Asked for anew on each redraw rather than kept, since a removal may change what the pointer
    // refers to.
    const card::Child* child = chosen_();
    const std::vector<card::CheckRecord> checks =
        child ? card::History(*child, cell) : std::vector<card::CheckRecord>{};
    if (checks.empty()) {
        auto* empty = new QLabel(Word(card::HistoryWord::Empty), list_);
        empty->setObjectName(QStringLiteral("card-history-empty"));
        empty->setFont(FontOfSize(empty, 16));
        entries_->addWidget(empty, 0, 0);
        return;
    }
    int row = 0;
    // Tab goes from the choice down the list's けす to とじる, as they stand.
    QWidget* before = cell_;
    for (const card::CheckRecord& record : checks) {
        const QString line = FromU16(card::HistoryLine(record, MinuteOfDay(record.recordedAtMs)));
        const QString n = QString::number(row + 1);
        auto* text = new QLabel(line, list_);
        text->setObjectName(QStringLiteral("card-history-entry-") + n);
        text->setFont(FontOfSize(text, 16));
        auto* remove = new QPushButton(Word(card::HistoryWord::Remove), list_);
        remove->setObjectName(QStringLiteral("card-remove-check-") + n);
        remove->setAccessibleName(Word(card::HistoryWord::Remove) + QStringLiteral("\u3000") +
                                  line);
        // Keeps Enter in the choice from pressing a removal button.
        remove->setAutoDefault(false);
        entries_->addWidget(text, row, 0);
        entries_->addWidget(remove, row, 1);
        setTabOrder(before, remove);
        before = remove;
        // The handler holds copies of the record and its line, because `checks` is gone by the
        // time the button is clicked.
        connect(remove, &QPushButton::clicked, this,
                [this, record, line] { AskRemoval(record, line); });
        ++row;
    }
    setTabOrder(before, close_);
    entries_->setColumnStretch(0, 1);
}

// Like removing a child: the question names what goes, and やめる is where Enter lands.
void CardHistoryDialog::AskRemoval(const card::CheckRecord& record, const QString& line) {
    auto* question = new QMessageBox(QMessageBox::Warning, Word(card::HistoryWord::Open),
                                     Word(card::HistoryWord::Question) + QChar(u'\n') + line,
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("card-remove-check-confirm"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->button(QMessageBox::Yes)->setText(Word(card::HistoryWord::Remove));
    question->button(QMessageBox::No)->setText(Word(card::HistoryWord::Keep));
    question->setDefaultButton(QMessageBox::No);
    // `record` refers into the clicked button's handler, which goes when Redraw deletes the
    // button, so the answer's handler carries its own copy of the id. The question's open()
    // returns at once, before any answer.
    const card::CheckId id = record.id;
    connect(question, &QMessageBox::finished, this, [this, id](int answer) {
        if (answer == QMessageBox::Yes)
            remove_(id);
        Redraw();
        // Redraw has deleted the button that was clicked, so the focus goes to the choice, which
        // lasts as long as the dialog.
        cell_->setFocus();
    });
    question->open();
}

} // namespace kuku::ui
