#pragma once

// The control kinds of the window, on top of Qt's widgets, behaving the way the drill expects:
// a scale that enlarges text, indicator and clickable area together; labels that wrap and elide
// inside a fixed size; buttons whose caption is never elided; a list whose selection can never be
// cleared.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeF>
#include <QStyleOptionButton>

#include <algorithm>
#include <type_traits>

namespace kuku {

// Shared by the scaled check box and radio button: the size of indicator, gap and text before
// scaling, and the painting of the three.
QSizeF NaturalSize(const QAbstractButton* button, bool radio);
void PaintScaled(QAbstractButton* button, const QStyleOptionButton& option, bool radio,
                 qreal scale);
// Up and Left tick the previous radio button of the group, Down and Right the next, stopping at
// the ends (Qt's own choice follows the buttons' geometry and may jump). Returns whether the key
// was one of these.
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

// The wrapped lines of `text` that fit in `box`, the last one cut with an ellipsis when text
// remains. At least one line is always kept, so a box lower than one line still shows its text.
QStringList FitLabelLines(const QString& text, const QFont& font, QSizeF box);

// A fixed-size text: left-aligned, vertically centred, wrapped at its width and cut with an
// ellipsis when it still does not fit. Takes no mouse input and no focus. Its accessible name is
// its text.
class ScaledLabel : public QLabel {
    Q_OBJECT
public:
    ScaledLabel(const QString& text, qreal scale, QWidget* parent);
    void Place(QPointF topLeft, QSizeF baseSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal scale_;
    QSizeF baseSize_;
};

// A push button whose caption is centred on the whole button and never elided, so a caption as
// wide as the button still shows every character.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    CaptionButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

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

private:
    void OnSelectionChanged();

    qreal scale_;
    int itemIndex_ = -1;
};

} // namespace kuku
