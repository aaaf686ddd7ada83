#pragma once

// The card's database as it may be found damaged, for the store's and the window's tests and for
// the screenshots: a class kept by the store, then its bytes replaced, a page of it overwritten, a
// newer kuku's version written into it, or its folder made unwritable.

#include "../card/card_records.h"
#include "../card/seeded_random.h"
#include "card/card_book.h"
#include "store/card_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kuku::test_support {

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A class of three kept in `file`, in the card's order じろう, たろう, はなこ, 120 checks each: the
// first two of ２のだん　あがり, はなこ's of ９のだん　さがり, so that a page holding hers is found
// by the word only her checks carry.
inline card::CardBook KeepClass(const std::filesystem::path& file) {
    SeededRandom random(31);
    auto must = [](card::Result<card::CardBook> next) {
        if (!next.Ok())
            throw std::runtime_error("the class was refused");
        return std::move(next).Take();
    };
    // In the past of any machine running the tests, names and checks alike: a card file of the
    // class imports.
    constexpr std::int64_t Past = 1'760'000'000'000;
    card::CardBook book;
    for (const char16_t* name : {u"たろう", u"はなこ", u"じろう"})
        book = must(card::AddChild(book, name, random, Past));
    std::uint64_t n = 0;
    for (std::size_t child = 0; child < 3; ++child) {
        book = must(card::Choose(book, book.children[child].id));
        for (int i = 0; i < 120; ++i) {
            card::CheckRecord record =
                Check(child == 2 ? card::CardCell{9, card::CheckOrder::Descending}
                                 : card::CardCell{2, card::CheckOrder::Ascending},
                      20'000, {}, ++n, {2025, 10, 9});
            record.recordedAtMs = Past + std::int64_t(n) * 60'000;
            record.stamp = record.recordedAtMs;
            book = must(card::Record(book, record));
        }
    }
    book = must(card::Choose(book, book.children[0].id));
    store::CardStore store;
    if (store.Open(file) || store.Save({}, book))
        throw std::runtime_error("the class was not kept");
    return book;
}

// 64 KiB that are no database.
inline void WriteRandomBytes(const std::filesystem::path& file) {
    std::string bytes(64 * 1024, '\0');
    std::uint64_t state = 88172645463325252ULL;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = char(state);
    }
    WriteBytes(file, bytes);
}

// KeepClass's class with the page that holds はなこ's last checks overwritten with garbage: the
// file still opens, and SQLite finds the damage when it reads that page.
inline void KeepClassWithAPageOverwritten(const std::filesystem::path& file) {
    KeepClass(file);
    std::string bytes = FileBytes(file);
    const std::size_t at = bytes.rfind("descending");
    const std::size_t page = at / 4096 * 4096;
    if (at == std::string::npos || page == 0)
        throw std::runtime_error("no page of はなこ's checks");
    for (std::size_t i = page; i < page + 4096; ++i)
        bytes[i] = char(0xa5 ^ (i * 31));
    WriteBytes(file, bytes);
}

// KeepClass's class as a kuku of the next version would leave it.
inline void KeepNewerClass(const std::filesystem::path& file) {
    KeepClass(file);
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA user_version = 4", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error("the version was not written");
}

// Makes each path unwritable, to root as well (the tests run as root), while it lives: the
// immutable attribute, which the kernel enforces before any permission. Not every file system
// keeps it; Made() says whether this one did.
class Immutable {
public:
    explicit Immutable(std::vector<std::filesystem::path> paths)
        : paths_(std::move(paths)) {
        for (const std::filesystem::path& path : paths_)
            made_ = made_ &&
                    std::system(("chattr +i '" + path.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~Immutable() {
        for (const std::filesystem::path& path : paths_)
            if (std::system(("chattr -i '" + path.string() + "' 2>/dev/null").c_str()) != 0)
                continue;
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool Made() const { return made_; }

private:
    std::vector<std::filesystem::path> paths_;
    bool made_ = true;
};

} // namespace kuku::test_support
