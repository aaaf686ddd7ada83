// The window at the screen's scale factor (run with QT_SCALE_FACTOR 1, 1.5 and 2): every text
// fits its control, and no text reaches into another control.

#include "ui_test_support.h"

using namespace kuku;
using namespace kuku::test_support;

namespace {

// The part of a control's own rendering that is not the window's background, in the form's
// logical coordinates.
QRectF InkRect(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QColor background = widget->window()->palette().color(QPalette::Window);
    const qreal ratio = image.devicePixelRatio();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int diff = std::max({std::abs(c.red() - background.red()),
                                       std::abs(c.green() - background.green()),
                                       std::abs(c.blue() - background.blue())});
            if (diff > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    const QRectF device(left, top, right - left + 1, bottom - top + 1);
    return QRectF(device.topLeft() / ratio, device.size() / ratio).translated(widget->pos());
}

} // namespace

class ScalingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        qInfo("scale factor %s", qgetenv("QT_SCALE_FACTOR").constData());
    }

    void optionTextsStayInsideTheirControlsAndOffOthers() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 13)); // shows しきは なに too
        QList<QWidget*> controls;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                controls.append(child);
        for (QWidget* control : controls) {
            if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control))
                continue;
            const QRectF ink = InkRect(control);
            QVERIFY2(!ink.isEmpty(), qPrintable(control->objectName()));
            // Ink up to the very edge would mean the text is cut there.
            QVERIFY2(ink.right() < control->geometry().right() + 1 - 0.5,
                     qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                if (other == control)
                    continue;
                QVERIFY2(!ink.intersects(QRectF(other->geometry())),
                         qPrintable(control->objectName() + QStringLiteral(" reaches into ") +
                                    other->objectName()));
            }
        }
    }

    void buttonCaptionsFitTheirButtons() {
        TForm4 form;
        for (int number = 1; number <= 3; ++number) {
            QPushButton* button = Button(form, number);
            QVERIFY(QFontMetricsF(button->font()).horizontalAdvance(button->text()) <=
                    button->width());
        }
    }

    // Every text a drill can put in a label shows whole, on one line.
    void everyDrillTextFitsItsLabel() {
        TForm4 form;
        const Drill& drill = form.CurrentDrill();
        auto fits = [&form](int number, const QString& text) {
            QLabel* label = Label(form, number);
            const QSizeF box = QSizeF(label->size()) / 2; // labels are drawn at twice their size
            return FitLabelLines(text, label->font(), box) == QStringList{text};
        };
        const QChar space(0x3000);
        QVERIFY(fits(4, QStringLiteral("ぜんぶ　おしまいです")));
        for (const auto& row : drill.Facts()) {
            for (const Fact& fact : row) {
                const QString expression = QString::fromStdU16String(fact.Expression);
                const QString product = QString::fromStdU16String(fact.Product);
                const QString reading = QString::fromStdU16String(fact.ExpressionReading);
                const QString productReading = QString::fromStdU16String(fact.ProductReading);
                QVERIFY2(fits(1, expression), qPrintable(expression));
                QVERIFY2(fits(3, product), qPrintable(product));
                QVERIFY2(fits(4, reading + space + productReading), qPrintable(expression));
                QVERIFY2(fits(4, QString(reading.size(), space) + productReading),
                         qPrintable(expression));
            }
        }
    }
};

QTEST_MAIN(ScalingTest)
#include "scaling_test.moc"
