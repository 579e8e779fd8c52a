// A fixed seed and the same input give the same game, frame for frame.
//
// The input is a stored recording (tests/data/determinism.recording: 30 s of the play scene at
// seed 42, as the autoplay pilot played it), so the simulation's hash does not move when the
// pilot changes. The pilot's own choices have a hash of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/run_rules.h"
#include "platform/core/engine.h"
#include "platform/headless/runner.h"
#include "support/harness.h"

namespace sky {
namespace {

const std::string kData = SKYHEN_TEST_DATA;
constexpr int kFrames = 1800;

std::string Hex(uint64_t h) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string Stored(const std::string& file) {
    std::ifstream in(kData + "/" + file);
    std::string value;
    in >> value;
    return value;
}

// Plays the play scene from `replay` (a recording) and, when `pilot` is set, with the pilot too,
// recording what it did into `record`; returns the state hash after kFrames frames.
std::string Play(uint64_t seed, const std::string& replay, Autopilot* pilot = nullptr,
                 const std::string& record = "") {
    test::HarnessOptions ho;
    ho.seed = seed;
    test::Harness h(ho);
    test::TempDir dir;
    const std::string script = (dir.path() / "hash.txt").string();
    std::ofstream(script) << kFrames << " dump @hash\n";
    HeadlessOptions o;
    o.scene = 2;
    o.script = script;
    o.frames = kFrames + 1;  // the dump runs at the start of the frame after the last one
    o.replay = replay;
    o.record = record;
    // The pilot plays the same frames as the recording, not the one of the dump.
    if (pilot) o.beforeFrame = [pilot](Engine& e) { if (e.frameCount() < kFrames) pilot->BeforeFrame(e); };
    std::ostringstream out, err;
    if (int status = RunHeadless(h.engine(), o, out, err); status != 0)
        return "status " + std::to_string(status) + ": " + err.str();
    const std::string line = out.str();
    const std::string key = "\"@hash\":\"";
    const size_t at = line.find(key);
    return at == std::string::npos ? "no hash in " + line : line.substr(at + key.size(), 16);
}

const std::string kRecording = kData + "/determinism.recording";

TEST(Determinism, SameSeedAndInputGiveTheSameState) {
    const std::string a = Play(42, kRecording), b = Play(42, kRecording);
    ASSERT_EQ(a.size(), 16u) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(Play(43, kRecording), a);  // the seed matters
}

// The stored value changes whenever the game's rules, tuning or scenes change; update
// tests/data/determinism.hash with the value this test prints when such a change is meant. Should
// the recording no longer fit the game (a control it presses is gone), record it again:
//   skyhen --headless --scene 2 --seed 42 --frames 1800 --autoplay --record tests/data/determinism.recording
TEST(Determinism, StateHashMatchesTheStoredValue) {
    const std::string now = Play(42, kRecording);
    EXPECT_EQ(now, Stored("determinism.hash"))
        << "the game plays differently from the stored run; if that is meant, write " << now
        << " into tests/data/determinism.hash";
}

// FNV-1a over the lines of a recording, its header aside: what the pilot pressed, and when.
std::string InputHash(const std::string& file) {
    std::ifstream in(file);
    uint64_t h = 1469598103934665603ull;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        for (unsigned char c : line + '\n') {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    return Hex(h);
}

// The pilot's choices, in a hash of their own: it changes when the pilot plays differently (or
// the game shows it something else), while the simulation's hash above stays.
TEST(Determinism, PilotPlaysAsStored) {
    test::TempDir dir;
    const std::string record = (dir.path() / "pilot.txt").string();
    Autopilot pilot;
    const std::string state = Play(42, "", &pilot, record);
    ASSERT_EQ(state.size(), 16u) << state;
    const std::string now = InputHash(record);
    EXPECT_EQ(now, Stored("autopilot.hash"))
        << "the pilot plays differently from the stored run; if that is meant, write " << now
        << " into tests/data/autopilot.hash";
    // A pilot that plays as stored plays the stored recording.
    if (now == Stored("autopilot.hash")) {
        EXPECT_EQ(state, Play(42, kRecording));
    }
}

// A recorded run is verified only under the rules it was recorded with, so the rules' version
// must move with the simulation: each stored hash is listed under the version that plays it.
TEST(Determinism, RulesVersionMovesWithTheStateHash) {
    const std::string hash = Stored("determinism.hash");
    std::ifstream in(kData + "/rules_version.txt");
    std::string line, listed;
    int last = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int version = 0;
        std::string h;
        ASSERT_TRUE(words >> version >> h) << "rules_version.txt: expected '<version> <hash>', got '" << line << "'";
        EXPECT_GT(version, last) << "rules_version.txt: versions only go up";
        last = version;
        if (h == hash) listed = std::to_string(version);
    }
    EXPECT_EQ(listed, std::to_string(kRulesVersion))
        << "the stored state hash " << hash << " is not listed under kRulesVersion " << kRulesVersion
        << ": raise kRulesVersion in app/run_rules.h to " << last + 1 << " and add '" << last + 1 << " " << hash
        << "' to tests/data/rules_version.txt";
    EXPECT_EQ(last, kRulesVersion) << "kRulesVersion is not the last version of tests/data/rules_version.txt";
}

}  // namespace
}  // namespace sky
