#pragma once

#include <string>

// What each results column holds in words, as its header's tip tells it: the quantity, how it is
// worked out and its units. Each saying takes the two words a column gives it (ColumnTip: its
// isotopes, quantity or units, as named below) and ignores a word it does not need, so that no
// reader has to guess a column's meaning back from its header text.
namespace talveron::column_tips {

// "10^9*ccSTP/g/Ma" in words: "in ccSTP/g/Ma, shown multiplied by 10^9: ...".
std::string unitsInWords(const std::string &units);

std::string radius(const std::string &, const std::string &);
std::string depthStart(const std::string &, const std::string &);
std::string depthStop(const std::string &, const std::string &);
std::string depthStartPerArea(const std::string &, const std::string &);
std::string depthStopPerArea(const std::string &, const std::string &);
// The reference isotope's rate in the table's `units`, or the measured ratio's.
std::string calculatedRate(const std::string &isotope, const std::string &units);
std::string calculatedRatio(const std::string &numerator, const std::string &denominator);
// Empty `units`: the difference of a ratio.
std::string difference(const std::string &units, const std::string &);
std::string percent(const std::string &, const std::string &);
std::string sigmaDistance(const std::string &, const std::string &);
std::string secondSigmaDistance(const std::string &quantity, const std::string &);
std::string age(const std::string &isotope, const std::string &);
std::string ageSigma(const std::string &, const std::string &);
// One isotope's rate, of the first database or the companion.
std::string isotopeRate(const std::string &isotope, const std::string &units);

// A measured activity of `radionuclide` and, for a pair, the stable nuclide produced with it.
std::string saturatedRate(const std::string &radionuclide, const std::string &);
std::string activityRatio(const std::string &radionuclide, const std::string &);
std::string saturationState(const std::string &radionuclide, const std::string &);
std::string terrestrialAge(const std::string &radionuclide, const std::string &);
std::string terrestrialAgeSigma(const std::string &, const std::string &);
std::string shortExposureAge(const std::string &radionuclide, const std::string &);
std::string shortExposureAgeSigma(const std::string &radionuclide, const std::string &);
std::string pairProductionRatio(const std::string &stable, const std::string &radionuclide);
std::string pairAge(const std::string &stable, const std::string &radionuclide);
std::string pairAgeSigma(const std::string &stable, const std::string &radionuclide);

// The age concordance: one stable nuclide's age ("T21", "21Ne"), its σ, the ratio of two ages.
std::string concordanceAge(const std::string &label, const std::string &isotope);
std::string concordanceAgeSigma(const std::string &label, const std::string &isotope);
std::string concordanceRatio(const std::string &numerator, const std::string &denominator);

// The internal σ of an age whose external σ column is headed `externalHeader`.
std::string internalSigma(const std::string &externalHeader, const std::string &);

} // namespace talveron::column_tips
