/*
 * Turns a book into the JSON card file and turns such a file back into children, refusing anything
 * that departs from the one layout it writes. Export builds a tree of JSON values, with
 * CheckFileValue making the part for a check, and measures the finished text before handing it
 * out. On the way back, Import has ReadCardFile parse the bytes, judge the envelope, then each
 * name, then each check through ReadCheck, and passes the result to Merge. The first thing wrong
 * ends the reading with a Refusal, so no partly read file reaches a book. CheckFileValue and
 * ReadCheck must agree on keys and on their number.
 */
#include "card/card_file.h"

#include "card/json.h"
#include "card/record_text.h"

#include <algorithm>
#include <array>

namespace kuku::card {
namespace {

constexpr std::u16string_view FormatName = u"kuku-card";
// Both the version written and the only one read: a lower number is refused as no card file and a
// higher one as newer. Raising this alone would therefore turn away files already exported.
constexpr std::int64_t FormatVersion = 1;

// For ASCII only. Each char is widened by itself, so a UTF-8 byte above 0x7f would become a wrong
// code unit instead of being decoded.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// A field of the file in the record's words, which are all ASCII; nothing for any other text.
std::optional<std::string> AsciiOf(const std::u16string* text) {
    // A null text gives nothing too, so the result of StringAt can be passed in directly whether
    // or not the key was there.
    if (!text || std::any_of(text->begin(), text->end(), [](char16_t c) { return c > 0x7f; }))
        return std::nullopt;
    return std::string(text->begin(), text->end());
}

} // namespace

// Writes 10 members, or 7 for Practice, which leaves out row, order and targetTenths. ReadCheck
// compares against these exact counts, so a key added here must be added and counted there.
json::Value CheckFileValue(const CheckRecord& record) {
    std::vector<json::Member> members;
    members.push_back({u"id", json::String(Ascii(IdText(record.id)))});
    members.push_back({u"mode", json::String(Ascii(ModeName(record.mode)))});
    if (record.mode != CheckMode::Practice) {
        // The whole table is written as the word "all", never as AllRows's 0, and a row as its
        // number; the reader takes 1 to 9 as numbers and refuses 0.
        members.push_back({u"row", record.cell.row == AllRows ? json::String(u"all")
                                                              : json::Number(record.cell.row)});
        members.push_back({u"order", json::String(Ascii(OrderName(record.cell.order)))});
    }
    members.push_back({u"recordedAt", json::Number(record.recordedAtMs)});
    members.push_back({u"date", json::String(Ascii(DateText(record.date)))});
    members.push_back({u"durationMs", json::Number(record.durationMs)});
    if (record.mode != CheckMode::Practice)
        members.push_back({u"targetTenths", json::Number(record.targetTenths)});
    // Right and wrong are kept as two lists, every fact asked and then those missed, which
    // ReadCheck joins again through Marked.
    members.push_back({u"asked", json::String(Ascii(FactsText(record.asked, false)))});
    members.push_back({u"missed", json::String(Ascii(FactsText(record.asked, true)))});
    return json::Object(std::move(members));
}

namespace {

// Counts a value together with everything nested in it; keys are not counted. A file with no
// children gives 4: the outer object, format, version and the empty children list.
std::size_t CountValues(const json::Value& value) {
    std::size_t count = 1;
    for (const json::Value& item : value.items)
        count += CountValues(item);
    for (const json::Member& member : value.members)
        count += CountValues(member.value);
    return count;
}

// Null for a missing key and for a value that is not a string. The pointer leads into the parsed
// value, so it must not outlive it.
const std::u16string* StringAt(const json::Value& object, std::u16string_view key) {
    const json::Value* value = object.Find(key);
    return value && value->kind == json::Kind::String ? &value->string : nullptr;
}

// A number that fits the field's range, so nothing wraps on the way into an int.
std::optional<std::int64_t> NumberAt(const json::Value& object, std::u16string_view key,
                                     std::int64_t min, std::int64_t max) {
    const json::Value* value = object.Find(key);
    if (!value || value->kind != json::Kind::Number || value->number < min || value->number > max)
        return std::nullopt;
    return value->number;
}

std::optional<CheckRecord> ReadCheck(const json::Value& value) {
    if (value.kind != json::Kind::Object)
        return std::nullopt;
    // For Practice the cell and targetTenths keep their defaults, which gives the target of 0 such
    // a record has.
    CheckRecord record;
    // The mode is read first because it decides how many members the check must have and which of
    // them are required.
    const std::optional<std::string> mode = AsciiOf(StringAt(value, u"mode"));
    const std::optional<CheckMode> named = mode ? ModeNamed(*mode) : std::nullopt;
    if (!named)
        return std::nullopt;
    record.mode = *named;
    const bool practice = record.mode == CheckMode::Practice;
    // Each key below is required and read once, and the reader refuses a key written twice, so a
    // count that matches means no other key is there.
    if (value.members.size() != (practice ? 7u : 10u))
        return std::nullopt;

    const std::optional<std::string> id = AsciiOf(StringAt(value, u"id"));
    const std::optional<CheckId> parsedId = id ? ParseId(*id) : std::nullopt;
    const std::optional<std::string> date = AsciiOf(StringAt(value, u"date"));
    const std::optional<LocalDate> parsedDate = date ? ParseDate(*date) : std::nullopt;
    const auto recordedAt = NumberAt(value, u"recordedAt", 0, 253402300799999);
    // At most 24 hours in milliseconds.
    const auto duration = NumberAt(value, u"durationMs", 0, 86'400'000);
    const std::optional<std::string> asked = AsciiOf(StringAt(value, u"asked"));
    const std::optional<std::string> missed = AsciiOf(StringAt(value, u"missed"));
    if (!parsedId || !parsedDate || !recordedAt || !duration || !asked || !missed)
        return std::nullopt;
    record.id = *parsedId;
    record.date = *parsedDate;
    record.recordedAtMs = *recordedAt;
    record.durationMs = *duration;

    if (!practice) {
        const json::Value* row = value.Find(u"row");
        // Only the exact word "all" is taken as text; a row written as "3" in quotes fails
        // NumberAt and refuses the check.
        if (row && row->kind == json::Kind::String && row->string == u"all")
            record.cell.row = AllRows;
        else if (const auto number = NumberAt(value, u"row", 1, 9))
            record.cell.row = int(*number);
        else
            return std::nullopt;
        const std::optional<std::string> order = AsciiOf(StringAt(value, u"order"));
        const std::optional<CheckOrder> named = order ? OrderNamed(*order) : std::nullopt;
        if (!named)
            return std::nullopt;
        record.cell.order = *named;
        const auto target = NumberAt(value, u"targetTenths", MinTargetTenths, MaxTargetTenths);
        if (!target)
            return std::nullopt;
        record.targetTenths = int(*target);
    }

    const auto askedFacts = ParseFacts(*asked);
    const auto missedFacts = ParseFacts(*missed);
    auto marked = askedFacts && missedFacts ? Marked(*askedFacts, *missedFacts) : std::nullopt;
    if (!marked)
        return std::nullopt;
    record.asked = std::move(*marked);
    // Comes last because it needs the whole record: the fields were read one by one, and row and
    // order, say, can each be fine yet not form a cell of the card.
    if (!IsValidRecord(record))
        return std::nullopt;
    return record;
}

// Chooses what to tell the user when parsing failed. A number such as 1.5 is put down to a bad
// check; otherwise the first meaningful byte decides: text cut off after '{' is a broken file,
// while one starting with '[' is no card file.
Refusal ReadError(json::Error error, std::string_view bytes) {
    switch (error) {
    case json::Error::TooLarge:
    case json::Error::TooManyValues:
        return Refusal::FileTooLarge;
    case json::Error::NumberNotInteger:
    case json::Error::NumberOutOfRange:
        return Refusal::BadCheckInFile;
    default:
        break;
    }
    // Not even the start of an object: a picture, a text, another program's file.
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
        ++at;
    if (at >= bytes.size() || bytes[at] != '{' || error == json::Error::TooDeep)
        return Refusal::NotCardFile;
    return Refusal::FileBroken;
}

} // namespace

Result<std::string> Export(const CardBook& book, std::u16string_view name) {
    // An empty name exports every child. An unknown name has to be refused here, since the loop
    // below would just skip everyone and produce a file without children.
    if (!name.empty() && !FindChild(book, name))
        return Refusal::NoSuchChild;
    std::vector<json::Value> children;
    for (const Child& child : book.children) {
        if (!name.empty() && child.name != name)
            continue;
        std::vector<json::Value> checks;
        for (const CheckRecord& record : child.checks)
            checks.push_back(CheckFileValue(record));
        children.push_back(json::Object(
            {{u"name", json::String(child.name)}, {u"checks", json::Array(std::move(checks))}}));
    }
    const json::Value file = json::Object({{u"format", json::String(std::u16string(FormatName))},
                                           {u"version", json::Number(FormatVersion)},
                                           {u"children", json::Array(std::move(children))}});
    const json::Limits limits;
    std::string text = json::Write(file);
    text += '\n';
    // Measured after the closing newline is added, so that byte counts too.
    if (text.size() > limits.maxBytes || CountValues(file) > limits.maxValues)
        return Refusal::FileTooLarge;
    return text;
}

json::Limits BookLimits() {
    // A check of ぜんぶ takes some 560 bytes of file and 12 values.
    json::Limits limits;
    // 40 children with 20000 checks of 600 bytes make 480,000,000 bytes, the 600 leaving room
    // above the 560 for names and punctuation.
    limits.maxBytes = std::size_t(MaxChildren) * MaxChecksPerChild * 600;
    // The last 4 are the outer object, format, version and the children list. Each child needs 3
    // besides its checks (its object, name and checks list), within the 4 allowed.
    limits.maxValues = std::size_t(MaxChildren) * (MaxChecksPerChild * 12 + 4) + 4;
    return limits;
}

Result<std::vector<Child>> ReadCardFile(std::string_view bytes, const json::Limits& limits) {
    const json::Parsed parsed = json::Read(bytes, limits);
    if (parsed.error != json::Error::None)
        return ReadError(parsed.error, bytes);
    const json::Value& file = parsed.value;
    if (file.kind != json::Kind::Object)
        return Refusal::NotCardFile;
    const std::u16string* format = StringAt(file, u"format");
    if (!format || *format != FormatName)
        return Refusal::NotCardFile;
    const json::Value* version = file.Find(u"version");
    if (!version || version->kind != json::Kind::Number || version->number < FormatVersion)
        return Refusal::NotCardFile;
    // Judged before the children and the member count, so a later version with another layout is
    // reported as newer and not as no card file.
    if (version->number > FormatVersion)
        return Refusal::NewerVersion;
    const json::Value* list = file.Find(u"children");
    if (!list || list->kind != json::Kind::Array || file.members.size() != 3)
        return Refusal::NotCardFile;
    if (list->items.size() > std::size_t(MaxChildren))
        return Refusal::TooManyChildren;

    std::vector<Child> children;
    for (const json::Value& item : list->items) {
        // The name stays null unless the item is an object of exactly two members; with name and
        // checks both found, no other key can be present.
        const std::u16string* name = item.kind == json::Kind::Object && item.members.size() == 2
                                         ? StringAt(item, u"name")
                                         : nullptr;
        const json::Value* checks = item.Find(u"checks");
        if (!name || !checks || checks->kind != json::Kind::Array)
            return Refusal::NotCardFile;
        const Result<std::u16string> kept = CheckName(*name);
        // CheckName drops spaces at the ends, so a name that comes back different was not written
        // in its kept form. It is refused instead of trimmed, as trimming could make it match
        // another child in Merge.
        if (!kept.Ok() || kept.Value() != *name)
            return Refusal::BadNameInFile;
        if (checks->items.size() > std::size_t(MaxChecksPerChild))
            return Refusal::TooManyChecks;
        Child child{*name, {}};
        for (const json::Value& check : checks->items) {
            std::optional<CheckRecord> record = ReadCheck(check);
            // One unreadable check refuses the whole file, so checks are never lost silently.
            if (!record)
                return Refusal::BadCheckInFile;
            child.checks.push_back(std::move(*record));
        }
        children.push_back(std::move(child));
    }
    return children;
}

// The given book is left as it is; the caller gets a new one from Merge, or the reason from
// whichever step refused.
Result<CardBook> Import(const CardBook& book, std::string_view bytes) {
    const Result<std::vector<Child>> children = ReadCardFile(bytes);
    if (!children.Ok())
        return children.Why();
    return Merge(book, children.Value());
}

} // namespace kuku::card
