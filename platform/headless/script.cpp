/*
 * Turns script text into ScriptLine records and stops at the first malformed line with a message
 * of the form "<name>:<line>: expected ...". ScriptParser::Line handles one line at a time and
 * keeps what spans lines: the header, the end mark and the last frame number. ParseScript feeds it
 * from memory, ScriptReader from a file, and LoadScript collects what the reader yields. An end
 * mark can come late in the text, so both loaders copy the parser's state only after the last
 * line. MergeScripts works on scripts already parsed and interleaves them by frame.
 */
#include "platform/headless/script.h"

#include <algorithm>

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/float_text.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// '\r' counts as white space, so lines ending in "\r\n" parse the same. '\n' does not, as lines
// are split before they get here.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The cast matters: isalpha and isalnum are undefined for a negative char, which bytes of UTF-8
// names can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Length of "Ident.Ident" at the start of `s`, or 0.
size_t MemberLength(std::string_view s) {
    // "Transform.position 3" gives 18. "Transform.position.x" gives 18 too, so the caller must
    // check what follows.
    size_t i = 0;
    if (i >= s.size() || !IsIdentStart(s[i])) return 0;
    while (i < s.size() && IsIdent(s[i])) ++i;
    if (i >= s.size() || s[i] != '.') return 0;
    ++i;
    if (i >= s.size() || !IsIdentStart(s[i])) return 0;
    while (i < s.size() && IsIdent(s[i])) ++i;
    return i;
}

// The end of the first "<object>/<Component>.<member>" in `s` (the member must be followed by
// white space or the end), or npos.
size_t PathEnd(std::string_view s) {
    // Object names may hold spaces and slashes, so each slash is tried in turn. In
    // "A/B/Transform.position 3" the first slash fails because "B" is not followed by a dot; the
    // second matches and the result is 22.
    for (size_t slash = s.find('/'); slash != std::string_view::npos; slash = s.find('/', slash + 1)) {
        // A slash at the very start leaves no object name before it.
        if (slash == 0) continue;
        size_t len = MemberLength(s.substr(slash + 1));
        size_t end = slash + 1 + len;
        if (len > 0 && (end == s.size() || IsSpace(s[end]))) return end;
    }
    return std::string_view::npos;
}

// Splits a whole path "<object>/<Component>.<member>" at its last "/".
bool SplitPath(std::string_view s, ScriptPath& out) {
    // Callers pass text cut by PathEnd. Identifiers hold no slash, so the last slash is the one
    // PathEnd matched.
    size_t slash = s.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return false;
    std::string_view tail = s.substr(slash + 1);
    if (MemberLength(tail) != tail.size()) return false;
    size_t dot = tail.find('.');
    out.object = std::string(Trim(s.substr(0, slash)));
    out.component = std::string(tail.substr(0, dot));
    out.member = std::string(tail.substr(dot + 1));
    out.text = std::string(s);
    // `out` is already filled in when this returns false, so callers must go by the result.
    return !out.object.empty();
}

// Echoed text is cut to a readable length and made printable.
std::string Quote(std::string_view s) { return "'" + Excerpt(s) + "'"; }

// Made afresh for each line. It keeps a reference to the name, so it must not outlive the string
// it was given.
class LineParser {
public:
    LineParser(const std::string& name, int line) : name_(name), line_(line) {}

    std::string Fail(const std::string& what) const {
        return name_ + ":" + std::to_string(line_) + ": " + what;
    }

    // Parses what follows the verb into `out`; returns an error message or "".
    std::string Args(ScriptVerb verb, std::string_view rest, ScriptLine& out) {
        switch (verb) {
        case ScriptVerb::Call:
        case ScriptVerb::Set: {
            // The path's end is also where the JSON starts. The first match wins, so slashes
            // inside the JSON do not disturb it.
            size_t end = PathEnd(rest);
            if (end == std::string_view::npos || !SplitPath(rest.substr(0, end), out.path))
                return Fail("expected <Object>/<Component>." +
                            std::string(verb == ScriptVerb::Call ? "<Operation>" : "<field>") +
                            ", got " + Quote(rest));
            std::string_view arg = Trim(rest.substr(end));
            // A call may go without an argument, and hasValue then stays unset; a set must have a
            // value.
            if (arg.empty()) {
                if (verb == ScriptVerb::Set) return Fail("expected a JSON value after " + Quote(out.path.text));
                return {};
            }
            // The parser and everything that copies a value recurse: a deep one is refused first.
            if (JsonTooDeepAt(arg) != std::string_view::npos)
                return Fail("expected a JSON " + std::string(verb == ScriptVerb::Call ? "argument" : "value") +
                            " nested at most " + std::to_string(kMaxJsonDepth) + " deep after " +
                            Quote(out.path.text));
            // The last argument turns exceptions off: bad text comes back as a discarded value,
            // tested next.
            out.value = Json::parse(arg, nullptr, false);
            if (out.value.is_discarded())
                return Fail("expected a JSON " + std::string(verb == ScriptVerb::Call ? "argument" : "value") +
                            " after " + Quote(out.path.text) + ", got " + Quote(arg));
            out.hasValue = true;
            return {};
        }
        case ScriptVerb::Press:
        case ScriptVerb::Release:
            // The whole rest of the line is the name, so "press Jump Button" needs no quotes.
            if (rest.empty()) return Fail("expected the name of a button object");
            out.path.object = std::string(rest);
            out.path.text = out.path.object;
            return {};
        case ScriptVerb::Key:
            if (rest.empty()) return Fail("expected a key name");
            out.key = Input::KeyFromName(rest);
            // Key::Count serves both as the result for an unknown name and as the end of the loop
            // that lists the valid ones.
            if (out.key == Key::Count) {
                std::string names;
                for (int k = 0; k < static_cast<int>(Key::Count); ++k)
                    names += std::string(k ? ", " : "") + Input::KeyName(static_cast<Key>(k));
                return Fail("expected a key name (" + names + "), got " + Quote(rest));
            }
            return {};
        case ScriptVerb::Dump:
            return DumpItems(rest, out.items);
        case ScriptVerb::Shot:
            if (rest.empty()) return Fail("expected the name of a PNG file");
            out.file = std::string(rest);
            return {};
        case ScriptVerb::Quit:
            if (!rest.empty()) return Fail("expected nothing after 'quit', got " + Quote(rest));
            return {};
        case ScriptVerb::Dt: {
            float v = -1;
            // The range test is written as a negation so that NaN, which fails every comparison,
            // is refused too.
            if (!ParseFloat(rest, v) || !(v >= 0 && v <= 1))
                return Fail("expected a frame time in seconds from 0 to 1, got " + Quote(rest));
            out.dt = v;
            return {};
        }
        case ScriptVerb::Focus:
            if (rest != "lost" && rest != "back") return Fail("expected 'lost' or 'back' after 'focus', got " + Quote(rest));
            out.focusLost = rest == "lost";
            return {};
        }
        // Each case above returns, so only a verb value without a case gets here.
        return Fail("expected a verb");
    }

private:
    // Scans left to right with `pos` as the cursor. Each pass of the loop reads one item and moves
    // `pos` past it, or returns an error.
    std::string DumpItems(std::string_view rest, std::vector<DumpItem>& items) {
        size_t pos = 0;
        auto skipSpace = [&] { while (pos < rest.size() && IsSpace(rest[pos])) ++pos; };
        auto word = [&] {
            size_t start = pos;
            while (pos < rest.size() && !IsSpace(rest[pos])) ++pos;
            return rest.substr(start, pos - start);
        };
        for (skipSpace(); pos < rest.size(); skipSpace()) {
            // Checked before an item is read, so exactly kMaxDumpItems items still pass.
            if (items.size() == kMaxDumpItems)
                return Fail("expected at most " + std::to_string(kMaxDumpItems) + " items in one dump line");
            DumpItem item;
            if (rest[pos] == '@') {
                std::string_view w = word();
                if (w == "@scene") item.kind = DumpItem::Scene;
                else if (w == "@time") item.kind = DumpItem::Time;
                else if (w == "@settings") item.kind = DumpItem::Settings;
                else if (w == "@sounds") item.kind = DumpItem::Sounds;
                else if (w == "@hash") item.kind = DumpItem::Hash;
                else if (w == "@count") {
                    item.kind = DumpItem::Count;
                    skipSpace();
                    // Without the '@' test, "@count @time" would count objects tagged "@time"
                    // instead of reporting the missing tag.
                    if (pos >= rest.size() || rest[pos] == '@') return Fail("expected a tag after @count");
                    // Quotes allow a tag with spaces: @count "Big Enemy" gets the key "@count Big
                    // Enemy". Unquoted, the tag is a single word.
                    if (rest[pos] == '"') {
                        size_t close = rest.find('"', pos + 1);
                        if (close == std::string_view::npos) return Fail("expected a closing '\"' after @count");
                        item.tag = std::string(rest.substr(pos + 1, close - pos - 1));
                        pos = close + 1;
                    } else {
                        item.tag = std::string(word());
                    }
                    item.key = "@count " + item.tag;
                    items.push_back(std::move(item));
                    continue;
                } else {
                    return Fail("expected @scene, @time, @settings, @sounds, @hash or @count <Tag>, got " + Quote(w));
                }
                item.key = std::string(w);
                items.push_back(std::move(item));
                continue;
            }
            // A quoted name is an object whatever it contains, even text shaped like a member
            // path. There is no escape, so the name cannot hold a quote itself.
            if (rest[pos] == '"') {
                size_t close = rest.find('"', pos + 1);
                if (close == std::string_view::npos) return Fail("expected a closing '\"' after the object name");
                item.kind = DumpItem::Object;
                item.path.object = std::string(rest.substr(pos + 1, close - pos - 1));
                item.path.text = item.key = item.path.object;
                if (item.path.object.empty()) return Fail("expected an object name between the quotes");
                pos = close + 1;
                items.push_back(std::move(item));
                continue;
            }
            // This item runs at most to the next " @" (an @item cannot be part of a name).
            size_t segEnd = rest.size();
            // Only an '@' after white space ends the item: "Player @time" is cut before "@time",
            // while "a@b" stays whole. Starting at pos + 1 keeps rest[i - 1] in range.
            for (size_t i = pos + 1; i < rest.size(); ++i)
                if (rest[i] == '@' && IsSpace(rest[i - 1])) { segEnd = i; break; }
            std::string_view seg = rest.substr(pos, segEnd - pos);
            // A path is looked for before a plain name. "Enemy Player/Transform.position" is
            // therefore one member of an object called "Enemy Player"; to dump Enemy on its own as
            // well, quote it or put it last.
            size_t end = PathEnd(seg);
            if (end != std::string_view::npos) {
                item.kind = DumpItem::Member;
                if (!SplitPath(seg.substr(0, end), item.path))
                    return Fail("expected <Object>/<Component>.<field>, got " + Quote(Trim(seg.substr(0, end))));
                item.key = item.path.text;
                // Moves past the path only, not the whole segment, so in "A/B.c D/E.f" the next
                // pass starts at "D".
                pos += end;
            } else {
                item.kind = DumpItem::Object;
                item.path.object = std::string(Trim(seg));
                item.path.text = item.key = item.path.object;
                // With no path in it, the whole segment is one object name, spaces included.
                pos = segEnd;
            }
            items.push_back(std::move(item));
        }
        if (items.empty()) return Fail("expected something to dump: <Object>/<Component>.<field>, <Object> or an @item");
        return {};
    }

    const std::string& name_;
    int line_;
};

bool ParseVerb(std::string_view w, ScriptVerb& v) {
    // Matching is exact and case-sensitive; `v` is left alone when nothing matches.
    static const std::pair<const char*, ScriptVerb> kVerbs[] = {
        {"call", ScriptVerb::Call}, {"press", ScriptVerb::Press}, {"release", ScriptVerb::Release},
        {"key", ScriptVerb::Key},   {"set", ScriptVerb::Set},     {"dump", ScriptVerb::Dump},
        {"shot", ScriptVerb::Shot}, {"quit", ScriptVerb::Quit},   {"dt", ScriptVerb::Dt},
        {"focus", ScriptVerb::Focus},
    };
    for (auto& [name, verb] : kVerbs)
        if (w == name) { v = verb; return true; }
    return false;
}

}  // namespace

// Returns false only on an error. Blank and '#' lines return true with `has` false, and `line` is
// then untouched.
bool ScriptParser::Line(std::string_view raw, int lineNo, ScriptLine& line, bool& has, std::string& error) {
    has = false;
    std::string_view s = Trim(raw);
    if (s.empty()) return true;
    LineParser p(name_, lineNo);
    if (s.front() == '#') {
        std::string e;
        // Only a '#' line that comes before any command and any other '#' line can be the header.
        // If it turns out to be a plain comment, the chance is still used up.
        if (!sawHeader_ && !sawLine_) {
            sawHeader_ = true;
            if (ReadRecordingHeader(s, header_, e) && !e.empty()) {
                error = p.Fail(e);
                return false;
            }
            return true;
        }
        RunEndMark mark;
        // A '#' line that is no end mark is an ordinary comment and is skipped.
        if (ReadRunEndMark(s, mark, e)) {
            if (e.empty() && end_) e = "expected one run end mark, got a second";
            if (!e.empty()) {
                error = p.Fail(e);
                return false;
            }
            end_ = std::move(mark);
        }
        return true;
    }
    size_t i = 0;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    std::string_view frameText = s.substr(0, i);
    long frame = -1;
    auto [fp, fec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // The whole word must be the number: "12a" stops early and fails on `fp`, and a value too
    // large for long fails on `fec`.
    if (fec != std::errc() || fp != frameText.data() + frameText.size() || frame < 0 || frame > kMaxScriptFrame) {
        error = p.Fail("expected a frame number from 0 to " + std::to_string(kMaxScriptFrame) +
                       " at the start of the line, got " + Quote(frameText));
        return false;
    }
    // For "120 press Jump Button" the frame is 120, line.text is "press Jump Button", the verb
    // "press" and the arguments "Jump Button".
    std::string_view afterFrame = Trim(s.substr(i));
    size_t j = 0;
    while (j < afterFrame.size() && !IsSpace(afterFrame[j])) ++j;
    std::string_view verbText = afterFrame.substr(0, j);
    // LoadScript passes the same ScriptLine each time, so it is reset here; otherwise a value or
    // path from the line before would carry over.
    line = ScriptLine{};
    line.frame = frame;
    line.line = lineNo;
    line.source = name_;
    line.text = std::string(afterFrame);
    if (!ParseVerb(verbText, line.verb)) {
        error = p.Fail("expected a verb (call, press, release, key, set, dump, shot, quit, dt, focus), got " + Quote(verbText));
        return false;
    }
    // Equal frames are allowed: several lines may act in one frame, in the order written.
    if (sawLine_ && frame < lastFrame_) {
        error = p.Fail("expected frame " + std::to_string(lastFrame_) + " or later (lines go in frame order), got " +
                       std::to_string(frame));
        return false;
    }
    if (std::string e = p.Args(line.verb, Trim(afterFrame.substr(j)), line); !e.empty()) {
        error = e;
        return false;
    }
    // Set only once the line has parsed completely, so a refused line never moves the frame limit.
    sawLine_ = true;
    lastFrame_ = frame;
    has = true;
    return true;
}

bool ScriptReader::Open(const std::filesystem::path& file, std::string& error) {
    // A new parser drops the header, end mark and frame order of a file read earlier.
    parser_ = ScriptParser(file.string());
    return reader_.Open(file, error);
}

// Returns false both at the end of the file and on an error; the caller tells them apart by
// whether `error` is empty, so it must be empty beforehand. Lines without a command are passed
// over.
bool ScriptReader::Next(ScriptLine& out, std::string& error) {
    for (;;) {
        if (!reader_.Next(raw_, error)) return false;
        bool has = false;
        if (!parser_.Line(raw_, reader_.lineNumber(), out, has, error)) return false;
        if (has) return true;
    }
}

// On failure `out` keeps the lines before the bad one, but not the seed, scene, header or end
// mark.
bool ParseScript(std::string_view text, const std::string& name, Script& out, std::string& error) {
    out = Script{};
    out.name = name;
    ScriptParser parser(name);
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // The last line needs no '\n', and a final '\n' does not add an empty line after it.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        ScriptLine line;
        bool has = false;
        if (!parser.Line(raw, lineNo, line, has, error)) return false;
        if (has) out.lines.push_back(std::move(line));
    }
    out.seed = parser.seed();
    out.scene = parser.scene();
    out.header = parser.header();
    out.end = parser.end();
    return true;
}

bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error) {
    // Needed because an empty `error` after the loop below is what marks a normal end of file.
    error.clear();
    out = Script{};
    out.name = file.string();
    ScriptReader reader;
    if (!reader.Open(file, error)) return false;
    ScriptLine line;
    while (reader.Next(line, error)) out.lines.push_back(std::move(line));
    if (!error.empty()) return false;
    out.seed = reader.parser().seed();
    out.scene = reader.parser().scene();
    out.header = reader.parser().header();
    out.end = reader.parser().end();
    return true;
}

// Where both scripts supply a seed, scene or end mark, the first one's is kept. Both line lists
// must already be in frame order, as the parser ensures.
Script MergeScripts(const Script& first, const Script& second) {
    Script out;
    out.name = first.name;
    out.seed = first.seed ? first.seed : second.seed;
    out.scene = first.scene ? first.scene : second.scene;
    // The header is taken whole from one script, never mixed from both.
    out.header = first.header.seed || first.header.isRun() ? first.header : second.header;
    out.end = first.end ? first.end : second.end;
    size_t a = 0, b = 0;
    while (a < first.lines.size() || b < second.lines.size()) {
        // On equal frames the first script's line goes first: frames 1, 5 and 5, 7 merge to 1, 5
        // (first), 5 (second), 7. The end tests come before the indexing, so neither list is read
        // past its end.
        bool takeFirst = b == second.lines.size() ||
                         (a < first.lines.size() && first.lines[a].frame <= second.lines[b].frame);
        out.lines.push_back(takeFirst ? first.lines[a++] : second.lines[b++]);
    }
    // A quit ends its frame after everything else of that frame: a recording ends on the quit
    // of the session it came from, whose other lines of that frame had already run.
    for (size_t i = 0; i + 1 < out.lines.size(); ++i) {
        // i to j becomes the run of lines that share one frame.
        size_t j = i;
        while (j + 1 < out.lines.size() && out.lines[j + 1].frame == out.lines[i].frame) ++j;
        // The partition must be stable to keep the other lines in order. With "5 quit" in the
        // first script and "5 press A" in the second, the press ends up before the quit.
        std::stable_partition(out.lines.begin() + static_cast<long>(i), out.lines.begin() + static_cast<long>(j) + 1,
                              [](const ScriptLine& l) { return l.verb != ScriptVerb::Quit; });
        i = j;
    }
    return out;
}

}  // namespace sky
