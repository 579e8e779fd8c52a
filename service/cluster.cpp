/*
 * Creates, starts and stops a PostgreSQL cluster by running PostgreSQL's own programs through
 * RunProgram. Start records the folder, the programs' place and whether to switch user; AsOwner,
 * url and Stop depend on these, so Start comes first. Its steps each check before they act, which
 * lets it run again on a folder that already holds a cluster. `started_` is set only when this
 * object launched the server, and it decides whether Stop does anything.
 */
#include "service/cluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// POSIX leaves this for the program to declare; it passes the parent's environment on to the
// child.
extern char** environ;

namespace sky::service {

namespace fs = std::filesystem;

namespace {

// A socket path longer than this does not fit sockaddr_un with PostgreSQL's file name after it.
constexpr size_t kMaxSocketDir = 90;

// Gives an empty string when the file cannot be opened, which suits its use in error messages.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the end, where a program usually says why it failed: 700 characters become "..." and the
// last 600.
std::string Tail(const std::string& s, size_t n = 600) { return s.size() <= n ? s : "..." + s.substr(s.size() - n); }

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    if (argv.empty()) return -1;
    // The output goes to a file, not a pipe: a server a program starts in the background
    // would hold a pipe open long after the program itself is done.
    char pattern[] = "/tmp/skyhen-service-run-XXXXXX";
    // mkstemp rewrites the X's in place, so `pattern` is the file's real name from here on.
    int fd = ::mkstemp(pattern);
    if (fd < 0) {
        output = std::string("cannot make a temporary file (") + std::strerror(errno) + ")";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input from /dev/null, so a program that asks a question gets end of file and cannot wait on
    // a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output and errors share one open file and thus one write position, so neither overwrites the
    // other.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    std::vector<char*> args;
    // The pointers lead into `argv`'s strings, which must stay unchanged until the spawn; the list
    // must end with a null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for a bare name such as "runuser". It returns the error number itself, so the
    // message uses `rc` and not errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (rc != 0) {
        ::unlink(pattern);
        output = "cannot run " + argv[0] + " (" + std::strerror(rc) + ")";
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so it is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    output = ReadFile(pattern);
    ::unlink(pattern);
    // Death by a signal is reported as a shell does it: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

fs::path PostgresBin(const fs::path& given) {
    if (!given.empty()) return given;
    return "/usr/lib/postgresql/15/bin";
}

// Wraps the value in single quotes and puts a backslash before each quote or backslash, so it's
// becomes 'it\'s'. The quotes keep a path with spaces in one piece.
std::string ConninfoValue(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

Cluster::~Cluster() { Stop(); }

// The "--" ends runuser's own options, so "-D" and the like reach the program.
std::vector<std::string> Cluster::AsOwner(std::vector<std::string> argv) const {
    if (!asPostgres_) return argv;
    std::vector<std::string> out = {"runuser", "-u", "postgres", "--"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

bool Cluster::Start(const fs::path& dirIn, const Options& o, std::string& error) {
    std::error_code ec;
    // Made absolute because libpq takes a host as a socket folder when it starts with a slash.
    dir_ = fs::absolute(dirIn, ec);
    bin_ = PostgresBin(o.bin);
    asPostgres_ = ::geteuid() == 0;
    // PostgreSQL adds "/.s.PGSQL.5432", 14 characters, so 90 becomes 104, within the 108 bytes
    // Linux gives a socket path.
    if (dir_.string().size() > kMaxSocketDir) {
        error = "the data folder '" + dir_.string() + "' is too long a path for PostgreSQL's socket (at most " +
                std::to_string(kMaxSocketDir) + " characters): give a shorter --data";
        return false;
    }
    if (!fs::is_regular_file(bin_ / "initdb", ec)) {
        error = "PostgreSQL 15's programs are not in " + bin_.string() + " (install postgresql-15, or give --pg-bin)";
        return false;
    }
    fs::create_directories(dir_, ec);
    if (ec) {
        error = "cannot make the data folder '" + dir_.string() + "' (" + ec.message() + ")";
        return false;
    }
    ::chmod(dir_.c_str(), 0700);
    if (asPostgres_) {
        struct passwd* pw = ::getpwnam("postgres");
        if (!pw) {
            error = "run as root, the cluster needs the system user 'postgres' (install postgresql-15)";
            return false;
        }
        // Walks up from the parent, since a user needs search permission on each folder along the
        // way. A folder passes if others may enter it or if postgres owns it; for /root/a/data the
        // walk tests /root/a, then /root.
        for (fs::path up = dir_.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path()) {
            struct stat st {};
            if (::stat(up.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH) && st.st_uid != pw->pw_uid) {
                error = "run as root, the cluster runs as the user 'postgres', which cannot pass through '" +
                        up.string() + "': give a --data it can reach (under /var/lib, say), or run as another user";
                return false;
            }
        }
        if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error = "cannot give the data folder '" + dir_.string() + "' to the user 'postgres' (" + std::strerror(errno) + ")";
            return false;
        }
    }
    const fs::path data = dir_ / "postgres";
    const fs::path log = dir_ / "postgres.log";
    std::string out;
    // initdb writes PG_VERSION, so its presence marks an existing cluster. The settings below are
    // written only along with a new one: later Options do not change them.
    if (!fs::exists(data / "PG_VERSION", ec)) {
        if (RunProgram(AsOwner({(bin_ / "initdb").string(), "-D", data.string(), "-U", "skyhen", "--auth=trust",
                                "-E", "UTF8", "--no-locale"}),
                       out) != 0) {
            error = "initdb could not make a cluster in '" + data.string() + "': " + Tail(out);
            return false;
        }
        // Only a socket, in the data folder, which only its owner may enter.
        std::ofstream conf(data / "postgresql.auto.conf", std::ios::app);
        // PostgreSQL reads this file after postgresql.conf, so these lines win. Appending keeps
        // what initdb put there.
        conf << "listen_addresses = ''\n"
             << "unix_socket_directories = '" << dir_.string() << "'\n"
             << "unix_socket_permissions = 0700\n"
             << "max_connections = " << o.maxConnections << "\n";
        if (!o.durable) conf << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
        // Under load, commits that come together share one flush of the log to the disk.
        else conf << "commit_delay = 1000\ncommit_siblings = 4\n";
    }
    // A nonzero status means no server is running on the folder. One that is already running is
    // left alone, and `started_` stays false.
    if (RunProgram(AsOwner({(bin_ / "pg_ctl").string(), "-D", data.string(), "status"}), out) != 0) {
        if (RunProgram(AsOwner({(bin_ / "pg_ctl").string(), "-D", data.string(), "-l", log.string(), "-w", "-t", "60",
                                "start"}),
                       out) != 0) {
            // The server's own log is added because pg_ctl often says only that the start failed.
            error = "PostgreSQL did not start in '" + data.string() + "': " + Tail(out) + "\n" + Tail(ReadFile(log));
            return false;
        }
        // Set before the database step, so the destructor still stops the server if that step
        // fails.
        started_ = true;
    }
    // The database of the service, made once.
    const std::string admin = "host=" + ConninfoValue(dir_.string()) + " user=skyhen dbname=postgres";
    // Run without AsOwner: only the server programs refuse root, not psql. The query prints 1 or
    // nothing.
    if (RunProgram({(bin_ / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", admin, "-tAc",
                    "SELECT 1 FROM pg_database WHERE datname = 'skyhen'"},
                   out) != 0) {
        error = "cannot reach the cluster in '" + data.string() + "': " + Tail(out);
        return false;
    }
    // RunProgram refills `out`, so the last test reads the output of CREATE DATABASE. "already
    // exists" is accepted because another process may have made it since the query.
    if (out.find('1') == std::string::npos &&
        RunProgram({(bin_ / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", admin, "-c",
                    "CREATE DATABASE skyhen"},
                   out) != 0 &&
        out.find("already exists") == std::string::npos) {
        error = "cannot make the database 'skyhen' in '" + data.string() + "': " + Tail(out);
        return false;
    }
    return true;
}

void Cluster::Stop() {
    if (!started_) return;
    // Cleared first, so the destructor does nothing after an explicit Stop. The "fast" mode
    // disconnects clients and does not wait for them to leave.
    started_ = false;
    std::string out;
    RunProgram(AsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "postgres").string(), "-m", "fast", "-w", "stop"}), out);
}

std::string Cluster::url() const { return "host=" + ConninfoValue(dir_.string()) + " user=skyhen dbname=skyhen"; }

}  // namespace sky::service
