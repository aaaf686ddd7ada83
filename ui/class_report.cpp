#include "ui/class_report.h"

#include "ui/appearance.h"
#include "ui/card_paint.h"
#include "ui/phrase_text.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kuku::ui {

// Marks a line: with a refused file's line, at the item's data, for whoever reads the list.
constexpr int RefusedRole = Qt::UserRole + 1;

ClassReportDialog::ClassReportDialog(std::function<void()> closed, QWidget* parent)
    : QDialog(parent)
    , closed_(std::move(closed)) {
    setObjectName(QStringLiteral("class-report"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("class-report-heading"));
    heading_->setFont(FontOfSize(heading_, 20, true));
    layout->addWidget(heading_);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("class-report-summary"));
    summary_->setFont(FontOfSize(summary_, 16, true));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("class-report-lines"));
    lines_->setFont(FontOfSize(lines_, 15));
    lines_->setWordWrap(true);
    lines_->setUniformItemSizes(false);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(lines_, 1);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("class-report-close"));
    close_->setFont(FontOfSize(close_, 16, true));
    close_->setMinimumHeight(40);
    close_->setDefault(true);
    layout->addWidget(close_, 0, Qt::AlignRight);
    connect(close_, &QPushButton::clicked, this, &ClassReportDialog::reject);
    resize(720, 540);
}

void ClassReportDialog::Draw(const card::CardReportView& view) {
    setWindowTitle(FromU16(view.heading.text));
    heading_->setText(FromU16(view.heading.text));
    heading_->setAccessibleName(FromU16(view.heading.name));
    ShowPhrases(*summary_, view.summary);
    summary_->setAccessibleName(FromU16(view.summary));
    close_->setText(FromU16(view.close.text));
    close_->setAccessibleName(FromU16(view.close.name));
    if (view.lines != shown_.lines || view.refused != shown_.refused) {
        lines_->clear();
        const QIcon refusedIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
        QListWidgetItem* firstRefused = nullptr;
        for (std::size_t i = 0; i < view.lines.size(); ++i) {
            // Wrapped between phrases only, as the card's labels are; read out as said.
            auto* item = new QListWidgetItem(PhraseJoined(view.lines[i]), lines_);
            item->setData(Qt::AccessibleTextRole, FromU16(view.lines[i]));
            const bool refused = i < view.refused.size() && view.refused[i];
            item->setData(RefusedRole, refused);
            if (refused) {
                // Marked by more than its colour, for a screen in black and white.
                item->setIcon(refusedIcon);
                item->setForeground(QColor(0xC0, 0x10, 0x10));
                QFont bold = lines_->font();
                bold.setBold(true);
                item->setFont(bold);
                if (!firstRefused)
                    firstRefused = item;
            }
        }
        // What was not taken is what the teacher must see to: in view from the first.
        if (firstRefused)
            lines_->scrollToItem(firstRefused, QAbstractItemView::PositionAtCenter);
    }
    const bool fresh = view.serial != shown_.serial;
    shown_ = view;
    if (fresh && isVisible())
        close_->setFocus(Qt::OtherFocusReason);
}

// The report is read, then closed: its close button has the focus from the first.
void ClassReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    close_->setFocus(Qt::OtherFocusReason);
}

void ClassReportDialog::reject() {
    QDialog::reject();
    closed_();
}

} // namespace kuku::ui
