// A private PostgreSQL cluster in a folder of its own: made with initdb on first use, started
// with pg_ctl, reached only through a socket in that folder (no TCP port, trust within the
// folder's owner). The service runs one when it is given no --database; the tests make one in
// a temporary folder.
//
//   Cluster pg;
//   if (!pg.Start(dir, error)) Fail(error);
//   Store::Open(pg.url(), ...);
//   pg.Stop();  // only a cluster this process started
//
// PostgreSQL refuses to run as root: run as root, the cluster's programs run as the system's
// "postgres" user, which is made the owner of the cluster's folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sky::service {

// Runs a program (no shell) and waits for it; its output and errors go to `output`. Returns
// its exit status, or -1 when it could not be started (`output` then says why).
int RunProgram(const std::vector<std::string>& argv, std::string& output);

// Where PostgreSQL's programs are: --pg-bin when given, else Debian's folder for version 15.
std::filesystem::path PostgresBin(const std::filesystem::path& given = {});

class Cluster {
public:
    Cluster() = default;
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    struct Options {
        std::filesystem::path bin;  // PostgreSQL's programs; empty: PostgresBin()
        int maxConnections = 200;
        bool durable = true;  // false: no fsync (tests, benchmarks): a crash of the machine loses data
    };

    // Makes the cluster under `dir`/postgres if it is not there and starts it if it is not
    // running, then makes the database "skyhen" if it is missing. False with `error` naming
    // what failed and where its log is.
    bool Start(const std::filesystem::path& dir, const Options& options, std::string& error);
    bool Start(const std::filesystem::path& dir, std::string& error) { return Start(dir, Options{}, error); }
    // Stops the cluster, if this object started it.
    void Stop();
    // A libpq connection string for the database "skyhen".
    std::string url() const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
    std::filesystem::path dir_;
    std::filesystem::path bin_;
    bool started_ = false;
    bool asPostgres_ = false;
};

// A libpq connection string's value, quoted for it.
std::string ConninfoValue(const std::string& value);

}  // namespace sky::service
