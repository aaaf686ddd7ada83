#include "card/record_text.h"

#include "card/utf16.h"

#include <algorithm>
#include <array>

namespace kuku::card {
namespace {

// By the enums' values.
constexpr std::array<std::string_view, 3> ModeNames = {"listener", "alone", "practice"};
constexpr std::array<std::string_view, 3> OrderNames = {"ascending", "descending", "shuffled"};

template <class Enum, std::size_t N>
std::optional<Enum> Named(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    // The position found is the enumerator's value: "shuffled" stands at 2 and becomes the order
    // with value 2. Reordering an enum without its array would silently change what stored words
    // mean.
    return static_cast<Enum>(found - names.begin());
}

} // namespace

std::string_view ModeName(CheckMode mode) {
    // The index is not range checked, so the mode must be one of the three named values.
    return ModeNames[static_cast<std::size_t>(mode)];
}

std::optional<CheckMode> ModeNamed(std::string_view name) {
    return Named<CheckMode>(ModeNames, name);
}

std::string_view OrderName(CheckOrder order) {
    return OrderNames[static_cast<std::size_t>(order)];
}

std::optional<CheckOrder> OrderNamed(std::string_view name) {
    return Named<CheckOrder>(OrderNames, name);
}

std::string DateText(LocalDate date) {
    // The year is not padded, so only a four-digit year gives the ten characters that ParseDate
    // requires.
    std::string text = std::to_string(date.year);
    for (const int part : {date.month, date.day}) {
        text += '-';
        text += char('0' + part / 10);
        text += char('0' + part % 10);
    }
    return text;
}

std::optional<LocalDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            // A non-digit makes the whole part -1, a value digits cannot give, and it goes on to
            // IsValidDate with the other parts.
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const LocalDate date{number(0, 4), number(5, 2), number(8, 2)};
    if (!IsValidDate(date))
        return std::nullopt;
    return date;
}

std::string FactsText(const std::vector<AskedFact>& asked, bool missedOnly) {
    std::string text;
    for (const AskedFact& a : asked) {
        if (missedOnly && a.right)
            continue;
        if (!text.empty())
            text += ' ';
        text += char('0' + a.fact.row);
        text += 'x';
        text += char('0' + a.fact.times);
    }
    return text;
}

std::optional<std::vector<FactId>> ParseFacts(std::string_view text) {
    std::vector<FactId> facts;
    if (text.empty())
        return facts;
    // n facts take 4n - 1 characters, three each and a space between, so the length leaves 3 when
    // divided by 4. 81 facts take 323 and pass; 82 would take 327.
    if (text.size() % 4 != 3 || text.size() > 81 * 4)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const char row = text[i];
        const char times = text[i + 2];
        // The separator is checked only where a character follows, since the last fact has none.
        if (row < '1' || row > '9' || text[i + 1] != 'x' || times < '1' || times > '9' ||
            (i + 3 < text.size() && text[i + 3] != ' '))
            return std::nullopt;
        facts.push_back({row - '0', times - '0'});
    }
    return facts;
}

std::optional<std::vector<AskedFact>> Marked(const std::vector<FactId>& asked,
                                             const std::vector<FactId>& missed) {
    std::vector<AskedFact> marked;
    for (const FactId fact : asked)
        marked.push_back({fact, true});
    // Indexed by row and times less one, so missed facts must lie within 1 to 9, as those from
    // ParseFacts do.
    std::array<std::array<bool, 9>, 9> seen{};
    for (const FactId fact : missed) {
        bool& once = seen[fact.row - 1][fact.times - 1];
        const auto at = std::find_if(marked.begin(), marked.end(),
                                     [&](const AskedFact& a) { return a.fact == fact; });
        if (once || at == marked.end())
            return std::nullopt;
        once = true;
        at->right = false;
    }
    return marked;
}

std::string IdText(CheckId id) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    // High half first and top four bits first, with leading zeros kept, so the text is always 32
    // digits long.
    for (const std::uint64_t half : {id.high, id.low})
        for (int shift = 60; shift >= 0; shift -= 4)
            text += Hex[(half >> shift) & 0xf];
    return text;
}

std::optional<CheckId> ParseId(std::string_view text) {
    if (text.size() != 32)
        return std::nullopt;
    CheckId id;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        std::uint64_t& half = i < 16 ? id.high : id.low;
        // Sixteen digits of four bits fill a half exactly, so the first sixteen go to high and the
        // rest to low.
        half = (half << 4) | std::uint64_t(digit);
    }
    return id;
}

std::string IdText(ChildId id) {
    return IdText(CheckId{id.high, id.low});
}

std::optional<ChildId> ParseChildId(std::string_view text) {
    const std::optional<CheckId> id = ParseId(text);
    if (!id)
        return std::nullopt;
    return ChildId{id->high, id->low};
}

std::string Utf8Of(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (point >= 0xd800 && point <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] <= 0xdfff) {
            point = 0x10000 + ((point - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        } else if (point >= 0xd800 && point <= 0xdfff) {
            point = 0xfffd;
        }
        if (point < 0x80) {
            out += char(point);
        } else if (point < 0x800) {
            out += char(0xc0 | (point >> 6));
            out += char(0x80 | (point & 0x3f));
        } else if (point < 0x10000) {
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
    return out;
}

std::optional<std::u16string> Utf16Of(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = byte(at);
        int extra = 0;
        char32_t point = 0, min = 0;
        if (lead < 0x80)
            point = lead;
        else if ((lead & 0xe0) == 0xc0)
            point = lead & 0x1f, extra = 1, min = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            point = lead & 0x0f, extra = 2, min = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            point = lead & 0x07, extra = 3, min = 0x10000;
        else
            return std::nullopt;
        if (at + std::size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0))
            return std::nullopt;
        for (int i = 1; i <= extra; ++i) {
            if ((byte(at + std::size_t(i)) & 0xc0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (byte(at + std::size_t(i)) & 0x3f);
        }
        if (point < min || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return std::nullopt;
        at += std::size_t(extra) + 1;
        AppendUtf16(out, point);
    }
    return out;
}

} // namespace kuku::card
