// The class view's core figures, printed, never judged: how long ViewClass takes to work out the
// whole view of a full class (40 children with 300 checks each) in each sort, warm, and how long
// listing the class (ListOrder) takes on its own. What a front end adds (drawing the table) is
// measured by the front ends' own benchmarks.
//
//   class_view [ROUNDS]   timed rounds per sort after three untimed ones (50 by default)

#include "bench/figures.h"
#include "card/card_book.h"
#include "card/child_order.h"
#include "card/class_screen.h"
#include "tests/support/sample_class.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kuku;

namespace {

using bench::Figures;

template <typename Work> Figures Timed(int rounds, Work work) {
    for (int i = 0; i < 3; ++i)
        work();
    Figures figures;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        figures.Add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const card::CardBook book = test_support::SampleClass(card::MaxChildren, 300);
    std::printf("40 children × 300 checks, %d timed rounds each, after 3 untimed\n", rounds);

    std::size_t shown = 0;
    const struct {
        const char* name;
        card::ClassSort sort;
    } sorts[] = {{"number", card::ClassSort::Number},
                 {"name", card::ClassSort::Name},
                 {"stamps", card::ClassSort::Stamps}};
    for (const auto& sort : sorts) {
        Figures figures = Timed(rounds, [&] {
            const card::ClassScreenView view = card::ViewClass(book, sort.sort, {});
            shown += view.rows.size();
        });
        std::printf("ViewClass by %-6s  median %.2f ms, max %.2f ms\n", sort.name, figures.Median(),
                    figures.Max());
    }
    Figures listing = Timed(rounds, [&] { shown += card::ListOrder(book).size(); });
    std::printf("ListOrder           median %.3f ms, max %.3f ms\n", listing.Median(),
                listing.Max());
    // Kept so that no round is optimised away.
    return shown == 0 ? 1 : 0;
}
