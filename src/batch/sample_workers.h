#pragma once

#include "batch/suite_writer.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talveron::batch {

// What working out one sample gave: its output lines, or the line that says why it has none.
struct SampleOutcome
{
    std::string output;
    std::string rejection; // empty when written
    bool written = false;
    // With --suite: the sample's age and internal σ at its best row.
    std::optional<SuiteEntry> suite;
};

// Runs `work` for every index below `count` on `threads` threads, each index once, and returns
// once all are done.
void forEachIndex(
    std::size_t count, unsigned threads, const std::function<void(std::size_t)> &work);

// Works out numbered blocks of samples on a fixed set of threads and hands their outcomes over
// in the blocks' order. Each thread has its own state in `work` (an evaluator with its caches:
// index `worker`), so the threads share nothing but what they only read. The threads run a few
// blocks ahead of the one handed over, no further, so memory stays bounded.
class SampleWorkers
{
public:
    using Work = std::function<std::vector<SampleOutcome>(std::size_t block, std::size_t worker)>;

    SampleWorkers(std::size_t threads, std::size_t blocks, Work work);
    // Takes no further block; waits for the ones being worked out.
    ~SampleWorkers();
    SampleWorkers(const SampleWorkers &) = delete;
    SampleWorkers &operator=(const SampleWorkers &) = delete;

    // The outcomes of the next block, waiting for them; false after the last block.
    bool next(std::vector<SampleOutcome> &outcomes);

private:
    void serve(std::size_t worker);

    Work m_work;
    std::size_t m_blocks;
    std::size_t m_ahead; // blocks worked out at most beyond the one handed over
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_room; // a block was handed over, or the workers stop
    std::condition_variable m_ready; // a block was worked out
    std::map<std::size_t, std::vector<SampleOutcome>> m_finished;
    std::size_t m_taken = 0; // the next block to work out
    std::size_t m_handed = 0; // the next block to hand over
    bool m_stopping = false;
};

} // namespace talveron::batch
