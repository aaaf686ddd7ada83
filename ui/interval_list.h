#pragma once

#include <QListWidget>
#include <QSizeF>

namespace kuku::ui {

// A single-selection list whose selection no mouse or keyboard action can clear. ItemIndex()
// is always a valid row once an item has been selected, and ItemIndexChanged fires on every
// change of it and only then.
class IntervalList : public QListWidget {
    Q_OBJECT
public:
    IntervalList(const QStringList& items, qreal scale, QWidget* parent);
    void Place(QPointF topLeft, QSizeF baseSize);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

signals:
    void ItemIndexChanged(int index);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // The arrow, Home, End and page keys select as the core's rule says (drill/keyboard.h).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void OnSelectionChanged();

    qreal scale_;
    int itemIndex_ = -1;
};

} // namespace kuku::ui
