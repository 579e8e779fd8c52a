// skyhen-service: the game's leaderboard service. `skyhen-service --help` lists the flags;
// docs/service.md has the endpoints and how to run it behind a TLS-terminating proxy.
#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/paths.h"
#include "platform/core/safe_input.h"
#include "service/api.h"
#include "service/cluster.h"
#include "service/store.h"
#include "service/verifier.h"
#include "service/workers.h"

namespace {

namespace fs = std::filesystem;
using namespace sky::service;

// Database connections the request threads of one process share.
constexpr int kMaxRequestConnections = 48;

// Reports a bad command line. Its status 2 sets such mistakes apart from the 1 returned when the
// service itself fails.
int Usage(const std::string& line) {
    std::cerr << "skyhen-service: " << line << '\n';
    return 2;
}

// A database URL fit for a log: no password, whichever way it was written.
std::string Redacted(const std::string& url) {
    // In the URL form ann:pw@db becomes ann:***@db, the user kept. Run also passes error text
    // through here, so the patterns match anywhere in the string.
    std::string s = std::regex_replace(url, std::regex(R"(://([^:/@]*):[^@]*@)"), "://$1:***@");
    // In the key=value form a quoted value may hold spaces and escaped quotes: password='a b'
    // host=db becomes password=*** host=db.
    s = std::regex_replace(s, std::regex(R"(password\s*=\s*('([^'\\]|\\.)*'|\S+))"), "password=***");
    return std::regex_replace(s, std::regex(R"(([?&]password=)[^&]*)"), "$1***");
}

// Splits at the last colon, since an IPv6 host has colons of its own: [::1]:8470 gives host ::1
// and port 8470. On false, host may already have been changed.
bool SplitListen(const std::string& s, std::string& host, int& port) {
    auto colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = s.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string p = s.substr(colon + 1);
    char* end = nullptr;
    long n = std::strtol(p.c_str(), &end, 10);
    // Parsing stops at the first character that is no digit, so 80x is refused, as is an empty
    // port. Port 0 passes; Run takes it as a request for any free port.
    if (p.empty() || *end || n < 0 || n > 65535) return false;
    port = static_cast<int>(n);
    return true;
}

// Collects the ids from the achievements array, skipping entries without a string id. An empty set
// is the sign of failure, with the cause in error; Run refuses to start on it.
std::set<std::string> AchievementIds(const fs::path& contentRoot, std::string& error) {
    std::string text;
    fs::path file = contentRoot / "config" / "games_service.json";
    if (!sky::ReadRegularFile(file, 1 << 20, text, error)) {
        error = "'" + file.string() + "' " + error;
        return {};
    }
    std::set<std::string> ids;
    // With exceptions turned off, malformed JSON yields a discarded value that is no object, and
    // so ends in the empty-set error below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("achievements") && j["achievements"].is_array())
        for (auto& a : j["achievements"])
            if (a.is_object() && a.contains("id") && a["id"].is_string()) ids.insert(a["id"].get<std::string>());
    if (ids.empty()) error = "'" + file.string() + "' lists no achievements";
    return ids;
}

// Returns 0 after a normal stop or --help, 1 when the database or the port fails, 2 for bad
// options or content. The order of steps matters: signals are blocked before the service starts
// its threads, the store is open before the workers and routes that use it, and the port is bound
// before workers start.
int Run(int argc, char** argv) {
    CLI::App cli{"skyhen-service: the leaderboard service of Skyhen, which counts a score only once it has "
                 "played the run itself",
                 "skyhen-service"};
    std::string listen = "127.0.0.1:8470", database, dataDir, content, pgBin;
    int workers = 2, httpThreads = 32, lease = 60;
    double rateAddress = 20, ratePlayer = 5;
    bool quiet = false;
    ApiConfig api;
    cli.add_option("--listen", listen, "Address and port to listen on (default 127.0.0.1:8470; port 0: any free one)")
        ->type_name("HOST:PORT");
    cli.add_option("--database", database,
                   "PostgreSQL to use (a libpq URL or key=value string); default: a private cluster under --data")
        ->type_name("URL");
    cli.add_option("--data", dataDir, "Folder of the private cluster (default $XDG_DATA_HOME/skyhen-service)")
        ->type_name("DIR");
    cli.add_option("--workers", workers, "Verifier threads of this process (default 2)")
        ->type_name("N")
        ->check(CLI::Range(0, 256));
    cli.add_option("--http-threads", httpThreads, "Threads answering requests (default 32)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    cli.add_option("--lease", lease, "Seconds a worker holds a run before another may take it (default 60)")
        ->type_name("S")
        ->check(CLI::Range(1, 3600));
    cli.add_option("--cors-origin", api.corsOrigins, "An origin the game's page is served from (repeat; * for any)")
        ->type_name("ORIGIN");
    cli.add_option("--rate-address", rateAddress, "Requests a second from one address, twice that at once (default 20; 0: no limit)")
        ->type_name("R")
        ->check(CLI::Range(0.0, 1e6));
    cli.add_option("--rate-player", ratePlayer, "Requests a second from one player, four times that at once (default 5; 0: no limit)")
        ->type_name("R")
        ->check(CLI::Range(0.0, 1e6));
    cli.add_option("--trust-proxy", api.trustedProxies, "A proxy's address whose X-Forwarded-For names the client (repeat)")
        ->type_name("ADDR");
    cli.add_option("--content", content, "Folder of the game's scenes and assets (default: where the game finds them)")
        ->type_name("DIR");
    cli.add_option("--pg-bin", pgBin, "Folder of PostgreSQL's programs (default /usr/lib/postgresql/15/bin)")->type_name("DIR");
    cli.add_flag("--quiet", quiet, "No line per request");
    // CLI11 reports --help by throwing CallForHelp, which is itself a ParseError, so it must be
    // caught first or help would count as a mistake.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        return Usage(what.substr(0, what.find('\n')) + " (see skyhen-service --help)");
    }
    std::string host;
    int port = 0;
    if (!SplitListen(listen, host, port)) return Usage("--listen: expected HOST:PORT, got '" + sky::Excerpt(listen) + "'");
    api.addressPerSecond = rateAddress;
    // The burst never falls below 10, so a low rate still lets a few requests come together: a
    // rate of 20 gives 40, a rate of 1 gives 10.
    api.addressBurst = std::max(10.0, 2 * rateAddress);
    api.playerPerSecond = ratePlayer;
    api.playerBurst = std::max(10.0, 4 * ratePlayer);
    api.quiet = quiet;

    VerifierOptions vo = GameContent(argc > 0 ? argv[0] : nullptr);
    // --content replaces both the content root and the asset roots, and must do so before the
    // achievement ids are read from that root.
    if (!content.empty()) {
        vo.contentRoot = content;
        vo.assetRoots = {content};
    }
    std::string error;
    api.achievementIds = AchievementIds(vo.contentRoot, error);
    if (api.achievementIds.empty()) return Usage("--content: " + error);

    // Signals are taken by one thread of their own; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits its creator's signal mask, so this has to come before the threads
    // below are started; sigwait also needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    Cluster cluster;
    if (database.empty()) {
        fs::path dir = dataDir.empty() ? sky::DefaultDataDir("skyhen-service") : fs::path(dataDir);
        if (dir.empty()) return Usage("--data: no folder given and neither XDG_DATA_HOME nor HOME is set");
        if (!cluster.Start(dir, error)) {
            std::cerr << "skyhen-service: " << error << '\n';
            return 1;
        }
        database = cluster.url();
        std::cerr << "skyhen-service: database: the private cluster in " << cluster.dir().string() << "\n";
    } else {
        std::cerr << "skyhen-service: database: " << Redacted(database) << "\n";
    }
    // Requests wait for a connection rather than each holding one: PostgreSQL's connections are
    // dear, and several processes share its max_connections.
    std::unique_ptr<Store> store = Store::Open(database, std::min(httpThreads, kMaxRequestConnections) + workers + 1, error);
    // The limit just passed is 32 + 2 + 1 = 35 connections with the defaults; with 200 request
    // threads and 8 workers it is 48 + 8 + 1 = 57.
    if (!store) {
        std::cerr << "skyhen-service: " << Redacted(error) << '\n';
        return 1;
    }

    Verifier verifier(vo);
    api.rulesVersions = verifier.rulesVersions();
    char hostname[256] = "";
    ::gethostname(hostname, sizeof hostname - 1);
    WorkerOptions wo;
    wo.threads = workers;
    wo.leaseSeconds = lease;
    wo.name = std::string(hostname) + ":" + std::to_string(::getpid());
    Workers pool(*store, verifier, wo);

    httplib::Server server;
    server.new_task_queue = [httpThreads] { return new httplib::ThreadPool(static_cast<size_t>(httpThreads)); };
    // A kept-alive connection occupies a pool thread, so it ends after 100 requests or 5 idle
    // seconds.
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    Api routes(*store, api);
    routes.Mount(server);
    // cpp-httplib listens with a backlog of 5: a burst of clients would see their connections
    // dropped. The listening socket, seen as it is made, is given a longer queue once bound.
    int listening = -1;
    // Setting this replaces the library's default options, so address reuse is set here too; it
    // lets a restarted service bind while old connections linger in TIME_WAIT.
    server.set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        std::cerr << "skyhen-service: --listen: cannot listen on " << sky::Excerpt(listen) << "\n";
        return 1;
    }
    // The socket already listens by now; on Linux a second listen only changes the length of its
    // queue.
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    pool.Start();
    // Waits for SIGINT or SIGTERM and stops the server, which makes listen_after_bind below
    // return. Detached, since a join would hang in sigwait if the server ended without a signal.
    std::thread signals([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    signals.detach();
    std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::cerr << "skyhen-service: listening on http://" << shown << ":" << bound << " with " << workers
              << " verifier threads\n";
    server.listen_after_bind();
    std::cerr << "skyhen-service: stopping\n";
    // Workers use the database, so they stop before the cluster does.
    pool.Stop();
    cluster.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "skyhen-service: stopped by an internal error: " << e.what() << '\n';
        return 1;
    }
}
