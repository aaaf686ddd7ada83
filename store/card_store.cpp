#include "store/card_store.h"

#include "card/card_screen.h"

#include "card/record_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kuku::store {

namespace {

using card::Refusal;

// 'kuku' in the database header: tells our file from any other SQLite database.
constexpr std::uint32_t ApplicationId = 0x6b756b75;

// Any SQLite error inside an operation; caught at the operation's edge, which rolls back and
// answers with a refusal.
struct SqlFailure {
    int code;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        if (int code = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), 0, &statement_, nullptr);
            code != SQLITE_OK)
            throw SqlFailure{code};
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        return Check(sqlite3_bind_int64(statement_, index, value));
    }
    Statement& Bind(int index, std::u16string_view text) {
        return Check(sqlite3_bind_text16(statement_, index, text.data(),
                                         int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
    }
    Statement& Bind(int index, std::string_view text) {
        return Check(
            sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
    }
    Statement& BindBlob(int index, const void* bytes, int size) {
        return Check(sqlite3_bind_blob(statement_, index, bytes, size, SQLITE_TRANSIENT));
    }

    // True while there is a row to read.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE)
            return false;
        throw SqlFailure{code};
    }
    void Run() {
        while (Step()) {
        }
        Reset();
    }
    void Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    int Type(int column) const { return sqlite3_column_type(statement_, column); }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::u16string Text16(int column) const {
        const void* text = sqlite3_column_text16(statement_, column);
        const int bytes = sqlite3_column_bytes16(statement_, column);
        if (text == nullptr)
            return {};
        return std::u16string(static_cast<const char16_t*>(text), std::size_t(bytes) / 2);
    }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        const int bytes = sqlite3_column_bytes(statement_, column);
        if (text == nullptr)
            return {};
        return std::string(reinterpret_cast<const char*>(text), std::size_t(bytes));
    }
    std::string Blob(int column) const {
        const void* bytes = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        if (bytes == nullptr)
            return {};
        return std::string(static_cast<const char*>(bytes), std::size_t(size));
    }

private:
    Statement& Check(int code) {
        if (code != SQLITE_OK)
            throw SqlFailure{code};
        return *this;
    }

    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    if (int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
        throw SqlFailure{code};
}

std::int64_t ReadInteger(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.Step() ? statement.Integer(0) : 0;
}

// Rolls back unless committed, so a failure anywhere inside leaves the database as it was.
class Transaction {
public:
    explicit Transaction(sqlite3* db)
        : db_(db) {
        // IMMEDIATE takes the write lock at once: two kukus on one file wait for each other in
        // the busy timeout instead of failing halfway when a read turns into a write.
        Execute(db_, "BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (!committed_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Execute(db_, "COMMIT");
        committed_ = true;
    }

private:
    sqlite3* db_;
    bool committed_ = false;
};

std::array<unsigned char, 16> IdBytes(std::uint64_t high, std::uint64_t low) {
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[std::size_t(i)] = static_cast<unsigned char>(high >> (56 - 8 * i));
        bytes[std::size_t(8 + i)] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    return bytes;
}

template <class Id> Id IdFromBytes(std::string_view bytes) {
    Id id;
    for (int i = 0; i < 8; ++i) {
        id.high = id.high << 8 | static_cast<unsigned char>(bytes[std::size_t(i)]);
        id.low = id.low << 8 | static_cast<unsigned char>(bytes[std::size_t(8 + i)]);
    }
    return id;
}

template <class Id> std::string IdKey(Id id) {
    const auto bytes = IdBytes(id.high, id.low);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Version 1: children by name, checks by their wall-clock time.
void ToVersion1(sqlite3* db) {
    Execute(db, R"sql(
    PRAGMA application_id = 1802857333;
    CREATE TABLE settings (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        chosen TEXT NOT NULL,
        ascending_tenths INTEGER NOT NULL,
        descending_tenths INTEGER NOT NULL,
        shuffled_tenths INTEGER NOT NULL,
        all_rows_tenths INTEGER NOT NULL
    ) STRICT;
    CREATE TABLE children (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL UNIQUE
    ) STRICT;
    CREATE TABLE checks (
        id BLOB PRIMARY KEY CHECK (length(id) = 16),
        child INTEGER NOT NULL REFERENCES children (id) ON DELETE CASCADE,
        mode TEXT NOT NULL,
        row INTEGER NOT NULL,
        "order" TEXT NOT NULL,
        recorded_at INTEGER NOT NULL,
        date TEXT NOT NULL,
        duration_ms INTEGER NOT NULL,
        target_tenths INTEGER NOT NULL,
        asked TEXT NOT NULL,
        missed TEXT NOT NULL
    ) STRICT;
    CREATE INDEX checks_by_child ON checks (child, recorded_at, id);
    )sql");
}

// Version 2: each child its id and the stamp of its name, each check its stamp, and the removals
// kept. A child of version 1 takes the id its name gives (card::LegacyChildId), as a version 1
// file's child does, and its checks their stamps from the core (card::Version1Stamp), so that
// two devices' records of one child meet again in a merge.
void ToVersion2(sqlite3* db) {
    Execute(db, R"sql(
    CREATE TABLE children_2 (
        id INTEGER PRIMARY KEY,
        uid BLOB NOT NULL UNIQUE CHECK (length(uid) = 16),
        name TEXT NOT NULL,
        named INTEGER NOT NULL
    ) STRICT;
    ALTER TABLE checks ADD COLUMN stamp INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE removed_children (
        id BLOB PRIMARY KEY CHECK (length(id) = 16)
    ) STRICT;
    CREATE TABLE removed_checks (
        id BLOB PRIMARY KEY CHECK (length(id) = 16),
        child BLOB NOT NULL CHECK (length(child) = 16)
    ) STRICT;
    )sql");
    {
        Statement children(db, "SELECT id, name FROM children");
        Statement add(db, "INSERT INTO children_2 (id, uid, name, named) VALUES (?1, ?2, ?3, 0)");
        while (children.Step()) {
            const std::string uid = IdKey(card::LegacyChildId(children.Text16(1)));
            add.Bind(1, children.Integer(0))
                .BindBlob(2, uid.data(), int(uid.size()))
                .Bind(3, std::u16string_view(children.Text16(1)))
                .Run();
        }
    }
    {
        // The choice, kept by name until now, by the chosen child's id from here on.
        Statement settings(db, "SELECT chosen FROM settings WHERE id = 1");
        if (settings.Step()) {
            const std::u16string name = settings.Text16(0);
            const card::ChildId id = card::LegacyChildId(name);
            Statement chose(db, "UPDATE settings SET chosen = ?1 WHERE id = 1");
            chose.Bind(1, std::string_view(name.empty() ? std::string() : card::IdText(id))).Run();
        }
    }
    {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        Statement checks(db, "SELECT id, recorded_at FROM checks");
        Statement stamp(db, "UPDATE checks SET stamp = ?2 WHERE id = ?1");
        while (checks.Step()) {
            const std::string id = checks.Blob(0);
            stamp.BindBlob(1, id.data(), int(id.size()))
                .Bind(2, card::Version1Stamp(checks.Integer(1), now))
                .Run();
        }
    }
    Execute(db, R"sql(
    DROP TABLE children;
    ALTER TABLE children_2 RENAME TO children;
    DROP INDEX checks_by_child;
    CREATE INDEX checks_by_child ON checks (child, stamp, id);
    )sql");
    if (ReadInteger(db, "SELECT count(*) FROM pragma_foreign_key_check") != 0)
        throw SqlFailure{SQLITE_CONSTRAINT};
}

// Version 3: each child's class number (0 for none) and reading ('' for none), and the class's
// name.
void ToVersion3(sqlite3* db) {
    Execute(db, R"sql(
    ALTER TABLE children ADD COLUMN number INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE children ADD COLUMN reading TEXT NOT NULL DEFAULT '';
    ALTER TABLE settings ADD COLUMN class_name TEXT NOT NULL DEFAULT '';
    )sql");
}

// Step i carries a database from version i to version i + 1. A step is never edited once
// released: a later change of the schema is a new step at the end.
constexpr std::array<void (*)(sqlite3*), 3> Migrations = {ToVersion1, ToVersion2, ToVersion3};
constexpr int CurrentVersion = int(Migrations.size());
// The first step's SQL spells the id in decimal.
static_assert(ApplicationId == 1802857333);

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

// What the file's header says, read as plain bytes so that a file we refuse is never opened
// for writing.
std::optional<Refusal> LookAtHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Refusal::RecordsNotOpened;
    std::array<unsigned char, 100> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const std::size_t got = std::size_t(in.gcount());
    static constexpr char Magic[] = "SQLite format 3"; // with its terminating zero: 16 bytes
    if (got < sizeof Magic || std::memcmp(header.data(), Magic, sizeof Magic) != 0)
        return Refusal::NotCardFile;
    if (got < header.size())
        return Refusal::RecordsBroken;
    const std::uint32_t userVersion = BigEndian32(&header[60]);
    const std::uint32_t applicationId = BigEndian32(&header[68]);
    if (applicationId != ApplicationId && (applicationId != 0 || userVersion != 0))
        return Refusal::NotCardFile;
    if (userVersion > std::uint32_t(CurrentVersion))
        return Refusal::RecordsNewer;
    return std::nullopt;
}

// The header again, this time as SQLite sees it (a write-ahead log may hold a newer first page),
// and whether SQLite finds the file sound. Reads only.
std::optional<Refusal> LookInside(sqlite3* db) {
    try {
        {
            Statement check(db, "PRAGMA quick_check");
            if (!check.Step() || check.Text(0) != "ok")
                return Refusal::RecordsBroken;
        }
        const std::int64_t applicationId = ReadInteger(db, "PRAGMA application_id");
        const std::int64_t version = ReadInteger(db, "PRAGMA user_version");
        if (applicationId == 0 && version == 0) {
            if (ReadInteger(db, "SELECT count(*) FROM sqlite_schema") != 0)
                return Refusal::NotCardFile;
        } else if (applicationId != ApplicationId) {
            return Refusal::NotCardFile;
        } else if (version > CurrentVersion) {
            return Refusal::RecordsNewer;
        } else if (version < 1) {
            return Refusal::RecordsBroken;
        }
    } catch (const SqlFailure& failure) {
        const int primary = failure.code & 0xff;
        if (primary == SQLITE_NOTADB)
            return Refusal::NotCardFile;
        if (primary == SQLITE_CORRUPT)
            return Refusal::RecordsBroken;
        return Refusal::RecordsNotOpened;
    }
    return std::nullopt;
}

void Migrate(sqlite3* db) {
    // The usual case takes no write lock, so opening never waits for another kuku's saves.
    if (ReadInteger(db, "PRAGMA user_version") >= CurrentVersion)
        return;
    for (;;) {
        Transaction transaction(db);
        // Read inside the write lock: another kuku may have carried the file forward meanwhile.
        const std::int64_t version = ReadInteger(db, "PRAGMA user_version");
        if (version >= CurrentVersion)
            return;
        Migrations[std::size_t(version)](db);
        Execute(db, ("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        transaction.Commit();
    }
}

bool IsInteger(const Statement& row, std::initializer_list<int> columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [&](int column) { return row.Type(column) == SQLITE_INTEGER; });
}

bool IsText(const Statement& row, std::initializer_list<int> columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [&](int column) { return row.Type(column) == SQLITE_TEXT; });
}

// One row of checks as a record, or nothing when no check could have been stored so.
std::optional<card::CheckRecord> ReadCheck(const Statement& row) {
    if (row.Type(0) != SQLITE_BLOB || !IsText(row, {2, 4, 6, 9, 10}) ||
        !IsInteger(row, {3, 5, 7, 8, 11}))
        return std::nullopt;
    const std::string id = row.Blob(0);
    const auto mode = card::ModeNamed(row.Text(2));
    const auto order = card::OrderNamed(row.Text(4));
    const auto date = card::ParseDate(row.Text(6));
    const auto asked = card::ParseFacts(row.Text(9));
    const auto missed = card::ParseFacts(row.Text(10));
    auto marked = asked && missed ? card::Marked(*asked, *missed) : std::nullopt;
    const std::int64_t cellRow = row.Integer(3);
    const std::int64_t targetTenths = row.Integer(8);
    if (id.size() != 16 || !mode || !order || !date || !marked || cellRow < 0 || cellRow > 9 ||
        targetTenths < 0 || targetTenths > card::MaxTargetTenths)
        return std::nullopt;
    card::CheckRecord record;
    record.id = IdFromBytes<card::CheckId>(id);
    record.mode = *mode;
    record.cell = {int(cellRow), *order};
    record.recordedAtMs = row.Integer(5);
    record.date = *date;
    record.durationMs = row.Integer(7);
    record.targetTenths = int(targetTenths);
    record.stamp = row.Integer(11);
    record.asked = std::move(*marked);
    if (!card::IsValidRecord(record))
        return std::nullopt;
    return record;
}

// A child's row of `SELECT id, uid, name, named, number, reading`, without its checks; a number
// out of range is handed on as one, for the core to refuse.
card::Child ChildOfRow(Statement& row) {
    const std::int64_t number = row.Integer(4);
    return {IdFromBytes<card::ChildId>(row.Blob(1)),
            row.Text16(2),
            row.Integer(3),
            {},
            {},
            number < 0 || number > card::MaxNumber ? -1 : int(number),
            row.Text16(5)};
}

card::Result<card::CardBook> LoadBook(sqlite3* db) {
    card::CardBook book;
    card::KeptSettings kept;
    Statement settings(db, "SELECT chosen, ascending_tenths, descending_tenths, shuffled_tenths, "
                           "all_rows_tenths, class_name FROM settings WHERE id = 1");
    const bool hasSettings = settings.Step();
    if (hasSettings) {
        if (!IsText(settings, {0, 5}) || !IsInteger(settings, {1, 2, 3, 4}))
            return Refusal::RecordsBroken;
        kept.className = settings.Text16(5);
        auto tenths = [&](int column) {
            const std::int64_t value = settings.Integer(column);
            return value < 0 || value > card::MaxTargetTenths ? -1 : int(value);
        };
        kept.chosen = settings.Text16(0);
        kept.targets = card::Targets{tenths(1), tenths(2), tenths(3), tenths(4)};
    }

    // Bounds what a hostile file can make us hold before the core counts.
    if (ReadInteger(db, "SELECT count(*) FROM children") > card::MaxChildren ||
        ReadInteger(db, "SELECT count(*) FROM checks") +
                ReadInteger(db, "SELECT count(*) FROM removed_checks") >
            card::MaxChecksPerBook ||
        ReadInteger(db, "SELECT count(*) FROM removed_children") > card::MaxRemovedChildren)
        return Refusal::RecordsBroken;

    card::CardBook records;
    std::map<std::int64_t, std::size_t> childAt;
    std::map<std::string, std::size_t> childOfUid;
    Statement childRows(db,
                        "SELECT id, uid, name, named, number, reading FROM children ORDER BY id");
    while (childRows.Step()) {
        if (childRows.Type(1) != SQLITE_BLOB || !IsText(childRows, {2, 5}) ||
            !IsInteger(childRows, {3, 4}) || childRows.Blob(1).size() != 16)
            return Refusal::RecordsBroken;
        childAt.emplace(childRows.Integer(0), records.children.size());
        childOfUid.emplace(childRows.Blob(1), records.children.size());
        records.children.push_back(ChildOfRow(childRows));
    }
    Statement checkRows(db, R"sql(SELECT id, child, mode, row, "order", recorded_at, date,
        duration_ms, target_tenths, asked, missed, stamp FROM checks ORDER BY child, stamp, id)sql");
    while (checkRows.Step()) {
        const auto at = childAt.find(checkRows.Integer(1));
        std::optional<card::CheckRecord> record = ReadCheck(checkRows);
        if (at == childAt.end() || !record)
            return Refusal::RecordsBroken;
        records.children[at->second].checks.push_back(std::move(*record));
    }
    Statement removedChecks(db, "SELECT id, child FROM removed_checks ORDER BY id");
    while (removedChecks.Step()) {
        if (removedChecks.Type(0) != SQLITE_BLOB || removedChecks.Type(1) != SQLITE_BLOB ||
            removedChecks.Blob(0).size() != 16)
            return Refusal::RecordsBroken;
        // A removal of a child removed since goes with the child.
        const auto at = childOfUid.find(removedChecks.Blob(1));
        if (at != childOfUid.end())
            records.children[at->second].removedChecks.push_back(
                IdFromBytes<card::CheckId>(removedChecks.Blob(0)));
    }
    Statement removedChildren(db, "SELECT id FROM removed_children ORDER BY id");
    while (removedChildren.Step()) {
        if (removedChildren.Type(0) != SQLITE_BLOB || removedChildren.Blob(0).size() != 16)
            return Refusal::RecordsBroken;
        records.removedChildren.push_back(IdFromBytes<card::ChildId>(removedChildren.Blob(0)));
    }

    // Through the core's own operations, which refuse what they would never have made; the
    // settings by the card's one rule of loading.
    card::Result<card::CardBook> merged = card::Merge(book, records);
    if (!merged.Ok())
        return Refusal::RecordsBroken;
    book = card::Kept(std::move(merged).Take(), kept);
    return book;
}

// Writes what turned `before` into `after`, and only that: a second kuku on the same file has
// its own book, and what it saved meanwhile stays. A removal is kept as one, so that nothing
// written after it, by this window or another, brings back what it removed.
void SaveChange(sqlite3* db, const card::CardBook& before, const card::CardBook& after) {
    const card::BookChange change = card::ChangeBetween(before, after);
    if (change.settings) {
        Statement settings(db, R"sql(INSERT INTO settings (id, chosen, ascending_tenths,
            descending_tenths, shuffled_tenths, all_rows_tenths, class_name)
            VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6)
            ON CONFLICT (id) DO UPDATE SET chosen = ?1, ascending_tenths = ?2,
            descending_tenths = ?3, shuffled_tenths = ?4, all_rows_tenths = ?5,
            class_name = ?6)sql");
        const std::string chosen = after.chosen ? card::IdText(*after.chosen) : std::string();
        settings.Bind(1, std::string_view(chosen))
            .Bind(2, after.targets.ascendingTenths)
            .Bind(3, after.targets.descendingTenths)
            .Bind(4, after.targets.shuffledTenths)
            .Bind(5, after.targets.allRowsTenths)
            .Bind(6, std::u16string_view(after.className))
            .Run();
    }

    Statement keepRemoval(db,
                          "INSERT INTO removed_children (id) VALUES (?1) ON CONFLICT DO NOTHING");
    Statement removeChild(db, "DELETE FROM children WHERE uid = ?1");
    Statement removeItsRemovals(db, "DELETE FROM removed_checks WHERE child = ?1");
    for (const card::ChildId id : change.removedChildren) {
        const std::string key = IdKey(id);
        keepRemoval.BindBlob(1, key.data(), int(key.size())).Run();
        removeChild.BindBlob(1, key.data(), int(key.size())).Run();
        removeItsRemovals.BindBlob(1, key.data(), int(key.size())).Run();
    }

    // A child another window removed meanwhile stays removed: nothing of it is written.
    Statement removed(db, "SELECT 1 FROM removed_children WHERE id = ?1");
    Statement addChild(db, R"sql(INSERT INTO children (uid, name, named) VALUES (?1, ?2, ?3)
        ON CONFLICT (uid) DO NOTHING)sql");
    Statement rename(
        db, "UPDATE children SET name = ?2, named = ?3, number = ?4, reading = ?5 WHERE uid = ?1");
    Statement childRow(db, "SELECT id FROM children WHERE uid = ?1");
    Statement dropCheck(db, "DELETE FROM checks WHERE id = ?1");
    Statement keepCheckRemoval(
        db, "INSERT INTO removed_checks (id, child) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    // Check ids are random 128-bit numbers: the same id is the same check, as in a merge. One
    // removed (here or by another window) is not written again.
    Statement addCheck(db, R"sql(INSERT INTO checks (id, child, mode, row, "order", recorded_at,
        date, duration_ms, target_tenths, asked, missed, stamp)
        SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12
        WHERE NOT EXISTS (SELECT 1 FROM removed_checks WHERE id = ?1)
        ON CONFLICT (id) DO NOTHING)sql");
    for (const card::BookChange::ChildChange& child : change.children) {
        const std::string key = IdKey(child.id);
        removed.BindBlob(1, key.data(), int(key.size()));
        const bool gone = removed.Step();
        removed.Reset();
        if (gone)
            continue;
        addChild.BindBlob(1, key.data(), int(key.size()))
            .Bind(2, std::u16string_view(child.name))
            .Bind(3, child.named)
            .Run();
        if (child.renamed)
            rename.BindBlob(1, key.data(), int(key.size()))
                .Bind(2, std::u16string_view(child.name))
                .Bind(3, child.named)
                .Bind(4, child.number)
                .Bind(5, std::u16string_view(child.reading))
                .Run();
        childRow.BindBlob(1, key.data(), int(key.size()));
        if (!childRow.Step())
            throw SqlFailure{SQLITE_INTERNAL};
        const std::int64_t row = childRow.Integer(0);
        childRow.Reset();
        for (const card::CheckId dropped : child.dropped) {
            const std::string check = IdKey(dropped);
            dropCheck.BindBlob(1, check.data(), int(check.size())).Run();
        }
        for (const card::CheckId id : child.removed) {
            const std::string check = IdKey(id);
            keepCheckRemoval.BindBlob(1, check.data(), int(check.size()))
                .BindBlob(2, key.data(), int(key.size()))
                .Run();
        }
        for (const card::CheckRecord& record : child.added) {
            const std::string check = IdKey(record.id);
            addCheck.BindBlob(1, check.data(), int(check.size()))
                .Bind(2, row)
                .Bind(3, card::ModeName(record.mode))
                .Bind(4, record.cell.row)
                .Bind(5, card::OrderName(record.cell.order))
                .Bind(6, record.recordedAtMs)
                .Bind(7, std::string_view(card::DateText(record.date)))
                .Bind(8, record.durationMs)
                .Bind(9, record.targetTenths)
                .Bind(10, std::string_view(card::FactsText(record.asked, false)))
                .Bind(11, std::string_view(card::FactsText(record.asked, true)))
                .Bind(12, record.stamp)
                .Run();
        }
    }
}

// As much of a damaged database as can be read, for a card that only shows it: each table read
// until SQLite finds it damaged, each child's checks read on their own (a child whose checks do
// not read whole is left out rather than shown with a card it never had), and every row and child
// the core would refuse left out instead of refusing the whole.
card::CardBook SalvageBook(sqlite3* db) {
    card::CardBook kept;
    std::string chosen;
    card::Targets targets = kept.targets;
    std::u16string className;
    try {
        Statement settings(db, "SELECT chosen, ascending_tenths, descending_tenths, "
                               "shuffled_tenths, all_rows_tenths, class_name FROM settings "
                               "WHERE id = 1");
        if (settings.Step() && IsText(settings, {0, 5}) && IsInteger(settings, {1, 2, 3, 4})) {
            chosen = settings.Text(0);
            className = settings.Text16(5);
            auto tenths = [&](int column) {
                return int(
                    std::clamp<std::int64_t>(settings.Integer(column), -1, card::MaxTargetTenths));
            };
            targets = {tenths(1), tenths(2), tenths(3), tenths(4)};
        }
    } catch (const SqlFailure&) {
    }

    std::vector<std::pair<std::int64_t, card::Child>> children;
    try {
        Statement childRows(
            db, "SELECT id, uid, name, named, number, reading FROM children ORDER BY id");
        while (children.size() < card::MaxChildren && childRows.Step()) {
            if (childRows.Type(1) != SQLITE_BLOB || !IsText(childRows, {2, 5}) ||
                !IsInteger(childRows, {3, 4}) || childRows.Blob(1).size() != 16)
                continue;
            children.push_back({childRows.Integer(0), ChildOfRow(childRows)});
        }
    } catch (const SqlFailure&) {
    }

    std::size_t checksRead = 0;
    card::CardBook book;
    for (auto& [row, child] : children) {
        try {
            Statement checkRows(db, R"sql(SELECT id, child, mode, row, "order", recorded_at,
                date, duration_ms, target_tenths, asked, missed, stamp FROM checks
                WHERE child = ?1 ORDER BY stamp, id)sql");
            checkRows.Bind(1, row);
            while (checkRows.Step()) {
                if (++checksRead > card::MaxChecksPerBook)
                    throw SqlFailure{SQLITE_TOOBIG};
                if (std::optional<card::CheckRecord> record = ReadCheck(checkRows))
                    child.checks.push_back(std::move(*record));
            }
            const std::string uid = IdKey(child.id);
            Statement removedChecks(db, "SELECT id FROM removed_checks WHERE child = ?1");
            removedChecks.BindBlob(1, uid.data(), int(uid.size()));
            while (removedChecks.Step())
                if (removedChecks.Type(0) == SQLITE_BLOB && removedChecks.Blob(0).size() == 16)
                    child.removedChecks.push_back(
                        IdFromBytes<card::CheckId>(removedChecks.Blob(0)));
        } catch (const SqlFailure&) {
            continue;
        }
        card::CardBook one;
        one.children.push_back(std::move(child));
        if (card::Result<card::CardBook> merged = card::Merge(book, one); merged.Ok())
            book = std::move(merged).Take();
    }

    try {
        card::CardBook removals;
        Statement removedChildren(db, "SELECT id FROM removed_children ORDER BY id");
        while (removals.removedChildren.size() < card::MaxRemovedChildren && removedChildren.Step())
            if (removedChildren.Type(0) == SQLITE_BLOB && removedChildren.Blob(0).size() == 16)
                removals.removedChildren.push_back(
                    IdFromBytes<card::ChildId>(removedChildren.Blob(0)));
        if (card::Result<card::CardBook> merged = card::Merge(book, removals); merged.Ok())
            book = std::move(merged).Take();
    } catch (const SqlFailure&) {
    }

    return card::Kept(std::move(book), {card::Utf16Of(chosen), targets, className});
}

// A path as an SQLite URI's path: every byte a URI gives a meaning to escaped.
std::string UriPath(const std::filesystem::path& path) {
    std::string uri;
    for (const unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' ||
            c >= 0x80) {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// The database opened so that nothing is ever written to it. Where a write-ahead log is beside it,
// read-only, which still sees what the log holds; otherwise, or where even that needs a write (a
// log's index that cannot be made in a folder kuku may not write), as immutable, which reads the
// main file alone and takes no lock.
sqlite3* OpenToRead(const std::filesystem::path& path) {
    std::filesystem::path log = path;
    log += "-wal";
    std::error_code error;
    const bool logged = std::filesystem::exists(log, error);
    for (const char* how : {"?mode=ro", "?mode=ro&immutable=1"}) {
        // Without a log there is nothing but the main file to read, and a read-only connection
        // to a database in WAL mode would leave a log and its index behind.
        if (!logged && std::string_view(how) == "?mode=ro")
            continue;
        sqlite3* db = nullptr;
        const std::string uri = "file:" + UriPath(path) + how;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 5000);
            const int code =
                sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
            const int primary = code & 0xff;
            if (code == SQLITE_OK || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
                return db;
        }
        sqlite3_close_v2(db);
    }
    return nullptr;
}

// card.sqlite3's N in card-N.sqlite3, the name starting afresh gives a new database beside it;
// 1 for the first itself, 0 for another name.
unsigned NumberOf(const std::filesystem::path& first, const std::filesystem::path& name) {
    const std::string stem = first.stem().string();
    const std::string extension = first.extension().string();
    const std::string text = name.filename().string();
    if (text == first.filename().string())
        return 1;
    if (text.size() <= stem.size() + 1 + extension.size() || text.rfind(stem + "-", 0) != 0 ||
        text.compare(text.size() - extension.size(), extension.size(), extension) != 0)
        return 0;
    const std::string digits =
        text.substr(stem.size() + 1, text.size() - stem.size() - 1 - extension.size());
    if (digits.empty() || digits.size() > 6 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return unsigned(std::stoul(digits));
}

std::filesystem::path Numbered(const std::filesystem::path& first, unsigned number) {
    if (number <= 1)
        return first;
    return first.parent_path() /
           (first.stem().string() + "-" + std::to_string(number) + first.extension().string());
}

unsigned NewestNumber(const std::filesystem::path& first) {
    unsigned newest = 1;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(first.parent_path(), error), end;
         !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error))
            newest = std::max(newest, NumberOf(first, entry->path()));
    return newest;
}

} // namespace

std::filesystem::path CurrentCardStorePath(const std::filesystem::path& first) {
    return first.empty() ? first : Numbered(first, NewestNumber(first));
}

ReadBack ReadWhatCan(const std::filesystem::path& path) {
    ReadBack back;
    back.why = Refusal::RecordsBroken;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return back;
    if (const std::optional<Refusal> refused = LookAtHeader(path);
        refused == Refusal::RecordsNewer || refused == Refusal::NotCardFile) {
        back.why = refused;
        return back;
    }
    sqlite3* db = OpenToRead(path);
    if (db == nullptr)
        return back;
    const std::optional<Refusal> inside = LookInside(db);
    if (inside == Refusal::RecordsNewer || inside == Refusal::NotCardFile) {
        back.why = inside;
    } else {
        try {
            Execute(db, "BEGIN");
            card::Result<card::CardBook> whole = Refusal::RecordsBroken;
            if (!inside && ReadInteger(db, "PRAGMA user_version") == CurrentVersion)
                whole = LoadBook(db);
            if (whole.Ok()) {
                back.book = std::move(whole).Take();
                back.why.reset();
            } else if (ReadInteger(db, "PRAGMA user_version") == CurrentVersion) {
                back.book = SalvageBook(db);
            }
            Execute(db, "COMMIT");
        } catch (const SqlFailure&) {
            // What the salvage read stays; a database SQLite cannot read at all shows nothing.
        }
    }
    sqlite3_close_v2(db);
    return back;
}

card::Result<std::filesystem::path> StartAfresh(const std::filesystem::path& first,
                                                const card::CardBook& book) {
    unsigned number = NewestNumber(first) + 1;
    std::error_code error;
    while (std::filesystem::exists(Numbered(first, number), error))
        ++number;
    const std::filesystem::path fresh = Numbered(first, number);
    // Made whole under a name the store never opens, then given its own in one rename: a start
    // cut short leaves no half-made card for the next start to take.
    std::filesystem::path part = fresh;
    part += ".part";
    auto removePart = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::path file = part;
            file += suffix;
            std::filesystem::remove(file, error);
        }
    };
    removePart();
    {
        CardStore made;
        if (made.Open(part) || made.Save({}, book)) {
            removePart();
            return Refusal::RecordsNotSaved;
        }
    }
    std::filesystem::rename(part, fresh, error);
    if (error) {
        removePart();
        return Refusal::RecordsNotSaved;
    }
    return fresh;
}

std::filesystem::path DefaultCardStorePath() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        data = std::filesystem::path(home) / ".local/share";
    else
        return {};
    return data / "kuku" / "card.sqlite3";
}

CardStore::~CardStore() {
    Close();
}

void CardStore::Close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::optional<Refusal> CardStore::Open(const std::filesystem::path& path) {
    Close();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    const bool exists = std::filesystem::exists(status);
    if (exists) {
        if (!std::filesystem::is_regular_file(status))
            return Refusal::RecordsNotOpened;
        if (std::filesystem::file_size(path, error) > 0)
            if (std::optional<Refusal> refused = LookAtHeader(path))
                return refused;
    } else if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return Refusal::RecordsNotOpened;
    }

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (!exists)
        flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        Close();
        return Refusal::RecordsNotOpened;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another kuku (a second window) may hold the write lock for the moment a save takes.
    sqlite3_busy_timeout(db_, 5000);

    if (std::optional<Refusal> refused = LookInside(db_)) {
        Close();
        return refused;
    }
    try {
        // WAL: a save appends to the log and never rewrites the pages a reader is on, and a
        // crash mid-save leaves the log's unfinished tail to be ignored. synchronous=FULL syncs
        // the log at every commit (NORMAL would only at checkpoints), so a check the window has
        // called saved survives a power cut too; a save is one small commit, so the cost is one
        // fsync per check. Persistent, so set every time rather than checked.
        {
            Statement wal(db_, "PRAGMA journal_mode = WAL");
            if (!wal.Step() || wal.Text(0) != "wal")
                throw SqlFailure{SQLITE_CANTOPEN};
        }
        Execute(db_, "PRAGMA synchronous = FULL");
        // Off while a step rebuilds a table that others refer to (SQLite's own way of changing a
        // table), which each step checks before it commits.
        Execute(db_, "PRAGMA foreign_keys = OFF");
        Migrate(db_);
        Execute(db_, "PRAGMA foreign_keys = ON");
    } catch (const SqlFailure&) {
        Close();
        return Refusal::RecordsNotOpened;
    }
    return std::nullopt;
}

card::Result<card::CardBook> CardStore::Load() {
    if (db_ == nullptr)
        return Refusal::RecordsNotOpened;
    try {
        // One read transaction: a save by another kuku cannot land between two of the reads.
        Execute(db_, "BEGIN");
        card::Result<card::CardBook> book = LoadBook(db_);
        // Read inside the same transaction, so that it names the records just loaded.
        const std::int64_t version = DataVersion();
        Execute(db_, "COMMIT");
        if (book.Ok())
            seen_ = version;
        return book;
    } catch (const SqlFailure& failure) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        const int primary = failure.code & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR
                   ? Refusal::RecordsBroken
                   : Refusal::RecordsNotOpened;
    }
}

std::optional<Refusal> CardStore::Save(const card::CardBook& before, const card::CardBook& after) {
    if (db_ == nullptr)
        return Refusal::RecordsNotSaved;
    try {
        Transaction transaction(db_);
        SaveChange(db_, before, after);
        transaction.Commit();
    } catch (const SqlFailure&) {
        return Refusal::RecordsNotSaved;
    }
    return std::nullopt;
}

std::int64_t CardStore::DataVersion() {
    return ReadInteger(db_, "PRAGMA data_version");
}

bool CardStore::ChangedElsewhere() {
    if (db_ == nullptr)
        return false;
    try {
        return DataVersion() != seen_;
    } catch (const SqlFailure&) {
        return false;
    }
}

CardStore::Outcome CardStore::Change(const card::CardBook& held, const Operation& operation) {
    if (db_ == nullptr)
        return {held, Refusal::RecordsNotSaved};
    Outcome outcome{held, std::nullopt, false};
    try {
        Transaction transaction(db_);
        // Under the write lock: nobody else can write between this look and the commit.
        const std::int64_t version = DataVersion();
        if (version != seen_) {
            card::Result<card::CardBook> fresh = LoadBook(db_);
            if (!fresh.Ok())
                return {held, fresh.Why()};
            outcome.book = std::move(fresh).Take();
            outcome.reloaded = true;
            seen_ = version;
        }
        card::Result<card::CardBook> next = operation(outcome.book);
        if (!next.Ok()) {
            outcome.refused = next.Why();
            return outcome;
        }
        SaveChange(db_, outcome.book, next.Value());
        transaction.Commit();
        // This connection's own commit leaves data_version as it was.
        outcome.book = std::move(next).Take();
    } catch (const SqlFailure&) {
        outcome.refused = Refusal::RecordsNotSaved;
    }
    return outcome;
}

} // namespace kuku::store
