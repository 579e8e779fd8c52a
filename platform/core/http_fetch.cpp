// HTTP in the browser: the page's fetch() (tools/web/library_skyhen_http.js). The page calls
// back into skyhen_http_done when an answer is in; it is handed to the game at the next Poll.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"

extern "C" {
// tools/web/library_skyhen_http.js
void skyhen_http_send(int id, const char* method, const char* url, const char* headersJson, const char* body,
                      int bodyLength, int timeoutMs, int maxBytes);
}

namespace sky {

namespace {

class FetchHttp;
FetchHttp* gHttp = nullptr;  // the page has one game, and so one of these at a time

class FetchHttp final : public Http {
public:
    FetchHttp() { gHttp = this; }
    ~FetchHttp() override {
        if (gHttp == this) gHttp = nullptr;
    }

    void Send(HttpRequest request, Done done) override {
        int id = ++lastId_;
        if (request.body.size() > kMaxRequestBytes) {
            HttpResponse r;
            r.error = "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
            answered_.emplace_back(std::move(done), std::move(r));
            return;
        }
        nlohmann::json headers = nlohmann::json::object();
        for (auto& [name, value] : request.headers) headers[name] = value;
        waiting_[id] = {std::move(done), request.maxResponseBytes, request.timeoutMs};
        skyhen_http_send(id, request.method.c_str(), request.url.c_str(), headers.dump().c_str(), request.body.data(),
                         static_cast<int>(request.body.size()), request.timeoutMs,
                         static_cast<int>(request.maxResponseBytes));
    }

    void Poll() override {
        std::vector<std::pair<Done, HttpResponse>> due;
        due.swap(answered_);
        for (auto& [done, response] : due)
            if (done) done(response);
    }

    // The page's fetches finish between frames, never while the game waits.
    void Drain(int) override { Poll(); }

    std::size_t inFlight() const override { return waiting_.size() + answered_.size(); }

    void Answer(int id, int status, std::string body, std::string error) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        r.error = std::move(error);
        if (r.status != 0 && r.body.size() > it->second.maxBytes) {
            r = HttpResponse{};
            r.error = "the answer is larger than " + std::to_string(it->second.maxBytes) + " bytes";
        }
        answered_.emplace_back(std::move(it->second.done), std::move(r));
        waiting_.erase(it);
    }

private:
    struct Waiting {
        Done done;
        std::size_t maxBytes;
        int timeoutMs;
    };
    int lastId_ = 0;
    std::map<int, Waiting> waiting_;
    std::vector<std::pair<Done, HttpResponse>> answered_;
};

}  // namespace

std::unique_ptr<Http> Http::Create() { return std::make_unique<FetchHttp>(); }

}  // namespace sky

// The page hands over an answer (status 0 with a reason when none came). It owns neither
// buffer after the call.
extern "C" EMSCRIPTEN_KEEPALIVE void skyhen_http_done(int id, int status, const char* body, int length,
                                                      const char* error) {
    if (!sky::gHttp) return;
    sky::gHttp->Answer(id, status, body && length > 0 ? std::string(body, static_cast<size_t>(length)) : std::string(),
                       error ? std::string(error) : std::string());
}
#endif
