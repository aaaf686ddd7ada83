// The class sheet on paper: a class of 40 with the longest names and every stamp, and an empty
// class, each written as a PDF and printed through a printer, read back as the teacher gets it:
// one A4 landscape page (pdfinfo), rendered at 100 dots an inch (pdftoppm) and looked at for ink
// in every cell. KUKU_KEEP_PRINT names a folder where the pictures are kept to be looked at.

#include "card/class_sheet.h"
#include "card/screen_controls.h"
#include "tests/card/card_records.h"
#include "tests/ui/pdf_pages.h"
#include "ui/appearance.h"
#include "ui/class_print.h"

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kuku;

namespace {

constexpr card::LocalDate Today{2027, 1, 3};
// pdftoppm's pixels a millimetre at 100 dots an inch.
constexpr double Px = 100 / 25.4;

// The class at its fullest: 40 children numbered up to 99, each with a name of 20 kanji, a
// reading of 20 kana and every cell stamped.
card::CardBook FullClass() {
    card::CardBook book;
    book.className = u"６ねん　３くみ　ひまわりぐみ";
    for (int n = 1; n <= card::MaxChildren; ++n) {
        card::Child child =
            test_support::FullCard(test_support::LongestName.substr(0, 18) + FullWidthNumber(n, 2));
        child.id = {1, std::uint64_t(n)};
        child.number = 59 + n;
        child.reading = u"じゅげむじゅげむごこうのすりきれかいじゃりす";
        child.reading.resize(card::MaxReadingLength);
        book.children.push_back(child);
    }
    return book;
}

// The rendered page, and where on it the ink is.
struct Page {
    QImage image;
    QRect Mm(double left, double top, double width, double height) const {
        return QRect(qRound(left * Px), qRound(top * Px), qRound(width * Px), qRound(height * Px));
    }
    int Count(const QRect& rect, bool (*ink)(QRgb)) const {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += ink(image.pixel(x, y)) ? 1 : 0;
        return count;
    }
};

bool Red(QRgb pixel) {
    return qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
}
bool Dark(QRgb pixel) {
    return qGray(pixel) < 110 && !Red(pixel);
}
// Small text, which at 100 dots an inch is mostly grey.
bool Written(QRgb pixel) {
    return qGray(pixel) < 190 && !Red(pixel);
}
bool AnyInk(QRgb pixel) {
    return qGray(pixel) < 235;
}

// Where the sheet's parts are, in millimetres of the landscape page.
constexpr double Margin = 8;
constexpr double RowsTop = 8 + 9 + 11.4;
constexpr double RowHeight = (210 - 8 - 5 - RowsTop) / 40;
constexpr double CellsLeft = 8 + 9 + 44;
constexpr double CellWidth = (297 - 16 - 9 - 44 - 11) / 28.0;

} // namespace

class ClassPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(files_.isValid());
        ui::ApplyAppearance(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    void aFullClassTakesOneLandscapePage_data() {
        QTest::addColumn<bool>("printer");
        QTest::newRow("pdf") << false;
        QTest::newRow("printer") << true;
    }

    void aFullClassTakesOneLandscapePage() {
        QFETCH(bool, printer);
        const card::ClassSheet sheet = card::MakeClassSheet(FullClass(), Today);
        QCOMPARE(sheet.rows.size(), std::size_t(card::MaxChildren));
        const Page page = Printed(
            sheet, printer ? QStringLiteral("full-printer") : QStringLiteral("full"), printer);
        QVERIFY(!page.image.isNull());
        // The title and the date in the band over the table.
        QVERIFY(page.Count(page.Mm(Margin, Margin, 100, 8), Dark) > 1500);
        QVERIFY(page.Count(page.Mm(240, Margin, 49, 8), Dark) > 150);
        for (int row = 0; row < card::MaxChildren; ++row) {
            const double top = RowsTop + row * RowHeight;
            // The number and the name with its reading.
            QVERIFY2(page.Count(page.Mm(Margin + 1, top + 0.5, 7, RowHeight - 1), Written) > 15,
                     qPrintable(QStringLiteral("number %1").arg(row)));
            QVERIFY2(page.Count(page.Mm(Margin + 10, top + 0.3, 40, 1.3), Written) > 40,
                     qPrintable(QStringLiteral("reading %1").arg(row)));
            QVERIFY2(page.Count(page.Mm(Margin + 10, top + 1.8, 40, 2.2), Dark) > 120,
                     qPrintable(QStringLiteral("name %1").arg(row)));
            for (std::size_t cell = 0; cell < card::CellCount; ++cell) {
                const double left = CellsLeft + cell * CellWidth;
                // The stamp over its date.
                QVERIFY2(page.Count(page.Mm(left + 1.5, top + 0.2, CellWidth - 3, 2.5), Red) > 8,
                         qPrintable(QStringLiteral("stamp %1 %2").arg(row).arg(cell)));
                QVERIFY2(page.Count(page.Mm(left + 0.6, top + 2.5, CellWidth - 1.2, 1.4), Written) >
                             6,
                         qPrintable(QStringLiteral("date %1 %2").arg(row).arg(cell)));
            }
        }
        QVERIFY(page.Count(page.Mm(Margin, 210 - Margin - 4, 120, 4), Dark) > 300); // the legend
        QVERIFY(MarginsBlank(page));
    }

    // No child yet: the sheet's heads on one page, and nothing under them.
    void anEmptyClass() {
        const card::ClassSheet sheet = card::MakeClassSheet(card::CardBook{}, Today);
        const Page page = Printed(sheet, QStringLiteral("empty"), false);
        QVERIFY(!page.image.isNull());
        QVERIFY(page.Count(page.Mm(Margin, Margin, 100, 8), Dark) > 800); // クラス　九九カード
        QVERIFY(page.Count(page.Mm(CellsLeft, Margin + 9, 28 * CellWidth, 11), Dark) > 2000);
        QCOMPARE(page.Count(page.Mm(Margin + 1, RowsTop + 1, 280, 150), AnyInk), 0);
        QVERIFY(MarginsBlank(page));
    }

private:
    // Nothing within 6 mm of the paper's edges, where a printer may not reach.
    static bool MarginsBlank(const Page& page) {
        const QRect inside = page.Mm(6, 6, 297 - 12, 210 - 12);
        int ink = 0;
        for (int y = 0; y < page.image.height(); ++y)
            for (int x = 0; x < page.image.width(); ++x)
                if (!inside.contains(x, y) && AnyInk(page.image.pixel(x, y)))
                    ++ink;
        return ink == 0;
    }

    // The sheet as a PDF, written directly or through a printer whose output is a PDF file,
    // checked to be one A4 landscape page and rendered.
    Page Printed(const card::ClassSheet& sheet, const QString& name, bool printer) {
        const QString pdf = files_.filePath(name + QStringLiteral(".pdf"));
        if (printer) {
            QPrinter out(QPrinter::HighResolution);
            ui::SetUpClassPrinter(out, sheet);
            out.setOutputFormat(QPrinter::PdfFormat);
            out.setOutputFileName(pdf);
            ui::PrintClassSheet(out, sheet, QApplication::font());
        } else if (!ui::WriteClassPdf(pdf, sheet, QApplication::font())) {
            qWarning("not written");
            return {};
        }
        const QString infoText = test_support::PdfInfo(pdf);
        // A4 landscape, 841.89 × 595.28 points, which Qt writes in whole points.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)"))
                .match(infoText);
        if (!infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))) ||
            !size.hasMatch() || qAbs(size.captured(1).toDouble() - 841.89) > 0.5 ||
            qAbs(size.captured(2).toDouble() - 595.28) > 0.5 ||
            !infoText.contains(QRegularExpression(
                QStringLiteral("Title:\\s+") +
                QRegularExpression::escape(QString::fromStdU16String(sheet.title)) +
                QStringLiteral("\\n")))) {
            qWarning("%s", qPrintable(infoText));
            return {};
        }
        Page page{test_support::PdfPicture(pdf, files_.filePath(name), 100, name)};
        if (page.image.isNull())
            return {};
        if (!qEnvironmentVariableIsEmpty("KUKU_KEEP_PRINT"))
            QFile::copy(pdf, qEnvironmentVariable("KUKU_KEEP_PRINT") + QStringLiteral("/") + name +
                                 QStringLiteral(".pdf"));
        // 297 × 210 mm, give or take the last pixel's rounding.
        if (qAbs(page.image.width() - 1169) > 1 || qAbs(page.image.height() - 827) > 1) {
            qWarning("%d x %d", page.image.width(), page.image.height());
            return {};
        }
        return page;
    }

    QTemporaryDir files_;
};

QTEST_MAIN(ClassPrintTest)
#include "class_print_test.moc"
