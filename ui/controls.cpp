/*
 * Sizes and paints the controls by hand, taking indicators, bevels and colours from Qt's style.
 * The scaled check boxes, radio buttons and labels keep their size in unscaled units: the geometry
 * is that size times the scale, and the painter is scaled by the same factor, so text is measured
 * and wrapped alike at every scale. IntervalList enlarges its font instead and lets Qt lay out the
 * rows. Its selectionCommand() limits what a click or key may select, and OnSelectionChanged()
 * remembers the row and signals a change.
 */
#include "controls.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>

#include <cmath>

namespace kuku {
namespace {

// Draws an item's text from the very left of the row and never elides it: the interval texts
// are as wide as the list. The selection shows; a focus frame on an item does not.
class IntervalItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes: the style draws the row with its text removed, so background and
    // selection look native, then the text is drawn here, free of the style's margins and eliding.
    // The view is taken from the option, which must therefore name its widget.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.state &= ~QStyle::State_HasFocus;
        const QString text = item.text;
        item.text.clear();
        const QWidget* view = item.widget;
        view->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const bool selected = item.state & QStyle::State_Selected;
        // The view uses one painter for all rows, so font and pen are put back for the next one.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(item.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Indicator and text sit closer than the style's default, so that the option texts fit the
// window's tight layout.
constexpr int LabelSpacing = 3;

QSize IndicatorSize(const QWidget* widget, bool radio) {
    const QStyle* style = widget->style();
    if (radio)
        return {style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget),
                style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, widget)};
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
            style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget)};
}

} // namespace

// With an indicator 13 wide and a text of 40.2, the width is 13 + 3 + 40.2 = 56.2, rounded up to
// 57 so that the last letter has room. The height is that of the taller of the two.
QSizeF NaturalSize(const QAbstractButton* button, bool radio) {
    const QSize indicator = IndicatorSize(button, radio);
    const QFontMetricsF metrics(button->font());
    return {std::ceil(indicator.width() + LabelSpacing + metrics.horizontalAdvance(button->text())),
            std::max<qreal>(indicator.height(), std::ceil(metrics.height()))};
}

// option.rect is in unscaled units. After painter.scale() everything here is too, and a scale of 2
// makes each unit two pixels.
void PaintScaled(QAbstractButton* button, const QStyleOptionButton& option, bool radio,
                 qreal scale) {
    QStylePainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    const QSize indicatorSize = IndicatorSize(button, radio);
    QStyleOptionButton indicator = option;
    // Centred in the height: an indicator 13 high in a row of 20 starts at (20 - 13) / 2 = 3.
    indicator.rect =
        QRect(QPoint(0, (option.rect.height() - indicatorSize.height()) / 2), indicatorSize);
    painter.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                          indicator);

    // Must use the same gap as NaturalSize(), or a control of natural size would cut its text.
    const int textLeft = indicatorSize.width() + LabelSpacing;
    const QRect textRect(textLeft, 0, option.rect.width() - textLeft, option.rect.height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         option.palette, button->isEnabled(), option.text, QPalette::WindowText);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // initFrom() sets the rectangle to the whole scaled button, so the frame's own rectangle,
        // one unit wider than the text on each side, has to be set after it.
        focus.initFrom(button);
        focus.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, option.text)
                         .adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool MoveWithinRadioGroup(QRadioButton* radio, int key) {
    const int step = key == Qt::Key_Up || key == Qt::Key_Left      ? -1
                     : key == Qt::Key_Down || key == Qt::Key_Right ? 1
                                                                   : 0;
    // False leaves the key to Qt's own handling.
    if (step == 0 || !radio->autoExclusive() || !radio->parentWidget())
        return false;
    // The group is every visible, enabled, auto-exclusive radio button under the same parent, in
    // the order of the parent's children and not by position on screen.
    QList<QRadioButton*> group;
    for (QObject* child : radio->parentWidget()->children()) {
        auto* sibling = qobject_cast<QRadioButton*>(child);
        if (sibling && sibling->autoExclusive() && sibling->isVisible() && sibling->isEnabled())
            group.append(sibling);
    }
    const qsizetype at = group.indexOf(radio);
    // Of three buttons, Down on the last gives 2 + 1 = 3, held to 2. That is where it already was,
    // so nothing moves, yet the key still counts as handled and Qt does not act on it.
    const qsizetype to = std::clamp<qsizetype>(at + step, 0, group.size() - 1);
    if (at >= 0 && to != at) {
        group[to]->setFocus(Qt::OtherFocusReason);
        // click() ticks the button and emits the same signals as a mouse click.
        group[to]->click();
    }
    return true;
}

QStringList FitLabelLines(const QString& text, const QFont& font, QSizeF box) {
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word only when the word alone is wider than the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        const bool fits = (lines.size() + 1) * metrics.height() <= box.height();
        if (!fits && !lines.isEmpty()) {
            // No room for this line: the previous one takes the rest of the text, elided.
            const int start = layout.lineAt(lines.size() - 1).textStart();
            lines.back() = metrics.elidedText(text.mid(start), Qt::ElideRight, box.width());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
        // Reached only for the first line, in a box lower than one line: it is kept all the same,
        // with the whole text elided into it.
        if (!fits) {
            const QString rest = text.mid(line.textStart());
            lines.back() = metrics.elidedText(rest, Qt::ElideRight, box.width());
            break;
        }
    }
    layout.endLayout();
    return lines;
}

ScaledLabel::ScaledLabel(const QString& text, qreal scale, QWidget* parent)
    : QLabel(text, parent)
    , scale_(scale) {
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Only the size is scaled; topLeft is already in the parent's pixels. toAlignedRect() rounds
// outward, so a fraction of a pixel is never lost. Call this before the first paint, which wraps
// the text to baseSize_.
void ScaledLabel::Place(QPointF topLeft, QSizeF baseSize) {
    baseSize_ = baseSize;
    setGeometry(QRectF(topLeft, baseSize * scale_).toAlignedRect());
}

void ScaledLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale_, scale_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));

    const QStringList lines = FitLabelLines(text(), font(), baseSize_);
    const QFontMetricsF metrics(font());
    // Two lines of 15 in a height of 40 start at (40 - 30) / 2 = 5. In a box lower than its one
    // line the start is negative, and the text is cut equally above and below.
    qreal y = (baseSize_.height() - lines.size() * metrics.height()) / 2;
    for (const QString& line : lines) {
        // drawText() at a point places the baseline there, hence the ascent added to the top of
        // the line.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.height();
    }
}

CaptionButton::CaptionButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

// The style draws only the button's body. The caption then gets the full rectangle, not the
// smaller one the style would leave for it.
void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.drawItemText(rect(), Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(),
                         text(), QPalette::ButtonText);
}

IntervalList::IntervalList(const QStringList& items, qreal scale, QWidget* parent)
    : QListWidget(parent)
    , scale_(scale) {
    QFont scaledFont = font();
    // The font must be sized in pixels: for one sized in points pixelSize() is -1. At a scale of
    // 1.5, 12 pixels become 18.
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

    const int itemHeight = qCeil(QFontMetricsF(scaledFont).height());
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        // Makes each row exactly one text line high, without the style's padding.
        item->setSizeHint(QSize(0, itemHeight));
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IntervalList::OnSelectionChanged);
}

void IntervalList::Place(QPointF topLeft, QSizeF baseSize) {
    setGeometry(QRectF(topLeft, baseSize * scale_).toAlignedRect());
}

// Selects through selectionCommand(), so a new row also emits ItemIndexChanged. An index outside
// the list gives an invalid model index, and the selection stays as it was.
void IntervalList::SetItemIndex(int index) {
    setCurrentIndex(model()->index(index, 0));
}

QItemSelectionModel::SelectionFlags IntervalList::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // Only ever "select this one": Ctrl+click, Ctrl+Space and presses on empty space cannot
    // deselect.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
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
    // Restoring a cleared selection calls this slot again with the remembered row; it ends here,
    // without a signal.
    if (row == itemIndex_)
        return;
    // Stored before the signal, so that a receiver calling ItemIndex() gets the new row.
    itemIndex_ = row;
    emit ItemIndexChanged(row);
}

} // namespace kuku
