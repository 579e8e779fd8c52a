// Submissions a second and their latency with many clients on loopback: PostgreSQL in a
// temporary folder, one skyhen-service process, and CLIENTS threads that each send PER_CLIENT
// recordings of runs issued to them beforehand, all at once, on a connection each.
//
//   service_load [--clients 200] [--per-client 50] [--seconds 60] [--durable] [service flags...]
//
// Bounded: each client stops after its submissions or at the deadline. --durable has the
// database sync every commit to the disk, as a service's should (without, as in the tests). The service verifies
// nothing during the measurement (--workers 0): what is timed is a submission's whole path,
// the request read and checked, the player's token looked up, the recording stored in the
// queue and the workers told. Prints one line of figures.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/service/local_service.h"

namespace {

using Clock = std::chrono::steady_clock;
using sky::test::Call;
using sky::test::LocalService;
using sky::test::Reply;

int Arg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = Arg(argc, argv, "--clients", 200);
    const int perClient = Arg(argc, argv, "--per-client", 50);
    const int seconds = Arg(argc, argv, "--seconds", 60);
    std::vector<std::string> flags = {"--rate-address", "0", "--rate-player", "0", "--quiet"};
    bool durable = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--clients" || a == "--per-client" || a == "--seconds") {
            ++i;
            continue;
        }
        if (a == "--durable") durable = true;
        else flags.push_back(a);
    }
    LocalService svc;
    std::string error;
    if (svc.Start({.workers = 0, .lease = 60, .flags = flags, .durable = durable}, error) < 0) {
        std::fprintf(stderr, "service_load: %s\n", error.c_str());
        return 1;
    }
    const std::string url = svc.url();

    // The players and their runs, made before the clock starts.
    struct Client {
        std::string token;
        std::vector<std::string> runs;
        std::vector<double> ms;
        int failed = 0;
        std::string why;  // the first failure
    };
    std::vector<Client> cs(static_cast<size_t>(clients));
    for (Client& c : cs) {
        Reply p = Call(url, "POST", "/v1/players", "{}");
        if (p.status != 201) {
            std::fprintf(stderr, "service_load: a player was not made: %d %s\n", p.status, p.text.c_str());
            return 1;
        }
        c.token = p.body["token"];
        httplib::Client h(url);
        httplib::Headers auth{{"Authorization", "Bearer " + c.token}};
        for (int i = 0; i < perClient; ++i) {
            auto r = h.Post("/v1/runs", auth, R"({"mode":"main"})", "application/json");
            if (!r || r->status != 201) {
                std::fprintf(stderr, "service_load: a run was not issued\n");
                return 1;
            }
            c.runs.push_back(nlohmann::json::parse(r->body)["run"]);
        }
    }
    // A recording of a usual size (a few minutes of play: about 20 KB of lines).
    std::string body = "# skyhen recording seed=1 scene=2 mode=main run=x rules=1 clock=4.65 timescale=1\n";
    for (int f = 300; body.size() < 20000; f += 40)
        body += std::to_string(f) + " press Canvas/Jump Button\n" + std::to_string(f + 9) + " release Canvas/Jump Button\n";

    std::latch start(clients + 1);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (Client& c : cs)
        threads.emplace_back([&] {
            httplib::Client h(url);
            h.set_read_timeout(seconds);
            httplib::Headers auth{{"Authorization", "Bearer " + c.token}};
            start.arrive_and_wait();
            for (const std::string& run : c.runs) {
                if (Clock::now() > deadline) break;
                auto t0 = Clock::now();
                auto r = h.Post(("/v1/runs/" + run + "/replay").c_str(), auth, body, "text/plain");
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (r && r->status == 202) {
                    c.ms.push_back(ms);
                    continue;
                }
                if (c.failed++ == 0)
                    c.why = r ? "status " + std::to_string(r->status) + " " + r->body : httplib::to_string(r.error());
            }
        });
    start.arrive_and_wait();
    auto t0 = Clock::now();
    for (auto& t : threads) t.join();
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();

    std::vector<double> all;
    int failed = 0;
    std::string why;
    for (Client& c : cs) {
        all.insert(all.end(), c.ms.begin(), c.ms.end());
        failed += c.failed;
        if (why.empty()) why = c.why;
    }
    if (failed) std::fprintf(stderr, "service_load: a failure: %s\n", why.c_str());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))]; };
    std::printf("service_load: %s, %d clients, %zu submissions in %.2f s: %.0f a second; latency p50 %.1f ms, p99 %.1f ms, "
                "max %.1f ms; %d failed\n",
                durable ? "durable" : "no fsync", clients, all.size(), wall, all.size() / wall, at(0.5), at(0.99), all.empty() ? 0.0 : all.back(), failed);
    return failed == 0 ? 0 : 1;
}
