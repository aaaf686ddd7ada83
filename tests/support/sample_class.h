#pragma once

// A class as a teacher has it some months in, for the class view's tests, benchmark and
// screenshots: up to 40 children with class numbers, names in kanji with their readings, and
// checks over the cells with some facts missed, drawn from a fixed seed so that every run has the
// same class.

#include "card/card_book.h"
#include "card/card_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kuku::test_support {

// Names of a Japanese class list, each with its reading; the last few in kana alone.
inline constexpr std::array<std::pair<const char16_t*, const char16_t*>, 40> ClassNames{{
    {u"相川　結衣", u"あいかわ　ゆい"},
    {u"井上　陽翔", u"いのうえ　はると"},
    {u"上田　芽依", u"うえだ　めい"},
    {u"遠藤　蓮", u"えんどう　れん"},
    {u"大野　湊", u"おおの　みなと"},
    {u"加藤　さくら", u"かとう　さくら"},
    {u"菊池　悠真", u"きくち　ゆうま"},
    {u"工藤　凛", u"くどう　りん"},
    {u"小林　陽葵", u"こばやし　ひまり"},
    {u"佐藤　大和", u"さとう　やまと"},
    {u"清水　葵", u"しみず　あおい"},
    {u"鈴木　樹", u"すずき　いつき"},
    {u"関口　紬", u"せきぐち　つむぎ"},
    {u"高橋　朝陽", u"たかはし　あさひ"},
    {u"田中　花子", u"たなか　はなこ"},
    {u"千葉　蒼", u"ちば　あお"},
    {u"土屋　陽菜", u"つちや　ひな"},
    {u"手塚　颯", u"てづか　はやて"},
    {u"中村　莉子", u"なかむら　りこ"},
    {u"西田　律", u"にしだ　りつ"},
    {u"野口　美桜", u"のぐち　みお"},
    {u"橋本　悠人", u"はしもと　ゆうと"},
    {u"平野　結菜", u"ひらの　ゆいな"},
    {u"藤田　新", u"ふじた　あらた"},
    {u"星野　心春", u"ほしの　こはる"},
    {u"松本　岳", u"まつもと　がく"},
    {u"三浦　杏", u"みうら　あん"},
    {u"村上　陸", u"むらかみ　りく"},
    {u"森　彩葉", u"もり　いろは"},
    {u"山田　太郎", u"やまだ　たろう"},
    {u"吉田　奏", u"よしだ　かなで"},
    {u"渡辺　美咲", u"わたなべ　みさき"},
    {u"石川　翼", u"いしかわ　つばさ"},
    {u"岡田　詩", u"おかだ　うた"},
    {u"河野　匠", u"こうの　たくみ"},
    {u"斎藤　真央", u"さいとう　まお"},
    {u"けんた", u""},
    {u"ゆうな", u""},
    {u"そうた", u""},
    {u"あかり", u""},
}};

class SampleRandom final : public RandomSource {
public:
    explicit SampleRandom(std::uint64_t seed)
        : state_(seed) {}
    std::uint64_t Next() override {
        return state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    }

private:
    std::uint64_t state_;
};

// `children` children (at most 40) numbered 1 up in the list's order, each with `checks` checks
// spread over the year; earlier rows passed more often than later ones, as a class learns them,
// and about one check in four with a fact missed, more often in the hard rows.
inline card::CardBook SampleClass(int children, int checks, std::uint64_t seed = 0x6b756b75) {
    SampleRandom random(seed);
    card::CardBook book;
    book.className = u"２ねん　１くみ";
    const card::Targets targets;
    for (int n = 1; n <= children && n <= int(ClassNames.size()); ++n) {
        card::Child child;
        child.id = card::NewChildId(random);
        child.name = ClassNames[std::size_t(n - 1)].first;
        child.reading = ClassNames[std::size_t(n - 1)].second;
        child.number = n;
        child.named = 1'790'000'000'000 + n;
        // Each child gets as far as their own row: some are through the whole card.
        const int reach = 2 + int(random.Next() % 9);
        for (int i = 0; i < checks; ++i) {
            card::CheckRecord check;
            check.id = card::NewCheckId(random);
            check.mode = card::CheckMode::Listener;
            const int row = 1 + int(random.Next() % std::uint64_t(reach));
            const bool all = row == 10;
            check.cell = all ? card::CardCell{card::AllRows, card::CheckOrder::Ascending}
                             : card::CardCell{row, card::CheckOrder(random.Next() % 3)};
            check.recordedAtMs = 1'790'000'000'000 + std::int64_t(i) * 43'200'000 + n;
            check.stamp = check.recordedAtMs;
            check.date = {2026, 4 + i * 8 / std::max(1, checks), 1 + int(random.Next() % 28)};
            check.targetTenths = card::TargetFor(targets, check.cell);
            // Faster than the target, mostly: a pass.
            const int target = check.targetTenths * 100;
            check.durationMs = target * (60 + int(random.Next() % 60)) / 100;
            const bool miss = random.Next() % (row >= 6 ? 3 : 6) == 0;
            const int missed = int(random.Next() % 9);
            int k = 0;
            for (card::FactId fact : card::CellFacts(check.cell))
                check.asked.push_back({fact, !(miss && k++ == missed)});
            child.checks.push_back(check);
        }
        book.children.push_back(std::move(child));
    }
    card::Result<card::CardBook> merged = card::Merge(card::CardBook{}, book);
    card::CardBook sorted = merged.Ok() ? std::move(merged).Take() : book;
    sorted.className = book.className;
    if (!sorted.children.empty())
        sorted.chosen = sorted.children.front().id;
    return sorted;
}

// Each child's own file, as each device of the class exports it: 「０１.json」 … by number.
inline std::vector<std::pair<std::string, std::string>> ChildFiles(const card::CardBook& book) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const card::Child& child : book.children) {
        card::Result<std::string> file = card::Export(book, child.id);
        if (!file.Ok())
            continue;
        const int n = child.number;
        std::string name = "kuku-card-";
        name += char('0' + n / 10);
        name += char('0' + n % 10);
        files.emplace_back(name + ".json", file.Value());
    }
    return files;
}

} // namespace kuku::test_support
