// Collecting a class: 40 files, one child each, 2.6 MB in all, collected onto an empty card, as a
// teacher collects a class's submissions; and the same files from one .zip, unpacked first. The
// reading alone (ReadAnyCardFile of every file) is printed beside it: what any collection costs.
// Prints figures against the 1 s the teacher waits at most; never fails on a time.

#include "card/card_file.h"
#include "card/collection.h"
#include "card/record_text.h"
#include "tests/card/card_records.h"
#include "ui/zip_files.h"

#include <zip.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kuku;
using Clock = std::chrono::steady_clock;

constexpr int Children = 40;
constexpr std::size_t TotalBytes = 2'600'000;
// The checks' moments run days past the tests' moment; the device's clock is later still.
constexpr std::int64_t Now = test_support::TestNow + 400LL * 24 * 60 * 60 * 1000;

// One child's file of TotalBytes / Children: rows in every order, some ぜんぶ, some practice.
std::string ChildFile(int c, std::uint64_t& id) {
    card::CardBook book;
    card::Child child;
    child.id = {5, std::uint64_t(c + 1)};
    child.name = u"こ" + FullWidthNumber(c + 1, 2);
    child.named = test_support::TestNow;
    std::string file;
    for (int i = 0;; ++i) {
        ++id;
        if (i % 20 == 19)
            child.checks.push_back(test_support::Practice({{7, 3}, {6, 8}, {9, 9}}, {8}, id));
        else if (i % 20 == 18)
            child.checks.push_back(test_support::Check({card::AllRows}, 84'000, {3}, id));
        else
            child.checks.push_back(test_support::Check({1 + i % 9, card::CheckOrder(i % 3)}, 9'000,
                                                       {i % 4 == 0 ? 3 : 10}, id));
        if (i % 4 != 3)
            continue;
        book.children = {child};
        file = card::Export(book).Value();
        if (file.size() >= TotalBytes / Children)
            return file;
    }
}

std::string ZipOf(const std::vector<card::NamedFile>& files) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/class.zip")).toStdString();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const card::NamedFile& file : files) {
        zip_source_t* source = zip_source_buffer(zip, file.bytes.data(), file.bytes.size(), 0);
        zip_file_add(zip, card::Utf8Of(file.name).c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(zip);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

template <class Work> std::vector<double> Runs(Work work, int runs = 9) {
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void Print(const char* what, const std::vector<double>& ms, const char* target = "") {
    std::printf("%-44s best %7.1f ms  median %7.1f ms  worst %7.1f ms%s\n", what, ms.front(),
                ms[ms.size() / 2], ms.back(), target);
}

constexpr const char* Target = "  (target 1000 ms)";

} // namespace

int main() {
    std::vector<card::NamedFile> files;
    std::uint64_t id = 0;
    std::size_t bytes = 0;
    for (int c = 0; c < Children; ++c) {
        files.push_back(
            {u"こ" + FullWidthNumber(c + 1, 2) + u".json", ChildFile(c, id), std::nullopt});
        bytes += files.back().bytes.size();
    }
    std::printf("%d files, %.2f MB, %llu checks in all\n", Children, double(bytes) / 1e6,
                static_cast<unsigned long long>(id));

    card::Collection collection;
    Print("Collect onto an empty card", Runs([&] { collection = card::Collect({}, files, Now); }),
          Target);
    std::printf("  %s\n", card::Utf8Of(collection.summary).c_str());
    Print("ReadAnyCardFile of every file (the floor)", Runs([&] {
              for (const card::NamedFile& file : files)
                  if (!card::ReadAnyCardFile(file.bytes).Ok())
                      std::printf("unread\n");
          }));

    const std::string zip = ZipOf(files);
    std::printf("one .zip of them: %.2f MB\n", double(zip.size()) / 1e6);
    Print("ZipFilesOf, then Collect", Runs([&] {
              const std::vector<card::NamedFile> unpacked = ui::ZipFilesOf(zip, u"class.zip");
              collection = card::Collect({}, unpacked, Now);
          }),
          Target);
    std::printf("  %s\n", card::Utf8Of(collection.summary).c_str());
    return 0;
}
