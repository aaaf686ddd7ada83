#include "ui/scaled_button.h"

#include <QPainter>
#include <QStylePainter>
#include <QtMath>

#include <cmath>

namespace kuku {
namespace {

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

QSizeF NaturalSize(const QAbstractButton* button, bool radio) {
    const QSize indicator = IndicatorSize(button, radio);
    const QFontMetricsF metrics(button->font());
    return {std::ceil(indicator.width() + LabelSpacing + metrics.horizontalAdvance(button->text())),
            std::max<qreal>(indicator.height(), std::ceil(metrics.height()))};
}

void PaintScaled(QAbstractButton* button, const QStyleOptionButton& option, bool radio,
                 qreal scale) {
    QStylePainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    const QSize indicatorSize = IndicatorSize(button, radio);
    QStyleOptionButton indicator = option;
    indicator.rect =
        QRect(QPoint(0, (option.rect.height() - indicatorSize.height()) / 2), indicatorSize);
    painter.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                          indicator);

    const int textLeft = indicatorSize.width() + LabelSpacing;
    const QRect textRect(textLeft, 0, option.rect.width() - textLeft, option.rect.height());
    painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         option.palette, button->isEnabled(), option.text, QPalette::WindowText);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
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
    if (step == 0 || !radio->autoExclusive() || !radio->parentWidget())
        return false;
    QList<QRadioButton*> group;
    for (QObject* child : radio->parentWidget()->children()) {
        auto* sibling = qobject_cast<QRadioButton*>(child);
        if (sibling && sibling->autoExclusive() && sibling->isVisible() && sibling->isEnabled())
            group.append(sibling);
    }
    const qsizetype at = group.indexOf(radio);
    const qsizetype to = std::clamp<qsizetype>(at + step, 0, group.size() - 1);
    if (at >= 0 && to != at) {
        group[to]->setFocus(Qt::OtherFocusReason);
        group[to]->click();
    }
    return true;
}

} // namespace kuku
