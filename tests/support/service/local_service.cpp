/*
 * Starts service processes against one shared database cluster, and sends them HTTP requests. The
 * first Start() brings up the cluster; each call then spawns a process, sends its output to a log
 * and polls that log for the port. The index Start() returns selects the process for url(), log(),
 * Kill() and Stop(). Call() needs only a base address and works apart from this state.
 */
#include "support/service/local_service.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "service/cluster.h"

extern char** environ;

namespace sky::test {

namespace fs = std::filesystem;

struct LocalService::Db {
    service::Cluster cluster;
};

LocalService::LocalService() {
    char pattern[] = "/tmp/skyhen-service-test-XXXXXX";
    if (::mkdtemp(pattern)) dir_ = pattern;
}

LocalService::~LocalService() {
    // The services go before the cluster whose database they were given, and the folder holding
    // its files and the logs goes last.
    for (size_t i = 0; i < procs_.size(); ++i) Stop(static_cast<int>(i));
    if (db_) db_->cluster.Stop();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

int LocalService::Start(const Options& o, std::string& error) {
    // Later calls reuse the running cluster, so only the first call's `durable` has an effect.
    if (!db_) {
        // Run as root, the cluster runs as the user "postgres", which must be able to pass
        // through the test's folder.
        if (dir_.empty()) {
            error = "cannot make a temporary folder under /tmp";
            return -1;
        }
        ::chmod(dir_.c_str(), 0711);
        db_ = std::make_unique<Db>();
        service::Cluster::Options co;
        co.durable = o.durable;
        if (!db_->cluster.Start(dir_ / "db", co, error)) {
            // Dropping the failed cluster lets the next Start() try again.
            db_.reset();
            return -1;
        }
    }
    const int index = static_cast<int>(procs_.size());
    Process p;
    p.log = dir_ / ("service-" + std::to_string(index) + ".log");
    // Port 0 lets the system pick a free port, so several services can run side by side.
    std::vector<std::string> args = {SKYHEN_BINARY_DIR "/service/skyhen-service", "--listen", "127.0.0.1:0",
                                     "--database", db_->cluster.url(), "--workers", std::to_string(o.workers),
                                     "--lease", std::to_string(o.lease)};
    args.insert(args.end(), o.flags.begin(), o.flags.end());
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must not change from here until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, p.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins the log already opened on 1, so this action has to come after that one.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, so the message uses rc and not errno.
    if (rc != 0) {
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    // Recorded before the wait, so that log() can find it and a service that never reports its
    // port is still stopped by the destructor.
    procs_.push_back(p);
    // The port it took, from its "listening on" line.
    const std::regex listening(R"(listening on http://127\.0\.0\.1:([0-9]+))");
    for (int waited = 0; waited < 30000; waited += 20) {
        std::string text = log(index);
        std::smatch m;
        if (std::regex_search(text, m, listening)) {
            procs_[index].port = std::stoi(m[1]);
            return index;
        }
        int status = 0;
        // WNOHANG gives 0 while the process runs. Once it is reaped, pid becomes 0 so that nothing
        // signals or waits for that number again.
        if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
            procs_[index].pid = 0;
            error = "skyhen-service stopped at once: " + text;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "skyhen-service did not say where it listens within 30 s: " + log(index);
    return -1;
}

std::string LocalService::url(int i) const { return "http://127.0.0.1:" + std::to_string(procs_.at(i).port); }

std::string LocalService::database() const { return db_ ? db_->cluster.url() : ""; }

void LocalService::Kill(int i) {
    Process& p = procs_.at(i);
    // This makes a repeated call harmless; it also matters because kill with pid 0 would signal
    // the test's own process group.
    if (p.pid <= 0) return;
    ::kill(p.pid, SIGKILL);
    ::waitpid(p.pid, nullptr, 0);
    p.pid = 0;
}

void LocalService::Stop(int i) {
    Process& p = procs_.at(i);
    if (p.pid <= 0) return;
    ::kill(p.pid, SIGTERM);
    // A stop waits for the runs in the workers' hands; past that, it is killed.
    for (int waited = 0; waited < 20000; waited += 10) {
        if (::waitpid(p.pid, nullptr, WNOHANG) == p.pid) {
            p.pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill(i);
}

std::string LocalService::log(int i) const {
    std::ifstream in(procs_.at(i).log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Reply::header(const std::string& name) const {
    // Names are compared exactly, case included, and the first match wins.
    for (auto& [k, v] : headers)
        if (k == name) return v;
    return {};
}

Reply Call(const std::string& base, const std::string& method, const std::string& path, const std::string& body,
           const std::string& token, const std::vector<std::pair<std::string, std::string>>& headers) {
    httplib::Client c(base);
    c.set_connection_timeout(10);
    c.set_read_timeout(30);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    for (auto& [k, v] : headers) h.emplace(k, v);
    Reply out;
    // An unlisted method sends nothing and returns the same untouched Reply as a failed
    // connection.
    if (method != "GET" && method != "POST" && method != "PUT" && method != "OPTIONS") return out;
    httplib::Result r = method == "GET"    ? c.Get(path.c_str(), h)
                        : method == "POST" ? c.Post(path.c_str(), h, body, "application/json")
                        : method == "PUT"  ? c.Put(path.c_str(), h, body, "application/json")
                                           : c.Options(path.c_str(), h);
    if (!r) return out;
    out.status = r->status;
    out.text = r->body;
    // With exceptions off, a body that is not JSON gives a discarded value instead of a throw;
    // `text` still holds it as received.
    out.body = nlohmann::json::parse(r->body, nullptr, false);
    for (auto& [k, v] : r->headers) out.headers.emplace_back(k, v);
    return out;
}

}  // namespace sky::test
