// No control covers another: in every state the window can be in, the rectangles that take a
// control's clicks (its whole geometry) stay apart, and the reverse-quiz box still shows its
// text whole beside the interval list.

#include "tests/ui/ui_test_support.h"

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

class OverlapTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void noTwoControlsShareAPixel_data() {
        QTest::addColumn<QList<Box>>("clicks"); // check boxes clicked, in order
        QTest::addColumn<bool>("reverseShown");
        QTest::newRow("at start") << QList<Box>{} << false;
        QTest::newRow("all rows unticked") << QList<Box>{Box::AllRows} << true;
        QTest::newRow("one row, reverse quiz ticked")
            << QList<Box>{Box::Row3, Box::ReverseQuiz} << true;
        QTest::newRow("two rows") << QList<Box>{Box::Row3, Box::Row4} << false;
        QTest::newRow("rows 0 to 9") << QList<Box>{Box::AllRowsWithZero} << false;
        QTest::newRow("every option ticked")
            << QList<Box>{Box::Row9, Box::ReverseQuiz, Box::ShowReading, Box::TimesZero} << true;
    }

    void noTwoControlsShareAPixel() {
        QFETCH(QList<Box>, clicks);
        QFETCH(bool, reverseShown);
        MainWindow form;
        ShowActive(form);
        for (Box box : clicks)
            Click(BoxOf(form, box));
        QCOMPARE(BoxOf(form, Box::ReverseQuiz)->isVisible(), reverseShown);
        Click(StepButton(form)); // a step drill fills the labels too

        QList<QWidget*> shown;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown.append(child);
        QCOMPARE(shown.size(), reverseShown ? 27 : 26);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QRect a = shown[i]->geometry();
            QVERIFY2(form.rect().contains(a), qPrintable(shown[i]->objectName()));
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                QVERIFY2(!a.intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + QStringLiteral(" overlaps ") +
                                    shown[j]->objectName()));
            }
        }
    }

    // Where the two meet, a click goes to the interval list, not to the reverse-quiz box.
    void aClickBesideTheReverseQuizBoxMissesIt() {
        MainWindow form;
        ShowActive(form);
        QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
        Click(BoxOf(form, Box::AllRows));
        QVERIFY(reverse->isVisible());
        IntervalList* list = IntervalListOf(form);
        for (int y = reverse->y(); y <= reverse->geometry().bottom(); ++y)
            ClickAt(list, QPoint(0, y - list->y()));
        QVERIFY(!reverse->isChecked());
        ClickAt(reverse, QPoint(reverse->width() - 1, reverse->height() / 2));
        QVERIFY(reverse->isChecked());
    }

    // The box fits its text: given room to spare, the text draws no further than it does in
    // place, and it keeps clear of the box's last column.
    void theReverseQuizTextIsWhole() {
        MainWindow form;
        ShowActive(form);
        Click(BoxOf(form, Box::AllRows));
        QCheckBox* reverse = BoxOf(form, Box::ReverseQuiz);
        QVERIFY(reverse->geometry().right() < IntervalListOf(form)->x());
        QVERIFY(NaturalSize(reverse, false).width() <= reverse->width());

        const QRectF inPlace = InkRect(reverse);
        const qreal lastColumn = inPlace.right() - 1 / reverse->devicePixelRatioF();
        QVERIFY(lastColumn < reverse->width() - 1);
        const QRect place = reverse->geometry();
        reverse->resize(place.width() + 40, place.height());
        const QRectF roomy = InkRect(reverse);
        reverse->setGeometry(place);
        QCOMPARE(inPlace, roomy);
    }
};

QTEST_MAIN(OverlapTest)
#include "overlap_test.moc"
