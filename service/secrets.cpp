/*
 * Draws random bytes from the kernel and turns them into hex text or a 53-bit number, and hashes
 * text through OpenSSL.
 */
#include "service/secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>

namespace sky::service {

namespace {
bool Fill(unsigned char* out, size_t n) {
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted, so the rest is asked for
    // until n have come.
    while (got < n) {
        ssize_t r = ::getrandom(out + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}
}  // namespace

std::string RandomHex(size_t bytes) {
    static const char* hex = "0123456789abcdef";
    std::string raw(bytes, '\0');
    if (!Fill(reinterpret_cast<unsigned char*>(raw.data()), bytes)) return {};
    std::string out;
    for (unsigned char c : raw) {
        // High half first: byte 0xa7 becomes a7, so the text is twice as long as bytes.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

uint64_t RandomSeed() {
    uint64_t v = 0;
    Fill(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return v & ((uint64_t{1} << 53) - 1);
}

std::string Sha256(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), n);
}

}  // namespace sky::service
