/*
 * Copies two sheets, built by MakePrintSheet and MakeClassSheet, field by field into plain
 * JavaScript objects and arrays. Lists go through ArrayOf, which takes a converter for one item;
 * nested lists call it again inside that converter. The results are copies, so they stay usable
 * after the C++ sheet is destroyed on return. The quoted keys are what the page reads: a key
 * renamed here alone still compiles, but the page then finds undefined under the old name.
 */
#include "web/bindings/print_binding.h"

#include "card/class_sheet.h"
#include "card/print_sheet.h"

namespace kuku::card {

using emscripten::val;

namespace {

// Pushes in iteration order, so an item keeps its index on the page, and an empty list becomes an
// empty array rather than null.
template <typename Items, typename Convert> val ArrayOf(const Items& items, Convert convert) {
    val array = val::array();
    for (const auto& item : items)
        array.call<void>("push", convert(item));
    return array;
}

// ArrayOf always needs a converter, so lists of plain text pass this one, which only wraps each
// string as a JavaScript string.
val Same(const std::u16string& text) {
    return val(text);
}

} // namespace

val PrintSheetValue(const CardBook& book) {
    const std::optional<PrintSheet> sheet = MakePrintSheet(book);
    // This must come before any read through `sheet`, since dereferencing an empty optional is
    // undefined behaviour.
    if (!sheet)
        return val::null();
    val value = val::object();
    value.set("title", sheet->title);
    value.set("stamps", sheet->stamps);
    value.set("orders", ArrayOf(sheet->orders, Same));
    value.set("rows", ArrayOf(sheet->rows, [](const PrintRow& row) {
                  val printed = val::object();
                  printed.set("label", row.label);
                  // The inner array is complete before the row object is returned and pushed.
                  printed.set("cells", ArrayOf(row.cells, [](const PrintCell& cell) {
                                  val shown = val::object();
                                  shown.set("passed", cell.passed);
                                  shown.set("first", cell.first);
                                  shown.set("best", cell.best);
                                  return shown;
                              }));
                  return printed;
              }));
    value.set("weakHeading", sheet->weakHeading);
    value.set("mapCorner", sheet->mapCorner);
    value.set("numbers", ArrayOf(sheet->numbers, Same));
    // Each row is itself a list, so the page gets an array of arrays: map[2][4] is the fifth fact
    // of the third row.
    value.set("map", ArrayOf(sheet->map, [](const auto& row) {
                  return ArrayOf(row, [](const PrintFact& fact) {
                      val shown = val::object();
                      shown.set("product", fact.product);
                      shown.set("weak", fact.weak);
                      return shown;
                  });
              }));
    value.set("legend", sheet->legend);
    value.set("weakCount", sheet->weakCount);
    value.set("weakLines", ArrayOf(sheet->weakLines, [](const PrintWeakLine& line) {
                  val shown = val::object();
                  shown.set("label", line.label);
                  shown.set("facts", ArrayOf(line.facts, Same));
                  return shown;
              }));
    return value;
}

val ClassSheetValue(const CardBook& book, LocalDate today) {
    // The sheet is not optional here, so the caller gets an object even when there are no rows;
    // `rows` is then an empty array.
    const ClassSheet sheet = MakeClassSheet(book, today);
    val value = val::object();
    value.set("title", sheet.title);
    value.set("printed", sheet.printed);
    value.set("numberHead", sheet.numberHead);
    value.set("nameHead", sheet.nameHead);
    value.set("stampsHead", sheet.stampsHead);
    value.set("passedHead", sheet.passedHead);
    value.set("columns", ArrayOf(sheet.columns, [](const ClassSheetColumn& column) {
                  val shown = val::object();
                  shown.set("row", column.row);
                  shown.set("order", column.order);
                  shown.set("passed", column.passed);
                  return shown;
              }));
    value.set("rows", ArrayOf(sheet.rows, [](const ClassSheetRow& row) {
                  val shown = val::object();
                  shown.set("number", row.number);
                  shown.set("name", row.name);
                  shown.set("reading", row.reading);
                  shown.set("cells", ArrayOf(row.cells, [](const ClassSheetCell& cell) {
                                val mark = val::object();
                                mark.set("passed", cell.passed);
                                // Set whether or not the cell is passed, so the key is present on
                                // every mark.
                                mark.set("date", cell.date);
                                return mark;
                            }));
                  shown.set("stamps", row.stamps);
                  return shown;
              }));
    value.set("legend", sheet.legend);
    return value;
}

} // namespace kuku::card
