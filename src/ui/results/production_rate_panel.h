#pragma once

#include <QWidget>

class ProductionRatePlot;
class ProductionRateTable;
class QDoubleValidator;
class QLineEdit;
class QPushButton;
class QSplitter;

// The right-hand panel: the results table with the filter bar beneath it and, behind a
// splitter, the plot. Valid filter edits act on the table and the plot at once and live in the
// settings.
class ProductionRatePanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProductionRatePanel(QWidget *parent = nullptr);

    // Marks fields that do not hold a valid number; applies the filters only when none does.
    void validate_and_filter();
    // Fields into the settings, then the table's and the plot's filters.
    void apply_filters();
    void clear_filters();

    ProductionRateTable *table;
    QLineEdit *minRadius_input;
    QLineEdit *maxRadius_input;
    QLineEdit *maxPercent_input;
    QPushButton *clear_button;
    ProductionRatePlot *graph;
    QSplitter *splitter;

private:
    QDoubleValidator *m_validator;
};
