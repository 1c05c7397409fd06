#include "batch/progress_reporter.h"

#include <chrono>
#include <ostream>
#include <string>

namespace talveron::batch {

namespace {

constexpr double kQuietSeconds = 1.0; // runs shorter than this show nothing
constexpr double kBarInterval = 0.1;
constexpr double kLineInterval = 1.0;
constexpr int kBarWidth = 30;

} // namespace

ProgressReporter::ProgressReporter(std::ostream &out, bool terminal, std::size_t total, Clock clock)
    : m_out(out), m_terminal(terminal), m_total(total), m_clock(std::move(clock)),
      m_start(m_clock())
{ }

ProgressReporter::Clock ProgressReporter::steadyClock()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

void ProgressReporter::advance(std::size_t done)
{
    const double now = m_clock();
    if (now - m_start < kQuietSeconds)
        return;
    if (m_lastShown >= 0 && now - m_lastShown < (m_terminal ? kBarInterval : kLineInterval))
        return;
    m_lastShown = now;
    show(done);
}

void ProgressReporter::finish()
{
    if (m_lastShown < 0)
        return;
    show(m_total);
    if (m_terminal)
        m_out << '\n';
    m_out.flush();
}

void ProgressReporter::show(std::size_t done)
{
    const std::string counts = std::to_string(done) + " of " + std::to_string(m_total) + " samples";
    if (!m_terminal) {
        m_out << "talveron-batch: " << counts << '\n';
        m_out.flush();
        return;
    }
    const std::size_t filled = m_total == 0 ? kBarWidth : done * kBarWidth / m_total;
    m_out << '\r' << '[' << std::string(filled, '#') << std::string(kBarWidth - filled, ' ') << "] "
          << counts;
    m_out.flush();
}

} // namespace talveron::batch
