#include "ui/results/plot/navigation_toolbar.h"

#include "core/diagnostics.h"
#include "ui/results/plot/navigation_icons.h"
#include "ui/results/plot/svg_export.h"

#include <qcustomplot.h>

#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>
#include <QTimer>

NavigationToolbar::NavigationToolbar(QCustomPlot *canvas, QWidget *parent)
    : QToolBar(parent), m_canvas(canvas)
{
    // Pictures rather than words: the toolbar shares its width with the colour-map controls.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(20, 20));
    const QColor ink = palette().color(QPalette::WindowText);

    m_home = addAction(
        navigationIcon(NavigationIcon::Home, ink), tr("Home"), this, &NavigationToolbar::home);
    m_home->setToolTip(tr("Reset to the original view"));
    m_back = addAction(
        navigationIcon(NavigationIcon::Back, ink), tr("Back"), this, &NavigationToolbar::back);
    m_back->setToolTip(tr("Back to the previous view"));
    m_forward = addAction(navigationIcon(NavigationIcon::Forward, ink), tr("Forward"), this,
        &NavigationToolbar::forward);
    m_forward->setToolTip(tr("Forward to the next view"));
    addSeparator();

    m_pan = addAction(navigationIcon(NavigationIcon::Pan, ink), tr("Pan"));
    m_pan->setCheckable(true);
    m_pan->setToolTip(tr("Drag to pan, wheel to zoom"));
    m_zoom = addAction(navigationIcon(NavigationIcon::Zoom, ink), tr("Zoom"));
    m_zoom->setCheckable(true);
    m_zoom->setToolTip(tr("Zoom to a rectangle"));
    // At most one mode at a time; clicking the checked one turns it off.
    auto *modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    modes->addAction(m_pan);
    modes->addAction(m_zoom);
    connect(m_pan, &QAction::toggled, this, &NavigationToolbar::setPanMode);
    connect(m_zoom, &QAction::toggled, this, &NavigationToolbar::setZoomMode);
    addSeparator();

    m_save = addAction(navigationIcon(NavigationIcon::Save, ink), tr("Save"), this,
        &NavigationToolbar::chooseFileAndSave);
    m_save->setToolTip(tr("Save the figure as PNG, PDF or JPG"));

    connect(m_canvas, &QCustomPlot::mousePress, this, &NavigationToolbar::onCanvasPress);
    connect(m_canvas, &QCustomPlot::mouseRelease, this, &NavigationToolbar::onCanvasRelease);
    connect(m_canvas, &QCustomPlot::mouseWheel, this, &NavigationToolbar::onCanvasWheel);
    updateActions();
}

ViewHistory::View NavigationToolbar::currentView() const
{
    return { m_canvas->xAxis->range(), m_canvas->yAxis->range() };
}

void NavigationToolbar::showView(const ViewHistory::View &view)
{
    m_canvas->xAxis->setRange(view.x);
    m_canvas->yAxis->setRange(view.y);
    m_canvas->replot();
    updateActions();
}

void NavigationToolbar::updateActions()
{
    m_back->setEnabled(m_history.canGoBack());
    m_forward->setEnabled(m_history.canGoForward());
}

void NavigationToolbar::home()
{
    if (const auto view = m_history.home())
        showView(*view);
}

void NavigationToolbar::back()
{
    if (const auto view = m_history.back())
        showView(*view);
}

void NavigationToolbar::forward()
{
    if (const auto view = m_history.forward())
        showView(*view);
}

void NavigationToolbar::setPanMode(bool on)
{
    if (m_pan->isChecked() != on)
        m_pan->setChecked(on); // runs this again through toggled
    m_canvas->setInteraction(QCP::iRangeDrag, on);
    m_canvas->setInteraction(QCP::iRangeZoom, on);
    if (on)
        m_canvas->setSelectionRectMode(QCP::srmNone);
}

void NavigationToolbar::setZoomMode(bool on)
{
    if (m_zoom->isChecked() != on)
        m_zoom->setChecked(on);
    m_canvas->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void NavigationToolbar::recordNavigation(const ViewHistory::View &before)
{
    m_history.record(before, currentView());
    updateActions();
}

void NavigationToolbar::resetHistory()
{
    m_history.clear();
    updateActions();
}

void NavigationToolbar::onCanvasPress(QMouseEvent *)
{
    m_pressView = currentView();
}

void NavigationToolbar::onCanvasRelease(QMouseEvent *)
{
    // The canvas applies a drag or a zoom rectangle after announcing the release.
    const ViewHistory::View before = m_pressView;
    QTimer::singleShot(0, this, [this, before] { recordNavigation(before); });
}

void NavigationToolbar::onCanvasWheel(QWheelEvent *)
{
    const ViewHistory::View before = currentView();
    QTimer::singleShot(0, this, [this, before] { recordNavigation(before); });
}

void NavigationToolbar::setTargetCheck(TargetCheck check)
{
    m_targetCheck = std::move(check);
}

bool NavigationToolbar::saveFigure(const QString &path)
{
    if (m_targetCheck)
        if (const std::optional<std::string> refusal = m_targetCheck(path.toStdString())) {
            talveron::printDiagnostic("Failed to save the figure: " + *refusal);
            return false;
        }
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool saved = false;
    if (suffix == QLatin1String("pdf"))
        saved = m_canvas->savePdf(path);
    else if (suffix == QLatin1String("svg"))
        saved = !savePlotSvg(*m_canvas, path.toStdString());
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        saved = m_canvas->saveJpg(path);
    else
        saved = m_canvas->savePng(path);
    if (!saved)
        talveron::printDiagnostic("Failed to save the figure: " + path.toStdString());
    return saved;
}

void NavigationToolbar::chooseFileAndSave()
{
    const QString png = tr("PNG image (*.png)");
    const QString pdf = tr("PDF document (*.pdf)");
    const QString jpg = tr("JPEG image (*.jpg *.jpeg)");
    const QString svg = tr("SVG vector image (*.svg)");
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(this, tr("Save the figure"),
        QStringLiteral("figure.png"),
        png + QStringLiteral(";;") + pdf + QStringLiteral(";;") + jpg + QStringLiteral(";;") + svg,
        &filter);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QStringList known = { QStringLiteral("png"), QStringLiteral("pdf"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("svg") };
    if (!known.contains(suffix))
        path += filter == svg ? QStringLiteral(".svg")
            : filter == pdf   ? QStringLiteral(".pdf")
            : filter == jpg   ? QStringLiteral(".jpg")
                              : QStringLiteral(".png");
    saveFigure(path);
}
