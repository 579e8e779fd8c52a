/*
 * Decides whether a submitted run recording is good for the run it was issued for, by playing it
 * again and comparing ends. Verify goes from cheap checks to the costly one: size, parsing, header
 * against ticket, each input line, the closing quit and end mark, and last the replay in an engine
 * built for that call. The first check that fails returns a refusal with its reason. The
 * constructor fills the registry, rules and accepted versions, and the const Verify calls then
 * share them.
 */
#include "service/verifier.h"

#include <algorithm>

#include "app/paths.h"
#include "app/register_all.h"
#include "app/run_rules.h"
#include "platform/core/engine.h"
#include "platform/core/safe_input.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"

namespace sky::service {

namespace {

// Frames of play a run may last: 60 minutes at the game's 60 frames a second.
constexpr long kMaxRunFrames = static_cast<long>(kMaxRunPlaySeconds) * 60;

// Leaves the other fields at their defaults, so a refusal has verified false and score 0.
Verdict Refuse(std::string reason) {
    Verdict v;
    v.reason = std::move(reason);
    return v;
}

std::string LineRef(const ScriptLine& l) { return "line " + std::to_string(l.line) + ": "; }

// "[skyhen: ]recording:12: what" as "line 12: what".
std::string AtLine(std::string message) {
    // The order matters: the program prefix (8 characters) hides the "recording:" prefix (10
    // characters) until it is erased. A message with neither comes back unchanged.
    if (message.rfind("skyhen: ", 0) == 0) message.erase(0, 8);
    if (message.rfind("recording:", 0) == 0) message = "line " + message.substr(10);
    return message;
}

// Why a line is not input a player's run can have, or "".
std::string NotPlayerInput(const ScriptLine& l) {
    // An allowed verb returns an empty string from its case; a verb that breaks out of the switch
    // reaches the general refusal at the end.
    switch (l.verb) {
    case ScriptVerb::Press:
    case ScriptVerb::Release:
    case ScriptVerb::Focus:
    case ScriptVerb::Quit: return {};
    case ScriptVerb::Key:
        if (l.key == Key::O) return LineRef(l) + "the O key fills the gauges; a run on a board is played without it";
        return {};
    case ScriptVerb::Call: {
        // A list dragged or scrolled is the one operation the window records as a call.
        bool scroll = l.path.component == "ScrollArea" &&
                      ((l.path.member == "Scroll" && l.hasValue && l.value.is_number()) ||
                       (l.path.member == "Release" && !l.hasValue));
        if (scroll) return {};
        return LineRef(l) + "'call " + Excerpt(l.path.text, 60) + "' is not input a player can give";
    }
    case ScriptVerb::Dt:
        return LineRef(l) + "the game plays 60 frames a second; a frame of another length is not a run's";
    case ScriptVerb::Set:
    case ScriptVerb::Dump:
    case ScriptVerb::Shot: break;
    }
    // Quotes just the first word of the line. Without a space, find gives npos and substr keeps
    // the whole text, which Excerpt then limits.
    return LineRef(l) + "'" + Excerpt(l.text.substr(0, l.text.find(' ')), 20) + "' lines are not input a player can give";
}

}  // namespace

// Leaves rulesVersions empty, which the constructor turns into the game's own version.
VerifierOptions GameContent(const char* argv0) {
    ContentPaths found = FindContent(argv0);
    VerifierOptions o;
    o.contentRoot = found.contentRoot;
    o.assetRoots = found.assetRoots;
    return o;
}

Verifier::Verifier(VerifierOptions options)
    : options_(std::move(options)), registry_(std::make_unique<Registry>()), rules_(std::make_unique<RunRules>(GameRunRules())) {
    // After this versions_ holds at least one version, so the search in Verify has something to
    // match.
    versions_ = options_.rulesVersions.empty() ? std::vector<int>{kRulesVersion} : options_.rulesVersions;
    RegisterAllComponents(*registry_);
}

// Defined here because the header only forward-declares Registry and RunRules, and unique_ptr
// needs the complete types to delete them.
Verifier::~Verifier() = default;

Verdict Verifier::Verify(std::string_view recording, const Issued& issued) const { return Verify(recording, issued, {}); }

Verdict Verifier::Verify(std::string_view text, const Issued& issued, const std::function<void(Engine&)>& frame) const {
    if (text.size() > kMaxRunRecordingBytes) return Refuse("the recording is over 1 MB");
    if (text.empty()) return Refuse("the recording is empty");
    Script script;
    std::string error;
    // The name "recording" given to the parser is the prefix AtLine looks for in its errors;
    // change both together.
    if (!ParseScript(text, "recording", script, error))
        return Refuse("the recording does not read: " + AtLine(error));
    // The header's seed, scene and rules are optionals dereferenced further down, so this presence
    // check has to come first.
    const RecordingHeader& h = script.header;

    // What was issued.
    if (!h.isRun() || !h.seed || !h.scene || !h.rules || !h.clock || !h.timeScale || h.mode.empty())
        return Refuse("the recording is not of a run: its first line lacks the run's seed, scene, mode, id or rules");
    if (std::find(versions_.begin(), versions_.end(), *h.rules) == versions_.end()) {
        std::string known;
        // Joins the versions for the message: 3 and 4 read "3, 4".
        for (int v : versions_) known += (known.empty() ? "" : ", ") + std::to_string(v);
        return Refuse("the recording was made by version " + std::to_string(*h.rules) +
                      " of the game's rules; this service verifies version " + known);
    }
    if (h.run != issued.run) return Refuse("the recording is of another run than the one it was sent for");
    if (h.mode != issued.mode)
        return Refuse("the recording plays mode " + h.mode + ", the run was issued for " + issued.mode);
    if (*h.seed != issued.seed) return Refuse("the recording's seed is not the one issued for the run");
    if (*h.scene != rules_->SceneOf(issued.mode))
        return Refuse("the recording plays scene " + std::to_string(*h.scene) + ", not the " + issued.mode +
                      " mode's scene");
    for (auto& [key, value] : h.stored)
        if (std::find(rules_->storedKeys.begin(), rules_->storedKeys.end(), key) == rules_->storedKeys.end())
            return Refuse("the recording names a stored value no run reads ('" + Excerpt(key, 40) + "')");

    // What a player can give.
    for (const ScriptLine& l : script.lines)
        if (std::string why = NotPlayerInput(l); !why.empty()) return Refuse("the recording " + why);
    // The empty test guards back(). Once this check passes, there is a last line and an end mark
    // for the code below to read.
    const bool quits = !script.lines.empty() && script.lines.back().verb == ScriptVerb::Quit;
    if (!quits || !script.end) return Refuse("the recording stops before the run's end");
    // The final quit's frame is the run's length. With the limit at 60 minutes, a quit at frame
    // 216000 passes and one at 216001 is refused.
    const long frames = script.lines.back().frame;
    if (frames > kMaxRunFrames) return Refuse("the run lasts past 60 minutes of play");
    if (script.end->frame != frames) return Refuse("the recording's end mark is not at its last frame");
    // Writing i + 1 < size leaves out the final quit, already checked, and avoids subtracting from
    // an unsigned size.
    for (size_t i = 0; i + 1 < script.lines.size(); ++i)
        if (script.lines[i].verb == ScriptVerb::Quit) return Refuse("the recording " + LineRef(script.lines[i]) + "quits before its end");

    // The run, played here, in an engine that holds all of its session: verifications on other
    // threads have engines of their own, and share only the registry of types, which they read.
    EngineConfig cfg;
    cfg.contentRoot = options_.contentRoot;
    cfg.assetRoots = options_.assetRoots;
    // Equal to the header's seed by now, since a mismatch was refused above.
    cfg.seed = issued.seed;
    cfg.quiet = true;  // an in-memory store: nothing of the player's is at hand
    cfg.service = "off";
    Engine engine(cfg, *registry_);
    RunReplay r = ReplayRun(engine, script, *rules_, frame);
    if (r.status == 1) return Refuse("the run's scene does not load here");
    if (r.status != 0) return Refuse("the recording does not play: " + AtLine(r.error));
    if (!r.ended) return Refuse("the run does not reach its end in the recording's " + std::to_string(frames) + " frames");
    // The recording's own score and outcome serve only for this comparison. Ending earlier than
    // the final quit is refused too, even with the same score.
    if (r.frames != frames || r.outcome.score != script.end->score || r.outcome.how != script.end->outcome)
        return Refuse("the run plays out differently here: it ends " + r.outcome.how + " at frame " +
                      std::to_string(r.frames) + " with " + std::to_string(r.outcome.score) +
                      " points, where the recording says " + script.end->outcome + " at frame " +
                      std::to_string(frames) + " with " + std::to_string(script.end->score));
    Verdict v;
    v.verified = true;
    // The values stored come from the replay, including assisted, which the comparison above does
    // not cover: an assisted run is still verified, with the flag set.
    v.score = r.outcome.score;
    v.outcome = r.outcome.how;
    v.assisted = r.outcome.assisted;
    v.frames = r.frames;
    return v;
}

}  // namespace sky::service
