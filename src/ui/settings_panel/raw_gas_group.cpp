#include "ui/settings_panel/raw_gas_group.h"

#include "core/number_format.h"
#include "data/calculation/raw_gas_feed.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace talveron::keys;
using talveron::JsonValue;

constexpr double kTop = 1.0e30;
constexpr int kDecimals = 15;

QString numberText(double value)
{
    return QString::fromStdString(talveron::NumberFormat::general(4).text(value));
}

QString withSigma(const talveron::deconvolution::Uncertain &value)
{
    // σ to two significant digits, as a lab quotes it.
    return value.sigma > 0.0
        ? numberText(value.value) + QStringLiteral(" ± ") + QString::number(value.sigma, 'g', 2)
        : numberText(value.value);
}

} // namespace

const std::vector<const char *> &RawGasGroup::keys()
{
    static const std::vector<const char *> all
        = { kRawGasNe22, kRawGasNe22Sigma, kRawGasNe20Ne22, kRawGasNe20Ne22Sigma, kRawGasNe21Ne22,
              kRawGasNe21Ne22Sigma, kRawGasNeCorrelation, kRawGasTrappedNe,
              kRawGasCosmogenicNe20Ne22, kRawGasFeedsMeasured, kRawGasAr38, kRawGasAr38Sigma,
              kRawGasAr36Ar38, kRawGasAr36Ar38Sigma, kRawGasTrappedAr, kRawGasCosmogenicAr36Ar38,
              kRawGasHe3, kRawGasHe3Sigma, kRawGasHe4, kRawGasHe4Sigma, kRawGasTrappedHe };
    return all;
}

QComboBox *RawGasGroup::_end_member_selector(const char *key, const char *quantity, bool noneItem,
    const QString &accessible, const QString &tip)
{
    auto *box = new QComboBox(body);
    box->setToolTip(tip);
    box->setAccessibleName(accessible);
    box->addItem(noneItem ? tr("none") : QStringLiteral("—"), QString());
    if (m_library)
        for (const talveron::deconvolution::EndMember &member : m_library->members())
            if (member.kind == talveron::deconvolution::EndMemberKind::Trapped
                && member.find(quantity))
                box->addItem(
                    QString::fromStdString(member.name), QString::fromStdString(member.id));
    const QString stored = QString::fromStdString(settings().text(key));
    int shown = box->findData(stored);
    if (shown < 0 && !stored.isEmpty()) {
        // An id the library lacks stays shown, so that the record is not changed behind the user.
        box->addItem(stored, stored);
        shown = box->count() - 1;
    }
    box->setCurrentIndex(std::max(shown, 0));
    connect(box, &QComboBox::activated, this, [this, box, key] {
        _store(key, box->currentData().toString(), box);
        emit changed();
    });
    return box;
}

RawGasGroup::RawGasGroup(talveron::Settings &settings,
    const talveron::deconvolution::EndMemberLibrary *library, QWidget *parent)
    : OptionalInputsGroup(tr("Measured noble gases"),
        tr("Show or hide the measured neon, argon and helium, separated into trapped and "
           "cosmogenic parts with an end-member library; the separated values feed the inputs "
           "left empty"),
        settings, parent),
      m_library(library)
{
    const QString amountUnits = tr("in the units of the age concordance (ccSTP/g unless chosen "
                                   "there)");
    const auto field = [&](const char *key, const QString &accessible, const QString &tip) {
        QLineEdit *edit = _number_field(key, kTop, kDecimals, tip);
        edit->setAccessibleName(accessible);
        edit->setText(_number_text(key));
        return edit;
    };
    const auto sigma = [&](const char *key, const QString &of) {
        return field(key, tr("1σ of %1").arg(of),
            tr("Absolute 1σ of %1, in its units; empty: none").arg(of));
    };
    QLineEdit *ne22 = field(kRawGasNe22, tr("Measured 22Ne"),
        tr("Measured 22Ne %1; with it the separated 21Ne_c, 22Ne_c and 20Ne_t are amounts")
            .arg(amountUnits));
    QLineEdit *ne22Sigma = sigma(kRawGasNe22Sigma, QStringLiteral("22Ne"));
    QLineEdit *ne20 = field(
        kRawGasNe20Ne22, tr("Measured 20Ne/22Ne"), tr("Measured 20Ne/22Ne (atom ratio, unitless)"));
    QLineEdit *ne20Sigma = sigma(kRawGasNe20Ne22Sigma, QStringLiteral("20Ne/22Ne"));
    QLineEdit *ne21 = field(
        kRawGasNe21Ne22, tr("Measured 21Ne/22Ne"), tr("Measured 21Ne/22Ne (atom ratio, unitless)"));
    QLineEdit *ne21Sigma = sigma(kRawGasNe21Ne22Sigma, QStringLiteral("21Ne/22Ne"));
    QLineEdit *neCorrelation = _number_field(kRawGasNeCorrelation, 1.0, 4,
        tr("Correlation of the errors of 20Ne/22Ne and 21Ne/22Ne, 0 to 1 (a negative one as a "
           "samples file column); empty: 0. It tilts the 1σ ellipse and enters every σ"));
    neCorrelation->setAccessibleName(tr("Correlation of the neon ratios' errors"));
    neCorrelation->setText(_number_text(kRawGasNeCorrelation));
    QComboBox *trappedNe = _end_member_selector(kRawGasTrappedNe, "ne20_22", false,
        tr("Trapped neon end-member"),
        tr("The trapped neon mixed with the cosmogenic: its 20Ne/22Ne and 21Ne/22Ne (with their "
           "σ and source) come from the end-member library"));
    QLineEdit *neCosmogenic = field(kRawGasCosmogenicNe20Ne22, tr("Cosmogenic 20Ne/22Ne"),
        tr("The assumed cosmogenic (20Ne/22Ne)c (unitless); empty: the library's, 0.85 in "
           "0.80–0.90"));
    checkbox_feeds_measured
        = new QCheckBox(tr("Separated (22Ne/21Ne)c as the measured ratio"), body);
    checkbox_feeds_measured->setToolTip(
        tr("Replaces the measured value above by the separated (22Ne/21Ne)c and its σ while the "
           "measured quantity is 22Ne/21Ne; unticked, the value typed above is used"));
    checkbox_feeds_measured->setAccessibleName(tr("Separated 22Ne/21Ne as the measured ratio"));
    checkbox_feeds_measured->setChecked(this->settings().flag(kRawGasFeedsMeasured));
    connect(checkbox_feeds_measured, &QCheckBox::clicked, this, [this](bool checked) {
        this->settings().set(kRawGasFeedsMeasured, JsonValue(checked));
        emit changed();
    });
    QLineEdit *ar38
        = field(kRawGasAr38, tr("Measured 38Ar"), tr("Measured 38Ar %1").arg(amountUnits));
    QLineEdit *ar38Sigma = sigma(kRawGasAr38Sigma, QStringLiteral("38Ar"));
    QLineEdit *ar36 = field(
        kRawGasAr36Ar38, tr("Measured 36Ar/38Ar"), tr("Measured 36Ar/38Ar (atom ratio, unitless)"));
    QLineEdit *ar36Sigma = sigma(kRawGasAr36Ar38Sigma, QStringLiteral("36Ar/38Ar"));
    QComboBox *trappedAr = _end_member_selector(kRawGasTrappedAr, "ar36_38", false,
        tr("Trapped argon end-member"), tr("The trapped argon: its 36Ar/38Ar from the library"));
    QLineEdit *arCosmogenic = field(kRawGasCosmogenicAr36Ar38, tr("Cosmogenic 36Ar/38Ar"),
        tr("The assumed cosmogenic (36Ar/38Ar)c (unitless); empty: the library's, 0.65 in "
           "0.63–0.67"));
    QLineEdit *he3 = field(kRawGasHe3, tr("Measured 3He"), tr("Measured 3He %1").arg(amountUnits));
    QLineEdit *he3Sigma = sigma(kRawGasHe3Sigma, QStringLiteral("3He"));
    QLineEdit *he4 = field(kRawGasHe4, tr("Measured 4He"),
        tr("Measured 4He %1; with a trapped helium end-member and no 22Ne, all of it is taken as "
           "trapped (3He_c then is a lower bound)")
            .arg(amountUnits));
    QLineEdit *he4Sigma = sigma(kRawGasHe4Sigma, QStringLiteral("4He"));
    QComboBox *trappedHe
        = _end_member_selector(kRawGasTrappedHe, "he3_he4", true, tr("Trapped helium end-member"),
            tr("none: 3He_c is the measured 3He (ordinary chondrites); an end-member: its 3He/4He "
               "with the trapped 4He from the neon's trapped 20Ne and its 4He/20Ne (needs 22Ne)"));

    label_feed = new QLabel(body);
    label_feed->setObjectName(QStringLiteral("label_raw_gas_feed"));
    label_feed->setAccessibleName(tr("What the separation feeds"));
    label_feed->setWordWrap(true);
    label_feed->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QVBoxLayout *layout = body_layout();
    const auto plusMinus = [this] { return new QLabel(QStringLiteral("±"), body); };
    // The amounts' rows name their units, the concordance's, which show_feed keeps current.
    const auto amountRow
        = [this, layout](const char *nuclide, std::initializer_list<QWidget *> row) {
              QHBoxLayout *line = _row(QString(), row);
              m_amountLabels.append({ qobject_cast<QLabel *>(line->itemAt(0)->widget()), nuclide });
              layout->addLayout(line);
          };
    amountRow("22Ne", { ne22, plusMinus(), ne22Sigma });
    layout->addLayout(_row(tr("20Ne/22Ne:"), { ne20, plusMinus(), ne20Sigma }));
    layout->addLayout(_row(tr("21Ne/22Ne:"), { ne21, plusMinus(), ne21Sigma }));
    layout->addLayout(_row(tr("Correlation:"), { neCorrelation }));
    layout->addLayout(_row(tr("Trapped Ne:"), { trappedNe }));
    layout->addLayout(_row(tr("(20Ne/22Ne)c:"), { neCosmogenic }));
    layout->addWidget(checkbox_feeds_measured);
    amountRow("38Ar", { ar38, plusMinus(), ar38Sigma });
    layout->addLayout(_row(tr("36Ar/38Ar:"), { ar36, plusMinus(), ar36Sigma }));
    layout->addLayout(_row(tr("Trapped Ar:"), { trappedAr }));
    layout->addLayout(_row(tr("(36Ar/38Ar)c:"), { arCosmogenic }));
    amountRow("3He", { he3, plusMinus(), he3Sigma });
    amountRow("4He", { he4, plusMinus(), he4Sigma });
    layout->addLayout(_row(tr("Trapped He:"), { trappedHe }));
    layout->addWidget(label_feed);

    _name_controls({
        { ne22, "numerical_raw_ne22" },
        { ne22Sigma, "numerical_raw_ne22_sigma" },
        { ne20, "numerical_raw_ne20_22" },
        { ne20Sigma, "numerical_raw_ne20_22_sigma" },
        { ne21, "numerical_raw_ne21_22" },
        { ne21Sigma, "numerical_raw_ne21_22_sigma" },
        { neCorrelation, "numerical_raw_ne_correlation" },
        { trappedNe, "dropdown_trapped_ne" },
        { neCosmogenic, "numerical_cosmogenic_ne20_22" },
        { checkbox_feeds_measured, "checkbox_raw_gas_feeds_measured" },
        { ar38, "numerical_raw_ar38" },
        { ar38Sigma, "numerical_raw_ar38_sigma" },
        { ar36, "numerical_raw_ar36_38" },
        { ar36Sigma, "numerical_raw_ar36_38_sigma" },
        { trappedAr, "dropdown_trapped_ar" },
        { arCosmogenic, "numerical_cosmogenic_ar36_38" },
        { he3, "numerical_raw_he3" },
        { he3Sigma, "numerical_raw_he3_sigma" },
        { he4, "numerical_raw_he4" },
        { he4Sigma, "numerical_raw_he4_sigma" },
        { trappedHe, "dropdown_trapped_he" },
    });
    // Each edit is a handled change, which tells the group again (MeasurementGroups).
    show_feed(talveron::CalculationInputs::fromSettings(this->settings()));
    fold_unless_given(keys());
}

void RawGasGroup::show_feed(const talveron::CalculationInputs &given)
{
    talveron::CalculationInputs inputs = given;
    const QString units = QString::fromStdString(talveron::rawGasUnits(inputs));
    for (const auto &[label, nuclide] : m_amountLabels)
        label->setText(tr("%1 (%2):").arg(QLatin1String(nuclide), units));
    if (!inputs.rawGas.given()) {
        label_feed->setText(tr("Nothing measured here: every input is taken as typed."));
        return;
    }
    if (!m_library) {
        label_feed->setText(tr("No end-member library could be read: nothing is separated."));
        return;
    }
    const std::optional<talveron::RawGasFeed> feed = talveron::feedRawGas(inputs, *m_library);
    QStringList lines;
    if (feed->separation.problem)
        lines.append(
            tr("Not separated: %1").arg(QString::fromStdString(feed->separation.problem->message)));
    const talveron::deconvolution::RawGasSeparation &separation = feed->separation;
    // The separated values themselves, each with its σ.
    QStringList values;
    const auto add = [&values](const QString &name, const talveron::deconvolution::Uncertain &value,
                         const QString &units) {
        if (std::isfinite(value.value))
            values.append(name + QStringLiteral(" = ") + withSigma(value) + units);
    };
    const QString amounts
        = QStringLiteral(" ") + QString::fromStdString(talveron::rawGasUnits(inputs));
    if (separation.neon && separation.neon->ok) {
        const talveron::deconvolution::NeonDeconvolution &ne = *separation.neon;
        add(tr("f22"), ne.f22.result, QString());
        add(tr("(22Ne/21Ne)c"), ne.ne22_21c.result, QString());
        add(tr("21Ne_c"), ne.ne21c.result, amounts);
        add(tr("22Ne_c"), ne.ne22c.result, amounts);
        add(tr("20Ne_t"), ne.ne20t.result, amounts);
    }
    if (separation.argon && separation.argon->ok) {
        add(tr("f38"), separation.argon->f38.result, QString());
        add(tr("38Ar_c"), separation.argon->ar38c.result, amounts);
        add(tr("36Ar_c"), separation.argon->ar36c.result, amounts);
    }
    if (const std::optional<talveron::deconvolution::Uncertain> he3c = separation.he3c())
        add(tr("3He_c"), *he3c, amounts);
    if (!values.isEmpty())
        lines.append(tr("Separated: %1.").arg(values.join(QStringLiteral("; "))));
    for (const std::string &refusal : separation.refusals())
        lines.append(tr("Refused: %1").arg(QString::fromStdString(refusal)));
    for (const std::string &flag : separation.flags())
        lines.append(QString::fromStdString(flag));
    // Each fed input by what it is in the window, with the value it took.
    const auto fedText = [&](talveron::Slot slot) -> QString {
        const talveron::TypedMeasurement &fed
            = talveron::measurementOf(talveron::measurementSlot(slot), inputs);
        const QString value = withSigma({ fed.value.value_or(0.0), fed.sigma.value_or(0.0) });
        const QString units = QString::fromStdString(fed.units.value_or(std::string()));
        switch (slot) {
        case talveron::Slot::Measured:
            return tr("measured ratio (%1)c %2")
                .arg(QString::fromStdString(inputs.isotopeA + "/" + inputs.isotopeB), value);
        case talveron::Slot::Second:
            return tr("second ratio %1").arg(value);
        case talveron::Slot::Concentration:
            return tr("%1 concentration of the exposure age %2 %3")
                .arg(QString::fromStdString(inputs.ageIsotope), value, units);
        default:
            return tr("concordance %1 %2 %3")
                .arg(QString::fromLatin1(talveron::measurementSlot(slot).fixedIsotope), value,
                    units);
        }
    };
    QStringList fed;
    for (const talveron::Slot slot : feed->fed)
        fed.append(fedText(slot));
    if (feed->shieldingRatio) {
        const talveron::RelationInputs &x = inputs.relations;
        fed.append(tr("shielding ratio x = (22Ne/21Ne)c of the empirical relations %1")
                       .arg(withSigma({ x.shieldingRatio.value_or(0.0),
                           x.shieldingRatioSigma.value_or(0.0) })));
    }
    if (!fed.isEmpty())
        lines.append(tr("Fed from the separation: %1.").arg(fed.join(QStringLiteral("; "))));
    else if (!separation.problem)
        lines.append(tr("Feeds nothing: each input it could give is typed above or elsewhere."));
    for (const std::string &pick : separation.picks)
        lines.append(tr("Picked: %1").arg(QString::fromStdString(pick)));
    label_feed->setText(lines.join(QLatin1Char('\n')));
}
