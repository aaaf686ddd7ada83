#include "ui/zip_files.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace kuku::ui {

namespace {

using card::NamedFile;
using card::Unread;

// Between the .zip's name and an entry's, and between an entry's folders.
constexpr char16_t Separator = u'／';

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// An entry's name as the program that made the .zip wrote it: UTF-8 where it says so or where it
// is valid UTF-8; otherwise Shift_JIS, which Windows' own zip writes on a Japanese computer, or
// else code page 437 as the format's first writers did.
std::u16string EntryName(zip_t* zip, zip_uint64_t index) {
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder shiftJis("Shift_JIS", QStringDecoder::Flag::Stateless);
        name = shiftJis.isValid() ? QString(shiftJis.decode(bytes)) : QString();
        if (!shiftJis.isValid() || shiftJis.hasError())
            name = QString::fromUtf8(zip_get_name(zip, index, ZIP_FL_ENC_GUESS));
    }
    return name.toStdU16String();
}

// Only the card files a teacher put there: not folders, not what macOS adds (__MACOSX/, ._x),
// not hidden files, not other kinds of file.
bool IsCardFileEntry(std::u16string_view name) {
    if (name.empty() || name.back() == u'/')
        return false;
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t end = std::min(name.find(u'/', start), name.size());
        const std::u16string_view part = name.substr(start, end - start);
        if (part.starts_with(u".") || part == u"__MACOSX")
            return false;
        start = end + 1;
    }
    if (name.size() < 5)
        return false;
    std::u16string end(name.substr(name.size() - 5));
    std::transform(end.begin(), end.end(), end.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
    return end == u".json";
}

enum class Unpacked { Whole, PastAllowance, Broken };

// The entry's bytes as they come out, at most `most`; one byte more than `most` says it is larger.
Unpacked Unpack(zip_t* zip, zip_uint64_t index, std::size_t most, std::string& bytes) {
    const std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip, index, 0));
    if (!file)
        return Unpacked::Broken;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0)
            return Unpacked::Broken;
        if (read == 0)
            return Unpacked::Whole;
        if (std::size_t(read) > most - bytes.size()) {
            bytes.append(buffer, most - bytes.size());
            return Unpacked::PastAllowance;
        }
        bytes.append(buffer, std::size_t(read));
    }
}

std::vector<NamedFile> FilesOf(zip_t* zip, std::u16string_view zipName, ZipAllowance& left) {
    std::vector<NamedFile> files;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < entries; ++index) {
        std::u16string entry = EntryName(zip, zip_uint64_t(index));
        if (!IsCardFileEntry(entry))
            continue;
        std::replace(entry.begin(), entry.end(), u'/', Separator);
        NamedFile file{std::u16string(zipName) + Separator + entry, {}, std::nullopt};
        if (left.files == 0) {
            file.unread = Unread::TooManyFiles;
            files.push_back(std::move(file));
            break;
        }
        // A single file larger than a card file may be is read no further than shows it: the
        // collection refuses it for its size.
        const bool capped = left.bytes <= card::MaxFileBytes;
        const std::size_t most = capped ? left.bytes : card::MaxFileBytes + 1;
        const Unpacked unpacked = Unpack(zip, zip_uint64_t(index), most, file.bytes);
        if (unpacked == Unpacked::Broken) {
            left.bytes -= file.bytes.size();
            file.bytes.clear();
            file.unread = Unread::EntryBroken;
            files.push_back(std::move(file));
            continue;
        }
        if (unpacked == Unpacked::PastAllowance && capped) {
            left.bytes = 0;
            file.bytes.clear();
            file.unread = Unread::TooManyBytes;
            files.push_back(std::move(file));
            break;
        }
        left.bytes -= file.bytes.size();
        --left.files;
        files.push_back(std::move(file));
    }
    // A .zip of something else still has its line, so that the teacher sees it was looked into.
    if (files.empty())
        files.push_back({std::u16string(zipName), {}, Unread::NoCardFiles});
    return files;
}

std::vector<NamedFile> Broken(std::u16string_view zipName) {
    return {NamedFile{std::u16string(zipName), {}, Unread::ZipBroken}};
}

} // namespace

std::vector<NamedFile> ZipFilesOf(std::string_view bytes, std::u16string_view zipName,
                                  ZipAllowance* allowance) {
    ZipAllowance whole;
    ZipAllowance& left = allowance ? *allowance : whole;
    // libzip takes no bytes at all for a .zip with nothing in it; no program writes one so.
    if (bytes.empty())
        return Broken(zipName);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return Broken(zipName);
    zip_error_init(&error);
    const std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        return Broken(zipName);
    }
    return FilesOf(zip.get(), zipName, left);
}

std::vector<NamedFile> ZipFilesAt(const QString& path, ZipAllowance* allowance) {
    ZipAllowance whole;
    ZipAllowance& left = allowance ? *allowance : whole;
    const std::u16string zipName = QFileInfo(path).fileName().toStdU16String();
    int error = 0;
    const std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip)
        return Broken(zipName);
    return FilesOf(zip.get(), zipName, left);
}

} // namespace kuku::ui
