#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>

namespace talveron::batch {

// Progress of a long run on the error stream: nothing for the first second, then a bar redrawn in
// place on a terminal, or one line a second otherwise (a log file should not fill with bars).
class ProgressReporter
{
public:
    using Clock = std::function<double()>; // seconds since some fixed moment

    ProgressReporter(
        std::ostream &out, bool terminal, std::size_t total, Clock clock = steadyClock());

    void advance(std::size_t done);
    // Ends the display with the final count, if anything was shown.
    void finish();

    static Clock steadyClock();

private:
    void show(std::size_t done);

    std::ostream &m_out;
    bool m_terminal;
    std::size_t m_total;
    Clock m_clock;
    double m_start;
    double m_lastShown = -1.0; // clock time of the last display; negative before the first
};

} // namespace talveron::batch
