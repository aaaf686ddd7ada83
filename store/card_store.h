#pragma once

// The desktop's keeping of the 九九カード: one SQLite database file holding one device's CardBook.
//
// The front end hands a card operation (card/card_book.h: AddChild, Record, Merge, ...) to
// Change, which makes it on the records as they are on the disk and writes only the difference,
// all in one transaction: a new check is one row, a merged file's children and checks go in
// together or not at all. Writing the change rather than the whole book lets two kuku windows
// share the file without either wiping out what the other saved; and since a window's book may
// be older than the disk (the other program wrote meanwhile), Change looks at SQLite's
// data_version inside the write's transaction and, when it moved, loads the records again and
// makes the operation on them. Load reads the whole book back and rebuilds it through the core's
// own operations, so a row another program wrote that no check could have made (a bad name, an
// impossible check) is refused like a bad file rather than shown. No rule of the card is kept
// here.
//
// The file: version 2, kept in SQLite's user_version, with application_id 'kuku' telling our
// database from any other SQLite file.
//
//   settings (one row)  chosen TEXT (the chosen child's id in hex, '' for none), the four targets
//                       in tenths of a second; until the first choice the row is missing, which
//                       loads as nobody chosen and the default targets
//   children            id (the row's), uid BLOB(16) UNIQUE (the child's id), name TEXT, named
//                       (the name's stamp)
//   checks              id BLOB(16) PRIMARY KEY, child → children (deleted with the child),
//                       mode, row (0 for ぜんぶ), order, recorded_at (UTC ms), date 'YYYY-MM-DD',
//                       duration_ms, target_tenths, asked ("7x9 7x8 …"), missed ("7x3" or ""),
//                       stamp (the book's clock when recorded)
//   removed_children    id BLOB(16): children removed, kept so that no save or merge brings them
//                       back
//   removed_checks      id BLOB(16), child BLOB(16) (its child's uid): checks taken back
//
// Version 1 had children by name only and checks without stamps; carried forward, each child
// takes the id its name gives and each check the stamp its recorded time gives, by the core's
// rules (card::LegacyChildId, card::Version1Stamp).
//
// A database written by an older kuku is carried forward one version at a time, each step in its
// own transaction; a newer kuku's database, a file that is not ours and a damaged file are
// refused before anything is written to them, so the user's file is never changed by a refusal.
//
// A database the store cannot keep the card in is read, where it can be, through a connection
// that never writes (ReadWhatCan), for a card that only shows it. Starting afresh (StartAfresh)
// makes a new database beside it, card-2.sqlite3, card-3.sqlite3 and so on, and the card is kept
// in the newest of them from then on (CurrentCardStorePath): the damaged one stays as it was, for
// an adult to look at or to take elsewhere.

#include "card/card_book.h"
#include "card/messages.h"

#include <filesystem>
#include <functional>
#include <optional>

struct sqlite3;

namespace kuku::store {

// Where kuku keeps the card on this computer: $XDG_DATA_HOME/kuku/card.sqlite3, or
// ~/.local/share/kuku/card.sqlite3 when XDG_DATA_HOME is unset or not absolute: the folder Qt's
// QStandardPaths::AppDataLocation gives kuku, which names no organization. Found without Qt, so
// the store and its tests stay free of it. Empty when neither variable gives a folder.
std::filesystem::path DefaultCardStorePath();

// The database the card is kept in now: of `first` (DefaultCardStorePath()) and the card-N.sqlite3
// that starting afresh made beside it, the one with the highest N; `first` when there is none.
std::filesystem::path CurrentCardStorePath(const std::filesystem::path& first);

// What could be read of a database the store would not open to keep the card in, read through a
// connection that never writes to it. `why` is empty when the whole book was read (the database
// is sound but cannot be written where it is); RecordsNewer for a newer kuku's database, of which
// nothing is read; otherwise RecordsBroken or NotCardFile, with as much of the book as could be
// read: each child whose records read whole and that the core takes.
struct ReadBack {
    card::CardBook book;
    std::optional<card::Refusal> why;
};
ReadBack ReadWhatCan(const std::filesystem::path& path);

// Makes a new database beside `first` holding `book`, with the next number after the newest
// (card-2.sqlite3, card-3.sqlite3, ...), and answers its path, which CurrentCardStorePath gives
// from then on. Whole or not at all: a refusal leaves no new database. No other file is touched.
card::Result<std::filesystem::path> StartAfresh(const std::filesystem::path& first,
                                                const card::CardBook& book);

class CardStore {
public:
    CardStore() = default;
    ~CardStore();
    CardStore(const CardStore&) = delete;
    CardStore& operator=(const CardStore&) = delete;

    // Opens the database, making it (and its folder) when there is none. A refusal leaves the
    // file as it was and the store closed.
    std::optional<card::Refusal> Open(const std::filesystem::path& path);
    bool IsOpen() const { return db_ != nullptr; }

    card::Result<card::CardBook> Load();

    // Writes the change from `before`, the book the front end held, to `after`, the book a card
    // operation returned, in one transaction. When it returns nothing the change is on the disk;
    // a refusal leaves the database as it was, and the front end keeps `before`.
    std::optional<card::Refusal> Save(const card::CardBook& before, const card::CardBook& after);

    // Whether another program (a second kuku, a tool) has written to the database since this
    // store last loaded it: the window then loads it again, so that it shows what the other
    // wrote. Cheap enough to ask every second: SQLite answers from the log's shared index.
    bool ChangedElsewhere();

    // What a change came to: the book the window holds from now on (the new one once written;
    // otherwise the one it held, or the records as another program left them), why not, and
    // whether the records had moved under the window's book.
    struct Outcome {
        card::CardBook book;
        std::optional<card::Refusal> refused;
        bool reloaded = false;
    };
    using Operation = std::function<card::Result<card::CardBook>(const card::CardBook&)>;
    // Applies `operation` (a call of the card's core) to the records as they are on the disk and
    // writes its change, in one transaction: when another program has written since `held` was
    // loaded, the records are loaded again inside the write's transaction and the operation made
    // on them, so that a window showing an old book neither brings back what the other removed
    // nor hides what it saved.
    Outcome Change(const card::CardBook& held, const Operation& operation);

private:
    void Close();
    std::int64_t DataVersion();

    sqlite3* db_ = nullptr;
    // PRAGMA data_version when this store last loaded: it moves only when another connection
    // commits.
    std::int64_t seen_ = -1;
};

} // namespace kuku::store
