// The verifier: re-runs a submitted run recording with the game's own rules in an engine of its
// own, and gives the score it computed itself, or why the recording is refused. The recording
// is what a RunRecorder wrote (platform/headless/run_recorder.h); the issued run is what the
// service handed out for it.
//
//   Verifier v(GameContent());
//   Verdict d = v.Verify(body, {"9f2c...", 4242, "main"});
//   if (d.verified) Store(d.score); else Reject(d.reason);
//
// Verify may be called from several threads at once: each call plays in an engine of its own.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/run_recorder.h"

namespace sky {
class Engine;
class Registry;
struct RunRules;
}  // namespace sky

namespace sky::service {

// A run as the service issued it: the recorder's own ticket.
using Issued = RunTicket;

struct Verdict {
    bool verified = false;
    int score = 0;
    std::string outcome;    // "lost" or "cleared"
    bool assisted = false;  // verified, but help was used: it goes on no board
    long frames = 0;        // frames the run lasted
    std::string reason;     // why it was refused, for the player (empty when verified)
};

struct VerifierOptions {
    std::filesystem::path contentRoot;                // holds scenes/
    std::vector<std::filesystem::path> assetRoots;    // searched for assets/<kind>/...
    // The rules versions this verifier plays; empty: the game's own (kRulesVersion).
    std::vector<int> rulesVersions;
};

class Verifier {
public:
    explicit Verifier(VerifierOptions options);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    Verdict Verify(std::string_view recording, const Issued& issued) const;
    // As Verify, and `frame` sees the engine after every frame the replay plays (a test reads
    // the state hash there).
    Verdict Verify(std::string_view recording, const Issued& issued, const std::function<void(Engine&)>& frame) const;

    const std::vector<int>& rulesVersions() const { return versions_; }

private:
    VerifierOptions options_;
    std::vector<int> versions_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<RunRules> rules_;
};

// The game's scenes and assets where the game itself finds them (app/paths.h): installed beside
// the program, else the source and build trees it was built from.
VerifierOptions GameContent(const char* argv0 = nullptr);

}  // namespace sky::service
