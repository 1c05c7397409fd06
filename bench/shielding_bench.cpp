// Rebuilding the shielding diagram after a handled change, beside the rate plot's redraw from the
// same results in the same run: 40 isotopes x 25 elements at 500 and ten times the rows, a joint
// fit so that the measured point, its error bars and the outside check are part of the work. Each
// iteration ends with the event loop's paint of the view at 800 x 600.
#include "synthetic_database.h"

#include "core/json_writer.h"
#include "data/calculation/calculation_inputs.h"
#include "pipeline/calculation_pipeline.h"
#include "settings/config.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/shielding/shielding_diagram_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>

namespace {

using namespace talveron;

constexpr int kIsotopes = 40;
constexpr int kElements = 25;

// The results of a joint fit on a synthetic database of `rows` rows: I1/I0 measured first, I0
// second, so that the diagram's defaults show them.
struct Results
{
    explicit Results(int rows)
    {
        const std::string dir = directory.path().toStdString();
        std::string database = dir + "/noblegases_bench.json";
        const std::string profiles = dir + "/profiles.json";
        if (std::optional<std::string> shared = bench::sharedDatabaseFile(rows))
            database = *shared;
        else
            std::ofstream(database, std::ios::binary)
                << bench::syntheticDatabaseJson(kIsotopes, kElements, rows);
        std::ofstream(profiles, std::ios::binary)
            << writeJson(bench::syntheticProfiles(kElements), 2);
        settings.set("databasePath", JsonValue(database));
        settings.set("profilePath", JsonValue(profiles));
        settings.set("profile", JsonValue("P"));
        settings.set("isotopeA", JsonValue("I1"));
        settings.set("isotopeB", JsonValue("I0"));
        settings.set("flagRatiometric", JsonValue(true));
        settings.set("myProductionRate_value", JsonValue(1.0));
        settings.set("myProductionRate_scaling", JsonValue(0));
        settings.set("myProductionRate_sigma", JsonValue(0.01));
        settings.set("mySecondMeasurement_isotopeA", JsonValue("I0"));
        settings.set("mySecondMeasurement_value", JsonValue(3.0));
        settings.set("mySecondMeasurement_scaling", JsonValue(-9));
        settings.set("mySecondMeasurement_sigma", JsonValue(0.1));
        CalculationPipeline pipeline(dir);
        pipeline.loadProfiles(profiles);
        pipeline.loadDatabase(settings);
        const CalculationInputs inputs = CalculationInputs::fromSettings(settings);
        pipeline.recalculate(inputs);
        assembled = pipeline.assemble(inputs);
    }
    QTemporaryDir directory;
    Settings settings;
    std::optional<AssembledResults> assembled;
};

void BM_RatePlotRedraw(benchmark::State &state)
{
    Results results(static_cast<int>(state.range(0)));
    if (!results.assembled) {
        state.SkipWithError("no results");
        return;
    }
    ProductionRatePlot plot(RadiusColoring {});
    plot.set_filter_source([] { return ResultFilter(); });
    plot.resize(800, 600);
    plot.show();
    QCoreApplication::processEvents();
    const ResultPlotData &lines = results.assembled->plot;
    for (auto _ : state) {
        {
            // As the results panel draws it: once, after its filters.
            ProductionRatePlot::RedrawGuard once(plot);
            plot.plot_lines(lines.lines, QString::fromStdString(lines.title),
                QString::fromStdString(lines.xlabel), QString::fromStdString(lines.ylabel));
            plot.apply_filters();
        }
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RatePlotRedraw)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ShieldingDiagramRebuild(benchmark::State &state)
{
    Results results(static_cast<int>(state.range(0)));
    if (!results.assembled) {
        state.SkipWithError("no results");
        return;
    }
    ShieldingDiagramView view;
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
    // The rebuild and the paint apart, to show what dominates.
    double rebuild = 0.0;
    double paint = 0.0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        view.showResults(*results.assembled);
        rebuild += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        clock.start();
        QCoreApplication::processEvents();
        paint += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["rebuild ms"] = rebuild / iterations;
    state.counters["paint ms"] = paint / iterations;
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["curves"] = static_cast<double>(view.curves().size());
}
BENCHMARK(BM_ShieldingDiagramRebuild)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
