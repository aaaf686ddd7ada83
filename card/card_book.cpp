#include "card/card_book.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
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

// The zero width joiner of an emoji joined from several (👨‍👩‍👧, 🏳️‍🌈), which draws one
// picture; anywhere else it is invisible, and refused like every other format character.
bool JoinsEmoji(const std::u32string& points, std::size_t at) {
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
// assigned (in the tables both front ends share), and '<' and '>', so that no name is markup.
bool IsForbidden(const std::u32string& points, std::size_t at) {
    const char32_t c = points[at];
    if (c == U'<' || c == U'>')
        return true;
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
    std::string utf8;
    for (const char32_t c : points) {
        utf8proc_uint8_t bytes[4];
        utf8.append(reinterpret_cast<const char*>(bytes),
                    std::size_t(utf8proc_encode_char(utf8proc_int32_t(c), bytes)));
    }
    utf8proc_uint8_t* composed = nullptr;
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

std::u16string FullWidth(long long number) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'０' + number % 10));
        number /= 10;
    } while (number > 0);
    return digits;
}

bool RecordBefore(const CheckRecord& a, const CheckRecord& b) {
    return std::pair(a.recordedAtMs, a.id) < std::pair(b.recordedAtMs, b.id);
}

std::vector<Child>::const_iterator Find(const std::vector<Child>& children,
                                        std::u16string_view name) {
    return std::find_if(children.begin(), children.end(),
                        [&](const Child& child) { return child.name == name; });
}

void SortChildren(std::vector<Child>& children) {
    std::sort(children.begin(), children.end(),
              [](const Child& a, const Child& b) { return a.name < b.name; });
}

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

// Adds `record` at the end of the child's checks, to be sorted with the others once all are in,
// or refuses when a different check has its id.
std::optional<Refusal> AddRecord(std::map<CheckId, const CheckRecord*>& known, Child& child,
                                 const CheckRecord& record) {
    auto [at, added] = known.emplace(record.id, &record);
    if (!added)
        return *at->second == record ? std::nullopt : std::optional(Refusal::ConflictingChecks);
    if (int(child.checks.size()) >= MaxChecksPerChild ||
        known.size() > std::size_t(MaxChecksPerBook))
        return Refusal::TooManyChecks;
    child.checks.push_back(record);
    return std::nullopt;
}

} // namespace

bool IsCardCell(CardCell cell) {
    if (cell.row == AllRows)
        return cell.order == CheckOrder::Ascending;
    return cell.row >= 1 && cell.row <= 9;
}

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
    std::u16string title = cell.row == AllRows ? u"ぜんぶ" : FullWidth(cell.row) + u"のだん";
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
    const int days = date.month == 2 && !leap ? 28 : Days[date.month - 1];
    return date.day <= days;
}

CheckId NewCheckId(RandomSource& random) {
    CheckId id;
    id.high = random.Next();
    id.low = random.Next();
    return id;
}

bool IsValidRecord(const CheckRecord& record) {
    if (record.recordedAtMs < 0 || record.recordedAtMs > MaxRecordedAtMs || record.durationMs < 0 ||
        record.durationMs > MaxDurationMs || !IsValidDate(record.date))
        return false;
    for (const AskedFact& a : record.asked)
        if (a.fact.row < 1 || a.fact.row > 9 || a.fact.times < 1 || a.fact.times > 9)
            return false;
    switch (record.mode) {
    case CheckMode::Practice: {
        if (record.targetTenths != 0 || record.asked.empty())
            return false;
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

int DurationTenths(const CheckRecord& record) {
    return int(record.durationMs / 100);
}

bool Passed(const CheckRecord& record) {
    return record.mode != CheckMode::Practice &&
           std::all_of(record.asked.begin(), record.asked.end(),
                       [](const AskedFact& a) { return a.right; }) &&
           DurationTenths(record) <= record.targetTenths;
}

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

Result<std::u16string> CheckName(std::u16string_view name) {
    // Far longer than a name: refused before any work is spent on it.
    if (name.size() > std::size_t(MaxNameLength) * 64)
        return Refusal::NameTooLong;
    const std::u32string points = Composed(CodePoints(name));
    std::size_t first = 0, last = points.size();
    while (first < last && IsSpace(points[first]))
        ++first;
    while (last > first && IsSpace(points[last - 1]))
        --last;
    if (first == last)
        return Refusal::NameEmpty;
    for (std::size_t at = first; at < last; ++at)
        if (IsForbidden(points, at))
            return Refusal::NameHasForbiddenCharacters;
    if (last - first > std::size_t(MaxNameLength))
        return Refusal::NameTooLong;
    std::u16string kept;
    for (std::size_t at = first; at < last; ++at) {
        const char32_t p = points[at];
        if (p >= 0x10000) {
            kept.push_back(char16_t(0xd800 + ((p - 0x10000) >> 10)));
            kept.push_back(char16_t(0xdc00 + ((p - 0x10000) & 0x3ff)));
        } else {
            kept.push_back(char16_t(p));
        }
    }
    return kept;
}

const Child* FindChild(const CardBook& book, std::u16string_view name) {
    auto at = Find(book.children, name);
    return at == book.children.end() ? nullptr : &*at;
}

Result<CardBook> AddChild(const CardBook& book, std::u16string_view name) {
    Result<std::u16string> kept = CheckName(name);
    if (!kept.Ok())
        return kept.Why();
    if (FindChild(book, kept.Value()))
        return Refusal::NameTaken;
    if (int(book.children.size()) >= MaxChildren)
        return Refusal::TooManyChildren;
    CardBook next = book;
    next.children.push_back({kept.Value(), {}});
    SortChildren(next.children);
    if (next.chosen.empty())
        next.chosen = kept.Value();
    return next;
}

Result<CardBook> RenameChild(const CardBook& book, std::u16string_view name,
                             std::u16string_view newName) {
    if (!FindChild(book, name))
        return Refusal::NoSuchChild;
    Result<std::u16string> kept = CheckName(newName);
    if (!kept.Ok())
        return kept.Why();
    if (kept.Value() != name && FindChild(book, kept.Value()))
        return Refusal::NameTaken;
    CardBook next = book;
    for (Child& child : next.children)
        if (child.name == name)
            child.name = kept.Value();
    SortChildren(next.children);
    if (next.chosen == name)
        next.chosen = kept.Value();
    return next;
}

std::u16string RemovalWarning(const Child& child) {
    int checks = 0, practices = 0;
    for (const CheckRecord& record : child.checks)
        ++(record.mode == CheckMode::Practice ? practices : checks);
    const int stamps = ViewCard(child).stamps;
    const std::u16string who = u"「" + child.name + u"」";
    if (checks == 0 && practices == 0)
        return who + u"を　けします。きろくは　まだ　ありません。けしますか？";
    std::u16string lost = u"けんてい　" + FullWidth(checks) + u"かい";
    if (practices > 0)
        lost += u"、れんしゅう　" + FullWidth(practices) + u"かい";
    lost += u"、はなまる　" + FullWidth(stamps) + u"こ";
    return who + u"の　きろく（" + lost + u"）が　ぜんぶ　きえます。けしますか？";
}

Result<CardBook> RemoveChild(const CardBook& book, std::u16string_view name) {
    auto at = Find(book.children, name);
    if (at == book.children.end())
        return Refusal::NoSuchChild;
    CardBook next = book;
    next.children.erase(next.children.begin() + (at - book.children.begin()));
    if (next.chosen == name)
        next.chosen = next.children.empty() ? u"" : next.children.front().name;
    return next;
}

Result<CardBook> Choose(const CardBook& book, std::u16string_view name) {
    if (!FindChild(book, name))
        return Refusal::NoSuchChild;
    CardBook next = book;
    next.chosen = name;
    return next;
}

Result<CardBook> Record(const CardBook& book, const CheckRecord& record) {
    if (book.chosen.empty())
        return Refusal::NoChildChosen;
    if (!IsValidRecord(record))
        return Refusal::CheckNotValid;
    return Merge(book, {Child{book.chosen, {record}}});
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

Result<CardBook> Merge(const CardBook& book, const std::vector<Child>& incoming) {
    CardBook next = book;
    std::map<CheckId, const CheckRecord*> known;
    for (const Child& child : book.children)
        for (const CheckRecord& record : child.checks)
            known.emplace(record.id, &record);
    for (const Child& child : incoming) {
        Result<std::u16string> name = CheckName(child.name);
        if (!name.Ok() || name.Value() != child.name)
            return Refusal::BadNameInFile;
        auto at = Find(next.children, child.name);
        if (at == next.children.end()) {
            if (int(next.children.size()) >= MaxChildren)
                return Refusal::TooManyChildren;
            next.children.push_back({child.name, {}});
            at = next.children.end() - 1;
        }
        Child& target = next.children[at - next.children.begin()];
        const std::size_t before = target.checks.size();
        for (const CheckRecord& record : child.checks) {
            if (!IsValidRecord(record))
                return Refusal::BadCheckInFile;
            if (std::optional<Refusal> refused = AddRecord(known, target, record))
                return *refused;
        }
        // Sorted once, not inserted one by one: a file listing its checks newest first costs no
        // more than one listing them oldest first.
        if (target.checks.size() != before)
            std::sort(target.checks.begin(), target.checks.end(), RecordBefore);
    }
    SortChildren(next.children);
    return next;
}

const CellView& CardView::At(CardCell cell) const {
    return cell.row == AllRows ? allRows : rows[cell.row - 1][int(cell.order)];
}

std::u16string PassDateText(LocalDate date) {
    return FullWidth(date.month) + u"がつ" + FullWidth(date.day) + u"にち";
}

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
        if (clean && (!cell.bestTenths || DurationTenths(record) < *cell.bestTenths))
            cell.bestTenths = DurationTenths(record);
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

BookChange ChangeBetween(const CardBook& before, const CardBook& after) {
    BookChange change;
    change.settings = after.chosen != before.chosen || after.targets != before.targets;
    for (const Child& child : before.children)
        if (FindChild(after, child.name) == nullptr)
            change.removedChildren.push_back(child.name);
    for (const Child& child : after.children) {
        const Child* old = FindChild(before, child.name);
        if (old != nullptr && old->checks == child.checks)
            continue;
        BookChange::ChildChecks checks{.name = child.name, .added = {}, .dropped = {}};
        std::set<CheckId> idsBefore, idsAfter;
        if (old != nullptr)
            for (const CheckRecord& record : old->checks)
                idsBefore.insert(record.id);
        for (const CheckRecord& record : child.checks) {
            idsAfter.insert(record.id);
            if (!idsBefore.contains(record.id))
                checks.added.push_back(record);
        }
        for (const CheckId id : idsBefore)
            if (!idsAfter.contains(id))
                checks.dropped.push_back(id);
        change.children.push_back(std::move(checks));
    }
    return change;
}

} // namespace kuku::card
