// skyhen-play-runs: the autoplay pilot plays runs as a client of the service would, and their
// recordings are written out, for the verifier's tests and benchmarks.
//
//   skyhen-play-runs OUTDIR [--runs N] [--seed S] [--mode main|ufo|daily] [--frames MAX]
//
// The session starts in the menu (the UFO stage: in its own scene) on a store of its own; each
// run is issued the id "pilot-S-i" and the seed S + i, armed before its scene loads. Writes
// OUTDIR/run-<i>.txt for every run that reached its end and prints one line per run.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/paths.h"
#include "app/register_all.h"
#include "app/run_rules.h"
#include "platform/core/engine.h"
#include "platform/core/safe_input.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/runner.h"

namespace {

int Usage(const std::string& what) {
    std::cerr << "skyhen-play-runs: " << what
              << "\nusage: skyhen-play-runs OUTDIR [--runs N] [--seed S] [--mode main|ufo|daily] [--frames MAX]\n";
    return 2;
}

template <class T>
bool Number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sky;
    namespace fs = std::filesystem;
    std::string out, mode = "main";
    long runs = 1, frames = 60L * 60 * 60 * 4;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" || a == "--seed" || a == "--mode" || a == "--frames") {
            if (i + 1 >= argc) return Usage(a + ": expected a value");
            std::string v = argv[++i];
            bool ok = a == "--runs" ? Number(v, runs) && runs > 0
                    : a == "--seed" ? Number(v, seed)
                    : a == "--frames" ? Number(v, frames) && frames > 0
                                      : (mode = v, true);
            if (!ok) return Usage(a + ": expected a whole number, got '" + Excerpt(v) + "'");
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option '" + Excerpt(a) + "'");
        } else if (out.empty()) {
            out = a;
        } else {
            return Usage("expected one folder, got a second: '" + Excerpt(a) + "'");
        }
    }
    if (out.empty()) return Usage("expected the folder to write the recordings to");
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return Usage("cannot make '" + Excerpt(out, 200) + "' (" + ec.message() + ")");

    ContentPaths content = FindContent(argc > 0 ? argv[0] : nullptr);
    Registry registry;
    RegisterAllComponents(registry);
    EngineConfig cfg;
    cfg.contentRoot = content.contentRoot;
    cfg.assetRoots = content.assetRoots;
    cfg.seed = seed;
    cfg.quiet = true;
    Engine engine(cfg, registry);
    RunRecorder recorder(engine, GameRunRules());
    const int scene = recorder.rules().SceneOf(mode);
    if (scene < 0) return Usage("--mode: expected main, ufo or daily, got '" + Excerpt(mode) + "'");

    long issued = 0, written = 0;
    auto armNext = [&] {
        std::string error;
        RunTicket t{"pilot-" + std::to_string(seed) + "-" + std::to_string(issued), seed + issued, mode};
        ++issued;
        return recorder.Arm(t, error);
    };
    armNext();
    Autopilot pilot;
    HeadlessOptions o;
    o.scene = mode == "ufo" ? scene : 1;
    o.frames = frames;
    o.beforeFrame = [&](Engine& e) { pilot.BeforeFrame(e); };
    o.afterFrame = [&](Engine&) {
        for (RecordedRun& r : recorder.TakeRuns()) {
            if (r.problem.empty()) {
                fs::path file = fs::path(out) / ("run-" + std::to_string(written++) + ".txt");
                std::ofstream(file, std::ios::binary) << r.recording;
                std::cout << file.string() << " " << r.ticket.run << " " << r.ticket.seed << " " << r.outcome.how << " "
                          << r.outcome.score << " " << r.frames << "\n";
            } else {
                std::cout << "- " << r.ticket.run << " " << r.problem << "\n";
            }
        }
        if (written >= runs) return false;
        if (!recorder.armed() && !recorder.recording()) armNext();
        return true;
    };
    std::ostringstream dumps, errors;
    int status = RunHeadless(engine, o, dumps, errors);
    if (status != 0) std::cerr << errors.str();
    return status != 0 ? 1 : written >= runs ? 0 : 1;
}
