// The card files inside a .zip, as a drive's folder download gives a class's files: the .json
// entries named after the .zip, the rest left out, names in UTF-8 and in Windows' Shift_JIS,
// the limits of one collection counted as bytes come out (a .zip bomb stops), and broken .zip
// files and entries reported rather than read. The .zip files are made here with libzip.

#include "card/card_file.h"
#include "card/record_text.h"
#include "ui/zip_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kuku::ui {
namespace {

using card::NamedFile;
using card::Unread;

struct Entry {
    std::string name; // as written: UTF-8, or other bytes written as they are
    std::string bytes;
    bool folder = false;
};

// The .zip's bytes; its entries deflated, as a drive's download has them.
std::string ZipOf(const std::vector<Entry>& entries) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/made.zip")).toStdString();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    if (!zip)
        return {};
    for (const Entry& entry : entries) {
        if (entry.folder) {
            EXPECT_GE(zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_GUESS), 0);
            continue;
        }
        zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
        EXPECT_GE(index, 0) << entry.name;
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    EXPECT_EQ(zip_close(zip), 0);
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string CardFile(std::u16string name, std::uint64_t id) {
    card::CardBook book;
    card::Child child;
    child.id = {3, id};
    child.name = std::move(name);
    child.named = 1'800'000'000'000;
    book.children = {child};
    return card::Export(book).Value();
}

std::vector<std::string> Names(const std::vector<NamedFile>& files) {
    std::vector<std::string> names;
    for (const NamedFile& file : files)
        names.push_back(card::Utf8Of(file.name));
    return names;
}

const std::string Taro = CardFile(u"たろう", 1);
const std::string Hanako = CardFile(u"はなこ", 2);
const std::string Jiro = CardFile(u"じろう", 3);
// 「じろう.json」 as Windows' own zip writes it on a Japanese computer: Shift_JIS, unflagged.
const std::string JiroShiftJis = "\x82\xb6\x82\xeb\x82\xa4.json";

TEST(ZipFiles, TheCardFilesNamedAfterTheZip) {
    const std::string zip = ZipOf({
        {"２くみ/", "", true},
        {"２くみ/たろう.json", Taro},
        {"はなこ.JSON", Hanako},
        {JiroShiftJis, Jiro},
        {"__MACOSX/２くみ/._たろう.json", "\0\5\26\7"},
        {".DS_Store", "x"},
        {"２くみ/.たろう.json.swp", "x"},
        {"２くみ/.hidden/はなこ.json", Hanako},
        {"メモ.txt", "せんせいへ"},
        {"json", "x"},
    });
    ZipAllowance left;
    const std::vector<NamedFile> files = ZipFilesOf(zip, u"２ねん１くみ.zip", &left);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"２ねん１くみ.zip／２くみ／たろう.json",
                                                      "２ねん１くみ.zip／はなこ.JSON",
                                                      "２ねん１くみ.zip／じろう.json"}));
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0].bytes, Taro);
    EXPECT_EQ(files[1].bytes, Hanako);
    EXPECT_EQ(files[2].bytes, Jiro);
    for (const NamedFile& file : files)
        EXPECT_FALSE(file.unread);
    EXPECT_EQ(left.files, card::MaxCollectedFiles - 3);
    EXPECT_EQ(left.bytes, card::MaxCollectedBytes - Taro.size() - Hanako.size() - Jiro.size());

    // Collected as they are, three children.
    const card::Collection collection = card::Collect({}, files, 1'800'000'000'000);
    EXPECT_EQ(collection.children, 3);

    // The same from the file, named by its own name.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/２ねん１くみ.zip");
    std::ofstream(path.toStdString(), std::ios::binary) << zip;
    const std::vector<NamedFile> fromPath = ZipFilesAt(path);
    EXPECT_EQ(Names(fromPath), Names(files));
}

TEST(ZipFiles, PastTheFilesAllowedTheRestIsOneUnreadLine) {
    const std::string zip = ZipOf({{"a.json", Taro}, {"b.json", Hanako}, {"c.json", Jiro}});
    ZipAllowance left{2, card::MaxCollectedBytes};
    const std::vector<NamedFile> files = ZipFilesOf(zip, u"z.zip", &left);
    EXPECT_EQ(Names(files),
              (std::vector<std::string>{"z.zip／a.json", "z.zip／b.json", "z.zip／c.json"}));
    ASSERT_EQ(files.size(), 3U);
    EXPECT_FALSE(files[1].unread);
    EXPECT_EQ(files[2].unread, Unread::TooManyFiles);
    EXPECT_TRUE(files[2].bytes.empty());
    EXPECT_EQ(left.files, 0U);
    // Another .zip of the same collection gets nothing.
    const std::vector<NamedFile> more = ZipFilesOf(zip, u"y.zip", &left);
    ASSERT_EQ(more.size(), 1U);
    EXPECT_EQ(more[0].unread, Unread::TooManyFiles);
}

// A .zip bomb: tens of megabytes of zeros in a few kilobytes. Unpacking stops where the
// collection's bytes run out, whatever size the entry declares.
TEST(ZipFiles, ABombStopsWhereTheBytesRunOut) {
    const std::string bomb = ZipOf(
        {{"a.json", Taro}, {"bomb.json", std::string(20 * 1024 * 1024, '\0')}, {"b.json", Hanako}});
    EXPECT_LT(bomb.size(), 100'000U);
    ZipAllowance left{card::MaxCollectedFiles, 1024 * 1024};
    const std::vector<NamedFile> files = ZipFilesOf(bomb, u"z.zip", &left);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"z.zip／a.json", "z.zip／bomb.json"}));
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].bytes, Taro);
    EXPECT_EQ(files[1].unread, Unread::TooManyBytes);
    EXPECT_TRUE(files[1].bytes.empty());
    EXPECT_EQ(left.bytes, 0U);

    // The entry's declared size made small: the count of what comes out stops it all the same,
    // or libzip finds the entry broken; no entry of more than the allowance comes through.
    std::string liar = bomb;
    const std::uint32_t declared = 100;
    const std::string bombName = "bomb.json";
    for (std::size_t at = liar.find(bombName); at != std::string::npos;
         at = liar.find(bombName, at + 1)) {
        // The uncompressed size sits 4 bytes before the name's length in a local header (at
        // name - 8) and 20 bytes before the name in the central directory's entry.
        const bool central = liar.compare(at - 46, 4, "PK\1\2") == 0;
        const bool local = liar.compare(at - 30, 4, "PK\3\4") == 0;
        ASSERT_TRUE(central || local);
        liar.replace(at - (central ? 22 : 8), 4, reinterpret_cast<const char*>(&declared), 4);
    }
    ZipAllowance fresh{card::MaxCollectedFiles, 1024 * 1024};
    const std::vector<NamedFile> lied = ZipFilesOf(liar, u"z.zip", &fresh);
    ASSERT_GE(lied.size(), 2U);
    EXPECT_TRUE(lied[1].unread == Unread::TooManyBytes || lied[1].unread == Unread::EntryBroken);
    for (const NamedFile& file : lied)
        EXPECT_LE(file.bytes.size(), 1024U * 1024U);
}

// One entry larger than any card file is unpacked no further than shows it, and the collection
// refuses it for its size.
TEST(ZipFiles, AnEntryLargerThanACardFileIsRefusedForItsSize) {
    const std::string zip =
        ZipOf({{"big.json", std::string(card::MaxFileBytes + 5'000'000, ' ')}, {"a.json", Taro}});
    ZipAllowance left;
    const std::vector<NamedFile> files = ZipFilesOf(zip, u"z.zip", &left);
    ASSERT_EQ(files.size(), 2U);
    EXPECT_FALSE(files[0].unread);
    EXPECT_EQ(files[0].bytes.size(), card::MaxFileBytes + 1);
    const card::Collection collection = card::Collect({}, files, 1'800'000'000'000);
    EXPECT_EQ(collection.files[0].why, card::Refusal::FileTooLarge);
    EXPECT_EQ(collection.files[1].outcome, card::FileOutcome::Added);
}

TEST(ZipFiles, ABrokenZipIsOneUnreadLine) {
    const std::string zip = ZipOf({{"a.json", Taro}, {"b.json", Hanako}});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a zip", "PK\3\4 but nothing after it"},
        {"a card file", Taro},
        {"cut short", zip.substr(0, zip.size() / 2)},
        {"its end cut off", zip.substr(0, zip.size() - 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZipAllowance left;
        const std::vector<NamedFile> files = ZipFilesOf(c.bytes, u"２くみ.zip", &left);
        ASSERT_EQ(files.size(), 1U);
        EXPECT_EQ(card::Utf8Of(files[0].name), "２くみ.zip");
        EXPECT_EQ(files[0].unread, Unread::ZipBroken);
        EXPECT_EQ(left.files, card::MaxCollectedFiles);
    }
    QTemporaryDir dir;
    EXPECT_EQ(ZipFilesAt(dir.path() + QStringLiteral("/なし.zip"))[0].unread, Unread::ZipBroken);
}

TEST(ZipFiles, AZipWithoutCardFilesHasItsLine) {
    const std::string zip = ZipOf({{"メモ.txt", "せんせいへ"}, {"しゃしん/", "", true}});
    const std::vector<NamedFile> files = ZipFilesOf(zip, u"２くみ.zip");
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(card::Utf8Of(files[0].name), "２くみ.zip");
    EXPECT_EQ(files[0].unread, Unread::NoCardFiles);
    const card::Collection collection = card::Collect({}, files, 1'800'000'000'000);
    EXPECT_EQ(card::Utf8Of(collection.files[0].line),
              "２くみ.zip：よみませんでした。zip の　なかに　カードの　ファイルが　ありません");
}

TEST(ZipFiles, ABrokenEntryIsReportedAndTheOthersRead) {
    std::string zip = ZipOf({{"a.json", Taro}, {"b.json", Hanako}});
    // Damage a.json's deflated data, just after its local header, the first in the .zip.
    ASSERT_EQ(zip.compare(0, 4, "PK\3\4"), 0);
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(zip[at])) | std::size_t(std::uint8_t(zip[at + 1])) << 8;
    };
    const std::size_t data = 30 + u16(26) + u16(28);
    for (std::size_t i = data; i < data + 40; ++i)
        zip[i] = char(zip[i] ^ 0x5a);
    const std::vector<NamedFile> files = ZipFilesOf(zip, u"z.zip");
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].unread, Unread::EntryBroken);
    EXPECT_TRUE(files[0].bytes.empty());
    EXPECT_FALSE(files[1].unread);
    EXPECT_EQ(files[1].bytes, Hanako);
    const card::Collection collection = card::Collect({}, files, 1'800'000'000'000);
    EXPECT_EQ(card::Utf8Of(collection.files[0].line),
              "z.zip／a.json：よみませんでした。zip の　なかで　この　ファイルが　こわれています");
}

} // namespace
} // namespace kuku::ui
