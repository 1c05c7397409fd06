#include "ui/results/plot/figure_size_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Height over width. A single column is narrow, so its figure is nearly square to leave the
// axes room beside the labels and above a legend of many radii.
constexpr double kOneColumnAspect = 0.9;
constexpr double kTwoColumnsAspect = 0.6;

} // namespace

FigureSizeDialog::FigureSizeDialog(QSizeF onScreenMm, bool raster, QWidget *parent)
    : QDialog(parent), m_onScreen(onScreenMm), m_raster(raster)
{
    setWindowTitle(tr("Figure size"));
    make_inputs();
    lay_out();

    connect(preset_selector, &QComboBox::activated, this, &FigureSizeDialog::choose_preset);
    for (QDoubleSpinBox *box : { width_input, height_input })
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // A typed size is no preset any more.
            const QSignalBlocker quiet(preset_selector);
            preset_selector->setCurrentIndex(Custom);
            show_pixel_size();
        });
    connect(resolution_input, &QSpinBox::valueChanged, this, &FigureSizeDialog::show_pixel_size);
    choose_preset(OneColumn);
}

void FigureSizeDialog::make_inputs()
{
    const QSizeF onScreenMm = m_onScreen;
    preset_selector = new QComboBox(this);
    preset_selector->addItem(tr("One journal column, 85 mm wide"));
    preset_selector->addItem(tr("Two journal columns, 180 mm wide"));
    preset_selector->addItem(tr("On-screen size, %1 × %2 mm")
                                 .arg(onScreenMm.width(), 0, 'f', 0)
                                 .arg(onScreenMm.height(), 0, 'f', 0));
    preset_selector->addItem(tr("Custom"));
    preset_selector->setToolTip(tr("A common size for the figure; width and height can also be "
                                   "typed"));

    width_input = new QDoubleSpinBox(this);
    height_input = new QDoubleSpinBox(this);
    for (QDoubleSpinBox *box : { width_input, height_input }) {
        box->setRange(20.0, 1000.0);
        box->setDecimals(1);
        box->setSuffix(tr(" mm"));
    }
    width_input->setToolTip(tr("Width of the figure on paper, in mm"));
    height_input->setToolTip(tr("Height of the figure on paper, in mm"));

    resolution_input = new QSpinBox(this);
    resolution_input->setRange(72, 1200);
    resolution_input->setValue(300);
    resolution_input->setSuffix(tr(" dpi"));
    resolution_input->setToolTip(tr("Resolution of the image, in dots per inch; journals ask "
                                    "for 300 dpi or more"));
    resolution_input->setEnabled(m_raster);
    pixel_size = new QLabel(this);
    pixel_size->setToolTip(tr("Size of the image in pixels"));
}

void FigureSizeDialog::lay_out()
{
    auto *form = new QFormLayout;
    form->addRow(tr("Size:"), preset_selector);
    form->addRow(tr("Width:"), width_input);
    form->addRow(tr("Height:"), height_input);
    form->addRow(tr("Resolution:"), resolution_input);
    form->addRow(tr("Image:"), pixel_size);
    const std::initializer_list<std::pair<QWidget *, QString>> names = {
        { preset_selector, tr("Size") },
        { width_input, tr("Width (mm)") },
        { height_input, tr("Height (mm)") },
        { resolution_input, tr("Resolution (dpi)") },
        { pixel_size, tr("Image size (px)") },
    };
    for (const auto &[widget, name] : names)
        widget->setAccessibleName(name);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FigureSizeDialog::choose_preset(int preset)
{
    double width = width_input->value();
    double height = height_input->value();
    switch (preset) {
    case OneColumn:
        width = 85.0;
        height = 85.0 * kOneColumnAspect;
        break;
    case TwoColumns:
        width = 180.0;
        height = 180.0 * kTwoColumnsAspect;
        break;
    case OnScreen:
        width = m_onScreen.width();
        height = m_onScreen.height();
        break;
    default:
        break;
    }
    {
        const QSignalBlocker quietWidth(width_input);
        const QSignalBlocker quietHeight(height_input);
        width_input->setValue(width);
        height_input->setValue(height);
    }
    const QSignalBlocker quiet(preset_selector);
    preset_selector->setCurrentIndex(preset);
    show_pixel_size();
}

FigureSize FigureSizeDialog::size() const
{
    FigureSize size;
    size.widthMm = width_input->value();
    size.heightMm = height_input->value();
    size.dotsPerInch = resolution_input->value();
    return size;
}

void FigureSizeDialog::show_pixel_size()
{
    if (!m_raster) {
        pixel_size->setText(tr("vector image, no pixels"));
        return;
    }
    const QSize pixels = size().pixelSize();
    pixel_size->setText(tr("%1 × %2 px").arg(pixels.width()).arg(pixels.height()));
}
