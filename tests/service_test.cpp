// skyhen-service against a real PostgreSQL in a temporary folder, over HTTP on loopback: the
// accounts, runs verified onto their boards, forged recordings refused while the service keeps
// serving, achievements, the limits, and the queue surviving a killed process and shared by
// two.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include <pqxx/pqxx>

#include "service/cluster.h"
#include "service/secrets.h"
#include "support/runs.h"
#include "support/service/local_service.h"

namespace sky::test {
namespace {

using Json = nlohmann::json;

// Holds what the service answered when the player was made. Issue and Submit send the token with
// their requests; an account whose creation failed has all three fields empty.
struct Account {
    std::string player, token, name;
};

// An empty name posts "{}" so that the service makes one up. A failure is recorded with EXPECT,
// which lets the test go on with an empty account.
Account NewPlayer(const std::string& url, const std::string& name = "") {
    Reply r = Call(url, "POST", "/v1/players", name.empty() ? "{}" : Json{{"name", name}}.dump());
    EXPECT_EQ(r.status, 201) << r.text;
    // On an error reply the fields read below would be missing, and converting a missing JSON
    // value to a string throws, so the function leaves first.
    if (r.status != 201) return {};
    return {r.body["player"], r.body["token"], r.body["name"]};
}

// Asks the service for a run of the given mode. The seed in the ticket is the service's choice and
// is read as 64 unsigned bits; a recording has to be made from this very ticket to be verified.
RunTicket Issue(const std::string& url, const Account& a, const std::string& mode) {
    Reply r = Call(url, "POST", "/v1/runs", Json{{"mode", mode}}.dump(), a.token);
    EXPECT_EQ(r.status, 201) << r.text;
    if (r.status != 201) return {};
    return {r.body["run"], r.body["seed"].get<uint64_t>(), r.body["mode"]};
}

// Returns the reply without checking it, because the callers expect different statuses: 202 only
// means that the recording was taken in, and the outcome has to be fetched with Verdict.
Reply Submit(const std::string& url, const Account& a, const std::string& run, const std::string& recording) {
    return Call(url, "POST", "/v1/runs/" + run + "/replay", recording, a.token);
}

// The run's state once it is no longer pending (or after `seconds`).
Json Verdict(const std::string& url, const std::string& run, int seconds = 30) {
    // Declared outside the loop so that the last reply is still there when time runs out: a run
    // that never settled is returned as "pending" and fails the caller's comparison.
    Reply r;
    // The deadline is fixed once, on a clock that does not jump with the system time, and the
    // pause sits in the loop's step, so a run is asked about roughly ten times a second.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        r = Call(url, "GET", "/v1/runs/" + run);
        // A reply other than 200, such as a 429 from the rate limit, is not an answer about the
        // run: it is asked again until the deadline.
        if (r.status == 200 && r.body["status"] != "pending") return r.body;
    }
    return r.body;
}

// Each test calls Start itself, since the options differ from test to test. A further process on
// the same database is started through `svc`, whose Start gives the number that svc.url takes.
class Service : public ::testing::Test {
protected:
    // A failed ASSERT returns from this helper only, not from the test that called it. That is why
    // the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Start(LocalService::Options o = {}) {
        std::string error;
        ASSERT_GE(svc.Start(o, error), 0) << error;
        url = svc.url();
    }
    // One value from the database, as text.
    std::string Sql(const std::string& query) {
        // Every call opens its own connection and runs outside a transaction block, so it sees
        // what the service has committed by then.
        pqxx::connection c(svc.database());
        pqxx::nontransaction w(c);
        pqxx::result r = w.exec(query);
        // No row and a NULL both come back as "", and a count comes back as text such as "0". The
        // string is built before `r` is destroyed, so the pointer from c_str() is still good when
        // it is copied.
        return r.empty() || r[0][0].is_null() ? "" : r[0][0].c_str();
    }
    LocalService svc;
    // The address of the process begun by Start; for a second process the tests ask svc.url with
    // its number.
    std::string url;
};

// What an operator types wrong is named, with what was expected, and nothing starts.
TEST(ServiceFlags, MistakesAreNamedAndNothingStarts) {
    // `said` is the beginning of the expected output, not all of it, so what the system adds after
    // it, such as the reason a connection failed, may vary.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--listen", "nowhere"}, "skyhen-service: --listen: expected HOST:PORT, got 'nowhere'"},
        {{"--listen", "127.0.0.1:99999"}, "skyhen-service: --listen: expected HOST:PORT, got '127.0.0.1:99999'"},
        {{"--workers", "-1"}, "skyhen-service: --workers: Value -1 not in range 0 to 256"},
        {{"--lease", "0"}, "skyhen-service: --lease: Value 0 not in range 1 to 3600"},
        {{"--frobnicate"}, "skyhen-service: The following argument was not expected: --frobnicate"},
        {{"--content", "/nonexistent"}, "skyhen-service: --content: '/nonexistent/config/games_service.json' "},
        {{"--database", "host=/nonexistent user=nobody password=hunter2"}, "skyhen-service: database: host=/nonexistent user=nobody password=***"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {SKYHEN_BINARY_DIR "/service/skyhen-service"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string out;
        int status = service::RunProgram(argv, out);
        EXPECT_NE(status, 0) << c.args[0];
        // Searching backwards from position 0 can match only at position 0, so this is a "starts
        // with" test: the complaint has to be the first thing printed.
        EXPECT_EQ(out.rfind(c.said, 0), 0u) << out;
        // Checked for all the cases, though only the database one passes a password; there the
        // expected text shows it as ***.
        EXPECT_EQ(out.find("hunter2"), std::string::npos) << "a password reached the log: " << out;
    }
}

TEST_F(Service, AccountsAreMadeOnFirstContactAndOnlyAHashOfTheTokenIsKept) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Call(url, "GET", "/v1/health").status, 200);
    Account a = NewPlayer(url, "Hen Solo");
    // 64 hexadecimal digits stand for 32 bytes.
    EXPECT_TRUE(std::regex_match(a.token, std::regex("[0-9a-f]{64}"))) << a.token;
    EXPECT_EQ(a.name, "Hen Solo");
    Account b = NewPlayer(url);  // the game asks nothing: a name is made up
    EXPECT_TRUE(std::regex_match(b.name, std::regex("Chicken [0-9a-f]{4}"))) << b.name;
    EXPECT_NE(a.token, b.token);

    Reply me = Call(url, "GET", "/v1/players/me", "", a.token);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body["player"], a.player);
    EXPECT_EQ(Call(url, "PUT", "/v1/players/me", R"({"name": "Hen Two"})", a.token).status, 200);
    EXPECT_EQ(Call(url, "GET", "/v1/players/me", "", a.token).body["name"], "Hen Two");

    // The token is not in the database; its hash is.
    const std::string hash = service::Sha256(a.token);
    std::string hex;
    // Sha256 gives raw bytes, while the query below gives lower-case digits. A byte 0xaf becomes
    // 'a' (0xaf >> 4 = 10) and 'f' (0xaf & 15 = 15). The bytes are taken as unsigned because a
    // negative char would index before the digits.
    for (unsigned char c : hash) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    EXPECT_EQ(Sql("SELECT encode(token_hash, 'hex') FROM players WHERE public_id = '" + a.player + "'"), hex);
    // Looks for the token's own characters anywhere inside the stored hashes, so a token kept with
    // something before or after it would be found too, and in the names.
    EXPECT_EQ(Sql("SELECT count(*) FROM players WHERE position(convert_to('" + a.token +
                  "', 'UTF8') in token_hash) > 0 OR name = '" + a.token + "'"),
              "0");

    // Kept as text and compared after the loop: several of the refused requests try to make a
    // player, and none may add a row.
    const std::string players = Sql("SELECT count(*) FROM players");
    struct Case {
        // Some inputs sit just past a limit: "seventeen letters" is 9 + 1 + 7 = 17 characters
        // where 16 are allowed. The name of 5000 letters makes the body larger than 4096 bytes,
        // which is answered with 413 rather than the 400 of a bad name.
        std::string method, path, body, token;
        int status;
        std::string error;  // a regular expression
    } cases[] = {
        {"POST", "/v1/players", R"({"name": "<script>"})", "", 400, "a name is 1 to 16 letters"},
        {"POST", "/v1/players", R"({"name": "seventeen letters"})", "", 400, "a name is 1 to 16"},
        {"POST", "/v1/players", R"({"name": " Hen"})", "", 400, "no space at either end"},
        {"POST", "/v1/players", R"({"name": "a  b"})", "", 400, "nor two together"},
        {"POST", "/v1/players", R"({"name": 7})", "", 400, "to be text"},
        {"POST", "/v1/players", R"(["name"])", "", 400, "expected a JSON object"},
        {"POST", "/v1/players", "{", "", 400, "expected a JSON object"},
        {"POST", "/v1/players", "{\"name\": \"" + std::string(5000, 'a') + "\"}", "", 413, "at most 4096 bytes"},
        {"PUT", "/v1/players/me", R"({"name": ""})", a.token, 400, "a name is 1 to 16"},
        {"GET", "/v1/players/me", "", "", 401, "expected Authorization: Bearer"},
        {"GET", "/v1/players/me", "", std::string(64, 'f'), 401, "not one this service gave"},
        {"GET", "/v1/players/me", "", "short", 401, "not one this service gave"},
        {"POST", "/v1/runs", R"({"mode": "endless"})", a.token, 400, "\"main\", \"ufo\" or \"daily\""},
        {"GET", "/v1/nowhere", "", "", 404, "no such endpoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path + " " + c.body.substr(0, 40));
        Reply r = Call(url, c.method, c.path, c.body, c.token);
        EXPECT_EQ(r.status, c.status) << r.text;
        // Fatal, unlike the checks around it, because the next line reads "error" as a string and
        // would throw if the reply had none.
        ASSERT_TRUE(r.body.is_object() && r.body.contains("error")) << r.text;
        EXPECT_TRUE(std::regex_search(r.body["error"].get<std::string>(), std::regex(c.error))) << r.text;
    }
    // Nothing of the refused requests was stored.
    EXPECT_EQ(Sql("SELECT count(*) FROM players"), players);
    EXPECT_EQ(Sql("SELECT count(*) FROM runs"), "0");
    EXPECT_EQ(Sql("SELECT name FROM players WHERE public_id = '" + a.player + "'"), "Hen Two");
}

TEST_F(Service, VerifiedRunsGoOnTheirBoards) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Account a = NewPlayer(url, "Ada"), b = NewPlayer(url, "Bea");
    // The seeds are the service's: which of the two scores more is seen, not set.
    RunTicket ta = Issue(url, a, "main"), tb = Issue(url, b, "main");
    // RecordShortRun also tells how the run ended, and that outcome is what the service's verdict
    // is compared with.
    RecordedRun ra = RecordShortRun(ta, {.taps = 6}), rb = RecordShortRun(tb, {.taps = 14});
    // With equal scores the expected order would be undecided. Nothing has been submitted yet, so
    // Bea's run can be recorded afresh on the same ticket.
    if (ra.outcome.score == rb.outcome.score) rb = RecordShortRun(tb, {.taps = 20});
    ASSERT_NE(ra.outcome.score, rb.outcome.score);
    EXPECT_EQ(Submit(url, a, ta.run, ra.recording).status, 202);
    EXPECT_EQ(Submit(url, b, tb.run, rb.recording).status, 202);
    // Ada's verdict may arrive before Bea's run is on the board and then show rank 1 whatever Bea
    // scored, so it is read again below. Bea's is fetched once Ada's has settled.
    Json va = Verdict(url, ta.run), vb = Verdict(url, tb.run);
    EXPECT_EQ(va["status"], "verified") << va.dump();
    EXPECT_EQ(va["score"], ra.outcome.score);
    EXPECT_EQ(va["board"], "main");
    const bool adaFirst = ra.outcome.score > rb.outcome.score;
    va = Verdict(url, ta.run);  // its rank, now that both are on the board
    EXPECT_EQ(va["rank"], adaFirst ? 1 : 2);
    EXPECT_EQ(vb["rank"], adaFirst ? 2 : 1);

    Reply top = Call(url, "GET", "/v1/boards/main");
    ASSERT_EQ(top.status, 200) << top.text;
    ASSERT_EQ(top.body["entries"].size(), 2u) << top.text;
    // The whole entry is compared, so a field too many fails as well as a wrong one.
    const Json first = adaFirst ? Json{{"rank", 1}, {"name", "Ada"}, {"score", ra.outcome.score}, {"run", ta.run}}
                                : Json{{"rank", 1}, {"name", "Bea"}, {"score", rb.outcome.score}, {"run", tb.run}};
    EXPECT_EQ(top.body["entries"][0], first);
    EXPECT_EQ(top.body["entries"][1]["name"], adaFirst ? "Bea" : "Ada");
    EXPECT_EQ(Call(url, "GET", "/v1/boards/main?limit=1").body["entries"].size(), 1u);
    Reply me = Call(url, "GET", "/v1/boards/main/me", "", a.token);
    // The extra parentheses keep the commas inside the braces from being taken as separate
    // arguments of the macro.
    EXPECT_EQ(me.body, (Json{{"rank", adaFirst ? 1 : 2}, {"score", ra.outcome.score}}));
    EXPECT_EQ(Call(url, "GET", "/v1/boards/ufo/me", "", a.token).body, (Json{{"rank", nullptr}, {"score", nullptr}}));

    // Ada's best is the better of her runs, whichever came first.
    RunTicket again = Issue(url, a, "main");
    RecordedRun second = RecordShortRun(again, {.taps = 3});
    Submit(url, a, again.run, second.recording);
    Json v2 = Verdict(url, again.run);
    EXPECT_EQ(v2["status"], "verified");
    // Its rank is among the others' bests: Ada's own better one is not ahead of her.
    EXPECT_EQ(v2["rank"], rb.outcome.score > second.outcome.score ? 2 : 1) << v2.dump();
    EXPECT_EQ(Call(url, "GET", "/v1/boards/main/me", "", a.token).body["score"],
              std::max(ra.outcome.score, second.outcome.score));

    // Everyone plays the same seed on a day; the daily board and the UFO stage's are their own.
    RunTicket da = Issue(url, a, "daily"), db = Issue(url, b, "daily");
    EXPECT_EQ(da.seed, db.seed);
    // The seed is shared but the run is not: each player still gets a ticket of their own.
    EXPECT_NE(da.run, db.run);
    RecordedRun rda = RecordShortRun(da);
    Submit(url, a, da.run, rda.recording);
    Json vd = Verdict(url, da.run);
    EXPECT_EQ(vd["status"], "verified") << vd.dump();
    EXPECT_EQ(vd["board"], "daily");
    Reply daily = Call(url, "GET", "/v1/boards/daily");
    // Bea's daily ticket is not submitted, so Ada's entry is the only one.
    ASSERT_EQ(daily.body["entries"].size(), 1u) << daily.text;
    EXPECT_EQ(daily.body["entries"][0]["name"], "Ada");
    EXPECT_TRUE(daily.body.contains("day"));
    RunTicket tu = Issue(url, b, "ufo");
    Submit(url, b, tu.run, RecordShortRun(tu).recording);
    EXPECT_EQ(Verdict(url, tu.run)["board"], "ufo");
    EXPECT_EQ(Call(url, "GET", "/v1/boards/ufo").body["entries"].size(), 1u);
    // Still two: Ada's second main run added no entry of its own, and the daily and UFO runs did
    // not land here.
    EXPECT_EQ(Call(url, "GET", "/v1/boards/main").body["entries"].size(), 2u);

    // A run played at the assist speed is verified and goes on no board.
    RunTicket helped = Issue(url, b, "main");
    RecordedRun slow = RecordShortRun(helped, {.taps = 30, .assistSpeed = true});
    EXPECT_TRUE(slow.outcome.assisted);
    Submit(url, b, helped.run, slow.recording);
    Json vh = Verdict(url, helped.run);
    EXPECT_EQ(vh["status"], "verified") << vh.dump();
    EXPECT_TRUE(vh["board"].is_null());
    EXPECT_TRUE(vh["rank"].is_null());
    EXPECT_EQ(vh["reason"], "help was used in the run: it goes on no board");
    EXPECT_EQ(Call(url, "GET", "/v1/boards/main/me", "", b.token).body["score"], rb.outcome.score);

    for (const char* bad : {"/v1/boards/main?limit=0", "/v1/boards/main?limit=101", "/v1/boards/main?limit=ten"})
        EXPECT_EQ(Call(url, "GET", bad).status, 400) << bad;
    EXPECT_EQ(Call(url, "GET", "/v1/boards/hard").status, 404);
    // The id has 32 hexadecimal digits but was not issued, so the answer is 404 for an unknown
    // run.
    EXPECT_EQ(Call(url, "GET", "/v1/runs/0123456789abcdef0123456789abcdef").status, 404);
}

TEST_F(Service, ForgedRecordingsAreRejectedAndTheServiceKeepsServing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Account a = NewPlayer(url), b = NewPlayer(url);
    // `change` turns the text of a genuine recording into the forged one; `reason` is a regular
    // expression, with alternatives where the damage may be noticed at more than one point.
    struct Forgery {
        const char* what;
        std::function<std::string(const std::string&)> change;
        const char* reason;
    } forgeries[] = {
        {"another seed", [](const std::string& t) { return std::regex_replace(t, std::regex(" seed=[0-9]+ "), " seed=1 "); },
         "seed is not the one issued"},
        {"a changed input line",
         [](const std::string& t) {
             // Takes out the first jump press only; without the flag every match would go. The
             // pattern covers the line breaks on both sides and puts one back, so the neighbouring
             // lines stay apart.
             return std::regex_replace(t, std::regex("\n([0-9]+) press Canvas/Jump Button\n"), "\n",
                                       std::regex_constants::format_first_only);
         },
         "plays out differently|does not reach its end"},
        {"garbage", [](const std::string&) { return std::string("\x01\x02 not a recording \xff\n", 23); }, "does not read|not of a run"},
        {"a truncated file", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "stops before|does not read"},
    };
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.what);
        // A new ticket for each forgery, since a run accepts one submission.
        RunTicket t = Issue(url, a, "main");
        Reply r = Submit(url, a, t.run, f.change(RecordShortRun(t).recording));
        // Even a forgery is accepted at this point: the recording is judged later, and the refusal
        // shows in the verdict.
        EXPECT_EQ(r.status, 202) << r.text;
        Json v = Verdict(url, t.run);
        EXPECT_EQ(v["status"], "rejected") << v.dump();
        // The type is tested first because reading a null reason as a string would throw.
        EXPECT_TRUE(v["reason"].is_string() && std::regex_search(v["reason"].get<std::string>(), std::regex(f.reason)))
            << v.dump();
        EXPECT_TRUE(v["score"].is_null());
    }

    // A run issued to another player: refused, and its owner may still send it.
    RunTicket t = Issue(url, a, "main");
    RecordedRun run = RecordShortRun(t);
    Reply other = Submit(url, b, t.run, run.recording);
    EXPECT_EQ(other.status, 403);
    EXPECT_EQ(other.body["error"], "the run was issued to another player");
    EXPECT_EQ(Submit(url, a, t.run, run.recording).status, 202);
    // Sent a second time: refused, and the first stands.
    Reply reused = Submit(url, a, t.run, run.recording);
    EXPECT_EQ(reused.status, 409);
    EXPECT_EQ(reused.body["error"], "the run was already submitted");
    EXPECT_EQ(Verdict(url, t.run)["status"], "verified");
    EXPECT_EQ(Submit(url, a, "0123456789abcdef0123456789abcdef", run.recording).status, 404);

    // Oversized: over 1 MB the run is refused unread; over 2 MB the request is.
    RunTicket big = Issue(url, a, "main");
    // 1536 << 10 is 1,572,864 bytes, between the two limits: the request gets through, but the run
    // is marked rejected and its ticket is spent.
    Reply over = Submit(url, a, big.run, std::string(1536 << 10, '#'));
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.body["error"], "the recording is over 1 MB");
    Json vb = Verdict(url, big.run);
    EXPECT_EQ(vb["status"], "rejected");
    EXPECT_EQ(vb["reason"], "the recording is over 1 MB");
    RunTicket huge = Issue(url, a, "main");
    Reply way = Submit(url, a, huge.run, std::string(3 << 20, '#'));
    EXPECT_EQ(way.status, 413) << way.text;
    // The same run answers 400 for an empty body and not 409, so the oversized request before it
    // did not count as a submission.
    EXPECT_EQ(Submit(url, a, huge.run, "").status, 400);

    // Still serving: the next genuine run is verified.
    EXPECT_EQ(Call(url, "GET", "/v1/health").status, 200);
    RunTicket good = Issue(url, b, "main");
    Submit(url, b, good.run, RecordShortRun(good).recording);
    EXPECT_EQ(Verdict(url, good.run)["status"], "verified");
    // One entry for Ada-style owner `a`, from the run sent twice, and one for `b` from the last
    // run; the rejected ones left none.
    EXPECT_EQ(Sql("SELECT count(*) FROM board_entries"), "2");
}

TEST_F(Service, AchievementProgressNeverGoesDown) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Account a = NewPlayer(url);
    const std::string id = "/v1/achievements/CgkI_skyhen_ach_01";
    // The reply carries the progress as stored, not as sent: 40 is kept when 20.5 arrives, and 100
    // replaces it.
    EXPECT_EQ(Call(url, "PUT", id, R"({"progress": 40})", a.token).body["progress"], 40.0);
    EXPECT_EQ(Call(url, "PUT", id, R"({"progress": 20.5})", a.token).body["progress"], 40.0);
    EXPECT_EQ(Call(url, "PUT", id, R"({"progress": 100})", a.token).body["progress"], 100.0);
    Reply list = Call(url, "GET", "/v1/achievements", "", a.token);
    EXPECT_EQ(list.body["achievements"], (Json::array({Json{{"id", "CgkI_skyhen_ach_01"}, {"progress", 100.0}}})));
    EXPECT_EQ(Call(url, "PUT", "/v1/achievements/not_ours", R"({"progress": 1})", a.token).status, 404);
    for (const char* body : {R"({"progress": -1})", R"({"progress": 101})", R"({"progress": "all"})", "{}"})
        EXPECT_EQ(Call(url, "PUT", id, body, a.token).status, 400) << body;
    EXPECT_EQ(Call(url, "PUT", id, R"({"progress": 5})").status, 401);
}

TEST_F(Service, RequestsAreLimitedPerAddressAndCorsAnswersThePagesOrigin) {
    ASSERT_NO_FATAL_FAILURE(Start({.flags = {"--rate-address", "5", "--cors-origin", "https://game.example"}}));
    // Five a second, ten at once: a burst of thirty runs out.
    int limited = 0;
    std::string retry;
    for (int i = 0; i < 30; ++i) {
        Reply r = Call(url, "GET", "/v1/boards/main");
        if (r.status == 429) {
            ++limited;
            retry = r.header("Retry-After");
            EXPECT_TRUE(std::regex_search(r.body["error"].get<std::string>(), std::regex("too many requests"))) << r.text;
        }
    }
    // If the burst took no time, 30 - 10 = 20 requests would be refused. Each fifth of a second it
    // lasts lets one more through, so 15 leaves room for a burst of about a second.
    EXPECT_GE(limited, 15);
    EXPECT_EQ(retry, "1");
    // Longer than the one second Retry-After named; at five a second it earns about six requests,
    // enough for the three that follow.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Call(url, "GET", "/v1/boards/main").status, 200);

    Reply pre = Call(url, "OPTIONS", "/v1/runs", "", "", {{"Origin", "https://game.example"},
                                                         {"Access-Control-Request-Method", "POST"}});
    EXPECT_EQ(pre.status, 204);
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "https://game.example");
    // A browser sends the Authorization header to another origin only if this preflight answer
    // lists it, and the player's token travels in that header.
    EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    Reply elsewhere = Call(url, "GET", "/v1/health", "", "", {{"Origin", "https://elsewhere.example"}});
    // A header that is absent reads as "", so a foreign origin is given no permission, though the
    // request itself is still answered.
    EXPECT_EQ(elsewhere.header("Access-Control-Allow-Origin"), "");
}

// Runs enough to keep one worker busy for a while, all submitted.
std::vector<RunTicket> SubmitMany(const std::string& url, const Account& a, int n) {
    std::vector<RunTicket> runs;
    for (int i = 0; i < n; ++i) {
        RunTicket t = Issue(url, a, "main");
        // The taps run from 10 to 14 and round again, so the recordings differ in their input as
        // well as their seed. Recording happens between submissions, so a worker may already be
        // busy while later runs are still being sent.
        EXPECT_EQ(Submit(url, a, t.run, RecordShortRun(t, {.taps = 10 + i % 5}).recording).status, 202);
        runs.push_back(t);
    }
    return runs;
}

TEST_F(Service, AProcessKilledMidVerificationLosesNoRun) {
    // One worker keeps a queue standing, and the short lease lets a run left behind be taken up
    // again soon. The rate flags are set to 0 so that the 60 requests of SubmitMany are not
    // refused.
    ASSERT_NO_FATAL_FAILURE(Start({.workers = 1, .lease = 2, .flags = {"--rate-player", "0", "--rate-address", "0"}}));
    Account a = NewPlayer(url);
    // Taken from the first process's queue while it works.
    std::vector<RunTicket> runs = SubmitMany(url, a, 30);
    bool leased = false;
    for (int i = 0; i < 5000 && !leased; ++i) {
        // A pending run whose lease ends in the future is one that a worker holds at this moment;
        // the kill has to fall in that time to mean anything.
        leased = Sql("SELECT count(*) FROM runs WHERE status = 'pending' AND lease_until > now()") != "0";
        if (!leased) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    svc.Kill(0);
    ASSERT_TRUE(leased) << "the first process never held a run";
    // Counted straight after the kill, before the 2 second lease can run out: these runs are still
    // marked as held by a process that is gone.
    const std::string orphaned = Sql("SELECT count(*) FROM runs WHERE status = 'pending' AND lease_until > now()");
    EXPECT_NE(orphaned, "0") << "a run was in its hands when it was killed";

    std::string error;
    int second = svc.Start({.workers = 1, .lease = 2}, error);
    ASSERT_GE(second, 0) << error;
    // Verdict waits up to 30 seconds for each run, well beyond the 2 second lease that the killed
    // process left behind.
    for (const RunTicket& t : runs) EXPECT_EQ(Verdict(svc.url(second), t.run)["status"], "verified") << t.run;
    EXPECT_EQ(Sql("SELECT count(*) FROM runs WHERE status <> 'verified'"), "0");
}

TEST_F(Service, TwoProcessesOnOneDatabaseShareTheQueue) {
    ASSERT_NO_FATAL_FAILURE(Start({.workers = 1, .lease = 5, .flags = {"--rate-player", "0", "--rate-address", "0"}}));
    std::string error;
    int second = svc.Start({.workers = 1, .lease = 5, .flags = {"--rate-player", "0", "--rate-address", "0"}}, error);
    ASSERT_GE(second, 0) << error;
    Account a = NewPlayer(url);
    std::vector<RunTicket> runs = SubmitMany(url, a, 30);
    // The runs were sent to the first process and are asked of the second: either can answer,
    // because the state is in the shared database.
    for (const RunTicket& t : runs) EXPECT_EQ(Verdict(svc.url(second), t.run)["status"], "verified");
    // Two different names here mean that each process verified at least one run; how the 30 were
    // divided does not matter.
    EXPECT_EQ(Sql("SELECT count(DISTINCT verified_by) FROM runs"), "2");
    // Exactly one attempt for each run shows that the processes did not take the same one, and
    // that no lease ran out and sent a run round again.
    EXPECT_EQ(Sql("SELECT count(*) FROM runs WHERE attempts <> 1"), "0") << "a run was verified twice";
}

}  // namespace
}  // namespace sky::test
