#pragma once

#include "ui/results/section_size_cache.h"

#include <QHeaderView>

class QFontMetrics;

// A horizontal header whose long texts wrap at their blanks onto up to three lines, so that a
// column is about as wide as its numbers need rather than as its one-line header text.
class WrappingHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit WrappingHeaderView(QWidget *parent = nullptr);

    static constexpr int kMaxLines = 3;

    // The narrowest width at which `text`, broken at its blanks, fits on `maxLines` lines, and
    // how many lines it then takes.
    struct Wrapped
    {
        int width;
        int lines;
    };
    static Wrapped wrap(const QString &text, const QFontMetrics &metrics, int maxLines);

    // `text` with line breaks put at its blanks, each line as full as `width` allows.
    static QString breakLines(const QString &text, const QFontMetrics &metrics, int width);

    // The width the style takes beside a header's label for the sort arrow.
    static int arrowRoom(int headerHeight, int margin);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    // The text is painted with our own line breaks: the style's word wrap would also break
    // inside a unit such as "ccSTP/g/Ma".
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    // A section's tooltip says what its column holds, its formula and units.
    bool viewportEvent(QEvent *event) override;

private:
    mutable SectionSizeCache m_sizes;
};
