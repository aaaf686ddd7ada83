#include "card/card_file.h"

#include "card/record_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace kuku::card {
namespace {

constexpr std::string_view FormatName = "kuku-card";
// Version 1 knew children by name and checks by their wall-clock time; version 2 gives children
// ids, stamps names and checks by the book's clock, and carries removals; version 3 adds a
// child's number and reading, and the class list's name and targets.
constexpr std::int64_t FormatVersion = 3;
// A file may carry a moment this far ahead of the device's clock: time zones and clocks a little
// off, never a check from a clock set years ahead.
constexpr std::int64_t MaxAheadMs = 24LL * 60 * 60 * 1000;

// Integers a browser's JSON keeps exactly.
constexpr std::int64_t MaxExactInteger = (std::int64_t(1) << 53) - 1;
// Longer than any text of a record or a name could be written, in UTF-8 bytes.
constexpr std::size_t MaxTextBytes = 1024;
// A file of a newer kuku is looked through for its version no deeper than this.
constexpr int MaxDepth = 8;

// What a key of an object holds.
enum class Holds { Text, Integer, TextOrInteger, List, Ids };

struct Field {
    std::string_view key;
    Holds holds;
};

// The objects of the file, and in them the keys each may have, by the bit of a mask of seen keys.
enum class Object { Top, Child, Check, Targets };

// Each key with the first version that has it; a key of a later version than the file's is one
// the file may not have.
enum TopKey { Format, Version, Children, RemovedChildren, ClassName, ClassTargets };
constexpr std::array<Field, 6> TopFields = {{
    {"format", Holds::Text},
    {"version", Holds::Integer},
    {"children", Holds::List},
    {"removedChildren", Holds::Ids},
    {"className", Holds::Text},
    {"targets", Holds::List}, // an object: the one object that is no list's item
}};

enum ChildKey { ChildIdKey, Name, Named, Checks, RemovedChecks, ChildNumber, ChildReading };
constexpr std::array<Field, 7> ChildFields = {{
    {"id", Holds::Text},
    {"name", Holds::Text},
    {"named", Holds::Integer},
    {"checks", Holds::List},
    {"removedChecks", Holds::Ids},
    {"number", Holds::Integer},
    {"reading", Holds::Text},
}};

// A class list's targets, in the order of Targets' fields.
constexpr std::array<Field, 4> TargetFields = {{
    {"ascending", Holds::Integer},
    {"descending", Holds::Integer},
    {"shuffled", Holds::Integer},
    {"all", Holds::Integer},
}};

enum CheckKey {
    Id,
    Mode,
    Row,
    Order,
    RecordedAt,
    Stamp,
    Date,
    DurationMs,
    TargetTenths,
    Asked,
    Missed
};
constexpr std::array<Field, 11> CheckFields = {{
    {"id", Holds::Text},
    {"mode", Holds::Text},
    {"row", Holds::TextOrInteger},
    {"order", Holds::Text},
    {"recordedAt", Holds::Integer},
    {"stamp", Holds::Integer},
    {"date", Holds::Text},
    {"durationMs", Holds::Integer},
    {"targetTenths", Holds::Integer},
    {"asked", Holds::Text},
    {"missed", Holds::Text},
}};
constexpr std::uint32_t Bit(int key) {
    return std::uint32_t(1) << key;
}
// The keys each object must have, by version.
constexpr std::uint32_t TopKeys(std::int64_t version) {
    return Bit(Format) | Bit(Version) | Bit(Children) | (version >= 2 ? Bit(RemovedChildren) : 0);
}
constexpr std::uint32_t ChildKeys(std::int64_t version) {
    return Bit(Name) | Bit(Checks) |
           (version >= 2 ? Bit(ChildIdKey) | Bit(Named) | Bit(RemovedChecks) : 0);
}
// The keys an object may have besides those it must: a child's number and reading, written only
// when set, and a class list's name and targets, which come together.
constexpr std::uint32_t OptionalTopKeys(std::int64_t version) {
    return version >= 3 ? Bit(ClassName) | Bit(ClassTargets) : 0;
}
constexpr std::uint32_t OptionalChildKeys(std::int64_t version) {
    return version >= 3 ? Bit(ChildNumber) | Bit(ChildReading) : 0;
}
constexpr std::uint32_t AllTargetKeys = 0b1111;
constexpr std::uint32_t PracticeKeys(std::int64_t version) {
    return Bit(Id) | Bit(Mode) | Bit(RecordedAt) | Bit(Date) | Bit(DurationMs) | Bit(Asked) |
           Bit(Missed) | (version >= 2 ? Bit(Stamp) : 0);
}
constexpr std::uint32_t CellKeys(std::int64_t version) {
    return PracticeKeys(version) | Bit(Row) | Bit(Order) | Bit(TargetTenths);
}

template <std::size_t N> int KeyIn(const std::array<Field, N>& fields, std::string_view key) {
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].key == key)
            return int(i);
    return -1;
}

// A check's fields as they came, by CheckKey.
struct CheckValues {
    std::array<std::string, CheckFields.size()> texts;
    std::array<std::int64_t, CheckFields.size()> numbers{};
    std::uint32_t texted = 0; // which of the seen keys held text rather than a number
};

std::optional<CheckRecord> RecordOf(const CheckValues& values, std::uint32_t seen,
                                    std::int64_t version) {
    CheckRecord record;
    const std::optional<CheckMode> mode =
        values.texted & Bit(Mode) ? ModeNamed(values.texts[Mode]) : std::nullopt;
    if (!mode)
        return std::nullopt;
    record.mode = *mode;
    const bool practice = record.mode == CheckMode::Practice;
    if (seen != (practice ? PracticeKeys(version) : CellKeys(version)))
        return std::nullopt;
    const auto text = [&](int key) -> const std::string* {
        return values.texted & Bit(key) ? &values.texts[std::size_t(key)] : nullptr;
    };
    const auto number = [&](int key, std::int64_t min,
                            std::int64_t max) -> std::optional<std::int64_t> {
        const std::int64_t value = values.numbers[std::size_t(key)];
        if (values.texted & Bit(key) || value < min || value > max)
            return std::nullopt;
        return value;
    };
    const std::optional<CheckId> id = text(Id) ? ParseId(*text(Id)) : std::nullopt;
    const std::optional<LocalDate> date = text(Date) ? ParseDate(*text(Date)) : std::nullopt;
    const auto recordedAt = number(RecordedAt, 0, 253402300799999);
    const auto duration = number(DurationMs, 0, 86'400'000);
    if (!id || !date || !recordedAt || !duration || !text(Asked) || !text(Missed))
        return std::nullopt;
    record.id = *id;
    record.date = *date;
    record.recordedAtMs = *recordedAt;
    record.durationMs = *duration;
    // A version 1 check is ordered by when its device's wall clock said it was recorded.
    const auto stamp = version >= 2 ? number(Stamp, 0, 253402300799999) : recordedAt;
    if (!stamp)
        return std::nullopt;
    record.stamp = *stamp;
    if (!practice) {
        if (text(Row) && *text(Row) == "all")
            record.cell.row = AllRows;
        else if (const auto row = number(Row, 1, 9))
            record.cell.row = int(*row);
        else
            return std::nullopt;
        const std::optional<CheckOrder> order =
            text(Order) ? OrderNamed(*text(Order)) : std::nullopt;
        const auto target = number(TargetTenths, MinTargetTenths, MaxTargetTenths);
        if (!order || !target)
            return std::nullopt;
        record.cell.order = *order;
        record.targetTenths = int(*target);
    }
    const auto asked = ParseFacts(*text(Asked));
    const auto missed = ParseFacts(*text(Missed));
    auto marked = asked && missed ? Marked(*asked, *missed) : std::nullopt;
    if (!marked)
        return std::nullopt;
    record.asked = std::move(*marked);
    if (!IsValidRecord(record))
        return std::nullopt;
    return record;
}

// The file's records as nlohmann-json's SAX parser hands over its tokens. Each value is taken
// where it stands or the reading stops at once: it never holds more than the records read so far
// and one check's texts. A file says its version before its records; a refusal met before the
// version is known keeps the file read for its version, since a newer kuku's file is said to be
// one, not broken.
class FileReader {
public:
    using Json = nlohmann::json;

    Result<CardFileRead> Run(std::string_view bytes) {
        if (bytes.size() > MaxFileBytes)
            return Refusal::FileTooLarge;
        const bool whole = Json::sax_parse(bytes.data(), bytes.data() + bytes.size(), this);
        if (refusal_)
            return *refusal_;
        if (!started_)
            return Refusal::NotCardFile;
        if (newer_ && formatSeen_)
            return Refusal::NewerVersion;
        if (!whole)
            return Refusal::FileBroken;
        if (deferred_)
            return *deferred_;
        if (!version_ || (topSeen_ & ~OptionalTopKeys(*version_)) != TopKeys(*version_))
            return Refusal::NotCardFile;
        std::optional<ClassList> classList;
        const std::uint32_t classKeys = topSeen_ & OptionalTopKeys(*version_);
        if (classKeys == OptionalTopKeys(*version_) && classKeys != 0) {
            const std::optional<std::u16string> name = Utf16Of(className_);
            const Result<std::u16string> kept =
                name ? CheckClassName(*name) : Result<std::u16string>(Refusal::ClassNameBad);
            if (!kept.Ok() || *name != kept.Value())
                return Refusal::NotCardFile;
            classList = ClassList{kept.Value(), targets_};
        } else if (classKeys != 0) {
            return Refusal::NotCardFile;
        }
        std::sort(book_.removedChildren.begin(), book_.removedChildren.end());
        book_.removedChildren.erase(
            std::unique(book_.removedChildren.begin(), book_.removedChildren.end()),
            book_.removedChildren.end());
        return CardFileRead{std::move(book_), std::move(classList)};
    }

    // The SAX interface.
    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool number_integer(std::int64_t value) { return Number(value); }
    bool number_unsigned(std::uint64_t value) {
        return Number(value > std::uint64_t(MaxExactInteger) ? MaxExactInteger + 1
                                                             : std::int64_t(value));
    }
    bool number_float(double, const std::string&) { return Scalar(); }
    bool binary(Json::binary_t&) { return Scalar(); }
    bool string(std::string& text) {
        if (skipping_)
            return depth_ == 1 ? TopValue(&text, std::nullopt) : true;
        if (!started_)
            return Stop(Refusal::NotCardFile);
        if (ids_)
            return IdItem(text);
        if (frames_.size() == 1)
            return TopValue(&text, std::nullopt);
        const Holds holds = Expected();
        if (holds != Holds::Text && holds != Holds::TextOrInteger)
            return Refuse(Misplaced());
        if (text.size() > MaxTextBytes)
            return Refuse(Top().object == Object::Child ? Refusal::BadNameInFile
                                                        : Refusal::BadCheckInFile);
        if (Top().object == Object::Child) {
            if (Top().key == Name) {
                name_ = std::move(text);
            } else if (Top().key == ChildReading) {
                reading_ = std::move(text);
            } else {
                const std::optional<CheckId> id = ParseId(text);
                if (!id)
                    return Refuse(Refusal::NotCardFile);
                childId_ = ChildId{id->high, id->low};
            }
        } else {
            check_.texts[std::size_t(Top().key)] = std::move(text);
            check_.texted |= Bit(Top().key);
        }
        return true;
    }

    bool start_object(std::size_t) {
        ++depth_;
        if (skipping_)
            return depth_ <= MaxDepth || Stop(Refusal::NotCardFile);
        if (!started_) {
            started_ = true;
            frames_.push_back({Object::Top});
            return true;
        }
        if (!inList_ && frames_.size() == 1 && Top().key == ClassTargets) {
            frames_.push_back({Object::Targets});
            return true;
        }
        if (inList_ == Object::Child) {
            if (book_.children.size() >= std::size_t(MaxChildren))
                return Refuse(Refusal::TooManyChildren);
            frames_.push_back({Object::Child});
            name_.clear();
            reading_.clear();
            number_ = NoNumber;
            childId_.reset();
            named_ = 0;
            book_.children.push_back({});
            inList_.reset();
            return true;
        }
        if (inList_ == Object::Check) {
            if (!Counted())
                return Refuse(Refusal::TooManyChecks);
            frames_.push_back({Object::Check});
            check_.texted = 0;
            inList_.reset();
            return true;
        }
        return Refuse(Misplaced());
    }

    bool key(std::string& key) {
        if (skipping_) {
            topKey_ = depth_ == 1 ? KeyIn(TopFields, key) : -1;
            return true;
        }
        Frame& frame = Top();
        switch (frame.object) {
        case Object::Top:
            frame.key = KeyIn(TopFields, key);
            break;
        case Object::Child:
            frame.key = KeyIn(ChildFields, key);
            break;
        case Object::Check:
            frame.key = KeyIn(CheckFields, key);
            break;
        case Object::Targets:
            frame.key = KeyIn(TargetFields, key);
            break;
        }
        // What the file's version has; and a file's records come after its version.
        const bool records = frame.object == Object::Top && frame.key >= Children;
        const std::uint32_t allowed =
            !version_                         ? (records ? 0 : Bit(Format) | Bit(Version))
            : frame.object == Object::Top     ? TopKeys(*version_) | OptionalTopKeys(*version_)
            : frame.object == Object::Child   ? ChildKeys(*version_) | OptionalChildKeys(*version_)
            : frame.object == Object::Targets ? AllTargetKeys
                                              : CellKeys(*version_);
        if (frame.key < 0 || !(allowed & Bit(frame.key)))
            return Refuse(frame.object == Object::Check ? Refusal::BadCheckInFile
                                                        : Refusal::NotCardFile);
        if (frame.seen & Bit(frame.key))
            return Stop(Refusal::FileBroken); // a key written twice is not JSON we read
        frame.seen |= Bit(frame.key);
        if (frame.object == Object::Top)
            topSeen_ |= Bit(frame.key);
        return true;
    }

    bool end_object() {
        --depth_;
        if (skipping_)
            return true;
        const Frame frame = Top();
        frames_.pop_back();
        if (frame.object == Object::Targets) {
            if (frame.seen != AllTargetKeys)
                return Refuse(Refusal::NotCardFile);
        } else if (frame.object == Object::Check) {
            std::optional<CheckRecord> record = RecordOf(check_, frame.seen, *version_);
            if (!record)
                return Refuse(Refusal::BadCheckInFile);
            book_.children.back().checks.push_back(std::move(*record));
            inList_ = Object::Check;
        } else if (frame.object == Object::Child) {
            if ((frame.seen & ~OptionalChildKeys(*version_)) != ChildKeys(*version_))
                return Refuse(Refusal::NotCardFile);
            // Through the rule a typed name goes through: a name written decomposed or with a
            // space at its end is the name it looks like.
            const std::optional<std::u16string> name = Utf16Of(name_);
            const Result<std::u16string> kept =
                name ? CheckName(*name) : Result<std::u16string>(Refusal::BadNameInFile);
            if (!kept.Ok())
                return Refuse(Refusal::BadNameInFile);
            Child& child = book_.children.back();
            child.name = kept.Value();
            // A version 1 child is known by its name.
            child.id = childId_ ? *childId_ : LegacyChildId(child.name);
            child.named = named_;
            child.number = number_;
            // A reading must be as it is kept, and not empty when it is written at all.
            const std::optional<std::u16string> reading = Utf16Of(reading_);
            const Result<std::u16string> keptReading =
                reading ? CheckReading(*reading) : Result<std::u16string>(Refusal::ReadingNotKana);
            if (!keptReading.Ok() ||
                (frame.seen & Bit(ChildReading) && keptReading.Value().empty()))
                return Refuse(Refusal::BadNameInFile);
            child.reading = keptReading.Value();
            std::sort(child.removedChecks.begin(), child.removedChecks.end());
            child.removedChecks.erase(
                std::unique(child.removedChecks.begin(), child.removedChecks.end()),
                child.removedChecks.end());
            inList_ = Object::Child;
        }
        return true;
    }

    bool start_array(std::size_t) {
        ++depth_;
        if (skipping_)
            return depth_ <= MaxDepth || Stop(Refusal::NotCardFile);
        if (!started_)
            return Stop(Refusal::NotCardFile);
        if (inList_ || ids_)
            return Refuse(Misplaced());
        const Holds holds = Expected();
        if (holds == Holds::Ids) {
            ids_ = Top().object;
            return true;
        }
        if (holds != Holds::List)
            return Refuse(Misplaced());
        inList_ = Top().object == Object::Top ? Object::Child : Object::Check;
        return true;
    }

    bool end_array() {
        --depth_;
        if (!skipping_) {
            inList_.reset();
            ids_.reset();
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    struct Frame {
        Object object;
        int key = -1;           // the key whose value comes next
        std::uint32_t seen = 0; // keys met so far, by bit
    };

    Frame& Top() { return frames_.back(); }

    // What the key just read holds; a value inside a list is an object of the list's kind.
    Holds Expected() {
        if (inList_)
            return Holds::List; // never a scalar: the caller refuses it as misplaced
        const Frame& frame = Top();
        switch (frame.object) {
        case Object::Top:
            return TopFields[std::size_t(frame.key)].holds;
        case Object::Child:
            return ChildFields[std::size_t(frame.key)].holds;
        case Object::Check:
            return CheckFields[std::size_t(frame.key)].holds;
        case Object::Targets:
            return Holds::Integer;
        }
        return Holds::List;
    }

    // A value of the wrong kind: where a check was due, or inside one, the check is bad; anywhere
    // else the file is not a card's.
    Refusal Misplaced() const {
        const bool inCheck = frames_.back().object == Object::Check || inList_ == Object::Check;
        return inCheck ? Refusal::BadCheckInFile : Refusal::NotCardFile;
    }

    // One more check or removed check: within a child's and the book's limits.
    bool Counted() {
        const Child& child = book_.children.back();
        return child.checks.size() + child.removedChecks.size() < std::size_t(MaxChecksPerChild) &&
               ++checks_ <= std::size_t(MaxChecksPerBook);
    }

    // An id in a list of removals.
    bool IdItem(const std::string& text) {
        const std::optional<CheckId> id = ParseId(text);
        if (!id)
            return Refuse(Refusal::NotCardFile);
        if (*ids_ == Object::Top) {
            if (book_.removedChildren.size() >= std::size_t(MaxRemovedChildren))
                return Refuse(Refusal::TooManyChildren);
            book_.removedChildren.push_back({id->high, id->low});
            return true;
        }
        if (!Counted())
            return Refuse(Refusal::TooManyChecks);
        book_.children.back().removedChecks.push_back(*id);
        return true;
    }

    bool Scalar() {
        if (skipping_ || !started_)
            return skipping_ || Stop(Refusal::NotCardFile);
        if (frames_.size() == 1 && !ids_)
            return TopValue(nullptr, std::nullopt);
        return Refuse(Misplaced());
    }

    bool Number(std::int64_t value) {
        if (skipping_)
            return depth_ == 1 ? TopValue(nullptr, value) : true;
        if (!started_)
            return Stop(Refusal::NotCardFile);
        if (ids_)
            return Refuse(Refusal::NotCardFile);
        if (frames_.size() == 1)
            return TopValue(nullptr, value);
        const Holds holds = Expected();
        if (holds != Holds::Integer && holds != Holds::TextOrInteger)
            return Refuse(Misplaced());
        if (value > MaxExactInteger || value < -MaxExactInteger)
            return Refuse(Top().object == Object::Check ? Refusal::BadCheckInFile
                                                        : Refusal::NotCardFile);
        if (Top().object == Object::Targets) {
            if (value < MinTargetTenths || value > MaxTargetTenths)
                return Refuse(Refusal::NotCardFile);
            const int tenths = int(value);
            switch (Top().key) {
            case 0:
                targets_.ascendingTenths = tenths;
                break;
            case 1:
                targets_.descendingTenths = tenths;
                break;
            case 2:
                targets_.shuffledTenths = tenths;
                break;
            default:
                targets_.allRowsTenths = tenths;
            }
        } else if (Top().object == Object::Child && Top().key == ChildNumber) {
            if (value < MinNumber || value > MaxNumber)
                return Refuse(Refusal::BadNameInFile);
            number_ = int(value);
        } else if (Top().object == Object::Child) {
            if (value < 0 || value > 253402300799999)
                return Refuse(Refusal::NotCardFile);
            named_ = value;
        } else {
            check_.numbers[std::size_t(Top().key)] = value;
        }
        return true;
    }

    // A value of the top object's: the format and the version say what the file is.
    bool TopValue(const std::string* text, std::optional<std::int64_t> number) {
        const int key = skipping_ ? topKey_ : Top().key;
        if (key == Format) {
            if (!text || *text != FormatName)
                return Stop(Refusal::NotCardFile);
            formatSeen_ = true;
        } else if (key == Version) {
            if (!number || *number < 1)
                return Stop(Refusal::NotCardFile);
            if (*number > FormatVersion) {
                newer_ = true;
                return formatSeen_ ? Stop(Refusal::NewerVersion) : true;
            }
            if (!skipping_)
                version_ = *number;
        } else if (key == ClassName && text && !skipping_) {
            if (text->size() > MaxTextBytes)
                return Refuse(Refusal::NotCardFile);
            className_ = *text;
        } else if (!skipping_) {
            return Refuse(Refusal::NotCardFile);
        }
        return true;
    }

    // Refused for good: the reading stops here.
    bool Stop(Refusal refusal) {
        refusal_ = refusal;
        return false;
    }

    // Refused as a file of this version; a file whose version is still to come may be a newer
    // kuku's, which is looked through for it.
    bool Refuse(Refusal refusal) {
        if (version_)
            return Stop(refusal);
        if (!deferred_)
            deferred_ = refusal;
        skipping_ = true;
        frames_.clear();
        book_ = {};
        return true;
    }

    std::vector<Frame> frames_;
    std::optional<Object> inList_; // inside the list of children or of checks, between its items
    std::optional<Object> ids_;    // inside a list of removals: the book's or a child's
    CardBook book_;
    std::size_t checks_ = 0;
    std::string name_;
    std::string reading_;
    int number_ = NoNumber;
    std::string className_;
    Targets targets_;
    std::optional<ChildId> childId_;
    std::int64_t named_ = 0;
    CheckValues check_;
    std::uint32_t topSeen_ = 0;
    int depth_ = 0;
    bool started_ = false;
    bool formatSeen_ = false;
    std::optional<std::int64_t> version_;
    bool newer_ = false;
    bool skipping_ = false;
    int topKey_ = -1;
    std::optional<Refusal> refusal_;
    std::optional<Refusal> deferred_;
};

// A text as a JSON string. '<', '>' and '&' are escaped too, so that a file opened in a browser or
// an editor carries no markup.
void AppendString(std::string_view utf8, std::string& out) {
    const std::string quoted =
        nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const char c : quoted) {
        switch (c) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += c;
        }
    }
}

std::string ChildIdText(ChildId id) {
    return IdText(CheckId{id.high, id.low});
}

void AppendIds(const auto& ids, std::string& out) {
    out += '[';
    bool first = true;
    for (const auto id : ids) {
        out += first ? "\"" : ",\"";
        first = false;
        out += IdText(CheckId{id.high, id.low});
        out += '"';
    }
    out += ']';
}

// Any moment of the file later than a day past the device's clock.
bool Ahead(const CardBook& book, std::int64_t nowMs) {
    const std::int64_t latest =
        nowMs > 253402300799999 - MaxAheadMs ? 253402300799999 : nowMs + MaxAheadMs;
    for (const Child& child : book.children) {
        if (child.named > latest)
            return true;
        for (const CheckRecord& record : child.checks)
            if (record.recordedAtMs > latest || record.stamp > latest)
                return true;
    }
    return false;
}

} // namespace

// Every field but the name is written by this program in ASCII words that need no escaping.
std::string CheckFileText(const CheckRecord& record) {
    std::string text = R"({"id":")" + IdText(record.id) + R"(","mode":")" +
                       std::string(ModeName(record.mode)) + '"';
    if (record.mode != CheckMode::Practice) {
        text += R"(,"row":)" + (record.cell.row == AllRows ? std::string(R"("all")")
                                                           : std::to_string(record.cell.row));
        text += R"(,"order":")" + std::string(OrderName(record.cell.order)) + '"';
    }
    text += R"(,"recordedAt":)" + std::to_string(record.recordedAtMs);
    text += R"(,"stamp":)" + std::to_string(record.stamp);
    text += R"(,"date":")" + DateText(record.date) + '"';
    text += R"(,"durationMs":)" + std::to_string(record.durationMs);
    if (record.mode != CheckMode::Practice)
        text += R"(,"targetTenths":)" + std::to_string(record.targetTenths);
    text += R"(,"asked":")" + FactsText(record.asked, false) + '"';
    text += R"(,"missed":")" + FactsText(record.asked, true) + "\"}";
    return text;
}

std::string ChildFileHead(const Child& child) {
    std::string text = R"({"id":")" + ChildIdText(child.id) + R"(","name":)";
    AppendString(Utf8Of(child.name), text);
    text += R"(,"named":)" + std::to_string(child.named);
    if (child.number != NoNumber)
        text += R"(,"number":)" + std::to_string(child.number);
    if (!child.reading.empty()) {
        text += R"(,"reading":)";
        AppendString(Utf8Of(child.reading), text);
    }
    text += R"(,"removedChecks":)";
    AppendIds(child.removedChecks, text);
    return text + R"(,"checks":)";
}

std::string FileHead() {
    return R"({"format":")" + std::string(FormatName) + R"(","version":)" +
           std::to_string(FormatVersion) + ',';
}

Result<std::string> Export(const CardBook& book, std::optional<ChildId> only) {
    if (only && !FindChild(book, *only))
        return Refusal::NoSuchChild;
    std::string text = FileHead() + R"("removedChildren":)";
    AppendIds(book.removedChildren, text);
    text += R"(,"children":[)";
    bool first = true;
    for (const Child& child : book.children) {
        if (only && child.id != *only)
            continue;
        text += first ? "" : ",";
        first = false;
        text += ChildFileHead(child);
        text += '[';
        for (std::size_t i = 0; i < child.checks.size(); ++i) {
            if (i > 0)
                text += ',';
            text += CheckFileText(child.checks[i]);
        }
        text += "]}";
    }
    text += "]}\n";
    if (text.size() > MaxFileBytes)
        return Refusal::FileTooLarge;
    return text;
}

Result<std::string> ExportClassList(const CardBook& book) {
    std::string text = FileHead() + R"("className":)";
    AppendString(Utf8Of(book.className), text);
    const Targets& t = book.targets;
    text += R"(,"targets":{"ascending":)" + std::to_string(t.ascendingTenths) +
            R"(,"descending":)" + std::to_string(t.descendingTenths) + R"(,"shuffled":)" +
            std::to_string(t.shuffledTenths) + R"(,"all":)" + std::to_string(t.allRowsTenths) +
            R"(},"removedChildren":)";
    AppendIds(book.removedChildren, text);
    text += R"(,"children":[)";
    bool first = true;
    for (const Child& child : book.children) {
        text += first ? "" : ",";
        first = false;
        // The child's removed checks stay with the child's own records: a class list has none.
        Child entry{child.id, child.name, child.named, {}, {}, child.number, child.reading};
        text += ChildFileHead(entry) + "[]}";
    }
    text += "]}\n";
    return text;
}

Result<CardFileRead> ReadAnyCardFile(std::string_view bytes) {
    return FileReader().Run(bytes);
}

Result<CardBook> ReadCardFile(std::string_view bytes) {
    Result<CardFileRead> read = FileReader().Run(bytes);
    if (!read.Ok())
        return read.Why();
    return std::move(read).Take().records;
}

Result<CardBook> Import(const CardBook& book, std::string_view bytes, std::int64_t nowMs) {
    const Result<CardBook> read = ReadCardFile(bytes);
    if (!read.Ok())
        return read.Why();
    if (Ahead(read.Value(), nowMs))
        return Refusal::RecordFromTheFuture;
    return Merge(book, read.Value());
}

Result<CardFileRead> ReadImportFile(std::string_view bytes, std::int64_t nowMs) {
    Result<CardFileRead> read = ReadAnyCardFile(bytes);
    if (!read.Ok())
        return read.Why();
    CardFileRead file = std::move(read).Take();
    Result<CardBook> united = ImportRead(CardBook{}, file, nowMs);
    if (!united.Ok())
        return united.Why();
    file.records = std::move(united).Take();
    return file;
}

Result<CardBook> ImportAny(const CardBook& book, std::string_view bytes, std::int64_t nowMs) {
    const Result<CardFileRead> read = ReadAnyCardFile(bytes);
    if (!read.Ok())
        return read.Why();
    return ImportRead(book, read.Value(), nowMs);
}

Result<CardBook> ImportRead(const CardBook& book, const CardFileRead& read, std::int64_t nowMs) {
    if (Ahead(read.records, nowMs))
        return Refusal::RecordFromTheFuture;
    Result<CardBook> merged = Merge(book, read.records);
    if (!merged.Ok() || !read.classList)
        return merged;
    CardBook next = std::move(merged).Take();
    next.className = read.classList->className;
    next.targets = read.classList->targets;
    return next;
}

} // namespace kuku::card
