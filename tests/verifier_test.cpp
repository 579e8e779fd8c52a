// The verifier: a run recording scores what the game scores when it is played here, and a
// recording that differs from what was issued, that a player could not have made, or that the
// game does not play to its end, is refused with a reason.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "app/run_rules.h"
#include "platform/headless/run_recorder.h"
#include "service/verifier.h"
#include "support/runs.h"

namespace sky::service {
namespace {

// The forged cases below spell this seed and mode out in their patterns and expected reasons, so a
// change here has to be made there too.
const RunTicket kTicket{"a1b2c3d4", 987654321, "main"};

// Recorded on the first call and then kept for the whole process, so the tests that use it share
// one run, and references into its text stay valid.
const RecordedRun& Genuine() {
    static const RecordedRun run = test::RecordShortRun(kTicket);
    return run;
}

// Copies the ticket's three fields as the issuing side would hold them; the cases below then
// change one of them at a time.
Issued IssuedFor(const RunTicket& t) { return {t.run, t.seed, t.mode}; }

// One const instance serves all the tests, the threads included. A function's static is built once
// even when threads race to it.
const Verifier& TheVerifier() {
    static const Verifier v(GameContent());
    return v;
}

// Changes only the first match, and returns the text unchanged when nothing matches. `with` may
// use $1 for a group and $& for the whole match: the pattern "\n(2[0-9][0-9]) press" with "\n$1
// key O\n$1 press" turns "\n210 press" into "\n210 key O\n210 press". A pattern that no longer
// fits would leave a genuine recording, which verifies, so its case fails rather than passing
// unnoticed.
std::string Replace(std::string text, const std::string& pattern, const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
}

TEST(Verifier, AGenuineRunScoresWhatThePlayerSaw) {
    const RecordedRun& run = Genuine();
    ASSERT_FALSE(run.recording.empty());
    Verdict v = TheVerifier().Verify(run.recording, IssuedFor(kTicket));
    EXPECT_TRUE(v.verified) << v.reason;
    EXPECT_EQ(v.score, run.outcome.score);
    // Keeps the equality above from being met by two zeros.
    EXPECT_GT(v.score, 0);
    EXPECT_EQ(v.outcome, "lost");
    EXPECT_FALSE(v.assisted);
    EXPECT_EQ(v.frames, run.frames);

    // The UFO stage is a run of its own scene.
    RunTicket ufo{"ufo-1", 5, "ufo"};
    RecordedRun u = test::RecordShortRun(ufo);
    Verdict vu = TheVerifier().Verify(u.recording, IssuedFor(ufo));
    EXPECT_TRUE(vu.verified) << vu.reason;
    EXPECT_EQ(vu.score, u.outcome.score);
}

TEST(Verifier, ForgedAndBrokenRecordingsAreRefusedWithAReason) {
    const std::string& good = Genuine().recording;
    ASSERT_FALSE(good.empty());
    const Issued issued = IssuedFor(kTicket);
    // The first tap after the count, moved on by a few frames; and a tap taken away.
    std::smatch m;
    // Takes the first press in frames 200 to 299. The match points into `good`, which outlives it,
    // and the frame is copied out before `m` is used again.
    ASSERT_TRUE(std::regex_search(good, m, std::regex("\n(2[0-9][0-9]) press Canvas/Jump Button\n")));
    const std::string tapAt = m[1];
    // Only the press goes; its release stays. The newline put back keeps the lines on either side
    // apart.
    const std::string dropped = Replace(good, "\n" + tapAt + " press Canvas/Jump Button\n", "\n");
    // Two more taps after the last, which keep the chicken up for longer.
    ASSERT_TRUE(std::regex_search(good, m, std::regex("\n([0-9]+) release Canvas/Jump Button\n# skyhen run end")));
    // The pattern wants the end mark right after the release, so this is the frame of the
    // recording's last release.
    const int last = std::stoi(m[1]);
    std::string more;
    // Each tap is held for 8 frames. With a last release at 500, the presses come at 530 and 560
    // and the releases at 538 and 568, so frames still rise down the text.
    for (int t : {last + 30, last + 60})
        more += "\n" + std::to_string(t) + " press Canvas/Jump Button\n" + std::to_string(t + 8) + " release Canvas/Jump Button";
    // $& keeps the matched release and puts the new taps after it, before the end mark.
    const std::string added = Replace(good, "\n" + std::to_string(last) + " release Canvas/Jump Button", "$&" + more);
    // The first 300 frames, ended there.
    std::string cut;
    // Keeps the header, which is the line at offset 0, and the input lines before frame 300. Other
    // lines starting with '#', the old end mark among them, are dropped.
    for (size_t at = 0, nl; (nl = good.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = good.substr(at, nl - at);
        if (at == 0 || (std::isdigit(static_cast<unsigned char>(line[0])) && std::stol(line) < 300)) cut += line + "\n";
    }
    // The new end mark and the quit agree on frame 300, so the refusal has to come from playing
    // the run, not from a mismatch between the two.
    cut += "# skyhen run end frame=300 score=0 outcome=lost assisted=0\n300 quit\n";

    // `text` is a function so that each recording is built only when its case runs. The reason is
    // searched for, not matched whole, and alternatives joined by '|' allow for changed taps
    // ending the run at another point. For the hour's limit, 60 minutes of 60 seconds at 60 frames
    // a second make 216000 frames, so 216001 is the first frame past it.
    struct Case {
        const char* what;
        std::function<std::string()> text;
        Issued issued;
        const char* reason;  // a regular expression the reason must match
    } cases[] = {
        {"another seed in the header", [&] { return Replace(good, " seed=987654321 ", " seed=987654322 "); }, issued,
         "seed is not the one issued"},
        {"sent for a run issued another seed", [&] { return good; }, {issued.run, 1, issued.mode},
         "seed is not the one issued"},
        {"sent for another run", [&] { return good; }, {"other-run", issued.seed, issued.mode}, "another run"},
        {"another mode", [&] { return good; }, {issued.run, issued.seed, "daily"}, "plays mode main, the run was issued for daily"},
        {"another scene", [&] { return Replace(good, " scene=2 ", " scene=3 "); }, issued, "plays scene 3"},
        {"taps added", [&] { return added; }, issued, "plays out differently|does not reach its end"},
        {"a tap taken away", [&] { return dropped; }, issued, "plays out differently|does not reach its end"},
        {"a higher score claimed", [&] { return Replace(good, " score=[0-9]+ ", " score=99999999 "); }, issued,
         "plays out differently"},
        {"cut short, end mark and all", [&] { return cut; }, issued, "does not reach its end in the recording's 300 frames"},
        {"truncated", [&] { return good.substr(0, good.size() / 2); }, issued, "stops before the run's end|does not read"},
        {"garbage", [&] { return std::string("\x7f" "ELF\x02\x01\x01 \xff\xfe garbage\n", 20); }, issued,
         "does not read|not of a run"},
        {"empty", [&] { return std::string(); }, issued, "empty"},
        {"a session recording", [&] { return std::string("# skyhen recording seed=987654321 scene=2\n10 quit\n"); }, issued,
         "not of a run"},
        {"oversized", [&] { return good + std::string(kMaxRunRecordingBytes, '#'); }, issued, "over 1 MB"},
        {"the refill key", [&] { return Replace(good, "\n(2[0-9][0-9]) press", "\n$1 key O\n$1 press"); }, issued, "O key"},
        {"a field set", [&] { return Replace(good, "\n(2[0-9][0-9]) press", "\n$1 set Player Character/Player.life 5\n$1 press"); },
         issued, "'set' lines are not input a player can give"},
        {"an operation called", [&] { return Replace(good, "\n(2[0-9][0-9]) press", "\n$1 call Game Manager/GameManeger.Cheat\n$1 press"); },
         issued, "'call Game Manager/GameManeger.Cheat' is not input"},
        {"slow frames", [&] { return Replace(good, "\n(2[0-9][0-9]) press", "\n$1 dt 0.001\n$1 press"); }, issued,
         "60 frames a second"},
        {"another rules version", [&] { return Replace(good, " rules=[0-9]+ ", " rules=999 "); }, issued, "version 999"},
        {"a stored value no run reads", [&] { return Replace(good, " timescale=1", " timescale=1 store.Coins=100"); }, issued,
         "stored value no run reads \\('Coins'\\)"},
        {"past an hour",
         [&] { return Replace(Replace(good, "frame=[0-9]+ ", "frame=216001 "), "\n[0-9]+ quit\n", "\n216001 quit\n"); },
         issued, "past 60 minutes"},
        {"a press of nothing", [&] { return Replace(good, "\n(2[0-9][0-9]) press Canvas/Jump Button", "\n$1 press Canvas/Win Button"); },
         issued, "does not play: line [0-9]+: no object named 'Canvas/Win Button'"},
        {"a line that does not parse", [&] { return Replace(good, "\n(2[0-9][0-9]) press", "\n$1 jump\n$1 press"); }, issued,
         "does not read: line [0-9]+: expected a verb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v = TheVerifier().Verify(c.text(), c.issued);
        EXPECT_FALSE(v.verified);
        EXPECT_TRUE(std::regex_search(v.reason, std::regex(c.reason))) << v.reason;
    }
    // The verifier plays on as before.
    EXPECT_TRUE(TheVerifier().Verify(good, issued).verified);
}

// Verifications from several threads give each the verdict it gets alone.
TEST(Verifier, ThreadsVerifyAtOnce) {
    std::vector<RecordedRun> runs;
    // Seeds 100 to 103 and 8 to 11 taps give the threads different runs to play, so a verdict
    // mixed up between them can show.
    for (int i = 0; i < 4; ++i) runs.push_back(test::RecordShortRun({"t" + std::to_string(i), 100u + i, "main"}, {.taps = 8 + i}));
    // `together` has its full size before the threads start: each writes its own element, and
    // nothing is resized or locked. `alone` starts empty and is filled in the same order.
    std::vector<Verdict> alone, together(runs.size());
    for (auto& r : runs) alone.push_back(TheVerifier().Verify(r.recording, IssuedFor(r.ticket)));
    std::vector<std::thread> threads;
    // `i` is captured by value because the loop goes on changing it while the threads run; the
    // vectors are captured by reference and have to outlive the joins.
    for (size_t i = 0; i < runs.size(); ++i)
        threads.emplace_back([&, i] { together[i] = TheVerifier().Verify(runs[i].recording, IssuedFor(runs[i].ticket)); });
    // The results may be read only after every join, and a thread destroyed while still joinable
    // would end the program.
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < runs.size(); ++i) {
        // Without this, two equal refusals would pass the comparisons below.
        EXPECT_TRUE(alone[i].verified) << alone[i].reason;
        EXPECT_EQ(together[i].verified, alone[i].verified);
        EXPECT_EQ(together[i].score, alone[i].score);
        EXPECT_EQ(together[i].frames, alone[i].frames);
    }
}

}  // namespace
}  // namespace sky::service
