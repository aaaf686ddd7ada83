/*
 * Gives kuku's windows their shared look and language. ApplyAppearance sets the style and font on
 * the application, and FontOfSize copies the font a widget has from there, changing only its size
 * and weight. SpeakJapanese is independent of both and touches only the locale and the
 * translations. A missing font or translation costs a line on standard error, not the start.
 */
#include "ui/appearance.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace kuku::ui {

void ApplyAppearance(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Noto Sans CJK JP on Linux; the others are the Japanese UI fonts of Windows and macOS.
    const QStringList japanese = {QStringLiteral("Noto Sans CJK JP"),
                                  QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                                  QStringLiteral("Hiragino Sans"),
                                  QStringLiteral("Hiragino Kaku Gothic ProN")};
    const bool found = std::any_of(japanese.begin(), japanese.end(), [](const QString& family) {
        return QFontDatabase::hasFamily(family);
    });
    if (!found) {
        std::fputs("kuku: no Japanese font found; install fonts-noto-cjk so that the text shows "
                   "correctly\n",
                   stderr);
    }

    QFont font;
    // The whole list goes in even when none was found: Qt takes the first family it has, and the
    // SansSerif hint steers the substitute.
    font.setFamilies(japanese);
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

void SpeakJapanese(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The application owns the translator, because installTranslator keeps only a pointer and the
    // object must outlive its use.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        std::fputs("kuku: Qt's Japanese texts not found; install qt6-translations-l10n so that "
                   "the file dialog speaks Japanese\n",
                   stderr);
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

QFont FontOfSize(const QWidget* widget, int pixelSize, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace kuku::ui
