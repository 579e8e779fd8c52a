/*
 * Turns board data and run results into the sentences the screens display. Describe and Verdict
 * work only from their arguments and keep no state, so callers can ask again every frame.
 */
#include "menus/leaderboard_text.h"

namespace game::board_text {

std::string Thousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: for 1234567 that is
        // before indexes 1 and 4. The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

namespace {

const char* Where(const std::string& mode) {
    if (mode == "daily") return "today";
    if (mode == "ufo") return "in the UFO stage";
    return "of all time";
}

}  // namespace

Lines Describe(const sky::BoardView& view, const std::string& mode, bool online) {
    using State = sky::BoardView::State;
    Lines l;
    // Being offline wins over whatever state the view holds. Only "main" has a local score, so the
    // other modes leave the player's line empty and say why in the status.
    if (!online || view.state == State::Local) {
        if (mode == "main" && view.myScore > 0) l.you = "Your best: " + Thousands(view.myScore);
        else l.you = mode == "main" ? "No best score yet" : "";
        if (mode != "main") l.status = "Online scores only";
        else if (view.entries.empty()) l.status = "Finish a run to set one.";
        l.note = "Playing offline: only your own best is kept.";
        return l;
    }
    if (view.myRank > 0) l.you = "You: #" + std::to_string(view.myRank) + " with " + Thousands(view.myScore);
    else l.you = "Not on this board yet";
    switch (view.state) {
    // Once there are entries, a reload stays silent and the old rows remain readable.
    case State::Loading: l.status = view.entries.empty() ? "Loading..." : ""; break;
    case State::Unreachable: l.status = "Can't reach the scores: " + view.note; break;
    case State::Ready: l.status = view.entries.empty() ? "No scores yet. Be the first!" : ""; break;
    // Already answered by the early return above.
    case State::Local: break;
    }
    if (mode == "daily") l.note = "Everyone flies the same city today.";
    else l.note = "Sealed scores were replayed and checked.";
    return l;
}

std::string Verdict(const sky::RunResult& run) {
    using State = sky::RunResult::State;
    switch (run.state) {
    case State::None: return {};
    case State::Unsent: return "Not verified: " + run.reason;
    case State::Waiting: return "Saved: it goes out when the network is back";
    case State::Checking: return "Checking your run...";
    case State::Verified:
        // A ranked run reads like "#12 today"; a verified run without a rank falls through to its
        // score, as in "Verified: 48,200".
        if (run.rank > 0) return "#" + std::to_string(run.rank) + " " + Where(run.mode);
        return "Verified: " + Thousands(run.score);
    case State::Rejected: return "Not verified: " + run.reason;
    }
    return {};
}

}  // namespace game::board_text
