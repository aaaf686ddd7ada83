#pragma once

#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSizeF>
#include <QStyleOptionButton>

#include <algorithm>
#include <type_traits>

namespace kuku::ui {

// Shared by the scaled check box and radio button: the size of indicator, gap and text before
// scaling, and the painting of the three.
QSizeF NaturalSize(const QAbstractButton* button, bool radio);
void PaintScaled(QAbstractButton* button, const QStyleOptionButton& option, bool radio,
                 qreal scale);
// An arrow key on one of the order's radio buttons ticks and focuses the one the core's rule
// names (drill/keyboard.h: Qt's own choice follows the buttons' geometry and may jump). Returns
// whether the key was one of these.
bool MoveWithinRadioGroup(QRadioButton* radio, int key);

// A check box or radio button drawn `scale` times larger from its top-left corner. The whole
// scaled rectangle, text included, takes clicks.
template <class Button> class Scaled : public Button {
public:
    Scaled(const QString& text, qreal scale, QWidget* parent)
        : Button(text, parent)
        , scale_(scale) {}

    // An empty base size means the natural size of indicator and text. A text wider than the base
    // size widens the control rather than being cut off.
    void Place(QPointF topLeft, QSizeF baseSize) {
        const QSizeF natural = NaturalSize(this, IsRadio);
        // A natural-size control keeps one pixel to spare, so antialiased ink at the end of the
        // text is not cut at large scale factors.
        baseSize_ = baseSize.isEmpty() ? natural + QSizeF(1, 0) : baseSize;
        baseSize_.setWidth(std::max(baseSize_.width(), natural.width()));
        this->setGeometry(QRectF(topLeft, baseSize_ * scale_).toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        option.rect = QRectF(QPointF(), baseSize_).toAlignedRect();
        PaintScaled(this, option, IsRadio, scale_);
    }
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void keyPressEvent(QKeyEvent* event) override {
        if constexpr (IsRadio) {
            if (MoveWithinRadioGroup(this, event->key())) {
                event->accept();
                return;
            }
        }
        Button::keyPressEvent(event);
    }

private:
    static constexpr bool IsRadio = std::is_base_of_v<QRadioButton, Button>;

    qreal scale_;
    QSizeF baseSize_;
};

using ScaledCheckBox = Scaled<QCheckBox>;
using ScaledRadioButton = Scaled<QRadioButton>;

} // namespace kuku::ui
