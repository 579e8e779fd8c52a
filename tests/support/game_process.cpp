/*
 * Runs the built game as a child process and collects its output, how it ended and what it stored.
 * StartGame() forks with both outputs on pipes; WaitGame() is then due once per child, as it
 * drains and closes the pipes and reaps the process. The SQLite readers open the files left behind
 * read-only, except where IntegrityOf() must let a journal roll back.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>


namespace sky::test {

namespace fs = std::filesystem;

GameChild StartGame(const fs::path& dir, const std::vector<std::string>& args, const std::function<void()>& inChild,
                    const std::vector<std::string>& env) {
    GameChild c;
    std::string program = std::string(SKYHEN_BINARY_DIR) + "/skyhen";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Close-on-exec keeps these four descriptors out of the game; the copies dup2 puts on 1 and 2
    // do not carry the flag and stay open.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return c;
    c.pid = ::fork();
    // A failed fork (-1) comes this way too, and WaitGame() then finds end of file and no process
    // to reap. The parent must give up its write ends, or the pipes would never reach end of file.
    if (c.pid != 0) {
        ::close(out[1]);
        ::close(err[1]);
        c.outFd = out[0];
        c.errFd = err[0];
        return c;
    }
    // The child: nothing here may return into the test.
    int in = ::open("/dev/null", O_RDONLY);
    // _exit skips the exit handlers and buffered output copied from the test program. 126 means
    // the set-up failed, 127 that the program could not be executed.
    if (in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // putenv keeps the pointer it is given, so the strings in `env` must last until the exec.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (inChild) inChild();
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(program.c_str(), raw.data());
    ::_exit(127);
}

GameResult WaitGame(const GameChild& c) {
    GameResult r;
    // Both pipes are drained as the game writes, so a chatty game never blocks on a full pipe.
    struct pollfd fds[2] = {{c.outFd, POLLIN, 0}, {c.errFd, POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = (c.outFd >= 0) + (c.errFd >= 0);
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A closed writer may raise POLLHUP without POLLIN; the read then returns 0 and
            // finishes that pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe is neither polled nor
                // closed again.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int raw = 0;
    if (c.pid > 0 && ::waitpid(c.pid, &raw, 0) == c.pid) {
        // An exit with 3 gives status 3 and signal 0; a SIGKILL leaves status at -1 and gives
        // signal 9.
        if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
    }
    return r;
}

GameResult RunGame(const fs::path& dir, const std::vector<std::string>& args, const std::function<void()>& inChild,
                   const std::vector<std::string>& env) {
    return WaitGame(StartGame(dir, args, inChild, env));
}

int LineCount(const std::string& text) {
    int n = 0;
    for (char ch : text) n += ch == '\n';
    return n;
}

std::vector<std::pair<std::string, long long>> StoredValues(const fs::path& dataDir) {
    std::vector<std::pair<std::string, long long>> out;
    sqlite3* db = nullptr;
    fs::path file = dataDir / "settings.db";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings WHERE typeof(value) = 'integer' ORDER BY key", -1, &q,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW)
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_int64(q, 1)});
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

namespace {

// The first column of every row `sql` gives on `file` opened with `flags`, each followed by
// `separator`; `code` is SQLite's answer.
std::string FirstColumn(const fs::path& file, int flags, const char* sql, const char* separator, int& code) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        code = sqlite3_errcode(db);
        sqlite3_close(db);
        return "cannot open";
    }
    // SQLite takes a plain function pointer, which rules out captures, so the text and its
    // separator travel together through the void pointer.
    std::pair<std::string, const char*> out{"", separator};
    char* error = nullptr;
    code = sqlite3_exec(
        db, sql,
        [](void* o, int, char** values, char**) {
            auto* into = static_cast<std::pair<std::string, const char*>*>(o);
            into->first += std::string(values[0] ? values[0] : "") + into->second;
            return 0;
        },
        &out, &error);
    // An error replaces the rows gathered so far. Its text belongs to SQLite and must be copied
    // before the free and the close.
    if (code != SQLITE_OK) out.first = std::string("cannot read: ") + (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return out.first;
}

}  // namespace

std::string IntegrityOf(const fs::path& file) {
    // Extended codes keep the primary one in their low byte: 776 (SQLITE_READONLY_ROLLBACK) masks
    // to 8, SQLITE_READONLY, and leads to the second check.
    int code = SQLITE_OK;
    std::string result = FirstColumn(file, SQLITE_OPEN_READONLY, "PRAGMA integrity_check", "", code);
    // A writer killed in the middle of a change leaves a journal that only a writable connection
    // may roll back, as the game's next start does: check the file as that start would find it.
    if ((code & 0xff) == SQLITE_READONLY)
        result = FirstColumn(file, SQLITE_OPEN_READWRITE, "PRAGMA integrity_check", "", code);
    return result;
}

std::string SchemaOf(const fs::path& file) {
    int code = SQLITE_OK;
    return FirstColumn(file, SQLITE_OPEN_READONLY, "SELECT type || ' ' || name FROM sqlite_schema ORDER BY name", ";",
                       code);
}

}  // namespace sky::test
