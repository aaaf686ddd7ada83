/*
 * Turns JSON bytes into a tree of Values and such a tree back into bytes. Reader descends
 * recursively with one shared position, at_; a step that fails stores its error and returns false,
 * and its callers return at once, so reading ends at the first fault. Size, depth, number of
 * values and string length are checked against the caller's Limits along the way. Text is UTF-8
 * outside and UTF-16 inside, and numbers are integers only. The writer walks the tree by kind and
 * appends compact JSON to one string.
 */
#include "card/json.h"

#include <algorithm>

namespace kuku::card::json {
namespace {

// This is 9007199254740991. Up to here a double holds every integer exactly, so programs that read
// JSON numbers as doubles see the same value.
constexpr std::int64_t MaxExactInteger = (std::int64_t(1) << 53) - 1;

// Good for one Run, since position, count and error are not reset. It keeps a view of the bytes
// and a reference to the limits, so both must outlive it.
class Reader {
public:
    Reader(std::string_view bytes, const Limits& limits)
        : text_(bytes)
        , limits_(limits) {}

    Parsed Run() {
        Parsed parsed;
        if (text_.size() > limits_.maxBytes) {
            parsed.error = Error::TooLarge;
            return parsed;
        }
        // A UTF-8 byte order mark is skipped, at the very start only.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            at_ = 3;
        SkipSpace();
        if (ReadValue(parsed.value, 0)) {
            SkipSpace();
            // One value is the whole text; anything but space after it is refused.
            if (at_ != text_.size())
                error_ = Error::Syntax;
        }
        parsed.error = error_;
        if (error_ != Error::None)
            parsed.value = Value{};
        return parsed;
    }

private:
    // Keeps the first error and returns false, so that a failing step can return the call itself.
    bool Fail(Error error) {
        if (error_ == Error::None)
            error_ = error;
        return false;
    }
    // At the end of the text a value was still expected: the file was cut short.
    bool FailHere(Error error) { return Fail(at_ >= text_.size() ? Error::Truncated : error); }

    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Arrays and objects count as well as what they hold, while keys do not: [1,2] counts as
    // three.
    bool Counted() {
        if (++values_ > limits_.maxValues)
            return Fail(Error::TooManyValues);
        return true;
    }

    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        // When the text ends inside the word it was cut short: "tru" is Truncated, but "trux" is
        // Syntax because its four letters differ from "true".
        if (word.substr(0, text_.size() - std::min(at_, text_.size())) == text_.substr(at_))
            return Fail(Error::Truncated);
        return Fail(Error::Syntax);
    }

    // Expects a fresh Value, as strings, items and members are added to what is there. The depth
    // is the number of brackets already open: in [[1]] the inner array is read at depth 2, and the
    // number adds none.
    bool ReadValue(Value& value, int depth) {
        if (!Counted())
            return false;
        if (at_ >= text_.size())
            return Fail(Error::Truncated);
        switch (text_[at_]) {
        case '{':
            return ReadObject(value, depth + 1);
        case '[':
            return ReadArray(value, depth + 1);
        case '"':
            value.kind = Kind::String;
            return ReadString(value.string);
        case 't':
            value = Bool(true);
            return Literal("true");
        case 'f':
            value = Bool(false);
            return Literal("false");
        case 'n':
            value = Null();
            return Literal("null");
        default:
            return ReadNumber(value);
        }
    }

    // An object's members or an array's items, from the opening bracket to `close`: each read by
    // `readItem`, with commas between them.
    template <class ReadItem> bool ReadSequence(char close, int depth, ReadItem readItem) {
        // Checked before any item is read, so nesting in the text cannot drive the recursion past
        // maxDepth.
        if (depth > limits_.maxDepth)
            return Fail(Error::TooDeep);
        ++at_;
        SkipSpace();
        // Only here may the closing bracket stand in place of an item. After a comma the loop goes
        // straight to readItem, so [1,] fails with Syntax.
        if (at_ < text_.size() && text_[at_] == close) {
            ++at_;
            return true;
        }
        while (true) {
            SkipSpace();
            if (!readItem())
                return false;
            SkipSpace();
            if (at_ >= text_.size())
                return Fail(Error::Truncated);
            if (text_[at_] == close) {
                ++at_;
                return true;
            }
            if (text_[at_] != ',')
                return Fail(Error::Syntax);
            ++at_;
        }
    }

    bool ReadObject(Value& value, int depth) {
        value.kind = Kind::Object;
        value.members.reserve(4);
        return ReadSequence('}', depth, [&] {
            if (at_ >= text_.size() || text_[at_] != '"')
                return FailHere(Error::Syntax);
            Member member;
            if (!ReadString(member.key))
                return false;
            for (const Member& other : value.members)
                if (other.key == member.key)
                    return Fail(Error::DuplicateKey);
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != ':')
                return FailHere(Error::Syntax);
            ++at_;
            SkipSpace();
            if (!ReadValue(member.value, depth))
                return false;
            value.members.push_back(std::move(member));
            return true;
        });
    }

    bool ReadArray(Value& value, int depth) {
        value.kind = Kind::Array;
        return ReadSequence(']', depth, [&] {
            // The item is filled on its own and moved in only when complete.
            Value item;
            if (!ReadValue(item, depth))
                return false;
            value.items.push_back(std::move(item));
            return true;
        });
    }

    // Also reached for a character that can start no value, which then fails as Syntax.
    bool ReadNumber(Value& value) {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        // A lone minus at the end of the text was cut short.
        if (at_ >= text_.size())
            return Fail(at_ > start ? Error::Truncated : Error::Syntax);
        if (text_[at_] < '0' || text_[at_] > '9')
            return Fail(Error::Syntax);
        const bool leadingZero = text_[at_] == '0';
        std::int64_t magnitude = 0;
        bool tooLarge = false;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            // A digit after a leading zero is refused, so 07 and -01 fail while 0 and -0 pass; -0
            // is read as 0.
            if (leadingZero && at_ > start + (text_[start] == '-' ? 1 : 0))
                return Fail(Error::Syntax);
            // Once past the limit the magnitude stops growing. It is then under ten times 2^53,
            // well within 64 bits, however many digits follow. The digits are still consumed, so
            // that the next test sees what comes after them.
            magnitude = tooLarge ? magnitude : magnitude * 10 + (text_[at_] - '0');
            tooLarge = tooLarge || magnitude > MaxExactInteger;
            ++at_;
        }
        // Tested before the range, and by form alone: 1.0 and 1e3 are refused although their
        // values are whole.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            return Fail(Error::NumberNotInteger);
        if (tooLarge)
            return Fail(Error::NumberOutOfRange);
        value = Number(text_[start] == '-' ? -magnitude : magnitude);
        return true;
    }

    // Reads exactly four digits in either case, moving at_ past them. For 3042 the unit grows 3,
    // 30, 304, 3042 in hex. Surrogates are left to ReadString, which needs two units to judge
    // them.
    bool Hex4(char32_t& unit) {
        if (at_ + 4 > text_.size())
            return Fail(Error::Truncated);
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= char32_t(c - 'A' + 10);
            else
                return Fail(Error::Syntax);
        }
        return true;
    }

    // One code point of UTF-8, refusing overlong forms, encoded surrogates and anything past
    // U+10FFFF.
    bool Utf8(char32_t& point) {
        // char may be signed, and the masks and comparisons below need bytes from 0 to 255.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(at_);
        int extra = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xe0) == 0xc0) {
            // min is the smallest code point that needs this many bytes. The bytes C0 80 decode to
            // 0, under 0x80, and so are refused as overlong.
            point = lead & 0x1f, extra = 1, min = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            point = lead & 0x0f, extra = 2, min = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            point = lead & 0x07, extra = 3, min = 0x10000;
        } else {
            return Fail(Error::BadText);
        }
        // at_ + extra is the index of the last byte needed, so the loop below stays inside the
        // text.
        if (at_ + extra >= text_.size())
            return Fail(Error::Truncated);
        for (int i = 1; i <= extra; ++i) {
            if ((byte(at_ + i) & 0xc0) != 0x80)
                return Fail(Error::BadText);
            // Each further byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042, which
            // is あ.
            point = (point << 6) | (byte(at_ + i) & 0x3f);
        }
        if (point < min || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return Fail(Error::BadText);
        at_ += extra + 1;
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Keys and values both come
    // through here, so the length limit covers both.
    bool ReadString(std::u16string& out) {
        ++at_;
        while (true) {
            // Most of a card's text is plain ASCII: taken a run at a time.
            const std::size_t run = at_;
            // Bytes of 0x80 and up end the run whether char is signed or not: they fail the first
            // test as negative numbers, or the second as large ones.
            while (at_ < text_.size() && text_[at_] >= 0x20 && text_[at_] < 0x7f &&
                   text_[at_] != '"' && text_[at_] != '\\')
                ++at_;
            out.append(text_.begin() + run, text_.begin() + at_);
            // The length is counted in UTF-16 units, so a character past U+FFFF counts as two. An
            // overlong string reports TooManyValues, the same error as too many values.
            if (out.size() > limits_.maxStringUnits)
                return Fail(Error::TooManyValues);
            if (at_ >= text_.size())
                return Fail(Error::Truncated);
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // Control characters must be written as escapes. Without the cast, a signed char would
            // make the bytes of あ negative and refuse them here.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail(Error::BadText);
            char32_t point = 0;
            if (c == '\\') {
                if (++at_ >= text_.size())
                    return Fail(Error::Truncated);
                const char escaped = text_[at_++];
                switch (escaped) {
                case '"':
                case '\\':
                case '/':
                    point = char32_t(escaped);
                    break;
                case 'b':
                    point = U'\b';
                    break;
                case 'f':
                    point = U'\f';
                    break;
                case 'n':
                    point = U'\n';
                    break;
                case 'r':
                    point = U'\r';
                    break;
                case 't':
                    point = U'\t';
                    break;
                case 'u': {
                    if (!Hex4(point))
                        return false;
                    // A low half with no high half before it stands for no character.
                    if (point >= 0xdc00 && point <= 0xdfff)
                        return Fail(Error::BadText);
                    if (point >= 0xd800 && point <= 0xdbff) {
                        char32_t low = 0;
                        if (text_.substr(at_, 2) != "\\u")
                            return FailHere(Error::BadText);
                        at_ += 2;
                        if (!Hex4(low))
                            return false;
                        if (low < 0xdc00 || low > 0xdfff)
                            return Fail(Error::BadText);
                        point = 0x10000 + ((point - 0xd800) << 10) + (low - 0xdc00);
                    }
                    break;
                }
                default:
                    return Fail(Error::Syntax);
                }
            } else if (!Utf8(point)) {
                return false;
            }
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give d83d and
            // whose low ten bits give de00.
            if (point >= 0x10000) {
                out.push_back(char16_t(0xd800 + ((point - 0x10000) >> 10)));
                out.push_back(char16_t(0xdc00 + ((point - 0x10000) & 0x3ff)));
            } else {
                out.push_back(char16_t(point));
            }
            if (out.size() > limits_.maxStringUnits)
                return Fail(Error::TooManyValues);
        }
    }

    std::string_view text_;
    const Limits& limits_;
    std::size_t at_ = 0;
    std::size_t values_ = 0;
    Error error_ = Error::None;
};

void WriteString(std::u16string_view text, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        // A proper pair is joined into one code point, because UTF-8 encodes the character and not
        // its halves. The extra ++i skips the low half. A half without its partner passes on
        // unchanged.
        if (point >= 0xd800 && point <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] <= 0xdfff) {
            point = 0x10000 + ((point - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        }
        if (point == '"' || point == '\\') {
            out += '\\';
            out += char(point);
        } else if (point < 0x20 || point == '<' || point == '>' || point == '&' ||
                   (point >= 0xd800 && point <= 0xdfff)) {
            // A lone surrogate is escaped as it is; the reader will refuse it, as it should.
            out += "\\u";
            // Four digits are enough, since each point that comes here is below 0x10000. For '<',
            // 0x3c, the shifts 12, 8, 4 and 0 give 003c.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += Hex[(point >> shift) & 0xf];
        } else if (point < 0x80) {
            out += char(point);
        } else if (point < 0x800) {
            out += char(0xc0 | (point >> 6));
            out += char(0x80 | (point & 0x3f));
        } else if (point < 0x10000) {
            // Undoes Utf8's sum: 0x3042 splits into 3, 1 and 2, written as E3 81 82.
            out += char(0xe0 | (point >> 12));
            out += char(0x80 | ((point >> 6) & 0x3f));
            out += char(0x80 | (point & 0x3f));
        } else {
            out += char(0xf0 | (point >> 18));
            out += char(0x80 | ((point >> 12) & 0x3f));
            out += char(0x80 | ((point >> 6) & 0x3f));
            out += char(0x80 | (point & 0x3f));
        }
    }
    out += '"';
}

void WriteValue(const Value& value, std::string& out);

// An array's items or an object's members between their brackets, with commas between them.
template <class Item, class WriteItem>
void WriteSequence(char open, char close, const std::vector<Item>& items, std::string& out,
                   WriteItem writeItem) {
    // No spaces or line breaks are added, and an empty list gives just the two brackets.
    out += open;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        writeItem(items[i]);
    }
    out += close;
}

// Only the card's own values are written, a few levels deep, so the recursion is bounded by them.
void WriteValue(const Value& value, std::string& out) {
    // Only the field that belongs to the kind is written. Members go out in the order held, so
    // equal trees give equal bytes.
    switch (value.kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += value.boolean ? "true" : "false";
        break;
    case Kind::Number:
        // The range is not checked here. A number beyond MaxExactInteger would be written but
        // refused by Read, so the caller must keep within it.
        out += std::to_string(value.number);
        break;
    case Kind::String:
        WriteString(value.string, out);
        break;
    case Kind::Array:
        WriteSequence('[', ']', value.items, out,
                      [&out](const Value& item) { WriteValue(item, out); });
        break;
    case Kind::Object:
        WriteSequence('{', '}', value.members, out, [&out](const Member& member) {
            WriteString(member.key, out);
            out += ':';
            WriteValue(member.value, out);
        });
        break;
    }
}

} // namespace

// Looks through the members in order and gives null when the key is absent, which includes any
// Value without members. The pointer leads into this Value and is lost when its members change or
// it is destroyed.
const Value* Value::Find(std::u16string_view key) const {
    for (const Member& member : members)
        if (member.key == key)
            return &member.value;
    return nullptr;
}

// Relies on a new Value being of kind Null, as Run does when it clears a failed result.
Value Null() {
    return Value{};
}

Value Bool(bool value) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = value;
    return v;
}

Value Number(std::int64_t value) {
    Value v;
    v.kind = Kind::Number;
    v.number = value;
    return v;
}

// Taken by value and moved on, as in Array and Object, so a caller that moves its text or list in
// pays for no copy.
Value String(std::u16string value) {
    Value v;
    v.kind = Kind::String;
    v.string = std::move(value);
    return v;
}

Value Array(std::vector<Value> items) {
    Value v;
    v.kind = Kind::Array;
    v.items = std::move(items);
    return v;
}

// Repeated keys are not looked for; Read would refuse the written result, so the caller must give
// each key once.
Value Object(std::vector<Member> members) {
    Value v;
    v.kind = Kind::Object;
    v.members = std::move(members);
    return v;
}

// The Reader lives only for this call, so the bytes and limits need last no longer; the result
// owns its text.
Parsed Read(std::string_view bytes, const Limits& limits) {
    return Reader(bytes, limits).Run();
}

std::string Write(const Value& value) {
    std::string out;
    WriteValue(value, out);
    return out;
}

} // namespace kuku::card::json
