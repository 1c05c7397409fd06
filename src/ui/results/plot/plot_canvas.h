#pragma once

#include <qcustomplot.h>

#include <QSharedPointer>

#include <optional>
#include <vector>

class AxisFactorLabel;
class ScientificAxisTicker;

// The figure: one set of axes with a title, lines drawn as curves that keep their point order,
// a legend in the corner that covers the fewest points, margins kept as fractions of the
// widget, a scientific vertical axis and tight fitting to the data of all lines.
class PlotCanvas : public QCustomPlot
{
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget *parent = nullptr);

    // A figure of 6.4 x 4.8 inches at 100 dots per inch, so that layouts give the plot room.
    QSize sizeHint() const override { return QSize(640, 480); }

    QCPAxisRect *axes() const { return axisRect(); }
    QCPTextElement *titleElement() const { return m_title; }
    AxisFactorLabel *yFactorLabel() const { return m_yFactor; }
    const QSharedPointer<ScientificAxisTicker> &yTicker() const { return m_yTicker; }

    // Removes the lines, the legend, the title and axis texts, the grid and the tick settings;
    // the figure and axes backgrounds stay.
    void clearAxes();
    // A solid line through the points in the given order. Non-finite values leave a gap.
    QCPCurve *addLine(const std::vector<double> &x, const std::vector<double> &y);
    // The lines in drawing order.
    QList<QCPCurve *> lines() const;

    void setTitle(const QString &title);
    QString title() const;
    // Vertical tick labels with a common factor once the order of magnitude reaches a limit.
    void setScientificY(int lowPower, int highPower);
    void setMinorTicks(bool on);
    // Edges of the axes as fractions of the widget, measured from its left and bottom, as
    // minimums: labels that need more room get it.
    void setMarginFractions(double left, double right, double top, double bottom);
    // The legend lists exactly `entries`, in that order; no entries hide it.
    void setLegendEntries(const QList<QCPCurve *> &entries);

    // Where the legend goes. Automatic: inside the axes in the corner that covers nothing, below
    // them when every corner would cover a line, a band or too much height; Inside: always in
    // the corner that covers least; Outside: always below; Hidden: not drawn.
    enum class LegendMode { Automatic, Inside, Outside, Hidden };
    void setLegendMode(LegendMode mode);
    LegendMode legendMode() const { return m_legendMode; }
    // Where the legend went at the last redraw.
    Qt::Alignment legendCorner() const { return m_legendCorner; }
    // Whether the legend stands below the axes, in as many columns as their width holds,
    // because inside them it would cover too much of the data.
    bool legendBelow() const { return m_legendHolder != nullptr; }
    // A text in the middle of the axes, for when there is nothing to draw; empty hides it.
    void setNotice(const QString &text);
    QCPItemText *notice() const { return m_notice; }

    // Limits of the finite data of all lines, hidden ones included; absent without any.
    std::optional<QCPRange> xDataLimits() const;
    std::optional<QCPRange> yDataLimits() const;
    // Both axes to the data limits, without margin.
    void fitTight();
    // Sets a range that is always valid: a zero span is widened around its value; a range
    // that still is not usable (non-finite ends, absurd magnitudes) leaves the axis unchanged.
    static bool setSafeRange(QCPAxis *axis, double lower, double upper);
    static QCPRange nonsingular(double lower, double upper);

protected:
    // Margins first, then the legend's corner from the laid-out axes.
    void updateLayout() override;

private:
    void applyMarginFractions();
    // Returns whether the legend moved to another corner; `covered` receives how much of the
    // drawing it covers there.
    bool placeLegend(int *covered = nullptr);
    // Inside the axes while one column of entries takes at most half their height, below them
    // otherwise; returns whether the layout changed.
    bool arrangeLegend();
    void moveLegendInside();
    void moveLegendBelow();
    // As many depth ticks as fit without their labels running together; returns whether the
    // count changed.
    bool fitTickCount();
    // A vertical label longer than the axes are high (a small saved figure) goes on two lines,
    // broken before its units; returns whether it changed.
    bool fitYLabel();

    QCPTextElement *m_title = nullptr;
    QSharedPointer<ScientificAxisTicker> m_yTicker;
    AxisFactorLabel *m_yFactor = nullptr;
    QCPItemText *m_notice = nullptr;
    // The layout cell that holds the legend while it stands below the axes.
    QCPLayoutGrid *m_legendHolder = nullptr;
    // The legend's look inside the axes, restored when it moves back there.
    QSize m_insideIconSize;
    QFont m_insideFont;
    double m_left = 0.0, m_right = 1.0, m_top = 1.0, m_bottom = 0.0;
    Qt::Alignment m_legendCorner = Qt::AlignTop | Qt::AlignRight;
    LegendMode m_legendMode = LegendMode::Automatic;
    bool m_hasEntries = false;
    // Whether the legend, inside the axes, covered some of the drawing when last judged, and
    // what it was judged on: judged again once the size, the ranges or the entries change.
    bool m_insideCovers = false;
    struct CoverKey
    {
        QRect viewport;
        QCPRange x, y;
        int generation = -1;
        bool operator==(const CoverKey &o) const
        {
            return viewport == o.viewport && x == o.x && y == o.y && generation == o.generation;
        }
    };
    CoverKey m_coverJudged;
    // The vertical label as set, before any line break of fitYLabel.
    QString m_yLabel;
    int m_generation = 0;
    CoverKey coverKey() const;
};
