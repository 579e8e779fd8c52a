// The session's runs against the online games service. Each run of a play scene is played on a
// ticket the service issued ahead of time (so a run never waits on the network): when the menu
// says a play scene comes next, the ticket of its mode is armed on the run recorder, which
// reseeds the game and records the run from its first frame; when the run ends its recording
// goes to the games service, which keeps it until the service has taken it. A run that had no
// ticket, or that used help, is shown as not verified and why. Nothing happens when the game
// plays offline.
#pragma once
#include <memory>
#include <string>

namespace sky {

class Engine;
class RemoteGamesService;
class RunRecorder;

class ServiceRuns {
public:
    // `awaitTickets`: the headless runner's frames go faster than the network, so before a run
    // it waits a few seconds for its ticket; a window never does.
    ServiceRuns(Engine& engine, bool awaitTickets);
    ~ServiceRuns();
    ServiceRuns(const ServiceRuns&) = delete;
    ServiceRuns& operator=(const ServiceRuns&) = delete;

    // At the start of every frame, before its input (the backends' beforeFrame).
    void BeforeFrame();

    bool online() const { return remote_ != nullptr; }

private:
    void Arm();
    void Collect();

    Engine& engine_;
    RemoteGamesService* remote_ = nullptr;
    std::unique_ptr<RunRecorder> recorder_;
    int scene_ = -1;
    long scenesLoaded_ = -1;
    bool awaitTickets_ = false;
    bool untracked_ = false;      // a run is being played without a recording that can go
    std::string untrackedWhy_;    // why not, when it is known (empty: it had no ticket)
};

}  // namespace sky
