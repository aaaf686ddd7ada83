#include "store/card_store.h"

#include "card/record_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace kuku::store {

namespace {

using card::Refusal;

// 'kuku' in the database header: tells our file from any other SQLite database.
constexpr std::uint32_t ApplicationId = 0x6b756b75;

// Step i carries a database from version i to version i + 1. A step is never edited once
// released: a later change of the schema is a new step at the end.
constexpr std::array<std::string_view, 1> Migrations = {
    R"sql(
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
    )sql",
};
constexpr int CurrentVersion = int(Migrations.size());
// The first step's SQL spells the id in decimal.
static_assert(ApplicationId == 1802857333);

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
        return Refusal::NewerVersion;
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
            return Refusal::NewerVersion;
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
        Execute(db, std::string(Migrations[std::size_t(version)]).c_str());
        Execute(db, ("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        transaction.Commit();
    }
}

std::array<unsigned char, 16> IdBytes(card::CheckId id) {
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[std::size_t(i)] = static_cast<unsigned char>(id.high >> (56 - 8 * i));
        bytes[std::size_t(8 + i)] = static_cast<unsigned char>(id.low >> (56 - 8 * i));
    }
    return bytes;
}

card::CheckId IdFromBytes(std::string_view bytes) {
    card::CheckId id;
    for (int i = 0; i < 8; ++i) {
        id.high = id.high << 8 | static_cast<unsigned char>(bytes[std::size_t(i)]);
        id.low = id.low << 8 | static_cast<unsigned char>(bytes[std::size_t(8 + i)]);
    }
    return id;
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
        !IsInteger(row, {3, 5, 7, 8}))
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
    record.id = IdFromBytes(id);
    record.mode = *mode;
    record.cell = {int(cellRow), *order};
    record.recordedAtMs = row.Integer(5);
    record.date = *date;
    record.durationMs = row.Integer(7);
    record.targetTenths = int(targetTenths);
    record.asked = std::move(*marked);
    if (!card::IsValidRecord(record))
        return std::nullopt;
    return record;
}

card::Result<card::CardBook> LoadBook(sqlite3* db) {
    card::CardBook book;
    std::u16string chosen;
    Statement settings(db, "SELECT chosen, ascending_tenths, descending_tenths, shuffled_tenths, "
                           "all_rows_tenths FROM settings WHERE id = 1");
    const bool hasSettings = settings.Step();
    if (hasSettings) {
        if (!IsText(settings, {0}) || !IsInteger(settings, {1, 2, 3, 4}))
            return Refusal::RecordsBroken;
        auto tenths = [&](int column) {
            const std::int64_t value = settings.Integer(column);
            return value < 0 || value > card::MaxTargetTenths ? -1 : int(value);
        };
        chosen = settings.Text16(0);
        book.targets = {tenths(1), tenths(2), tenths(3), tenths(4)};
    }

    // Bounds what a hostile file can make us hold before the core counts per child.
    if (ReadInteger(db, "SELECT count(*) FROM children") > card::MaxChildren ||
        ReadInteger(db, "SELECT count(*) FROM checks") >
            std::int64_t(card::MaxChildren) * card::MaxChecksPerChild)
        return Refusal::RecordsBroken;

    std::vector<card::Child> children;
    std::map<std::int64_t, std::size_t> childAt;
    Statement childRows(db, "SELECT id, name FROM children ORDER BY id");
    while (childRows.Step()) {
        if (!IsText(childRows, {1}))
            return Refusal::RecordsBroken;
        childAt.emplace(childRows.Integer(0), children.size());
        children.push_back({childRows.Text16(1), {}});
    }
    // In the order the card keeps them, so the core adds each at the end of its child's list.
    Statement checkRows(db, R"sql(SELECT id, child, mode, row, "order", recorded_at, date,
        duration_ms, target_tenths, asked, missed FROM checks ORDER BY child, recorded_at, id)sql");
    while (checkRows.Step()) {
        const auto at = childAt.find(checkRows.Integer(1));
        std::optional<card::CheckRecord> record = ReadCheck(checkRows);
        if (at == childAt.end() || !record)
            return Refusal::RecordsBroken;
        children[at->second].checks.push_back(std::move(*record));
    }

    // Through the core's own operations, which refuse what they would never have made.
    card::Result<card::CardBook> merged = card::Merge(book, children);
    if (!merged.Ok())
        return Refusal::RecordsBroken;
    book = merged.Value();
    card::Result<card::CardBook> targeted = card::SetTargets(book, book.targets);
    if (!targeted.Ok())
        return Refusal::RecordsBroken;
    book = targeted.Value();
    if (!chosen.empty()) {
        card::Result<card::CardBook> chose = card::Choose(book, chosen);
        if (!chose.Ok())
            return Refusal::RecordsBroken;
        book = chose.Value();
    }
    return book;
}

std::string IdKey(card::CheckId id) {
    const auto bytes = IdBytes(id);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Writes what turned `before` into `after`, and only that: a second kuku on the same file has
// its own book, and what it saved meanwhile stays.
void SaveChange(sqlite3* db, const card::CardBook& before, const card::CardBook& after) {
    const card::BookChange change = card::ChangeBetween(before, after);
    if (change.settings) {
        Statement settings(db, R"sql(INSERT INTO settings (id, chosen, ascending_tenths,
            descending_tenths, shuffled_tenths, all_rows_tenths) VALUES (1, ?1, ?2, ?3, ?4, ?5)
            ON CONFLICT (id) DO UPDATE SET chosen = ?1, ascending_tenths = ?2,
            descending_tenths = ?3, shuffled_tenths = ?4, all_rows_tenths = ?5)sql");
        settings.Bind(1, std::u16string_view(after.chosen))
            .Bind(2, after.targets.ascendingTenths)
            .Bind(3, after.targets.descendingTenths)
            .Bind(4, after.targets.shuffledTenths)
            .Bind(5, after.targets.allRowsTenths)
            .Run();
    }

    // Removals first: a renamed child is its old row removed, its checks with it, and a new
    // row added with the same checks.
    Statement removeChild(db, "DELETE FROM children WHERE name = ?1");
    for (const std::u16string& name : change.removedChildren)
        removeChild.Bind(1, std::u16string_view(name)).Run();

    // A child the other kuku added or removed meanwhile is taken as it is found.
    Statement addChild(db, "INSERT INTO children (name) VALUES (?1) ON CONFLICT (name) DO NOTHING");
    Statement childId(db, "SELECT id FROM children WHERE name = ?1");
    Statement removeCheck(db, "DELETE FROM checks WHERE id = ?1");
    // Check ids are random 128-bit numbers: the same id is the same check, as in a merge.
    Statement addCheck(db, R"sql(INSERT INTO checks (id, child, mode, row, "order", recorded_at,
        date, duration_ms, target_tenths, asked, missed)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (id) DO NOTHING)sql");
    for (const card::BookChange::ChildChecks& child : change.children) {
        addChild.Bind(1, std::u16string_view(child.name)).Run();
        childId.Bind(1, std::u16string_view(child.name));
        if (!childId.Step())
            throw SqlFailure{SQLITE_INTERNAL};
        const std::int64_t id = childId.Integer(0);
        childId.Reset();
        for (const card::CheckRecord& record : child.added) {
            const std::string key = IdKey(record.id);
            addCheck.BindBlob(1, key.data(), int(key.size()))
                .Bind(2, id)
                .Bind(3, card::ModeName(record.mode))
                .Bind(4, record.cell.row)
                .Bind(5, card::OrderName(record.cell.order))
                .Bind(6, record.recordedAtMs)
                .Bind(7, std::string_view(card::DateText(record.date)))
                .Bind(8, record.durationMs)
                .Bind(9, record.targetTenths)
                .Bind(10, std::string_view(card::FactsText(record.asked, false)))
                .Bind(11, std::string_view(card::FactsText(record.asked, true)))
                .Run();
        }
        for (const card::CheckId dropped : child.dropped) {
            const std::string key = IdKey(dropped);
            removeCheck.BindBlob(1, key.data(), int(key.size())).Run();
        }
    }
}

} // namespace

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
        Execute(db_, "PRAGMA foreign_keys = ON");
        Migrate(db_);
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
        Execute(db_, "COMMIT");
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

} // namespace kuku::store
