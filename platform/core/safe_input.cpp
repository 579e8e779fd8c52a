/*
 * Limits what outside text and files can bring in. Text becomes short printable excerpts, JSON
 * nesting is measured by a plain scan, and files are opened only if they are regular and read
 * under a size limit. The whole-file reader and the line reader share one opening routine, which
 * passes ownership of the stream to its caller. Problems are reported as text for a person to
 * read.
 */
#include "platform/core/safe_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

namespace {

// Length of the UTF-8 sequence that starts `s` at `i`, or 0 when it is not well formed.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    if (n == 2 && b < 0xC2) return 0;  // an overlong form of an ASCII character
    return n;
}

}  // namespace

// `max` counts characters, not bytes, and an escape counts as one, so the result can take up to 4
// * max + 3 bytes. The dots appear only when something was left out.
std::string Excerpt(std::string_view s, std::size_t max) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (shown >= max) {
            out += "...";
            break;
        }
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = Utf8Length(s, i);
        if (n == 1 && c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        } else if (n > 1) {
            out.append(s.substr(i, n));
        } else {
            static const char* hex = "0123456789abcdef";
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else out += std::string("\\x") + hex[c >> 4] + hex[c & 0xF];
            // A malformed byte arrives here with n at 0; without this the loop would stay on it
            // and repeat its escape until `max`.
            n = 1;
        }
        i += n;
        ++shown;
    }
    return out;
}

// Returns the offset of the bracket that goes past `limit`: with 2, "[[[" gives 2. Brackets inside
// strings don't count, and the two kinds aren't matched against each other.
std::size_t JsonTooDeepAt(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// An empty result means the name is acceptable.
std::string NameProblem(const std::string& name) {
    const std::string rule =
        "a name is 1 to " + std::to_string(kMaxPlayerName) + " letters, digits, spaces, '-', '_' or '.'";
    if (name.empty() || name.size() > kMaxPlayerName) return rule;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                  c == '_' || c == '.';
        if (!ok) return rule;
        if (c == ' ' && (i == 0 || i + 1 == name.size() || name[i - 1] == ' '))
            return "a name has no space at either end, nor two together";
    }
    return {};
}

int LineOfOffset(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

std::FILE* OpenRegularFile(const std::filesystem::path& file, std::string& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so the file examined is the one that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return nullptr;
    }
    // Regular files never block; clear the flag anyway so reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        // The message is built before close, which may change errno.
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        ::close(fd);
    }
    return f;
}

bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error) {
    std::FILE* f = OpenRegularFile(file, error);
    if (!f) return false;
    out.clear();
    char buf[1 << 16];
    bool ok = true;
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        // Tested before appending, so `out` never exceeds `maxBytes`, even if the file grows while
        // being read. On failure it keeps what was read so far.
        if (out.size() + n > maxBytes) {
            error = "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            ok = false;
            break;
        }
        out.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (ok && std::ferror(f)) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        ok = false;
    }
    std::fclose(f);
    return ok;
}

LineReader::~LineReader() {
    if (f_) std::fclose(f_);
}

bool LineReader::Open(const std::filesystem::path& file, std::string& error, std::size_t maxLine) {
    if (f_) std::fclose(f_);
    name_ = file.string();
    maxLine_ = maxLine;
    line_ = 0;
    f_ = OpenRegularFile(file, error);
    if (!f_) error = name_ + ": " + error;
    return f_ != nullptr;
}

// The end of the file also returns false but leaves `error` untouched, so clear it beforehand to
// tell the two apart. A last line without a newline is still returned.
bool LineReader::Next(std::string& line, std::string& error) {
    line.clear();
    if (!f_) return false;
    int c = getc_unlocked(f_);
    if (c == EOF) return false;
    ++line_;
    for (; c != EOF && c != '\n'; c = getc_unlocked(f_)) {
        if (line.size() >= maxLine_) {
            error = name_ + ":" + std::to_string(line_) + ": expected a line of at most " + std::to_string(maxLine_) +
                    " bytes";
            return false;
        }
        line += static_cast<char>(c);
    }
    if (std::ferror(f_)) {
        error = name_ + ":" + std::to_string(line_) + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace sky
