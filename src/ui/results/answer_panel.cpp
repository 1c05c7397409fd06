#include "ui/results/answer_panel.h"

#include "data/exposure/age_concordance.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/exposure/rounded_together.h"
#include "ui/results/flow_layout.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <string>

namespace {

using talveron::ColumnRole;
using talveron::ResultTableData;
using talveron::SolutionGroup;

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// "T_terr(10Be) 0.74 ± 0.21 Ma" at `row`, rounded together as the table shows them; empty while
// the table has no such column or no number there.
QString ageAt(
    const ResultTableData &table, std::size_t row, ColumnRole valueRole, ColumnRole sigmaRole)
{
    const std::optional<std::size_t> value = table.column(valueRole);
    if (!value || row >= table.data.rowCount() || !std::isfinite(table.value(row, *value)))
        return QString();
    QString text = qt(table.quantityOf(*value)) + QLatin1Char(' ') + qt(table.text(row, *value));
    const std::optional<std::size_t> sigma = table.column(sigmaRole);
    if (sigma && std::isfinite(table.value(row, *sigma)))
        text += QStringLiteral(" \u00b1 ") + qt(table.text(row, *sigma));
    return text + QStringLiteral(" Ma");
}

// While the table has the internal σ of an age: " (external; internal ± 0.90)" after the age
// and its σ at `row`, so that the line says which σ it gives; empty otherwise.
QString sigmaKinds(
    const ResultTableData &table, std::size_t row, ColumnRole valueRole, ColumnRole internalRole)
{
    const std::optional<std::size_t> value = table.column(valueRole);
    const std::optional<std::size_t> internal = table.column(internalRole);
    if (!value || !internal || row >= table.data.rowCount()
        || !std::isfinite(table.value(row, *internal)))
        return QString();
    const std::string sigma
        = talveron::roundTogether(table.value(row, *value), table.value(row, *internal)).sigma;
    return QObject::tr(" (external; internal ± %1)")
        .arg(sigma.empty() ? qt(table.text(row, *internal)) : qt(sigma));
}

struct GroupRow
{
    QStringList values;
    QStringList tips;
    void add(const QString &value, const QString &tip)
    {
        if (value.isEmpty())
            return;
        values << value;
        tips << tip;
    }
};

void addPlace(GroupRow &row, const SolutionGroup &group, const ResultTableData &table)
{
    const QString label = qt(group.label);
    // The label is "r 5–20 cm (1.83–115 kg), d 0–12 cm": the radius part and the depth part.
    const int depthAt = label.indexOf(QStringLiteral(", d "));
    const QString radius = depthAt < 0 ? label : label.left(depthAt);
    row.add(radius,
        QObject::tr("The radii of this solution (and their pre-atmospheric masses while a "
                    "density is given)"));
    if (depthAt >= 0) {
        QString depth = label.mid(depthAt + 2);
        // While the label gives the depths in g/cm², the grid's own depths come first.
        const std::optional<std::size_t> start = table.column(ColumnRole::DepthStart);
        if (depth.endsWith(QStringLiteral("g/cm\u00b2")) && start && !group.depth.empty())
            depth = QStringLiteral("d ") + qt(group.depth.text(talveron::NumberFormat::general(4)))
                + QLatin1Char(' ') + qt(table.unitsOf(*start)) + QStringLiteral(" (") + depth.mid(2)
                + QLatin1Char(')');
        row.add(depth, QObject::tr("The depths of this solution, from the surface inwards"));
    }
}

// The exposure age at the best row, and the span over the rows while it has one.
void addExposureAge(GroupRow &row, const SolutionGroup &group, const ResultTableData &table)
{
    const std::optional<std::size_t> age = table.column(ColumnRole::Age);
    const QString name = age ? qt(table.quantityOf(*age)) : QStringLiteral("T");
    const QString kinds
        = sigmaKinds(table, group.bestRow, ColumnRole::Age, ColumnRole::AgeSigmaInternal);
    row.add(name + QLatin1Char(' ')
            + qt(talveron::valueWithSigmaText(*group.bestAge, group.bestAgeSigma))
            + QStringLiteral(" Ma") + kinds,
        kinds.isEmpty()
            ? QObject::tr("The exposure age at the solution's best row, T and σT rounded "
                          "together")
            : QObject::tr("The exposure age at the solution's best row, T and its external "
                          "σT (with the model uncertainty: to compare with other "
                          "chronometers) rounded together, and its internal σT (the "
                          "measured values' alone: to compare ages of one calibration)"));
    if (!group.age.empty() && group.age.low != group.age.high)
        row.add(QObject::tr("%1 Ma over its rows")
                    .arg(qt(group.age.text(talveron::NumberFormat::general(3)))),
            QObject::tr("The exposure ages of all the rows of this solution"));
}

// The terrestrial and the pair age at the best row, while the table has them.
void addOtherAges(GroupRow &row, const SolutionGroup &group, const ResultTableData &table)
{
    const QString terrestrial
        = ageAt(table, group.bestRow, ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma);
    row.add(terrestrial.isEmpty() ? terrestrial
                                  : terrestrial
                + sigmaKinds(table, group.bestRow, ColumnRole::TerrestrialAge,
                    ColumnRole::TerrestrialAgeSigmaInternal),
        QObject::tr("The terrestrial age of a find at the solution's best row"));
    const QString pair = ageAt(table, group.bestRow, ColumnRole::PairAge, ColumnRole::PairAgeSigma);
    row.add(pair.isEmpty() ? pair
                           : pair
                + sigmaKinds(
                    table, group.bestRow, ColumnRole::PairAge, ColumnRole::PairAgeSigmaInternal),
        QObject::tr("The radionuclide/stable pair age at the solution's best row"));
}

void addConcordance(GroupRow &row, const talveron::Concordance &concordance)
{
    for (const talveron::ConcordanceAge &age : concordance.ages)
        row.add(qt(age.label) + QLatin1Char(' ')
                + qt(talveron::valueWithSigmaText(age.age, age.sigma)) + QStringLiteral(" Ma"),
            QObject::tr("The exposure age of this nuclide at the solution's best row"));
    const talveron::NumberFormat ratio = talveron::NumberFormat::fixed(2);
    if (concordance.t3OverT21)
        row.add(QStringLiteral("T3/T21 ") + qt(ratio.text(*concordance.t3OverT21)),
            QObject::tr("The ratio of the 3He and 21Ne exposure ages"));
    if (concordance.t38OverT21)
        row.add(QStringLiteral("T38/T21 ") + qt(ratio.text(*concordance.t38OverT21)),
            QObject::tr("The ratio of the 38Ar and 21Ne exposure ages"));
    if (concordance.possibleHeliumLoss)
        row.add(QString::fromUtf8(talveron::kPossibleHeliumLoss),
            QObject::tr("T21 − T3 is more than 2σ: the usual sign of 3He lost by diffusion"));
}

GroupRow rowOf(const SolutionGroup &group, const ResultTableData &table)
{
    GroupRow row;
    addPlace(row, group, table);
    if (group.bestAge && std::isfinite(*group.bestAge))
        addExposureAge(row, group, table);
    addOtherAges(row, group, table);
    if (group.concordance)
        addConcordance(row, *group.concordance);
    return row;
}

QLabel *valueLabel(const QString &text, const QString &tip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // One value is never broken over lines; the row wraps between values.
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setToolTip(tip);
    label->setAccessibleName(text);
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); "
                                        "border-radius: 3px; padding: 1px 4px; }"));
    return label;
}

} // namespace

AnswerPanel::AnswerPanel(QWidget *parent) : QFrame(parent)
{
    setAccessibleName(tr("Answer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    head = new QLabel(this);
    head->setObjectName(QStringLiteral("answer_head"));
    head->setTextFormat(Qt::PlainText);
    head->setWordWrap(true);
    head->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(head);
    rows = new QWidget(this);
    rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(2);
    layout->addWidget(rows);
    hints = new QLabel(this);
    hints->setTextFormat(Qt::PlainText);
    hints->setWordWrap(true);
    hints->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hints);
    hide();
}

void AnswerPanel::show_answers(const QString &summary, const ResultTableData &table)
{
    m_summary = summary;
    m_values.clear();
    while (QLayoutItem *item = rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setToolTip(summary);
    setAccessibleDescription(summary);
    const std::vector<SolutionGroup> &groups = table.solutionGroups;
    const int colon = summary.indexOf(QLatin1Char(':'));
    if (groups.empty() || colon < 0) {
        // A verdict without groups or a hint: the line is short and says it all.
        head->setText(summary);
        hints->clear();
        hints->hide();
        rows->hide();
    } else {
        head->setText(summary.left(colon));
        // What the assembly appends after the groups (the masses' and depths' unit hints).
        const int sentence = summary.indexOf(QStringLiteral(". "), colon);
        hints->setText(sentence < 0 ? QString() : summary.mid(sentence + 2));
        hints->setVisible(!hints->text().isEmpty());
        // Thousands of groups, a row each, would take the table's room and seconds to lay out:
        // the first few get their rows, as the line names them, and the rest are counted.
        constexpr std::size_t kShownGroups = 5;
        for (std::size_t i = 0; i < groups.size() && i < kShownGroups; ++i) {
            const GroupRow row = rowOf(groups[i], table);
            m_values.push_back(row.values);
            rowsLayout->addWidget(_make_row(i + 1, row.values, row.tips));
        }
        if (groups.size() > kShownGroups) {
            auto *more = new QLabel(tr("and %1 more solutions; Select solution lists them all")
                                        .arg(groups.size() - kShownGroups),
                rows);
            more->setObjectName(QStringLiteral("more_solutions"));
            more->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rowsLayout->addWidget(more);
        }
        rows->show();
    }
    setVisible(!summary.isEmpty());
}

QWidget *AnswerPanel::_make_row(
    std::size_t number, const QStringList &values, const QStringList &tips)
{
    auto *row = new QWidget(rows);
    auto *flow = new FlowLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    auto *numberLabel = new QLabel(QStringLiteral("%1:").arg(number), row);
    numberLabel->setToolTip(
        tr("The solution's number, as Select solution and the fit map give it"));
    flow->addWidget(numberLabel);
    for (int i = 0; i < values.size(); ++i)
        flow->addWidget(valueLabel(values[i], tips.value(i), row));
    row->setAccessibleName(tr("Solution %1").arg(number));
    return row;
}
