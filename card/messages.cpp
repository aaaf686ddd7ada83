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
    }
    return u"";
}

} // namespace kuku::card
