// The leaderboard service's work, side by side with its floors:
//
//   BM_RunnerAlone / BM_Verify     the pilot's recorded runs replayed by the headless runner alone,
//                                  and verified (checks, then the same replay): runs and frames a
//                                  second; the verifier should cost at most 10 % more
//   BM_Verify/threads:N            the same on 1, 2, 4 and 8 threads at once, one engine each
//   BM_RankByCounts / ByCounting   a player's rank on a board of a million players, as the service
//                                  answers it, and by counting the rows above (the floor)
//
// The recordings are made first by skyhen-play-runs (8 runs of the pilot, seed 11); the board is
// a private PostgreSQL cluster in a temporary folder, filled once (a minute or two).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <pqxx/pqxx>

#include "app/register_all.h"
#include "app/run_rules.h"
#include "platform/core/engine.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/script.h"
#include "service/cluster.h"
#include "service/store.h"
#include "service/verifier.h"

namespace {

using namespace sky;
namespace fs = std::filesystem;

struct Recorded {
    std::string text;
    service::Issued issued;
    long frames = 0;
};

const std::vector<Recorded>& Runs() {
    static std::vector<Recorded> runs = [] {
        std::vector<Recorded> out;
        char dir[] = "/tmp/skyhen-bench-runs-XXXXXX";
        if (!::mkdtemp(dir)) return out;
        std::string cmd = std::string(SKYHEN_BINARY_DIR "/service/skyhen-play-runs ") + dir + " --runs 8 --seed 11 >/dev/null";
        if (std::system(cmd.c_str()) != 0) return out;
        for (int i = 0; i < 8; ++i) {
            std::ifstream in(fs::path(dir) / ("run-" + std::to_string(i) + ".txt"), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            Recorded r;
            r.text = s.str();
            Script script;
            std::string error;
            if (!ParseScript(r.text, "run", script, error)) continue;
            r.issued = {script.header.run, *script.header.seed, script.header.mode};
            r.frames = script.lines.back().frame;
            out.push_back(std::move(r));
        }
        fs::remove_all(dir);
        return out;
    }();
    return runs;
}

const service::Verifier& TheVerifier() {
    static service::Verifier v(service::GameContent());
    return v;
}

// The runner alone, as `skyhen --headless --replay` plays a run: the text read, a fresh engine
// brought to the run's start, every frame played.
void BM_RunnerAlone(benchmark::State& state) {
    const auto& runs = Runs();
    if (runs.empty()) return state.SkipWithError("no recordings (skyhen-play-runs failed)");
    static Registry registry;
    static bool registered = (RegisterAllComponents(registry), true);
    (void)registered;
    const RunRules rules = GameRunRules();
    service::VerifierOptions content = service::GameContent();
    size_t i = 0;
    long frames = 0;
    for (auto _ : state) {
        const Recorded& r = runs[i++ % runs.size()];
        Script script;
        std::string error;
        ParseScript(r.text, "run", script, error);
        EngineConfig cfg;
        cfg.contentRoot = content.contentRoot;
        cfg.assetRoots = content.assetRoots;
        cfg.seed = r.issued.seed;
        cfg.quiet = true;
        cfg.service = "off";
        Engine engine(cfg, registry);
        RunReplay played = ReplayRun(engine, script, rules);
        frames += played.frames;
        benchmark::DoNotOptimize(played.outcome.score);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunnerAlone)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Verify(benchmark::State& state) {
    const auto& runs = Runs();
    if (runs.empty()) return state.SkipWithError("no recordings (skyhen-play-runs failed)");
    const service::Verifier& v = TheVerifier();
    size_t i = static_cast<size_t>(state.thread_index());
    long frames = 0;
    for (auto _ : state) {
        const Recorded& r = runs[i++ % runs.size()];
        service::Verdict d = v.Verify(r.text, r.issued);
        if (!d.verified) return state.SkipWithError(("refused: " + d.reason).c_str());
        frames += d.frames;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime()->Threads(1)->Threads(2)->Threads(4)->Threads(8);

// ---- ranks on a board of a million players -------------------------------------------------

constexpr int kPlayers = 1'000'000;

struct Board {
    char dir[40] = "/tmp/skyhen-bench-db-XXXXXX";
    service::Cluster cluster;
    std::unique_ptr<service::Store> store;
    std::unique_ptr<pqxx::connection> raw;
    bool ok = false;

    Board() {
        if (!::mkdtemp(dir)) return;
        ::chmod(dir, 0711);
        std::string error;
        service::Cluster::Options o;
        o.durable = false;
        if (!cluster.Start(fs::path(dir) / "db", o, error)) {
            std::fprintf(stderr, "service_bench: %s\n", error.c_str());
            return;
        }
        store = service::Store::Open(cluster.url(), 2, error);
        if (!store) return;
        raw = std::make_unique<pqxx::connection>(cluster.url());
        // A million players with one run each on the main board, scores skewed towards the low
        // end as play gives them; loaded in bulk, then the counts made as the trigger would.
        pqxx::work w(*raw);
        w.exec("ALTER TABLE board_entries DISABLE TRIGGER board_entries_count");
        w.exec("INSERT INTO players (public_id, token_hash, name) SELECT 'p' || g, sha256(g::text::bytea), 'Hen ' || g "
               "FROM generate_series(1, " + std::to_string(kPlayers) + ") g");
        w.exec("INSERT INTO runs (id, player, mode, seed, day, status, score) SELECT 'r' || id, id, 'main', id, "
               "current_date, 'verified', (power(random(), 3) * 200000)::int FROM players");
        w.exec("INSERT INTO board_entries SELECT 'main', player, score, id, now() FROM runs");
        w.exec("INSERT INTO board_scores SELECT board, score, count(*) FROM board_entries GROUP BY 1, 2");
        w.exec("INSERT INTO board_bands SELECT board, score >> 10, count(*) FROM board_entries GROUP BY 1, 2");
        w.exec("ALTER TABLE board_entries ENABLE TRIGGER board_entries_count");
        w.commit();
        pqxx::nontransaction v(*raw);
        v.exec("VACUUM ANALYZE");
        raw->prepare("count_above", "SELECT count(*) + 1 FROM board_entries WHERE board = $1 AND score > "
                                    "(SELECT score FROM board_entries WHERE board = $1 AND player = $2)");
        ok = true;
    }
    ~Board() {
        store.reset();
        raw.reset();
        cluster.Stop();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Board& TheBoard() {
    static Board b;
    return b;
}

void BM_RankByCounts(benchmark::State& state) {
    Board& b = TheBoard();
    if (!b.ok) return state.SkipWithError("the board's database did not start");
    std::mt19937 pick(1);
    for (auto _ : state) {
        auto standing = b.store->Standing("main", static_cast<int64_t>(pick() % kPlayers) + 1);
        benchmark::DoNotOptimize(standing);
    }
}
BENCHMARK(BM_RankByCounts)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

void BM_RankByCounting(benchmark::State& state) {
    Board& b = TheBoard();
    if (!b.ok) return state.SkipWithError("the board's database did not start");
    std::mt19937 pick(1);
    for (auto _ : state) {
        pqxx::nontransaction w(*b.raw);
        benchmark::DoNotOptimize(w.exec_prepared("count_above", "main", static_cast<int64_t>(pick() % kPlayers) + 1));
    }
}
BENCHMARK(BM_RankByCounting)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
