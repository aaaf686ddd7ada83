#pragma once

// A PDF the program wrote, as the print tests read it: what pdfinfo says of it, and its one page
// as a picture (pdftoppm). KUKU_KEEP_PRINT names a folder where the pictures are kept to be looked
// at.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kuku::test_support {

// pdfinfo's account of the file, or nothing when it did not run.
inline QString PdfInfo(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return {};
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The first page at `dotsPerInch`, rendered to `png`.png and kept as `name`.png; a null image
// when pdftoppm failed.
inline QImage PdfPicture(const QString& pdf, const QString& png, int dotsPerInch,
                         const QString& name) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, png});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QImage page(png + QStringLiteral(".png"));
    if (!qEnvironmentVariableIsEmpty("KUKU_KEEP_PRINT"))
        page.save(qEnvironmentVariable("KUKU_KEEP_PRINT") + QStringLiteral("/") + name +
                  QStringLiteral(".png"));
    return page;
}

} // namespace kuku::test_support
