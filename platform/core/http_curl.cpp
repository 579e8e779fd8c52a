// HTTP on the desktop: libcurl's multi interface, moved along once a frame by Poll(). Name
// lookups run on curl's own resolver thread, so no step of a frame waits on the network.
//
// libcurl is loaded when the game first speaks HTTP, not at start: with what it brings (TLS,
// Kerberos, LDAP, SSH, ...) it is some 6 MB of a process's memory, and a game without a games
// service never needs it.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace sky {

namespace {

// The part of libcurl's interface the game uses, looked up once from the shared library.
struct Curl {
    bool loaded = false;
    std::string error;  // why it could not be loaded
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// Loaded on first use and kept for the process (curl's global state lives in it).
const Curl& LoadCurl() {
    static const Curl curl = [] {
        Curl c{};
        // The soname of every libcurl since 7.16, the one Debian's libcurl4 provides.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            c.error = std::string("libcurl could not be loaded (") + (why ? why : "libcurl.so.4") + ")";
            return c;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) {
                all = false;
                if (c.error.empty()) c.error = std::string("libcurl has no ") + name;
            }
        };
        find(c.global_init, "curl_global_init");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_strerror, "curl_easy_strerror");
        find(c.multi_init, "curl_multi_init");
        find(c.multi_cleanup, "curl_multi_cleanup");
        find(c.multi_add_handle, "curl_multi_add_handle");
        find(c.multi_remove_handle, "curl_multi_remove_handle");
        find(c.multi_perform, "curl_multi_perform");
        find(c.multi_poll, "curl_multi_poll");
        find(c.multi_info_read, "curl_multi_info_read");
        find(c.slist_append, "curl_slist_append");
        find(c.slist_free_all, "curl_slist_free_all");
        // Once per process; curl counts the calls, and the matching cleanup is left to exit.
        if (all && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            all = false;
            c.error = "the network library did not start";
        }
        c.loaded = all;
        return c;
    }();
    return curl;
}

// What a request in flight holds until its answer is handed over.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpResponse response;
    Http::Done done;
    bool tooLarge = false;
};

std::string Seconds(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

std::string Why(CURLcode code, const Transfer& t, const char* detail) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return "timed out after " + Seconds(t.request.timeoutMs);
    case CURLE_COULDNT_RESOLVE_HOST: return "could not find the host";
    case CURLE_COULDNT_CONNECT: return "could not connect";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return "the server's certificate could not be verified";
    case CURLE_UNSUPPORTED_PROTOCOL: return "only http:// and https:// addresses are used";
    case CURLE_URL_MALFORMAT: return "not a valid address";
    default: break;
    }
    if (t.tooLarge) return "the answer is larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
    std::string why = detail && *detail ? detail : LoadCurl().easy_strerror(code);
    return why;
}

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->response.body.size() + n > t->request.maxResponseBytes) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

class CurlHttp final : public Http {
public:
    CurlHttp() : curl_(LoadCurl()) {
        if (curl_.loaded) multi_ = curl_.multi_init();
    }

    ~CurlHttp() override {
        for (auto& t : transfers_) {
            if (multi_ && t->easy) curl_.multi_remove_handle(multi_, t->easy);
            Release(*t);
        }
        if (multi_) curl_.multi_cleanup(multi_);
    }

    void Send(HttpRequest request, Done done) override {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->done = std::move(done);
        std::string refused;
        if (!multi_) refused = curl_.loaded ? "the network library did not start" : curl_.error;
        else if (t->request.body.size() > kMaxRequestBytes)
            refused = "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
        else if (!Prepare(*t)) refused = "the request could not be made";
        if (!refused.empty()) {
            // Answered on the next Poll, like any other.
            t->response.error = refused;
            Release(*t);
            finished_.push_back(std::move(t));
            return;
        }
        curl_.multi_add_handle(multi_, t->easy);
        transfers_.push_back(std::move(t));
    }

    void Poll() override {
        if (multi_ && !transfers_.empty()) {
            int running = 0;
            curl_.multi_perform(multi_, &running);
            Collect();
        }
        Hand();
    }

    void Drain(int ms) override {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (multi_ && !transfers_.empty() && std::chrono::steady_clock::now() < until) {
            int running = 0;
            curl_.multi_perform(multi_, &running);
            Collect();
            if (transfers_.empty()) break;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            curl_.multi_poll(multi_, nullptr, 0, static_cast<int>(std::clamp<long long>(left.count(), 0, 50)), nullptr);
        }
        Hand();
    }

    std::size_t inFlight() const override { return transfers_.size() + finished_.size(); }

private:
    bool Prepare(Transfer& t) {
        t.easy = curl_.easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        curl_.easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_.easy_setopt(e, CURLOPT_PRIVATE, &t);
        // Only the web's own schemes, never a redirect elsewhere, never a signal.
        curl_.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // https is verified against the system's certificates, host name included.
        curl_.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        const long timeout = std::max(1, r.timeoutMs);
        curl_.easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
        curl_.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 5000L));
        curl_.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
        curl_.easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
        curl_.easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_.easy_setopt(e, CURLOPT_USERAGENT, "skyhen");
        curl_.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        if (r.method == "GET") {
            curl_.easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            curl_.easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            curl_.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        }
        // curl would otherwise ask the server to confirm a large body before sending it.
        t.headers = curl_.slist_append(t.headers, "Expect:");
        for (auto& [name, value] : r.headers)
            t.headers = curl_.slist_append(t.headers, (name + ": " + value).c_str());
        curl_.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    void Collect() {
        int left = 0;
        while (CURLMsg* m = curl_.multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const std::unique_ptr<Transfer>& t) { return t->easy == m->easy_handle; });
            if (it == transfers_.end()) continue;
            Transfer& t = **it;
            CURLcode code = m->data.result;
            if (code == CURLE_OK && !t.tooLarge) {
                long status = 0;
                curl_.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
                t.response.status = static_cast<int>(status);
            } else {
                if (code == CURLE_FILESIZE_EXCEEDED) t.tooLarge = true;
                t.response.status = 0;
                t.response.body.clear();
                t.response.error = t.tooLarge ? Why(CURLE_WRITE_ERROR, t, nullptr) : Why(code, t, nullptr);
            }
            curl_.multi_remove_handle(multi_, t.easy);
            Release(t);
            finished_.push_back(std::move(*it));
            transfers_.erase(it);
        }
    }

    // Callbacks may send new requests: those wait for the next Poll.
    void Hand() {
        std::vector<std::unique_ptr<Transfer>> due;
        due.swap(finished_);
        for (auto& t : due)
            if (t->done) t->done(t->response);
    }

    void Release(Transfer& t) {
        if (t.easy) curl_.easy_cleanup(t.easy);
        t.easy = nullptr;
        if (t.headers) curl_.slist_free_all(t.headers);
        t.headers = nullptr;
    }

    const Curl& curl_;
    CURLM* multi_ = nullptr;
    std::list<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> finished_;
};

}  // namespace

std::unique_ptr<Http> Http::Create() { return std::make_unique<CurlHttp>(); }

}  // namespace sky
#endif
