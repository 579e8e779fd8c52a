// HTTP for the platform's own clients (the games service): requests go out without holding up a
// frame and their answers are handed over on a later frame. On the desktop the requests run on
// libcurl's multi interface, moved along by Poll(); in the browser they are the page's fetch().
// Game components never call this: they talk to the games service (platform/games_service.h).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sky {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT or DELETE
    std::string url;             // http:// or https:// only; https is always verified
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int timeoutMs = 10000;                   // the whole exchange, connection included
    std::size_t maxResponseBytes = 1 << 20;  // a longer answer is cut off and counts as an error
};

struct HttpResponse {
    int status = 0;     // the HTTP status; 0 when no answer came (see `error`)
    std::string body;   // empty when no answer came
    std::string error;  // why no answer came ("timed out after 10 s", "could not connect", ...)
    bool answered() const { return status != 0; }
    bool ok() const { return status >= 200 && status < 300; }
};

class Http {
public:
    using Done = std::function<void(const HttpResponse&)>;

    // The largest request body Send takes; a larger one fails without going out.
    static constexpr std::size_t kMaxRequestBytes = 2 << 20;

    virtual ~Http() = default;
    // Starts a request. `done` is called once, from a later Poll(), never from inside Send.
    virtual void Send(HttpRequest request, Done done) = 0;
    // Moves the requests along and calls back those that have finished. Never waits.
    virtual void Poll() = 0;
    // Waits up to `ms` milliseconds for the requests in flight (at shutdown, so that a
    // submission just made can still go); calls back those that finish.
    virtual void Drain(int ms) = 0;
    virtual std::size_t inFlight() const = 0;

    // The platform's own: libcurl on the desktop, fetch() in the browser.
    static std::unique_ptr<Http> Create();
};

}  // namespace sky
