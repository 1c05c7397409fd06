#include "core/temporary_file_registry.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace talveron {

namespace {

constexpr int kSlotCount = 64;
constexpr std::size_t kPathRoom = 4096;

enum SlotState : int {
    Free,
    Filling, // a thread is copying a path in
    Live,
    Claimed, // the signal handler is removing the file; never reused
};

struct Slot
{
    std::atomic<int> state { Free };
    pid_t owner = 0; // a forked child must not remove its parent's files
    char path[kPathRoom] = {};
};

static_assert(ATOMIC_INT_LOCK_FREE == 2, "the signal handler needs lock-free slot states");

Slot g_slots[kSlotCount];

extern "C" void removeTemporariesAndEnd(int signalNumber)
{
    const int savedErrno = errno;
    const pid_t self = ::getpid();
    for (Slot &slot : g_slots) {
        int expected = Live;
        if (!slot.state.compare_exchange_strong(expected, Claimed, std::memory_order_acquire))
            continue;
        if (slot.owner == self)
            ::unlink(slot.path);
        else
            slot.state.store(Live, std::memory_order_release);
    }
    // The signal is blocked while its handler runs; raised again it ends the process with the
    // default action as soon as the handler returns.
    struct sigaction defaultAction
    {
    };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    ::raise(signalNumber);
    errno = savedErrno;
}

// Once per process; a signal the program handles or ignores keeps its disposition.
void installHandlersOnce()
{
    static const bool installed = [] {
        const int signals[] = { SIGINT, SIGTERM };
        struct sigaction ours
        {
        };
        ours.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int signalNumber : signals)
            sigaddset(&ours.sa_mask, signalNumber);
        for (const int signalNumber : signals) {
            struct sigaction current
            {
            };
            if (::sigaction(signalNumber, nullptr, &current) == 0
                && (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL)
                ::sigaction(signalNumber, &ours, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

TemporaryFileRegistry::TemporaryFileRegistry(const std::string &absolutePath) : m_slot(-1)
{
    installHandlersOnce();
    if (absolutePath.size() >= kPathRoom)
        return;
    for (int i = 0; i < kSlotCount; ++i) {
        Slot &slot = g_slots[i];
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Filling, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, absolutePath.c_str(), absolutePath.size() + 1);
        slot.owner = ::getpid();
        slot.state.store(Live, std::memory_order_release);
        m_slot = i;
        return;
    }
}

TemporaryFileRegistry::~TemporaryFileRegistry()
{
    if (m_slot < 0)
        return;
    // A slot the handler claimed stays claimed: the process is ending.
    int expected = Live;
    g_slots[m_slot].state.compare_exchange_strong(expected, Free, std::memory_order_release);
}

} // namespace talveron
