// The batch tool's uncertainty options, end to end: 10,000 Monte Carlo draws of one sample on
// the dense synthetic database (4 isotopes x 25 elements x 5,000 rows) on 1 to 15 threads, each
// draw a whole evaluation of the sample (rows that fit, best row, ages); and a batch of 1,000
// samples with ages and a model uncertainty without and with the internal and external σ and a
// suite, for the cost of those fields.
#include "synthetic_database.h"

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/output_sink.h"
#include "core/json_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace talveron;

constexpr int kElements = 25;

class Files
{
public:
    Files() : m_dir(std::filesystem::temp_directory_path() / "talveron-uncertainty-bench")
    {
        std::filesystem::create_directories(m_dir);
        std::ofstream(dense(), std::ios::binary)
            << bench::syntheticDatabaseJson(4, kElements, 5000);
        std::ofstream(realistic(), std::ios::binary)
            << bench::syntheticDatabaseJson(40, kElements, 500);
        std::ofstream(profiles(), std::ios::binary)
            << writeJson(JsonValue(bench::syntheticProfiles(kElements)), 2);
        // One sample: a rate of I0 with 3 %, a concentration of I1 with 3 %, 10 % model.
        std::ofstream(one(), std::ios::binary)
            << "sample,quantity,value,power,units,sigma_percent,profile,age_isotope,"
               "concentration,concentration_power,concentration_sigma_percent,"
               "model_uncertainty_percent\n"
               "S0,I0,1.0,-9,ccSTP/g/Ma,3,P,I1,2.0,-8,3,10\n";
        std::ostringstream text;
        text << "sample,quantity,value,power,units,sigma,profile,age_isotope,concentration,"
                "concentration_power,concentration_sigma_percent\n";
        for (int i = 0; i < 1000; ++i)
            text << "S" << i << ",I" << i % 7 << "," << 1.0 + 0.002 * i << ",-9,ccSTP/g/Ma,0.05,P,I"
                 << (i + 2) % 7 << "," << 2.0 + 0.01 * i << ",-8,5\n";
        std::ofstream(thousand(), std::ios::binary) << text.str();
    }
    ~Files()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string dense() const { return (m_dir / "noblegases_dense.json").string(); }
    std::string realistic() const { return (m_dir / "noblegases_realistic.json").string(); }
    std::string profiles() const { return (m_dir / "profiles.json").string(); }
    std::string one() const { return (m_dir / "one.csv").string(); }
    std::string thousand() const { return (m_dir / "thousand.csv").string(); }

private:
    std::filesystem::path m_dir;
};

const Files &files()
{
    static const Files instance;
    return instance;
}

void run(benchmark::State &state, const batch::BatchOptions &options)
{
    for (auto _ : state) {
        std::ostringstream messages;
        batch::BatchRun batchRun(options, "/", messages, false);
        batch::StringOutputSink output;
        if (batchRun.run(output) != batch::kExitOk || !batchRun.outputComplete()) {
            state.SkipWithError(messages.str().c_str());
            return;
        }
        benchmark::DoNotOptimize(output.text.data());
    }
}

// 10,000 draws of the one sample on state.range(0) threads.
void BM_SampleMonteCarlo(benchmark::State &state)
{
    batch::BatchOptions options;
    options.samplesPath = files().one();
    options.databasePath = files().dense();
    options.profilesPath = files().profiles();
    options.monteCarlo = 10000;
    options.jobs = static_cast<unsigned>(state.range(0));
    run(state, options);
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["draws/s"]
        = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
}

// 1,000 samples with ages and a 10 % model uncertainty: range(0) 0 plain, 1 with --sigma-kinds,
// 2 with --sigma-kinds and --suite age.
void BM_BatchSigmaKinds(benchmark::State &state)
{
    batch::BatchOptions options;
    options.samplesPath = files().thousand();
    options.databasePath = files().realistic();
    options.profilesPath = files().profiles();
    options.modelUncertainty = 10.0;
    options.jobs = 1;
    options.sigmaKinds = state.range(0) >= 1;
    if (state.range(0) >= 2)
        options.suite = "age";
    run(state, options);
}

} // namespace

BENCHMARK(BM_SampleMonteCarlo)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BatchSigmaKinds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
