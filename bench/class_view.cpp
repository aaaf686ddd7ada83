// The class view's core figures, printed, never judged: how long ViewClass takes to work out the
// whole view of a full class (40 children with 300 checks each) in each sort, warm, and how long
// listing the class (ListOrder) takes on its own. What a front end adds (drawing the table) is
// measured by the front ends' own benchmarks.
//
//   class_view [ROUNDS]   timed rounds per sort after three untimed ones (50 by default)

#include "card/card_book.h"
#include "card/child_order.h"
#include "card/class_screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kuku;

namespace {

class Sequence : public RandomSource {
public:
    explicit Sequence(std::uint64_t seed)
        : state_(seed) {}
    std::uint64_t Next() override {
        return state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    }

private:
    std::uint64_t state_;
};

std::u16string Wide(int n) {
    return std::u16string(1, char16_t(u'０' + n / 10)) +
           std::u16string(1, char16_t(u'０' + n % 10));
}

// A class of 40, each child with 300 checks over the year, some with a miss; every other child
// with a name in kanji and its reading, numbered but for the last five, as a class list is.
card::CardBook FullClass() {
    Sequence random(88172645463325252ULL);
    card::CardBook book;
    book.className = u"２ねん　１くみ";
    const card::Targets targets;
    for (int n = 1; n <= card::MaxChildren; ++n) {
        card::Child child;
        child.id = card::NewChildId(random);
        if (n % 2 == 0) {
            child.name = u"田中　" + Wide(n);
            child.reading = u"たなか　" + Wide(n);
        } else {
            child.name = u"こども" + Wide(n);
        }
        child.number = n <= 35 ? (n * 7) % 40 + 1 : card::NoNumber;
        for (int i = 0; i < 300; ++i) {
            card::CheckRecord check;
            check.id = card::NewCheckId(random);
            check.mode = card::CheckMode::Listener;
            const int cell = int(random.Next() % 28);
            check.cell = cell == 27 ? card::CardCell{card::AllRows, card::CheckOrder::Ascending}
                                    : card::CardCell{cell / 3 + 1, card::CheckOrder(cell % 3)};
            check.recordedAtMs = 1'740'000'000'000 + std::int64_t(i) * 86'400'000 + n;
            check.stamp = check.recordedAtMs;
            check.date = {2025, 1 + i / 28 % 12, 1 + i % 28};
            check.durationMs = 5000 + std::int64_t(random.Next() % 10000) * (cell == 27 ? 8 : 1);
            check.targetTenths = card::TargetFor(targets, check.cell);
            const bool miss = random.Next() % 4 == 0;
            int k = 0;
            for (card::FactId fact : card::CellFacts(check.cell))
                check.asked.push_back({fact, !(miss && k++ == 3)});
            child.checks.push_back(check);
        }
        book.children.push_back(child);
    }
    return book;
}

struct Figures {
    std::vector<double> values;
    double Median() {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
    double Max() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

template <typename Work> Figures Timed(int rounds, Work work) {
    for (int i = 0; i < 3; ++i)
        work();
    Figures figures;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        figures.values.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const card::CardBook book = FullClass();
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
