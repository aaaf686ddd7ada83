/*
 * Works out the class view's texts, flags and counts from a card book, without drawing anything or
 * keeping state between calls. ViewClass first makes the children's cards, miss maps and stamp
 * counts in the book's order. SortedChildren then gives indices into those lists, so a sort
 * changes the order of the rows and leaves the book as it is. The rows are built along those
 * indices while the passes are added up per cell; the columns follow from the totals, and
 * ViewMisses adds up the miss maps.
 */
#include "card/class_screen.h"

#include "base/full_width.h"
#include "card/card_texts.h"
#include "card/child_order.h"
#include "card/class_texts.h"
#include "card/record_text.h"

#include <algorithm>

namespace kuku::card {
namespace {

// The facts most children have にがて that the class view says in words: enough to plan the next
// lesson by, few enough to read at a glance.
constexpr std::size_t MostMissedShown = 5;

// The accessible name starts as a copy of the shown text; callers that need the two to differ
// overwrite one of them afterwards. The name is copied from control.text because the parameter has
// been moved from by then.
CardControl Worded(std::u16string text, bool enabled = true) {
    CardControl control;
    control.text = std::move(text);
    control.name = control.text;
    control.enabled = enabled;
    return control;
}

CardControl Worded(ClassWord word, bool enabled = true) {
    return Worded(std::u16string(ClassWordText(word)), enabled);
}

CardControl Tipped(ClassWord word, ClassWord tip, bool enabled) {
    CardControl control = Worded(word, enabled);
    control.tip = std::u16string(ClassWordText(tip));
    return control;
}

// The control tells the chosen sort through its accessible name; its text is the same either way.
CardControl SortControl(ClassWord word, bool chosen, bool enabled) {
    CardControl control = Worded(word, enabled);
    control.name = SortName(word, chosen);
    return control;
}

// The children's indices in the order of `sort`: each sort's ties in the list's order, so a sort
// by stamps lists a class's equals as the class list does.
std::vector<std::size_t> SortedChildren(const CardBook& book, ClassSort sort,
                                        const std::vector<int>& stamps) {
    std::vector<std::size_t> order = ListOrder(book);
    switch (sort) {
    case ClassSort::Number:
        break;
    case ClassSort::Name: {
        // Keyed by the child's place in the book, since order holds such indices, and worked out
        // once per child instead of at each comparison.
        std::vector<std::u16string> keys;
        keys.reserve(book.children.size());
        for (const Child& child : book.children)
            keys.push_back(SortKey(child));
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        break;
    }
    case ClassSort::Stamps:
        // Most stamps first: with stamps 3, 5, 5 and the list order 0, 1, 2 the result is 1, 2, 0.
        // A plain std::sort could swap the two equal children.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return stamps[a] > stamps[b]; });
        break;
    }
    return order;
}

ClassMissesView ViewMisses(const std::vector<MissMap>& misses, bool anyChild) {
    ClassMissesView view;
    view.heading = Worded(ClassWord::Misses);
    view.heading.shown = anyChild;
    view.note = Worded(ClassWord::MissesNote);
    view.note.shown = anyChild;
    view.mapCorner = CardWordText(CardWord::MapCorner);
    for (int n = 1; n <= 9; ++n)
        view.mapNumbers[std::size_t(n - 1)] = FullWidthNumber(n);

    for (const MissMap& map : misses)
        for (std::size_t row = 0; row < 9; ++row)
            for (std::size_t times = 0; times < 9; ++times)
                view.children[row][times] += map.weak[row][times] ? 1 : 0;

    // Row and times run from 1 here because a FactCount keeps the fact's own numbers, while the
    // view's arrays start at 0: the count for 7×8 is read from [6][7].
    std::vector<FactCount> counted;
    for (int row = 1; row <= 9; ++row)
        for (int times = 1; times <= 9; ++times) {
            const int children = view.children[std::size_t(row - 1)][std::size_t(times - 1)];
            // A fact that no child misses keeps an empty count and stays out of the list, but
            // still gets its name below, ending in ０にん.
            if (children > 0) {
                view.counts[std::size_t(row - 1)][std::size_t(times - 1)] =
                    FullWidthNumber(children);
                counted.push_back({{row, times}, children});
            }
            view.factNames[std::size_t(row - 1)][std::size_t(times - 1)] =
                FactChildrenName({row, times}, children);
        }
    // Most children first; equals stay row by row, times by times, as the map reads.
    std::stable_sort(counted.begin(), counted.end(), [](const FactCount& a, const FactCount& b) {
        return a.children > b.children;
    });
    // The check matters: resize would also lengthen a shorter list, filling it with empty
    // FactCounts.
    if (counted.size() > MostMissedShown)
        counted.resize(MostMissedShown);
    view.most = Worded(MostMissedText(counted));
    view.most.shown = anyChild;
    return view;
}

} // namespace

ClassScreenView ViewClass(const CardBook& book, ClassSort sort, CardLayout layout) {
    ClassScreenView view;
    const int childCount = int(book.children.size());
    const bool anyChild = childCount > 0;

    view.windowTitle = ClassWindowTitle(book.className);
    view.back = Worded(ClassWord::Back);
    view.title = Worded(ClassTitle(book.className, childCount));
    view.className = Worded(ClassWord::NameLabel);
    // Only the text is replaced: the name keeps the label, so the field is still named when the
    // class has no name.
    view.className.text = book.className;
    view.className.tip = std::u16string(ClassWordText(ClassWord::NameTip));

    view.sort = sort;
    view.sortLabel = Worded(ClassWord::SortLabel);
    view.sortNumber = SortControl(ClassWord::SortNumber, sort == ClassSort::Number, anyChild);
    view.sortName = SortControl(ClassWord::SortName, sort == ClassSort::Name, anyChild);
    view.sortStamps = SortControl(ClassWord::SortStamps, sort == ClassSort::Stamps, anyChild);

    view.table = Worded(ClassWord::Table);
    view.table.name = ClassTableName(book.className, childCount);
    view.table.shown = anyChild;
    view.numberHead = ClassWordText(ClassWord::NumberHead);
    view.nameHead = ClassWordText(ClassWord::NameHead);
    view.stampsHead = ClassWordText(ClassWord::StampsHead);
    // The tenth head is for all rows together. ColumnRowText reads the cell's row alone, so the
    // order given here has no effect.
    for (int row = 1; row <= 10; ++row)
        view.rowHeads[std::size_t(row - 1)] =
            ColumnRowText({row == 10 ? AllRows : row, CheckOrder::Ascending});

    // Each child's card and misses once: the sort, the rows, the header's counts and the map all
    // read them.
    std::vector<CardView> cards;
    std::vector<MissMap> misses;
    std::vector<int> stamps;
    cards.reserve(book.children.size());
    misses.reserve(book.children.size());
    stamps.reserve(book.children.size());
    // These lists stay parallel to book.children: one index must reach a child's card, misses and
    // stamps alike.
    for (const Child& child : book.children) {
        cards.push_back(ViewCard(child));
        misses.push_back(Misses(child));
        stamps.push_back(cards.back().stamps);
    }

    const std::array<CardCell, CellCount>& cells = CardCells();
    std::array<int, CellCount> passed{};
    for (const std::size_t at : SortedChildren(book, sort, stamps)) {
        const Child& child = book.children[at];
        ClassRowView row;
        row.childId = IdText(child.id);
        // Counted from the rows already added, so this id belongs to the place shown and passes to
        // another child with the sort, while childId stays with the child.
        row.id = "class-row-" + std::to_string(view.rows.size() + 1);
        if (child.number != NoNumber)
            row.number = FullWidthNumber(child.number);
        row.name = child.name;
        row.reading = child.reading;
        for (std::size_t i = 0; i < CellCount; ++i) {
            const CellView& cell = cards[at].At(cells[i]);
            row.cells[i].passed = cell.passed;
            if (cell.passed && cell.firstPass)
                row.cells[i].date = ShortDateText(*cell.firstPass);
            passed[i] += cell.passed ? 1 : 0;
        }
        row.stamps = stamps[at];
        row.stampsText = FullWidthNumber(row.stamps);
        row.open = Worded(RowName(child.number, child.name, child.reading, row.stamps));
        row.open.tip = std::u16string(ClassWordText(ClassWord::OpenTip));
        view.rows.push_back(std::move(row));
    }
    // Must follow the loop over the children, which completes the totals. Index i means the same
    // cell here as in the rows' cells.
    for (std::size_t i = 0; i < CellCount; ++i) {
        ClassColumnView& column = view.columns[i];
        column.cellId = CellId(cells[i]);
        column.row = ColumnRowText(cells[i]);
        column.order = ColumnOrderText(cells[i]);
        column.passed = passed[i];
        column.passedText = FullWidthNumber(passed[i]);
        column.name = ColumnName(cells[i], passed[i]);
    }

    view.empty = Worded(ClassWord::Empty);
    view.empty.shown = !anyChild;
    view.misses = ViewMisses(misses, anyChild);

    view.exportList = Tipped(ClassWord::Export, ClassWord::ExportTip, anyChild);
    // Stays enabled with no children, unlike the exports and the print, since it can bring in the
    // first ones.
    view.import = Tipped(ClassWord::Import, ClassWord::ImportTip, true);
    view.print = Tipped(layout.printsPdf ? ClassWord::PrintPdf : ClassWord::Print,
                        ClassWord::PrintTip, anyChild);
    view.csv = Tipped(ClassWord::Csv, ClassWord::CsvTip, anyChild);
    view.checksCsv = Tipped(ClassWord::ChecksCsv, ClassWord::ChecksCsvTip, anyChild);
    return view;
}

} // namespace kuku::card
