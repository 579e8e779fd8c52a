// The game as a client of the online service: its HTTP, and the games service against a small
// service of the same interface run in this process on a loopback port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/run_rules.h"
#include "app/service_runs.h"
#include "menus/leaderboard_name.h"
#include "menus/leaderboard_screen.h"
#include "menus/main_menu_cam.h"
#include "platform/core/remote_games_service.h"
#include "platform/core/world.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/script.h"
#include "run/game_maneger.h"
#include "platform/core/settings_store.h"
#include "platform/http.h"
#include "support/harness.h"

namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A service of the game's interface, in memory. Its switches make it slow, overloaded or
// refusing; it counts what it was sent.
class FakeService {
public:
    // Registers the routes, then starts the listener. The handlers run on the server's own
    // threads, so they follow one order: Down first, Authorised next where the route needs a
    // player, and m_ locked last, around the shared maps and counters. The constructor returns
    // once the server reports that it is running, so a test can use url() straight away.
    FakeService() {
        s_.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
            if (Down(res)) return;
            res.set_content("{}", "application/json");
        });
        s_.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
            // Down comes before the lock because it may sleep for stallMs. With m_ held during
            // that sleep, a test reading through With would stall along with the request.
            if (Down(res)) return;
            std::lock_guard lock(m_);
            ++playersMade;
            Json body = Json::parse(req.body, nullptr, false);
            // The counter is raised first, so the first account gets id 1, token secret-token-1
            // and, when the body carries no name, the name Chicken 1. Tests depend on these exact
            // values.
            std::string id = std::to_string(playersMade);
            std::string token = "secret-token-" + id;
            names[token] = body.value("name", "Chicken " + id);
            res.status = 201;
            res.set_content(Json{{"player", id}, {"token", token}, {"name", names[token]}}.dump(), "application/json");
        });
        s_.Get("/v1/players/me", [this](const httplib::Request& req, httplib::Response& res) {
            // Authorised locks m_ itself and std::mutex is not recursive, so the handler may take
            // its own lock only after this line. Swapping the two would deadlock the first
            // authorised request.
            if (Down(res) || !Authorised(req, res)) return;
            std::lock_guard lock(m_);
            res.set_content(Json{{"name", names[Token(req)]}}.dump(), "application/json");
        });
        s_.Put("/v1/players/me", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res) || !Authorised(req, res)) return;
            std::lock_guard lock(m_);
            std::string name = Json::parse(req.body, nullptr, false).value("name", "");
            // One fixed name stands for a clash on the service. The 400 leaves the stored name as
            // it was, and its error text is what the client is expected to hand on as
            // PlayerNameNote.
            if (name == "Taken") {
                res.status = 400;
                res.set_content(R"({"error": "that name is taken"})", "application/json");
                return;
            }
            names[Token(req)] = name;
            res.set_content(Json{{"name", name}}.dump(), "application/json");
        });
        s_.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res) || !Authorised(req, res)) return;
            std::lock_guard lock(m_);
            std::string mode = Json::parse(req.body, nullptr, false).value("mode", "");
            // The increment happens in this statement, before the seed is worked out below, so run
            // r1 carries seed 4001, r2 carries 4002, and so on across the modes.
            std::string run = "r" + std::to_string(++runsIssued);
            res.status = 201;
            res.set_content(Json{{"run", run}, {"seed", 4000 + runsIssued}, {"mode", mode}}.dump(), "application/json");
        });
        s_.Post(R"(/v1/runs/([^/]+)/replay)", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res) || !Authorised(req, res)) return;
            std::lock_guard lock(m_);
            std::string run = req.matches[1];
            // Counted before the refusal and duplicate checks, so an upload that ends in 422 or
            // 409 counts too. Tests that expect exactly 1 here are proving that the client did not
            // send again.
            ++submissions[run];
            // A refusal returns before anything is stored, so a refused run has no recording and a
            // later status request for it gets 404.
            if (!refuseWith.empty()) {
                res.status = 422;
                res.set_content(Json{{"error", refuseWith}}.dump(), "application/json");
                return;
            }
            // The first recording of a run is kept and a repeat gets 409. That lets a test tell a
            // run delivered twice from a run stored twice.
            if (recordings.count(run)) {
                res.status = 409;
                res.set_content(R"({"error": "this run was submitted already"})", "application/json");
                return;
            }
            recordings[run] = req.body;
            res.status = 202;
        });
        // The status of a run is open to a caller without a token. Until a recording has arrived
        // the answer is 404; after that it is whatever the verdict fields hold at the moment of
        // asking, the same for each run.
        s_.Get(R"(/v1/runs/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res)) return;
            std::lock_guard lock(m_);
            std::string run = req.matches[1];
            if (!recordings.count(run)) {
                res.status = 404;
                return;
            }
            Json j = {{"status", verdict}, {"score", verifiedScore}, {"reason", verdictReason}};
            res.set_content(j.dump(), "application/json");
        });
        // The fixed rank 12 lies outside the two rows the board route returns, so a client showing
        // 12 must have asked this route.
        s_.Get(R"(/v1/boards/([a-z]+)/me)", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res) || !Authorised(req, res)) return;
            res.set_content(Json{{"rank", 12}, {"score", verifiedScore}}.dump(), "application/json");
        });
        // This pattern cannot swallow the /me route above: a pattern must match the whole path,
        // and [a-z]+ admits no slash.
        s_.Get(R"(/v1/boards/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res)) return;
            Json entries = Json::array();
            entries.push_back({{"rank", 1}, {"name", "Ace"}, {"score", 90000}, {"run", "x1"}});
            // The hex escape ends at the following <, which is no hex digit, so the name holds the
            // single byte 1 between Bo and the closing tag. The JSON writer escapes it, and the
            // client gets the raw control character back when it parses the answer.
            entries.push_back({{"rank", 2}, {"name", "<b>Bo\x01</b>"}, {"score", 500}, {"run", "x2"}});
            res.set_content(Json{{"entries", entries}}.dump(), "application/json");
        });
        s_.Put(R"(/v1/achievements/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            if (Down(res) || !Authorised(req, res)) return;
            std::lock_guard lock(m_);
            // Reports are appended rather than overwritten, so a test sees repeats and their
            // order. A body without the field is recorded as -1, which matches none of the values
            // the tests report.
            progress[req.matches[1]].push_back(Json::parse(req.body, nullptr, false).value("progress", -1.0));
            res.status = 204;
        });
        // One request per connection: the server closes after answering, so an idle kept-alive
        // connection does not hold a worker thread when the server is stopped and joined.
        s_.set_keep_alive_max_count(1);
        // The port is bound and stored before the listener thread starts, so that thread has no
        // part in writing port_ and url() needs no lock.
        port_ = s_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { s_.listen_after_bind(); });
        while (!s_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~FakeService() {
        // stop makes listen_after_bind return, which lets the join finish. The join has to come
        // before the members go: the handlers use them through this, and destroying a thread that
        // is still joinable ends the process.
        s_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    // Runs f with m_ held, which is how a test reads or changes what the handlers share. The plain
    // auto return type hands back a value, not a reference into a map that a handler may alter
    // after the lock is gone. f must not call With again, since the mutex is not recursive.
    template <class F>
    auto With(F f) {
        std::lock_guard lock(m_);
        return f();
    }

    // Switches.
    std::atomic<int> answerStatus{0};    // not 0: every request gets this status
    // Atomic, like answerStatus, because Down reads both without m_ while the test thread sets
    // them.
    std::atomic<int> stallMs{0};         // every request waits this long first (no network)
    std::string refuseWith;              // a submission is refused with this reason
    std::string verdict = "verified";
    std::string verdictReason;
    long long verifiedScore = 1234;

    // What came in.
    int playersMade = 0, runsIssued = 0;
    // Uploads per run id, refused and repeated ones included; recordings holds just the accepted
    // ones.
    std::map<std::string, int> submissions;
    std::map<std::string, std::string> recordings;
    // Maps token to player name and doubles as the list of known accounts: Authorised looks a
    // token up here, so clearing the map makes the service forget its players.
    std::map<std::string, std::string> names;
    std::map<std::string, std::vector<double>> progress;
    // Tokens that passed Authorised, in order of arrival. An unknown token is answered with 401
    // and not added.
    std::vector<std::string> tokensSeen;

private:
    // True means the response is settled and the handler must return at once. The stall comes
    // before the status check, so with both switches set a request waits first and then gets the
    // status.
    bool Down(httplib::Response& res) {
        if (int ms = stallMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (int status = answerStatus.load()) {
            res.status = status;
            return true;
        }
        return false;
    }
    static std::string Token(const httplib::Request& req) {
        std::string auth = req.get_header_value("Authorization");
        // rfind with position 0 is a test for the prefix, and 7 is the length of "Bearer " with
        // its space. A header of another form gives an empty token, under which no account is
        // made.
        return auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : "";
    }
    bool Authorised(const httplib::Request& req, httplib::Response& res) {
        // The lock covers this check alone and is released on return, so the caller takes it
        // afresh for its own work and another request may run in between.
        std::lock_guard lock(m_);
        std::string token = Token(req);
        if (!names.count(token)) {
            res.status = 401;
            res.set_content(R"({"error": "unknown player"})", "application/json");
            return false;
        }
        tokensSeen.push_back(token);
        return true;
    }

    httplib::Server s_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
};

// Moves `tick` along until `done` holds, for at most five seconds of the clock.
bool Until(const std::function<void()>& tick, const std::function<bool()>& done) {
    // The steady clock does not jump when the system time is changed, so the limit holds whatever
    // happens to the wall clock.
    auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        tick();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    // Asked once more after the deadline, so a condition that a server thread meets during the
    // last sleep still counts as met.
    return done();
}

// ---- HTTP ---------------------------------------------------------------------------------

// A loopback port that nobody listens on: bound by the system's choice, then let go.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and the system picks a free port at bind. getsockname then reads
    // the chosen number back into the same structure, in network byte order.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// called separates a request that failed, whose callback ran with an error, from one whose
// callback has not run at all.
struct Answer {
    bool called = false;
    sky::HttpResponse r;
};

// Sends one request and polls until its callback has run. It also checks on each use that Send
// returns before the callback is called, so callers of Http may rely on not being re-entered. When
// Until gives up, called is still false and r is still in its initial state.
Answer Fetch(sky::Http& http, sky::HttpRequest req) {
    Answer a;
    http.Send(std::move(req), [&a](const sky::HttpResponse& r) {
        a.called = true;
        a.r = r;
    });
    EXPECT_FALSE(a.called) << "answered inside Send";
    Until([&] { http.Poll(); }, [&] { return a.called; });
    return a;
}

TEST(Http, AnswersOnALaterPollWithTheServersBodyAndHeaders) {
    httplib::Server s;
    std::string seenBody, seenAuth;
    // 1 << 20 is 1048576 bytes, well above the 300000 bytes posted below, so the size limit plays
    // no part in the result.
    s.set_payload_max_length(1 << 20);
    s.set_keep_alive_max_count(1);
    s.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler fills these before its response goes out and the test reads them after the
        // response is in, which keeps the two threads from using the strings at the same moment.
        seenBody = req.body;
        seenAuth = req.get_header_value("Authorization");
        res.status = 201;
        res.set_content("made", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(R"({"error": "no such run"})", "application/json");
    });
    int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(1ms);
    std::string base = "http://127.0.0.1:" + std::to_string(port);

    auto http = sky::Http::Create();
    sky::HttpRequest post;
    post.method = "POST";
    post.url = base + "/echo";
    post.body = std::string(300000, 'x');  // large enough that curl would wait for a 100-continue
    post.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "text/plain"}};
    Answer a = Fetch(*http, post);
    EXPECT_EQ(a.r.status, 201);
    EXPECT_EQ(a.r.body, "made");
    EXPECT_EQ(seenBody.size(), 300000u);
    EXPECT_EQ(seenAuth, "Bearer abc");

    sky::HttpRequest get;
    get.url = base + "/missing";
    a = Fetch(*http, get);
    // A 404 is still an answer: status and body arrive, and ok() alone is false. The body check
    // matters because it tells this handler's 404 from the one the server gives for an unknown
    // route.
    EXPECT_EQ(a.r.status, 404);
    EXPECT_FALSE(a.r.ok());
    EXPECT_NE(a.r.body.find("no such run"), std::string::npos);
    EXPECT_EQ(http->inFlight(), 0u);
    s.stop();
    t.join();
}

TEST(Http, FailuresComeBackAsReasonsNotAnswers) {
    httplib::Server s;
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // 1500 ms lies above both the 300 ms limit of the first case and the 1400 ms bound checked
        // at the end of the loop, so a client that waited for the slow answer would fail the test.
        std::this_thread::sleep_for(1500ms);
        res.set_content("late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'y'), "text/plain");
    });
    int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(1ms);
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    int closedPort = ClosedPort();

    // One row per way to fail. reason is a fragment looked for in the error text, so the full
    // wording may change as long as the fragment stays.
    struct Case {
        const char* what;
        std::string url;
        int timeoutMs;
        size_t maxBytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a server slower than the time limit", base + "/slow", 300, 1 << 20, "timed out after 300 ms"},
        {"an answer over the bound", base + "/big", 5000, 1000, "larger than 1000 bytes"},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/", 5000, 1 << 20, "could not connect"},
        {"a scheme other than http", "file:///etc/passwd", 5000, 1 << 20, "only http:// and https://"},
        // https is never quietly plain: a TLS hello to a plain server gets no answer.
        {"https to a plain server", "https://127.0.0.1:" + std::to_string(port) + "/big", 5000, 1 << 20, ""},
    };
    auto http = sky::Http::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky::HttpRequest req;
        req.url = c.url;
        req.timeoutMs = c.timeoutMs;
        req.maxResponseBytes = c.maxBytes;
        auto started = std::chrono::steady_clock::now();
        Answer a = Fetch(*http, req);
        ASSERT_TRUE(a.called);
        // A failure must not look like a reply in part: there is no status, no body even where
        // bytes had come in, as with the oversized answer, and a text that says why.
        EXPECT_FALSE(a.r.answered());
        EXPECT_TRUE(a.r.body.empty());
        EXPECT_NE(a.r.error.find(c.reason), std::string::npos) << a.r.error;
        EXPECT_FALSE(a.r.error.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1400ms);
    }
    s.stop();
    t.join();
}

// https is verified: a server whose certificate no authority signed gets no request.
TEST(Http, AnHttpsServerThatCannotBeVerifiedIsRefused) {
    sky::test::TempDir dir;
    const std::string cert = (dir.path() / "cert.pem").string(), key = (dir.path() / "key.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                             "' >/dev/null 2>&1";
    // The certificate is made by the openssl command line tool. Where that is absent or fails, the
    // test is skipped rather than failed, since nothing about the client has been tried.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
    httplib::SSLServer s(cert.c_str(), key.c_str());
    bool reached = false;
    s.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("secret", "text/plain");
    });
    int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(1ms);
    auto http = sky::Http::Create();
    sky::HttpRequest req;
    req.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    req.timeoutMs = 5000;
    Answer a = Fetch(*http, req);
    EXPECT_FALSE(a.r.answered());
    EXPECT_EQ(a.r.error, "the server's certificate could not be verified");
    // The error text alone would not show that the request was held back. The handler not having
    // run shows that refusal came before the request, not after it.
    EXPECT_FALSE(reached);
    s.stop();
    t.join();
}

// ---- the games service against the online service ----------------------------------------

class ServiceClient : public ::testing::Test {
protected:
    // Gives each test a fresh folder and shortens the client's waits so that retries and polls fit
    // well inside Until's five seconds. No store or client is made here: a test opens them with
    // SetUpClient, or runs a whole session instead.
    void SetUp() override {
        temp_ = std::make_unique<sky::test::TempDir>();
        dir_ = temp_->path();
        timing_.requestTimeoutMs = 400;
        timing_.retryMinMs = 20;
        timing_.retryMaxMs = 80;
        timing_.statusPollMs = 10;
    }

    // Builds on *store_, so OpenStore must have run first. Called again with the store still open,
    // it gives a new client on the same saved data.
    std::unique_ptr<sky::RemoteGamesService> Client(const std::string& url) {
        return std::make_unique<sky::RemoteGamesService>(*store_, false,
                                                         std::filesystem::path(SKYHEN_SOURCE_DIR) / "config" /
                                                             "games_service.json",
                                                         url, sky::Http::Create(), timing_);
    }
    void OpenStore() { store_ = std::make_unique<sky::SettingsStore>(dir_, true); }
    // Calling this a second time, after dropping client_ and then store_, plays a restart of the
    // game: the folder is the same, so what the first client saved is there for the next.
    void SetUpClient() {
        OpenStore();
        client_ = Client(service_.url());
    }

    // A game session on the service, in a data folder of its own.
    sky::test::HarnessOptions OnlineSession() {
        sky::test::HarnessOptions o;
        o.service = service_.url();
        o.dataDir = dir_ / "session";
        return o;
    }

    bool SignIn(sky::RemoteGamesService& c) {
        // The optional keeps "no answer yet" apart from "answered no". Both end as false for the
        // caller, but the wait below stops as soon as either answer is in.
        std::optional<bool> answer;
        c.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value()) << "signed in inside the call";
        Until([&] { c.Tick(); }, [&] { return answer.has_value(); });
        return answer.value_or(false);
    }
    bool TickUntil(sky::RemoteGamesService& c, const std::function<bool()>& done) {
        return Until([&] { c.Tick(); }, done);
    }
    std::optional<sky::IssuedRun> Ticket(sky::RemoteGamesService& c, const std::string& mode) {
        // Tickets are asked for ahead of time; one is taken as the run begins.
        TickUntil(c, [&] { return c.HasTicket(mode); });
        // The result of the wait is not checked here: if no ticket came in time, the caller sees
        // an empty optional and its own ASSERT stops the test.
        return c.TakeTicket(mode);
    }
    // Joins the raw bytes of the files directly in dir_, so a search for the token does not depend
    // on file names or on how the store lays out its data.
    std::string DatabaseBytes() {
        std::string all;
        for (auto& f : std::filesystem::directory_iterator(dir_)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream b;
            b << in.rdbuf();
            all += b.str();
        }
        return all;
    }

    // Members are destroyed in reverse order, and this order relies on it: the client goes first,
    // then the store it was built on, then the folder holding the store's files, and the service
    // last.
    FakeService service_;
    std::unique_ptr<sky::test::TempDir> temp_;
    std::filesystem::path dir_;
    sky::RemoteTiming timing_;
    std::unique_ptr<sky::SettingsStore> store_;
    std::unique_ptr<sky::RemoteGamesService> client_;
};

TEST_F(ServiceClient, MakesOneAccountAndKeepsItsTokenInTheStoreOnly) {
    // Capture starts before the client exists and ends after the second one is gone, so the search
    // for the token covers account creation, both starts, sign-out and shutdown.
    testing::internal::CaptureStderr();
    SetUpClient();
    EXPECT_FALSE(client_->IsAuthenticated());
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_TRUE(client_->IsAuthenticated());
    EXPECT_EQ(service_.playersMade, 1);
    std::string name = client_->PlayerName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(client_->GetIdToken(), "1") << "the game is given the public player id, not the secret";

    // A later start on the same data signs in with the same account.
    client_.reset();
    // The store is closed as well as the client, so the account has to come back from the file and
    // not from memory.
    store_.reset();
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_EQ(service_.playersMade, 1);
    EXPECT_EQ(client_->PlayerName(), name);
    ASSERT_FALSE(service_.tokensSeen.empty());
    // playersMade staying at 1 shows that no account was added; this shows that the second start
    // really used the first one's token.
    EXPECT_EQ(service_.tokensSeen.back(), "secret-token-1");

    // Sign-out keeps the account for the next sign-in.
    client_->SignOut();
    EXPECT_FALSE(client_->IsAuthenticated());
    EXPECT_EQ(client_->GetIdToken(), "");
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_EQ(service_.playersMade, 1);

    // The token is in the database file, and nowhere a player or a log would see it.
    client_.reset();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("secret-token"), std::string::npos) << err;
    // The token must not turn up as an ordinary setting, though the check of the database bytes
    // below proves it is stored in the same folder.
    for (auto& [key, value] : store_->All()) EXPECT_EQ(key.find("token"), std::string::npos);
    store_.reset();
    EXPECT_NE(DatabaseBytes().find("secret-token-1"), std::string::npos);
}

TEST_F(ServiceClient, ThePlayersNameIsCheckedHereAndTakenThere) {
    SetUpClient();
    // Chosen before the first contact: the account is made with it.
    EXPECT_EQ(client_->SetPlayerName("Hen Solo"), "");
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_EQ(service_.With([&] { return service_.names["secret-token-1"]; }), "Hen Solo");
    // One breach per entry: no text, a space at the front, a space at the end, two spaces in a
    // row, 17 characters counting the space, markup characters, and a letter outside ASCII given
    // as its two UTF-8 bytes.
    for (const char* bad : {"", " Lead", "Trail ", "Two  Spaces", "Seventeen letters", "<b>", "Caf\xc3\xa9"})
        EXPECT_NE(client_->SetPlayerName(bad), "") << bad;
    EXPECT_EQ(client_->PlayerName(), "Hen Solo");
    // No complaint here means only that the local check passed. The service decides later, so the
    // test ticks until the name changes rather than reading it at once.
    EXPECT_EQ(client_->SetPlayerName("Ace_2.0"), "");
    EXPECT_TRUE(TickUntil(*client_, [&] { return client_->PlayerName() == "Ace_2.0"; }));
    EXPECT_EQ(service_.With([&] { return service_.names["secret-token-1"]; }), "Ace_2.0");
    // Refused there: the name stays, and the reason is kept for the screen.
    EXPECT_EQ(client_->SetPlayerName("Taken"), "");
    EXPECT_TRUE(TickUntil(*client_, [&] { return !client_->PlayerNameNote().empty(); }));
    EXPECT_EQ(client_->PlayerNameNote(), "that name is taken");
    EXPECT_EQ(client_->PlayerName(), "Ace_2.0");
}

TEST_F(ServiceClient, AForgottenAccountIsMadeAgainAndAnUnreachableServiceFailsTheSignIn) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    // The service starts afresh and no longer knows the token.
    service_.With([&] {
        // With the map empty, the saved token gets 401. store_ stays open, so the new client
        // starts with that dead token and must make a second account to sign in.
        service_.names.clear();
        return 0;
    });
    client_.reset();
    client_ = Client(service_.url());
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_EQ(service_.playersMade, 2);

    client_->SignOut();
    service_.answerStatus = 503;
    EXPECT_FALSE(SignIn(*client_));
    EXPECT_FALSE(client_->IsAuthenticated());
}

TEST_F(ServiceClient, AchievementProgressGoesOnceAndOnlyUpwardsAndWaitsOutAnOutage) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    const auto& ids = client_->AchievementIds();
    ASSERT_GE(ids.size(), 2u);
    // Copies, so they stay usable after client_ is replaced further down.
    std::string first = ids[0], second = ids[1];
    // The achievement pass reports every unlocked achievement twice a second.
    for (int pass = 0; pass < 5; ++pass) {
        client_->ReportProgress(first, 100, nullptr);
        client_->ReportProgress(second, 40, nullptr);
        client_->Tick();
    }
    client_->ReportProgress(second, 10, nullptr);  // lower: never sent
    // count is asked first because operator[] would add an empty entry for an achievement that was
    // not sent.
    auto sent = [&](const std::string& id) {
        return service_.With([&] { return service_.progress.count(id) ? service_.progress[id] : std::vector<double>{}; });
    };
    TickUntil(*client_, [&] { return sent(first).size() == 1 && sent(second).size() == 1; });
    // The extra ticks give a repeated report time to go out. The exact comparisons below would
    // then fail, as they would if the lower value 10 had followed the 40.
    for (int i = 0; i < 20; ++i) client_->Tick();
    EXPECT_EQ(sent(first), std::vector<double>{100});
    EXPECT_EQ(sent(second), std::vector<double>{40});

    // With the service down, progress waits; it goes once the service is back.
    service_.answerStatus = 503;
    client_->ReportProgress(second, 70, nullptr);
    // Twenty rounds of 2 ms take at least 40 ms, twice the shortest retry wait of 20 ms, so the
    // outage outlasts more than the first attempt. The recorded count stays at 1 because Down
    // answers before the handler appends anything.
    for (int i = 0; i < 20; ++i) {
        client_->Tick();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(sent(second).size(), 1u);
    service_.answerStatus = 0;
    EXPECT_TRUE(TickUntil(*client_, [&] { return sent(second).size() == 2; }));
    EXPECT_EQ(sent(second).back(), 70);

    // A later session has nothing to send again.
    client_.reset();
    // The store was not closed, so the new client finds what was already reported and has to stay
    // silent when the same 100 is reported again.
    client_ = Client(service_.url());
    ASSERT_TRUE(SignIn(*client_));
    client_->ReportProgress(first, 100, nullptr);
    for (int i = 0; i < 20; ++i) client_->Tick();
    EXPECT_EQ(sent(first).size(), 1u);
}

TEST_F(ServiceClient, ARunIsSubmittedOnceVerifiedAndRanked) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    auto ticket = Ticket(*client_, "main");
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->mode, "main");
    // A lower bound and not an exact value: the counter runs across modes, so if a ticket for
    // another mode is issued first, the main one is r2 with seed 4002.
    EXPECT_GE(ticket->seed, 4001u);
    // The device's score of 1300 differs on purpose from the service's 1234, so the check on the
    // score below shows which of the two is used. The fake stores the text without reading its
    // header.
    client_->RunEnded(ticket, "# skyhen recording seed=4001 scene=2\n10 press Jump\n20 quit\n", 1300, false);
    EXPECT_EQ(client_->LastRun().state, sky::RunResult::State::Waiting);
    EXPECT_EQ(client_->waitingRuns(), 1);
    // Verified takes several requests in turn: the upload answered with 202, then status polls
    // until the verdict comes, with the rank fetched from the board's /me route.
    ASSERT_TRUE(TickUntil(*client_, [&] { return client_->LastRun().state == sky::RunResult::State::Verified; }));
    sky::RunResult o = client_->LastRun();
    EXPECT_EQ(o.score, 1234) << "the score shown is the service's, not the device's";
    EXPECT_EQ(o.rank, 12);
    EXPECT_EQ(o.mode, "main");
    for (int i = 0; i < 20; ++i) client_->Tick();
    EXPECT_EQ(service_.With([&] { return service_.submissions[ticket->run]; }), 1);
    EXPECT_NE(service_.With([&] { return service_.recordings[ticket->run]; }).find("10 press Jump"), std::string::npos);
    EXPECT_EQ(client_->waitingRuns(), 0);
    // A ticket is used once; the next one is on its way.
    auto again = Ticket(*client_, "main");
    ASSERT_TRUE(again);
    EXPECT_NE(again->run, ticket->run);
}

TEST_F(ServiceClient, WithNoNetworkTheRunWaitsInTheStoreAndGoesOnceItIsBack) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    auto ticket = Ticket(*client_, "daily");
    ASSERT_TRUE(ticket);
    // The network goes: every request now times out.
    service_.stallMs = 600;
    client_->RunEnded(ticket, "# skyhen recording seed=1 scene=2\n5 quit\n", 900, false);
    for (int i = 0; i < 30; ++i) {
        client_->Tick();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(client_->LastRun().state, sky::RunResult::State::Waiting);
    // The game is closed before the network comes back; what it kept outlives it.
    client_.reset();
    store_.reset();
    service_.stallMs = 0;
    int before = service_.With([&] { return service_.submissions[ticket->run]; });
    SetUpClient();
    // Read before the first tick, so the count comes from the store and not from anything the
    // service said.
    EXPECT_EQ(client_->waitingRuns(), 1);
    // It goes without a sign-in: the run was issued to this account already.
    ASSERT_TRUE(TickUntil(*client_, [&] { return client_->waitingRuns() == 0; }));
    for (int i = 0; i < 20; ++i) client_->Tick();
    // At most the one that timed out and the one that got through, and the service has it once.
    int after = service_.With([&] { return service_.submissions[ticket->run]; });
    EXPECT_LE(after - before, 1);
    // Holds whichever upload came first, since a repeat gets 409 and leaves the stored one alone.
    // The wait for waitingRuns to reach 0 therefore has to succeed after a 202 or a 409.
    EXPECT_EQ(service_.With([&] { return service_.recordings.count(ticket->run); }), 1u);
    // The board shows the run under the player's name once ranked; meanwhile it is unmarked.
}

TEST_F(ServiceClient, RefusalsAndRejectionsCarryTheServicesReason) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    struct Case {
        const char* what;
        // A function rather than a value, because the service's switches have to change just
        // before their own case runs and not while the table is built.
        std::function<void()> arrange;
        std::string reason;
    };
    const Case cases[] = {
        {"refused at submission", [&] { service_.refuseWith = "the seed differs from the one issued"; },
         "the seed differs from the one issued"},
        {"rejected by the replay",
         [&] {
             // The switches carry over from one case to the next. Left set, the earlier refusal
             // would answer 422 again and this run would not get as far as a verdict.
             service_.refuseWith.clear();
             service_.verdict = "rejected";
             service_.verdictReason = "the recording never reaches the end of the run";
         },
         "the recording never reaches the end of the run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        auto ticket = Ticket(*client_, "main");
        ASSERT_TRUE(ticket);
        client_->RunEnded(ticket, "# skyhen recording seed=1 scene=2\n5 quit\n", 100, false);
        ASSERT_TRUE(TickUntil(*client_, [&] { return client_->LastRun().state == sky::RunResult::State::Rejected; }));
        // The previous case also ended in Rejected, so the state alone could be left over from it.
        // The differing reasons show that this run was judged.
        EXPECT_EQ(client_->LastRun().reason, c.reason);
        EXPECT_EQ(service_.With([&] { return service_.submissions[ticket->run]; }), 1);
    }
}

TEST_F(ServiceClient, AnAssistedRunOrOneWithoutATicketIsNotSent) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    auto ticket = Ticket(*client_, "main");
    ASSERT_TRUE(ticket);
    // The ticket is valid and the player signed in, so the last argument, which marks the run as
    // assisted, is the one thing that keeps this run from being sent.
    client_->RunEnded(ticket, "# skyhen recording seed=1 scene=2\n5 quit\n", 100, true);
    EXPECT_EQ(client_->LastRun().state, sky::RunResult::State::Unsent);
    EXPECT_EQ(client_->LastRun().reason, "assist was on");
    client_->SignOut();
    EXPECT_FALSE(client_->TakeTicket("main")) << "no run is issued to a player who signed out";
    client_->RunEnded(std::nullopt, "# skyhen recording seed=1 scene=2\n5 quit\n", 100, false);
    EXPECT_EQ(client_->LastRun().reason, "not signed in");
    // Time for a stray upload to leave before the service is asked whether it saw one.
    for (int i = 0; i < 20; ++i) client_->Tick();
    EXPECT_TRUE(service_.With([&] { return service_.submissions.empty(); }));
    EXPECT_EQ(client_->waitingRuns(), 0);
}

TEST_F(ServiceClient, TheBoardShowsTheServicesRowsSafelyAndThePlayersRank) {
    SetUpClient();
    ASSERT_TRUE(SignIn(*client_));
    EXPECT_EQ(client_->Board("main").state, sky::BoardView::State::Loading);
    client_->RefreshBoard("main");
    ASSERT_TRUE(TickUntil(*client_, [&] { return client_->Board("main").state == sky::BoardView::State::Ready; }));
    sky::BoardView b = client_->Board("main");
    ASSERT_EQ(b.entries.size(), 2u);
    EXPECT_EQ(b.entries[0].name, "Ace");
    EXPECT_TRUE(b.entries[0].verified);
    EXPECT_EQ(b.entries[1].name, "<b>Bo </b>") << "a control character never reaches a label";
    EXPECT_EQ(b.myRank, 12);

    service_.answerStatus = 503;
    client_->RefreshBoard("main");
    ASSERT_TRUE(TickUntil(*client_, [&] { return client_->Board("main").state == sky::BoardView::State::Unreachable; }));
    EXPECT_EQ(client_->Board("main").entries.size(), 2u) << "the last board stays on screen";
}

TEST(ServiceAddress, OnlyAPlainBaseAddressIsTaken) {
    // No complaint means the address is taken. The scheme may be http or https, and a port or a
    // path is allowed; the refused ones lack a scheme or a host, use another scheme, or contain a
    // space or a query.
    EXPECT_EQ(sky::CheckServiceUrl("http://127.0.0.1:8470"), "");
    EXPECT_EQ(sky::CheckServiceUrl("https://scores.example.org/skyhen"), "");
    for (const char* bad : {"", "ftp://x", "127.0.0.1:8470", "http://", "http:///x", "http://a b", "http://x/?q=1",
                            "javascript:alert(1)"})
        EXPECT_NE(sky::CheckServiceUrl(bad), "") << bad;
}

}  // namespace

// ---- a session's runs ---------------------------------------------------------------------

namespace sky {
namespace {

// Menu to a run of the play scene, by the controls a player uses: one tap takes the chicken off
// its start cloud, and left alone after it, it falls and the run is lost.
void PlayAFallingRun(test::Harness& h, ServiceRuns& runs, long frames, bool refill = false) {
    // The frame numbers are a fixed timetable: skip the opening camera at 200, Start at 240, Easy
    // at 280, tutorial pages from 600 to 900, one jump at 1300. BeforeFrame runs ahead of each
    // step, so ServiceRuns sees the session before the frame is played.
    for (long f = 0; f < frames; ++f) {
        runs.BeforeFrame();
        // Frame 1350 falls after the jump has been released at 1306, so the help arrives during
        // the run. The continue passes over h.Step() for this frame, leaving it to TapKey.
        if (refill && f == 1350) {
            h.TapKey(Key::O);  // the refill key: the run is helped
            continue;
        }
        if (f == 200) h.engine().world().FindPath("Main Camera").get()->Get<game::MainMenuCam>()->Skip();
        if (f == 240) h.Press("Start Button");
        if (f == 241) h.Release("Start Button");
        if (f == 280) h.Press("Easy Button");
        if (f == 281) h.Release("Easy Button");
        // Eight tries, at 600, 640 and so on up to 880. The button is pressed only while it is
        // shown, so the number of tutorial pages need not be known.
        if (f >= 600 && f <= 900 && f % 40 == 0 && h.Find("Tutorial Next Button") &&
            h.Find("Tutorial Next Button")->activeInHierarchy())
            h.Press("Tutorial Next Button");
        // One frame after a try, and without asking whether the button is active: a button that
        // its own press has hidden still gets its release.
        if (f >= 600 && f <= 900 && f % 40 == 1 && h.Find("Tutorial Next Button")) h.Release("Tutorial Next Button");
        if (f == 1300) h.Press("Jump Button");
        if (f == 1306) h.Release("Jump Button");
        h.Step();
    }
}

TEST_F(ServiceClient, ASessionsRunIsPlayedOnItsTicketAndItsRecordingReplaysToTheSameScore) {
    test::Harness h(OnlineSession());
    ASSERT_TRUE(h.LoadScene(1));
    ServiceRuns runs(h.engine(), /*awaitTickets=*/true);
    ASSERT_TRUE(runs.online());
    PlayAFallingRun(h, runs, 1800);
    auto* gm = test::On<game::GameManeger>(h, "Game Manager");
    ASSERT_TRUE(gm);
    ASSERT_TRUE(gm->PlayerDead) << "the chicken left alone falls";
    // Read before the frames below are played, so it is the score the run ended with on this
    // device.
    const int localScore = gm->Score;

    // The run went out under the id the service issued, with the seed it issued.
    std::string run, recording;
    ASSERT_TRUE(Until([&] { runs.BeforeFrame(); h.Step(); },
                      [&] {
                          return service_.With([&] {
                              if (service_.recordings.empty()) return false;
                              // Both strings are copied while m_ is held, so the checks afterwards
                              // work on their own copies and need no lock.
                              run = service_.recordings.begin()->first;
                              recording = service_.recordings.begin()->second;
                              return true;
                          });
                      }));
    EXPECT_NE(recording.find(" run=" + run), std::string::npos) << recording.substr(0, 300);
    EXPECT_NE(recording.find(" mode=main"), std::string::npos);
    EXPECT_NE(recording.find("# skyhen run end"), std::string::npos);
    EXPECT_EQ(service_.With([&] { return service_.submissions[run]; }), 1);

    // What the service would do with it: a fresh engine plays it to the same score.
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript(recording, "submitted", script, error)) << error;
    // These options name neither a service nor a data folder, so the replay depends on the
    // recording alone: its seed goes in at construction and the rest of its header is applied
    // before the first replayed frame.
    test::HarnessOptions fresh;
    fresh.seed = script.header.seed.value_or(0);
    test::Harness replay(fresh);
    ApplyRunHeader(replay.engine(), script.header);
    RunReplay r = ReplayRun(replay.engine(), script, GameRunRules());
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(r.ended);
    // Compared with the score played here, not with the fake's fixed 1234, which has nothing to do
    // with the run.
    EXPECT_EQ(r.outcome.score, localScore);

    // The result screen says what the service made of it.
    auto* verdict = test::On<Text>(h, "Game Over Verdict");
    ASSERT_TRUE(verdict);
    // The 12 comes from the service's /me route, so this text can appear only after the upload,
    // the verdict and the rank have all come back.
    EXPECT_TRUE(Until([&] { runs.BeforeFrame(); h.Step(); }, [&] { return verdict->text == "#12 of all time"; }))
        << verdict->text;
}

TEST_F(ServiceClient, AHelpedRunIsPlayedButNotSentAndTheScreenSaysWhy) {
    test::Harness h(OnlineSession());
    ASSERT_TRUE(h.LoadScene(1));
    ServiceRuns runs(h.engine(), true);
    PlayAFallingRun(h, runs, 1800, /*refill=*/true);
    auto* gm = test::On<game::GameManeger>(h, "Game Manager");
    ASSERT_TRUE(gm);
    EXPECT_TRUE(gm->Assisted);
    auto* verdict = test::On<Text>(h, "Game Over Verdict");
    ASSERT_TRUE(verdict);
    // Waits for the fall as well as the text, so the message is read from the end of this run and
    // not earlier.
    EXPECT_TRUE(Until([&] { runs.BeforeFrame(); h.Step(); }, [&] { return gm->PlayerDead && !verdict->text.empty(); }));
    EXPECT_EQ(verdict->text, "Not verified: assist was on");
    // Thirty more frames with the service reachable, so a run sent in spite of the message would
    // have a chance to show up in submissions.
    for (int i = 0; i < 30; ++i) {
        runs.BeforeFrame();
        h.Step();
    }
    EXPECT_TRUE(service_.With([&] { return service_.submissions.empty(); }));
}

TEST_F(ServiceClient, TheNamePanelRenamesThePlayerOnTheService) {
    test::Harness h(OnlineSession());
    ASSERT_TRUE(h.LoadScene(1));
    // The cast gives null if the session was set up with another kind of games service, which
    // stops the test before the pointer is used.
    auto* g = dynamic_cast<RemoteGamesService*>(&h.engine().games());
    ASSERT_TRUE(g);
    // The harness session signs in by itself as frames pass. Waiting for it matters: the account
    // name, Chicken 1, is the text the panel starts from.
    ASSERT_TRUE(Until([&] { h.Step(); }, [&] { return g->IsAuthenticated(); }));
    test::On<game::LeaderboardScreen>(h, "Leaderboard")->Open();
    auto* name = test::On<game::LeaderboardName>(h, "Leaderboard");
    h.Step();
    EXPECT_TRUE(h.Find("Leaderboard Name Button")->activeSelf());
    name->Open();
    name->Up();  // "Chicken 1" and an "A" after it
    name->Save();
    GameObject* panel = h.Find("Leaderboard Name Panel");
    // The save goes over the network, so the panel is watched over several frames. If it stays
    // open, the note on it says why and is printed with the failure.
    EXPECT_TRUE(Until([&] { h.Step(); }, [&] { return !panel->activeSelf(); }))
        << test::On<Text>(h, "Leaderboard Name Note")->text;
    EXPECT_EQ(g->PlayerName(), "Chicken 1A");
    EXPECT_EQ(service_.With([&] { return service_.names["secret-token-1"]; }), "Chicken 1A");
}

TEST_F(ServiceClient, OfflineTheSessionPlaysAsBeforeAndNothingIsRecorded) {
    // Default options carry no service address, which makes the session offline even though the
    // fixture's fake service is running.
    test::HarnessOptions o;
    test::Harness h(o);
    ASSERT_TRUE(h.LoadScene(1));
    ServiceRuns runs(h.engine(), true);
    EXPECT_FALSE(runs.online());
    PlayAFallingRun(h, runs, 1800);
    auto* gm = test::On<game::GameManeger>(h, "Game Manager");
    ASSERT_TRUE(gm && gm->PlayerDead);
    auto* verdict = test::On<Text>(h, "Game Over Verdict");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text, "");
    // With no observer attached to the engine, the finished run has nothing recording it, and the
    // verdict text stays blank to match.
    EXPECT_EQ(h.engine().runObserver(), nullptr);
}

}  // namespace
}  // namespace sky
