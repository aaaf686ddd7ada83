/*
 * Measures and paints a check box or radio button in unscaled units, and moves the choice among
 * the order's radio buttons by arrow key. NaturalSize and PaintScaled take the indicator's size
 * from the same style metrics and use the same gap, so a control sized by the first has room for
 * what the second draws. The key handling asks the core's rule for the next order and ends in a
 * click on that order's button.
 */
#include "ui/scaled_button.h"

#include "drill/keyboard.h"

#include <QPainter>
#include <QStylePainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kuku::ui {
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
    // With a 14-pixel indicator and text 40.2 wide this is ceil(14 + 3 + 40.2) = 58, so a fraction
    // of a pixel is never lost.
    return {std::ceil(indicator.width() + LabelSpacing + metrics.horizontalAdvance(button->text())),
            std::max<qreal>(indicator.height(), std::ceil(metrics.height()))};
}

void PaintScaled(QAbstractButton* button, const QStyleOptionButton& option, bool radio,
                 qreal scale) {
    QStylePainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on the painter carries the scale: option.rect is in base units, and scaling it as
    // well would enlarge the drawing twice.
    painter.scale(scale, scale);

    const QSize indicatorSize = IndicatorSize(button, radio);
    QStyleOptionButton indicator = option;
    // In a control 20 high, a 14-pixel indicator starts at y = 3 and the text at x = 14 + 3 = 17.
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
    const std::optional<drill::Key> arrow = key == Qt::Key_Up     ? std::optional(drill::Key::Up)
                                            : key == Qt::Key_Down ? std::optional(drill::Key::Down)
                                            : key == Qt::Key_Left ? std::optional(drill::Key::Left)
                                            : key == Qt::Key_Right
                                                ? std::optional(drill::Key::Right)
                                                : std::nullopt;
    if (!arrow || !radio->parentWidget())
        return false;
    const QString name = radio->objectName();
    // The object name is what ties a button to an Order; a radio button named otherwise returns
    // false and keeps Qt's own key handling.
    const auto order = std::ranges::find_if(drill::AllOrders, [&name](Order order) {
        return name ==
               QLatin1StringView(drill::Name(order).data(), qsizetype(drill::Name(order).size()));
    });
    if (order == drill::AllOrders.end())
        return false;
    const std::optional<Order> to = drill::OrderAfterKey(*order, *arrow);
    if (!to)
        return false;
    // When the rule answers with the same order nothing moves, yet the key still counts as
    // handled, so Qt's own arrow handling does not run.
    if (*to != *order) {
        const std::string_view toName = drill::Name(*to);
        auto* target = radio->parentWidget()->findChild<QRadioButton*>(
            QString::fromLatin1(toName.data(), qsizetype(toName.size())),
            Qt::FindDirectChildrenOnly);
        if (target) {
            target->setFocus(Qt::OtherFocusReason);
            // click() rather than setChecked(), so that clicked is emitted as for a mouse click.
            target->click();
        }
    }
    return true;
}

} // namespace kuku::ui
