#include "ui/settings_panel/empirical_rates_group.h"

#include "core/file_io.h"
#include "core/number_format.h"
#include "data/exposure/rounded_together.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/settings_panel/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace talveron::keys;
using talveron::JsonValue;

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// "P21 0.332 ± 0.016", the σ to two digits, as a rate is quoted.
QString rateText(const talveron::relations::EmpiricalRate &rate)
{
    const QString value = qt(talveron::NumberFormat::general(5).text(rate.value));
    if (!(rate.sigma > 0.0))
        return value;
    return value + QStringLiteral(" ± ") + qt(talveron::NumberFormat::general(2).text(rate.sigma));
}

// "×10⁻⁸ ccSTP/g/Ma": a relation's units as the window writes a power of ten.
QString unitsText(const talveron::relations::NuclideRelation &relation)
{
    if (relation.power == 0)
        return qt(relation.units);
    static const QString kDigits = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString power;
    for (const QChar c : QString::number(relation.power))
        power += c == QLatin1Char('-') ? QStringLiteral("⁻") : QString(kDigits[c.digitValue()]);
    return QStringLiteral("×10") + power + QLatin1Char(' ') + qt(relation.units);
}

} // namespace

const std::array<const char *, 12> &EmpiricalRatesGroup::keys()
{
    static const std::array<const char *, 12> all = { kRelationsPath, kShieldingRatioValue,
        kShieldingRatioSigma, kRelationClass, kSodiumCorrection, kSodiumShare,
        kConcordance83KrValue, kConcordance83KrScaling, kConcordance83KrSigma,
        kConcordance126XeValue, kConcordance126XeScaling, kConcordance126XeSigma };
    return all;
}

EmpiricalRatesGroup::EmpiricalRatesGroup(
    Dialogs &dialogs, talveron::Settings &settings, QWidget *parent)
    : OptionalInputsGroup(tr("Empirical production rates"),
        tr("Show or hide production rates from an empirical relation set in (22Ne/21Ne)c and a "
           "chemistry class, the exposure ages they give, and the grid's 21Ne rate beside them"),
        settings, parent),
      m_dialogs(dialogs)
{
    QVBoxLayout *bodyLayout = body_layout();
    _build_relations_row(*bodyLayout);
    _build_ratio_row(*bodyLayout);
    _build_class_row(*bodyLayout);
    _build_sodium_row(*bodyLayout);
    _build_heavy_rows(*bodyLayout);
    _build_results_label(*bodyLayout);

    _name_controls({ { relations_file_path_display, "relations_file_path_display" },
        { browse_relations_button, "browse_relations_button" },
        { remove_relations_button, "remove_relations_button" },
        { numerical_shielding_ratio, "numerical_shielding_ratio" },
        { numerical_shielding_ratio_sigma, "numerical_shielding_ratio_sigma" },
        { dropdown_relation_class, "dropdown_relation_class" },
        { checkbox_sodium_correction, "checkbox_sodium_correction" },
        { label_empirical_results, "label_empirical_results" } });
    numerical_shielding_ratio->setText(_number_text(kShieldingRatioValue));
    numerical_shielding_ratio_sigma->setText(_number_text(kShieldingRatioSigma));
    // A hand-edited value its field would refuse is shown so, and not used.
    _mark_refused({ { numerical_shielding_ratio, kShieldingRatioValue },
        { numerical_shielding_ratio_sigma, kShieldingRatioSigma },
        { m_heavy[0]->value, kConcordance83KrValue },
        { m_heavy[0]->power, kConcordance83KrScaling },
        { m_heavy[0]->sigma, kConcordance83KrSigma }, { m_heavy[1]->value, kConcordance126XeValue },
        { m_heavy[1]->power, kConcordance126XeScaling },
        { m_heavy[1]->sigma, kConcordance126XeSigma } });
    fold_unless_given(keys());
    follow_relations(nullptr, QString());
}

void EmpiricalRatesGroup::_build_relations_row(QVBoxLayout &bodyLayout)
{
    relations_file_path_display = new QLineEdit(body);
    relations_file_path_display->setReadOnly(true);
    relations_file_path_display->setToolTip(
        tr("The relation set: P(x, class) = F(class)·g(x) per nuclide, with its source and "
           "calibrated range (examples/relations/eugster1988.json is the standard set)"));
    relations_file_path_display->setAccessibleName(tr("Relation set"));
    browse_relations_button = new QPushButton(tr("Browse"), body);
    browse_relations_button->setToolTip(tr("Choose a relation set (a .json file)"));
    browse_relations_button->setAccessibleName(tr("Browse for a relation set"));
    connect(browse_relations_button, &QPushButton::clicked, this,
        &EmpiricalRatesGroup::_browse_relations);
    remove_relations_button = new QPushButton(tr("Remove"), body);
    remove_relations_button->setToolTip(tr("Use no relation set"));
    remove_relations_button->setAccessibleName(tr("Remove the relation set"));
    connect(remove_relations_button, &QPushButton::clicked, this, [this] {
        this->settings().set(kRelationsPath, JsonValue());
        emit relations_changed();
    });
    bodyLayout.addLayout(_row(tr("Relation set:"), { relations_file_path_display }));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(browse_relations_button);
    buttons->addWidget(remove_relations_button);
    bodyLayout.addLayout(buttons);
}

void EmpiricalRatesGroup::_build_ratio_row(QVBoxLayout &bodyLayout)
{
    numerical_shielding_ratio = _number_field(kShieldingRatioValue, 100.0, 6,
        tr("The shielding indicator x = (22Ne/21Ne)c, the cosmogenic neon ratio (unitless)"));
    numerical_shielding_ratio->setAccessibleName(tr("Shielding ratio (22Ne/21Ne)c"));
    numerical_shielding_ratio_sigma = _number_field(kShieldingRatioSigma, 100.0, 6,
        tr("1σ of x (unitless); carried into every rate: σP = |dP/dx|·σx"));
    numerical_shielding_ratio_sigma->setAccessibleName(tr("Shielding ratio 1σ"));
    auto *ratioRow = _row(tr("(22Ne/21Ne)c:"), { numerical_shielding_ratio });
    ratioRow->addWidget(new QLabel(tr("1σ"), body));
    ratioRow->addWidget(numerical_shielding_ratio_sigma);
    bodyLayout.addLayout(ratioRow);
}

void EmpiricalRatesGroup::_build_class_row(QVBoxLayout &bodyLayout)
{
    dropdown_relation_class = new QComboBox(body);
    dropdown_relation_class->setToolTip(
        tr("The meteorite class whose chemistry factor F the rates take; \"from the profile\" "
           "takes the class the set gives the profile (L-Chondrite: L)"));
    dropdown_relation_class->setAccessibleName(tr("Chemistry class"));
    connect(dropdown_relation_class, &QComboBox::activated, this, [this](int index) {
        _store(kRelationClass, index == 0 ? QString() : dropdown_relation_class->itemText(index),
            dropdown_relation_class);
    });
    bodyLayout.addLayout(_row(tr("Class:"), { dropdown_relation_class }));
}

void EmpiricalRatesGroup::_build_sodium_row(QVBoxLayout &bodyLayout)
{
    checkbox_sodium_correction = new QCheckBox(tr("Correct x for Na-made neon"), body);
    checkbox_sodium_correction->setToolTip(
        tr("Na makes neon with 22Ne/21Ne = 2.9 ± 0.3 at a quarter of Mg's 21Ne rate per gram "
           "(Smith and Huneke 1975): x_corr = (x − 2.9·f_Na)/(1 − f_Na), f_Na from the "
           "profile's composition and the database's 21Ne rates"));
    checkbox_sodium_correction->setAccessibleName(tr("Correct x for Na-made neon"));
    checkbox_sodium_correction->setChecked(this->settings().flag(kSodiumCorrection));
    connect(checkbox_sodium_correction, &QCheckBox::clicked, this, [this](bool checked) {
        this->settings().set(kSodiumCorrection, JsonValue(checked));
        emit changed();
    });
    bodyLayout.addWidget(checkbox_sodium_correction);
}

void EmpiricalRatesGroup::_build_heavy_rows(QVBoxLayout &bodyLayout)
{
    const std::array<std::pair<talveron::Slot, const char *>, 2> heavy { {
        { talveron::Slot::Concordance83Kr, "83Kr" },
        { talveron::Slot::Concordance126Xe, "126Xe" },
    } };
    for (std::size_t i = 0; i < heavy.size(); ++i) {
        const QString isotope = QString::fromLatin1(heavy[i].second);
        const MeasurementRow::Part none;
        const MeasurementRow &row = m_heavy[i].emplace(*this, heavy[i].first,
            MeasurementRow::Texts {
                { QStringLiteral("numerical_concordance_") + isotope,
                    tr("%1 concentration").arg(isotope),
                    tr("Measured cosmogenic %1 concentration (mantissa), in the units of the age "
                       "concordance (ccSTP/g unless chosen there); its exposure age T = C / P "
                       "(Ma) from the relation")
                        .arg(isotope) },
                { QStringLiteral("dropdown_concordance_") + isotope + QStringLiteral("_scaling"),
                    tr("%1 concentration *10^").arg(isotope),
                    tr("Power of ten of the %1 concentration and of its 1σ").arg(isotope) },
                none,
                { QStringLiteral("numerical_concordance_") + isotope + QStringLiteral("_sigma"),
                    tr("%1 concentration 1σ").arg(isotope),
                    tr("1σ of the %1 concentration, in its units and power of ten; empty: none")
                        .arg(isotope) },
                none, QString(), {} });
        auto *line = _row(tr("%1:").arg(isotope), { row.value });
        line->addWidget(new QLabel(tr("*10^"), body));
        line->addWidget(row.power);
        line->addWidget(new QLabel(tr("1σ"), body));
        line->addWidget(row.sigma);
        bodyLayout.addLayout(line);
    }
}

void EmpiricalRatesGroup::_build_results_label(QVBoxLayout &bodyLayout)
{
    label_empirical_results = new QLabel(body);
    label_empirical_results->setWordWrap(true);
    label_empirical_results->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_empirical_results->setAccessibleName(tr("Empirical rates and ages"));
    label_empirical_results->setToolTip(
        tr("What the relation set gives at x: each nuclide's rate P ± σ in the set's units and, "
           "with its concentration, its exposure age T = C / P ± σT in Ma"));
    bodyLayout.addWidget(label_empirical_results);
}

void EmpiricalRatesGroup::_browse_relations()
{
    const std::string stored = settings().text(kRelationsPath);
    const std::string start = talveron::directoryOf(
        talveron::absolutePath(stored.empty() ? settings().text(kDatabasePath) : stored));
    const std::optional<QString> chosen = m_dialogs.openFileName(this, tr("Select Relation Set:"),
        QString::fromStdString(start), QStringLiteral("JSON Files (*.json)"));
    if (!chosen)
        return;
    settings().set(kRelationsPath, talveron::absolutePath(chosen->toStdString()));
    emit relations_changed();
}

void EmpiricalRatesGroup::follow_relations(
    const talveron::relations::RelationSet *set, const QString &problem)
{
    const QString path = qt(settings().text(kRelationsPath));
    relations_file_path_display->setText(
        problem.isEmpty() || path.isEmpty() ? path : tr("%1 (not used: %2)").arg(path, problem));
    remove_relations_button->setEnabled(!path.isEmpty());
    const QString stored = qt(settings().text(kRelationClass));
    dropdown_relation_class->clear();
    dropdown_relation_class->addItem(tr("from the profile"));
    if (set)
        for (const std::string &name : set->classes())
            dropdown_relation_class->addItem(qt(name));
    // Without a set the stored class stays shown, to be used once one is loaded.
    if (!stored.isEmpty() && dropdown_relation_class->findText(stored) < 0)
        dropdown_relation_class->addItem(stored);
    dropdown_relation_class->setCurrentIndex(
        stored.isEmpty() ? 0 : dropdown_relation_class->findText(stored));
    if (!set)
        show_results(std::nullopt);
}

void EmpiricalRatesGroup::show_results(
    const std::optional<talveron::relations::EmpiricalResults> &results)
{
    if (!results) {
        label_empirical_results->setText(settings().text(kRelationsPath).empty()
                ? tr("Choose a relation set and give x to see the rates.")
                : tr("Give x = (22Ne/21Ne)c to see the rates."));
        return;
    }
    label_empirical_results->setText(_describe(*results));
}

QString EmpiricalRatesGroup::results_text() const
{
    return label_empirical_results->text();
}

namespace {

using talveron::NumberFormat;

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return EmpiricalRatesGroup::tr(text, disambiguation, n);
}

QString headLine(const talveron::relations::EmpiricalResults &r)
{
    QString head = tr("Class %1, x = %2")
                       .arg(r.chemistryClass.empty() ? tr("none") : qt(r.chemistryClass),
                           qt(NumberFormat::general(5).text(r.x)));
    if (r.sodium)
        head += tr(" (Na-corrected: f_Na %1, shift %2)")
                    .arg(qt(NumberFormat::general(3).text(r.sodium->sodiumShare)),
                        qt(NumberFormat::general(3).text(r.sodium->shift)));
    return head;
}

// A nuclide's rate and age; one outside its calibration is added to outside, with its span.
QString nuclideLine(
    const talveron::relations::EmpiricalNuclide &nuclide, QStringList &outside, QStringList &spans)
{
    const QString name = qt(nuclide.relation->nuclide);
    if (!nuclide.rate.ok())
        return tr("P(%1): none").arg(name);
    QString line
        = tr("P(%1) %2 %3").arg(name, rateText(nuclide.rate), unitsText(*nuclide.relation));
    if (nuclide.age)
        line += tr("; T %1 Ma")
                    .arg(qt(talveron::valueWithSigmaText(nuclide.age->value,
                        nuclide.age->sigma > 0.0 ? std::optional<double>(nuclide.age->sigma)
                                                 : std::nullopt)));
    if (nuclide.rate.outsideCalibratedRange) {
        outside << name;
        spans << QStringLiteral("%1–%2").arg(
            qt(NumberFormat::general(4).text(nuclide.relation->range.min)),
            qt(NumberFormat::general(4).text(nuclide.relation->range.max)));
    }
    return line;
}

QString outsideLine(const QStringList &outside, const QStringList &spans)
{
    const bool oneSpan = spans.count(spans.front()) == spans.size();
    QStringList named;
    for (int i = 0; i < outside.size(); ++i)
        named << (oneSpan ? outside[i] : QStringLiteral("%1 (%2)").arg(outside[i], spans[i]));
    return oneSpan ? tr("x outside the calibrated range %1 of %2: extrapolated")
                         .arg(spans.front(), named.join(QStringLiteral(", ")))
                   : tr("x outside the calibrated range of %1: extrapolated")
                         .arg(named.join(QStringLiteral(", ")));
}

QString ratiosLine(const talveron::relations::EmpiricalResults &r)
{
    QStringList ratios;
    if (r.t3OverT21)
        ratios << tr("T3/T21 %1").arg(qt(NumberFormat::fixed(2).text(*r.t3OverT21)));
    if (r.t38OverT21)
        ratios << tr("T38/T21 %1").arg(qt(NumberFormat::fixed(2).text(*r.t38OverT21)));
    return ratios.join(QStringLiteral(", "))
        + (r.possibleHeliumLoss ? tr("; possible 3He loss") : QString());
}

QString bernLine(const talveron::relations::EmpiricalResults &r)
{
    QString bern
        = tr("Bern line (3He/21Ne)c %1").arg(qt(NumberFormat::general(4).text(*r.bernRatio)));
    if (r.measuredHeliumNeon)
        bern += tr(", measured %1").arg(qt(NumberFormat::general(4).text(*r.measuredHeliumNeon)));
    return bern;
}

QString gridLine(const talveron::relations::EmpiricalResults &r)
{
    QString grid = tr("Grid P(21Ne) at the best row %1")
                       .arg(qt(NumberFormat::general(5).text(*r.gridP21->best)));
    if (r.gridP21->rows > 0)
        grid += tr(", %1 over the %n rows that fit", nullptr, static_cast<int>(r.gridP21->rows))
                    .arg(qt(r.gridP21->fitting.text(NumberFormat::general(4))));
    if (const talveron::relations::EmpiricalNuclide *neon = r.nuclide("21Ne"))
        grid += QLatin1Char(' ') + unitsText(*neon->relation);
    return grid;
}

} // namespace

QString EmpiricalRatesGroup::_describe(const talveron::relations::EmpiricalResults &r)
{
    QStringList lines;
    lines << headLine(r);
    QStringList outside;
    QStringList spans;
    for (const talveron::relations::EmpiricalNuclide &nuclide : r.nuclides)
        lines << nuclideLine(nuclide, outside, spans);
    // The flag once for all the nuclides it concerns, with the calibrations' spans.
    if (!outside.isEmpty())
        lines << outsideLine(outside, spans);
    if (r.t3OverT21 || r.t38OverT21)
        lines << ratiosLine(r);
    if (r.bernRatio)
        lines << bernLine(r);
    if (r.gridP21 && r.gridP21->best)
        lines << gridLine(r);
    for (const std::string &note : r.notes)
        lines << qt(note);
    return lines.join(QLatin1Char('\n'));
}
