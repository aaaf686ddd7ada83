#include "web/bindings/print_binding.h"

#include "card/print_sheet.h"

namespace kuku::card {

using emscripten::val;

namespace {

template <typename Items, typename Convert> val ArrayOf(const Items& items, Convert convert) {
    val array = val::array();
    for (const auto& item : items)
        array.call<void>("push", convert(item));
    return array;
}

val Same(const std::u16string& text) {
    return val(text);
}

} // namespace

val PrintSheetValue(const CardBook& book) {
    const std::optional<PrintSheet> sheet = MakePrintSheet(book);
    if (!sheet)
        return val::null();
    val value = val::object();
    value.set("title", sheet->title);
    value.set("stamps", sheet->stamps);
    value.set("orders", ArrayOf(sheet->orders, Same));
    value.set("rows", ArrayOf(sheet->rows, [](const PrintRow& row) {
                  val printed = val::object();
                  printed.set("label", row.label);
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

} // namespace kuku::card
