/*
 * Turns the card's words, cells, counts and names into the Japanese text that people read, and
 * suggests names for exported files. Fixed words come from a switch as views of string literals,
 * while a sentence that carries a name or a number is joined by Cat into a string the caller owns.
 * Counts pass through FullWidthNumber, so that their digits match the full-width text round them.
 * No state is kept here, so the functions can be called in any order.
 */
#include "card/card_texts.h"

#include "card/check_session.h"

#include <algorithm>

namespace kuku::card {

// The views point at literals, which live as long as the program, so a caller may keep one. The
// switch has no default, which lets a compiler that checks switches warn when a new CardWord has
// no text.
std::u16string_view CardWordText(CardWord word) {
    switch (word) {
    case CardWord::Title:
        return u"九九カード";
    case CardWord::Children:
        return u"こども";
    case CardWord::NameLabel:
        return u"なまえ";
    case CardWord::NamePlaceholder:
        // The limit of 20 is written into the words, so it does not follow a change of the limit
        // elsewhere; the same holds for 1 to 99 in NumberHint.
        return u"なまえ（２０もじまで）";
    case CardWord::Add:
        return u"くわえる";
    case CardWord::Rename:
        return u"なまえを　かえる";
    case CardWord::Remove:
        return u"この　こを　けす";
    case CardWord::Back:
        return u"もどる";
    case CardWord::Welcome:
        return u"まだ　だれも　いません。「なまえ」に　なまえを　いれて、「くわえる」を　おしてね"
               u"。";
    case CardWord::WelcomeBeside:
        return u"まだ　だれも　いません。\nひだりの　「なまえ」に　なまえを　いれて、"
               u"「くわえる」を　おしてね。";
    case CardWord::NotYet:
        return u"まだ";
    case CardWord::Stamp:
        return u"はなまる";
    case CardWord::Best:
        return u"いちばん";
    case CardWord::MapCorner:
        return u"×";
    case CardWord::Target:
        return u"めやす";
    case CardWord::Weak:
        return u"にがて";
    case CardWord::WeakNote:
        // States the rule of the map in words: the last three tries count, and three right in a
        // row clear a fact. If that rule changes, this text must change with it.
        return u"さいごの　３かいの　どれかで　まちがえた　もの。３かい　つづけて　あえば　きえま"
               u"す";
    case CardWord::NoWeak:
        return u"にがては　ありません";
    case CardWord::WeakList:
        return u"にがて：";
    case CardWord::NotWeak:
        return u"にがてでは　ない";
    case CardWord::Practise:
        return u"にがてを　れんしゅう";
    case CardWord::Targets:
        return u"めやすの　じかん（おとなが　きめます）";
    case CardWord::TargetOf:
        return u"の　めやす";
    case CardWord::Seconds:
        return u"びょう";
    case CardWord::ExportAll:
        return u"みんなの　ぶん";
    case CardWord::Export:
        return u"ファイルに　だす";
    case CardWord::Import:
        return u"ファイルから　いれる";
    case CardWord::Print:
        return u"いんさつ";
    case CardWord::PrintPdf:
        return u"いんさつ（PDF）";
    case CardWord::Adults:
        return u"おとなの　ために";
    case CardWord::Everyone:
        return u"みんな";
    case CardWord::RemoveTitle:
        return u"けしますか？";
    case CardWord::RemoveYes:
        return u"けす";
    case CardWord::RenameTitle:
        return u"なまえを　かえますか？";
    case CardWord::RenameYes:
        return u"かえる";
    case CardWord::No:
        return u"やめる";
    case CardWord::FileKind:
        return u"九九カードの　ファイル";
    case CardWord::AnyFile:
        return u"すべての　ファイル";
    case CardWord::PdfKind:
        return u"PDF";
    case CardWord::DialogPlace:
        return u"ばしょ";
    case CardWord::DialogFileName:
        return u"ファイルめい";
    case CardWord::DialogFileKind:
        return u"しゅるい";
    case CardWord::DialogSave:
        return u"ほぞんする";
    case CardWord::DialogOpen:
        return u"ひらく";
    case CardWord::NotWritten:
        return u"ファイルに　かきこめませんでした";
    case CardWord::NotRead:
        return u"ファイルを　よめませんでした";
    case CardWord::NumberLabel:
        return u"ばんごう";
    case CardWord::NumberHint:
        return u"しゅっせき　ばんごう（１から　９９まで）";
    case CardWord::ReadingLabel:
        return u"よみ";
    case CardWord::ReadingHint:
        return u"なまえの　よみ（ひらがなか　カタカナ）";
    case CardWord::Place:
        return u"ばんごうと　よみを　かえる";
    case CardWord::ClassOpen:
        return u"クラスを　みる";
    case CardWord::ReportHeading:
        return u"あつめた　ファイル";
    case CardWord::ReportClose:
        return u"とじる";
    }
    // Reached only by a value that is no enumerator; the empty text keeps the return defined.
    return u"";
}

std::u16string_view OrderText(CheckOrder order) {
    switch (order) {
    case CheckOrder::Ascending:
        return u"あがり";
    case CheckOrder::Descending:
        return u"さがり";
    case CheckOrder::Shuffled:
        return u"バラ";
    }
    return u"";
}

std::u16string RowText(int row) {
    // Tested first, because AllRows stands for the whole table and must not be printed as a row's
    // number.
    if (row == AllRows)
        return u"ぜんぶ";
    return FullWidthNumber(row) + u"のだん";
}

namespace {

// Joins texts by appending, never `literal + string`, whose inlined copy GCC 12 warns of wrongly.
template <typename... Parts> std::u16string Cat(const Parts&... parts) {
    // The fold over the comma operator appends from left to right, so the parts keep the order of
    // the arguments. Literals, strings and views can be mixed, and all are copied into the result.
    std::u16string text;
    (text.append(parts), ...);
    return text;
}

} // namespace

// Each optional part brings its own leading full-width space, so a missing part leaves no gap or
// trailing space.
std::u16string CellText(const CellView& cell) {
    std::u16string text(CardWordText(cell.passed ? CardWord::Stamp : CardWord::NotYet));
    if (cell.passed && cell.firstPass)
        text.append(Cat(u"　", PassDateText(*cell.firstPass)));
    if (cell.bestTenths)
        text.append(Cat(u"　", CardWordText(CardWord::Best), u"　", TenthsText(*cell.bestTenths)));
    return text;
}

// はなまる and 九九カード are spelled out here, not taken from CardWordText, so a change of either word
// there has to be made here too.
std::u16string CardTitle(std::u16string_view name, int stamps) {
    return Cat(name, u"　の　九九カード　　はなまる　", FullWidthNumber(stamps), u"こ");
}

std::u16string RenameQuestion(std::u16string_view from, std::u16string_view to) {
    return Cat(u"「", from, u"」を　「", to, u"」に　かえますか？");
}

std::u16string AddedMessage(std::u16string_view name) {
    return Cat(u"「", name, u"」を　くわえました");
}

std::u16string RenamedMessage(std::u16string_view name) {
    return Cat(u"なまえを　「", name, u"」に　かえました");
}

std::u16string RemovedMessage(std::u16string_view name) {
    return Cat(u"「", name, u"」を　けしました");
}

std::u16string CheckSavedMessage(const CheckRecord& record) {
    // Practice is answered first, and its message names no cell; only the other checks go on to
    // the cell's title and the pass.
    if (record.mode == CheckMode::Practice)
        return u"れんしゅうを　きろくしました";
    return Cat(CellTitle(record.cell), u"を　きろくしました",
               Passed(record) ? u"。はなまる！" : u"");
}

std::u16string CheckRemovedMessage() {
    return u"きろくを　ひとつ　けしました";
}

std::u16string TargetsSavedMessage() {
    return u"めやすの　じかんを　かえました";
}

std::u16string ImportedMessage(int children, int checks) {
    // Without this case, two zeros would leave `added` empty and the sentence would have nothing
    // before を.
    if (children == 0 && checks == 0)
        return u"ファイルから　いれました。あたらしい　きろくは　ありませんでした";
    std::u16string added;
    if (children > 0)
        added = Cat(u"こども　", FullWidthNumber(children), u"にん");
    if (checks > 0)
        added.append(Cat(added.empty() ? u"" : u"、", u"きろく　", FullWidthNumber(checks), u"こ"));
    return Cat(u"ファイルから　", added, u"を　いれました");
}

std::u16string ExportedMessage(std::u16string_view fileName, int children, int checks) {
    return Cat(u"「", fileName, u"」に　こども　", FullWidthNumber(children), u"にん、きろく　",
               FullWidthNumber(checks), u"こを　だしました");
}

std::u16string PlaceKeptMessage(std::u16string_view name) {
    return Cat(u"「", name, u"」の　ばんごうと　よみを　かえました");
}

std::u16string ClassNamedMessage(std::u16string_view className) {
    // An empty name means the class's name was taken away, so the message says that instead of
    // showing empty brackets.
    if (className.empty())
        return u"クラスの　なまえを　けしました";
    return Cat(u"クラスの　なまえを　「", className, u"」に　しました");
}

std::u16string ClassListExportedMessage(std::u16string_view fileName, int children) {
    return Cat(u"「", fileName, u"」に　クラスの　めいぼ（こども　", FullWidthNumber(children),
               u"にん）を　だしました");
}

std::u16string ClassCsvExportedMessage(std::u16string_view fileName, int children) {
    return Cat(u"「", fileName, u"」に　こども　", FullWidthNumber(children),
               u"にんの　ひょうを　だしました");
}

std::u16string ChecksCsvExportedMessage(std::u16string_view fileName, int checks) {
    return Cat(u"「", fileName, u"」に　きろく　", FullWidthNumber(checks), u"こを　だしました");
}

std::u16string ExportFileName(std::optional<std::u16string_view> child) {
    // No child given means the file holds everyone, and みんな takes the name's place.
    return Cat(u"kuku-card-", child ? *child : CardWordText(CardWord::Everyone), u".json");
}

std::u16string ClassListFileName(std::u16string_view className) {
    std::u16string name = u"kuku-class";
    std::u16string kept;
    // Works by UTF-16 unit. Each character left out is a single unit, so a surrogate pair in the
    // name passes through whole.
    for (const char16_t c : className)
        if (std::u16string_view(u"/\\:*?\"<>| \u3000").find(c) == std::u16string_view::npos)
            kept += c;
    if (!kept.empty())
        name.append(Cat(u"-", kept));
    return Cat(name, u".json");
}

} // namespace kuku::card
