// The window at the screen's scale factor (run with QT_SCALE_FACTOR 1, 1.5 and 2): every text
// fits its control, and no text reaches into another control.

#include "ui_test_support.h"

using namespace kuku;
using namespace kuku::test_support;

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
            const QRectF ink = InkRect(control).translated(control->pos());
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
