/*
 * Takes tick positions from the base class and writes its own labels, dividing by a common power
 * of ten when the ticks are very large or very small. generate() chooses that exponent and keeps
 * it in m_exponent, where factorText() finds it for display elsewhere, so the factor text matches
 * the labels only after generate() has run for the current range. The number of decimals comes
 * from the tick spacing, so neighbouring labels stay distinct.
 */
#include "ui/results/plot/scientific_axis_ticker.h"

#include <algorithm>
#include <cmath>

namespace {

const QChar kMinus(0x2212);

// The fewest decimals that write every multiple of `step` exactly (up to rounding noise).
int decimalsFor(double step)
{
    // Written as a negation so that NaN is caught along with zero and negative steps.
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        // A step of 0.25 scales to 0.25, 2.5 and 25, and the first whole number gives 2 decimals.
        // The tolerance grows with the scaled value, as its rounding error does.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return decimals;
    }
    return 12;
}

QString plainLabel(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // No "-0.0" for a tick that sits on zero up to rounding noise.
    bool allZero = true;
    // Judged on the rounded text, not the value: -0.04 at one decimal becomes "-0.0" and loses its
    // sign, while "-0.1" keeps it.
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (allZero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, kMinus);
    return text;
}

} // namespace

ScientificAxisTicker::ScientificAxisTicker(int lowPower, int highPower)
    : m_lowPower(lowPower), m_highPower(highPower)
{ }

void ScientificAxisTicker::setPowerLimits(int lowPower, int highPower)
{
    m_lowPower = lowPower;
    m_highPower = highPower;
}

QString ScientificAxisTicker::powerOfTenText(int exponent)
{
    static const QChar kSuperscriptDigits[]
        = { QChar(0x2070), QChar(0x00B9), QChar(0x00B2), QChar(0x00B3), QChar(0x2074),
              QChar(0x2075), QChar(0x2076), QChar(0x2077), QChar(0x2078), QChar(0x2079) };
    QString text = QStringLiteral("10");
    if (exponent < 0)
        text += QChar(0x207B);
    // The sign is already written, so the text holds digits alone and each digitValue() is a valid
    // index from 0 to 9.
    const QString digits = QString::number(std::abs(exponent));
    for (const QChar digit : digits)
        text += kSuperscriptDigits[digit.digitValue()];
    return text;
}

QString ScientificAxisTicker::factorText() const
{
    if (m_exponent == 0)
        return QString();
    return QChar(0x00D7) + powerOfTenText(m_exponent);
}

void ScientificAxisTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
    int precision, QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    // The null label pointer keeps the base class from making labels that would be replaced below.
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, nullptr);

    // The order of magnitude of the largest visible tick (of the range ends when no tick is
    // visible) decides whether the labels carry a common factor.
    double largest = 0.0;
    for (const double tick : ticks)
        largest = std::max(largest, std::abs(tick));
    if (ticks.isEmpty())
        largest = std::max(std::abs(range.lower), std::abs(range.upper));
    int magnitude = 0;
    if (largest > 0 && std::isfinite(largest))
        magnitude = static_cast<int>(std::floor(std::log10(largest)));
    // With limits -2 and 2, a largest tick of 250 has magnitude 2 and gets the factor, while 50
    // has magnitude 1 and stays plain. This is set even when no labels are requested.
    m_exponent = (magnitude <= m_lowPower || magnitude >= m_highPower) ? magnitude : 0;

    if (!tickLabels)
        return;
    const double scale = std::pow(10.0, m_exponent);
    double step = 0.0;
    if (ticks.size() >= 2)
        step = (ticks.last() - ticks.first()) / (ticks.size() - 1);
    else
        step = getTickStep(range);
    // Ticks 0, 50, 100 and 150 have scale 100, so the step 0.5 needs one decimal: 0.0, 0.5, 1.0,
    // 1.5.
    const int decimals = decimalsFor(step / scale);
    tickLabels->clear();
    tickLabels->reserve(ticks.size());
    for (const double tick : ticks)
        tickLabels->append(plainLabel(tick / scale, decimals));
}
