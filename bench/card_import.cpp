// Importing a card file: how long it takes and how much memory it holds at its peak, for files of
// 1,000 to 40,000 checks listed oldest first and newest first, and for the shapes of hostile file
// that once made the reader slow or greedy, each 8 MiB. The floor is nlohmann-json reading the same
// bytes and keeping nothing (json::accept): what any reading of the file costs. Prints figures;
// never fails on a time.

#include "card/card_file.h"
#include "tests/card/card_records.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Every allocation counted, with its size kept just before the block.
std::atomic<std::size_t> heldBytes{0};
// The highest heldBytes has reached since Measure last set this back.
std::atomic<std::size_t> peakBytes{0};

// The header takes sixteen bytes, more than the size needs, so that the address handed out keeps
// any 16-byte alignment malloc gave. The header itself is not counted.
void* Allocate(std::size_t size) {
    void* block = std::malloc(size + 16);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t held = heldBytes += size;
    std::size_t peak = peakBytes;
    // A failed exchange loads the current peak into `peak`, so the loop tries again only while
    // this total is still the higher one. A spurious failure costs one more turn.
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held)) {
    }
    return static_cast<char*>(block) + 16;
}

void Free(void* pointer) {
    // Deleting null is allowed, and there is no header in front of it to read.
    if (!pointer)
        return;
    // Steps back to the header, so only pointers that came from Allocate may be given here.
    void* block = static_cast<char*>(pointer) - 16;
    heldBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

// Replacing the global operators counts what the standard library and the JSON library allocate
// through them too. All these forms must change together, since Free expects the header Allocate
// writes.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Free(pointer);
}
void operator delete[](void* pointer) noexcept {
    Free(pointer);
}
// The size passed in is not needed: the header already holds it.
void operator delete(void* pointer, std::size_t) noexcept {
    Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Free(pointer);
}

namespace {

using namespace kuku;
using Clock = std::chrono::steady_clock;

struct Measured {
    double milliseconds = 0;
    double peakMegabytes = 0; // above what was held before
};

// Keeps the fastest run, since other work on the machine can only add time. The peak is the last
// run's, not the largest.
template <class Work> Measured Measure(Work work, int runs = 5) {
    Measured best{1e300, 0};
    for (int run = 0; run < runs; ++run) {
        const std::size_t before = heldBytes;
        // Starting from what is already held leaves only what the work adds: 50 MB before and a
        // peak of 62 MB give 12.
        peakBytes = before;
        const auto start = Clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best.milliseconds = std::min(best.milliseconds, ms);
        best.peakMegabytes = double(peakBytes - before) / 1e6;
    }
    return best;
}

// A class's file of `checks` checks over as many children as it takes (a child holds at most
// 20,000), each child's checks a mix of rows, ぜんぶ and practice, oldest first or newest first.
std::string ClassFile(int checks, bool newestFirst) {
    // One child for each thousand checks, within the limits: 10,000 checks make 10 children.
    const int children = std::max(1, std::min(card::MaxChildren, checks / 1000));
    std::string text = card::FileHead() + R"("removedChildren":[],"children":[)";
    std::uint64_t id = 0;
    for (int c = 0; c < children; ++c) {
        std::vector<std::string> listed;
        // The first children take one more each until the remainder is used up, so the counts add
        // up to `checks`.
        const int count = checks / children + (c < checks % children ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            // Runs on from child to child, so no two checks in the file get the same id.
            ++id;
            card::CheckRecord record;
            // Of every twenty checks, eighteen are of one row, one is of all rows and one is
            // practice.
            if (i % 20 == 19)
                record = test_support::Practice({{7, 3}, {6, 8}, {9, 9}}, {8}, id);
            else if (i % 20 == 18)
                record = test_support::Check({card::AllRows, card::CheckOrder::Ascending}, 84'000,
                                             {3}, id);
            else
                record = test_support::Check({1 + i % 9, card::CheckOrder(i % 3)}, 9'000,
                                             {i % 4 == 0 ? 3 : 10}, id);
            listed.push_back(card::CheckFileText(record));
        }
        // Only the order within each child turns. The two files hold the same records and have the
        // same size, so their figures can be compared directly.
        if (newestFirst)
            std::reverse(listed.begin(), listed.end());
        if (c > 0)
            text += ',';
        const card::Child child{{1, std::uint64_t(c)},
                                u"こ" + std::u16string(1, char16_t(u'あ' + c)),
                                0,
                                {},
                                {},
                                card::NoNumber,
                                {}};
        text += card::ChildFileHead(child);
        text += '[';
        for (std::size_t i = 0; i < listed.size(); ++i)
            text += (i ? "," : "") + listed[i];
        text += "]}";
    }
    return text + "]}\n";
}

// Counts the next item, its comma and the ending before adding, so the result stays under `bytes`.
// With "[", "{}", "]" and 10 it gives [{},{}], 7 bytes.
std::string Repeated(std::string open, std::string_view item, std::string_view close,
                     std::size_t bytes) {
    for (std::size_t i = 0; open.size() + item.size() + 1 + close.size() < bytes; ++i) {
        open += i ? "," : "";
        open += item;
    }
    return open + std::string(close);
}

// Every key is different, but all share one prefix. A length of 1,000 gives 990 equal letters
// before the counter, so comparing two keys has to go that far; a length of 6 gives a single
// letter. The 16 spare bytes cover the counter's digits and the punctuation.
std::string Keys(std::string open, std::string_view close, std::size_t bytes,
                 std::size_t keyLength) {
    const std::string prefix(keyLength > 10 ? keyLength - 10 : 1, 'k');
    for (std::size_t i = 0; open.size() + keyLength + 16 + close.size() < bytes; ++i)
        open += (i ? ",\"" : "\"") + prefix + std::to_string(i) + "\":0";
    return open + std::string(close);
}

// Without `merge` the import column repeats the reading's figures, so the peak shown is the
// reader's own.
void Row(const char* what, const std::string& bytes, bool merge) {
    const Measured floor = Measure([&] { (void)nlohmann::json::accept(bytes); });
    bool ok = false;
    const Measured read = Measure([&] { ok = card::ReadCardFile(bytes).Ok(); });
    const Measured import =
        merge ? Measure([&] { (void)card::Import(card::CardBook{}, bytes, 1'800'000'000'000); })
              : read;
    const double megabytes = double(bytes.size()) / 1e6;
    // Milliseconds times 1e6 are nanoseconds: 80 ms over 8,000,000 bytes is 10 ns/B.
    std::printf("%-34s %8.2f MB %8.1f %8.1f %8.1f %9.1f %7.2f  %5.1f %s\n", what, megabytes,
                floor.milliseconds, read.milliseconds, import.milliseconds, import.peakMegabytes,
                import.peakMegabytes / megabytes, import.milliseconds * 1e6 / double(bytes.size()),
                ok ? "read" : "refused");
}

} // namespace

int main() {
    // The widths follow the format in Row; the 11 for the size covers its eight places and " MB".
    std::printf("%-34s %11s %8s %8s %8s %9s %7s  %5s\n", "file", "size", "floor ms", "read ms",
                "import", "peak MB", "xsize", "ns/B");
    for (const int checks : {1'000, 10'000, 20'000, 40'000}) {
        for (const bool newestFirst : {false, true}) {
            const std::string what = std::to_string(checks) + " checks, " +
                                     (newestFirst ? "newest first" : "oldest first");
            Row(what.c_str(), ClassFile(checks, newestFirst), true);
        }
    }
    // 8,388,608 bytes, which Row prints as about 8.39 MB because it divides by a million.
    const std::size_t size = std::size_t(8) << 20;
    // Left open after a valid start, so each shape below continues it and supplies its own ending.
    const std::string head = R"({"format":"kuku-card","version":2,"removedChildren":[],)";
    // Here the version comes last, so a reader going from front to back passes every key before it
    // learns the version.
    Row("keys before the version", Keys("{", R"(,"version":2})", size, 6), false);
    Row("keys after the version", Keys(head + R"("children":[],)", "}", size, 6), false);
    Row("keys of 1,000 bytes, one start", Keys("{", "}", size, 1000), false);
    Row("keys in a check", Keys(head + R"("children":[{"name":"a","checks":[{)", "}]}]}", size, 6),
        false);
    Row("empty objects", Repeated("[", "{}", "]", size), false);
    Row("empty objects as checks",
        Repeated(head + R"("children":[{"name":"a","checks":[)", "{}", "]}]}", size), false);
    Row("zeros", Repeated("[", "0", "]", size), false);
    Row("zeros as checks",
        Repeated(head + R"("children":[{"name":"a","checks":[)", "0", "]}]}", size), false);
    return 0;
}
