/*
 * Builds a list in which one row stays chosen and paints its texts unshortened. Mouse presses and
 * keys pass through selectionCommand and moveCursor, and SetItemIndex goes through the view's
 * current index. All of them end in the selection model, whose selectionChanged signal runs
 * OnSelectionChanged. That slot alone updates itemIndex_ and emits ItemIndexChanged.
 */
#include "ui/interval_list.h"

#include "drill/keyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <optional>

namespace kuku::ui {
namespace {

// Draws an item's text from the very left of the row and never elides it: the interval texts
// are as wide as the list. The selection shows; a focus frame on an item does not.
class IntervalItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.state &= ~QStyle::State_HasFocus;
        // The text is taken out before the style draws the row, so the style paints only the
        // background and selection, and the text is not drawn twice.
        const QString text = item.text;
        item.text.clear();
        const QWidget* view = item.widget;
        view->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const bool selected = item.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(item.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

} // namespace

IntervalList::IntervalList(const QStringList& items, qreal scale, QWidget* parent)
    : QListWidget(parent)
    , scale_(scale) {
    QFont scaledFont = font();
    // Needs a font sized in pixels, as QFont reports -1 for one sized in points. 12 pixels at
    // scale 1.5 become 18.
    scaledFont.setPixelSize(qRound(scaledFont.pixelSize() * scale));
    setFont(scaledFont);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new IntervalItemDelegate(this));

    // The chosen interval stays clearly marked when the focus is elsewhere.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    // Rounded up so that a fractional height cuts off no glyph. The rows keep this height even if
    // the list is given another font later.
    const int itemHeight = qCeil(QFontMetricsF(scaledFont).height());
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setSizeHint(QSize(0, itemHeight));
    }
    // Connected before a caller can choose a row, so the first SetItemIndex is recorded too.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IntervalList::OnSelectionChanged);
}

void IntervalList::Place(QPointF topLeft, QSizeF baseSize) {
    // Only the size is scaled, not the corner. At scale 1.5, x 10.5 and width 100 span 10.5 to
    // 160.5, which widens to whole pixels 10 to 161.
    setGeometry(QRectF(topLeft, baseSize * scale_).toAlignedRect());
}

void IntervalList::SetItemIndex(int index) {
    // A row out of range gives an invalid index; selectionCommand answers it with NoUpdate, so the
    // choice stays.
    setCurrentIndex(model()->index(index, 0));
}

QItemSelectionModel::SelectionFlags IntervalList::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // Only ever "select this one": Ctrl+click, Ctrl+Space and presses on empty space cannot
    // deselect.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    // Also reached with a null event, when the row is set from code.
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

QModelIndex IntervalList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    struct Move {
        CursorAction action;
        drill::Key key;
    };
    static constexpr Move Moves[] = {
        {MoveUp, drill::Key::Up},         {MoveDown, drill::Key::Down},
        {MoveHome, drill::Key::Home},     {MoveEnd, drill::Key::End},
        {MovePageUp, drill::Key::PageUp}, {MovePageDown, drill::Key::PageDown},
    };
    for (const Move& move : Moves) {
        if (move.action == action) {
            if (const std::optional<int> row =
                    drill::ItemAfterKey(currentIndex().row(), count(), move.key))
                return model()->index(*row, 0);
        }
    }
    // Reached for actions outside the table and when ItemAfterKey names no row.
    return QListWidget::moveCursor(action, modifiers);
}

void IntervalList::OnSelectionChanged() {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        // Whatever cleared it, the last choice comes back.
        if (itemIndex_ >= 0)
            selectionModel()->select(model()->index(itemIndex_, 0),
                                     QItemSelectionModel::ClearAndSelect);
        return;
    }
    const int row = selected.first().row();
    // Ends the nested call made by the restoring select above: with row 3 restored, 3 equals
    // itemIndex_ and no signal goes out.
    if (row == itemIndex_)
        return;
    // Stored before the signal, so a handler that calls ItemIndex() reads the new row.
    itemIndex_ = row;
    emit ItemIndexChanged(row);
}

} // namespace kuku::ui
