#pragma once

#include "pipeline/sample_monte_carlo.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QFutureWatcher>

#include <atomic>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class ResultsSession;

// Inside the exposure group: whether each age shows its internal σ beside the external one, and
// a Monte Carlo run of the sample as it is calculated now, on a worker thread with every core,
// with its progress and a Cancel button; the window stays usable meanwhile. The run's numbers
// are talveron-batch --monte-carlo's for the same inputs and seed.
class MonteCarloGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    explicit MonteCarloGroup(talveron::Settings &settings, QWidget *parent = nullptr);
    // Cancels a run still going and waits for its workers.
    ~MonteCarloGroup() override;

    // The results whose inputs a run draws; without one the Run button stays disabled.
    void set_session(const ResultsSession *session);
    // Starts a run of `draws` draws from `seed` on the session's last inputs; false when none can
    // start (no session, no results, a run going).
    bool run(std::size_t draws, std::uint64_t seed);
    void cancel();
    bool running() const;
    // What the last finished run gave, in words; empty before the first.
    QString result_text() const;

signals:
    void run_finished();

private:
    QCheckBox *checkbox_sigma_kinds = nullptr;
    QLineEdit *numerical_composition_sigma = nullptr;
    QLineEdit *numerical_draws = nullptr;
    QLineEdit *numerical_seed = nullptr;
    QPushButton *button_run = nullptr;
    QPushButton *button_cancel = nullptr;
    QProgressBar *progress_draws = nullptr;
    QLabel *label_result = nullptr;

    const ResultsSession *m_session = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFutureWatcher<std::optional<talveron::SampleMonteCarlo>> *m_watcher = nullptr;

    // The controls in their tab order, with their tooltips; then their rows; then the names
    // they are found by (accessible and object names).
    void _create_controls();
    void _lay_out_controls();
    void _name_controls_for_access();
    void _start_from_fields();
    void _show_finished();
    void _show_progress(std::size_t done, std::size_t total);
    void _enable_controls();
};
