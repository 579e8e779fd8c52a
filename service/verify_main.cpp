// skyhen-verify: verifies one run recording as the service would, and says what it found.
//
//   skyhen-verify RECORDING [--run ID] [--seed N] [--mode MODE] [--hashes] [--content DIR]
//
// The issued run defaults to what the recording's header says; --hashes prints the state hash
// of every frame played ("<frame> <hash>"), to compare two builds frame by frame. Prints one
// JSON line: {"verified": true, "score", "outcome", "assisted", "frames"} or {"verified": false,
// "reason"}. Exit status 0 verified, 1 refused, 2 a bad command line or an unreadable file.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/safe_input.h"
#include "platform/core/state_hash.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/script.h"
#include "service/verifier.h"

namespace {

int Usage(const std::string& what) {
    std::cerr << "skyhen-verify: " << what
              << "\nusage: skyhen-verify RECORDING [--run ID] [--seed N] [--mode MODE] [--hashes] [--content DIR]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sky;
    std::string file, run, mode, seedText, content;
    bool hashes = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--hashes") hashes = true;
        else if (a == "--run" || a == "--seed" || a == "--mode" || a == "--content") {
            std::string& out = a == "--run" ? run : a == "--seed" ? seedText : a == "--mode" ? mode : content;
            if (!value(out)) return Usage(a + ": expected a value");
        } else if (!a.empty() && a[0] == '-') return Usage("unknown option '" + Excerpt(a) + "'");
        else if (file.empty()) file = a;
        else return Usage("expected one recording, got a second: '" + Excerpt(a) + "'");
    }
    if (file.empty()) return Usage("expected the recording to verify");
    std::string text, error;
    // A little over the service's limit, so that an oversized file is refused as the service would.
    if (!ReadRegularFile(file, kMaxRunRecordingBytes + 1, text, error))
        return Usage("'" + Excerpt(file, 200) + "' " + error);

    Script script;
    service::Issued issued;
    if (ParseScript(text, file, script, error)) {
        issued.run = script.header.run;
        issued.mode = script.header.mode;
        issued.seed = script.header.seed.value_or(0);
    }
    if (!run.empty()) issued.run = run;
    if (!mode.empty()) issued.mode = mode;
    if (!seedText.empty()) {
        auto [p, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), issued.seed);
        if (ec != std::errc() || p != seedText.data() + seedText.size())
            return Usage("--seed: expected a whole number, got '" + Excerpt(seedText) + "'");
    }

    service::VerifierOptions options = service::GameContent(argc > 0 ? argv[0] : nullptr);
    if (!content.empty()) {
        options.contentRoot = content;
        options.assetRoots = {content};
    }
    service::Verifier verifier(options);
    long frame = 0;
    service::Verdict v = verifier.Verify(text, issued, [&](Engine& e) {
        if (!hashes) return;
        char line[48];
        std::snprintf(line, sizeof line, "%ld %016llx\n", frame++,
                      static_cast<unsigned long long>(StateHash(e, HashScope::Run)));
        std::fputs(line, stdout);
    });
    nlohmann::ordered_json out;
    out["verified"] = v.verified;
    if (v.verified) {
        out["score"] = v.score;
        out["outcome"] = v.outcome;
        out["assisted"] = v.assisted;
        out["frames"] = v.frames;
    } else {
        out["reason"] = v.reason;
    }
    std::fflush(stdout);
    std::cout << out.dump() << '\n';
    return v.verified ? 0 : 1;
}
