#include "service/workers.h"

#include <chrono>
#include <iostream>

#include "platform/core/safe_input.h"
#include "service/store.h"
#include "service/verifier.h"

namespace sky::service {

namespace {
// A library's message on one line of the log.
std::string Said(const std::exception& e) {
    std::string what = e.what();
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    return Excerpt(what, 300);
}
}  // namespace

Workers::Workers(Store& store, const Verifier& verifier, WorkerOptions options)
    : store_(store), verifier_(verifier), o_(std::move(options)) {}

Workers::~Workers() { Stop(); }

void Workers::Start() {
    stop_ = false;
    listener_ = std::thread([this] { Listen(); });
    for (int i = 0; i < o_.threads; ++i) threads_.emplace_back([this] { Work(); });
}

void Workers::Stop() {
    stop_ = true;
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
    if (listener_.joinable()) listener_.join();
}

void Workers::Listen() {
    while (!stop_) {
        // Only an announcement wakes the workers; between them each looks on its own each second.
        if (!store_.WaitForWork(std::chrono::milliseconds(500))) continue;
        {
            std::lock_guard<std::mutex> lock(m_);
            ++wakeups_;
        }
        wake_.notify_all();
    }
}

void Workers::Work() {
    while (!stop_) {
        std::optional<Job> job;
        try {
            job = store_.TakeJob(o_.leaseSeconds, o_.maxAttempts);
            if (!job) {
                store_.RetireStuck(o_.maxAttempts);
                // Now and then, when there is nothing else to do: the tickets never used.
                auto now = std::chrono::steady_clock::now();
                if (now - lastSweep_.load() > std::chrono::minutes(10)) {
                    lastSweep_ = now;
                    store_.ForgetUnusedRuns();
                }
            }
        } catch (const std::exception& e) {
            if (!o_.quiet) std::cerr << "skyhen-service: the queue: " << Said(e) << "\n";
        }
        if (!job) {
            // Nothing waiting: sleep until a submission is announced, or a second.
            std::unique_lock<std::mutex> lock(m_);
            long seen = wakeups_;
            wake_.wait_for(lock, std::chrono::seconds(1), [&] { return stop_ || wakeups_ != seen; });
            continue;
        }
        const Verdict v = verifier_.Verify(job->recording, {job->run, job->seed, job->mode});
        try {
            if (store_.Finish(*job, v, o_.name)) ++done_;
        } catch (const std::exception& e) {
            // The verdict is lost with the connection; the lease runs out and the run is taken again.
            if (!o_.quiet) std::cerr << "skyhen-service: storing a verdict: " << Said(e) << "\n";
        }
    }
}

}  // namespace sky::service
