// A second process on the store's database, for the tests: what a fresh start of kuku would load,
// and a saver that is killed mid-save.
//
//   card_store_tool show DB        prints the targets, the chosen child's place and the card's
//                                  file of every child, as loaded
//   card_store_tool save-loop DB N records checks for one child, each saved on its own, and
//                                  prints a check's id only once its save has returned; ids are
//                                  N's, so runs on one database never share one
//   card_store_tool save-loop DB N paced
//                                  the same, one save for each byte read from standard input,
//                                  as a window saves when a child acts: two savers in tight
//                                  loops would starve each other of the write lock

#include "card/card_file.h"
#include "store/card_store.h"
#include "tests/card/seeded_random.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace kuku;

namespace {

int Refused(card::Refusal refusal) {
    std::fprintf(stderr, "refused: %d\n", int(refusal));
    return 2;
}

int Show(store::CardStore& store) {
    const card::Result<card::CardBook> book = store.Load();
    if (!book.Ok())
        return Refused(book.Why());
    const card::Result<std::string> file = card::Export(book.Value());
    if (!file.Ok())
        return Refused(file.Why());
    int chosen = -1;
    for (std::size_t i = 0; i < book.Value().children.size(); ++i)
        if (book.Value().children[i].id == book.Value().chosen)
            chosen = int(i);
    const card::Targets& t = book.Value().targets;
    std::printf("targets %d %d %d %d\nchosen %d\n%s\n", t.ascendingTenths, t.descendingTenths,
                t.shuffledTenths, t.allRowsTenths, chosen, file.Value().c_str());
    return 0;
}

int SaveLoop(store::CardStore& store, std::uint64_t run, bool paced) {
    card::Result<card::CardBook> loaded = store.Load();
    if (!loaded.Ok())
        return Refused(loaded.Why());
    card::CardBook book = loaded.Value();
    if (book.children.empty()) {
        // Every saver draws the same child's id, so that savers on one file share one child.
        test_support::SeededRandom random(1);
        const card::Result<card::CardBook> added =
            card::AddChild(book, u"たろう", random, 1'800'000'000'000);
        if (!added.Ok())
            return Refused(added.Why());
        if (auto refused = store.Save(book, added.Value()))
            return Refused(*refused);
        book = added.Value();
    }
    for (std::uint64_t n = 1;; ++n) {
        if (paced && std::getchar() == EOF)
            return 0;
        card::CheckRecord record;
        record.id = {run, n};
        record.cell = {int(n % 9) + 1, card::CheckOrder::Ascending};
        record.recordedAtMs = 1'800'000'000'000 + std::int64_t(run * 1'000'000 + n);
        record.date = {2026, 12, 16};
        record.durationMs = 9000;
        record.targetTenths = card::TargetFor(book.targets, record.cell);
        for (card::FactId fact : card::CellFacts(record.cell))
            record.asked.push_back({fact, fact.times != 3});
        const card::Result<card::CardBook> next = card::Record(book, record);
        if (!next.Ok())
            return Refused(next.Why());
        if (auto refused = store.Save(book, next.Value()))
            return Refused(*refused);
        book = next.Value();
        std::printf("%016" PRIx64 "%016" PRIx64 "\n", record.id.high, record.id.low);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 64;
    const std::string_view command = argv[1];
    store::CardStore store;
    if (auto refused = store.Open(argv[2]))
        return Refused(*refused);
    if (command == "show")
        return Show(store);
    if (command == "save-loop" &&
        (argc == 4 || (argc == 5 && std::string_view(argv[4]) == "paced")))
        return SaveLoop(store, std::strtoull(argv[3], nullptr, 10), argc == 5);
    return 64;
}
