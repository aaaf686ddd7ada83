// A label that wraps breaks the card's Japanese only between phrases, where Qt alone would break
// anywhere, and keeps the text itself as its name.

#include "tests/ui/ui_test_support.h"
#include "ui/phrase_text.h"

#include <QLabel>
#include <QTextLayout>
#include <QtTest>

#include <vector>

namespace kuku::ui {
namespace {

constexpr QChar WordJoiner(u'\u2060');

// Where the lines of `drawn` start when laid out `width` wide, as indices into the text without
// its joiners.
std::vector<qsizetype> LineStarts(const QString& drawn, const QFont& font, qreal width) {
    QTextLayout layout(drawn, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<qsizetype> starts;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart() - drawn.left(line.textStart()).count(WordJoiner));
    }
    layout.endLayout();
    return starts;
}

// Where `start` falls strictly inside an occurrence of `word` in `text`.
bool Inside(const QString& text, const QString& word, qsizetype start) {
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        if (start > at && start < at + word.size())
            return true;
    }
    return false;
}

} // namespace

class PhraseTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_support::ApplyAppearance(); }

    void breaksOnlyBetweenPhrases_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("the check's hint")
            << QStringLiteral("まちがえた　ものに　チェックを　いれて　「きろくする」") << 8
            << QStringList{QStringLiteral("まちがえた"), QStringLiteral("チェックを"),
                           QStringLiteral("「きろくする」")};
        QTest::newRow("a cell") << QStringLiteral("はなまる　１２がつ３にち　いちばん　６.８びょう")
                                << 7
                                << QStringList{
                                       QStringLiteral("はなまる"), QStringLiteral("１２がつ３にち"),
                                       QStringLiteral("いちばん"), QStringLiteral("６.８びょう")};
        QTest::newRow("facts") << QStringLiteral("にがて：７×９、８×６、９×９、４×７") << 4
                               << QStringList{QStringLiteral("にがて："), QStringLiteral("７×９、"),
                                              QStringLiteral("８×６、"), QStringLiteral("９×９、")};
        QTest::newRow("a refusal")
            << QStringLiteral("おなじ　なまえの　こが　います") << 5
            << QStringList{QStringLiteral("おなじ"), QStringLiteral("なまえの"),
                           QStringLiteral("います")};
        QTest::newRow("brackets") << QStringLiteral("「はじめ」を　おしたら、みないで　となえてね")
                                  << 7
                                  << QStringList{QStringLiteral("「はじめ」を"),
                                                 QStringLiteral("おしたら、"),
                                                 QStringLiteral("となえてね")};
        QTest::newRow("a comma without a space")
            << QStringLiteral("ファイルが　こわれているか、とちゅうで　きれています") << 9
            << QStringList{QStringLiteral("ファイルが"), QStringLiteral("こわれているか、"),
                           QStringLiteral("とちゅうで"), QStringLiteral("きれています")};
    }

    void breaksOnlyBetweenPhrases() {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QFETCH(QStringList, words);
        QLabel label;
        label.setFont(FontOfSize(&label, 18));
        label.setWordWrap(true);
        ShowPhrases(label, text);

        QCOMPARE(label.accessibleName(), text);
        QCOMPARE(QString(label.text()).remove(WordJoiner), text);
        const QFontMetricsF metrics(label.font());
        // The joiners draw nothing: the line is as long, but for the kerning of a mark beside a
        // joiner (up to 2.4 px in 400 here), far less than a character.
        const qreal drawn = metrics.horizontalAdvance(label.text());
        const qreal plain = metrics.horizontalAdvance(text);
        QVERIFY2(qAbs(drawn - plain) < metrics.horizontalAdvance(QStringLiteral("あ")) / 4,
                 qPrintable(QStringLiteral("%1 against %2").arg(drawn).arg(plain)));

        const qreal width = metrics.horizontalAdvance(QStringLiteral("あ")) * characters;
        const std::vector<qsizetype> starts = LineStarts(label.text(), label.font(), width);
        QVERIFY2(starts.size() > 1, "the text fits one line and tells nothing");
        for (const qsizetype start : starts) {
            if (start == 0)
                continue;
            const QChar before = text.at(start - 1);
            QVERIFY2(before.isSpace() || QStringLiteral("、。！？：").contains(before),
                     qPrintable(QStringLiteral("a line starts at 「%1」").arg(text.mid(start))));
            for (const QString& word : words)
                QVERIFY2(!Inside(text, word, start), qPrintable(word));
        }
        // As wide as the text, it is one line.
        const qreal wide = drawn + 1;
        QCOMPARE(LineStarts(label.text(), label.font(), wide).size(), size_t(1));
    }

    // Without the joiners, Qt breaks these texts inside their words: what the helper is for.
    void qtAloneBreaksInsideWords() {
        QLabel label;
        const QFont font = FontOfSize(&label, 18);
        const QFontMetricsF metrics(font);
        const QString text = QStringLiteral("はなまる　１２がつ３にち　いちばん　６.８びょう");
        const std::vector<qsizetype> starts =
            LineStarts(text, font, metrics.horizontalAdvance(QStringLiteral("あ")) * 7);
        const bool inside = std::any_of(starts.begin(), starts.end(), [&](qsizetype start) {
            return start > 0 && !text.at(start - 1).isSpace();
        });
        QVERIFY(inside);
    }

    // Joiners only beside kana, kanji and the full-width forms, never beside a space: a Latin
    // word or a path keeps Qt's own breaks, and a name with no space is one phrase.
    void joinsOnlyJapanese() {
        const struct {
            std::u16string_view text;
            QString joined;
        } cases[] = {
            {u"kuku の　カード", QStringLiteral("kuku の　カ\u2060ー\u2060ド")},
            {u"/home/kuku/card.sqlite3", QStringLiteral("/home/kuku/card.sqlite3")},
            {u"山田　花子", QStringLiteral("山\u2060田　花\u2060子")},
            {u"７×９、８", QStringLiteral("７\u2060×\u2060９\u2060、８")},
            {u"", QString()},
        };
        for (const auto& c : cases)
            QCOMPARE(PhraseJoined(c.text), c.joined);
    }
};

} // namespace kuku::ui

QTEST_MAIN(kuku::ui::PhraseTextTest)
#include "phrase_text_test.moc"
