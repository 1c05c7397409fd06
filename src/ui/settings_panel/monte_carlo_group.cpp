#include "ui/settings_panel/monte_carlo_group.h"

#include "core/number_format.h"
#include "data/calculation/calculation.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/session/results_session.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using talveron::CalculationInputs;
using talveron::JsonValue;
using talveron::SampleMonteCarlo;
using talveron::keys::kShowSigmaKinds;

namespace {

// The isotopes a sample's draws calculate, as the batch tool restricts them.
std::vector<std::string> isotopesOf(const CalculationInputs &inputs)
{
    std::vector<std::string> isotopes { inputs.isotopeA };
    for (const std::string *name : { &inputs.isotopeB, &inputs.ageIsotope, &inputs.secondIsotopeA,
             &inputs.secondIsotopeB, &inputs.radionuclide, &inputs.pairStable })
        if (!name->empty())
            isotopes.push_back(*name);
    const char *const concordance[] = { "3He", "21Ne", "38Ar" };
    for (std::size_t i = 0; i < inputs.concordance.size(); ++i)
        if (inputs.concordance[i].value)
            isotopes.push_back(concordance[i]);
    return isotopes;
}

QString ageText(const std::string &key, const talveron::DrawSummary &summary)
{
    const talveron::NumberFormat value = talveron::NumberFormat::general(4);
    const talveron::NumberFormat error = talveron::NumberFormat::general(2);
    const auto text = [&](const talveron::Percentile &p) {
        return QString::fromStdString(value.text(p.value) + " ± " + error.text(p.standardError));
    };
    return QObject::tr("%1: median %2 Ma; 16–84 %: %3 to %4 Ma; 2.5–97.5 %: %5 to %6 Ma "
                       "(each ± its Monte Carlo standard error)")
        .arg(QString::fromStdString(key), text(summary.median), text(summary.lower68),
            text(summary.upper68), text(summary.lower95), text(summary.upper95));
}

// One run's draws, on a worker thread: the sample's rates once, then each draw's table at them.
std::optional<SampleMonteCarlo> drawSample(const CalculationInputs &inputs,
    const std::shared_ptr<talveron::CalculationPipeline> &pipeline, std::atomic<bool> *cancelled,
    std::size_t draws, std::uint64_t seed, const talveron::ProgressFunction &progress)
{
    std::optional<talveron::IsotopeRates> rates
        = talveron::calculateElementalRates(inputs, pipeline->profiles(), pipeline->database());
    if (!rates)
        return std::nullopt;
    const std::optional<talveron::Database> &companion = pipeline->pairedCompanion(inputs);
    talveron::CalculationResults base { std::move(*rates), std::nullopt, std::nullopt, {} };
    if (auto companionRates
        = talveron::calculateCompanionRates(inputs, pipeline->profiles(), companion))
        base.companion_pr = std::move(*companionRates);
    // The composition is not drawn here: every draw takes the profile's rates.
    const auto evaluate = [&](const CalculationInputs &drawn) {
        talveron::CalculationResults results = base;
        talveron::completeResults(drawn, results);
        return talveron::assembleResults(drawn, pipeline->profiles(), pipeline->database(), results,
            talveron::AssemblyParts::TableAndMeasuredLine, companion);
    };
    const std::optional<talveron::AssembledResults> nominal = evaluate(inputs);
    if (!nominal)
        return std::nullopt;
    talveron::MonteCarloRequest request;
    request.seed = talveron::drawSeed(seed, 0);
    request.draws = draws;
    request.threads = static_cast<unsigned>(std::max(1, QThread::idealThreadCount()));
    request.cancel = cancelled;
    request.progress = progress;
    const std::string radiusUnits = nominal->quantities.radiusUnits;
    const std::string depthUnits = nominal->quantities.depthUnits;
    return talveron::runSampleMonteCarlo(
        inputs, nominal->table, request,
        [&](const CalculationInputs &drawn, talveron::DrawContext &) { return evaluate(drawn); },
        radiusUnits, depthUnits);
}

} // namespace

MonteCarloGroup::MonteCarloGroup(talveron::Settings &settings, QWidget *parent)
    : OptionalInputsGroup(tr("Internal σ and Monte Carlo"),
        tr("Show or hide the internal and external σ of the ages and a Monte Carlo run of the "
           "sample"),
        settings, parent),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    _create_controls();
    _lay_out_controls();
    _name_controls_for_access();

    connect(button_run, &QPushButton::clicked, this, &MonteCarloGroup::_start_from_fields);
    connect(button_cancel, &QPushButton::clicked, this, &MonteCarloGroup::cancel);
    checkbox_sigma_kinds->setChecked(this->settings().flag(kShowSigmaKinds));
    numerical_composition_sigma->setText(_number_text(talveron::keys::kCompositionSigmaPercent));
    set_folded(!this->settings().flag(kShowSigmaKinds)
        && !this->settings().number(talveron::keys::kCompositionSigmaPercent));
    _enable_controls();
}

void MonteCarloGroup::_create_controls()
{
    checkbox_sigma_kinds = new QCheckBox(tr("Internal and external σ of each age"), body);
    checkbox_sigma_kinds->setToolTip(
        tr("With a model uncertainty, each age's σ column holds the external σ (with the model "
           "uncertainty: compare with other chronometers) and a σ … int column beside the ages "
           "the internal σ (the measured values' alone: compare ages that share one "
           "production-rate calibration), in Ma"));
    connect(checkbox_sigma_kinds, &QCheckBox::clicked, this, [this](bool checked) {
        this->settings().set(kShowSigmaKinds, JsonValue(checked));
        emit changed();
    });
    numerical_composition_sigma = _number_field(talveron::keys::kCompositionSigmaPercent, 100.0, 4,
        tr("One relative 1σ of every abundance of the composition, in % (independent): the "
           "exposure age's σ then holds the composition's part of the rate's σ, in Ma; an element "
           "whose rate equals the bulk rate adds nothing, one without rates (O) counts through "
           "the total; empty: none"));
    numerical_draws = new QLineEdit(QStringLiteral("10000"), body);
    numerical_draws->setToolTip(tr("How many times the measured values (each with its own σ) "
                                   "and a model scale s ~ N(1, u) are drawn; 1 to 10,000,000"));
    numerical_seed = new QLineEdit(QStringLiteral("1"), body);
    numerical_seed->setToolTip(tr("Seed of the draws: the same seed gives the same numbers on "
                                  "every machine and thread count, as talveron-batch --seed"));
    button_run = new QPushButton(tr("Run Monte Carlo"), body);
    button_run->setToolTip(tr("Draws the sample as it is calculated now on every core; the "
                              "window stays usable while it runs"));
    button_cancel = new QPushButton(tr("Cancel"), body);
    button_cancel->setToolTip(tr("Stops the run; the draws made so far are summed up"));
    progress_draws = new QProgressBar(body);
    progress_draws->setToolTip(tr("Draws done of the run"));
    progress_draws->setFormat(tr("%v of %m draws"));
    progress_draws->setValue(0);
    progress_draws->setTextVisible(false);
    label_result = new QLabel(body);
    label_result->setWordWrap(true);
    label_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_result->setToolTip(tr("Each age's percentiles over the draws at the draw's best row, "
                                "in Ma, and how often each solution group held the best row"));
}

void MonteCarloGroup::_lay_out_controls()
{
    QVBoxLayout *layout = body_layout();
    layout->addWidget(checkbox_sigma_kinds);
    layout->addLayout(_row(tr("Composition 1σ (%):"), { numerical_composition_sigma }));
    layout->addLayout(_row(tr("Draws:"), { numerical_draws }));
    layout->addLayout(_row(tr("Seed:"), { numerical_seed }));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addWidget(button_run);
    buttons->addWidget(button_cancel);
    layout->addLayout(buttons);
    layout->addWidget(progress_draws);
    layout->addWidget(label_result);
}

void MonteCarloGroup::_name_controls_for_access()
{
    checkbox_sigma_kinds->setAccessibleName(tr("Internal and external σ of each age"));
    numerical_composition_sigma->setAccessibleName(tr("Composition 1σ (%)"));
    numerical_draws->setAccessibleName(tr("Monte Carlo draws"));
    numerical_seed->setAccessibleName(tr("Monte Carlo seed"));
    button_run->setAccessibleName(tr("Run Monte Carlo"));
    button_cancel->setAccessibleName(tr("Cancel Monte Carlo"));
    progress_draws->setAccessibleName(tr("Monte Carlo progress"));
    label_result->setAccessibleName(tr("Monte Carlo result"));
    _name_controls({
        { checkbox_sigma_kinds, "checkbox_sigma_kinds" },
        { numerical_composition_sigma, "numerical_composition_sigma" },
        { numerical_draws, "numerical_monte_carlo_draws" },
        { numerical_seed, "numerical_monte_carlo_seed" },
        { button_run, "button_monte_carlo_run" },
        { button_cancel, "button_monte_carlo_cancel" },
        { progress_draws, "progress_monte_carlo" },
        { label_result, "label_monte_carlo_result" },
    });
}

MonteCarloGroup::~MonteCarloGroup()
{
    if (m_watcher && m_watcher->isRunning()) {
        m_cancel->store(true);
        m_watcher->waitForFinished();
    }
}

void MonteCarloGroup::set_session(const ResultsSession *session)
{
    m_session = session;
    _enable_controls();
}

bool MonteCarloGroup::running() const
{
    return m_watcher && m_watcher->isRunning();
}

QString MonteCarloGroup::result_text() const
{
    return label_result->text();
}

void MonteCarloGroup::_enable_controls()
{
    const bool going = running();
    button_run->setEnabled(m_session && !going);
    button_cancel->setEnabled(going);
    numerical_draws->setEnabled(!going);
    numerical_seed->setEnabled(!going);
}

void MonteCarloGroup::_start_from_fields()
{
    bool drawsOk = false;
    bool seedOk = false;
    const qulonglong draws = numerical_draws->text().trimmed().toULongLong(&drawsOk);
    const qulonglong seed = numerical_seed->text().trimmed().toULongLong(&seedOk);
    if (!drawsOk || draws < 1 || draws > 10000000 || !seedOk) {
        label_result->setText(tr("Give 1 to 10,000,000 draws and a whole seed of at least 0."));
        return;
    }
    if (!run(draws, seed))
        label_result->setText(tr("No results to draw: load a database and give a measurement."));
}

bool MonteCarloGroup::run(std::size_t draws, std::uint64_t seed)
{
    if (!m_session || running() || !m_session->pipeline().database())
        return false;
    const CalculationInputs inputs = m_session->inputs();
    // The draws' own copy of what they read, restricted to the sample's isotopes as the batch
    // tool's: nothing the window changes meanwhile reaches them.
    auto pipeline = std::make_shared<talveron::CalculationPipeline>(
        m_session->pipeline().restrictedTo(isotopesOf(inputs)));
    if (pipeline->profiles())
        pipeline->profiles()->buildIndexes();
    m_cancel->store(false);
    progress_draws->setRange(0, static_cast<int>(std::min<std::size_t>(draws, 10000000)));
    progress_draws->setValue(0);
    progress_draws->setTextVisible(true);
    label_result->setText(tr("Drawing…"));
    if (!m_watcher) {
        m_watcher = new QFutureWatcher<std::optional<SampleMonteCarlo>>(this);
        connect(m_watcher, &QFutureWatcherBase::finished, this, &MonteCarloGroup::_show_finished);
    }
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancel;
    QPointer<MonteCarloGroup> self(this);
    // Progress reaches the window through its event loop, and not once it is gone.
    const talveron::ProgressFunction progress = [self](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, done, total] {
                if (self)
                    self->_show_progress(done, total);
            },
            Qt::QueuedConnection);
    };
    m_watcher->setFuture(QtConcurrent::run([inputs, pipeline, cancelled, draws, seed, progress] {
        return drawSample(inputs, pipeline, cancelled.get(), draws, seed, progress);
    }));
    _enable_controls();
    return true;
}

void MonteCarloGroup::cancel()
{
    m_cancel->store(true);
}

void MonteCarloGroup::_show_progress(std::size_t done, std::size_t total)
{
    if (!running())
        return;
    progress_draws->setMaximum(static_cast<int>(total));
    progress_draws->setValue(static_cast<int>(done));
}

void MonteCarloGroup::_show_finished()
{
    const std::optional<SampleMonteCarlo> found = m_watcher->result();
    _enable_controls();
    if (!found) {
        label_result->setText(tr("No results to draw: load a database and give a measurement."));
        emit run_finished();
        return;
    }
    progress_draws->setMaximum(static_cast<int>(found->draws));
    progress_draws->setValue(static_cast<int>(found->completed));
    QStringList lines;
    lines << (found->cancelled
            ? tr("Cancelled after %1 of %2 draws:").arg(found->completed).arg(found->draws)
            : tr("%1 draws on %2 threads:").arg(found->completed).arg(found->threads));
    for (std::size_t i = 0; i < found->keys.size(); ++i)
        if (found->summaries[i].used > 0)
            lines << ageText(found->keys[i], found->summaries[i]);
    const std::string groups = found->groupFractionsText();
    if (!groups.empty())
        lines << tr("Best row in: %1").arg(QString::fromStdString(groups));
    if (found->keys.empty() && groups.empty())
        lines << tr("no age and no solution group to report");
    label_result->setText(lines.join(QLatin1Char('\n')));
    emit run_finished();
}
