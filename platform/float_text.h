// Floating-point numbers to and from text, always in the "C" notation ("0.25", never "0,25").
// std::to_chars / std::from_chars do this where the standard library has them for floating
// point; libc++ 13 (the browser build's) has them for integers only, so there a round-trip
// search through the C library stands in.
#pragma once
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace sky {

// Reads the whole of `text` as a float: true only when every character was used, as
// std::from_chars would (no leading spaces or '+', no hexadecimal).
inline bool ParseFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
#else
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.find_first_of("xX\n\r\f\v") != std::string_view::npos)
        return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
#endif
}

// The shortest text that reads back as exactly `v`.
inline std::string FloatText(float v) {
    char buf[48];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc()) return std::string(buf, end);
#endif
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace sky
