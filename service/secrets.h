// Random ids and tokens, and the hash under which a token is kept: the service stores only
// SHA-256 of a player's token, never the token.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sky::service {

// `bytes` random bytes from the kernel, as lower-case hex. Empty if the kernel gives none.
std::string RandomHex(size_t bytes);
// A random number below 2^53, which JSON carries exactly to a browser.
uint64_t RandomSeed();
// SHA-256 of `text`, 32 bytes.
std::string Sha256(std::string_view text);

}  // namespace sky::service
