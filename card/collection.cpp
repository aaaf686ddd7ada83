#include "card/collection.h"

#include "base/full_width.h"
#include "card/child_order.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kuku::card {

namespace {

// Joins texts by appending, never `literal + string`, whose inlined copy GCC 12 warns of wrongly.
template <typename... Parts> std::u16string Cat(const Parts&... parts) {
    std::u16string text;
    (text.append(parts), ...);
    return text;
}

// The report's words, read by a teacher: in kana like the rest of the card's, phrases parted by
// U+3000, numbers in wide digits.
std::u16string ChildrenText(int children) {
    return Cat(u"こども　", FullWidthNumber(children), u"にん");
}
std::u16string ChecksText(int checks) {
    return Cat(u"きろく　", FullWidthNumber(checks), u"こ");
}
constexpr std::u16string_view ClassListText = u"クラスの　なまえと　めやす";
// Taken, with no child or check new: a name, a number or a reading newer, or something removed.
constexpr std::u16string_view AmendedText = u"なまえなどが　あたらしく　なりました";
constexpr std::u16string_view NothingNewText = u"あたらしい　ものは　ありません";
constexpr std::u16string_view RefusedText = u"いれませんでした。";
constexpr std::u16string_view NotReadText = u"よみませんでした。";
std::u16string OverLimitText(int overBy, const std::vector<std::u16string>& names) {
    std::u16string text =
        Cat(RefusedText, u"こどもが　", FullWidthNumber(MaxChildren), u"にんを　",
            FullWidthNumber(overBy), u"にん　こえます。この　ファイルの　あたらしい　こ：");
    for (std::size_t i = 0; i < names.size(); ++i)
        text.append(Cat(i > 0 ? u"、" : u"", names[i]));
    return text;
}
std::u16string UnreadText(Unread why) {
    switch (why) {
    case Unread::TooManyFiles:
        return Cat(u"ファイルは　いちどに　", FullWidthNumber(MaxCollectedFiles), u"こまでです");
    case Unread::TooManyBytes:
        return Cat(u"いちどに　よめるのは　ぜんぶで　",
                   FullWidthNumber(MaxCollectedBytes / (1024 * 1024)), u"メガバイトまでです");
    case Unread::ZipBroken:
        return u"zip ファイルが　こわれているか、zip では　ありません";
    case Unread::EntryBroken:
        return u"zip の　なかで　この　ファイルが　こわれています";
    case Unread::NoCardFiles:
        return u"zip の　なかに　カードの　ファイルが　ありません";
    }
    return u"";
}
constexpr std::u16string_view FileNameEnd = u"：";

std::u16string LineOf(const FileReport& report) {
    std::u16string text;
    switch (report.outcome) {
    case FileOutcome::Added: {
        std::vector<std::u16string> parts;
        if (report.children > 0)
            parts.push_back(ChildrenText(report.children));
        if (report.checks > 0)
            parts.push_back(ChecksText(report.checks));
        if (report.classList)
            parts.emplace_back(ClassListText);
        if (parts.empty())
            parts.emplace_back(AmendedText);
        for (std::size_t i = 0; i < parts.size(); ++i)
            text.append(Cat(i > 0 ? u"、" : u"", parts[i]));
        break;
    }
    case FileOutcome::NothingNew:
        text = NothingNewText;
        break;
    case FileOutcome::Refused:
        text = Cat(RefusedText, report.why ? RefusalText(*report.why) : u"");
        break;
    case FileOutcome::OverLimit:
        text = OverLimitText(report.overBy, report.overNames);
        break;
    case FileOutcome::NotRead:
        text = Cat(NotReadText, report.unread ? UnreadText(*report.unread) : u"");
        break;
    }
    return Cat(report.fileName, FileNameEnd, text);
}

std::u16string SummaryOf(const Collection& collection) {
    int added = 0;
    int nothingNew = 0;
    int notTaken = 0;
    for (const FileReport& report : collection.files) {
        if (report.outcome == FileOutcome::Added)
            ++added;
        else if (report.outcome == FileOutcome::NothingNew)
            ++nothingNew;
        else
            ++notTaken;
    }
    std::u16string text = Cat(u"ファイル　", FullWidthNumber(collection.files.size()),
                              u"こ：いれた　", FullWidthNumber(added), u"こ");
    if (nothingNew > 0)
        text.append(Cat(u"、あたらしい　ものなし　", FullWidthNumber(nothingNew), u"こ"));
    if (notTaken > 0)
        text.append(Cat(u"、いれなかった　", FullWidthNumber(notTaken), u"こ"));
    if (collection.children > 0 || collection.checks > 0)
        text.append(Cat(u"。あたらしい　", ChildrenText(collection.children), u"、",
                        ChecksText(collection.checks)));
    return text;
}

bool Holds(const std::vector<ChildId>& ids, ChildId id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

// The children the book would hold with the file's, which Merge refused for passing MaxChildren:
// by how many, and the file's children that are not on the card.
void Overflow(const CardBook& book, const CardBook& file, FileReport& report) {
    std::vector<ChildId> removed = book.removedChildren;
    removed.insert(removed.end(), file.removedChildren.begin(), file.removedChildren.end());
    std::sort(removed.begin(), removed.end());
    std::set<ChildId> kept;
    for (const Child& child : book.children)
        if (!Holds(removed, child.id))
            kept.insert(child.id);
    std::vector<const Child*> newChildren;
    for (const Child& child : file.children) {
        if (Holds(removed, child.id))
            continue;
        if (kept.insert(child.id).second)
            newChildren.push_back(&child);
    }
    // Named as every list of the class names them.
    std::sort(newChildren.begin(), newChildren.end(),
              [](const Child* a, const Child* b) { return ListedBefore(*a, *b); });
    std::vector<std::u16string> newNames;
    for (const Child* child : newChildren)
        newNames.push_back(child->name);
    const int overBy = int(kept.size()) - MaxChildren;
    if (overBy <= 0)
        return; // the removals' limit, not the children's
    report.outcome = FileOutcome::OverLimit;
    report.overBy = overBy;
    report.overNames = std::move(newNames);
}

// What the file brought that the book lacked: only its own children can have any.
void CountNew(const CardBook& before, const CardBook& after, const CardBook& file,
              FileReport& report) {
    for (const Child& from : file.children) {
        const Child* now = FindChild(after, from.id);
        if (!now)
            continue; // removed
        const Child* was = FindChild(before, from.id);
        if (!was) {
            ++report.children;
            report.checks += int(now->checks.size());
            continue;
        }
        std::vector<CheckId> had;
        had.reserve(was->checks.size());
        for (const CheckRecord& record : was->checks)
            had.push_back(record.id);
        std::sort(had.begin(), had.end());
        for (const CheckRecord& record : now->checks)
            if (!std::binary_search(had.begin(), had.end(), record.id))
                ++report.checks;
    }
}

// The file read and merged onto the collection so far, or refused with nothing changed.
void Take(Collection& collection, const NamedFile& file, std::int64_t nowMs, FileReport& report) {
    Result<CardFileRead> read = ReadAnyCardFile(file.bytes);
    if (!read.Ok()) {
        report.outcome = FileOutcome::Refused;
        report.why = read.Why();
        return;
    }
    // The import itself, so that a file is refused here exactly as one file imported alone is.
    Result<CardBook> merged = ImportRead(collection.book, read.Value(), nowMs);
    if (!merged.Ok()) {
        report.outcome = FileOutcome::Refused;
        report.why = merged.Why();
        if (merged.Why() == Refusal::TooManyChildren)
            Overflow(collection.book, read.Value().records, report);
        return;
    }
    CountNew(collection.book, merged.Value(), read.Value().records, report);
    report.classList = read.Value().classList.has_value();
    if (report.classList)
        collection.classList = read.Value().classList;
    if (merged.Value() == collection.book) {
        report.outcome = FileOutcome::NothingNew;
        return;
    }
    report.outcome = FileOutcome::Added;
    collection.book = std::move(merged).Take();
    collection.children += report.children;
    collection.checks += report.checks;
    collection.changed = true;
}

} // namespace

Collection Collect(const CardBook& book, std::span<const NamedFile> files, std::int64_t nowMs) {
    Collection collection;
    collection.book = book;
    std::size_t filesRead = 0;
    std::size_t bytesRead = 0;
    // Once a limit is reached, every file after it is left unread, not only those that would not
    // fit: the report then says plainly where the collection stopped.
    std::optional<Unread> stopped;
    for (const NamedFile& file : files) {
        FileReport report;
        report.fileName = file.name;
        if (!stopped && filesRead == MaxCollectedFiles)
            stopped = Unread::TooManyFiles;
        if (!stopped && !file.unread && file.bytes.size() > MaxCollectedBytes - bytesRead)
            stopped = Unread::TooManyBytes;
        if (file.unread || stopped) {
            report.outcome = FileOutcome::NotRead;
            report.unread = file.unread ? file.unread : stopped;
        } else {
            ++filesRead;
            bytesRead += file.bytes.size();
            Take(collection, file, nowMs, report);
        }
        report.line = LineOf(report);
        collection.files.push_back(std::move(report));
    }
    collection.summary = SummaryOf(collection);
    return collection;
}

} // namespace kuku::card
