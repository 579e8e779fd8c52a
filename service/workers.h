// The verifier threads of one service process. Each takes the oldest run waiting from the
// database's queue under a lease, verifies it in an engine of its own and stores the verdict;
// a run whose lease runs out (its process was killed) is taken again by whichever process
// comes first. Workers sleep until a submission is announced (LISTEN/NOTIFY), or a second.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky::service {

class Store;
class Verifier;

struct WorkerOptions {
    int threads = 2;
    int leaseSeconds = 60;
    int maxAttempts = 5;
    std::string name;  // who verified, kept with each verdict ("<host>:<pid>")
    bool quiet = false;
};

class Workers {
public:
    Workers(Store& store, const Verifier& verifier, WorkerOptions options);
    ~Workers();  // Stop()
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Start();
    // Lets each thread finish the run in its hands, then joins them.
    void Stop();
    long verified() const { return done_; }

private:
    void Work();
    void Listen();

    Store& store_;
    const Verifier& verifier_;
    WorkerOptions o_;
    std::vector<std::thread> threads_;
    std::thread listener_;
    std::atomic<bool> stop_{false};
    std::atomic<long> done_{0};
    std::mutex m_;
    std::condition_variable wake_;
    long wakeups_ = 0;
    std::atomic<std::chrono::steady_clock::time_point> lastSweep_{};
};

}  // namespace sky::service
