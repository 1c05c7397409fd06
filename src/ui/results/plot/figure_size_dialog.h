#pragma once

#include "ui/results/plot/figure_size.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Asks the size of a saved figure: width × height in mm, with presets for one journal column
// (85 mm), two columns (180 mm) and the size on screen; for a raster image also its resolution.
class FigureSizeDialog : public QDialog
{
    Q_OBJECT
public:
    // `onScreenMm`: the plot's size on screen; `raster`: whether a resolution applies.
    FigureSizeDialog(QSizeF onScreenMm, bool raster, QWidget *parent = nullptr);

    FigureSize size() const;

    enum Preset { OneColumn, TwoColumns, OnScreen, Custom };
    void choose_preset(int preset);

    QComboBox *preset_selector;
    QDoubleSpinBox *width_input;
    QDoubleSpinBox *height_input;
    QSpinBox *resolution_input;
    QLabel *pixel_size;

private:
    // The parts of the constructor: the inputs, then their form and the buttons.
    void make_inputs();
    void lay_out();
    void show_pixel_size();

    QSizeF m_onScreen;
    bool m_raster;
};
