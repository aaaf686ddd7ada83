/*
 * Fills in the printed class table, words included, from the card book and the day. MakeClassSheet
 * takes the children in list order, turns their cards into rows of stamps and dates, and adds up
 * the passes per cell, which become the columns' counts once the rows are done. Nothing is kept
 * between calls.
 */
#include "card/class_sheet.h"

#include "base/full_width.h"
#include "card/card_texts.h"
#include "card/child_order.h"
#include "card/class_texts.h"
#include "card/screen_controls.h"

namespace kuku::card {
namespace {

std::u16string ColumnRow(int row) {
    return row == AllRows ? RowText(AllRows) : FullWidthNumber(row);
}

} // namespace

ClassSheet MakeClassSheet(const CardBook& book, LocalDate today) {
    ClassSheet sheet;
    sheet.title = (book.className.empty() ? std::u16string(u"クラス") : book.className) + u"　" +
                  std::u16string(CardWordText(CardWord::Title));
    sheet.printed = FullWidthNumber(today.year) + u"ねん" + PassDateText(today);
    sheet.numberHead = u"ばんごう";
    sheet.nameHead = u"なまえ";
    sheet.stampsHead = std::u16string(CardWordText(CardWord::Stamp));
    sheet.passedHead = u"はなまるの　にんずう";
    sheet.legend = u"はなまるの　したは　はじめて　とれた　ひ（がつ/にち）";

    std::array<int, CellCount> passed{};
    for (const std::size_t index : ListOrder(book)) {
        // Stops at MaxChildren rows so the page's limit holds; children beyond it are neither
        // listed nor added to the columns' counts, so the counts agree with the rows shown.
        if (sheet.rows.size() == std::size_t(MaxChildren))
            break;
        const Child& child = book.children[index];
        const CardView view = ViewCard(child);
        ClassSheetRow row;
        if (child.number != NoNumber)
            row.number = FullWidthNumber(child.number);
        row.name = child.name;
        row.reading = child.reading;
        for (std::size_t i = 0; i < CellCount; ++i) {
            const CellView& cell = view.At(CardCells()[i]);
            row.cells[i].passed = cell.passed;
            // A pass without a recorded date keeps its mark and leaves the date empty.
            if (cell.passed && cell.firstPass)
                row.cells[i].date = ShortDateText(*cell.firstPass);
            passed[i] += cell.passed ? 1 : 0;
        }
        row.stamps = FullWidthNumber(view.stamps);
        sheet.rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < CellCount; ++i) {
        const CardCell cell = CardCells()[i];
        sheet.columns[i] = {ColumnRow(cell.row), std::u16string(OrderText(cell.order)),
                            FullWidthNumber(passed[i])};
    }
    return sheet;
}

} // namespace kuku::card
