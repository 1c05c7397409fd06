#include "batch/suite_plot.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace talveron::batch {

namespace {

// Coordinates in millimetres, written with two decimals (10 µm).
std::string mm(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string tickText(double value, double step)
{
    // As many decimals as the step needs, no more.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    char text[32];
    std::snprintf(
        text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-9 ? 0.0 : value);
    return text;
}

} // namespace

std::vector<double> niceTicks(double low, double high)
{
    std::vector<double> ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || high <= low)
        return ticks;
    const double raw = (high - low) / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double factor : { 1.0, 2.0, 5.0, 10.0 })
        if (factor * power >= raw) {
            step = factor * power;
            break;
        }
    for (double tick = std::ceil(low / step - 1e-9) * step; tick <= high + step * 1e-9;
         tick += step)
        ticks.push_back(tick);
    return ticks;
}

std::string suitePlotSvg(const AgeDistribution &distribution, const SuitePlotOptions &options)
{
    const double width = options.widthMm;
    const double height = options.heightMm;
    // The plotting area, leaving room for the ticks' numbers and the labels (7 pt ≈ 2.5 mm).
    const double left = 12.0;
    const double right = width - 3.0;
    const double top = 3.0;
    const double bottom = height - 9.5;
    const double rugHeight = 2.5;

    const KernelDensity &density = distribution.density;
    const Histogram &histogram = distribution.histogram;
    double xLow = density.x.empty() ? 0.0 : density.x.front();
    double xHigh = density.x.empty() ? 1.0 : density.x.back();
    if (!histogram.edges.empty()) {
        xLow = std::min(xLow, histogram.edges.front());
        xHigh = std::max(xHigh, histogram.edges.back());
    }
    if (!(xHigh > xLow)) {
        xLow -= 1.0;
        xHigh += 1.0;
    }
    double yHigh = 0.0;
    for (const double value : density.density)
        if (std::isfinite(value))
            yHigh = std::max(yHigh, value);
    for (const double value : histogram.density)
        if (std::isfinite(value))
            yHigh = std::max(yHigh, value);
    yHigh = yHigh > 0.0 ? yHigh * 1.05 : 1.0;
    // The rug sits below the axis's zero, inside the frame.
    const double plotBottom = bottom - rugHeight - 1.0;
    const auto xAt = [&](double x) { return left + (x - xLow) / (xHigh - xLow) * (right - left); };
    const auto yAt = [&](double y) { return plotBottom - y / yHigh * (plotBottom - top); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
        + mm(width) + "mm\" height=\"" + mm(height) + "mm\" viewBox=\"0 0 " + mm(width) + " "
        + mm(height) + "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"2.47\">\n";
    svg += "<title>Age distribution of " + std::to_string(distribution.rug.size())
        + " ages</title>\n";
    svg += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + mm(width) + "\" height=\""
        + mm(height) + "\" fill=\"white\"/>\n";

    // The histogram, on the density's scale.
    svg += "<g class=\"histogram\" fill=\"#1f77b4\" fill-opacity=\"0.25\" stroke=\"white\" "
           "stroke-width=\"0.15\">\n";
    for (std::size_t bin = 0; bin < histogram.density.size() && bin + 1 < histogram.edges.size();
         ++bin) {
        const double x0 = xAt(histogram.edges[bin]);
        const double x1 = xAt(histogram.edges[bin + 1]);
        const double y = yAt(histogram.density[bin]);
        svg += "<rect class=\"bar\" x=\"" + mm(x0) + "\" y=\"" + mm(y) + "\" width=\""
            + mm(std::max(0.0, x1 - x0)) + "\" height=\"" + mm(std::max(0.0, plotBottom - y))
            + "\"/>\n";
    }
    svg += "</g>\n";

    // The density curve.
    std::string points;
    for (std::size_t i = 0; i < density.x.size() && i < density.density.size(); ++i)
        if (std::isfinite(density.density[i]))
            points += (points.empty() ? "" : " ") + mm(xAt(density.x[i])) + ","
                + mm(yAt(density.density[i]));
    svg += "<polyline class=\"density\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"0.35\" "
           "points=\""
        + points + "\"/>\n";

    // The rug: one tick per age.
    svg += "<g class=\"rug\" stroke=\"black\" stroke-width=\"0.2\">\n";
    for (const RugMark &mark : distribution.rug) {
        if (!std::isfinite(mark.value))
            continue;
        const double x = xAt(mark.value);
        svg += "<line x1=\"" + mm(x) + "\" y1=\"" + mm(bottom - rugHeight) + "\" x2=\"" + mm(x)
            + "\" y2=\"" + mm(bottom) + "\"/>\n";
    }
    svg += "</g>\n";

    // The frame, the ticks and their numbers.
    svg += "<g class=\"axes\" stroke=\"black\" stroke-width=\"0.2\" fill=\"none\">\n";
    svg += "<rect x=\"" + mm(left) + "\" y=\"" + mm(top) + "\" width=\"" + mm(right - left)
        + "\" height=\"" + mm(bottom - top) + "\"/>\n";
    const std::vector<double> xTicks = niceTicks(xLow, xHigh);
    const std::vector<double> yTicks = niceTicks(0.0, yHigh);
    for (const double tick : xTicks)
        svg += "<line x1=\"" + mm(xAt(tick)) + "\" y1=\"" + mm(bottom) + "\" x2=\"" + mm(xAt(tick))
            + "\" y2=\"" + mm(bottom + 1.0) + "\"/>\n";
    for (const double tick : yTicks)
        svg += "<line x1=\"" + mm(left - 1.0) + "\" y1=\"" + mm(yAt(tick)) + "\" x2=\"" + mm(left)
            + "\" y2=\"" + mm(yAt(tick)) + "\"/>\n";
    svg += "</g>\n<g class=\"labels\" fill=\"black\">\n";
    const double xStep = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 1.0;
    const double yStep = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : 1.0;
    for (const double tick : xTicks)
        svg += "<text class=\"tick\" x=\"" + mm(xAt(tick)) + "\" y=\"" + mm(bottom + 3.6)
            + "\" text-anchor=\"middle\">" + tickText(tick, xStep) + "</text>\n";
    for (const double tick : yTicks)
        svg += "<text class=\"tick\" x=\"" + mm(left - 1.6) + "\" y=\"" + mm(yAt(tick) + 0.85)
            + "\" text-anchor=\"end\">" + tickText(tick, yStep) + "</text>\n";
    svg += "<text class=\"xlabel\" x=\"" + mm((left + right) / 2) + "\" y=\"" + mm(height - 1.6)
        + "\" text-anchor=\"middle\">" + escaped(options.xLabel) + "</text>\n";
    svg += "<text class=\"ylabel\" transform=\"translate(" + mm(2.8) + " "
        + mm((top + plotBottom) / 2) + ") rotate(-90)\" text-anchor=\"middle\">"
        + escaped(options.yLabel) + "</text>\n";
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace talveron::batch
