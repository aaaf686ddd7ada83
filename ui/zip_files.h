#pragma once

// The card files inside a .zip, as a teacher gets a class's submissions from a drive's folder
// download: each .json entry becomes one file to collect (card/collection.h), named
// 「２くみ.zip／たろう.json」, folders and the entries macOS and file managers add (__MACOSX,
// dot files) left out. What may be unpacked is bounded as the collection is, the bytes counted
// as they come out of the decompressor, never as the .zip declares them, so that no small .zip
// unpacks without end; an entry past a limit, a broken entry and a .zip that cannot be opened
// are handed on as unread files, so that the report has a line for them.

#include "card/collection.h"

#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

namespace kuku::ui {

// What is left to unpack of one collection: another .zip collected at the same time gets what
// this one left.
struct ZipAllowance {
    std::size_t files = card::MaxCollectedFiles;
    std::size_t bytes = card::MaxCollectedBytes;
};

// `zipName` is the .zip's name as the teacher knows it (「２くみ.zip」). `allowance`, when given,
// is what the collection has left, and is lessened by what was unpacked here.
std::vector<card::NamedFile> ZipFilesOf(std::string_view bytes, std::u16string_view zipName,
                                        ZipAllowance* allowance = nullptr);
// The .zip at `path`, named by its file name.
std::vector<card::NamedFile> ZipFilesAt(const QString& path, ZipAllowance* allowance = nullptr);

} // namespace kuku::ui
