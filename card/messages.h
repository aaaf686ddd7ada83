#pragma once

#include <string_view>

namespace kuku::card {

// Why the card refused a change or a file. Every refusal leaves the card as it was.
enum class Refusal {
    NameEmpty,
    NameTooLong,
    NameHasForbiddenCharacters,
    NameTaken,
    ReadingNotKana,
    ReadingTooLong,
    NumberOutOfRange,
    NumberTaken,
    ClassNameBad,
    TooManyChildren,
    TooManyChecks,
    NoSuchChild,
    NoChildChosen,
    TargetOutOfRange,
    CheckNotValid,
    FileTooLarge,
    FileBroken,
    NotCardFile,
    NewerVersion,
    BadNameInFile,
    BadCheckInFile,
    ConflictingChecks,
    RecordFromTheFuture,
    RecordsNotOpened,
    RecordsBroken,
    RecordsNotSaved,
    RecordsNewer,
};
// The last of them: a refusal handed on by its number (the page's) is one up to it.
constexpr Refusal LastRefusal = Refusal::RecordsNewer;

// What the window says for a refusal. Import messages are read by adults, the rest often by a
// child beside one, so all are kept short and in kana.
std::u16string_view RefusalText(Refusal refusal);

// What the card says while it keeps its records only to look at: records it could not read whole,
// a newer kuku's records, or records in a place it cannot write; and the way to start afresh
// beside damaged records, which are kept as they are. Read by adults.
enum class RecordsNote {
    Damaged,
    Newer,
    NotWritable,
    NothingRead,
    Place,
    FreshFromFile,
    FreshEmpty,
    FreshQuestion,
    FreshYes,
    FreshNo,
};

std::u16string_view RecordsNoteText(RecordsNote note);

} // namespace kuku::card
