#pragma once

#include <QLabel>
#include <QSizeF>

namespace kuku::ui {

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

} // namespace kuku::ui
