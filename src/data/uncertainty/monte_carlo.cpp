#include "data/uncertainty/monte_carlo.h"

#include <boost/version.hpp>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace talveron {
std::uint64_t splitMix64(std::uint64_t x)
{
    std::uint64_t z = x + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t drawSeed(std::uint64_t runSeed, std::size_t index)
{
    return splitMix64(splitMix64(runSeed) ^ static_cast<std::uint64_t>(index));
}

std::string monteCarloGenerator()
{
    return "mt19937_64 seeded per draw by SplitMix64(SplitMix64(seed) xor draw), normal draws by "
           "the Boost "
        + std::to_string(BOOST_VERSION / 100000) + "." + std::to_string(BOOST_VERSION / 100 % 1000)
        + " ziggurat";
}

DrawContext::DrawContext(std::uint64_t runSeed, std::size_t index, unsigned worker)
    : m_index(index), m_worker(worker), m_engine(drawSeed(runSeed, index))
{ }

std::vector<double> MonteCarloDraws::quantity(std::size_t q) const
{
    std::vector<double> column;
    if (q >= quantities)
        return column;
    column.reserve(completedCount);
    for (std::size_t d = 0; d < draws; ++d)
        if (completed[d])
            column.push_back(values[d * quantities + q]);
    return column;
}

namespace {

// Every draw slot of the run, nan and not yet run.
MonteCarloDraws emptyDraws(const MonteCarloRequest &request)
{
    MonteCarloDraws result;
    result.seed = request.seed;
    result.draws = request.draws;
    result.quantities = request.quantities;
    result.values.assign(
        request.draws * request.quantities, std::numeric_limits<double>::quiet_NaN());
    result.labels.assign(request.draws, -1);
    result.completed.assign(request.draws, 0);
    return result;
}

// The workers asked for (0: every core), but never more than there are draws.
unsigned workerCount(const MonteCarloRequest &request)
{
    unsigned threads = request.threads;
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::min<std::size_t>(threads, std::max<std::size_t>(request.draws, 1)));
}

// One run's workers and what they share: the next chunk of draw indices, the count done, the
// first failure. The calling thread waits here and reports progress.
class DrawRun
{
public:
    DrawRun(const MonteCarloRequest &request, const DrawFunction &draw, MonteCarloDraws &result)
        : m_request(request), m_draw(draw), m_result(result), m_threads(result.threads),
          // Chunks small enough to share the work evenly and to notice a cancel quickly, large
          // enough that the shared counter is rarely contended.
          m_chunk(std::clamp<std::size_t>(
              request.draws / (static_cast<std::size_t>(m_threads) * 16), 1, 256)),
          m_running(m_threads)
    { }

    // The number of draws that ran; rethrows the first failure once every worker has stopped.
    std::size_t run()
    {
        std::vector<std::thread> workers;
        workers.reserve(m_threads);
        try {
            for (unsigned w = 0; w < m_threads; ++w)
                workers.emplace_back(&DrawRun::work, this, w);
        } catch (...) {
            // No thread to be had: the ones started stop, and the caller hears why.
            fail(std::current_exception());
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_running -= m_threads - static_cast<unsigned>(workers.size());
        }
        waitReportingProgress();
        for (std::thread &worker : workers)
            worker.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_done.load();
    }

private:
    bool cancelled() const
    {
        return m_stop.load(std::memory_order_relaxed)
            || (m_request.cancel && m_request.cancel->load(std::memory_order_relaxed));
    }

    void fail(std::exception_ptr error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = error;
        m_stop = true;
    }

    void work(unsigned worker)
    {
        try {
            while (!cancelled()) {
                const std::size_t first = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
                if (first >= m_request.draws)
                    break;
                const std::size_t last = std::min(first + m_chunk, m_request.draws);
                // Counted once per chunk: a shared counter bumped per draw would be the
                // bottleneck of cheap draws on many threads.
                std::size_t ran = 0;
                for (std::size_t d = first; d < last && !cancelled(); ++d) {
                    DrawContext context(m_request.seed, d, worker);
                    DrawOutput out { m_result.values.data() + d * m_request.quantities,
                        m_request.quantities, -1 };
                    m_draw(context, out);
                    m_result.labels[d] = out.label;
                    m_result.completed[d] = 1;
                    ++ran;
                }
                m_done.fetch_add(ran, std::memory_order_relaxed);
            }
        } catch (...) {
            fail(std::current_exception());
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_running == 0)
            m_finished.notify_all();
    }

    void waitReportingProgress()
    {
        const auto interval = std::max(m_request.progressInterval, std::chrono::milliseconds(1));
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_running > 0) {
            m_finished.wait_for(lock, interval, [&] { return m_running == 0; });
            if (m_running > 0 && m_request.progress && !m_stop) {
                lock.unlock();
                // A throwing callback must not leave joinable threads behind.
                try {
                    m_request.progress(m_done.load(std::memory_order_relaxed), m_request.draws);
                } catch (...) {
                    fail(std::current_exception());
                }
                lock.lock();
            }
        }
    }

    const MonteCarloRequest &m_request;
    const DrawFunction &m_draw;
    MonteCarloDraws &m_result;
    const unsigned m_threads;
    const std::size_t m_chunk;
    std::atomic<std::size_t> m_next { 0 };
    std::atomic<std::size_t> m_done { 0 };
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_finished;
    unsigned m_running;
    std::exception_ptr m_failure;
};

} // namespace

MonteCarloDraws runMonteCarlo(const MonteCarloRequest &request, const DrawFunction &draw)
{
    MonteCarloDraws result = emptyDraws(request);
    result.threads = workerCount(request);
    if (request.draws == 0) {
        if (request.progress)
            request.progress(0, 0);
        return result;
    }
    result.completedCount = DrawRun(request, draw, result).run();
    result.cancelled = result.completedCount < request.draws;
    if (request.progress)
        request.progress(result.completedCount, request.draws);
    return result;
}

} // namespace talveron
