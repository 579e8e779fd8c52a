#include "app/service_runs.h"

#include <string>

#include "app/run_rules.h"
#include "platform/core/engine.h"
#include "platform/core/remote_games_service.h"
#include "platform/headless/run_recorder.h"
#include "platform/scene_index.h"

namespace sky {

namespace {
constexpr int kTicketWaitMs = 5000;
}

ServiceRuns::ServiceRuns(Engine& engine, bool awaitTickets) : engine_(engine), awaitTickets_(awaitTickets) {
    remote_ = dynamic_cast<RemoteGamesService*>(&engine.games());
    if (remote_) recorder_ = std::make_unique<RunRecorder>(engine, GameRunRules());
}

ServiceRuns::~ServiceRuns() = default;

void ServiceRuns::BeforeFrame() {
    if (!remote_) return;
    EngineScope scope(engine_);
    Collect();
    if (engine_.scenesLoaded() != scenesLoaded_) {
        scenesLoaded_ = engine_.scenesLoaded();
        scene_ = engine_.activeScene();
        const RunRules& rules = recorder_->rules();
        // Back in the menu, the play scene's runs are the usual ones again unless today's run
        // is chosen there.
        if (scene_ == kMenuScene) remote_->ChooseNextRun("main");
        if (rules.IsRunScene(scene_)) {
            remote_->RunStarted();
            untracked_ = !recorder_->recording();
            untrackedWhy_.clear();
        } else {
            untracked_ = false;
        }
    }
    if (untracked_) {
        RunOutcome o = GameRunOutcome(engine_);
        if (o.ended) {
            untracked_ = false;
            if (untrackedWhy_.empty()) remote_->RunEnded(std::nullopt, {}, o.score, o.assisted);
            else remote_->RunNotSent(untrackedWhy_, o.score);
        }
    }
    Arm();
}

void ServiceRuns::Arm() {
    if (recorder_->armed() || recorder_->recording()) return;
    const int next = engine_.preparedScene();
    const RunRules& rules = recorder_->rules();
    if (!rules.IsRunScene(next)) return;
    std::string mode = remote_->NextRunMode();
    if (rules.SceneOf(mode) != next) mode = "ufo";
    if (rules.SceneOf(mode) != next) return;
    // Asked again each frame of the fade until a ticket is here.
    if (awaitTickets_) remote_->AwaitTicket(mode, kTicketWaitMs);
    std::optional<IssuedRun> issued = remote_->TakeTicket(mode);
    if (!issued) return;
    std::string error;
    if (!recorder_->Arm(RunTicket{issued->run, issued->seed, issued->mode}, error))
        engine_.LogOnce("games service: run " + issued->run.substr(0, 64) + " cannot be played: " + error);
}

void ServiceRuns::Collect() {
    for (RecordedRun& r : recorder_->TakeRuns()) {
        IssuedRun issued{r.ticket.run, r.ticket.seed, r.ticket.mode};
        if (r.problem.empty()) {
            remote_->RunEnded(issued, r.recording, r.outcome.score, r.outcome.assisted);
        } else if (!r.recording.empty() && engine_.activeScene() == scene_ && recorder_->rules().IsRunScene(scene_) &&
                   !GameRunOutcome(engine_).ended) {
            // The recording stopped while the run goes on (too long, too large): when the run
            // ends, its result screen says why it counts for nothing on the board.
            untracked_ = true;
            untrackedWhy_ = r.problem;
        }
        // A ticket that never started, or a run left before its end, is simply not used.
    }
}

}  // namespace sky
