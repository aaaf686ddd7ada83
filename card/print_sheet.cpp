#include "card/print_sheet.h"

#include "base/fact_table.h"
#include "base/full_width.h"
#include "card/card_texts.h"
#include "card/check_session.h"

namespace kuku::card {
namespace {

std::u16string RowLabel(int row) {
    return row == AllRows ? u"ぜんぶ" : FullWidthNumber(row) + u"のだん";
}

PrintCell Printed(const CellView& cell) {
    PrintCell printed;
    printed.passed = cell.passed;
    printed.first = cell.passed && cell.firstPass ? PassDateText(*cell.firstPass) : u"まだ";
    if (cell.bestTenths)
        printed.best = u"いちばん　" + TenthsText(*cell.bestTenths);
    return printed;
}

} // namespace

PrintSheet MakePrintSheet(const Child& child) {
    const CardView view = ViewCard(child);
    const MissMap misses = Misses(child);
    PrintSheet sheet;
    sheet.title = child.name + u"　の　九九カード";
    sheet.stamps = u"はなまる　" + FullWidthNumber(view.stamps) + u"こ";
    sheet.orders = {u"あがり", u"さがり", u"バラ"};
    for (int row = 1; row <= 9; ++row) {
        PrintRow printed{RowLabel(row), {}};
        for (const CheckOrder order :
             {CheckOrder::Ascending, CheckOrder::Descending, CheckOrder::Shuffled})
            printed.cells.push_back(Printed(view.At({row, order})));
        sheet.rows.push_back(std::move(printed));
    }
    sheet.rows.push_back({RowLabel(AllRows), {Printed(view.allRows)}});

    sheet.weakHeading = u"にがて（さいきん　まちがえた　もの）";
    sheet.mapCorner = CardWordText(CardWord::MapCorner);
    sheet.legend = u"ふとい　わくが　にがて";
    for (int n = 1; n <= 9; ++n)
        sheet.numbers[n - 1] = FullWidthNumber(n);
    for (int row = 1; row <= 9; ++row) {
        PrintWeakLine line{RowLabel(row), {}};
        for (int times = 1; times <= 9; ++times) {
            const bool weak = misses.weak[row - 1][times - 1];
            sheet.map[row - 1][times - 1] = {FullWidthNumber(row * times), weak};
            if (weak)
                line.facts.push_back(Facts()[row][times].Expression);
        }
        if (!line.facts.empty())
            sheet.weakLines.push_back(std::move(line));
    }
    sheet.weakCount = misses.weakCount == 0
                          ? u"にがては　ありません"
                          : u"にがて　" + FullWidthNumber(misses.weakCount) + u"こ";
    return sheet;
}

std::optional<PrintSheet> MakePrintSheet(const CardBook& book) {
    const Child* chosen = book.chosen ? FindChild(book, *book.chosen) : nullptr;
    if (!chosen)
        return std::nullopt;
    return MakePrintSheet(*chosen);
}

} // namespace kuku::card
