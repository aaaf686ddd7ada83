#include "ui/card_history.h"

#include "ui/appearance.h"
#include "ui/card_paint.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kuku::ui {

CardHistoryDialog::CardHistoryDialog(Events events, QWidget* parent)
    : QDialog(parent)
    , events_(std::move(events)) {
    setObjectName(QStringLiteral("card-history"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);

    auto* choice = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setFont(FontOfSize(label_, 16, true));
    cell_ = new QComboBox(this);
    cell_->setObjectName(QStringLiteral("card-history-cell"));
    cell_->setFont(FontOfSize(cell_, 16));
    label_->setBuddy(cell_);
    choice->addWidget(label_);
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

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("card-history-close"));
    close->setAutoDefault(false);
    close_ = close;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(cell_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            events_.chosen(std::size_t(index));
    });
    connect(close, &QPushButton::clicked, this, [this] { events_.closed(); });
    resize(680, 460);
}

void CardHistoryDialog::reject() {
    events_.closed();
}

void CardHistoryDialog::Draw(const card::CardHistoryView& view) {
    setWindowTitle(label_->text());
    label_->setText(FromU16(view.choiceLabel));
    static_cast<QPushButton*>(close_)->setText(FromU16(view.close.text));
    if (view.choices != shown_.choices) {
        const QSignalBlocker quiet(cell_);
        cell_->clear();
        for (const card::CardHistoryChoice& choice : view.choices)
            cell_->addItem(FromU16(choice.text));
    }
    {
        const QSignalBlocker quiet(cell_);
        cell_->setCurrentIndex(int(view.choice));
    }
    title_->setText(FromU16(view.title));
    setWindowTitle(FromU16(view.title));
    if (view.entries == shown_.entries && view.empty == shown_.empty && !shown_.title.empty()) {
        shown_ = view;
        return;
    }
    shown_ = view;
    while (QLayoutItem* item = entries_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (view.entries.empty()) {
        auto* empty = new QLabel(FromU16(view.empty), list_);
        empty->setObjectName(QStringLiteral("card-history-empty"));
        empty->setFont(FontOfSize(empty, 16));
        entries_->addWidget(empty, 0, 0);
        return;
    }
    // Tab goes from the choice down the list's buttons to the one that closes it, as they stand.
    QWidget* before = cell_;
    int row = 0;
    for (const card::CardHistoryEntry& entry : view.entries) {
        auto* text = new QLabel(FromU16(entry.line), list_);
        text->setObjectName(QStringLiteral("card-history-entry-") + QString::number(row + 1));
        text->setFont(FontOfSize(text, 16));
        auto* remove = new QPushButton(FromU16(entry.remove.text), list_);
        remove->setObjectName(QString::fromStdString(entry.removeId));
        remove->setAccessibleName(FromU16(entry.remove.name));
        remove->setEnabled(entry.remove.enabled);
        remove->setAutoDefault(false);
        entries_->addWidget(text, row, 0);
        entries_->addWidget(remove, row, 1);
        setTabOrder(before, remove);
        before = remove;
        connect(remove, &QPushButton::clicked, this,
                [this, index = std::size_t(row)] { events_.remove(index); });
        ++row;
    }
    setTabOrder(before, close_);
    entries_->setColumnStretch(0, 1);
}

} // namespace kuku::ui
