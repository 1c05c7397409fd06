#pragma once

#include <qcustomplot.h>

// Tick labels in scientific style: when the order of magnitude of the visible ticks is at or
// below the low power limit, or at or above the high one, the labels show mantissas and the
// common factor (for example ×10⁻⁹) is offered once through factorText(); otherwise the labels
// are plain numbers. All labels of an axis show the same number of decimals.
class ScientificAxisTicker : public QCPAxisTicker
{
public:
    explicit ScientificAxisTicker(int lowPower = -2, int highPower = 2);

    void setPowerLimits(int lowPower, int highPower);
    // The exponent of the common factor of the last generated ticks; 0 when labels are plain.
    int exponent() const { return m_exponent; }
    // "×10⁻⁹" and the like, or an empty text when the labels are plain.
    QString factorText() const;

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
        QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override;

    // 10 with `exponent` written in superscript digits: "10⁻⁹".
    static QString powerOfTenText(int exponent);

private:
    int m_lowPower;
    int m_highPower;
    int m_exponent = 0;
};
