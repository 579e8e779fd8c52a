// The settings store: what it keeps, what it writes, and how it survives a bad file or disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/settings_store.h"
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

TEST(SettingsStore, ReadOnlyFolderGivesAMemoryStore) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    fs::path data = dir.path() / "ro";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStderr();
    SettingsStore s(data);
    s.Set("A", 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(s.Get("A", 0), 1);
    EXPECT_EQ(Lines(err), 1) << err;
}

TEST(SettingsStore, RefusedWritesKeepValuesAndWarnOnce) {
    TempDir dir;
    testing::internal::CaptureStderr();
    {
        SettingsStore s(dir.path());
        s.Set("Kept", 1);
        // A full disk, as SQLite sees it: the file may not grow by a single page.
        sqlite3_exec(s.handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
        for (int i = 0; i < 200; ++i) s.Set("Counter" + std::to_string(i) + std::string(100, 'k'), i);
        s.BeginBatch();
        s.Set("InBatch", 7);
        s.EndBatch();
        EXPECT_EQ(s.Get("Counter150" + std::string(100, 'k'), 0), 150);
        EXPECT_EQ(s.Get("InBatch", 0), 7);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 1) << err;
    SettingsStore reopened(dir.path(), true);
    EXPECT_EQ(reopened.Get("Kept", 0), 1);
}

}  // namespace
}  // namespace sky
