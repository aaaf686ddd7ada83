#pragma once

// Every text of the check screen, stated once for both front ends. The child reads most of them,
// so they are short and in kana, with a full-width space between phrases, where a line may break.

#include <string>
#include <string_view>

namespace kuku::card {

enum class CheckText {
    Alone,         // the switch
    AloneTip,      // and what it means
    Time,          // the stopwatch's name, before its reading
    ReadyRecited,  // before a recitation
    ReadyAlone,    // before questions the child answers
    ReadyListener, // before questions an adult judges
    Reciting,
    Marking, // after a recitation: tick what was said wrong
    AskingAlone,
    AskingListener,
    ShowingAnswer,
    Finished, // the last answer given
    TooFast,  // the hint beside a time too fast to be a recitation
    Saving,
    SaveAgain, // after the store could not keep the record
    CorrectionPrefix,
    Answer,
    Erase,
    Enter,
    Right,
    RightName,
    RightTip,
    Wrong,
    WrongName,
    WrongTip,
    Misses, // the legend of the facts to tick
    Next,
    Start,
    Stop,
    Save,
    Again,
    Abandon,
    AwakeWhy, // what the desktop's screen saver is told holds it off
};

std::u16string_view CheckTextOf(CheckText text);

// 「たろうの　けんてい」, 「たろうの　れんしゅう」: whose check is on the screen.
std::u16string ChildLine(std::u16string_view name, bool practice);
// 「めやす　１０.０びょう」
std::u16string TargetLine(std::u16string_view target);

// The result of a check in words: what was missed, the time against the target, and whether it
// earns はなまる. `time` and `target` as the stopwatch writes them.
std::u16string CheckResultLine(int missed, std::u16string_view time, std::u16string_view target,
                               bool withinTarget, bool stamped);
// A practice keeps no time: what was missed only.
std::u16string PracticeResultLine(int missed);
// A time no one recites in: said, and not kept.
std::u16string TooFastLine(std::u16string_view time);

} // namespace kuku::card
