#pragma once

#include "ui/results/section_size_cache.h"

#include <QHeaderView>

// The table's row numbers. The view asks for the header's size after every new set of results,
// and the header then measures a couple of hundred of its numbers; they stay the same from one
// set to the next, so each is measured once.
class RowNumberHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowNumberHeaderView(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    mutable SectionSizeCache m_sizes;
};
