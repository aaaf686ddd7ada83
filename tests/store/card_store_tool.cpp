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
//   card_store_tool remove-child DB NAME
//                                  removes the child of that name, as another kuku's window would
//   card_store_tool record DB NAME N
//                                  saves one 7のだん あがり check of 8 s for the child of that
//                                  name, its id N's, as another kuku's window would

#include "card/card_file.h"
#include "card/record_text.h"
#include "store/card_store.h"
#include "tests/card/seeded_random.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

card::CheckRecord ToolCheck(std::uint64_t n) {
    card::CheckRecord record;
    record.id = {0x70015, n};
    record.cell = {7, card::CheckOrder::Ascending};
    record.recordedAtMs = 1'800'000'000'000 + std::int64_t(n);
    record.date = {2026, 12, 16};
    record.durationMs = 8000;
    record.targetTenths = 100;
    for (card::FactId fact : card::CellFacts(record.cell))
        record.asked.push_back({fact, true});
    return record;
}

// One change, made as a window makes it: on the records as they are on the disk.
int ChangeChild(store::CardStore& store, std::u16string_view name,
                const std::function<card::Result<card::CardBook>(const card::CardBook&,
                                                                 card::ChildId)>& change) {
    const card::Result<card::CardBook> loaded = store.Load();
    if (!loaded.Ok())
        return Refused(loaded.Why());
    const store::CardStore::Outcome outcome = store.Change(
        loaded.Value(), [&](const card::CardBook& book) -> card::Result<card::CardBook> {
            for (const card::Child& child : book.children)
                if (child.name == name)
                    return change(book, child.id);
            return card::Refusal::NoSuchChild;
        });
    return outcome.refused ? Refused(*outcome.refused) : 0;
}

std::u16string FromUtf8(std::string_view text) {
    return card::Utf16Of(text).value_or(std::u16string());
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
    if (command == "remove-child" && argc == 4)
        return ChangeChild(store, FromUtf8(argv[3]),
                           [](const card::CardBook& book, card::ChildId id) {
                               return card::RemoveChild(book, id);
                           });
    if (command == "record" && argc == 5) {
        const card::CheckRecord record = ToolCheck(std::strtoull(argv[4], nullptr, 10));
        return ChangeChild(store, FromUtf8(argv[3]),
                           [&record](const card::CardBook& book, card::ChildId id) {
                               const card::Result<card::CardBook> chosen = card::Choose(book, id);
                               return chosen.Ok() ? card::Record(chosen.Value(), record) : chosen;
                           });
    }
    if (command == "save-loop" &&
        (argc == 4 || (argc == 5 && std::string_view(argv[4]) == "paced")))
        return SaveLoop(store, std::strtoull(argv[3], nullptr, 10), argc == 5);
    return 64;
}
