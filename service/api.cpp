/*
 * Serves players, issued runs, boards and achievements over HTTP, with the lasting data in a
 * Store. A request first meets the pre-routing handler, which sets the CORS headers and charges
 * the address's rate limit, then a route wrapped in Guard. The route checks its input, calls the
 * store and answers through Send; what it rejects it throws as a Refusal, which Guard turns into
 * the error body. The handlers hold references into Api's Impl, so the Api and its Store must
 * outlive the server's use of them.
 */
#include "service/api.h"

#include <httplib.h>

#include <cmath>
#include <functional>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/core/safe_input.h"
#include "platform/headless/recording.h"
#include "platform/headless/run_recorder.h"
#include "service/secrets.h"
#include "service/store.h"

namespace sky::service {

namespace {

using Json = nlohmann::ordered_json;

// The play scene, the UFO stage and the day's seed: the modes a run is issued for, and the boards.
bool KnownMode(const std::string& mode) { return mode == "main" || mode == "ufo" || mode == "daily"; }
// Both the default and the upper bound of a board's `limit` parameter.
constexpr int kTopMost = 100;

// A client's mistake: the status and the reason it is told.
struct Refusal {
    // Thrown by value and not derived from std::exception, so Guard needs a catch clause of its
    // own for it.
    int status;
    std::string reason;
    // Zero means that Guard sends no Retry-After header.
    int retryAfter = 0;  // seconds, for a 429
};

void Send(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump() + "\n", "application/json; charset=utf-8");
}

// The doubled braces make a list of pairs whose first item is text, which the library builds as an
// object, {"error": "..."}, and not as an array.
void Fail(httplib::Response& res, const Refusal& r) { Send(res, r.status, Json{{"error", r.reason}}); }

// Exactly n lower-case digits: "3fa9" passes for n = 4, "3FA9" does not.
bool IsHex(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The body as a JSON object; a Refusal when it is too long or is not one.
Json Object(const httplib::Request& req) {
    // Size and nesting are checked on the raw text, so the parser only gets a short and shallow
    // body.
    if (req.body.size() > kMaxJsonBody)
        throw Refusal{413, "expected a JSON body of at most " + std::to_string(kMaxJsonBody) + " bytes"};
    if (JsonTooDeepAt(req.body, 8) != std::string_view::npos) throw Refusal{400, "expected a flat JSON object"};
    // The last argument turns parse exceptions off: bad text comes back as a discarded value and
    // gets a 400. A thrown parse error would reach Guard as a std::exception and be answered with
    // 503.
    Json j = Json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw Refusal{400, "expected a JSON object"};
    return j;
}

}  // namespace

struct Api::Impl {
    Store& store;
    // Must stay declared before the two limits: members are initialised in declaration order, and
    // the limits read their rates from it.
    ApiConfig cfg;
    RateLimit byAddress, byPlayer;

    Impl(Store& s, ApiConfig c)
        : store(s),
          cfg(std::move(c)),
          byAddress(cfg.addressPerSecond, cfg.addressBurst),
          byPlayer(cfg.playerPerSecond, cfg.playerBurst) {}

    // The client's address: the peer's, or what a trusted proxy says it forwarded for.
    std::string Address(const httplib::Request& req) const {
        // The header counts only when the peer itself is a listed proxy; otherwise a client could
        // choose its own rate-limit key. A proxy appends the peer it saw, so the last entry is the
        // one taken: "a, b" gives "b". An empty entry, or one over 64 characters, falls back to
        // the peer's address.
        for (const std::string& p : cfg.trustedProxies) {
            if (p != req.remote_addr) continue;
            std::string fwd = req.get_header_value("X-Forwarded-For");
            auto comma = fwd.rfind(',');
            std::string last = fwd.substr(comma == std::string::npos ? 0 : comma + 1);
            while (!last.empty() && last.front() == ' ') last.erase(0, 1);
            if (!last.empty() && last.size() <= 64) return last;
        }
        return req.remote_addr;
    }

    // Returns the value for Access-Control-Allow-Origin, or an empty string for no CORS headers.
    // The header can name just one origin, so a match is echoed back instead of the whole list.
    std::string AllowedOrigin(const httplib::Request& req) const {
        if (!req.has_header("Origin")) return {};
        std::string origin = req.get_header_value("Origin");
        for (const std::string& o : cfg.corsOrigins)
            if (o == "*" || o == origin) return o == "*" ? "*" : origin;
        return {};
    }

    // Returns normally when the key still has allowance; otherwise throws a 429 whose wait goes
    // into both the text and, through Guard, the Retry-After header.
    void Limit(RateLimit& limit, const std::string& key, const std::string& who) {
        int after = 0;
        if (limit.Take(key, after)) return;
        throw Refusal{429, "too many requests from this " + who + "; try again in " + std::to_string(after) + " s", after};
    }

    // Finds the player behind a bearer token, which the store knows by its SHA-256 hash. The shape
    // check comes first, so a malformed token costs no database lookup, and it gets the same
    // reason as an unknown one. The player's limit is charged only once the token is matched;
    // failed attempts count against the address alone.
    Player Authorized(const httplib::Request& req) {
        std::string h = req.get_header_value("Authorization");
        const std::string bearer = "Bearer ";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (h.rfind(bearer, 0) != 0) throw Refusal{401, "expected Authorization: Bearer <token>"};
        std::string token = h.substr(bearer.size());
        if (!IsHex(token, 64)) throw Refusal{401, "the token is not one this service gave"};
        std::optional<Player> p = store.PlayerByTokenHash(Sha256(token));
        if (!p) throw Refusal{401, "the token is not one this service gave"};
        Limit(byPlayer, p->publicId, "player");
        return *p;
    }

    static std::string Mode(const Json& body) {
        auto it = body.find("mode");
        // The type is tested before the text is read: get<std::string>() throws on a number, and
        // Guard would report that as a 503 instead of a 400.
        if (it == body.end() || !it->is_string() || !KnownMode(it->get<std::string>()))
            throw Refusal{400, "expected \"mode\": \"main\", \"ufo\" or \"daily\""};
        return *it;
    }

    // Runs a handler: a Refusal becomes its 4xx, a database that does not answer a 503.
    httplib::Server::Handler Guard(std::function<void(const httplib::Request&, httplib::Response&)> fn) {
        // The returned handler keeps its own copy of `fn` but only a pointer to this Impl.
        return [this, fn](const httplib::Request& req, httplib::Response& res) {
            try {
                fn(req, res);
            } catch (const Refusal& r) {
                if (r.retryAfter > 0) res.set_header("Retry-After", std::to_string(r.retryAfter));
                Fail(res, r);
            } catch (const std::exception& e) {
                // The details go to the log, cut to 300 characters, while the client gets a fixed
                // text. Trailing newlines are dropped to keep the entry on one line.
                std::string what = e.what();
                while (!what.empty() && what.back() == '\n') what.pop_back();
                std::cerr << "skyhen-service: " << req.method << " " << req.path << ": " << Excerpt(what, 300) << "\n";
                Fail(res, {503, "the service's database is not answering; try again"});
            }
        };
    }

    void Routes(httplib::Server& s) {
        s.Get("/v1/health", Guard([this](const httplib::Request&, httplib::Response& res) {
            // A failing database still gets the full body, with status 503, so a monitor can go by
            // the status alone.
            bool db = store.Healthy();
            Send(res, db ? 200 : 503,
                 Json{{"status", db ? "ok" : "degraded"}, {"database", db ? "ok" : "not answering"}, {"rules", cfg.rulesVersions}});
        }));

        s.Post("/v1/players", Guard([this](const httplib::Request& req, httplib::Response& res) {
            // The name is optional here, so an empty body counts as {}.
            Json body = req.body.empty() ? Json::object() : Object(req);
            std::string publicId = RandomHex(12), token = RandomHex(32);
            // A std::runtime_error, not a Refusal: the client did nothing wrong, so Guard logs it
            // and answers 503.
            if (publicId.empty() || token.empty()) throw std::runtime_error("the kernel gave no random bytes");
            // An id starting "3fa9" gives "Chicken 3fa9". A missing or empty "name" keeps this
            // default; one that is not text is refused.
            std::string name = "Chicken " + publicId.substr(0, 4);
            if (auto it = body.find("name"); it != body.end() && !(it->is_string() && it->get<std::string>().empty())) {
                if (!it->is_string()) throw Refusal{400, "expected \"name\" to be text"};
                name = *it;
                if (auto why = NameProblem(name); !why.empty()) throw Refusal{400, why};
            }
            // Charged after the name check, so a refused name costs none of this allowance. The
            // "new:" prefix keeps address keys apart from the public ids that Authorized uses in
            // the same limiter.
            Limit(byPlayer, "new:" + Address(req), "address");
            // The store is given only the hash, so the client must keep the token from this
            // answer: no other route sends it.
            std::optional<Player> p = store.CreatePlayer(publicId, Sha256(token), name);
            Send(res, 201, Json{{"player", p->publicId}, {"token", token}, {"name", p->name}});
        }));

        s.Get("/v1/players/me", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            Send(res, 200, Json{{"player", p.publicId}, {"name", p.name}});
        }));

        s.Put("/v1/players/me", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            Json body = Object(req);
            auto it = body.find("name");
            if (it == body.end() || !it->is_string()) throw Refusal{400, "expected \"name\": \"<a name>\""};
            // NameProblem gives the reason a name is refused, or an empty string when it may be
            // used.
            if (auto why = NameProblem(*it); !why.empty()) throw Refusal{400, why};
            store.Rename(p.id, *it);
            Send(res, 200, Json{{"player", p.publicId}, {"name", *it}});
        }));

        s.Post("/v1/runs", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            std::string mode = Mode(Object(req));
            std::string id = RandomHex(16);
            if (id.empty()) throw std::runtime_error("the kernel gave no random bytes");
            IssuedRun r = store.IssueRun(p.id, id, mode, RandomSeed());
            // Built from the run the store returned, not from the values passed in.
            Send(res, 201, Json{{"run", r.run}, {"seed", r.seed}, {"mode", r.mode}});
        }));

        // The pattern takes one path segment as the id, since [^/]+ stops at a slash.
        s.Post(R"(/v1/runs/([^/]+)/replay)", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            const std::string run = req.matches[1];
            if (!ValidRunId(run)) throw Refusal{404, "no run has that id"};
            Submitted s;
            // Bodies between the recording limit and kMaxRequestBody get this far. Refuse answers
            // with the same codes as Submit: Queued means the refusal was taken for this player's
            // run, which becomes a 413, while the others fall through to the switch as 404, 403 or
            // 409.
            if (req.body.size() > kMaxRunRecordingBytes) {
                s = store.Refuse(p.id, run, "the recording is over 1 MB");
                if (s == Submitted::Queued) throw Refusal{413, "the recording is over 1 MB"};
            } else if (req.body.empty()) {
                // Thrown before the store is called, so an empty body leaves the run as it was.
                throw Refusal{400, "expected the run's recording as the body"};
            } else {
                s = store.Submit(p.id, run, req.body);
            }
            switch (s) {
            case Submitted::Queued: break;
            case Submitted::NoSuchRun: throw Refusal{404, "no run has that id"};
            case Submitted::NotYours: throw Refusal{403, "the run was issued to another player"};
            case Submitted::AlreadySubmitted: throw Refusal{409, "the run was already submitted"};
            }
            // 202 and "pending", because the verdict comes later; the client asks for it at
            // /v1/runs/<id>.
            Send(res, 202, Json{{"run", run}, {"status", "pending"}});
        }));

        s.Get(R"(/v1/runs/([^/]+))", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const std::string run = req.matches[1];
            // A malformed id is not looked up and gets the same 404 as an unknown one. No token is
            // asked for here.
            std::optional<RunState> r = ValidRunId(run) ? store.Run(run) : std::nullopt;
            if (!r) throw Refusal{404, "no run has that id"};
            Json out;
            // An issued run not yet submitted waits as a submitted one does.
            out["status"] = r->status == "issued" ? "pending" : r->status;
            // Tells apart the two cases that share the status "pending".
            out["submitted"] = r->status != "issued";
            // The score is shown for a verified run only; before that, or after a rejection, the
            // key is present with null.
            out["score"] = r->status == "verified" && r->score ? Json(*r->score) : Json();
            // A rejection's reason comes first; the note about help appears only on a run that was
            // not rejected.
            out["reason"] = r->status == "rejected" ? Json(r->reason)
                            : r->assisted           ? Json("help was used in the run: it goes on no board")
                                                    : Json();
            out["mode"] = r->mode;
            // Gives the mode as the board's public name, not the store's own key for it.
            out["board"] = r->board.empty() ? Json() : Json(r->mode);
            out["rank"] = r->rank ? Json(*r->rank) : Json();
            if (r->mode == "daily") out["day"] = r->day;
            Send(res, 200, out);
        }));

        s.Get(R"(/v1/boards/([^/]+))", Guard([this](const httplib::Request& req, httplib::Response& res) {
            const std::string mode = Board(req.matches[1]);
            int limit = kTopMost;
            if (req.has_param("limit")) {
                std::string v = req.get_param_value("limit");
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                // strtol stops at the first character it cannot use, so "10x" leaves `end` on the
                // x and is refused, as are 0 and 101. Empty text needs its own test, because `end`
                // then points at the terminator as it does after a good number.
                if (v.empty() || *end || n < 1 || n > kTopMost)
                    throw Refusal{400, "expected limit=<1 to " + std::to_string(kTopMost) + ">"};
                limit = static_cast<int>(n);
            }
            // Read once and used for both the query and the answer, so the two name the same day
            // even if midnight passes between them.
            std::string day = mode == "daily" ? store.Today() : "";
            Json entries = Json::array();
            for (const BoardEntry& e : store.Top(BoardOf(mode, day), limit))
                entries.push_back(Json{{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"run", e.run}});
            Json out{{"board", mode}, {"entries", entries}};
            if (mode == "daily") out["day"] = day;
            Send(res, 200, out);
        }));

        s.Get(R"(/v1/boards/([^/]+)/me)", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            const std::string mode = Board(req.matches[1]);
            std::string day = mode == "daily" ? store.Today() : "";
            auto standing = store.Standing(BoardOf(mode, day), p.id);
            // The URL is the same for each player and the answer depends on the token, so caches
            // must not keep it.
            res.set_header("Cache-Control", "no-store");
            // A player with no place on the board gets nulls with status 200, not a 404.
            Send(res, 200, standing ? Json{{"rank", standing->first}, {"score", standing->second}}
                                    : Json{{"rank", nullptr}, {"score", nullptr}});
        }));

        s.Put(R"(/v1/achievements/([^/]+))", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            const std::string id = req.matches[1];
            // Checked before the body is parsed, so an unknown id gets a 404 whatever was sent.
            if (!cfg.achievementIds.count(id)) throw Refusal{404, "the game has no achievement with that id"};
            Json body = Object(req);
            auto it = body.find("progress");
            // is_number must come first, since get<double>() throws on other types. Both ends are
            // allowed: 0 and 100 pass.
            if (it == body.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
                it->get<double>() > 100)
                throw Refusal{400, "expected \"progress\": <a number from 0 to 100>"};
            // The answer carries the value the store returned, which is what counts, not the
            // number sent.
            double kept = store.ReportAchievement(p.id, id, it->get<double>());
            Send(res, 200, Json{{"id", id}, {"progress", kept}});
        }));

        s.Get("/v1/achievements", Guard([this](const httplib::Request& req, httplib::Response& res) {
            Player p = Authorized(req);
            Json list = Json::array();
            for (auto& [id, progress] : store.Achievements(p.id)) list.push_back(Json{{"id", id}, {"progress", progress}});
            res.set_header("Cache-Control", "no-store");
            Send(res, 200, Json{{"achievements", list}});
        }));

        // A browser asks before it sends a body or an Authorization header from another origin.
        s.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    }

    // Accepts the same names as Mode, but answers 404 because here the name is part of the path.
    static std::string Board(const std::string& mode) {
        if (!KnownMode(mode)) throw Refusal{404, "no board is called that: main, ufo or daily"};
        return mode;
    }
};

Api::Api(Store& store, ApiConfig config) : impl_(std::make_unique<Impl>(store, std::move(config))) {}
// Defined here, where Impl is complete: the unique_ptr needs the full type to delete it.
Api::~Api() = default;

void Api::Mount(httplib::Server& s) {
    Impl& I = *impl_;
    // Past this size the server answers 413 without running the route, and the error handler below
    // supplies the text.
    s.set_payload_max_length(kMaxRequestBody);
    s.set_pre_routing_handler([&I](const httplib::Request& req, httplib::Response& res) {
        // Set before the rate limit, so a page on an allowed origin can read a 429 as well.
        if (std::string origin = I.AllowedOrigin(req); !origin.empty()) {
            res.set_header("Access-Control-Allow-Origin", origin);
            // The answer differs by Origin, so a shared cache must not hand one origin's copy to
            // another.
            res.set_header("Vary", "Origin");
            if (req.method == "OPTIONS") {
                res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
                res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
                // In seconds: a browser may reuse the preflight answer for ten minutes.
                res.set_header("Access-Control-Max-Age", "600");
            }
        }
        int after = 0;
        // Applies to whatever arrives, health checks, preflights and unknown paths included.
        // Handled ends the request here; Unhandled lets the routes have it.
        if (!I.byAddress.Take(I.Address(req), after)) {
            res.set_header("Retry-After", std::to_string(after));
            Fail(res, {429, "too many requests from this address; try again in " + std::to_string(after) + " s"});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    I.Routes(s);
    // What the routes did not answer themselves (no such path, a body past every limit).
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // The server also calls this for errors that Guard has already answered, and their bodies
        // must stay.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string why = res.status == 404   ? "no such endpoint (see docs/service.md)"
                          : res.status == 413 ? "the body is over " + std::to_string(kMaxRequestBody >> 20) + " MB"
                                              : "the request could not be served";
        Fail(res, {res.status, why});
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Silences the access log only; Guard still reports failures.
    if (!I.cfg.quiet)
        s.set_logger([&I](const httplib::Request& req, const httplib::Response& res) {
            // Never a header or a body: the token travels in one, the recording in the other.
            std::cerr << "skyhen-service: " << I.Address(req) << " " << req.method << " " << Excerpt(req.path, 120) << " "
                      << res.status << "\n";
        });
}

}  // namespace sky::service
