/*
 * Holds the rules for a class's children and their checks, as functions that take a book and
 * return either a changed copy or a Refusal, so a refused change leaves the caller's book as it
 * was. Text passes CheckName, CheckReading or CheckClassName before it is stored. Children stay
 * sorted by name, checks by stamp and removed ids by value; the binary searches and LatestStamp
 * rely on that order. Record wraps a new check in a one-child book and hands it to Merge, which
 * also joins whole books. ViewCard, Misses and History are worked out afresh from the stored
 * checks, and ChangeBetween lists how two books differ.
 */
#include "card/card_book.h"

#include "card/utf16.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace kuku::card {
namespace {

// Latest moment a record may claim: the last millisecond of the year 9999.
constexpr std::int64_t MaxRecordedAtMs = 253402300799999;
// A check that ran longer than a day was left running, not done.
constexpr std::int64_t MaxDurationMs = 24LL * 60 * 60 * 1000;

const utf8proc_property_t& Property(char32_t c) {
    return *utf8proc_get_property(utf8proc_int32_t(c));
}

// White space of every kind: separators (U+0020, U+00A0, U+3000, ...) and the controls that are
// spaces (tab, line feed, ...), which a pasted name may carry at its ends.
bool IsSpace(char32_t c) {
    // Tab to carriage return and U+0085 are controls to Unicode, not separators, so they are
    // listed by hand. Without them a name pasted with a line feed at its end would be refused by
    // IsForbidden instead of trimmed.
    return Property(c).category == UTF8PROC_CATEGORY_ZS || (c >= 0x09 && c <= 0x0d) || c == 0x85;
}

bool IsPictographic(char32_t c) {
    switch (Property(c).boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
    case UTF8PROC_BOUNDCLASS_E_BASE:
    case UTF8PROC_BOUNDCLASS_E_BASE_GAZ:
    case UTF8PROC_BOUNDCLASS_GLUE_AFTER_ZWJ:
        return true;
    default:
        return false;
    }
}

// The zero width joiner of an emoji joined from several (👨‍👩‍👧, 🏳️‍🌈), which
// draws one picture; anywhere else it is invisible, and refused like every other format character.
bool JoinsEmoji(const std::u32string& points, std::size_t at) {
    // A joiner at either end of the text, or before anything but an emoji, joins nothing.
    if (at == 0 || at + 1 >= points.size() || !IsPictographic(points[at + 1]))
        return false;
    const char32_t before = points[at - 1];
    const int kind = Property(before).boundclass;
    if (IsPictographic(before))
        return true;
    // A skin tone or U+FE0F between the emoji and the joiner.
    return (kind == UTF8PROC_BOUNDCLASS_EXTEND || kind == UTF8PROC_BOUNDCLASS_E_MODIFIER) &&
           at >= 2 && IsPictographic(points[at - 2]);
}

// What no name may hold: controls, format characters (zero width spaces, direction marks and
// overrides, the byte order mark), line and paragraph separators, code points Unicode has not
// assigned (in the tables both front ends share), the replacement character, and '<' and '>',
// so that no name is markup.
bool IsForbidden(const std::u32string& points, std::size_t at) {
    const char32_t c = points[at];
    // U+FFFD stands for text that could not be read.
    if (c == U'<' || c == U'>' || c == 0xfffd)
        return true;
    // CN also catches the U+FFFF that CodePoints puts in for an unpaired surrogate, since that
    // code point is never assigned. Tabs and line feeds inside a name are refused here as CC;
    // those at its ends were trimmed before.
    switch (Property(c).category) {
    case UTF8PROC_CATEGORY_CF:
        return !(c == 0x200d && JoinsEmoji(points, at));
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CS:
        return true;
    default:
        return false;
    }
}

// Decodes UTF-16; an unpaired surrogate becomes U+FFFF, which IsForbidden refuses.
std::u32string CodePoints(std::u16string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] <= 0xdfff) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The low half is then skipped, or the next round would take it for an
            // unpaired one.
            points.push_back(0x10000 + ((char32_t(c) - 0xd800) << 10) + (text[i + 1] - 0xdc00));
            ++i;
        } else if (c >= 0xd800 && c <= 0xdfff) {
            points.push_back(0xffff);
        } else {
            points.push_back(c);
        }
    }
    return points;
}

// The text in Unicode's composed form (NFC), so that a name typed as か and U+3099 is the same
// name as one typed as が.
std::u32string Composed(const std::u32string& points) {
    // utf8proc_map reads UTF-8, so the code points are encoded, composed and decoded again.
    std::string utf8;
    for (const char32_t c : points) {
        utf8proc_uint8_t bytes[4];
        utf8.append(reinterpret_cast<const char*>(bytes),
                    std::size_t(utf8proc_encode_char(utf8proc_int32_t(c), bytes)));
    }
    utf8proc_uint8_t* composed = nullptr;
    // The length is passed and no null-terminated option is set, so a U+0000 inside the text does
    // not cut it short and IsForbidden still sees it. The result is allocated by the library and
    // freed below; on failure the pointer stays null, so the early return has nothing to free.
    const utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), utf8proc_ssize_t(utf8.size()),
        &composed, utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    std::u32string result;
    if (length < 0)
        return points; // only code points, no text: refused by IsForbidden in any case
    for (utf8proc_ssize_t at = 0; at < length;) {
        utf8proc_int32_t c = 0;
        at += utf8proc_iterate(composed + at, length - at, &c);
        result.push_back(char32_t(c));
    }
    std::free(composed);
    return result;
}

// The id settles equal stamps, so the same checks come out in the same order whichever way they
// arrived.
bool RecordBefore(const CheckRecord& a, const CheckRecord& b) {
    return std::pair(a.stamp, a.id) < std::pair(b.stamp, b.id);
}

// Names are compared by UTF-16 unit, not by reading. The id is needed because Merge, unlike
// AddChild and RenameChild, lets two children have the same name.
bool ChildBefore(const Child& a, const Child& b) {
    return std::pair(std::u16string_view(a.name), a.id) <
           std::pair(std::u16string_view(b.name), b.id);
}

// The same check as two devices may hold it: everything but the stamp, which a merge settles.
bool SameCheck(CheckRecord a, CheckRecord b) {
    // The parameters are copies, so clearing the stamps leaves the stored records alone.
    a.stamp = b.stamp = 0;
    return a == b;
}

// The pointer goes into the book's vector: it must not be used after children are added, erased or
// sorted.
Child* FindIn(CardBook& book, ChildId id) {
    for (Child& child : book.children)
        if (child.id == id)
            return &child;
    return nullptr;
}

// The next stamp of the book's clock: the wall clock's reading, or one past the latest stamp when
// the wall clock is behind it.
std::int64_t NextStamp(const CardBook& book, std::int64_t nowMs) {
    // With the latest stamp at 1500 and the wall clock at 1000 the result is 1501, so a new change
    // still sorts after, and wins over, what the book already holds.
    return std::max(nowMs, LatestStamp(book) + 1);
}

// Inserts at the lower bound, so the list stays sorted and free of duplicates, as Holds and United
// need it.
template <class Id> void AddOnce(std::vector<Id>& sorted, Id id) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), id);
    if (at == sorted.end() || *at != id)
        sorted.insert(at, id);
}

template <class Id> bool Holds(const std::vector<Id>& sorted, Id id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Both lists must be sorted. An id in both is kept once: {1, 3} and {2, 3} give {1, 2, 3}.
template <class Id> std::vector<Id> United(const std::vector<Id>& a, const std::vector<Id>& b) {
    std::vector<Id> both;
    both.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// A choice that still exists is kept. Otherwise the first child in the present order is taken, so
// the children must be sorted before this is called; an empty book ends with no choice.
void ChooseFirstIfGone(CardBook& book) {
    if (!book.chosen || !FindChild(book, *book.chosen))
        book.chosen = book.children.empty() ? std::nullopt : std::optional(book.children[0].id);
}

// 64-bit FNV-1a over the name's UTF-16 units, then mixed (SplitMix64's finaliser), twice with two
// bases: a number the same on every device, spread like a random one.
std::uint64_t NameHash(std::u16string_view name, std::uint64_t basis) {
    std::uint64_t hash = basis;
    for (const char16_t unit : name) {
        // The low byte goes first by shifting, not by reading memory, so the byte order of the
        // machine does not matter.
        for (const int shift : {0, 8}) {
            hash ^= std::uint64_t((unit >> shift) & 0xff);
            hash *= 0x100000001b3;
        }
    }
    hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9;
    hash = (hash ^ (hash >> 27)) * 0x94d049bb133111eb;
    return hash ^ (hash >> 31);
}

// Equal sizes and no fact asked twice mean that finding every wanted fact proves the two match, in
// whatever order. Rows and times index the table directly, so they must already be known to lie in
// 1 to 9.
bool IsPermutationOf(const std::vector<AskedFact>& asked, const std::vector<FactId>& facts) {
    if (asked.size() != facts.size())
        return false;
    std::array<std::array<bool, 9>, 9> seen{};
    for (const AskedFact& a : asked) {
        bool& mark = seen[a.fact.row - 1][a.fact.times - 1];
        if (mark)
            return false;
        mark = true;
    }
    return std::all_of(facts.begin(), facts.end(),
                       [&](FactId f) { return seen[f.row - 1][f.times - 1]; });
}

} // namespace

// ぜんぶ exists in ascending order only, which makes 9 × 3 + 1 = 28 cells on a card.
bool IsCardCell(CardCell cell) {
    if (cell.row == AllRows)
        return cell.order == CheckOrder::Ascending;
    return cell.row >= 1 && cell.row <= 9;
}

// Gives the facts in the order they must be asked: 3×1 to 3×9 for row 3 ascending, 3×9 to 3×1
// descending, all 81 for ぜんぶ. A shuffled cell gets the ascending list, which serves only as the
// set of facts to cover. A cell that is not on the card gives an empty list.
std::vector<FactId> CellFacts(CardCell cell) {
    std::vector<FactId> facts;
    if (!IsCardCell(cell))
        return facts;
    const int first = cell.row == AllRows ? 1 : cell.row;
    const int last = cell.row == AllRows ? 9 : cell.row;
    for (int row = first; row <= last; ++row)
        for (int times = 1; times <= 9; ++times)
            facts.push_back({row, times});
    if (cell.order == CheckOrder::Descending)
        std::reverse(facts.begin(), facts.end());
    return facts;
}

std::u16string CellTitle(CardCell cell) {
    std::u16string title = cell.row == AllRows ? u"ぜんぶ" : FullWidthNumber(cell.row) + u"のだん";
    switch (cell.order) {
    case CheckOrder::Ascending:
        return title + u"　あがり";
    case CheckOrder::Descending:
        return title + u"　さがり";
    case CheckOrder::Shuffled:
        return title + u"　バラ";
    }
    return title;
}

bool IsValidDate(LocalDate date) {
    if (date.year < 2000 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    static constexpr std::array<int, 12> Days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    // The table holds 29 for February and is corrected in common years: 2024 keeps 29, while 2100
    // is divisible by 100 but not by 400 and gets 28.
    const int days = date.month == 2 && !leap ? 28 : Days[date.month - 1];
    return date.day <= days;
}

CheckId NewCheckId(RandomSource& random) {
    CheckId id;
    id.high = random.Next();
    id.low = random.Next();
    return id;
}

ChildId NewChildId(RandomSource& random) {
    ChildId id;
    id.high = random.Next();
    id.low = random.Next();
    return id;
}

// The id depends on the name alone, so devices that each derive it for one name agree, and Merge
// then sees one child. The units are hashed as given, so the name must already be in composed
// form. Changing a basis or the hash would part these children from ids derived earlier.
ChildId LegacyChildId(std::u16string_view name) {
    return {NameHash(name, 0xcbf29ce484222325), NameHash(name, 0x6b756b752d636172)};
}

// Clamps to 0 to nowMs: recorded at 5000 with now at 3000 gives 3000. A stamp from the future
// would otherwise push every later NextStamp ahead of the wall clock.
std::int64_t Version1Stamp(std::int64_t recordedAtMs, std::int64_t nowMs) {
    return std::max<std::int64_t>(0, std::min(recordedAtMs, nowMs));
}

// The checks are sorted by stamp, so the last one of each child is enough. An empty book gives 0.
std::int64_t LatestStamp(const CardBook& book) {
    std::int64_t latest = 0;
    for (const Child& child : book.children) {
        latest = std::max(latest, child.named);
        if (!child.checks.empty())
            latest = std::max(latest, child.checks.back().stamp);
    }
    return latest;
}

bool IsValidRecord(const CheckRecord& record) {
    if (record.recordedAtMs < 0 || record.recordedAtMs > MaxRecordedAtMs || record.stamp < 0 ||
        record.stamp > MaxRecordedAtMs || record.durationMs < 0 ||
        record.durationMs > MaxDurationMs || !IsValidDate(record.date))
        return false;
    // This must come before IsPermutationOf, which uses these numbers as indexes.
    for (const AskedFact& a : record.asked)
        if (a.fact.row < 1 || a.fact.row > 9 || a.fact.times < 1 || a.fact.times > 9)
            return false;
    switch (record.mode) {
    case CheckMode::Practice: {
        if (record.targetTenths != 0 || record.asked.empty())
            return false;
        // The list is compared with itself, so the only thing tested is that no fact is asked
        // twice. The cell of a practice is not checked, and ViewCard and History do not use it.
        std::vector<FactId> facts;
        for (const AskedFact& a : record.asked)
            facts.push_back(a.fact);
        return IsPermutationOf(record.asked, facts);
    }
    case CheckMode::Listener:
    case CheckMode::Alone: {
        if (!IsCardCell(record.cell) || record.targetTenths < MinTargetTenths ||
            record.targetTenths > MaxTargetTenths)
            return false;
        // A shuffled check may ask its facts in any order. The others must match position by
        // position: row 3 descending has to begin with 3×9.
        const std::vector<FactId> facts = CellFacts(record.cell);
        if (record.cell.order == CheckOrder::Shuffled)
            return IsPermutationOf(record.asked, facts);
        if (record.asked.size() != facts.size())
            return false;
        for (std::size_t i = 0; i < facts.size(); ++i)
            if (record.asked[i].fact != facts[i])
                return false;
        return true;
    }
    }
    return false;
}

// Rounds down: 30,099 ms is 300 tenths and 30,100 ms is 301. A valid record lasts at most a day,
// 864,000 tenths, so the int cannot overflow.
int DurationTenths(const CheckRecord& record) {
    return int(record.durationMs / 100);
}

// The time is compared in whole tenths, so with a target of 300 a check of 30,099 ms passes and
// one of 30,100 ms does not. The target is the one stored in the record, so a later SetTargets
// neither grants nor takes away a pass.
bool Passed(const CheckRecord& record) {
    return record.mode != CheckMode::Practice &&
           std::all_of(record.asked.begin(), record.asked.end(),
                       [](const AskedFact& a) { return a.right; }) &&
           DurationTenths(record) <= record.targetTenths;
}

// The row is looked at first because ぜんぶ has the ascending order and would otherwise get the
// target of a single row.
int TargetFor(const Targets& targets, CardCell cell) {
    if (cell.row == AllRows)
        return targets.allRowsTenths;
    switch (cell.order) {
    case CheckOrder::Ascending:
        return targets.ascendingTenths;
    case CheckOrder::Descending:
        return targets.descendingTenths;
    case CheckOrder::Shuffled:
        return targets.shuffledTenths;
    }
    return targets.ascendingTenths;
}

namespace {

std::u16string FromPoints(const std::u32string& points, std::size_t first, std::size_t last) {
    std::u16string kept;
    for (std::size_t at = first; at < last; ++at)
        AppendUtf16(kept, points[at]);
    return kept;
}

} // namespace

Result<std::u16string> CheckName(std::u16string_view name) {
    // Far longer than a name: refused before any work is spent on it.
    if (name.size() > std::size_t(MaxNameLength) * 64)
        return Refusal::NameTooLong;
    // Composing comes before trimming and counting, so か followed by U+3099 counts as one
    // character towards the limit.
    const std::u32string points = Composed(CodePoints(name));
    std::size_t first = 0, last = points.size();
    while (first < last && IsSpace(points[first]))
        ++first;
    while (last > first && IsSpace(points[last - 1]))
        --last;
    if (first == last)
        return Refusal::NameEmpty;
    // The untrimmed text is passed with an index, because the joiner test looks at the neighbours
    // on both sides.
    for (std::size_t at = first; at < last; ++at)
        if (IsForbidden(points, at))
            return Refusal::NameHasForbiddenCharacters;
    if (last - first > std::size_t(MaxNameLength))
        return Refusal::NameTooLong;
    return FromPoints(points, first, last);
}

namespace {

// Hiragana and katakana with their marks of repetition and ー, as a reading is written.
bool IsKana(char32_t c) {
    // The gaps between the ranges leave out the separate voicing marks U+3099 to U+309C and the
    // middle dot U+30FB. Half-width katakana lie outside them too, and composing does not widen
    // them, so they are refused.
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x309d && c <= 0x309f) ||
           (c >= 0x30a1 && c <= 0x30fa) || (c >= 0x30fc && c <= 0x30ff);
}

} // namespace

// Unlike a name, a reading may be empty: it then passes both loops and comes back as an empty
// string.
Result<std::u16string> CheckReading(std::u16string_view reading) {
    if (reading.size() > std::size_t(MaxReadingLength) * 64)
        return Refusal::ReadingTooLong;
    const std::u32string points = Composed(CodePoints(reading));
    std::size_t first = 0, last = points.size();
    while (first < last && IsSpace(points[first]))
        ++first;
    while (last > first && IsSpace(points[last - 1]))
        --last;
    for (std::size_t at = first; at < last; ++at)
        if (!IsKana(points[at]) && !(IsSpace(points[at]) && !IsSpace(points[at - 1])))
            return Refusal::ReadingNotKana;
    if (last - first > std::size_t(MaxReadingLength))
        return Refusal::ReadingTooLong;
    return FromPoints(points, first, last);
}

// An empty field is a valid answer, NoNumber. ASCII and full-width digits may be mixed, so 1２
// reads as 12.
Result<int> CheckNumber(std::u16string_view number) {
    std::size_t first = 0, last = number.size();
    const auto space = [](char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; };
    while (first < last && space(number[first]))
        ++first;
    while (last > first && space(number[last - 1]))
        --last;
    if (first == last)
        return NoNumber;
    // Two digits at most keep the value below 100, so it cannot overflow. The length counts
    // leading zeros, so 007 is refused while 07 is read as 7.
    if (last - first > 2)
        return Refusal::NumberOutOfRange;
    int value = 0;
    for (std::size_t at = first; at < last; ++at) {
        const char16_t c = number[at];
        if (c >= u'0' && c <= u'9')
            value = value * 10 + (c - u'0');
        else if (c >= u'\uff10' && c <= u'\uff19')
            value = value * 10 + (c - u'\uff10');
        else
            return Refusal::NumberOutOfRange;
    }
    if (value < MinNumber || value > MaxNumber)
        return Refusal::NumberOutOfRange;
    return value;
}

// An empty class name is allowed and means none; every other refusal becomes ClassNameBad, so the
// caller gets one reason whatever was wrong.
Result<std::u16string> CheckClassName(std::u16string_view name) {
    const Result<std::u16string> asName = CheckName(name);
    if (asName.Ok())
        return asName;
    if (asName.Why() == Refusal::NameEmpty)
        return std::u16string();
    return Refusal::ClassNameBad;
}

Result<CardBook> SetClassName(const CardBook& book, std::u16string_view name) {
    Result<std::u16string> kept = CheckClassName(name);
    if (!kept.Ok())
        return kept.Why();
    CardBook next = book;
    next.className = kept.Value();
    return next;
}

// Searches one by one because the children are sorted by name, not by id. The pointer is good only
// while the book is alive and its children are not changed.
const Child* FindChild(const CardBook& book, ChildId id) {
    for (const Child& child : book.children)
        if (child.id == id)
            return &child;
    return nullptr;
}

namespace {

// An empty except equals no id, so every child counts. Names are compared exactly, so the one
// passed in must be the form CheckName returned.
bool NameTaken(const CardBook& book, std::u16string_view name, std::optional<ChildId> except) {
    return std::any_of(book.children.begin(), book.children.end(), [&](const Child& child) {
        return child.name == name && child.id != except;
    });
}

} // namespace

Result<CardBook> AddChild(const CardBook& book, std::u16string_view name, RandomSource& random,
                          std::int64_t nowMs) {
    Result<std::u16string> kept = CheckName(name);
    if (!kept.Ok())
        return kept.Why();
    if (NameTaken(book, kept.Value(), std::nullopt))
        return Refusal::NameTaken;
    // Checked after the name, so a full class still answers a bad or taken name with that reason
    // first.
    if (int(book.children.size()) >= MaxChildren)
        return Refusal::TooManyChildren;
    Child child{NewChildId(random), kept.Value(), NextStamp(book, nowMs), {}, {}, NoNumber, {}};
    // An id drawn twice would be two children in one; with 128 random bits it is never drawn.
    if (FindChild(book, child.id) || Holds(book.removedChildren, child.id))
        return Refusal::NameTaken;
    CardBook next = book;
    // Inserted at its sorted place, so no sort of the whole list is needed.
    next.children.insert(
        std::upper_bound(next.children.begin(), next.children.end(), child, ChildBefore), child);
    if (!next.chosen)
        next.chosen = child.id;
    return next;
}

Result<CardBook> RenameChild(const CardBook& book, ChildId id, std::u16string_view newName,
                             std::int64_t nowMs) {
    if (!FindChild(book, id))
        return Refusal::NoSuchChild;
    Result<std::u16string> kept = CheckName(newName);
    if (!kept.Ok())
        return kept.Why();
    // The child itself is left out, so renaming to its present name is accepted and only renews
    // the stamp.
    if (NameTaken(book, kept.Value(), id))
        return Refusal::NameTaken;
    CardBook next = book;
    Child* child = FindIn(next, id);
    child->name = kept.Value();
    // A stamp later than all others in the book makes the new name win over the old entry when
    // Merge meets it again.
    child->named = NextStamp(book, nowMs);
    // The sort moves children, so it has to come after the last use of the pointer.
    std::sort(next.children.begin(), next.children.end(), ChildBefore);
    return next;
}

Result<CardBook> SetChildPlace(const CardBook& book, ChildId id, int number,
                               std::u16string_view reading, std::int64_t nowMs) {
    if (!FindChild(book, id))
        return Refusal::NoSuchChild;
    if (number != NoNumber && (number < MinNumber || number > MaxNumber))
        return Refusal::NumberOutOfRange;
    Result<std::u16string> kept = CheckReading(reading);
    if (!kept.Ok())
        return kept.Why();
    // Each number belongs to one child here, but Merge does not compare numbers between children,
    // so a merged book may hold one twice.
    if (number != NoNumber)
        for (const Child& other : book.children)
            if (other.id != id && other.number == number)
                return Refusal::NumberTaken;
    CardBook next = book;
    Child* child = FindIn(next, id);
    // Saving unchanged values gives no new stamp; otherwise it could outrank a real change made on
    // another device when the books are merged.
    if (child->number == number && child->reading == kept.Value())
        return next;
    child->number = number;
    child->reading = kept.Value();
    child->named = NextStamp(book, nowMs);
    return next;
}

// Counts practices apart from card checks, and takes the はなまる from ViewCard, so the text names the
// same number of stamps as the card. Practices are mentioned only if there are some.
std::u16string RemovalWarning(const Child& child) {
    int checks = 0, practices = 0;
    for (const CheckRecord& record : child.checks)
        ++(record.mode == CheckMode::Practice ? practices : checks);
    const int stamps = ViewCard(child).stamps;
    const std::u16string who = u"「" + child.name + u"」";
    if (checks == 0 && practices == 0)
        return who + u"を　けします。きろくは　まだ　ありません。けしますか？";
    std::u16string lost = u"カードの　きろく　" + FullWidthNumber(checks) + u"こ";
    if (practices > 0)
        lost += u"、れんしゅう　" + FullWidthNumber(practices) + u"かい";
    lost += u"、はなまる　" + FullWidthNumber(stamps) + u"こ";
    return who + u"の　きろく（" + lost + u"）が　ぜんぶ　きえます。けしますか？";
}

Result<CardBook> RemoveChild(const CardBook& book, ChildId id) {
    if (!FindChild(book, id))
        return Refusal::NoSuchChild;
    // Removal needs room for the id in removedChildren, so it is refused when that list is full.
    // Without the id, merging a file that still holds the child would bring it back.
    if (book.removedChildren.size() >= std::size_t(MaxRemovedChildren))
        return Refusal::TooManyChildren;
    CardBook next = book;
    std::erase_if(next.children, [&](const Child& child) { return child.id == id; });
    AddOnce(next.removedChildren, id);
    ChooseFirstIfGone(next);
    return next;
}

Result<CardBook> Choose(const CardBook& book, ChildId id) {
    if (!FindChild(book, id))
        return Refusal::NoSuchChild;
    CardBook next = book;
    next.chosen = id;
    return next;
}

Result<CardBook> Record(const CardBook& book, const CheckRecord& record) {
    if (!book.chosen || !FindChild(book, *book.chosen))
        return Refusal::NoChildChosen;
    if (!IsValidRecord(record))
        return Refusal::CheckNotValid;
    const Child& chosen = *FindChild(book, *book.chosen);
    // Recording the same check twice gives the book back unchanged. The same id with other
    // contents is a conflict.
    for (const CheckRecord& kept : chosen.checks)
        if (kept.id == record.id)
            return SameCheck(kept, record) ? Result<CardBook>(book)
                                           : Result<CardBook>(Refusal::ConflictingChecks);
    CardBook stamped;
    // Name, stamp, number and reading are the child's own, so Merge finds the entries equal and
    // changes only the checks. Going through Merge also applies its limits, its order and its
    // removals: a check removed earlier stays removed.
    stamped.children.push_back(
        {chosen.id, chosen.name, chosen.named, {record}, {}, chosen.number, chosen.reading});
    // Any stamp in the record is replaced. With the book's latest at 5000 and the check recorded
    // at 4000 it becomes 5001, so the check sorts last even if the clock was set back.
    stamped.children[0].checks[0].stamp = NextStamp(book, record.recordedAtMs);
    return Merge(book, stamped);
}

// The id moves to removedChecks so that Merge cannot restore the check from another copy. Merge
// counts removed ids towards the limit per child, so removing a check makes no room for another.
Result<CardBook> RemoveCheck(const CardBook& book, ChildId id, CheckId check) {
    const Child* child = FindChild(book, id);
    if (!child)
        return Refusal::NoSuchChild;
    if (std::none_of(child->checks.begin(), child->checks.end(),
                     [&](const CheckRecord& record) { return record.id == check; }))
        return Refusal::CheckNotValid;
    CardBook next = book;
    Child* changed = FindIn(next, id);
    std::erase_if(changed->checks, [&](const CheckRecord& record) { return record.id == check; });
    AddOnce(changed->removedChecks, check);
    return next;
}

// Newest first. With a cell it gives the card checks of exactly that cell, without one only the
// practices.
std::vector<CheckRecord> History(const Child& child, std::optional<CardCell> cell) {
    std::vector<CheckRecord> checks;
    for (auto record = child.checks.rbegin(); record != child.checks.rend(); ++record) {
        const bool practice = record->mode == CheckMode::Practice;
        if (cell ? !practice && record->cell == *cell : practice)
            checks.push_back(*record);
    }
    return checks;
}

Result<CardBook> SetTargets(const CardBook& book, const Targets& targets) {
    for (int tenths : {targets.ascendingTenths, targets.descendingTenths, targets.shuffledTenths,
                       targets.allRowsTenths})
        if (tenths < MinTargetTenths || tenths > MaxTargetTenths)
            return Refusal::TargetOutOfRange;
    CardBook next = book;
    next.targets = targets;
    return next;
}

// Takes children, checks and removals from the incoming book; the choice, the targets and the
// class name stay those of the first book. The work is done on a copy, so a refusal halfway
// through a file leaves nothing of it behind.
Result<CardBook> Merge(const CardBook& book, const CardBook& incoming) {
    CardBook next = book;
    next.removedChildren = United(book.removedChildren, incoming.removedChildren);
    if (next.removedChildren.size() > std::size_t(MaxRemovedChildren))
        return Refusal::TooManyChildren;
    // Children removed on either side go first, so their checks do not enter the owner map and
    // cannot cause a conflict.
    std::erase_if(next.children,
                  [&](const Child& child) { return Holds(next.removedChildren, child.id); });

    // Where each check of the book is, so that one id under two children is found.
    std::map<CheckId, ChildId> owner;
    for (const Child& child : next.children)
        for (const CheckRecord& record : child.checks)
            owner.emplace(record.id, child.id);

    // Only these children can have new checks or removals, so only they are cleaned and sorted
    // again below.
    std::set<ChildId> touched;
    for (const Child& from : incoming.children) {
        // The text must already be as CheckName would leave it: a name that still needs trimming
        // or composing is refused, not mended.
        const Result<std::u16string> name = CheckName(from.name);
        if (!name.Ok() || name.Value() != from.name)
            return Refusal::BadNameInFile;
        const Result<std::u16string> reading = CheckReading(from.reading);
        if (!reading.Ok() || reading.Value() != from.reading ||
            (from.number != NoNumber && (from.number < MinNumber || from.number > MaxNumber)))
            return Refusal::BadNameInFile;
        // The name and reading of a removed child are still checked above, but its checks are
        // passed over unread.
        if (Holds(next.removedChildren, from.id))
            continue;
        // Looked up anew for each child, since adding one may move the others. When both books
        // have the child, the later named stamp wins: 200 beats 100. On equal stamps the greater
        // name, then number, then reading decides, so two devices merging each other's books
        // settle on the same entry.
        Child* into = FindIn(next, from.id);
        if (!into) {
            next.children.push_back(
                {from.id, from.name, from.named, {}, {}, from.number, from.reading});
            into = &next.children.back();
        } else if (std::tuple(from.named, std::u16string_view(from.name), from.number,
                              std::u16string_view(from.reading)) >
                   std::tuple(into->named, std::u16string_view(into->name), into->number,
                              std::u16string_view(into->reading))) {
            // The entry is one register: name, number and reading go together.
            into->name = from.name;
            into->named = from.named;
            into->number = from.number;
            into->reading = from.reading;
        }
        touched.insert(from.id);
        into->removedChecks = United(into->removedChecks, from.removedChecks);
        // Sorted by id, so that each incoming check finds its twin without a search.
        std::vector<CheckRecord*> kept;
        // These pointers hold only while into->checks does not grow, so new checks wait in added
        // until the loop is over.
        for (CheckRecord& record : into->checks)
            kept.push_back(&record);
        std::sort(kept.begin(), kept.end(),
                  [](const CheckRecord* a, const CheckRecord* b) { return a->id < b->id; });
        std::vector<CheckRecord> added;
        // Holds positions, not pointers, because added may move its records as it grows.
        std::map<CheckId, std::size_t> addedAt;
        for (const CheckRecord& record : from.checks) {
            if (!IsValidRecord(record))
                return Refusal::BadCheckInFile;
            // The map answers two questions at once: whether the id is new, and if not, which
            // child has it. One check under two children is refused.
            const auto [at, isNew] = owner.emplace(record.id, from.id);
            if (at->second != from.id)
                return Refusal::ConflictingChecks;
            CheckRecord* twin = nullptr;
            if (isNew) {
                addedAt.emplace(record.id, added.size());
                added.push_back(record);
                continue;
            }
            if (const auto first = addedAt.find(record.id); first != addedAt.end()) {
                twin = &added[first->second]; // twice in the same file
            } else {
                // The search always finds the id: it is not new, it belongs to this child and it
                // is not in added, so it was among the child's checks when kept was built.
                twin =
                    *std::lower_bound(kept.begin(), kept.end(), record.id,
                                      [](const CheckRecord* a, CheckId id) { return a->id < id; });
            }
            if (!SameCheck(*twin, record))
                return Refusal::ConflictingChecks;
            // The earlier stamp wins, so 500 on one device and 300 on the other become 300 on
            // both, whichever merges first.
            twin->stamp = std::min(twin->stamp, record.stamp);
        }
        into->checks.insert(into->checks.end(), std::make_move_iterator(added.begin()),
                            std::make_move_iterator(added.end()));
    }

    // Removals last, whichever side they came from; then the order and the limits.
    std::size_t checks = 0;
    for (Child& child : next.children) {
        if (!touched.contains(child.id))
            continue;
        std::erase_if(child.checks, [&](const CheckRecord& record) {
            return Holds(child.removedChecks, record.id);
        });
        // Sorted once, not inserted one by one: a file listing its checks newest first costs no
        // more than one listing them oldest first.
        std::sort(child.checks.begin(), child.checks.end(), RecordBefore);
    }
    for (const Child& child : next.children) {
        // Removed ids count too, since they are kept for good. The limits are tested only now,
        // after the union, so a check held by both books counts once.
        const std::size_t ids = child.checks.size() + child.removedChecks.size();
        if (ids > std::size_t(MaxChecksPerChild))
            return Refusal::TooManyChecks;
        checks += ids;
    }
    if (checks > std::size_t(MaxChecksPerBook))
        return Refusal::TooManyChecks;
    if (next.children.size() > std::size_t(MaxChildren))
        return Refusal::TooManyChildren;
    // Sorted before the choice is mended, so that a lost choice falls to the first child by name.
    std::sort(next.children.begin(), next.children.end(), ChildBefore);
    ChooseFirstIfGone(next);
    return next;
}

// The cell must be one IsCardCell accepts, because row and order are used as indexes directly.
const CellView& CardView::At(CardCell cell) const {
    return cell.row == AllRows ? allRows : rows[cell.row - 1][int(cell.order)];
}

std::u16string PassDateText(LocalDate date) {
    return FullWidthNumber(date.month) + u"がつ" + FullWidthNumber(date.day) + u"にち";
}

// Runs from the oldest stamp to the newest, so the first pass met gives the date shown. Practices
// are skipped before their cell is used as an index.
CardView ViewCard(const Child& child) {
    CardView view;
    for (const CheckRecord& record : child.checks) {
        if (record.mode == CheckMode::Practice || !IsCardCell(record.cell))
            continue;
        CellView& cell = record.cell.row == AllRows
                             ? view.allRows
                             : view.rows[record.cell.row - 1][int(record.cell.order)];
        const bool clean = std::all_of(record.asked.begin(), record.asked.end(),
                                       [](const AskedFact& a) { return a.right; });
        // The best time needs every answer right but not the target met: a clean 35.0 s against a
        // target of 30.0 s sets bestTenths to 350 and gives no stamp.
        if (clean && (!cell.bestTenths || DurationTenths(record) < *cell.bestTenths))
            cell.bestTenths = DurationTenths(record);
        // A cell earns one stamp however often it is passed, so a card has at most 28.
        if (Passed(record) && !cell.passed) {
            cell.passed = true;
            cell.firstPass = record.date;
            ++view.stamps;
        }
    }
    return view;
}

MissMap Misses(const Child& child) {
    MissMap map;
    std::array<std::array<int, 9>, 9> seen{};
    // Newest first, so that only the last three checks asking a fact decide it.
    for (auto record = child.checks.rbegin(); record != child.checks.rend(); ++record) {
        for (const AskedFact& a : record->asked) {
            const int r = a.fact.row - 1, t = a.fact.times - 1;
            if (!a.right) {
                ++map.timesMissed[r][t];
                // seen counts the newer checks that asked this fact, so it is raised only after
                // the test. Right, right, wrong from the newest back finds 2 and marks the fact
                // weak; with one more right answer it finds 3, and the miss only adds to
                // timesMissed. Practices count like card checks, so practising can clear a weak
                // fact.
                if (seen[r][t] < 3)
                    map.weak[r][t] = true;
            }
            ++seen[r][t];
        }
    }
    for (const auto& row : map.weak)
        map.weakCount += int(std::count(row.begin(), row.end(), true));
    return map;
}

std::vector<FactId> PracticeFacts(const Child& child) {
    const MissMap map = Misses(child);
    std::vector<FactId> facts;
    for (int row = 1; row <= 9; ++row)
        for (int times = 1; times <= 9; ++times)
            if (map.weak[row - 1][times - 1])
                facts.push_back({row, times});
    return facts;
}

// Lists what turns one book into the other. A child missing from the later book is reported only
// through removedChildren.
BookChange ChangeBetween(const CardBook& before, const CardBook& after) {
    BookChange change;
    change.settings = after.chosen != before.chosen || after.targets != before.targets ||
                      after.className != before.className;
    for (const ChildId id : after.removedChildren)
        if (!Holds(before.removedChildren, id))
            change.removedChildren.push_back(id);
    for (const Child& child : after.children) {
        const Child* old = FindChild(before, child.id);
        if (old != nullptr && *old == child)
            continue;
        // Covers the whole entry, not just the name: a changed stamp, number or reading sets it
        // too.
        const bool renamed = old == nullptr || old->name != child.name ||
                             old->named != child.named || old->number != child.number ||
                             old->reading != child.reading;
        BookChange::ChildChange changed{child.id, child.name, child.named,  renamed,      {},
                                        {},       {},         child.number, child.reading};
        std::map<CheckId, const CheckRecord*> kept;
        if (old != nullptr)
            for (const CheckRecord& record : old->checks)
                kept.emplace(record.id, &record);
        std::set<CheckId> now;
        for (const CheckRecord& record : child.checks) {
            now.insert(record.id);
            const auto at = kept.find(record.id);
            // A check whose contents or stamp changed, as when Merge lowers a stamp from 500 to
            // 300, is listed in both added and dropped. Whoever applies the change must drop
            // before adding, or the new version is lost.
            if (at == kept.end() || !(*at->second == record))
                changed.added.push_back(record);
            if (at != kept.end() && !(*at->second == record))
                changed.dropped.push_back(record.id);
        }
        // Checks that are gone altogether are dropped as well; their ids in removedChecks are
        // reported separately below.
        for (const auto& [id, record] : kept)
            if (!now.contains(id))
                changed.dropped.push_back(id);
        for (const CheckId id : child.removedChecks)
            if (old == nullptr || !Holds(old->removedChecks, id))
                changed.removed.push_back(id);
        change.children.push_back(std::move(changed));
    }
    return change;
}

} // namespace kuku::card
