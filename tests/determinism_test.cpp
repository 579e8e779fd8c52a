// A fixed seed and the same input give the same game, frame for frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/run_rules.h"
#include "platform/core/state_hash.h"
#include "support/harness.h"

namespace sky {
namespace {

// Plays the play scene with the autoplay pilot (which presses controls like a player) and
// returns the state hash after `frames` frames.
std::string Play(uint64_t seed, int frames) {
    test::HarnessOptions o;
    o.seed = seed;
    test::Harness h(o);
    if (!h.LoadScene(2)) return "load failed";
    // Past the tutorial, as a returning player.
    Autopilot pilot;
    for (int f = 0; f < frames; ++f) {
        pilot.BeforeFrame(h.engine());
        h.Step();
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(StateHash(h.engine())));
    return hex;
}

TEST(Determinism, SameSeedAndInputGiveTheSameState) {
    std::string a = Play(42, 1800), b = Play(42, 1800);
    EXPECT_EQ(a, b);
    EXPECT_NE(Play(43, 1800), a);  // the seed matters
}

// The stored value changes whenever the game's rules, tuning or scenes change; update
// tests/data/determinism.hash with the value this test prints when such a change is meant.
TEST(Determinism, StateHashMatchesTheStoredValue) {
    std::ifstream in(std::string(SKYHEN_TEST_DATA) + "/determinism.hash");
    std::string stored;
    in >> stored;
    std::string now = Play(42, 1800);
    EXPECT_EQ(now, stored) << "the game plays differently from the stored run; if that is meant, write " << now
                           << " into tests/data/determinism.hash";
}

// A recorded run is verified only under the rules it was recorded with, so the rules' version
// must move with the simulation: each stored hash is listed under the version that plays it.
TEST(Determinism, RulesVersionMovesWithTheStateHash) {
    std::ifstream hashFile(std::string(SKYHEN_TEST_DATA) + "/determinism.hash");
    std::string hash;
    hashFile >> hash;
    std::ifstream in(std::string(SKYHEN_TEST_DATA) + "/rules_version.txt");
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
