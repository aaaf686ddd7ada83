// The desktop's card store against real database files in a folder of the test's own, read back
// by this process and by a fresh one (card_store_tool), and killed mid-save.

#include "../card/card_records.h"
#include "../card/seeded_random.h"
#include "../support/damaged_records.h"
#include "card/card_file.h"
#include "card/record_text.h"
#include "store/card_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Drives CardStore through real SQLite files and checks what is on disk afterwards by several
// independent routes. A typical case builds a CardBook with the core's operations, saves the step
// from one book to the next, and loads it again through the same store, a second store or a child
// process. Raw plays another program that alters or inspects the file, and Tool runs the child
// process, which can be killed at a chosen moment. Save takes both the old and the new book, so a
// test must carry the pair along: the book just saved becomes the old book of the next save.
extern char** environ;

namespace kuku::card {
namespace {

namespace fs = std::filesystem;
using store::CardStore;
using store::CurrentCardStorePath;
using store::ReadBack;
using store::ReadWhatCan;
using store::StartAfresh;
using test_support::Check;
using test_support::IdOf;
using test_support::Named;
using test_support::Practice;
using test_support::TestNow;

// The generator is static, so successive calls go on along one sequence instead of starting again
// from the seed; a fresh generator for each call would hand the same random values to every child.
Result<CardBook> Add(const CardBook& book, std::u16string_view name) {
    static test_support::SeededRandom random(17);
    return AddChild(book, name, random, TestNow);
}

constexpr CardCell Seven{7, CheckOrder::Ascending};
constexpr CardCell SevenDown{7, CheckOrder::Descending};
constexpr CardCell ThreeShuffled{3, CheckOrder::Shuffled};
constexpr CardCell All{AllRows, CheckOrder::Ascending};

// A directory that lives as long as the object. Declare it before the stores and tools that use
// it: locals are destroyed in reverse order, so those close their files before remove_all takes
// the directory away. It must not be copied, as both copies would remove the same path.
class Folder {
public:
    Folder() {
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
        // change; the path is taken from that buffer only afterwards.
        std::string name = (fs::temp_directory_path() / "kuku-store-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        path_ = name;
    }
    ~Folder() { fs::remove_all(path_); }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// Reads the whole file unformatted, white space and zero bytes included. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next step sees all the bytes.
void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Another program's connection to the file, for what kuku itself would never write.
class Raw {
public:
    // sqlite3_open creates a file that is not there yet, which the cases that build a foreign or
    // older database rely on. After a failed open the handle still has to be closed, and the
    // destructor does that.
    explicit Raw(const fs::path& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    // Used as a temporary, as in Raw(file).Run(sql), the connection closes at the end of the
    // statement. If it is the last one on a WAL database, SQLite then folds the log back into the
    // main file, so Bytes() read afterwards includes the change.
    ~Raw() { sqlite3_close(db_); }
    // The text may hold several statements separated by semicolons; sqlite3_exec runs them in turn
    // and stops at the first that fails, leaving those before it done unless the text opened a
    // transaction.
    void Run(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
    // Gives the first column of the first row. A statement that fails, has no row or yields NULL
    // gives an empty string, so compare the result with a text that is not empty.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

// Unwraps a result the test expects to succeed. ASSERT cannot be used in a function that returns a
// value, so a refusal is recorded as a failure and the test goes on with an empty book.
CardBook Must(const Result<CardBook>& result) {
    EXPECT_TRUE(result.Ok()) << "refused: " << int(result.Why());
    return result.Ok() ? result.Value() : CardBook{};
}

// A started card_store_tool with its standard output on a pipe.
class Tool {
public:
    // Makes two pipes, one for each direction, and has the child take one end of each as its
    // standard input and output. The parent keeps the other two ends, out_ to read from and in_ to
    // write to.
    explicit Tool(std::vector<std::string> arguments) {
        int pipeEnds[2], inputEnds[2];
        if (pipe(pipeEnds) != 0 || pipe(inputEnds) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        // The child drops its copies of the parent's ends. Holding the write end of its own input,
        // it would never see that input end, even after the parent closed it.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, inputEnds[1]);
        // The program's name goes in first, before any pointers are taken, because inserting moves
        // the strings that argv is about to point into.
        arguments.insert(arguments.begin(), KUKU_CARD_STORE_TOOL);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // posix_spawn returns an error number directly instead of setting errno, so anything but 0
        // is a failure.
        if (posix_spawn(&pid_, KUKU_CARD_STORE_TOOL, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("posix_spawn");
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to let go of the write end. While it held a copy, reading would never
        // reach the end of the output, and Rest() would hang after the child had finished.
        close(pipeEnds[1]);
        close(inputEnds[0]);
        out_ = fdopen(pipeEnds[0], "r");
        in_ = inputEnds[1];
    }
    // A child not yet waited for is killed and reaped here, so a test that leaves early through
    // ASSERT leaves no saver running on its files.
    ~Tool() {
        if (pid_ > 0)
            Kill();
        std::fclose(out_);
        close(in_);
    }
    // A byte on its standard input: one more save for a paced saver.
    void Nudge() {
        // A saver that has stopped is reported by the test, not by SIGPIPE ending it.
        std::signal(SIGPIPE, SIG_IGN);
        // One byte asks for one save, so the caller reads one line for each nudge to stay in step
        // with the saver.
        if (write(in_, "x", 1) != 1)
            ADD_FAILURE() << "the saver is gone";
    }
    // One line of its output, blocking until it is written; empty at its end.
    std::string Line() {
        // The end of the output also ends the line, so a process that dies partway through gives a
        // shortened line. Callers check the length before they use it.
        std::string line;
        for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';)
            line += char(c);
        return line;
    }
    // Reads until the child closes its output, normally by exiting. Call it before Wait(): a child
    // with more to say than the pipe holds blocks in its write, and a parent waiting for its exit
    // would then wait forever.
    std::string Rest() {
        std::string text;
        for (int c; (c = std::fgetc(out_)) != EOF;)
            text += char(c);
        return text;
    }
    // Returns the raw status from waitpid, not the exit code: code 0 is 0, and code 2 appears as 2
    // << 8 = 512.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped. The system may give its number to another process from now
        // on, and the destructor must not kill that one.
        pid_ = -1;
        return status;
    }
    void Kill() {
        // SIGKILL cannot be caught, so the child gets no chance to finish a save or close the
        // database. Waiting afterwards makes sure it is gone before the file is looked at.
        kill(pid_, SIGKILL);
        Wait();
    }

private:
    // The child's process id while it still has to be waited for, and -1 before it starts and
    // after Wait().
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    int in_ = -1;
};

// What the tool shows for `book`, worked out here from the core's own export.
std::string Shown(const CardBook& book) {
    // The choice is shown as a position in the list of children, or -1 when no child is chosen.
    // With targets 70, 95, 130 and 600 and the first child chosen, the text starts with "targets
    // 70 95 130 600", then "chosen 0" on its own line, then the export. The tool's output has to
    // match this byte for byte, so the two formats change together.
    int chosen = -1;
    for (std::size_t i = 0; i < book.children.size(); ++i)
        if (book.children[i].id == book.chosen)
            chosen = int(i);
    const Targets& t = book.targets;
    return "targets " + std::to_string(t.ascendingTenths) + " " +
           std::to_string(t.descendingTenths) + " " + std::to_string(t.shuffledTenths) + " " +
           std::to_string(t.allRowsTenths) + "\nchosen " + std::to_string(chosen) + "\n" +
           Export(book).Value() + "\n";
}

CheckRecord Alone(CardCell cell, std::int64_t durationMs, std::uint64_t id) {
    CheckRecord record = Check(cell, durationMs, {}, id);
    record.mode = CheckMode::Alone;
    return record;
}

CheckRecord Shuffled(std::uint64_t id) {
    CheckRecord record = Check(ThreeShuffled, 14'000, {4}, id);
    // The asked facts are turned round, so their order differs from the one the helper made and
    // has to survive being saved.
    std::reverse(record.asked.begin(), record.asked.end());
    // The high half has its top bit set, so the id reads differently as a signed and as an
    // unsigned number. It replaces the id that Check gave.
    record.id = {0xfedcba9876543210, id};
    return record;
}

TEST(CardStoreRoundTrip, EveryChangeIsKeptAndAFreshProcessLoadsTheSameBook) {
    Folder folder;
    // Neither nested nor kuku exists yet, so Open has to make the missing folders as well as the
    // file.
    const fs::path file = folder / "nested/kuku/card.sqlite3";
    CardStore store;
    ASSERT_EQ(store.Open(file), std::nullopt);
    ASSERT_TRUE(Must(store.Load()) == CardBook{});

    // Each step is one core operation followed by one save, as the window will do it.
    struct Step {
        const char* what;
        std::function<Result<CardBook>(const CardBook&)> change;
    };
    // The steps build on each other and on who is chosen. はなこ, added first, stays chosen while two
    // more children are added, so checks 1 to 5 are hers; after the choose step check 6 goes to
    // けん🍙. The later steps look a child up by name in the book as it then stands, so moving one
    // can break those after it.
    const Step steps[] = {
        {"add", [](const CardBook& b) { return Add(b, u"はなこ"); }},
        {"add kanji", [](const CardBook& b) { return Add(b, u"山田　太郎"); }},
        {"add emoji", [](const CardBook& b) { return Add(b, u"けん🍙"); }},
        {"listener", [](const CardBook& b) { return Record(b, Check(Seven, 8'300, {3}, 1)); }},
        {"alone", [](const CardBook& b) { return Record(b, Alone(SevenDown, 11'900, 2)); }},
        {"shuffled", [](const CardBook& b) { return Record(b, Shuffled(3)); }},
        {"all rows",
         [](const CardBook& b) {
             return Record(b, Check(All, 80'000, {6, 8}, 4));
         }},
        {"practice",
         [](const CardBook& b) {
             return Record(b, Practice({{7, 3}, {6, 8}}, {8}, 5));
         }},
        {"choose", [](const CardBook& b) { return Choose(b, IdOf(b, u"けん🍙")); }},
        {"record for the other",
         [](const CardBook& b) { return Record(b, Check(Seven, 9'999, {}, 6)); }},
        {"targets",
         [](const CardBook& b) {
             return SetTargets(b, {70, 95, 130, 600});
         }},
        {"rename the one with checks",
         [](const CardBook& b) { return RenameChild(b, IdOf(b, u"はなこ"), u"はな", TestNow); }},
        {"number and reading",
         [](const CardBook& b) {
             return SetChildPlace(b, IdOf(b, u"山田　太郎"), 7, u"やまだ　たろう", TestNow);
         }},
        {"number taken away",
         [](const CardBook& b) {
             return SetChildPlace(b, IdOf(b, u"山田　太郎"), NoNumber, u"やまだ", TestNow);
         }},
        {"class name", [](const CardBook& b) { return SetClassName(b, u"２ねん　１くみ"); }},
        {"add then remove", [](const CardBook& b) { return Add(b, u"よしお"); }},
        {"remove", [](const CardBook& b) { return RemoveChild(b, IdOf(b, u"よしお")); }},
        {"remove the chosen", [](const CardBook& b) { return RemoveChild(b, IdOf(b, u"けん🍙")); }},
    };
    CardBook book;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const CardBook next = Must(step.change(book));
        // Save gets the book the file holds and the book it should hold. Loading after each step
        // ties a difference to the operation that caused it, before a later step can cover it up.
        ASSERT_EQ(store.Save(book, next), std::nullopt);
        book = next;
        EXPECT_TRUE(Must(store.Load()) == book);
    }
    // The five checks recorded for はなこ are found under はな, so the rename kept them; check 6
    // belonged to another child.
    ASSERT_EQ(Named(book, u"はな")->checks.size(), 5u);

    // Saving the same book again changes nothing.
    ASSERT_EQ(store.Save(book, book), std::nullopt);

    Tool fresh({"show", file.string()});
    // The output is read to its end first and the exit status taken after that, in the order that
    // cannot block.
    EXPECT_EQ(fresh.Rest(), Shown(book));
    EXPECT_EQ(fresh.Wait(), 0);

    // And a fresh process while this one still has it open, then this one reopening it.
    CardStore again;
    ASSERT_EQ(again.Open(file), std::nullopt);
    EXPECT_TRUE(Must(again.Load()) == book);
}

// A class's file: new children and checks, and a new check for a child already here.
CardBook ClassFile(const CardBook& here) {
    CardBook incoming;
    for (int c = 0; c < 5; ++c) {
        Child child;
        // Fixed ids, so the five children are strangers to the book they are merged into, and two
        // calls give the same children.
        child.id = {0xc1a55, std::uint64_t(c)};
        child.name = u"こ";
        child.name += char16_t(u'あ' + c);
        for (std::uint64_t n = 0; n < 60; ++n)
            child.checks.push_back(Check({int(n % 9) + 1, CheckOrder::Ascending}, 9000, {},
                                         1000 * std::uint64_t(c + 1) + n));
        incoming.children.push_back(child);
    }
    const Child& taro = *Named(here, u"たろう");
    // This child carries the id, name and naming time of the one already in the book, so a merge
    // adds its single check to that child instead of making a second たろう.
    incoming.children.push_back(
        {taro.id, taro.name, taro.named, {Check(SevenDown, 12'000, {}, 2)}, {}, NoNumber, {}});
    return incoming;
}

TEST(CardStoreTransactions, AChangeThatFailsMidwayLeavesNothingOfIt) {
    // Each change is stopped partway by another program's trigger, after some of its rows are
    // written; the database must then hold the book from before, and the same save once the
    // trigger is gone must write the whole change.
    struct Case {
        const char* what;
        std::function<Result<CardBook>(const CardBook&)> change;
        const char* trigger;
    };
    // RAISE(ABORT) undoes just the statement that hit the trigger and leaves the transaction open,
    // so the rows written before it disappear only if the store rolls back itself. In the merge
    // case 60 checks are on disk and 301 come in: the count can grow by 90 to reach 150 before the
    // next insert is stopped.
    const Case cases[] = {
        {"a merge failing at its 150th check",
         [](const CardBook& b) { return Merge(b, ClassFile(b)); },
         "CREATE TRIGGER stop BEFORE INSERT ON checks "
         "WHEN (SELECT count(*) FROM checks) >= 150 BEGIN SELECT RAISE(ABORT, 'stop'); END"},
        {"a removal of a check failing after the check was gone",
         [](const CardBook& b) {
             return RemoveCheck(b, IdOf(b, u"たろう"), Named(b, u"たろう")->checks[0].id);
         },
         "CREATE TRIGGER stop BEFORE INSERT ON removed_checks "
         "BEGIN SELECT RAISE(ABORT, 'stop'); END"},
        {"a rename failing at its child's row",
         [](const CardBook& b) { return RenameChild(b, IdOf(b, u"たろう"), u"たろ", TestNow); },
         "CREATE TRIGGER stop BEFORE UPDATE ON children BEGIN SELECT RAISE(ABORT, 'stop'); END"},
        {"removing the chosen child failing after the choice moved",
         [](const CardBook& b) { return RemoveChild(b, IdOf(b, u"たろう")); },
         "CREATE TRIGGER stop BEFORE DELETE ON children BEGIN SELECT RAISE(ABORT, 'stop'); END"},
    };
    Folder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder's operator/ takes a C string, hence c_str(). Each case has a file of its own, so
        // a trigger left by a failed case cannot disturb the next.
        const fs::path file = folder / ("card" + std::to_string(++n) + ".sqlite3").c_str();
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        // たろう is added first and is the chosen child, so all 60 checks are his. The cases that
        // remove a check or the chosen child depend on that.
        CardBook before = Must(Add(Must(Add({}, u"たろう")), u"はなこ"));
        for (std::uint64_t id = 1; id <= 60; ++id)
            before = Must(Record(
                before, Check({int(id % 9) + 1, CheckOrder::Shuffled}, 14'000, {}, 100'000 + id)));
        ASSERT_EQ(store.Save({}, before), std::nullopt);
        const CardBook after = Must(c.change(before));

        // The trigger comes after the first save, which inserts and changes rows too and could be
        // stopped by it.
        Raw(file).Run(c.trigger);
        EXPECT_EQ(store.Save(before, after), Refusal::RecordsNotSaved);
        // The store that failed has to answer with the old book as well. That shows its own
        // connection has left the broken transaction, which a look from a second connection alone
        // would not.
        EXPECT_TRUE(Must(store.Load()) == before);
        CardStore fresh;
        ASSERT_EQ(fresh.Open(file), std::nullopt);
        EXPECT_TRUE(Must(fresh.Load()) == before);

        Raw(file).Run("DROP TRIGGER stop");
        // The same pair of books is saved again, so the failed attempt must leave nothing that
        // gets in the way of a repeat. The second store, opened before this save, then reads the
        // result over its own connection.
        EXPECT_EQ(store.Save(before, after), std::nullopt);
        EXPECT_TRUE(Must(fresh.Load()) == after);
    }
    EXPECT_EQ(RefusalText(Refusal::RecordsNotSaved), u"きろくを　ほぞんできませんでした");
}

TEST(CardStoreKilled, EveryCheckReportedSavedSurvivesSigkill) {
    Folder folder;
    const fs::path file = folder / "card.sqlite3";
    // Gathers ids over all the runs, so each kill is also checked against what earlier runs had
    // reported: after the last one, 1 + 2 + 7 + 25 + 60 = 95 saves.
    std::set<CheckId> reported;
    // Killed after a different number of saves each time, so the kill lands at different
    // points of the next save.
    const int killAfter[] = {1, 2, 7, 25, 60};
    std::uint64_t run = 0;
    for (int count : killAfter) {
        SCOPED_TRACE(count);
        {
            Tool saver({"save-loop", file.string(), std::to_string(++run)});
            // Reading a line waits for one reported save. The saver does not wait for the reader,
            // so by the time of the kill it may be further on than count.
            for (int i = 0; i < count; ++i) {
                const std::string line = saver.Line();
                // An id is printed as 32 hexadecimal digits, 16 for each half. Any other length
                // means the saver ended or was cut off, and reading an id from it would give a
                // wrong one.
                ASSERT_EQ(line.size(), 32u) << "the saver stopped: '" << line << "'";
                CheckId id;
                // The widths split the digits in the middle: sixteen digits ending in 1 followed
                // by sixteen ending in 2 give high 1 and low 2.
                std::sscanf(line.c_str(), "%16" SCNx64 "%16" SCNx64, &id.high, &id.low);
                reported.insert(id);
            }
            saver.Kill();
        }
        // This opens the file as the kill left it, so SQLite recovers from the log first and then
        // checks every page. A sound database answers with the single row "ok".
        EXPECT_EQ(Raw(file).Text("PRAGMA integrity_check"), "ok");
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        const CardBook book = Must(store.Load());
        ASSERT_EQ(book.children.size(), 1u);
        // The test goes one way only: what was reported must be kept. The file may hold more,
        // since a save can be complete before its line is read. The kill ends the process but not
        // the system, so this says nothing about a loss of power.
        std::set<CheckId> kept;
        for (const CheckRecord& record : book.children[0].checks)
            kept.insert(record.id);
        for (CheckId id : reported)
            EXPECT_TRUE(kept.contains(id)) << std::hex << id.high << ' ' << id.low;
    }
}

TEST(CardStoreKilled, TwoSaversOnOneFileKilledTogetherKeepEveryReportedCheck) {
    Folder folder;
    const fs::path file = folder / "card.sqlite3";
    {
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        // The file and its one child are there before either saver starts, and the count further
        // down expects that both saved to this child and added none.
        ASSERT_EQ(store.Save({}, Must(Add({}, u"たろう"))), std::nullopt);
    }
    std::set<CheckId> reported;
    {
        // Both are asked to save at once, so their saves overlap; the last request is left
        // unanswered, and the kill lands inside or just before those saves.
        Tool first({"save-loop", file.string(), "1", "paced"});
        Tool second({"save-loop", file.string(), "2", "paced"});
        // Each round nudges both savers before reading from either, so the two saves compete for
        // the file. Reading both answers before the next round keeps the savers in step.
        for (int i = 0; i < 30; ++i) {
            first.Nudge();
            second.Nudge();
            for (Tool* saver : {&first, &second}) {
                const std::string line = saver->Line();
                ASSERT_EQ(line.size(), 32u) << "a saver stopped: '" << line << "'";
                CheckId id;
                std::sscanf(line.c_str(), "%16" SCNx64 "%16" SCNx64, &id.high, &id.low);
                reported.insert(id);
            }
        }
        // These two requests are never read, so no promise is attached to them: their checks may
        // be in the file or not. Waiting for the answers would move the kill past the saves it is
        // meant to interrupt.
        first.Nudge();
        second.Nudge();
        first.Kill();
        second.Kill();
    }
    EXPECT_EQ(Raw(file).Text("PRAGMA integrity_check"), "ok");
    CardStore store;
    ASSERT_EQ(store.Open(file), std::nullopt);
    const CardBook book = Must(store.Load());
    ASSERT_EQ(book.children.size(), 1u);
    std::set<CheckId> kept;
    for (const CheckRecord& record : book.children[0].checks)
        kept.insert(record.id);
    // 30 rounds of two savers give 60 ids. As this is a set, a smaller number would mean that two
    // saves reported the same id.
    EXPECT_EQ(reported.size(), 60u);
    for (CheckId id : reported)
        EXPECT_TRUE(kept.contains(id)) << std::hex << id.high << ' ' << id.low;
}

TEST(CardStoreTwoWindows, EachKeepsWhatTheOtherSaved) {
    Folder folder;
    const fs::path file = folder / "card.sqlite3";
    CardBook start = Must(Add(Must(Add({}, u"たろう")), u"はなこ"));
    {
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        ASSERT_EQ(store.Save({}, start), std::nullopt);
    }
    // Two windows on the same file, each changing the book it loaded; the file ends with both
    // windows' changes, as a merge of the two books has them.
    CardStore stores[2];
    CardBook books[2];
    for (int w = 0; w < 2; ++w) {
        ASSERT_EQ(stores[w].Open(file), std::nullopt);
        books[w] = Must(stores[w].Load());
    }
    struct Step {
        int window;
        const char* what;
        std::function<Result<CardBook>(const CardBook&)> change;
    };
    // The order mixes the windows on purpose for the outcome: window 0's last check is saved after
    // window 1 has removed はなこ, whom window 0's book still has, and that save must not bring her
    // back.
    const Step steps[] = {
        {0, "a check", [](const CardBook& b) { return Record(b, Check(Seven, 8000, {}, 1)); }},
        {1, "another check",
         [](const CardBook& b) { return Record(b, Check(SevenDown, 9000, {2}, 2)); }},
        {1, "a child", [](const CardBook& b) { return Add(b, u"じろう"); }},
        {0, "another child", [](const CardBook& b) { return Add(b, u"さぶろう"); }},
        {0, "targets",
         [](const CardBook& b) {
             return SetTargets(b, {80, 100, 120, 700});
         }},
        {1, "a removal", [](const CardBook& b) { return RemoveChild(b, IdOf(b, u"はなこ")); }},
        {0, "a third check",
         [](const CardBook& b) { return Record(b, Check(All, 70'000, {}, 3)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const CardBook next = Must(step.change(books[step.window]));
        ASSERT_EQ(stores[step.window].Save(books[step.window], next), std::nullopt);
        // Each window goes on from its own book, not from what the file now holds.
        books[step.window] = next;
    }
    // The expected book is worked out by the core without the store. たろう ends with three checks, 1
    // and 3 from window 0 and 2 from window 1.
    const CardBook together = Must(Merge(books[0], books[1]));
    CardStore fresh;
    ASSERT_EQ(fresh.Open(file), std::nullopt);
    EXPECT_TRUE(Must(fresh.Load()) == together);
    EXPECT_EQ(Named(together, u"たろう")->checks.size(), 3u);
}

// Another kuku on the same file, a real second process, changes the records while this one still
// holds the book it loaded: this store sees that the other wrote, and its own change is made on
// the records as the other left them, so nothing the other removed comes back and nothing it
// saved is lost.
TEST(CardStoreTwoProcesses, AChangeOnAnOldBookIsMadeOnTheRecordsAsTheOtherLeftThem) {
    struct Case {
        const char* what;
        std::vector<std::string> other; // card_store_tool's command, before the file
        CardStore::Operation mine;
        std::optional<Refusal> refused;
        std::function<void(const CardBook&)> expect;
    };
    // Makes an operation that finds its child by name in whatever book it is given. That matters
    // because Change may run it on a newer book than the caller held: if the child has gone, it
    // refuses instead of recording for someone else. The name is copied into the operation, which
    // then does not depend on the caller's text.
    auto recordFor = [](std::u16string_view name, CheckRecord record) {
        return [name = std::u16string(name), record](const CardBook& book) -> Result<CardBook> {
            const Child* child = Named(book, name);
            if (!child)
                return Refusal::NoSuchChild;
            return Record(Must(Choose(book, child->id)), record);
        };
    };
    const CheckRecord mine = Check(SevenDown, 9000, {}, 7);
    const Case cases[] = {
        {"the other removes the child this one saves a check for",
         {"remove-child", "たろう"},
         recordFor(u"たろう", mine),
         Refusal::NoSuchChild,
         [](const CardBook& book) {
             EXPECT_EQ(Named(book, u"たろう"), nullptr);
             EXPECT_EQ(book.removedChildren.size(), 1u);
         }},
        {"the other removes the child, this one saves a check for the child it held by id",
         {"remove-child", "たろう"},
         [&](const CardBook& book) {
             // Unlike recordFor, this records for whoever is chosen in the book the operation
             // gets, and after the other's removal that is はなこ.
             return Record(book, mine); // たろう is chosen in the book held
         },
         std::nullopt,
         [](const CardBook& book) {
             // The choice moved to the child left, who takes the check; たろう stays gone.
             EXPECT_EQ(Named(book, u"たろう"), nullptr);
             ASSERT_NE(Named(book, u"はなこ"), nullptr);
             EXPECT_EQ(Named(book, u"はなこ")->checks.size(), 1u);
         }},
        {"the other saves a check while this one takes one back",
         {"record", "たろう", "5"},
         [](const CardBook& book) {
             return RemoveCheck(book, IdOf(book, u"たろう"), CheckId{0, 1});
         },
         std::nullopt,
         [](const CardBook& book) {
             const Child* taro = Named(book, u"たろう");
             // ASSERT leaves only this lambda, not the test; it is here to keep the lines below
             // from using a null child.
             ASSERT_NE(taro, nullptr);
             ASSERT_EQ(taro->checks.size(), 1u);
             // The low half is the 5 passed on the tool's command line. The high half has to agree
             // with the one the tool uses.
             EXPECT_EQ(taro->checks[0].id, (CheckId{0x70015, 5}));
             // The check taken back leaves its id behind in the child's list of removals, which is
             // what keeps an older copy of it out later.
             EXPECT_EQ(taro->removedChecks, std::vector<CheckId>{(CheckId{0, 1})});
         }},
        {"the other saves a check while this one saves another",
         {"record", "はなこ", "6"},
         recordFor(u"たろう", mine),
         std::nullopt,
         [&](const CardBook& book) {
             EXPECT_EQ(Named(book, u"たろう")->checks.size(), 2u);
             EXPECT_EQ(Named(book, u"はなこ")->checks.size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path file = folder / "card.sqlite3";
        CardBook start = Must(Add(Must(Add({}, u"たろう")), u"はなこ"));
        start = Must(Record(start, Check(Seven, 8000, {}, 1)));
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        ASSERT_EQ(store.Save({}, start), std::nullopt);
        const CardBook held = Must(store.Load());
        // The store's own save and load do not count as a change made elsewhere.
        EXPECT_FALSE(store.ChangedElsewhere());

        std::vector<std::string> arguments = c.other;
        // The file goes in after the command word: {"record", "たろう", "5"} becomes record, the
        // path, たろう, 5.
        arguments.insert(arguments.begin() + 1, file.string());
        Tool other(arguments);
        EXPECT_EQ(other.Rest(), "");
        // The other process has to be finished before the store is asked, or its write might not
        // have happened yet.
        ASSERT_EQ(other.Wait(), 0);
        EXPECT_TRUE(store.ChangedElsewhere());

        // Change gets the operation and not a finished book, so it can load what the other process
        // left and apply the operation to that. The held book is out of date by now.
        const CardStore::Outcome outcome = store.Change(held, c.mine);
        EXPECT_EQ(outcome.refused, c.refused);
        // The records are loaded afresh even when the operation is then refused, so the outcome
        // carries the current book in both cases and the store has caught up with the other's
        // write.
        EXPECT_TRUE(outcome.reloaded);
        EXPECT_FALSE(store.ChangedElsewhere());
        c.expect(outcome.book);
        // What this store holds now is what the disk has, as a fresh process loads it.
        CardStore fresh;
        ASSERT_EQ(fresh.Open(file), std::nullopt);
        const CardBook kept = Must(fresh.Load());
        // The same expectations are put to the outcome and to the disk, and comparing the shown
        // text catches differences they do not mention.
        c.expect(kept);
        EXPECT_EQ(Shown(kept), Shown(outcome.book));
    }
}

TEST(CardStoreSchema, ANewOrEmptyFileBecomesTheCurrentVersion) {
    Folder folder;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "no file");
        const fs::path file = folder / (empty ? "empty.sqlite3" : "new.sqlite3");
        // An existing file of zero bytes is a valid empty database to SQLite, so it takes another
        // way into Open than a missing file but must end the same.
        if (empty)
            Write(file, "");
        {
            CardStore store;
            ASSERT_EQ(store.Open(file), std::nullopt);
            EXPECT_TRUE(Must(store.Load()) == CardBook{});
        }
        // The store above is closed by now, so these values are read from the file by a connection
        // that knows nothing of kuku's settings. WAL mode is recorded in the file itself and is
        // seen here for that reason.
        Raw raw(file);
        EXPECT_EQ(raw.Text("PRAGMA user_version"), "3");
        EXPECT_EQ(raw.Text("PRAGMA application_id"), "1802857333");
        EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
        // The names are sorted in the inner query and joined in the outer one, which gives one
        // text to compare. Indexes are left out, so adding one does not break this, but adding a
        // table does.
        EXPECT_EQ(raw.Text("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema "
                           "WHERE type = 'table' ORDER BY name)"),
                  "checks children removed_checks removed_children settings");
    }
}

// A kuku database with a few checks, closed, its log folded back into the file.
void MakeKukuFile(const fs::path& file) {
    CardStore store;
    ASSERT_EQ(store.Open(file), std::nullopt);
    CardBook book = Must(Add({}, u"たろう"));
    // The size matters to the cases that damage the file. A check of all rows lists 81 facts, 81 *
    // 3 + 80 = 323 characters, so 200 of them take over 64,000 bytes. That is many pages, and half
    // the file or one page is a real loss.
    for (std::uint64_t n = 1; n <= 200; ++n)
        book = Must(Record(book, Check(All, 80'000, {}, n)));
    ASSERT_EQ(store.Save({}, book), std::nullopt);
}

TEST(CardStoreSchema, FilesItCannotUseAreRefusedAndLeftAsTheyWere) {
    Folder folder;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a newer kuku's database",
         [](const fs::path& f) {
             // Version 4 is one above the version 3 that this store writes, the nearest one it
             // must leave alone. The application id is kuku's own, so only the version tells the
             // file apart.
             Raw(f).Run("PRAGMA application_id = 1802857333; PRAGMA user_version = 4; "
                        "CREATE TABLE later (x)");
         },
         Refusal::RecordsNewer},
        {"a newer kuku's database in WAL mode",
         [](const fs::path& f) {
             // In WAL mode even a reader may create the log and shared memory files beside the
             // database, so this case also tests the count of files below.
             Raw(f).Run("PRAGMA journal_mode = WAL; PRAGMA application_id = 1802857333; "
                        "PRAGMA user_version = 7; CREATE TABLE later (x)");
         },
         Refusal::RecordsNewer},
        {"not SQLite", [](const fs::path& f) { Write(f, "{\"format\": \"kuku-card\"}\n"); },
         Refusal::NotCardFile},
        {"another program's database",
         [](const fs::path& f) {
             Raw(f).Run("CREATE TABLE notes (text); INSERT INTO notes "
                        "VALUES ('x')");
         },
         Refusal::NotCardFile},
        {"another application id",
         [](const fs::path& f) { Raw(f).Run("PRAGMA application_id = 42; CREATE TABLE t (x)"); },
         Refusal::NotCardFile},
        {"a kuku database cut short",
         [](const fs::path& f) {
             MakeKukuFile(f);
             // The header at the start survives and still says how long the file should be, so it
             // is recognised as kuku's and found broken, not taken for something else.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         Refusal::RecordsBroken},
        {"only the start of a header",
         [](const fs::path& f) { Write(f, std::string("SQLite format 3\0\x10\0", 19)); },
         Refusal::RecordsBroken},
        {"a kuku database with a page overwritten",
         [](const fs::path& f) {
             MakeKukuFile(f);
             std::string bytes = Bytes(f);
             // Overwrites bytes 8 to 299 of the second 4096-byte stretch of the file. The first
             // 4096 bytes, with the header and application id, stay whole, so the answer is a
             // broken kuku file and not a foreign one.
             std::fill(bytes.begin() + 4096 + 8, bytes.begin() + 4096 + 300, '\x5a');
             Write(f, bytes);
         },
         Refusal::RecordsBroken},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder to itself, so the count of entries covers this database and what
        // might appear beside it.
        const fs::path file = folder / "case" / std::to_string(++n).c_str() / "card.sqlite3";
        fs::create_directories(file.parent_path());
        c.make(file);
        const std::string before = Bytes(file);
        // Counted as well as the bytes, because a journal or log left beside the file would not
        // change the file itself.
        const auto filesBefore = std::distance(fs::directory_iterator(file.parent_path()), {});

        CardStore store;
        EXPECT_EQ(store.Open(file), c.refusal);
        EXPECT_FALSE(store.IsOpen());
        // After a refused Open, saving and loading give their own refusals, not the reason Open
        // gave: the caller has to keep that reason if it wants to show it.
        EXPECT_EQ(store.Save({}, Must(Add({}, u"たろう"))), Refusal::RecordsNotSaved);
        ASSERT_FALSE(store.Load().Ok());
        EXPECT_EQ(store.Load().Why(), Refusal::RecordsNotOpened);

        // Compared after Save and Load as well, so none of the three calls may have touched the
        // file. The store still exists here, so anything it keeps beside the file would be counted
        // too.
        EXPECT_EQ(Bytes(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), filesBefore);
    }
    EXPECT_EQ(RefusalText(Refusal::RecordsBroken), u"きろくの　ファイルが　こわれています");
    EXPECT_EQ(RefusalText(Refusal::RecordsNewer),
              u"あたらしい　kuku の　きろくです。kuku を　あたらしく　してください");
}

TEST(CardStoreSchema, AFolderInsteadOfAFileIsRefused) {
    Folder folder;
    fs::create_directories(folder / "card.sqlite3");
    CardStore store;
    // A folder can never be a database, so this is a file that cannot be opened and not broken
    // records.
    EXPECT_EQ(store.Open(folder / "card.sqlite3"), Refusal::RecordsNotOpened);
    EXPECT_EQ(RefusalText(Refusal::RecordsNotOpened), u"きろくの　ファイルを　ひらけません");
}

// Keeps the book's own order, so a comparison checks the order of the children as well as who was
// read.
std::vector<std::u16string> NamesOf(const CardBook& book) {
    std::vector<std::u16string> names;
    for (const Child& child : book.children)
        names.push_back(child.name);
    return names;
}

// Every way the card's database can fail to keep the card: nothing is written to it, and what
// it holds is read as far as it reads, for the card to show.
TEST(CardStoreDamaged, WhatCanBeReadIsReadAndTheFileIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::optional<Refusal> why;
        std::vector<std::u16string> read;
    };
    const Case cases[] = {
        {"random bytes", test_support::WriteRandomBytes, Refusal::NotCardFile, {}},
        {"a page of はなこ's checks overwritten",
         test_support::KeepClassWithAPageOverwritten,
         Refusal::RecordsBroken,
         {u"じろう", u"たろう"}},
        {"a row no check could be",
         [](const fs::path& f) {
             test_support::KeepClass(f);
             // One impossible name spoils one row and leaves the database itself sound. はなこ is
             // then missing from what is read, while the other two come through.
             Raw(f).Run("UPDATE children SET name = '' WHERE name = 'はなこ'");
         },
         Refusal::RecordsBroken,
         {u"じろう", u"たろう"}},
        {"a newer kuku's database", test_support::KeepNewerClass, Refusal::RecordsNewer, {}},
    };
    Folder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / "damaged" / std::to_string(++n).c_str() / "card.sqlite3";
        fs::create_directories(file.parent_path());
        c.make(file);
        const std::string before = Bytes(file);

        CardStore store;
        // Some damage shows when the file is opened and some only when its rows are read, so if
        // Open accepts the file the reason is taken from Load. Either one may refuse, but one of
        // them must.
        std::optional<Refusal> refused = store.Open(file);
        if (!refused)
            refused = store.Load().Ok() ? std::nullopt : std::optional(store.Load().Why());
        EXPECT_TRUE(refused.has_value());
        // Reading what can be read works on the path alone, so it does not depend on the store
        // having opened.
        const ReadBack back = ReadWhatCan(file);
        EXPECT_EQ(back.why, c.why);
        EXPECT_EQ(NamesOf(back.book), c.read);
        // A child that is read at all is read with all 120 checks; a child with part of its checks
        // would look whole to whoever sees the card.
        for (const Child& child : back.book.children)
            EXPECT_EQ(child.checks.size(), 120U);
        EXPECT_EQ(Bytes(file), before);
    }
}

TEST(CardStoreDamaged, AFolderThatCannotBeWrittenIsReadWhole) {
    Folder folder;
    const fs::path file = folder / "locked" / "card.sqlite3";
    fs::create_directories(file.parent_path());
    const CardBook book = test_support::KeepClass(file);
    const std::string before = Bytes(file);
    {
        // The lock lives in this inner block so that it is lifted before Folder removes the
        // directory, which would fail on files that cannot be changed.
        const test_support::Immutable locked({file, file.parent_path()});
        // Not every file system or user can set the attribute. Without it the folder could be
        // written and the expectations below would not hold, so the test is skipped, not failed.
        if (!locked.Made())
            GTEST_SKIP() << "this file system keeps no immutable attribute";
        CardStore store;
        EXPECT_NE(store.Open(file), std::nullopt);
        const ReadBack back = ReadWhatCan(file);
        // There is no reason to report because the records themselves are sound: only opening them
        // for saving fails.
        EXPECT_EQ(back.why, std::nullopt);
        EXPECT_EQ(Shown(back.book), Shown(book));
        EXPECT_EQ(Bytes(file), before);
        // A new database would go into the same locked folder, so starting afresh has to report
        // failure too.
        EXPECT_FALSE(StartAfresh(file, {}).Ok());
    }
    EXPECT_EQ(Bytes(file), before);
}

// Starting afresh makes the next numbered database beside the first, which the store takes from
// then on; nothing else in the folder is touched, and a start cut short is not taken.
TEST(CardStoreDamaged, StartingAfreshMakesTheNextDatabaseBesideIt) {
    Folder folder;
    const fs::path first = folder / "card.sqlite3";
    Write(first, "not a database");
    EXPECT_EQ(CurrentCardStorePath(first), first);
    // If this unfinished file counted, the current path would not stay with the first database and
    // the next number would be 10. Both it and the file with a letter for a number must be passed
    // over.
    Write(folder / "card-9.sqlite3.part", "cut short");
    Write(folder / "card-x.sqlite3", "not ours");

    const CardBook book = Must(Add({}, u"たろう"));
    const Result<fs::path> second = StartAfresh(first, book);
    ASSERT_TRUE(second.Ok());
    // The numbering starts at 2, as the plain card.sqlite3 stands for the first.
    EXPECT_EQ(second.Value(), folder / "card-2.sqlite3");
    EXPECT_EQ(CurrentCardStorePath(first), second.Value());
    {
        CardStore store;
        ASSERT_EQ(store.Open(second.Value()), std::nullopt);
        EXPECT_EQ(Shown(Must(store.Load())), Shown(book));
    }
    // The first path is passed again, not the second: callers keep one fixed path, and the highest
    // numbered database is worked out from the folder each time. With card-2 present the next is
    // card-3.
    const Result<fs::path> third = StartAfresh(first, {});
    ASSERT_TRUE(third.Ok());
    EXPECT_EQ(third.Value(), folder / "card-3.sqlite3");
    EXPECT_EQ(CurrentCardStorePath(first), third.Value());
    EXPECT_EQ(Bytes(first), "not a database");
    std::set<std::string> names;
    // Folder has only operator/, so "." is how the test gets at the directory itself.
    for (const auto& entry : fs::directory_iterator(folder / "."))
        names.insert(entry.path().filename().string());
    // The full list also shows that no log, journal or temporary file of the two new databases is
    // left, and that the files passed over were not tidied away.
    EXPECT_EQ(names, (std::set<std::string>{"card.sqlite3", "card-2.sqlite3", "card-3.sqlite3",
                                            "card-9.sqlite3.part", "card-x.sqlite3"}));
}

// A database of the kuku before ids, as it wrote it: carried forward, every child and check is
// kept, each child with the id its name gives (so that another device's records of it meet it in
// a merge), the choice by that id, and a check recorded by a clock set far ahead no longer the
// newest for good.
TEST(CardStoreSchema, AVersion1DatabaseIsCarriedForwardWithEveryChildAndCheck) {
    Folder folder;
    const fs::path file = folder / "card.sqlite3";
    {
        Raw raw(file);
        // The old layout is written out by hand because the store makes only the current one. Here
        // children are known by number and name, and the choice is a name. Keep this text as it is
        // when the current layout changes: it stands for files that already exist.
        raw.Run(R"sql(
            PRAGMA journal_mode = WAL;
            PRAGMA application_id = 1802857333;
            CREATE TABLE settings (id INTEGER PRIMARY KEY CHECK (id = 1), chosen TEXT NOT NULL,
                ascending_tenths INTEGER NOT NULL, descending_tenths INTEGER NOT NULL,
                shuffled_tenths INTEGER NOT NULL, all_rows_tenths INTEGER NOT NULL) STRICT;
            CREATE TABLE children (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE) STRICT;
            CREATE TABLE checks (id BLOB PRIMARY KEY CHECK (length(id) = 16),
                child INTEGER NOT NULL REFERENCES children (id) ON DELETE CASCADE,
                mode TEXT NOT NULL, row INTEGER NOT NULL, "order" TEXT NOT NULL,
                recorded_at INTEGER NOT NULL, date TEXT NOT NULL, duration_ms INTEGER NOT NULL,
                target_tenths INTEGER NOT NULL, asked TEXT NOT NULL, missed TEXT NOT NULL) STRICT;
            CREATE INDEX checks_by_child ON checks (child, recorded_at, id);
            INSERT INTO settings VALUES (1, 'はなこ', 90, 120, 150, 850);
            INSERT INTO children VALUES (1, 'たろう'), (2, 'はなこ');
            INSERT INTO checks VALUES
                (X'00000000000000000000000000000001', 1, 'listener', 7, 'ascending',
                 1700000060000, '2026-12-16', 8000, 100,
                 '7x1 7x2 7x3 7x4 7x5 7x6 7x7 7x8 7x9', '7x3'),
                (X'00000000000000000000000000000002', 1, 'practice', 0, 'ascending',
                 1700000120000, '2026-12-16', 20000, 0, '7x3 6x8', ''),
                (X'00000000000000000000000000000003', 2, 'alone', 0, 'ascending',
                 99999999999999, '5138-11-16', 84000, 850,
                 '1x1 1x2 1x3 1x4 1x5 1x6 1x7 1x8 1x9 2x1 2x2 2x3 2x4 2x5 2x6 2x7 2x8 2x9 '
                 || '3x1 3x2 3x3 3x4 3x5 3x6 3x7 3x8 3x9 4x1 4x2 4x3 4x4 4x5 4x6 4x7 4x8 4x9 '
                 || '5x1 5x2 5x3 5x4 5x5 5x6 5x7 5x8 5x9 6x1 6x2 6x3 6x4 6x5 6x6 6x7 6x8 6x9 '
                 || '7x1 7x2 7x3 7x4 7x5 7x6 7x7 7x8 7x9 8x1 8x2 8x3 8x4 8x5 8x6 8x7 8x8 8x9 '
                 || '9x1 9x2 9x3 9x4 9x5 9x6 9x7 9x8 9x9', '');
            PRAGMA user_version = 1;
        )sql");
    }
    // Taken before Open, since Open does the carrying forward; the new stamp must fall between
    // this moment and a minute after it.
    const std::int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    CardStore store;
    ASSERT_EQ(store.Open(file), std::nullopt);
    const CardBook book = Must(store.Load());
    // The file goes from version 1 to 3 in one Open.
    EXPECT_EQ(Raw(file).Text("PRAGMA user_version"), "3");

    ASSERT_EQ(book.children.size(), 2u);
    const Child* taro = FindChild(book, LegacyChildId(u"たろう"));
    const Child* hanako = FindChild(book, LegacyChildId(u"はなこ"));
    ASSERT_NE(taro, nullptr);
    ASSERT_NE(hanako, nullptr);
    // The old settings named the chosen child as はなこ; the choice is now her id.
    EXPECT_EQ(book.chosen, hanako->id);
    EXPECT_EQ(book.targets, (Targets{90, 120, 150, 850}));
    ASSERT_EQ(taro->checks.size(), 2u);
    EXPECT_EQ(taro->checks[0].stamp, 1700000060000) << "ordered as it was recorded";
    // The third fact of the old text '7x1 7x2 7x3 …' is 7x3, and it is marked false because the
    // missed column lists it.
    EXPECT_EQ(taro->checks[0].asked[2], (AskedFact{{7, 3}, false}));
    EXPECT_EQ(taro->checks[1].mode, CheckMode::Practice);
    ASSERT_EQ(hanako->checks.size(), 1u);
    EXPECT_EQ(hanako->checks[0].recordedAtMs, 99999999999999) << "kept as it was";
    // The recorded time 99999999999999 lies in the year 5138. As a stamp it would sort after every
    // later check, so the stamp is the time of carrying forward, while recordedAtMs still shows
    // what the old clock said.
    EXPECT_GE(hanako->checks[0].stamp, before) << "but ordered from when it was carried forward";
    EXPECT_LE(hanako->checks[0].stamp, before + 60'000);

    // The same たろう from another device's version 1 file is the same child.
    const std::string older =
        R"({"format":"kuku-card","version":1,"children":[{"name":"たろう","checks":[)"
        R"({"id":"00000000000000000000000000000009","mode":"listener","row":7,)"
        R"("order":"descending","recordedAt":1700000180000,"date":"2026-12-16",)"
        R"("durationMs":9000,"targetTenths":120,)"
        R"("asked":"7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1","missed":""}]}]})";
    // たろう's id comes from his name alone, so the file's child and the one in the database agree on
    // it: still two children, and 2 + 1 = 3 checks for him.
    const CardBook merged = Must(Import(book, older, before));
    ASSERT_EQ(merged.children.size(), 2u);
    EXPECT_EQ(FindChild(merged, taro->id)->checks.size(), 3u);
    ASSERT_EQ(store.Save(book, merged), std::nullopt);
    CardStore fresh;
    ASSERT_EQ(fresh.Open(file), std::nullopt);
    EXPECT_TRUE(Must(fresh.Load()) == merged);
}

TEST(CardStoreRemovals, ARemovalIsKeptAndNothingWrittenAfterBringsItBack) {
    Folder folder;
    const fs::path file = folder / "card.sqlite3";
    CardBook book = Must(Add(Must(Add({}, u"たろう")), u"はなこ"));
    book = Must(Record(book, Check(Seven, 100, {}, 1)));
    book = Must(Record(book, Check(Seven, 8000, {}, 2)));
    CardStore store;
    ASSERT_EQ(store.Open(file), std::nullopt);
    ASSERT_EQ(store.Save({}, book), std::nullopt);
    // Exported before anything is removed, so this text still holds check 1 and はなこ when it is
    // imported at the end.
    const std::string oldFile = Export(book).Value();

    const ChildId taro = IdOf(book, u"たろう"), hanako = IdOf(book, u"はなこ");
    const CardBook takenBack = Must(RemoveCheck(book, taro, CheckId{0, 1}));
    // Each save passes the book of the step before as the old one, so the file records the two
    // removals one after the other.
    ASSERT_EQ(store.Save(book, takenBack), std::nullopt);
    const CardBook gone = Must(RemoveChild(takenBack, hanako));
    ASSERT_EQ(store.Save(takenBack, gone), std::nullopt);
    EXPECT_TRUE(Must(store.Load()) == gone);

    // A second window still holding the old book saves a check for the child the first removed,
    // and its old book's check: neither comes back.
    CardBook stale = Must(Choose(book, hanako));
    // The stale book has はなこ chosen, so check 3 goes to a child the file has marked as removed.
    // The save succeeds, but neither she nor the check appears.
    const CardBook staleNext = Must(Record(stale, Check(SevenDown, 9000, {}, 3)));
    ASSERT_EQ(store.Save(stale, staleNext), std::nullopt);
    EXPECT_TRUE(Must(store.Load()) == Must(Merge(gone, CardBook{})));
    EXPECT_EQ(FindChild(Must(store.Load()), hanako), nullptr);

    // Nor does the old file imported again.
    const CardBook imported = Must(Import(gone, oldFile, TestNow));
    // Importing the old file gives exactly the same book, because all it would add is held back by
    // the recorded removals.
    EXPECT_TRUE(imported == gone);
    ASSERT_EQ(store.Save(gone, imported), std::nullopt);
    EXPECT_TRUE(Must(store.Load()) == gone);
}

TEST(CardStoreHostileRows, WhatNoCheckCouldHaveMadeIsRefusedNotShown) {
    Folder folder;
    // Each case is another program's change to a sound database.
    struct Case {
        const char* what;
        const char* sql;
    };
    // Some changes need their arithmetic followed. The text substr(asked, 5) drops the first four
    // characters, "7x1 ", leaving eight facts; putting '7x2 ' in front makes nine again, but with
    // 7x2 twice and 7x1 missing. The 40 added children join たろう to make 41. Conditions such as row
    // = 7 pick one of the checks saved below.
    const Case cases[] = {
        {"a name with markup", "UPDATE children SET name = '<b>たろう</b>'"},
        {"an empty name", "UPDATE children SET name = ''"},
        {"spaces around a name", "UPDATE children SET name = ' たろう '"},
        {"a control character", "UPDATE children SET name = 'た' || char(7) || 'ろう'"},
        {"a direction override", "UPDATE children SET name = 'た' || char(8238) || 'ろう'"},
        {"a name too long",
         "UPDATE children SET name = 'あいうえおかきくけこさしすせそたちつてとな'"},
        {"invalid UTF-8", "UPDATE children SET name = CAST(X'e3818ffffe' AS TEXT)"},
        {"41 children",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO children (uid, name, named) SELECT randomblob(16), 'こ' || i, 0 FROM n"},
        {"a name with a zero width space",
         "UPDATE children SET name = 'た' || char(8203) || 'ろう'"},
        {"a stamp before 1970", "UPDATE checks SET stamp = -1"},
        {"an unknown mode", "UPDATE checks SET mode = 'guess'"},
        {"row ten", "UPDATE checks SET row = 10"},
        {"ぜんぶ in another order", "UPDATE checks SET \"order\" = 'descending' WHERE row = 0"},
        {"a fact left out", "UPDATE checks SET asked = substr(asked, 5) WHERE row = 7"},
        {"a fact asked twice",
         "UPDATE checks SET asked = '7x2 ' || substr(asked, 5) WHERE row = 7"},
        {"a miss not asked", "UPDATE checks SET missed = '3x3' WHERE row = 7"},
        {"a fact 7x0", "UPDATE checks SET missed = '7x0' WHERE row = 7"},
        {"facts joined oddly", "UPDATE checks SET asked = replace(asked, ' ', ',') WHERE row = 7"},
        {"a thirteenth month", "UPDATE checks SET date = '2026-13-01'"},
        {"a date in words", "UPDATE checks SET date = 'yesterday'"},
        {"a negative time", "UPDATE checks SET duration_ms = -1"},
        {"a time of years", "UPDATE checks SET duration_ms = 100000000000"},
        {"no target", "UPDATE checks SET target_tenths = 0 WHERE row = 7"},
        {"a practice with a target",
         "UPDATE checks SET target_tenths = 100 WHERE mode = 'practice'"},
        {"a check of nobody",
         "PRAGMA foreign_keys = OFF; UPDATE checks SET child = 99 WHERE row = 7"},
        {"the tables another program's", "DROP TABLE checks; CREATE TABLE checks (x)"},
        {"no table of checks", "DROP TABLE checks"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / ("card" + std::to_string(++n) + ".sqlite3").c_str();
        {
            CardStore store;
            ASSERT_EQ(store.Open(file), std::nullopt);
            // One child with a check of a single row, a check of all rows and a practice, so each
            // change in the table finds a row to spoil. An UPDATE that matched nothing would leave
            // a sound file, and the case would fail at Load.
            CardBook book = Must(Add({}, u"たろう"));
            book = Must(Record(book, Check(Seven, 8000, {3}, 1)));
            book = Must(Record(book, Check(All, 80'000, {}, 2)));
            book = Must(Record(book, Practice({{7, 3}}, {}, 3)));
            ASSERT_EQ(store.Save({}, book), std::nullopt);
        }
        Raw(file).Run(c.sql);
        // Taken after the other program's change, so the comparison at the end asks whether kuku
        // left the spoiled file as it found it.
        const std::string before = Bytes(file);

        CardStore store;
        // Open accepts these files: version and application id are right, and the bad values come
        // to light when Load reads the rows.
        ASSERT_EQ(store.Open(file), std::nullopt);
        const Result<CardBook> loaded = store.Load();
        ASSERT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.Why(), Refusal::RecordsBroken);
        Tool fresh({"show", file.string()});
        EXPECT_EQ(fresh.Rest(), "");
        // The tool leaves with code 2, which waitpid reports in the second byte of the status, and
        // it prints nothing, not even the rows that were sound.
        EXPECT_EQ(fresh.Wait(), 2 << 8);
        EXPECT_EQ(Bytes(file), before);
    }
}

// Settings are loaded by the card's one rule (card::Kept), as the page loads its own: a choice of
// no child's is the first child, a target out of range the default.
TEST(CardStoreSettings, WhatTheCardCannotUseLoadsAsTheCardsRuleSays) {
    Folder folder;
    const char* const changes[] = {
        "UPDATE settings SET chosen = 'だれか'",
        "UPDATE settings SET chosen = '0123456789abcdef0123456789abcdef'",
        "UPDATE settings SET ascending_tenths = 0",
        "UPDATE settings SET all_rows_tenths = 6001",
    };
    int n = 0;
    for (const char* sql : changes) {
        SCOPED_TRACE(sql);
        const fs::path file = folder / ("kept" + std::to_string(++n) + ".sqlite3").c_str();
        {
            CardStore store;
            ASSERT_EQ(store.Open(file), std::nullopt);
            // たろう is added first, yet あきら is the first child in the book's order. With たろう chosen,
            // falling back to the first child gives a different name and can be seen.
            CardBook book = Must(Add(Must(Add({}, u"たろう")), u"あきら"));
            book = Must(Choose(book, IdOf(book, u"たろう")));
            book = Must(SetTargets(book, {90, 120, 150, 850}));
            ASSERT_EQ(store.Save({}, book), std::nullopt);
        }
        Raw(file).Run(sql);
        CardStore store;
        ASSERT_EQ(store.Open(file), std::nullopt);
        const Result<CardBook> loaded = store.Load();
        ASSERT_TRUE(loaded.Ok());
        const CardBook& book = loaded.Value();
        ASSERT_TRUE(book.chosen);
        // The changed column is found from the SQL text: a case about the choice expects the
        // targets untouched, and a case about a target expects the choice untouched.
        const bool choiceChanged = std::string_view(sql).find("chosen") != std::string_view::npos;
        EXPECT_EQ(FindChild(book, *book.chosen)->name, choiceChanged ? u"あきら" : u"たろう");
        // When one target is out of range the expected result is the whole default set, not the
        // saved targets with one value replaced.
        EXPECT_EQ(book.targets, (choiceChanged ? Targets{90, 120, 150, 850} : Targets{}));
    }
}

TEST(CardStoreLocation, TheUsersDataFolder) {
    struct Case {
        const char* xdgDataHome; // nullptr: unset
        const char* home;
        fs::path expected;
    };
    // An XDG_DATA_HOME that is empty or relative counts as unset and falls back to the home
    // folder. With neither variable there is no place to offer, and the path is empty.
    const Case cases[] = {
        {nullptr, "/home/hana", "/home/hana/.local/share/kuku/card.sqlite3"},
        {"/data/hana", "/home/hana", "/data/hana/kuku/card.sqlite3"},
        {"", "/home/hana", "/home/hana/.local/share/kuku/card.sqlite3"},
        {"relative/data", "/home/hana", "/home/hana/.local/share/kuku/card.sqlite3"},
        {nullptr, nullptr, ""},
    };
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The last argument, 1, replaces a value already there; with 0 the case would silently run
        // on the previous one.
        c.xdgDataHome ? setenv("XDG_DATA_HOME", c.xdgDataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(store::DefaultCardStorePath(), c.expected);
    }
    // The environment belongs to the whole process and is passed to the tools started by other
    // tests, so the values of the last case must not stay behind.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
} // namespace kuku::card
