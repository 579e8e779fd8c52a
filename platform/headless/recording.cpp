/*
 * Writes and reads the comment lines in which a recording describes itself: the header before its
 * input and the mark of how a run ended. Both readers go through Fields, which recognises a line
 * by its leading words and splits the rest into key and value pairs, and then check each value
 * they know. Line and RunEndLine produce the text those readers take back. The readers answer two
 * questions apart: the return value says whether the comment is of that kind, and the error string
 * says whether its values fit. Nothing here keeps state between calls.
 */
#include "platform/headless/recording.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/safe_input.h"
#include "platform/float_text.h"

namespace sky {

namespace {

std::string Quote(std::string_view s) { return "'" + Excerpt(s) + "'"; }

// Takes a number only when it fills the whole text. from_chars stops at the first character that
// does not fit, so "12x" leaves the end pointer short and is refused, as are an empty value, a
// leading '+' and a number too large for T.
template <class T>
bool Whole(std::string_view v, T& out) {
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && ec == std::errc() && p == v.data() + v.size();
}

// The shared test behind ids, modes and stored keys: not empty, at most `max` characters, and each
// one accepted by `ok`.
bool Word(std::string_view s, std::size_t max, bool (*ok)(char)) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool IdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool ModeChar(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
// Printable ASCII, space included. On platforms where char is signed, bytes above 0x7f are
// negative and fail the first comparison.
bool KeyChar(char c) { return c >= 0x20 && c <= 0x7e; }

// A stored key in a header field: what is not a letter, digit, '.', '-' or '_' as %XX.
std::string EncodeKey(std::string_view key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : key) {
        if (IdChar(c) || c == '.') {
            out += c;
        } else {
            // Through unsigned char, so that a byte above 0x7f cannot become a negative index into
            // the digits. A space becomes %20, '=' becomes %3D and '%' itself %25, which keeps the
            // key one word that splits at the right '='.
            auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Undoes EncodeKey, taking hex digits of either case. On false, `out` holds only what was decoded
// so far.
bool DecodeKey(std::string_view text, std::string& out) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "a%4" the '%' is at 1 and 1 + 2 reaches the size of 3, so
        // the cut-off escape is refused.
        if (i + 2 >= text.size()) return false;
        int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The "k=v" fields after a comment's leading words ("# skyhen recording"); false when the
// comment does not start with them.
bool Fields(std::string_view comment, std::string_view kind, std::vector<std::pair<std::string, std::string>>& out) {
    std::istringstream in{std::string(comment)};
    std::string hash, program, k1, k2;
    in >> hash >> program;
    if (hash != "#" || program != "skyhen") return false;
    std::istringstream want{std::string(kind)};
    std::string w;
    // Each word of `kind` must match in order, so "run end" does not accept a comment that goes on
    // with "run" alone.
    while (want >> w) {
        if (!(in >> k1) || k1 != w) return false;
    }
    std::string field;
    while (in >> field) {
        // Splits at the first '=', so a value may contain more of them; a word without one is
        // passed over.
        auto eq = field.find('=');
        if (eq == std::string::npos) continue;
        out.emplace_back(field.substr(0, eq), field.substr(eq + 1));
    }
    return true;
}

// The finite check is needed beside the comparison, because infinity also passes `>= 0`.
bool FiniteNonNegative(std::string_view v, float& out) { return ParseFloat(v, out) && std::isfinite(out) && out >= 0; }

}  // namespace

bool ValidRunId(std::string_view id) { return Word(id, kMaxRunIdLength, IdChar); }
bool ValidMode(std::string_view mode) { return Word(mode, kMaxModeLength, ModeChar); }
// Word runs first and refuses an empty key, which is what makes front() and back() valid here.
// Spaces are allowed inside a key but not at either end.
bool ValidStoredKey(std::string_view key) { return Word(key, 64, KeyChar) && key.front() != ' ' && key.back() != ' '; }

std::string RecordingHeader::Line() const {
    std::string s = "# skyhen recording";
    // The optionals are tested for presence, not value: a seed of 0 is still written, while an
    // unset one leaves no field.
    if (seed) s += " seed=" + std::to_string(*seed);
    if (scene) s += " scene=" + std::to_string(*scene);
    if (!mode.empty()) s += " mode=" + mode;
    if (!run.empty()) s += " run=" + run;
    if (rules) s += " rules=" + std::to_string(*rules);
    if (clock) s += " clock=" + FloatText(*clock);
    if (timeScale) s += " timescale=" + FloatText(*timeScale);
    for (auto& [key, value] : stored) s += " store." + EncodeKey(key) + "=" + std::to_string(value);
    return s;
}

bool ReadRecordingHeader(std::string_view comment, RecordingHeader& out, std::string& error) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!Fields(comment, "recording", fields)) return false;
    // A header with a value that does not fit is an error: a replay with another seed than the
    // one it was recorded with would play out differently.
    auto fail = [&](const std::string& what, const std::string& field) {
        // Answers true because the comment is a recording header, only a bad one; callers must
        // look at `error` as well as the result.
        error = "expected " + what + " in the recording header, got " + Quote(field);
        return true;
    };
    // Filled aside and moved to `out` only at the end, so a header with an error leaves the
    // caller's copy as it was.
    RecordingHeader h;
    std::vector<std::string> seen;
    for (auto& [k, v] : fields) {
        const std::string field = k + "=" + v;
        bool known = k == "seed" || k == "scene" || k == "mode" || k == "run" || k == "rules" || k == "clock" ||
                     k == "timescale" || k.rfind("store.", 0) == 0;
        if (!known) continue;
        // Compares names as written, and only known ones, since unknown fields have been skipped
        // by now.
        for (auto& s : seen)
            if (s == k) return fail("each field once", field);
        seen.push_back(k);
        if (k == "seed") {
            uint64_t n = 0;
            if (!Whole(v, n)) return fail("seed=<a whole number from 0 to 18446744073709551615>", field);
            h.seed = n;
        } else if (k == "scene") {
            int n = 0;
            if (!Whole(v, n)) return fail("scene=<a scene index>", field);
            h.scene = n;
        } else if (k == "mode") {
            if (!ValidMode(v)) return fail("mode=<a mode name: lower-case letters>", field);
            h.mode = v;
        } else if (k == "run") {
            if (!ValidRunId(v)) return fail("run=<a run id: letters, digits, '-' and '_', at most 64>", field);
            h.run = v;
        } else if (k == "rules") {
            int n = 0;
            if (!Whole(v, n) || n < 0) return fail("rules=<a rules version, 0 or more>", field);
            h.rules = n;
        } else if (k == "clock" || k == "timescale") {
            float f = 0;
            if (!FiniteNonNegative(v, f)) return fail(k + "=<seconds, 0 or more>", field);
            (k == "clock" ? h.clock : h.timeScale) = f;
        } else {
            std::string key;
            int n = 0;
            if (!DecodeKey(std::string_view(k).substr(6), key) || !ValidStoredKey(key))
                return fail("store.<Key>=<n> with a key of at most 64 printable characters (%XX for others)", field);
            // Compares decoded keys, which the check on written names cannot do: "store.a" and
            // "store.%61" look different but both name the key "a".
            for (auto& [had, value] : h.stored)
                if (had == key) return fail("each field once", field);
            if (!Whole(v, n)) return fail("store." + key + "=<a whole number>", field);
            // Checked before adding, so the list can reach kMaxStoredValues and the next value is
            // the one refused.
            if (h.stored.size() == kMaxStoredValues)
                return fail("at most " + std::to_string(kMaxStoredValues) + " stored values", field);
            h.stored.emplace_back(key, n);
        }
    }
    out = std::move(h);
    return true;
}

std::string RunEndLine(const RunEndMark& m) {
    return "# skyhen run end frame=" + std::to_string(m.frame) + " score=" + std::to_string(m.score) +
           " outcome=" + m.outcome + " assisted=" + (m.assisted ? "1" : "0");
}

bool ReadRunEndMark(std::string_view comment, RunEndMark& out, std::string& error) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!Fields(comment, "run end", fields)) return false;
    RunEndMark m;
    // Each flag turns true only when its field was present and fitted. `assisted` has none: a mark
    // without it still reads, as not assisted.
    bool frame = false, score = false, outcome = false;
    for (auto& [k, v] : fields) {
        if (k == "frame") frame = Whole(v, m.frame) && m.frame >= 0;
        else if (k == "score") score = Whole(v, m.score);
        else if (k == "outcome") {
            outcome = v == "lost" || v == "cleared";
            m.outcome = v;
        } else if (k == "assisted") m.assisted = v == "1";
    }
    if (!frame || !score || !outcome) {
        error = "expected '# skyhen run end frame=<n> score=<n> outcome=lost|cleared', got " + Quote(comment);
        return true;
    }
    out = std::move(m);
    return true;
}

}  // namespace sky
