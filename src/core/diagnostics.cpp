#include "core/diagnostics.h"

#include <iostream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace talveron {

namespace {

struct Listeners
{
    std::mutex mutex;
    std::map<int, DiagnosticListener> byId;
    int nextId = 1;
};

Listeners &listeners()
{
    static Listeners instance;
    return instance;
}

void unsubscribe(int id)
{
    Listeners &all = listeners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.byId.erase(id);
}

} // namespace

void printDiagnostic(const std::string &line)
{
    std::cout << line << std::endl;

    // Called outside the lock, so a listener may subscribe or unsubscribe others.
    std::vector<DiagnosticListener> current;
    {
        Listeners &all = listeners();
        const std::lock_guard<std::mutex> lock(all.mutex);
        current.reserve(all.byId.size());
        for (const auto &entry : all.byId)
            current.push_back(entry.second);
    }
    for (const DiagnosticListener &listener : current) {
        try {
            listener(line);
        } catch (...) {
            // The line is already on standard output; a failing listener must not turn a
            // report into a new fault where printDiagnostic is called from error paths.
        }
    }
}

DiagnosticSubscription listenToDiagnostics(DiagnosticListener listener)
{
    Listeners &all = listeners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const int id = all.nextId++;
    all.byId.emplace(id, std::move(listener));
    return DiagnosticSubscription(id);
}

DiagnosticSubscription::DiagnosticSubscription(DiagnosticSubscription &&other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{ }

DiagnosticSubscription &DiagnosticSubscription::operator=(DiagnosticSubscription &&other) noexcept
{
    if (this != &other) {
        if (m_id != 0)
            unsubscribe(m_id);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

DiagnosticSubscription::~DiagnosticSubscription()
{
    if (m_id != 0)
        unsubscribe(m_id);
}

} // namespace talveron
