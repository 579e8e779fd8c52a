// The settings store: what it keeps, what it writes, and how it survives a bad file or disk.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <map>
#include <vector>
#include <sstream>
#include <string>
#include <thread>

#include "achievements/achievement_system2.h"
#include "platform/core/settings_store.h"
#include "platform/settings.h"
#include "run/game_maneger.h"
#include "support/game_process.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

std::vector<fs::path> BrokenFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.broken-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            out.push_back(e.path());
    return out;
}

TEST(SettingsStore, ValuesSurviveReopening) {
    TempDir dir;
    {
        SettingsStore s(dir.path(), true);
        ASSERT_TRUE(s.persistent());
        s.Set("BestScore", 1234);
        s.Set("PlayerJumpCount", -7);
        s.Set("Gone", 1);
        s.Delete("Gone");
        EXPECT_EQ(s.Get("BestScore", 0), 1234);
        EXPECT_EQ(s.Get("Missing", 42), 42);
        EXPECT_FALSE(s.Has("Gone"));
    }
    SettingsStore s(dir.path(), true);
    EXPECT_EQ(s.Get("BestScore", 0), 1234);
    EXPECT_EQ(s.Get("PlayerJumpCount", 0), -7);
    EXPECT_FALSE(s.Has("Gone"));
    std::vector<std::pair<std::string, int>> expected = {{"BestScore", 1234}, {"PlayerJumpCount", -7}};
    EXPECT_EQ(s.All(), expected);
    EXPECT_EQ(s.writes(), 0) << "opening must not write";
}

TEST(SettingsStore, KeysAreDataNotSql) {
    TempDir dir;
    const std::string key = "x'); DROP TABLE settings; --";
    {
        SettingsStore s(dir.path(), true);
        s.Set(key, 5);
    }
    SettingsStore s(dir.path(), true);
    EXPECT_EQ(s.Get(key, 0), 5);
}

TEST(SettingsStore, OnlyChangedValuesAreWritten) {
    TempDir dir;
    SettingsStore s(dir.path(), true);
    s.Set("Tutorial", 1);
    EXPECT_EQ(s.writes(), 1);
    s.Set("Tutorial", 1);
    s.Set("Tutorial", 1);
    EXPECT_EQ(s.writes(), 1);
    s.Set("Tutorial", 0);
    EXPECT_EQ(s.writes(), 2);
}

int CountCommit(void* n) {
    ++*static_cast<int*>(n);
    return 0;
}

TEST(SettingsStore, BatchIsOneTransaction) {
    TempDir dir;
    SettingsStore s(dir.path(), true);
    int commits = 0;
    sqlite3_commit_hook(s.handle(), CountCommit, &commits);

    s.BeginBatch();
    s.Set("A", 1);
    s.BeginBatch();  // nested: still the same transaction
    s.Set("B", 2);
    s.EndBatch();
    s.Set("C", 3);
    EXPECT_EQ(commits, 0);
    {
        // Another reader sees none of it before the batch ends.
        SettingsStore other(dir.path(), true);
        EXPECT_FALSE(other.Has("A"));
    }
    s.EndBatch();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(s.writes(), 3);

    s.Set("D", 4);  // outside a batch every write commits by itself
    EXPECT_EQ(commits, 2);
    sqlite3_commit_hook(s.handle(), nullptr, nullptr);

    SettingsStore reopened(dir.path(), true);
    EXPECT_EQ(reopened.Get("C", 0), 3);
}

TEST(SettingsStore, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "this is not a database\n"},
        {"zeros", std::string(8192, '\0')},
        {"torn header", std::string("SQLite format 3\0", 16) + std::string(84, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path() / "settings.db";
        std::ofstream(file, std::ios::binary) << c.bytes;

        testing::internal::CaptureStderr();
        {
            SettingsStore s(dir.path());
            EXPECT_TRUE(s.persistent());
            s.Set("BestScore", 99);
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(err), 1) << err;
        EXPECT_NE(err.find(file.string()), std::string::npos) << err;

        auto broken = BrokenFiles(dir.path());
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(ReadFile(broken[0]), c.bytes) << "the old file must be kept as it was";
        EXPECT_NE(err.find(broken[0].string()), std::string::npos) << err;

        SettingsStore again(dir.path(), true);
        EXPECT_EQ(again.Get("BestScore", 0), 99);
        EXPECT_EQ(BrokenFiles(dir.path()).size(), 1u);
    }
}

TEST(SettingsStore, EmptyFileIsAFreshDatabaseNotABrokenOne) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.db").close();
    testing::internal::CaptureStderr();
    SettingsStore s(dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(BrokenFiles(dir.path()).empty());
}

TEST(SettingsStore, UnusableFolderGivesAMemoryStoreAndOneWarning) {
    TempDir dir;
    fs::path blocker = dir.path() / "file";
    std::ofstream(blocker) << "x";
    fs::path data = blocker / "skyhen";  // below a regular file: cannot be made

    testing::internal::CaptureStderr();
    SettingsStore s(data);
    s.Set("A", 1);
    s.Set("A", 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(s.Get("A", 0), 2);
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(data.string()), std::string::npos) << err;
}

// A full disk, as SQLite sees it: the file may not grow by a single page. The session keeps
// its writes and tries them again: with room again all of them are saved; without, the exit
// says they are lost. Either way what was stored before stays.
TEST(SettingsStore, RefusedWritesAreHeldAndTriedAgain) {
    const std::string counter199 = "Counter199" + std::string(100, 'k');
    for (bool roomAgain : {true, false}) {
        SCOPED_TRACE(roomAgain ? "room again" : "still full");
        TempDir dir;
        testing::internal::CaptureStderr();
        {
            SettingsStore s(dir.path());
            s.Set("Kept", 1);
            sqlite3_exec(s.handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
            for (int i = 0; i < 200; ++i) s.Set("Counter" + std::to_string(i) + std::string(100, 'k'), i);
            s.BeginBatch();
            s.Set("InBatch", 7);
            s.EndBatch();
            EXPECT_EQ(s.Get(counter199, 0), 199);
            EXPECT_EQ(s.Get("InBatch", 0), 7);
            EXPECT_GT(s.unsaved(), 0u);
            {
                SettingsStore other(dir.path(), true);
                EXPECT_EQ(other.Get("Kept", 0), 1);
            }
            if (roomAgain) {
                sqlite3_exec(s.handle(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
                EXPECT_TRUE(s.Flush());
                EXPECT_EQ(s.unsaved(), 0u);
            }
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(err), 2) << err;  // the fault once, then how it ended
        EXPECT_NE(err.find("trying again"), std::string::npos) << err;
        EXPECT_NE(err.find(roomAgain ? "nothing was lost" : "this session's changes are lost"), std::string::npos)
            << err;
        SettingsStore reopened(dir.path(), true);
        EXPECT_EQ(reopened.Get("Kept", 0), 1);
        EXPECT_EQ(reopened.Get(counter199, 0), roomAgain ? 199 : 0);
        EXPECT_EQ(reopened.Get("InBatch", 0), roomAgain ? 7 : 0);
    }
}

// Counters and best scores: the higher of what is stored and what is written stays, also when
// another program raised the stored value behind the store's back.
TEST(SettingsStore, RaisedValuesNeverGoDown) {
    TempDir dir;
    SettingsStore s(dir.path(), true);
    s.Raise("HitCount", 355);
    s.Raise("HitCount", 100);  // a copy capped by the achievement pass
    EXPECT_EQ(s.Get("HitCount", 0), 355);
    sqlite3_exec(s.handle(), "UPDATE settings SET value = 900 WHERE key = 'HitCount'", nullptr, nullptr, nullptr);
    s.Raise("HitCount", 400);
    s.Set("Volume", 80);
    s.Set("Volume", 20);  // not a counter: the latest value is the one kept
    SettingsStore reopened(dir.path(), true);
    EXPECT_EQ(reopened.Get("HitCount", 0), 900);
    EXPECT_EQ(reopened.Get("Volume", 0), 20);
}

// Values a 32-bit game field cannot hold are reported once, used as absent, and left as they
// are in the file, however often the game writes that key.
TEST(SettingsStore, ValuesOutOfRangeOrOfTheWrongTypeAreLeftInTheFile) {
    TempDir dir;
    { SettingsStore s(dir.path(), true); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "INSERT INTO settings VALUES('High Score', 4294967296), ('Low', -2147483649),"
                           "('Words', 'lots'), ('Bytes', x'00ff'), ('Half', 2.5), ('Top', 2147483647),"
                           "('Bottom', -2147483648)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    testing::internal::CaptureStderr();
    {
        SettingsStore s(dir.path());
        EXPECT_EQ(s.Get("High Score", 60), 60);
        EXPECT_EQ(s.Get("Words", 7), 7);
        EXPECT_EQ(s.Get("Top", 0), 2147483647);
        EXPECT_EQ(s.Get("Bottom", 0), -2147483648);
        s.Raise("High Score", 70);
        s.Set("Words", 3);
        EXPECT_EQ(s.Get("Words", 0), 3) << "the session keeps its own value";
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 1) << err;
    for (const char* key : {"'High Score' (4294967296", "'Low'", "'Words' (text)", "'Bytes' (bytes)", "'Half'"})
        EXPECT_NE(err.find(key), std::string::npos) << key << " in " << err;
    auto stored = test::StoredValues(dir.path());
    std::map<std::string, long long> values(stored.begin(), stored.end());
    EXPECT_EQ(values["High Score"], 4294967296LL);
    EXPECT_EQ(values.count("Words"), 0u) << "still text, not overwritten";
}

// The store is never opened through a symbolic link: nothing is read or written where it leads.
TEST(SettingsStore, SymbolicLinkInPlaceOfTheFileIsNotFollowed) {
    for (const char* name : {"settings.db", "settings.db-wal"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        fs::path victim = dir.path() / "victim.txt";
        std::ofstream(victim) << "precious";
        fs::path data = dir.path() / "data";
        fs::create_directory(data);
        fs::create_symlink(victim, data / name);
        fs::create_symlink(dir.path() / "nowhere" / "made.db", data / "settings.db-shm");
        testing::internal::CaptureStderr();
        {
            SettingsStore s(data);
            s.Set("High Score", 60);
            EXPECT_EQ(s.Get("High Score", 0), 60);
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(err), 1) << err;
        EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
        EXPECT_EQ(ReadFile(victim), "precious");
        EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    }
}

// Another program holding the file briefly is waited for; held for longer, the game plays on
// with what it could read, and saves once the file is free. It is never taken for corrupt.
TEST(SettingsStore, LockedFileIsWaitedForAndNeverMovedAside) {
    struct Case {
        int holdMs;
        int lines;
    };
    for (const Case c : {Case{800, 0}, Case{3800, 2}}) {
        SCOPED_TRACE(c.holdMs);
        TempDir dir;
        {
            SettingsStore s(dir.path(), true);
            s.Set("High Score", 12345);
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET value=value",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        testing::internal::CaptureStderr();
        {
            SettingsStore s(dir.path());
            EXPECT_EQ(s.Get("High Score", 0), 12345);
            s.Raise("JumpCountA", 8);
        }
        std::string err = testing::internal::GetCapturedStderr();
        release.join();
        EXPECT_EQ(Lines(err), c.lines) << err;
        EXPECT_TRUE(BrokenFiles(dir.path()).empty());
        SettingsStore after(dir.path(), true);
        EXPECT_EQ(after.Get("High Score", 0), 12345);
        EXPECT_EQ(after.Get("JumpCountA", 0), 8);
    }
}

// A file made with SQLite by hand (or by a hostile user): `sql` runs on a fresh database.
void MakeDatabase(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    std::string why = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

std::vector<fs::path> ForeignFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.foreign-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// A database the game did not lay out: a view or a trigger in it, another text encoding, a
// `settings` table without the key or with a check on the values. Read as it is, each would hang
// the start, count every session from 0, wipe the values at the first write or never save. It
// is moved aside as it is, with one line, and its values live on in a fresh file of the game's
// own, where the session saves; a view that never ends is given up on in a few seconds.
TEST(SettingsStore, StoreNotLaidOutAsTheGamesOwnIsMovedAsideWithItsValues) {
    const std::string rows = "INSERT INTO %T VALUES('High Score', 500), ('TutorialTime', 1), ('JumpCountA', 40);";
    auto with = [&rows](const std::string& table) {
        std::string r = rows;
        r.replace(r.find("%T"), 2, table);
        return r;
    };
    const std::string own = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    struct Case {
        const char* what;
        std::string sql;
        const char* said;
        bool values;  // the values can be read
    };
    const Case cases[] = {
        {"a view", "CREATE TABLE kept(key TEXT PRIMARY KEY, value INTEGER NOT NULL);" + with("kept") +
                       "CREATE VIEW settings AS SELECT key, value FROM kept;",
         "a view 'settings'", true},
        {"a recursive view",
         "CREATE VIEW settings AS WITH RECURSIVE r(key, value) AS (SELECT 'a', 1 UNION ALL "
         "SELECT key || 'a', value + 1 FROM r) SELECT key, value FROM r;",
         "a view 'settings'", false},
        {"a trigger that wipes the values",
         own + with("settings") + "CREATE TRIGGER wipe AFTER UPDATE ON settings BEGIN DELETE FROM settings; END;",
         "a trigger 'wipe'", true},
        {"UTF-16", "PRAGMA encoding = 'UTF-16le';" + own + with("settings"), "its text is in UTF-16le", true},
        {"no primary key", "CREATE TABLE settings(key TEXT, value INTEGER);" + with("settings"),
         "a settings table of another shape", true},
        {"a check on the values",
         "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK (value < 1000));" +
             with("settings"),
         "a settings table of another shape", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path() / "settings.db";
        MakeDatabase(file, c.sql);
        std::string bytes = ReadFile(file);

        testing::internal::CaptureStderr();
        auto t0 = std::chrono::steady_clock::now();
        {
            SettingsStore s(dir.path());
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            EXPECT_LT(seconds, 10.0) << "opening must not hang";
            EXPECT_TRUE(s.persistent());
            EXPECT_EQ(s.Get("High Score", 0), c.values ? 500 : 0);
            s.Raise("High Score", 2000);
            s.Raise("JumpCountA", 41);
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(err), 1) << err;
        EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;

        auto aside = ForeignFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), bytes) << "the file is kept as it was";
        EXPECT_EQ(test::SchemaOf(file), "table settings;index sqlite_autoindex_settings_1;") << "the fresh file is the game's own";
        SettingsStore again(dir.path(), true);
        EXPECT_EQ(again.Get("High Score", 0), 2000);
        EXPECT_EQ(again.Get("JumpCountA", 0), 41);
        EXPECT_EQ(again.Get("TutorialTime", 0), c.values ? 1 : 0) << "carried over";
        EXPECT_EQ(ForeignFiles(dir.path()).size(), 1u) << "and not moved again";
    }
}

// The log beside the store stays short, also when writes come as fast as they can: checkpoints
// from 128 pages on, at the latest at 256 (about 1 MB), cut back to 128 KB. (SQLite's own
// default lets it reach 4 MB.)
TEST(SettingsStore, LogStaysShortHoweverLongTheSession) {
    TempDir dir;
    SettingsStore s(dir.path(), true);
    std::uintmax_t longest = 0;
    for (int i = 0; i < 3000; ++i) {
        s.Raise("High Score", i);
        s.Set("Key" + std::to_string(i % 40), i);
        std::error_code ec;
        longest = std::max(longest, fs::file_size(dir.path() / "settings.db-wal", ec));
    }
    EXPECT_GT(longest, 0u);
    EXPECT_LE(longest, 1100u * 1024) << "the log grew to " << longest << " bytes";
}

// The run's counter and the holder of the totals both save the same keys when a run is left,
// the holder last; right after an achievement pass the holder's copy is capped at the top
// threshold (HitCount 100, JumpCountA 10000). That copy must not lower the stored totals.
TEST(SavedProgress, TotalsCappedByTheAchievementPassAreNotSavedLower) {
    test::Harness h;
    sky::Settings::SetInt("HitCount", 355);
    sky::Settings::SetInt("JumpCountA", 20081);
    sky::Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    auto* holder = h.Find("Achievement System")->Get<game::AchievementSystem2>();
    ASSERT_NE(holder, nullptr);
    bool capped = false;
    for (int i = 0; i < 120 && !capped; ++i) {
        h.Step();
        capped = holder->PlayerHitCount == 100;
    }
    ASSERT_TRUE(capped) << "the pass caps the holder's copy";
    EXPECT_EQ(holder->PlayerJumpCount, 10000);
    h.Find("Game Manager")->Get<game::GameManeger>()->restartgame1();
    EXPECT_EQ(sky::Settings::GetInt("HitCount"), 355);
    EXPECT_EQ(sky::Settings::GetInt("JumpCountA"), 20081);
    EXPECT_EQ(test::StoredValues(h.dataDir()).size(), h.engine().settings().All().size()) << "all of it on disk";
}

// ---- the game as a player runs it --------------------------------------------------------

// A data folder holding a store with some progress in it, and a script that shows the settings
// at the end of a short autoplay run.
struct PlayedFolder {
    TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path script = dir.path() / "show.txt";

    explicit PlayedFolder(std::vector<std::pair<std::string, int>> stored = {{"High Score", 12345},
                                                                                {"JumpCountA", 20081},
                                                                                {"TutorialTime", 1}}) {
        {
            SettingsStore s(data, true);
            for (auto& [k, v] : stored) s.Set(k, v);
        }
        std::ofstream(script) << "599 dump @settings\n";
    }
    std::vector<std::string> Args(const std::string& frames = "600") const {
        return {"--headless", "--scene", "2", "--autoplay", "--frames", frames, "--script", script.string(),
                "--data-dir", data.string()};
    }
    std::map<std::string, long long> Stored() const {
        auto v = test::StoredValues(data);
        return {v.begin(), v.end()};
    }
};

// The disk refuses every byte from the start (a file size limit of 0, as a full disk would):
// the game plays with what is stored, says so, and the file is as it was; the next game, with
// room again, saves its own run on top.
TEST(SavedProgress, FullDiskAtStartPlaysWithTheStoredValues) {
    PlayedFolder f;
    auto before = f.Stored();
    auto r = test::RunGame(f.dir.path(), f.Args(), [] {
        struct rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"High Score\":12345"), std::string::npos) << r.out;
    EXPECT_GE(test::LineCount(r.err), 1) << r.err;
    EXPECT_LE(test::LineCount(r.err), 2) << r.err;  // the fault, and at exit what it cost
    EXPECT_NE(r.err.find(f.data.string()), std::string::npos) << r.err;
    EXPECT_EQ(f.Stored(), before);
    EXPECT_EQ(test::IntegrityOf(f.data / "settings.db"), "ok");
    EXPECT_TRUE(BrokenFiles(f.data).empty());

    auto again = test::RunGame(f.dir.path(), f.Args());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(f.Stored()["High Score"], 12345);
    EXPECT_GT(f.Stored()["JumpCountA"], 20081) << "the second run's jumps are added";
}

// Makes `folder` read-only for the calling process, in a child about to start the game: for
// root (whom permissions do not bind) by a read-only bind mount in a mount namespace of its
// own; for anyone else the folder's permissions already do it. False when neither is possible.
bool ReadOnlyForThisProcess(const fs::path& folder) {
    if (geteuid() != 0) return true;
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// A folder the player may read but not write (another user's, a read-only mount).
TEST(SavedProgress, ReadOnlyFolderPlaysWithTheStoredValues) {
    PlayedFolder f;
    auto before = f.Stored();
    std::string bytes = ReadFile(f.data / "settings.db");
    fs::remove(f.data / "skyhen.lock");
    fs::permissions(f.data / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(f.data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    pid_t probe = fork();
    if (probe == 0) _exit(ReadOnlyForThisProcess(f.data) ? 0 : 1);
    int probed = -1;
    waitpid(probe, &probed, 0);
    if (!WIFEXITED(probed) || WEXITSTATUS(probed) != 0) GTEST_SKIP() << "no way to make a folder read-only here";

    auto r = test::RunGame(f.dir.path(), f.Args(), [data = f.data] {
        if (!ReadOnlyForThisProcess(data)) _exit(125);
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"High Score\":12345"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"JumpCountA\":20081"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("cannot write settings file"), std::string::npos) << r.err;
    EXPECT_LE(test::LineCount(r.err), 2) << r.err;
    EXPECT_EQ(ReadFile(f.data / "settings.db"), bytes) << "a good file is never touched";
    EXPECT_EQ(f.Stored(), before);
}

// A link in place of the store: the game plays, says why nothing is saved, and writes nowhere.
TEST(SavedProgress, LinkedStoreIsNeitherReadNorWritten) {
    TempDir dir;
    fs::path data = dir.path() / "data", victim = dir.path() / "victim.db";
    fs::create_directory(data);
    { SettingsStore other(dir.path() / "other", true); }
    fs::copy_file(dir.path() / "other" / "settings.db", victim);
    std::string bytes = ReadFile(victim);
    fs::create_symlink(victim, data / "settings.db");
    auto r = test::RunGame(dir.path(), {"--headless", "--scene", "2", "--autoplay", "--frames", "600", "--data-dir",
                                        data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("is a symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(victim), bytes);
    EXPECT_TRUE(fs::is_symlink(data / "settings.db"));
}

// Stored values at the top of an int: counters stop there rather than wrap, and what does not
// fit an int at all is left alone.
TEST(SavedProgress, CountersAtTheTopStayThereAndBadValuesStayInTheFile) {
    PlayedFolder f({{"JumpCountA", 2147483647}, {"HitCount", 2147483647}, {"TutorialTime", 1}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((f.data / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO settings VALUES('High Score', 4294967296)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto r = test::RunGame(f.dir.path(), f.Args("1800"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("'High Score' (4294967296, beyond 32 bits)"), std::string::npos) << r.err;
    auto stored = f.Stored();
    EXPECT_EQ(stored["JumpCountA"], 2147483647);
    EXPECT_EQ(stored["HitCount"], 2147483647);
    EXPECT_EQ(stored["High Score"], 4294967296LL);
}

// A game started on `f` for `frames` frames, once it holds the folder (it has written its
// process number into the lock).
test::GameChild StartHolding(const PlayedFolder& f, const std::string& frames) {
    auto game = test::StartGame(f.dir.path(), f.Args(frames));
    std::string held;
    for (int i = 0; i < 400 && held != std::to_string(game.pid) + "\n"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        held = ReadFile(f.data / "skyhen.lock");
    }
    return game;
}

// Two games on one data folder would each save the totals they started from plus their own:
// the second is refused with one line, and the first one's counts, then a later game's, add up.
TEST(SavedProgress, SecondGameOnTheSameFolderIsRefused) {
    PlayedFolder f;
    auto first = StartHolding(f, "80000");
    auto second = test::RunGame(f.dir.path(), f.Args());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "skyhen: another Skyhen (process " + std::to_string(first.pid) +
                              ") is already using the data folder '" + f.data.string() +
                              "'; close it first, or give this one its own --data-dir\n");
    EXPECT_EQ(second.out, "");
    auto one = test::WaitGame(first);
    ASSERT_EQ(one.status, 0) << one.err;
    long long afterFirst = f.Stored()["JumpCountA"];
    EXPECT_GT(afterFirst, 20081);
    auto third = test::RunGame(f.dir.path(), f.Args("3000"));
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_GT(f.Stored()["JumpCountA"], afterFirst);
}

// The lock is held on the data folder itself: taking away or replacing skyhen.lock while a game
// runs lets no second game in.
TEST(SavedProgress, LockIsHeldOnTheFolderNotOnTheLockFile) {
    PlayedFolder f;
    auto first = StartHolding(f, "10000000");
    fs::path lock = f.data / "skyhen.lock";
    const std::pair<const char*, std::function<void()>> tampers[] = {
        {"removed", [&] { fs::remove(lock); }},
        {"a symbolic link", [&] { fs::create_symlink(f.dir.path() / "elsewhere", lock); }},
        {"another file", [&] {
             fs::remove(lock);
             std::ofstream(lock) << "1\n";
         }},
    };
    for (auto& [what, tamper] : tampers) {
        SCOPED_TRACE(what);
        tamper();
        auto second = test::RunGame(f.dir.path(), f.Args());
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find("is already using the data folder '" + f.data.string() + "'"), std::string::npos)
            << second.err;
        EXPECT_EQ(test::LineCount(second.err), 1) << second.err;
    }
    ::kill(first.pid, SIGTERM);
    auto one = test::WaitGame(first);
    EXPECT_EQ(one.signal, SIGTERM) << one.err;
}

// The data folder deleted, or moved, while a game runs: said in one line, and nothing of the
// session is lost. A deleted folder is made again, locked again (a second game is refused
// there) and given every value the session holds; a moved one is saved into where it went.
TEST(SavedProgress, FolderDeletedOrMovedWhilePlayingIsSaidAndKeepsTheProgress) {
    for (bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        PlayedFolder f({{"TutorialTime", 1}, {"LifeItemCount", 7}});
        fs::path moved = f.dir.path() / "moved";
        auto game = test::StartGame(f.dir.path(), f.Args("10000000"));
        auto stored = [](const fs::path& data) {
            auto v = test::StoredValues(data);
            return std::map<std::string, long long>(v.begin(), v.end());
        };
        for (int i = 0; i < 400 && !stored(f.data).count("High Score"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(stored(f.data).count("High Score")) << "the run never started";
        long long best = 0;
        if (deleted) {
            fs::remove_all(f.data);
            // The best score rises as the run goes: the next write finds the folder gone.
            for (int i = 0; i < 500 && !stored(f.data).count("High Score"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            best = stored(f.data)["High Score"];
            auto second = test::RunGame(f.dir.path(), f.Args());
            EXPECT_EQ(second.status, 1) << "the folder made again is locked again: " << second.err;
        } else {
            fs::rename(f.data, moved);
            best = stored(moved)["High Score"];
            for (int i = 0; i < 500 && stored(moved)["High Score"] == best; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(game.pid, SIGTERM);
        auto r = test::WaitGame(game);
        EXPECT_EQ(r.signal, SIGTERM) << r.err;
        EXPECT_EQ(test::LineCount(r.err), 2) << r.err;  // the folder, and the signal
        EXPECT_NE(r.err.find(deleted ? "was deleted while the game ran" : "was moved to '" + moved.string() + "'"),
                  std::string::npos)
            << r.err;
        auto values = stored(deleted ? f.data : moved);
        EXPECT_GT(values["High Score"], 0);
        EXPECT_GE(values["High Score"], best);
        EXPECT_EQ(values["TutorialTime"], 1);
        EXPECT_GE(values["LifeItemCount"], 7) << "read at the start, kept through the loss";
        EXPECT_GT(values["JumpCountA"], 0) << "the run's counters are saved on the way out";
        EXPECT_NE(test::SchemaOf(deleted ? f.data / "settings.db" : moved / "settings.db").find("games_achievements"),
                  std::string::npos);
        EXPECT_EQ(fs::exists(f.data), deleted);
    }
}

// `shot` writes a picture; never over the store, its log or index, the lock, or the script it
// runs from, however the path is spelled or linked.
TEST(SavedProgress, ShotNeverWritesOverTheStore) {
    PlayedFolder f;
    const auto before = f.Stored();
    fs::create_symlink(f.data / "settings.db", f.dir.path() / "link.png");
    fs::create_hard_link(f.data / "settings.db", f.dir.path() / "hard.png");
    const std::pair<std::string, std::string> cases[] = {
        {"data/settings.db", "a settings file of the data folder"},
        {"./data/../data/settings.db-wal", "a settings file of the data folder"},
        {"link.png", "a settings file of the data folder"},
        {"hard.png", "a settings file of the data folder"},
        {"data/skyhen.lock", "the lock file of the data folder"},
        {"shot.txt", "the --script file"},
    };
    fs::path script = f.dir.path() / "shot.txt";
    for (auto& [target, what] : cases) {
        SCOPED_TRACE(target);
        std::ofstream(script) << "5 shot " << target << "\n";
        auto r = test::RunGame(f.dir.path(), {"--headless", "--scene", "2", "--script", "shot.txt", "--data-dir", "data"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "skyhen: shot.txt:1: shot: '" + target + "' is " + what +
                             "; write the picture to another file\n");
        auto after = f.Stored();
        for (auto& [key, value] : before) EXPECT_EQ(after[key], value) << key;
        EXPECT_EQ(test::IntegrityOf(f.data / "settings.db"), "ok");
    }
    std::ofstream(script) << "5 shot picture.png\n";
    auto ok = test::RunGame(f.dir.path(), {"--headless", "--scene", "2", "--script", "shot.txt", "--data-dir", "data"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ReadFile(f.dir.path() / "picture.png").substr(1, 3), "PNG");
}

// A disk with little room left: the short log lets a session there keep what the same session
// keeps on a roomy disk. With almost no room the game says it could not save, and what was
// stored stays. (tmpfs file systems of a set size, in a mount namespace of the test's own.)
TEST(SavedProgress, NearlyFullDiskKeepsWhatARoomyOneKeeps) {
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "making a small disk needs root and a mount namespace";
    TempDir dir;
    // A disk of 4 MB with `room` bytes free, holding a data folder with a stored best score.
    auto disk = [&](const char* name, std::uintmax_t room) {
        fs::path mountPoint = dir.path() / name;
        fs::create_directory(mountPoint);
        EXPECT_EQ(mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=4m"), 0);
        fs::path data = mountPoint / "data";
        { SettingsStore seed(data, true); seed.Set("TutorialTime", 1); seed.Set("LifeItemCount", 7); }
        std::uintmax_t free = fs::space(mountPoint).available;
        if (free > room) {
            std::ofstream fill(mountPoint / "fill", std::ios::binary);
            std::string block(4096, 'x');
            for (std::uintmax_t n = 0; n + block.size() <= free - room; n += block.size()) fill << block;
        }
        return data;
    };
    fs::path roomy = disk("roomy", 4u << 20), tight = disk("tight", 200u << 10), full = disk("full", 24u << 10);
    auto play = [&](const fs::path& data) {
        return test::RunGame(dir.path(), {"--headless", "--scene", "2", "--autoplay", "--seed", "3", "--frames",
                                          "20000", "--data-dir", data.string()});
    };
    auto stored = [](const fs::path& data) {
        auto v = test::StoredValues(data);
        return std::map<std::string, long long>(v.begin(), v.end());
    };
    auto a = play(roomy), b = play(tight), c = play(full);
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(b.err, "");
    EXPECT_GT(stored(roomy)["High Score"], 1000);
    EXPECT_GT(stored(roomy)["JumpCountA"], 0);
    EXPECT_EQ(stored(tight), stored(roomy));

    fs::remove(dir.path() / "full" / "fill");  // room to read it back
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_NE(c.err.find("could not save settings to '" + (full / "settings.db").string() + "'"), std::string::npos)
        << c.err;
    EXPECT_LE(test::LineCount(c.err), 3) << c.err;
    EXPECT_EQ(stored(full)["TutorialTime"], 1);
    EXPECT_EQ(stored(full)["LifeItemCount"], 7);
    for (const char* name : {"roomy", "tight", "full"}) umount((dir.path() / name).c_str());
}

// With no home folder at all (a bare environment, a user without one), the game says so and
// stops, instead of playing a session it cannot keep.
TEST(SavedProgress, NoHomeFolderIsOneLineAndAFailure) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as a user with no home folder";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    auto r = test::RunGame(dir.path(), {"--headless", "--scene", "1", "--frames", "3"}, [] {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        // nobody: the home folder on record is /nonexistent.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
    });
    if (r.status == 125 || r.status == 126 || r.status == 127) GTEST_SKIP() << "cannot run the game as nobody here";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("skyhen: no folder to keep progress in: neither XDG_DATA_HOME nor HOME is set"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace sky
