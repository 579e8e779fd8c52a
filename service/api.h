// The HTTP interface under /v1 (docs/service.md has every endpoint): JSON in and out, every
// body bounded and checked before anything is stored, a 4xx with {"error": "<reason>"} for
// what a client got wrong, CORS for the game page's origins, and a rate limit per player and
// per address.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "service/rate_limit.h"

namespace httplib {
class Server;
}

namespace sky::service {

class Store;

struct ApiConfig {
    std::vector<std::string> corsOrigins;  // "*" for any
    double addressPerSecond = 20, addressBurst = 40;
    double playerPerSecond = 5, playerBurst = 20;
    // Proxies (by address) whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
    std::set<std::string> achievementIds;  // the game's; others are refused
    std::vector<int> rulesVersions;        // what the verifiers play, for /v1/health
    bool quiet = false;                    // no access log
};

// The longest JSON body, and the longest request of all (a recording over 1 MB is refused by
// the replay endpoint itself, up to this; past it, before it is read).
constexpr size_t kMaxJsonBody = 4096;
constexpr size_t kMaxRequestBody = 2u << 20;


class Api {
public:
    Api(Store& store, ApiConfig config);
    ~Api();
    // Registers every route, the CORS answers and the error bodies on `server`.
    void Mount(httplib::Server& server);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky::service
