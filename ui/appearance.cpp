#include "appearance.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace kuku {

void ApplyAppearance(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Noto Sans CJK JP on Linux; the others are the Japanese UI fonts of Windows and macOS.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Yu Gothic UI"),
                      QStringLiteral("Meiryo UI"), QStringLiteral("Hiragino Sans"),
                      QStringLiteral("Hiragino Kaku Gothic ProN")});
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

} // namespace kuku
