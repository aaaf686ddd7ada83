/*
 * Supplies the class view's fixed words and builds its longer texts from them. ClassWordText maps
 * a word to its literal, and the text builders join such literals with class names, children's
 * names, dates and counts, mostly through Cat, putting numbers in wide digits. ClassTableName
 * builds on ClassTitle, and ClassOr gives the titles a general word when the class has no name.
 * The results depend on the arguments and fixed tables, with no changing state here.
 */
#include "card/class_texts.h"

#include "base/fact_table.h"
#include "base/full_width.h"
#include "card/card_texts.h"

namespace kuku::card {
namespace {

// Joins texts by appending, never `literal + string`, whose inlined copy GCC 12 warns of wrongly.
template <typename... Parts> std::u16string Cat(const Parts&... parts) {
    // The parts are appended left to right, so the arguments' order is the text's; a part is
    // anything append takes, such as a literal, a view or a string.
    std::u16string text;
    (text.append(parts), ...);
    return text;
}

// The result may view the caller's own characters, so it must be used while className's text is
// alive.
std::u16string_view ClassOr(std::u16string_view className) {
    return className.empty() ? ClassWordText(ClassWord::Class) : className;
}

} // namespace

// The views are of literals and stay valid for the whole run. The empty text after the switch is
// reached by a value outside the enumerators.
std::u16string_view ClassWordText(ClassWord word) {
    switch (word) {
    case ClassWord::Class:
        return u"クラス";
    case ClassWord::Back:
        return u"カードに　もどる";
    case ClassWord::NameLabel:
        return u"クラスの　なまえ";
    case ClassWord::NameTip:
        return u"「２ねん　１くみ」のように";
    case ClassWord::SortLabel:
        return u"ならべかた";
    case ClassWord::SortNumber:
        return u"ばんごうじゅん";
    case ClassWord::SortName:
        return u"なまえじゅん";
    case ClassWord::SortStamps:
        return u"はなまるじゅん";
    case ClassWord::SortChosen:
        return u"いまの　ならべかた";
    case ClassWord::Table:
        return u"みんなの　九九カード";
    case ClassWord::NumberHead:
        return u"ばんごう";
    case ClassWord::NameHead:
        return u"なまえ";
    case ClassWord::StampsHead:
        return u"はなまる";
    case ClassWord::OpenTip:
        return u"カードを　ひらく";
    case ClassWord::Empty:
        return u"まだ　だれも　いません。カードで　なまえを　くわえるか、「ファイルを　あつめる」で"
               u"　みんなの　ファイルを　いれてね。";
    case ClassWord::Misses:
        return u"クラスの　にがて";
    case ClassWord::MissesNote:
        return u"かずは、その　しきが　いま　にがての　こが　なんにん　いるか。さいごの　３かいの"
               u"　どれかで　まちがえた　しきが　にがてです";
    case ClassWord::NoMisses:
        return u"いま　にがての　しきが　ある　こは　いません";
    case ClassWord::MostMissed:
        return u"にがての　こが　おおい　しき：";
    case ClassWord::Export:
        return u"めいぼを　ファイルに　だす";
    case ClassWord::ExportTip:
        return u"ばんごう、なまえ、よみと　めやすの　じかん。こどもの　たんまつで　いれて、"
               u"じぶんの　なまえを　えらびます";
    case ClassWord::Import:
        return u"ファイルを　あつめる";
    case ClassWord::ImportTip:
        return u"みんなの　ファイルを　いくつでも。.zipの　ままでも　いれられます";
    case ClassWord::Print:
        return u"ひょうを　いんさつ";
    case ClassWord::PrintPdf:
        return u"ひょうを　いんさつ（PDF）";
    case ClassWord::PrintTip:
        return u"A4　よこ　１まいに　４０にんまで";
    case ClassWord::Csv:
        return u"ひょうを　CSVに　だす";
    case ClassWord::CsvTip:
        return u"ひとり　１ぎょう：ばんごう、なまえ、よみと　ますごとの　はなまるの　ひづけ、"
               u"いちばんの　じかん";
    case ClassWord::ChecksCsv:
        return u"きろくを　CSVに　だす";
    case ClassWord::ChecksCsvTip:
        return u"きろく　１かいが　１ぎょう";
    }
    return u"";
}

std::u16string ClassTitle(std::u16string_view className, int children) {
    return Cat(ClassOr(className), u"　", FullWidthNumber(children), u"にん");
}

std::u16string ClassWindowTitle(std::u16string_view className) {
    return Cat(ClassOr(className), u"　", CardWordText(CardWord::Title));
}

std::u16string ClassTableName(std::u16string_view className, int children) {
    return Cat(ClassWordText(ClassWord::Table), u"　", ClassTitle(className, children));
}

std::u16string ShortDateText(LocalDate date) {
    return Cat(FullWidthNumber(date.month), u"/", FullWidthNumber(date.day));
}

std::u16string ColumnRowText(CardCell cell) {
    return cell.row == AllRows ? std::u16string(u"ぜんぶ") : FullWidthNumber(cell.row);
}

std::u16string ColumnOrderText(CardCell cell) {
    // The order's first kana: あがり, さがり, バラ differ there.
    return std::u16string(OrderText(cell.order).substr(0, 1));
}

std::u16string ColumnName(CardCell cell, int passed) {
    return Cat(CellTitle(cell), u"　", CardWordText(CardWord::Stamp), u"　",
               FullWidthNumber(passed), u"にん");
}

std::u16string SortName(ClassWord sort, bool chosen) {
    std::u16string name(ClassWordText(sort));
    if (chosen)
        name.append(Cat(u"　", ClassWordText(ClassWord::SortChosen)));
    return name;
}

std::u16string RowName(int number, std::u16string_view name, std::u16string_view reading,
                       int stamps) {
    std::u16string text;
    if (number != NoNumber)
        text = Cat(FullWidthNumber(number), u"ばん　");
    text.append(name);
    if (!reading.empty() && reading != name)
        text.append(Cat(u"　", reading));
    text.append(Cat(u"　", CardWordText(CardWord::Stamp), u"　", FullWidthNumber(stamps), u"こ"));
    return text;
}

// Facts() is indexed by row and times as they are, without taking 1 off as the view's arrays need.
std::u16string FactChildrenName(FactId fact, int children) {
    return Cat(Facts()[fact.row][fact.times].Expression, u"　", FullWidthNumber(children), u"にん");
}

std::u16string MostMissedText(const std::vector<FactCount>& most) {
    if (most.empty())
        return std::u16string(ClassWordText(ClassWord::NoMisses));
    std::u16string text(ClassWordText(ClassWord::MostMissed));
    for (std::size_t i = 0; i < most.size(); ++i)
        text.append(Cat(i == 0 ? u"" : u"、",
                        Facts()[most[i].fact.row][most[i].fact.times].Expression, u"（",
                        FullWidthNumber(most[i].children), u"にん）"));
    return text;
}

} // namespace kuku::card
