/*
 * Gives the check screen its wording: fixed labels and hints looked up by CheckText, and lines put
 * together from a name, a time or a count of misses. Times and targets arrive already written as
 * text, and nothing here compares or computes them. MissedWords opens both the check's and the
 * practice's result, so the two report misses alike.
 */
#include "card/check_texts.h"

#include "base/full_width.h"

namespace kuku::card {

// The views point at string literals, so they stay valid for the whole run. Hints repeat button
// labels by hand inside 「」: a new wording for Start, Stop, Save, Enter, Next or Again must also go
// into the hints that quote it.
std::u16string_view CheckTextOf(CheckText text) {
    switch (text) {
    case CheckText::Alone:
        return u"ひとりで";
    case CheckText::AloneTip:
        return u"こどもが　ひとりで　こたえを　いれる";
    case CheckText::Time:
        return u"じかん";
    case CheckText::ReadyRecited:
        return u"「はじめ」を　おしたら、みないで　となえてね";
    case CheckText::ReadyAlone:
        return u"「はじめ」で　もんだいが　でます。こたえを　いれてね";
    case CheckText::ReadyListener:
        return u"「はじめ」で　もんだいが　でます。○か　×を　おしてね";
    case CheckText::Reciting:
        return u"いいおわったら　「おわり」";
    case CheckText::Marking:
        return u"まちがえた　ものに　チェックを　いれて　「きろくする」";
    case CheckText::AskingAlone:
        return u"こたえを　いれて　「こたえる」";
    case CheckText::AskingListener:
        return u"いえたら　○、まちがえたら　×";
    case CheckText::ShowingAnswer:
        return u"「つぎへ」で　つづける";
    case CheckText::Finished:
        return u"おしまい！　「きろくする」を　おしてね";
    case CheckText::TooFast:
        return u"「もういちど」で　はじめから";
    case CheckText::Saving:
        return u"きろくしています";
    case CheckText::SaveAgain:
        return u"もういちど　「きろくする」を　おしてね";
    case CheckText::CorrectionPrefix:
        return u"こたえは　";
    case CheckText::Answer:
        return u"こたえ";
    case CheckText::Erase:
        return u"けす";
    case CheckText::Enter:
        return u"こたえる";
    case CheckText::Right:
        return u"○";
    case CheckText::RightName:
        return u"あってる";
    case CheckText::RightTip:
        return u"あってる（スペース、エンター）";
    case CheckText::Wrong:
        return u"×";
    case CheckText::WrongName:
        return u"まちがい";
    case CheckText::WrongTip:
        return u"まちがい（X）";
    case CheckText::Misses:
        return u"まちがえた　もの";
    case CheckText::Next:
        return u"つぎへ";
    case CheckText::Start:
        return u"はじめ";
    case CheckText::Stop:
        return u"おわり";
    case CheckText::Save:
        return u"きろくする";
    case CheckText::Again:
        return u"もういちど";
    case CheckText::Abandon:
        return u"やめる";
    case CheckText::AwakeWhy:
        return u"九九カードの　けんてい";
    }
    // Reached only by a value outside the enum. As the switch has no default, a compiler can warn
    // when a new text lacks its case.
    return u"";
}

std::u16string ChildLine(std::u16string_view name, bool practice) {
    std::u16string line(name);
    line += practice ? u"の　れんしゅう" : u"の　けんてい";
    return line;
}

std::u16string TargetLine(std::u16string_view target) {
    std::u16string line = u"めやす　";
    line += target;
    return line;
}

namespace {

std::u16string MissedWords(int missed) {
    if (missed == 0)
        return u"まちがい　なし";
    return u"まちがい　" + FullWidthNumber(missed) + u"こ";
}

} // namespace

std::u16string CheckResultLine(int missed, std::u16string_view time, std::u16string_view target,
                               bool withinTarget, bool stamped) {
    std::u16string line = MissedWords(missed);
    line += u"。";
    line += time;
    line += u"で、めやすの　";
    line += target;
    line += withinTarget ? u"　いない。" : u"より　おそい。";
    line += stamped ? u"はなまる！" : u"はなまるは　まだ";
    return line;
}

std::u16string PracticeResultLine(int missed) {
    return MissedWords(missed) + u"。れんしゅう　おしまい";
}

std::u16string TooFastLine(std::u16string_view time) {
    std::u16string line(time);
    line += u"は　はやすぎて、となえた　じかんに　なりません。きろくは　しません";
    return line;
}

} // namespace kuku::card
