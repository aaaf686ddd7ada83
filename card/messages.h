#pragma once

#include <string_view>

namespace kuku::card {

// Why the card refused a change or a file. Every refusal leaves the card as it was.
enum class Refusal {
    NameEmpty,
    NameTooLong,
    NameHasForbiddenCharacters,
    NameTaken,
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
};

// What the window says for a refusal. Import messages are read by adults, the rest often by a
// child beside one, so all are kept short and in kana.
std::u16string_view RefusalText(Refusal refusal);

} // namespace kuku::card
