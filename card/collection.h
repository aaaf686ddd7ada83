#pragma once

// Collecting the class (class-import): many files at once, as a teacher gets a class's
// submissions (a folder's files, or one .zip of them, which the front end opens and hands here
// file by file). Every file is read and merged on its own, in the order given: a refused file
// changes nothing and does not stop the others, and a file that would take the card past
// MaxChildren is refused with how many it is over and which children. What came of each file is
// reported in words (class-report). The merged records go to the store as one change.

#include "card/card_book.h"
#include "card/card_file.h"
#include "card/messages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kuku::card {

// What a teacher may collect in one go: some classes' worth of files, each at most MaxFileBytes,
// and at most MaxCollectedBytes in all (a .zip's files counted as unpacked, so that no small .zip
// can make us unpack without end).
constexpr std::size_t MaxCollectedFiles = 400;
constexpr std::size_t MaxCollectedBytes = std::size_t(256) * 1024 * 1024;

// Why a front end did not unpack a file it hands on, so that the report still has its line: a
// .zip's entries past what may be collected, or a .zip it could not open.
enum class Unread {
    TooManyFiles, // past MaxCollectedFiles: the .zip's entries from here on
    TooManyBytes, // past MaxCollectedBytes, counted as unpacked: the .zip's entries from here on
    ZipBroken,    // not a .zip, or broken: nothing in it was read
    EntryBroken,  // one entry would not unpack
    NoCardFiles,  // a .zip with no card file in it
};

struct NamedFile {
    std::u16string name; // as the teacher knows it: 「たろう.json」, 「２くみ.zip／たろう.json」
    std::string bytes;
    std::optional<Unread> unread; // not unpacked, and why: `bytes` is empty
};

enum class FileOutcome {
    Added,      // new children or checks
    NothingNew, // all of it was here already
    Refused,    // not read, or its merge refused: `why`
    OverLimit,  // would take the card past MaxChildren: `overBy`, `overNames`
    NotRead,    // past MaxCollectedFiles or MaxCollectedBytes, or a .zip entry not unpacked
};

struct FileReport {
    std::u16string fileName;
    FileOutcome outcome = FileOutcome::Added;
    int children = 0; // new children
    int checks = 0;   // new checks
    std::optional<Refusal> why;
    std::optional<Unread> unread;          // NotRead: why
    int overBy = 0;                        // children past MaxChildren
    std::vector<std::u16string> overNames; // the file's children that are new here
    bool classList = false;                // its class name and targets became the card's
    std::u16string line; // in words: 「たろう.json：こども　１にん、きろく　３こ」
};

struct Collection {
    CardBook book; // the records after every file that was taken
    std::vector<FileReport> files;
    int children = 0; // new children, in all
    int checks = 0;   // new checks, in all
    bool changed = false;
    std::optional<ClassList> classList; // the last class list taken: its name and targets stand
    std::u16string
        summary; // 「ファイル　４０こ：いれた　３８こ、あたらしい　ものなし　１こ、いれなかった　１こ」
};

Collection Collect(const CardBook& book, std::span<const NamedFile> files, std::int64_t nowMs);

} // namespace kuku::card
