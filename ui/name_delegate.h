#pragma once

// A child's name as every list of the class shows it: the reading in kana as furigana above the
// name, so that a child who cannot read the kanji yet finds their own, and the class number
// before it where the list has no column of its own for it. The texts come from the card's
// screens; this only lays them out.

#include <QStyledItemDelegate>

namespace kuku::ui {

// An item's reading and number, beside its name (Qt::DisplayRole).
inline constexpr int ReadingRole = Qt::UserRole + 1;
inline constexpr int NumberRole = Qt::UserRole + 2;

class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kuku::ui
