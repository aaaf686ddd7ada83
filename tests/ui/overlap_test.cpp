// No control covers another: in every state the window can be in, the rectangles that take a
// control's clicks (its whole geometry) stay apart, and the reverse-quiz box still shows its
// text whole beside the interval list.

#include "ui_test_support.h"

using namespace kuku;
using namespace kuku::test_support;

namespace {

// The columns of `widget`'s own rendering that differ from the window's background, as
// [first, last] in the widget's logical coordinates; {-1, -1} when nothing is drawn.
std::pair<qreal, qreal> InkColumns(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QColor background = widget->window()->palette().color(QPalette::Window);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int diff = std::max({std::abs(c.red() - background.red()),
                                       std::abs(c.green() - background.green()),
                                       std::abs(c.blue() - background.blue())});
            if (diff > 60) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    const qreal ratio = image.devicePixelRatio();
    return {first / ratio, last / ratio};
}

} // namespace

class OverlapTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ApplyAppearance(); }

    void noTwoControlsShareAPixel_data() {
        QTest::addColumn<QList<int>>("clicks"); // check boxes clicked, in order
        QTest::addColumn<bool>("reverseShown");
        QTest::newRow("at start") << QList<int>{} << false;
        QTest::newRow("all rows unticked") << QList<int>{13} << true;
        QTest::newRow("one row, reverse quiz ticked") << QList<int>{3, 14} << true;
        QTest::newRow("two rows") << QList<int>{3, 4} << false;
        QTest::newRow("rows 0 to 9") << QList<int>{10} << false;
        QTest::newRow("every option ticked") << QList<int>{9, 14, 11, 12} << true;
    }

    void noTwoControlsShareAPixel() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, reverseShown);
        TForm4 form;
        ShowActive(form);
        for (int number : clicks)
            Click(CheckBox(form, number));
        QCOMPARE(CheckBox(form, 14)->isVisible(), reverseShown);
        Click(Button(form, 3)); // a step drill fills the labels too

        QList<QWidget*> shown;
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown.append(child);
        QCOMPARE(shown.size(), reverseShown ? 25 : 24);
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
        TForm4 form;
        ShowActive(form);
        QCheckBox* reverse = CheckBox(form, 14);
        Click(CheckBox(form, 13));
        QVERIFY(reverse->isVisible());
        IntervalList* list = ListBox(form);
        for (int y = reverse->y(); y <= reverse->geometry().bottom(); ++y)
            ClickAt(list, QPoint(0, y - list->y()));
        QVERIFY(!reverse->isChecked());
        ClickAt(reverse, QPoint(reverse->width() - 1, reverse->height() / 2));
        QVERIFY(reverse->isChecked());
    }

    // The box fits its text: given room to spare, the text draws no further than it does in
    // place, and it keeps clear of the box's last column.
    void theReverseQuizTextIsWhole() {
        TForm4 form;
        ShowActive(form);
        Click(CheckBox(form, 13));
        QCheckBox* reverse = CheckBox(form, 14);
        QVERIFY(reverse->geometry().right() < ListBox(form)->x());
        QVERIFY(NaturalSize(reverse, false).width() <= reverse->width());

        const auto inPlace = InkColumns(reverse);
        QVERIFY(inPlace.second < reverse->width() - 1);
        const QRect place = reverse->geometry();
        reverse->resize(place.width() + 40, place.height());
        const auto roomy = InkColumns(reverse);
        reverse->setGeometry(place);
        QCOMPARE(inPlace, roomy);
    }
};

QTEST_MAIN(OverlapTest)
#include "overlap_test.moc"
