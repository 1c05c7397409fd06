#include "core/temporary_file_name.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <unistd.h>

namespace talveron {

namespace {

constexpr char kPrefix[] = ".";
constexpr char kSuffix[] = ".tmp";
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kAlphabetSize = sizeof kAlphabet - 1;

bool isAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Names only need to differ between the writes of one process (the PID tells processes apart),
// and creating the file exclusively catches the rare clash, so a mixed counter is enough.
std::uint64_t nextRandom()
{
    static std::atomic<std::uint64_t> counter { 0 };
    std::uint64_t x = counter.fetch_add(1, std::memory_order_relaxed)
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ (static_cast<std::uint64_t>(::getpid()) << 40);
    // splitmix64: every input bit moves every output character.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

std::string TemporaryFileName::fresh(const std::string &base)
{
    std::uint64_t random = nextRandom();
    std::string name = kPrefix + base + "." + std::to_string(::getpid()) + ".";
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        name += kAlphabet[random % kAlphabetSize];
        random /= kAlphabetSize;
    }
    return name + kSuffix;
}

std::optional<pid_t> TemporaryFileName::owner(const std::string &name, const std::string &base)
{
    const std::string head = kPrefix + base + ".";
    const std::size_t suffixLength = sizeof kSuffix - 1;
    const std::size_t tailLength = 1 + kRandomLength + suffixLength; // ".{random}.tmp"
    if (name.size() <= head.size() + tailLength || name.compare(0, head.size(), head) != 0
        || name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
        return std::nullopt;
    const std::size_t randomStart = name.size() - suffixLength - kRandomLength;
    if (name[randomStart - 1] != '.')
        return std::nullopt;
    for (std::size_t i = randomStart; i < randomStart + kRandomLength; ++i)
        if (!isAlphanumeric(name[i]))
            return std::nullopt;

    // The PID as written by std::to_string: decimal digits, no sign, no leading zero.
    const std::string digits = name.substr(head.size(), randomStart - 1 - head.size());
    if (digits.empty() || digits.front() == '0')
        return std::nullopt;
    std::uint64_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
        if (pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()))
            return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

} // namespace talveron
