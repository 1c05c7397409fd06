#include "ui/results/row_number_header_view.h"

RowNumberHeaderView::RowNumberHeaderView(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // As a table view sets up its own header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowNumberHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    if (!model() || logicalIndex < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    if (const std::optional<QSize> known = m_sizes.find(logicalIndex, text, font(), style()))
        return *known;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    m_sizes.store(logicalIndex, text, font(), style(), size);
    return size;
}
