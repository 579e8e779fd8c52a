// Files from outside the game (scenes, templates, scripts, recordings) that try to crash it,
// hang it or exhaust it: each is refused with one line that names the file and the line and
// says what was expected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/register_all.h"
#include "platform/core/engine.h"
#include "platform/core/safe_input.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Counts newline characters rather than lines of text, so 0 means the message fits on one line and
// has no newline at its end.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// Builds balanced brackets around inner: Nested(3, "1") gives [[[1]]], and with no inner the
// deepest array is empty. The depth must not be negative, since the cast to size_t would turn it
// into a huge length.
std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// An engine whose scenes and templates are files the test writes.
class Content : public ::testing::Test {
protected:
    void SetUp() override {
        // Made first because an ofstream does not create missing folders, and the tests write into
        // both scenes and scenes/templates.
        fs::create_directories(dir_.path() / "scenes" / "templates");
        RegisterAllComponents(registry_);
        EngineConfig cfg;
        cfg.contentRoot = dir_.path();
        cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
        cfg.quiet = true;
        engine_ = std::make_unique<Engine>(cfg, registry_);
        // Made last because it takes a reference to the engine, which must already exist.
        scope_ = std::make_unique<EngineScope>(*engine_);
    }
    void TearDown() override {
        // The reverse of SetUp: the scope refers to the engine, so it has to go while the engine
        // is still alive.
        scope_.reset();
        engine_.reset();
    }

    fs::path Write(const std::string& relative, const std::string& text) {
        fs::path p = dir_.path() / relative;
        // The stream is a temporary that closes at the end of this statement, so the text has been
        // flushed before the path is returned and a load can follow at once. Writing to an
        // existing path replaces its contents.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path Template(const std::string& name, const std::string& text) {
        return Write("scenes/templates/" + name + ".json", text);
    }
    // Loads a scene of one object made from `templateName`; the error message, or "".
    std::string LoadCopyOf(const std::string& templateName) {
        // LoadCopyOf("Loop") writes {"objects": [{"template": "Loop"}]}. The name is pasted in
        // unescaped, so it must hold no quotes or backslashes. The object gets no name of its own,
        // and the messages expected below call it '?'.
        fs::path scene = Write("scenes/copy.json", R"({"objects": [{"template": ")" + templateName + R"("}]})");
        return Load(scene);
    }
    std::string Load(const fs::path& scene) {
        LoadError e;
        return engine_->LoadSceneFile(scene, 2, &e) ? std::string() : e.message;
    }

    // Members are destroyed in reverse order, so the folder and the registry outlive the engine
    // and its scope even without TearDown.
    TempDir dir_;
    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EngineScope> scope_;
};

TEST_F(Content, JsonNestedTooDeepIsRefusedBeforeItIsParsed) {
    struct Case {
        const char* what;
        std::string text;
        const char* line;
    };
    std::string children;
    // Each round opens an object and an array and closes neither, so the text is 400,000 levels
    // deeper and never complete. Expecting the depth message means the limit must be noticed
    // before the missing brackets are.
    for (int i = 0; i < 200000; ++i) children += R"({"name": "a", "children": [)";
    const Case cases[] = {
        {"30,000-deep arrays", "{\"objects\": [],\n\"// \": " + Nested(30000) + "}", ":2: "},
        {"200,000 nested children", "{\"objects\": [" + children, ":1: "},
        {"just past the limit", "{\"objects\": " + Nested(kMaxJsonDepth) + "}", ":1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path scene = Write("scenes/deep.json", c.text);
        std::string err = Load(scene);
        // The number is spelled out here while the cases use kMaxJsonDepth, so a change to the
        // limit has to be made in both.
        EXPECT_EQ(err, scene.string() + c.line + "expected JSON nested at most 64 deep");
    }
    // A template is read the same way.
    fs::path deep = Template("Deep", R"({"name": "Deep", "// ": )" + Nested(5000) + "}");
    // The messages nest: the scene and the object that asked for the copy come first, then the
    // template's own path, line and complaint.
    EXPECT_EQ(LoadCopyOf("Deep"), dir_.path().string() + "/scenes/copy.json: object '?': " + deep.string() +
                                      ":1: expected JSON nested at most 64 deep");
    // Within the limit, nesting is fine.
    Write("scenes/ok.json", "{\"objects\": [], \"// \": " + Nested(kMaxJsonDepth - 1) + "}");
    // The outer object plus kMaxJsonDepth - 1 arrays lands exactly on the limit, so this and the
    // case just past it pin the boundary from both sides.
    EXPECT_EQ(Load(dir_.path() / "scenes" / "ok.json"), "");
}

// A template that holds a copy of itself, or two that hold copies of each other, used to load
// and then recurse without end once a copy was made. They are load errors, like include cycles.
TEST_F(Content, TemplateCyclesAreLoadErrorsNamingTheTemplates) {
    Template("Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    Template("Ping", R"({"name": "Ping", "children": [{"template": "Pong", "name": "P"}]})");
    // The copy of Ping sits inside a plain child, so the cycle is found only if the search goes
    // below the direct children. Deeper is not a template and does not appear in the expected
    // chain.
    Template("Pong", R"({"name": "Pong", "children": [{"name": "Deeper", "children": [{"template": "Ping"}]}]})");
    Template("Leaf", R"({"name": "Leaf"})");
    Template("Branch", R"({"name": "Branch", "children": [{"template": "Leaf"}, {"template": "Leaf"}]})");

    std::string self = LoadCopyOf("Loop");
    EXPECT_NE(self.find("template 'Loop' contains a copy of itself"), std::string::npos) << self;
    EXPECT_NE(self.find("Loop.json"), std::string::npos) << self;
    EXPECT_EQ(Lines(self), 0) << self;

    std::string each = LoadCopyOf("Ping");
    EXPECT_NE(each.find("templates contain copies of each other ('Ping' > 'Pong' > 'Ping')"), std::string::npos)
        << each;
    // The error belongs to the file whose copy closes the circle, here Pong.json, and not to
    // Ping.json where the load began.
    EXPECT_NE(each.find("Pong.json: object '?': templates"), std::string::npos) << each;

    // Copies of one template side by side are no cycle.
    EXPECT_EQ(LoadCopyOf("Branch"), "");
}

TEST_F(Content, TemplatesNestedTooDeepAreRefused) {
    // T0 holds T1, T1 holds T2, and so on to T39, which holds T40. No template repeats, so depth
    // alone can be the reason for refusal.
    for (int i = 0; i < 40; ++i)
        Template("T" + std::to_string(i), R"({"name": "T)" + std::to_string(i) + R"(", "children": [{"template": "T)" +
                                              std::to_string(i + 1) + R"("}]})");
    Template("T40", R"({"name": "T40"})");
    std::string err = LoadCopyOf("T0");
    // Counting from T0, T32 is the 33rd template in the chain, the first one past the limit of 32.
    EXPECT_NE(err.find("expected templates nested at most 32 deep ('T0' > ... > 'T32')"), std::string::npos) << err;
}

// Reading a FIFO waits for a writer that never comes; a folder reads as nothing. Neither is a file.
TEST_F(Content, OnlyRegularFilesAreRead) {
    fs::path fifo = dir_.path() / "scenes" / "templates" / "Pipe.json";
    // An assertion that ends the test, since the checks below mean nothing without the pipe. If
    // the loader did open it for reading, the test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(LoadCopyOf("Pipe"),
              dir_.path().string() + "/scenes/copy.json: object '?': " + fifo.string() + ": is not a regular file");
    fs::create_directory(dir_.path() / "scenes" / "folder.json");
    EXPECT_EQ(Load(dir_.path() / "scenes" / "folder.json"),
              (dir_.path() / "scenes" / "folder.json").string() + ": is a folder, not a file");

    Script s;
    std::string error;
    EXPECT_FALSE(LoadScript(fifo, s, error));
    EXPECT_EQ(error, fifo.string() + ": is not a regular file");
}

TEST_F(Content, NamesInMessagesAreCutAndPrintable) {
    std::string huge(50000, 'n');
    fs::path scene = Write("scenes/names.json",
                           R"({"objects": [{"name": ")" + huge + R"(", "components": [{"type": "No\u0001Such"}]}]})");
    std::string err = Load(scene);
    EXPECT_LT(err.size(), 300u) << err.substr(0, 300);
    EXPECT_NE(err.find("object 'nnnn"), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("...': unknown component type 'No\\x01Such'"), std::string::npos) << err;
}

// ---- scripts and recordings ----------------------------------------------------------------

TEST(ScriptLimits, LinesThatWouldExhaustOrOverflowAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a deep set value", "0 set Box/Rigidbody2D.velocity " + Nested(1000000),
         "s.txt:1: expected a JSON value nested at most 64 deep after 'Box/Rigidbody2D.velocity'"},
        {"a deep call argument", "# skyhen recording seed=1 scene=2\n3 call A/B.C " + Nested(100),
         "s.txt:2: expected a JSON argument nested at most 64 deep after 'A/B.C'"},
        {"the largest frame number", "9223372036854775807 quit",
         "s.txt:1: expected a frame number from 0 to 100000000 at the start of the line, got '9223372036854775807'"},
        {"one frame past the bound", "100000001 quit",
         "s.txt:1: expected a frame number from 0 to 100000000 at the start of the line, got '100000001'"},
        {"a seed past 64 bits", "# skyhen recording seed=18446744073709551616 scene=2\n",
         "s.txt:1: expected seed=<a whole number from 0 to 18446744073709551615> in the recording header, got "
         "'seed=18446744073709551616'"},
        {"a scene past an int", "# skyhen recording seed=1 scene=99999999999\n",
         "s.txt:1: expected scene=<a scene index> in the recording header, got 'scene=99999999999'"},
        {"too many dump items", "0 dump" + [] {
             std::string items;
             // The <= is deliberate: it adds kMaxDumpItems + 1 items, one more than a line may
             // have.
             for (size_t i = 0; i <= kMaxDumpItems; ++i) items += " @hash";
             return items;
         }(),
         "s.txt:1: expected at most 256 items in one dump line"},
        {"a name with raw bytes", "0 key \x01\xff\xfe",
         "s.txt:1: expected a key name (Escape, O, Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, "s.txt", s, error));
        // Only the start is compared, so a case may give just the beginning of a long message, as
        // the key name case does. An error shorter than the expected text still fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    Script s;
    std::string error;
    // The largest seed, 2^64 - 1, and the last frame, 100000000, are both accepted, so the
    // refusals above begin exactly one past each bound.
    EXPECT_TRUE(ParseScript("# skyhen recording seed=18446744073709551615 scene=2\n100000000 quit", "s.txt", s, error))
        << error;
    EXPECT_EQ(s.seed, 18446744073709551615u);
    std::string raw;
    // The table checked only how the key name message begins; this looks at its tail, where the
    // raw bytes must be quoted as escapes.
    ParseScript("0 key \x01\xff", "s.txt", s, raw);
    EXPECT_NE(raw.find("got '\\x01\\xff'"), std::string::npos) << raw;
}

TEST(Excerpt, KeepsTextReadableOnOneLine) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    // The limit counts characters, not bytes: three two-byte letters cut at 2 keep two whole
    // letters, four bytes. The dots come on top of the limit, so "abcdef" cut at 3 gives six
    // characters. A lead byte with nothing after it, like the final \xc3, is not valid UTF-8 and
    // is escaped.
    const Case cases[] = {
        {"plain", 80, "plain"},
        {"two\nlines\tand\r", 80, "two\\nlines\\tand\\r"},
        {"\x01\x7f\xff\xc3", 80, "\\x01\\x7f\\xff\\xc3"},
        {"caf\xc3\xa9 \xe2\x86\x92 ok", 80, "caf\xc3\xa9 \xe2\x86\x92 ok"},  // UTF-8 stays as it is
        {"abcdef", 3, "abc..."},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},
    };
    for (const Case& c : cases) EXPECT_EQ(Excerpt(c.in, c.max), c.out) << c.in;
}

}  // namespace
}  // namespace sky
