#include "card/messages.h"

namespace kuku::card {

std::u16string_view RefusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::NameEmpty:
        return u"なまえを　いれてください";
    case Refusal::NameTooLong:
        return u"なまえは　２０もじまでです";
    case Refusal::NameHasForbiddenCharacters:
        return u"なまえに　つかえない　もじが　あります";
    case Refusal::NameTaken:
        return u"おなじ　なまえの　こが　います";
    case Refusal::ReadingNotKana:
        return u"よみは　ひらがなか　カタカナで　いれてください";
    case Refusal::ReadingTooLong:
        return u"よみは　２０もじまでです";
    case Refusal::NumberOutOfRange:
        return u"ばんごうは　１から　９９までです";
    case Refusal::NumberTaken:
        return u"おなじ　ばんごうの　こが　います";
    case Refusal::ClassNameBad:
        return u"クラスの　なまえは　２０もじまでで、つかえない　もじは　いれられません";
    case Refusal::TooManyChildren:
        return u"こどもは　４０にんまでです";
    case Refusal::TooManyChecks:
        return u"きろくが　おおすぎて　はいりません";
    case Refusal::NoSuchChild:
        return u"その　なまえの　こは　いません";
    case Refusal::NoChildChosen:
        return u"こどもを　えらんでください";
    case Refusal::TargetOutOfRange:
        return u"めやすの　じかんは　１びょうから　１０ぷんまでです";
    case Refusal::CheckNotValid:
        return u"この　けんていは　きろくできません";
    case Refusal::FileTooLarge:
        return u"ファイルが　おおきすぎます";
    case Refusal::FileBroken:
        return u"ファイルが　こわれているか、とちゅうで　きれています";
    case Refusal::NotCardFile:
        return u"この　ファイルは　kuku の　カードでは　ありません";
    case Refusal::NewerVersion:
        return u"あたらしい　kuku の　ファイルです。kuku を　あたらしく　してください";
    case Refusal::BadNameInFile:
        return u"ファイルの　なまえに　つかえない　もじが　あります";
    case Refusal::BadCheckInFile:
        return u"ファイルの　きろくに　おかしな　ところが　あります";
    case Refusal::ConflictingChecks:
        return u"おなじ　きろくが　ちがう　なかみで　はいっています";
    case Refusal::RecordFromTheFuture:
        return u"ファイルに　あしたより　さきの　きろくが　あります。とけいを　たしかめてください";
    case Refusal::RecordsNotOpened:
        return u"きろくの　ファイルを　ひらけません";
    case Refusal::RecordsBroken:
        return u"きろくの　ファイルが　こわれています";
    case Refusal::RecordsNotSaved:
        return u"きろくを　ほぞんできませんでした";
    case Refusal::RecordsNewer:
        return u"あたらしい　kuku の　きろくです。kuku を　あたらしく　してください";
    }
    return u"";
}

std::u16string_view RecordsNoteText(RecordsNote note) {
    switch (note) {
    case RecordsNote::Damaged:
        return u"きろくの　ファイルが　こわれていて、ぜんぶは　よめませんでした。"
               u"よめた　ぶんだけ　みせています。みるだけに　なっています";
    case RecordsNote::Newer:
        return u"あたらしい　kuku の　きろくです。kuku を　あたらしく　してください。"
               u"きろくは　そのまま　のこして　あります";
    case RecordsNote::NotWritable:
        return u"きろくを　ほぞんできません。みるだけに　なっています";
    case RecordsNote::NothingRead:
        return u"よめた　きろくは　ありません";
    case RecordsNote::Place:
        return u"きろくの　ばしょ：";
    case RecordsNote::FreshFromFile:
        return u"ファイルから　あたらしく　はじめる";
    case RecordsNote::FreshEmpty:
        return u"からで　あたらしく　はじめる";
    case RecordsNote::FreshQuestion:
        return u"いまの　きろくは　そのまま　のこします。"
               u"からの　カードで　あたらしく　はじめますか？";
    case RecordsNote::FreshYes:
        return u"はじめる";
    case RecordsNote::FreshNo:
        return u"やめる";
    }
    return u"";
}

} // namespace kuku::card
