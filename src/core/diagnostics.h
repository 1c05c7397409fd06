#pragma once

#include <functional>
#include <string>

namespace talveron {

// The program's one way of reporting a problem: one line on standard output, flushed at once.
// Every subscribed listener then receives the same line, so a window can show it as well.
void printDiagnostic(const std::string &line);

// Where a step of the core reports its problems, one line a report. The caller chooses it: the
// window passes printDiagnostic, the batch tool a sink that writes to standard error.
using DiagnosticSink = std::function<void(const std::string &line)>;

using DiagnosticListener = std::function<void(const std::string &line)>;

// Keeps a listener subscribed for as long as it lives; move-only.
class DiagnosticSubscription
{
public:
    DiagnosticSubscription() = default;
    explicit DiagnosticSubscription(int id) : m_id(id) { }
    DiagnosticSubscription(DiagnosticSubscription &&other) noexcept;
    DiagnosticSubscription &operator=(DiagnosticSubscription &&other) noexcept;
    DiagnosticSubscription(const DiagnosticSubscription &) = delete;
    DiagnosticSubscription &operator=(const DiagnosticSubscription &) = delete;
    ~DiagnosticSubscription();

    bool active() const { return m_id != 0; }

private:
    int m_id = 0;
};

// Subscribes `listener` to every line printed from now on, after the line has been printed.
// A listener that throws is skipped; the printing never fails because of a listener.
[[nodiscard]] DiagnosticSubscription listenToDiagnostics(DiagnosticListener listener);

} // namespace talveron
