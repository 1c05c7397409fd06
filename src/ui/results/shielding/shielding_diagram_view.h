#pragma once

#include "data/fit/shielding_diagram.h"
#include "data/results/result_assembly.h"
#include "ui/results/plot/radius_colors.h"

#include <qcustomplot.h>

#include <QList>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class FlowLayout;
class JournalFigureStyle;
class NavigationToolbar;
class PlotCanvas;
class QComboBox;
class QLabel;

// One quantity of the database against another, each an isotope's rate or a ratio of two: one
// curve per radius through its depths in the rate plot's colours, the depths marked along each
// curve, and the measured point with its 1σ both ways when both quantities are measured. A note
// under the figure says when the curves do not reach the point. Saved with the rate plot's
// toolbar, at the same choice of sizes.
class ShieldingDiagramView : public QWidget
{
    Q_OBJECT
public:
    explicit ShieldingDiagramView(QWidget *parent = nullptr);
    ~ShieldingDiagramView() override;
    // Small, so that the tab never widens the views' side of the splitter.
    QSize sizeHint() const override { return QSize(320, 240); }

    // Rebuilds the diagram from the results of a handled change. The quantities the user chose
    // stay while the table still has their isotopes; otherwise the defaults are taken.
    void showResults(const talveron::AssembledResults &results);
    // Shows nothing but a word on what is missing (the inputs are incomplete).
    void clear();
    // The rate plot's colour map, which the radius curves take from the next drawing on.
    void setColoring(const RadiusColoring &coloring) { m_coloring = coloring; }
    const RadiusColoring &coloring() const { return m_coloring; }
    // Draws the last results again in the colours last set (the colour map changed).
    void refreshColors();

    // The quantities shown; choosing them redraws the last results.
    talveron::ShieldingAxes axes() const;
    void setAxes(const talveron::ShieldingAxes &axes);

    // The diagram last drawn; absent before the first results.
    const std::optional<talveron::ShieldingDiagram> &diagram() const { return m_diagram; }
    // The radius curves, in the diagram's order.
    const QList<QCPCurve *> &curves() const { return m_curves; }
    // The measured point and its error bars while one is drawn, else null.
    QCPCurve *measuredPoint() const { return m_point; }
    // Circles round the points of the rows that fit (the solution groups' rows), while any do.
    QCPCurve *fitMarks() const { return m_fitMarks; }
    QCPErrorBars *xErrorBars() const { return m_xErrors; }
    QCPErrorBars *yErrorBars() const { return m_yErrors; }
    // The depth labels along the curves.
    const QList<QCPAbstractItem *> &depthLabels() const { return m_depthLabels; }
    // With one quantity measured: a dashed line at its value across the curves, and its name.
    const QList<QCPAbstractItem *> &measuredLines() const { return m_measuredLines; }

    PlotCanvas *canvas;
    NavigationToolbar *toolbar;
    QComboBox *y_isotope;
    QComboBox *y_divisor;
    QComboBox *x_isotope;
    QComboBox *x_divisor;
    QLabel *note; // why the curves do not reach the point; hidden while they do

private:
    // The parts of the constructor.
    FlowLayout *makeAxisChoices();
    void makeFigureStyle();
    // The last results again, with the chosen quantities or the defaults.
    void showKeptResults();
    void fillSelectors(const std::vector<std::string> &isotopes);
    void selectAxes(const talveron::ShieldingAxes &axes);
    talveron::ShieldingAxes selectedAxes() const;
    void onSelectorChanged();
    void rebuild();
    void clearItems();
    void addCurves();
    void addDepthLabels();
    void placeDepthLabels();
    void addMeasurement();
    void addFitMarks();
    void fitRanges();
    void applyTheme();

    RadiusColoring m_coloring;
    std::optional<talveron::AssembledResults> m_results;
    std::optional<talveron::ShieldingDiagram> m_diagram;
    // The quantities the user chose, kept over later results that still have them.
    std::optional<talveron::ShieldingAxes> m_chosen;
    QList<QCPCurve *> m_curves;
    QCPCurve *m_point = nullptr;
    QCPCurve *m_fitMarks = nullptr;
    // Dresses the saved figure: the quantities as labels, a colour bar of the radii.
    std::unique_ptr<JournalFigureStyle> m_figure;
    QCPErrorBars *m_xErrors = nullptr;
    QCPErrorBars *m_yErrors = nullptr;
    QList<QCPAbstractItem *> m_depthLabels;
    QList<QCPAbstractItem *> m_measuredLines;
    // What the depth labels' crowding was judged at: the axes' size and ranges.
    struct LabelsKey
    {
        QRect axes;
        QCPRange x;
        QCPRange y;
        bool operator!=(const LabelsKey &o) const { return axes != o.axes || x != o.x || y != o.y; }
    };
    LabelsKey labelsKey() const;
    LabelsKey m_labelsJudged;
    QColor m_background;
    QColor m_foreground;
    QColor m_grid;
};
