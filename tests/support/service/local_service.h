// A leaderboard service for tests: PostgreSQL in a temporary folder and skyhen-service
// processes on ephemeral loopback ports, all stopped when it goes. Any suite can play the
// game against it (a client's end-to-end test: `Start`, then talk to `url()`).
//
//   sky::test::LocalService svc;
//   std::string error;
//   ASSERT_GE(svc.Start({}, error), 0) << error;
//   Reply r = Call(svc.url(), "GET", "/v1/health");
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky::test {

class LocalService {
public:
    struct Options {
        int workers = 2;
        int lease = 5;                    // seconds
        std::vector<std::string> flags = {};  // more of skyhen-service's flags
        // The database syncs each commit to the disk (off: faster, and enough for a test).
        bool durable = false;
    };

    LocalService();
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Starts the database (the first time) and one more service process on it. Returns the
    // process's number, or -1 with `error` set.
    int Start(const Options& options, std::string& error);
    // "http://127.0.0.1:<port>" of process `i`.
    std::string url(int i = 0) const;
    // A libpq connection string for the service's database.
    std::string database() const;
    // SIGKILL, and wait for it: nothing of the process is left to clean up.
    void Kill(int i);
    // SIGTERM, and wait for it to finish what it is doing.
    void Stop(int i);
    // What the process wrote on stderr.
    std::string log(int i) const;

private:
    struct Process {
        pid_t pid = 0;
        int port = 0;
        std::filesystem::path log;
    };
    std::filesystem::path dir_;  // made for it, removed with it
    struct Db;
    std::unique_ptr<Db> db_;
    std::vector<Process> procs_;
};

struct Reply {
    int status = 0;  // 0: no answer
    nlohmann::json body;
    std::string text;
    std::string header(const std::string& name) const;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One HTTP request to `base` (a LocalService's url()); `token` goes as the Bearer.
Reply Call(const std::string& base, const std::string& method, const std::string& path, const std::string& body = "",
           const std::string& token = "", const std::vector<std::pair<std::string, std::string>>& headers = {});

}  // namespace sky::test
