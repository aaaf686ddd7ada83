// The window at the screen's scale factor (run with QT_SCALE_FACTOR 1, 1.5 and 2): every text
// fits its control, and no text reaches into another control.

#include "tests/ui/ui_test_support.h"

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

// Measures text against the geometry of the real window's controls, in three independent tests
// that each build their own form. The option test shows the window and works from the pixels
// actually drawn, while the button and label tests leave it unshown and work from font metrics or
// the label line fitter. The scale factor comes from the environment, so one run covers one
// factor.
class ScalingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        // Qt reads the variable when the application object is created, before this slot runs, so
        // this only records it in the log; unset, it prints as empty.
        qInfo("scale factor %s", qgetenv("QT_SCALE_FACTOR").constData());
    }

    void optionTextsStayInsideTheirControlsAndOffOthers() {
        MainWindow form;
        ShowActive(form);
        Click(BoxOf(form, Box::AllRows)); // shows しきは なに too
        QList<QWidget*> controls;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                controls.append(child);
        for (QWidget* control : controls) {
            // Other controls are not measured themselves but stay in the list as neighbours the
            // ink must not reach.
            if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control))
                continue;
            // Ink is measured from the control's own corner; moving it by pos() puts it in the
            // form's coordinates, as the siblings' geometry is.
            const QRectF ink = InkRect(control).translated(control->pos());
            // An empty rectangle intersects nothing, so without this check a control that drew no
            // text would pass.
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
        MainWindow form;
        for (QPushButton* button : {StartTimedButton(form), StepButton(form), QuitButton(form)}) {
            QVERIFY2(QFontMetricsF(button->font()).horizontalAdvance(button->text()) <=
                         button->width(),
                     qPrintable(button->objectName()));
        }
    }

    // Every text a drill can put in a label shows whole, on one line.
    void everyDrillTextFitsItsLabel() {
        MainWindow form;
        // Equality with a one-item list rejects both a wrapped and an altered text.
        auto fits = [&form](Label which, const QString& text) {
            QLabel* label = LabelOf(form, which);
            const QSizeF box = QSizeF(label->size()) / 2; // labels are drawn at twice their size
            return FitLabelLines(text, label->font(), box) == QStringList{text};
        };
        const QChar space(0x3000);
        QVERIFY(fits(Label::Reading, QStringLiteral("ぜんぶ　おしまいです")));
        for (const auto& row : Facts()) {
            for (const Fact& fact : row) {
                const QString expression = QString::fromStdU16String(fact.Expression);
                const QString product = QString::fromStdU16String(fact.Product);
                const QString reading = QString::fromStdU16String(fact.ExpressionReading);
                const QString productReading = QString::fromStdU16String(fact.ProductReading);
                QVERIFY2(fits(Label::Question, expression), qPrintable(expression));
                QVERIFY2(fits(Label::Answer, product), qPrintable(product));
                QVERIFY2(fits(Label::Reading, reading + space + productReading),
                         qPrintable(expression));
                // The reading's place is held by as many full-width spaces, with no separator
                // added: five characters become five spaces before the product's reading.
                QVERIFY2(fits(Label::Reading, QString(reading.size(), space) + productReading),
                         qPrintable(expression));
            }
        }
    }
};

QTEST_MAIN(ScalingTest)
#include "scaling_test.moc"
