/*
 * Sizes each row number through the size cache, falling back on Qt's own measure when no stored
 * size matches.
 */
#include "ui/results/row_number_header_view.h"

RowNumberHeaderView::RowNumberHeaderView(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // As a table view sets up its own header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowNumberHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    // The cache reads the section's text from the model, so it can't be used without one.
    if (!model() || logicalIndex < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    return m_sizes.sizeOf(*this, logicalIndex,
        [&](const QString &) { return QHeaderView::sectionSizeFromContents(logicalIndex); });
}
