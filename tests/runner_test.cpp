// The headless runner: script syntax, what a dump prints, path errors, and record/replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::TempDir;

// The runner tests load this scene through RunScript, and the objects, positions and texts they
// expect come from it.
const fs::path kScene = fs::path(SKYHEN_TEST_DATA) / "runner" / "scene.json";

// Reads in binary so that line ends reach the comparison exactly as they were written. A file that
// does not open gives an empty string, which then shows up as a mismatch in the caller's
// comparison.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- syntax --------------------------------------------------------------------------------

TEST(Script, LinesThatDoNotParseNameFileAndLine) {
    // One script text with the start of the message it must give.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"x dump @scene", "s.txt:1: expected a frame number from 0 to 100000000 at the start of the line, got 'x'"},
        {"-1 quit", "s.txt:1: expected a frame number"},
        {"# comment\n\n3 jump Player", "s.txt:3: expected a verb (call, press, release, key, set, dump, shot, quit, dt, focus), got 'jump'"},
        {"5 quit\n3 quit", "s.txt:2: expected frame 5 or later (lines go in frame order), got 3"},
        {"0 set Box/Rigidbody2D.velocity", "s.txt:1: expected a JSON value after 'Box/Rigidbody2D.velocity'"},
        {"0 set Box/Rigidbody2D.velocity [1,", "s.txt:1: expected a JSON value after 'Box/Rigidbody2D.velocity', got '[1,'"},
        {"0 set Box.velocity 1", "s.txt:1: expected <Object>/<Component>.<field>"},
        {"0 call Box", "s.txt:1: expected <Object>/<Component>.<Operation>, got 'Box'"},
        {"0 call A/B.C {oops", "s.txt:1: expected a JSON argument after 'A/B.C'"},
        {"0 key Banana", "s.txt:1: expected a key name (Escape, O, Space"},
        {"0 press", "s.txt:1: expected the name of a button object"},
        {"0 dump", "s.txt:1: expected something to dump"},
        {"0 dump @nope", "s.txt:1: expected @scene, @time, @settings, @sounds, @hash or @count <Tag>, got '@nope'"},
        {"0 dump @count", "s.txt:1: expected a tag after @count"},
        {"0 dt 2", "s.txt:1: expected a frame time in seconds from 0 to 1, got '2'"},
        {"0 quit now", "s.txt:1: expected nothing after 'quit'"},
        {"0 shot", "s.txt:1: expected the name of a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, "s.txt", s, error));
        // rfind with position 0 matches only at the very start, so this is a prefix test. That
        // lets an entry stop early, as "expected a frame number" does for "-1 quit", and leave the
        // rest of the message open. The message itself is printed when the test fails.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Names hold spaces without quotes, so the parser has to find where a path ends by its form: the
// last slash before the dot parts object from component, and the dot parts component from member.
// One script mixes the forms, so an item that ends in the wrong place spoils the ones after it.
TEST(Script, PathsMayHoldSpacesAndArgumentsFollowThem) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(
                    "12 call Canvas/Pause Menu/PauseSystem.pausegame [1, \"a/B.c d\"]\n"
                    "12 set */Player.SP 3500.5\n"
                    "13 dump Player Character/Player.SP @count Enemy Canvas/Score Text/Text.text Player Character\n"
                    "13 dump \"Player Character\" @scene\n"
                    "14 press Canvas/Pause Menu/Resume\n",
                    "s.txt", s, error))
        << error;
    ASSERT_EQ(s.lines.size(), 5u);
    // "Canvas/Pause Menu/PauseSystem.pausegame" has two slashes; the object keeps the first one
    // and the space.
    const ScriptLine& call = s.lines[0];
    EXPECT_EQ(call.path.object, "Canvas/Pause Menu");
    EXPECT_EQ(call.path.component, "PauseSystem");
    EXPECT_EQ(call.path.member, "pausegame");
    // The string inside the argument looks like a path itself, with a slash, a dot and a space. It
    // must stay in the JSON value and not move the end of the path.
    EXPECT_EQ(call.value, nlohmann::json::parse(R"([1, "a/B.c d"])"));
    // The star is kept as written here; which object it stands for is settled when the script
    // runs.
    EXPECT_EQ(s.lines[1].path.object, "*");
    EXPECT_EQ(s.lines[1].value, 3500.5);

    const auto& items = s.lines[2].items;
    // The unquoted line splits into four: a member path, a count that takes one word as its tag, a
    // second member path, and the words left at the end as a plain object name.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, DumpItem::Member);
    EXPECT_EQ(items[0].path.object, "Player Character");
    EXPECT_EQ(items[1].kind, DumpItem::Count);
    EXPECT_EQ(items[1].tag, "Enemy");
    EXPECT_EQ(items[2].path.object, "Canvas/Score Text");
    EXPECT_EQ(items[2].key, "Canvas/Score Text/Text.text");
    // The key is the item as written in the script, and the dump prints its value under that same
    // text.
    EXPECT_EQ(items[3].kind, DumpItem::Object);
    EXPECT_EQ(items[3].path.object, "Player Character");
    ASSERT_EQ(s.lines[3].items.size(), 2u);
    // The quotes only mark where the name ends, with another item after it; they are not part of
    // the path.
    EXPECT_EQ(s.lines[3].items[0].path.object, "Player Character");
    EXPECT_EQ(s.lines[4].path.object, "Canvas/Pause Menu/Resume");
    // The text is the line without its frame number.
    EXPECT_EQ(s.lines[4].text, "press Canvas/Pause Menu/Resume");
}

TEST(Script, RecordingHeaderGivesSeedAndScene) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript("# skyhen recording seed=77 scene=3\n10 key Space\n", "r.txt", s, error));
    EXPECT_EQ(s.seed, 77u);
    EXPECT_EQ(s.scene, 3);
    // Only a comment that opens as a recording header is read for fields. The same Script is
    // passed again on purpose: the 77 from the first parse must be gone, so parsing has to start
    // from an empty Script.
    ASSERT_TRUE(ParseScript("# just a comment seed=77\n", "r.txt", s, error));
    EXPECT_FALSE(s.seed.has_value());
}

// A run's header names all that shapes the run, and reads back as written; the stored values
// keep their keys whatever characters they hold.
TEST(Script, RunHeaderReadsBackAsWritten) {
    RecordingHeader h;
    // This is 2^53 - 1, at the edge of the range where a double holds every whole number, so a
    // seed that lost digits on the way would show.
    h.seed = 9007199254740991u;
    h.scene = 3;
    h.mode = "ufo";
    h.run = "c0ffee-01";
    h.rules = 4;
    // A fraction that needs many digits: the header must print enough of them for the same float
    // to come back, as the exact comparison below demands.
    h.clock = 12.345678f;
    h.timeScale = 1;
    // Fields are parted by spaces, and % starts an escape, so "High Score" and "100%" can only
    // come back if the writer escapes them. The last one also carries a negative number.
    h.stored = {{"TutorialTime", 1}, {"High Score", 1200}, {"skyhen.display.reducedMotion", 0}, {"100%", -3}};
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(h.Line() + "\n0 key Space\n# skyhen run end frame=20 score=30 outcome=cleared assisted=1\n"
                            "20 quit\n", "r.txt", s, error)) << error;
    // Comparing the two lines would not notice a field that the writer leaves out, since it would
    // be missing from both. The clock and the stored values are therefore compared directly as
    // well.
    EXPECT_EQ(s.header.Line(), h.Line());
    EXPECT_EQ(s.header.clock, h.clock);
    EXPECT_EQ(s.header.stored, h.stored);
    // The end mark is a comment line too, yet it is read into its own optional part, which stays
    // empty for a script without one.
    ASSERT_TRUE(s.end.has_value());
    EXPECT_EQ(s.end->frame, 20);
    EXPECT_EQ(s.end->score, 30);
    EXPECT_EQ(s.end->outcome, "cleared");
    EXPECT_TRUE(s.end->assisted);
    // A session's header stays as it always was.
    RecordingHeader session;
    // With only seed and scene set, the other fields are left out of the line and not printed with
    // defaults.
    session.seed = 1;
    session.scene = 2;
    EXPECT_EQ(session.Line(), "# skyhen recording seed=1 scene=2");

    // These messages are compared in full, not by their start. Two entries rest on the escapes:
    // "store.%41" decodes to "store.A", so it counts as a repeat of the field before it, and
    // "store.A%4" ends in the middle of an escape and is refused.
    struct Case {
        std::string text, error;
    } cases[] = {
        {"# skyhen recording seed=1 run=a/b", "r.txt:1: expected run=<a run id: letters, digits, '-' and '_', at most 64> in the recording header, got 'run=a/b'"},
        {"# skyhen recording seed=1 mode=Main", "r.txt:1: expected mode=<a mode name: lower-case letters> in the recording header, got 'mode=Main'"},
        {"# skyhen recording seed=1 seed=2", "r.txt:1: expected each field once in the recording header, got 'seed=2'"},
        {"# skyhen recording clock=-1", "r.txt:1: expected clock=<seconds, 0 or more> in the recording header, got 'clock=-1'"},
        {"# skyhen recording timescale=nan", "r.txt:1: expected timescale=<seconds, 0 or more> in the recording header, got 'timescale=nan'"},
        {"# skyhen recording rules=x", "r.txt:1: expected rules=<a rules version, 0 or more> in the recording header, got 'rules=x'"},
        {"# skyhen recording store.A=1 store.%41=2", "r.txt:1: expected each field once in the recording header, got 'store.%41=2'"},
        {"# skyhen recording store.A%4=1", "r.txt:1: expected store.<Key>=<n> with a key of at most 64 printable characters (%XX for others) in the recording header, got 'store.A%4=1'"},
        {"# skyhen recording store.A=1.5", "r.txt:1: expected store.A=<a whole number> in the recording header, got 'store.A=1.5'"},
        {"# skyhen recording\n# skyhen run end frame=1 score=x outcome=lost", "r.txt:2: expected '# skyhen run end frame=<n> score=<n> outcome=lost|cleared', got '# skyhen run end frame=1 score=x outcome=lost'"},
        {"# skyhen recording\n# skyhen run end frame=1 score=1 outcome=lost\n# skyhen run end frame=1 score=1 outcome=lost", "r.txt:3: expected one run end mark, got a second"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseScript(c.text, "r.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// ---- running -------------------------------------------------------------------------------

struct RunResult {
    // No run is expected to return -1, so a result that was never filled in cannot pass for one.
    int status = -1;
    std::string out, err;
};

// Writes the text to a script file, runs it on the test scene and collects status and output. The
// scene file, scene number and script in the options are overwritten, so a caller can only choose
// the others, such as frames, record or replay. A caller that wants to look at the engine
// afterwards passes its own harness.
RunResult RunScript(const std::string& text, HeadlessOptions o = {}, Harness* shared = nullptr) {
    TempDir dir;
    fs::path file = dir.path() / "script.txt";
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before the runner opens it.
    std::ofstream(file) << text;
    // Stays empty when the caller brings a harness, so a run builds no second one.
    std::optional<Harness> local;
    if (!shared) local.emplace();
    Harness& h = shared ? *shared : *local;
    o.sceneFile = kScene;
    // This number is what @scene prints and what a recording's header names, while the objects
    // come from the scene file.
    o.scene = 2;
    o.script = file;
    std::ostringstream out, err;
    RunResult r;
    r.status = RunHeadless(h.engine(), o, out, err);
    r.out = out.str();
    // Messages name the script as given; keep only what follows the folder.
    r.err = err.str();
    // Takes out each occurrence of the folder together with its slash, so "<folder>/script.txt:1:
    // ..." becomes "script.txt:1: ..." and the expected messages do not depend on where the
    // temporary folder lies.
    for (size_t p; (p = r.err.find(dir.path().string() + "/")) != std::string::npos;)
        r.err.erase(p, dir.path().string().size() + 1);
    return r;
}

// Each dump line gives one JSON line with its items in written order, also when several dumps
// share a frame. Lines with set print nothing.
TEST(Runner, DumpPrintsOneLinePerDumpInTheOrderWritten) {
    RunResult r = RunScript(
        "0 dump \"Box\" Box/Transform.position Second Box/Transform.rotation @count Crate @scene\n"
        "0 dump Box/SpriteRenderer.color Canvas/Score Text/Text.text Canvas/Pause Menu/Resume/Image.fillAmount\n"
        "0 dump Canvas/Pause Menu @time\n"
        "1 set Canvas/Score Text/Text.text \"42\"\n"
        "1 set Box/Transform.position [0.1, -3]\n"
        "1 set Second Box/SpriteRenderer.enabled false\n"
        "2 dump Canvas/Score Text/Text.text Box/Transform.position */BoxTrigger.size Second Box/SpriteRenderer.enabled\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Keys are the paths as written, while "name" is only the object's own name, as with "Pause
    // Menu". That object is inactive and is still found. Setting the position with two numbers
    // gives x and y, with z at 0, and the 0.1 prints short although it went through a float.
    EXPECT_EQ(r.out,
              "{\"frame\":0,\"Box\":{\"name\":\"Box\",\"tag\":\"Crate\",\"active\":true,\"position\":[1.0,2.0,0.0]},"
              "\"Box/Transform.position\":[1.0,2.0,0.0],\"Second Box/Transform.rotation\":90.0,"
              "\"@count Crate\":2,\"@scene\":2}\n"
              "{\"frame\":0,\"Box/SpriteRenderer.color\":[1.0,0.5,0.25,1.0],\"Canvas/Score Text/Text.text\":\"0\","
              "\"Canvas/Pause Menu/Resume/Image.fillAmount\":0.25}\n"
              "{\"frame\":0,\"Canvas/Pause Menu\":{\"name\":\"Pause Menu\",\"tag\":\"Untagged\",\"active\":false,"
              "\"position\":[10.0,20.0,0.0]},\"@time\":{\"timeScale\":1.0,\"realtime\":0.0}}\n"
              "{\"frame\":2,\"Canvas/Score Text/Text.text\":\"42\",\"Box/Transform.position\":[0.1,-3.0,0.0],"
              "\"*/BoxTrigger.size\":[1.0,1.0],\"Second Box/SpriteRenderer.enabled\":false}\n");
}

// Sounds come from two ways into the game: a click on the button at frame 3 and a direct call of
// the component at frame 5.
TEST(Runner, PressCallAndSoundsReachTheGame) {
    RunResult r = RunScript(
        "3 press Canvas/Sound Button\n"
        "3 release Canvas/Sound Button\n"
        "5 call Speaker/AudioSource.Play\n"
        "6 dump @sounds\n"
        "7 dump @sounds\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string a, b;
    std::getline(lines, a);
    std::getline(lines, b);
    // The first dump lists both sounds with the frame each started in. The second finds none,
    // because a sound is listed once, not again in later dumps.
    EXPECT_EQ(a,
              "{\"frame\":6,\"@sounds\":[{\"clip\":\"jump\",\"volume\":0.5,\"frame\":3},"
              "{\"clip\":\"jump\",\"volume\":0.5,\"frame\":5}]}");
    EXPECT_EQ(b, "{\"frame\":7,\"@sounds\":[]}");
}

// These lines are well formed, so parsing accepts them; they fail when frame 4 looks up the
// object, then the component, then the member, and the message names the first of these that is
// missing.
TEST(Runner, BadPathsNameTheLineAndThePath) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"4 dump Nobody/Transform.position", "script.txt:1: no object named 'Nobody'"},
        {"4 dump Nobody", "script.txt:1: no object named 'Nobody'"},
        {"4 dump Box/Animator.state", "script.txt:1: object 'Box' has no component 'Animator'"},
        {"4 dump Box/Rigidbody2D.speed", "script.txt:1: 'Rigidbody2D' has no field 'speed'"},
        {"4 dump Box/Transform.size", "script.txt:1: 'Transform' has no field 'size'"},
        {"4 dump */Animator.state", "script.txt:1: no object has a component 'Animator'"},
        {"4 set Box/Rigidbody2D.mass \"heavy\"", "script.txt:1: Box/Rigidbody2D.mass: expected a number, got \"heavy\""},
        {"4 call Speaker/AudioSource.Shout", "script.txt:1: 'AudioSource' has no operation 'Shout'"},
        {"4 call Speaker/AudioSource.Play 3", "script.txt:1: Speaker/AudioSource.Play: takes no argument"},
        {"4 press Speaker", "script.txt:1: object 'Speaker' has no component 'Button'"},
        {"4 shot frame.png", "script.txt:1: shot: not available in this build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The second dump would print at frame 9, so an empty output shows that the run ended at
        // the error. Script errors give status 2.
        RunResult r = RunScript(std::string(c.line) + "\n9 dump @scene\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("skyhen: ") + c.error + "\n");
        EXPECT_EQ(r.out, "") << "the run stops at the error";
    }
}

// Calls the runner directly, since RunScript would replace the broken scene file with the good
// one.
TEST(Runner, SceneThatDoesNotLoadStopsWithStatusOne) {
    TempDir dir;
    fs::path broken = dir.path() / "broken.json";
    // The JSON itself is valid; loading has to fail on the component type.
    std::ofstream(broken) << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    Harness h;
    HeadlessOptions o;
    o.sceneFile = broken;
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(h.engine(), o, out, err), 1);
    std::string message = err.str();
    EXPECT_NE(message.find(broken.string()), std::string::npos) << message;
    // Exactly one line break means that the failure is told in a single line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

// Harnesses are passed in so that the frame count can be read after the run. The quit at frame 10
// comes before the dump at frame 50, so nothing is printed.
TEST(Runner, StopsAtQuitOrAtTheGivenFrameCount) {
    Harness a;
    RunResult r = RunScript("10 quit\n50 dump @scene\n", {}, &a);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(a.engine().frameCount(), 10);

    Harness b;
    HeadlessOptions o;
    o.frames = 25;
    RunScript("", o, &b);
    EXPECT_EQ(b.engine().frameCount(), 25);

    Harness c;
    RunScript("", {}, &c);
    EXPECT_EQ(c.engine().frameCount(), 600) << "with nothing to run, ten seconds";
}

// Records a run with every kind of input that changes it, then replays the file with only the
// probe as its script and compares what the probe prints.
TEST(Runner, ReplayOfARecordingReproducesTheRun) {
    TempDir dir;
    fs::path recording = dir.path() / "session.txt";
    // Frame 30 lies after the last input at 14 and before the quit at 40, so the probe sees the
    // effect of all inputs.
    const char* probe = "30 dump Box/Transform.position Box/Rigidbody2D.velocity @sounds\n";

    HeadlessOptions record;
    record.record = recording;
    RunResult first = RunScript(std::string("2 set Box/Rigidbody2D.velocity [3, 0.5]\n"
                                      "4 dt 0.05\n"
                                      "10 press Canvas/Sound Button\n"
                                      "11 release Canvas/Sound Button\n"
                                      "12 key Space\n"
                                      "13 focus lost\n"
                                      "14 focus back\n") +
                              probe + "40 quit\n",
                          record);
    ASSERT_EQ(first.status, 0) << first.err;
    // The lines are kept as written, down to the space in "[3, 0.5]". The probe is absent because
    // a dump only reads the state; the frame time and the focus changes are kept because they
    // shape the run.
    EXPECT_EQ(ReadAll(recording),
              "# skyhen recording seed=1 scene=2\n"
              "2 set Box/Rigidbody2D.velocity [3, 0.5]\n"
              "4 dt 0.05\n"
              "10 press Canvas/Sound Button\n"
              "11 release Canvas/Sound Button\n"
              "12 key Space\n"
              "13 focus lost\n"
              "14 focus back\n"
              "40 quit\n");

    HeadlessOptions replay;
    replay.replay = recording;
    Harness h;
    RunResult second = RunScript(probe, replay, &h);
    ASSERT_EQ(second.status, 0) << second.err;
    // Equal text means the same position, velocity and sounds, with the same start frames, at
    // frame 30.
    EXPECT_EQ(second.out, first.out);
    // The probe has no quit of its own, so the stop at 40 comes from the recording.
    EXPECT_EQ(h.engine().frameCount(), 40);
}

// Scripts are read a line at a time: a long one runs in the memory of a line, and a line too
// long to be one is refused before anything runs.
TEST(Runner, ScriptsAreReadALineAtATime) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += std::to_string(i / 1000) + " dump @scene\n";
    RunResult r = RunScript(many + "150 dump Box/Transform.position\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // One line of output for each of the 100000 dumps and one for the dump at frame 150.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 100001);
    // The last dump of frame 99 must be followed directly by the one at frame 150, so nothing is
    // lost or moved at the end.
    EXPECT_NE(r.out.find("{\"frame\":99,\"@scene\":2}\n{\"frame\":150,"), std::string::npos);

    // The name alone fills the limit, and "0 dump " adds 7 bytes, so the second line is just too
    // long. The first line is good and due at frame 0.
    RunResult l = RunScript("0 dump @scene\n0 dump " + std::string(kMaxScriptLineBytes, 'x') + "\n");
    EXPECT_EQ(l.status, 2);
    EXPECT_EQ(l.err, "skyhen: script.txt:2: expected a line of at most 65536 bytes\n");
    EXPECT_EQ(l.out, "") << "nothing runs before the whole file is known to be good";
}

// Fills one dump line up to the item limit, so the largest accepted line is covered too.
TEST(Runner, EveryHashOfADumpLineIsTheSame) {
    std::string items;
    for (size_t i = 0; i < kMaxDumpItems; ++i) items += " @hash";
    RunResult r = RunScript("5 dump" + items + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    size_t first = r.out.find("\"@hash\":\"");
    ASSERT_NE(first, std::string::npos) << r.out;
    // Takes the key, the value and its closing quote: 9 characters for "@hash":" with its quotes,
    // 16 for the hash and 1 for the quote, 26 in all.
    std::string value = r.out.substr(first, 9 + 16 + 1);
    size_t count = 0;
    // Counts in the raw text, since a JSON parser would fold the repeated keys into one. Each step
    // skips the whole match, so no hash is counted twice.
    for (size_t p = 0; (p = r.out.find(value, p)) != std::string::npos; p += value.size()) ++count;
    EXPECT_EQ(count, kMaxDumpItems);
}

TEST(Runner, EchoedNamesAreCutToAReadableLength) {
    // 50000 characters stay below the line limit, so the name gets as far as the object lookup;
    // the message then shows its first 80 characters and three dots.
    RunResult r = RunScript("0 dump " + std::string(50000, 'x') + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "skyhen: script.txt:1: no object named '" + std::string(80, 'x') + "...'\n");
}

}  // namespace
}  // namespace sky
