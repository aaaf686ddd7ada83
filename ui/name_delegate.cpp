#include "ui/name_delegate.h"

#include <QApplication>
#include <QPainter>

namespace kuku::ui {
namespace {

// The furigana's size against the name's: large enough to read, small enough to sit above it.
constexpr qreal ReadingScale = 0.55;

QFont ReadingFont(const QFont& name) {
    QFont small = name;
    small.setPixelSize(qMax(9, qRound(name.pixelSize() * ReadingScale)));
    small.setBold(false);
    return small;
}

} // namespace

void NameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString name = item.text;
    item.text.clear();
    // The row's background, selection and focus as the style draws them, the text ours.
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    painter->save();
    const bool selected = item.state & QStyle::State_Selected;
    const QColor ink = item.palette.color(item.state & QStyle::State_Enabled ? QPalette::Normal
                                                                             : QPalette::Disabled,
                                          selected ? QPalette::HighlightedText : QPalette::Text);
    QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    text.adjust(4, 0, -4, 0);

    const QString number = index.data(NumberRole).toString();
    if (!number.isEmpty()) {
        painter->setFont(item.font);
        painter->setPen(ink);
        const QFontMetrics metrics(item.font);
        // Room for two wide digits, so that the names start in one line down the list.
        const int width = metrics.horizontalAdvance(QStringLiteral("００")) + 6;
        painter->drawText(QRect(text.left(), text.top(), width, text.height()),
                          Qt::AlignRight | Qt::AlignVCenter, number);
        text.setLeft(text.left() + width + 6);
    }

    const QString reading = index.data(ReadingRole).toString();
    const QFontMetrics nameMetrics(item.font);
    const QFont small = ReadingFont(item.font);
    const QFontMetrics smallMetrics(small);
    const int lines = nameMetrics.height() + (reading.isEmpty() ? 0 : smallMetrics.height());
    int top = text.top() + qMax(0, (text.height() - lines) / 2);
    // The furigana centred over the name while it fits, as ruby is printed; from the name's start
    // when it is the longer.
    const int nameWidth = qMin(nameMetrics.horizontalAdvance(name), text.width());
    if (!reading.isEmpty()) {
        painter->setFont(small);
        painter->setPen(ink);
        const QString shown = smallMetrics.elidedText(reading, Qt::ElideRight, text.width());
        const int readingWidth = smallMetrics.horizontalAdvance(shown);
        const int left = text.left() + qMax(0, (nameWidth - readingWidth) / 2);
        painter->drawText(QRect(left, top, text.right() - left, smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        top += smallMetrics.height();
    }
    painter->setFont(item.font);
    painter->setPen(ink);
    painter->drawText(QRect(text.left(), top, text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(name, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize NameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QFontMetrics metrics(item.font);
    const QFontMetrics small(ReadingFont(item.font));
    int width = metrics.horizontalAdvance(item.text);
    width = qMax(width, small.horizontalAdvance(index.data(ReadingRole).toString()));
    if (!index.data(NumberRole).toString().isEmpty())
        width += metrics.horizontalAdvance(QStringLiteral("００")) + 12;
    // Every row as tall as one with furigana, so that the list does not jump as readings come.
    return {width + 16, metrics.height() + small.height() + 4};
}

} // namespace kuku::ui
