#pragma once

#include <QFont>
#include <QHeaderView>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QStyle;

// A header's section sizes as last measured. One holds while the section's text, the header's
// font and its style stay the same, as they do across refreshes of the results; measuring
// anew lays out the text each time.
class SectionSizeCache
{
public:
    // The size of `header`'s section, as last measured while all stays the same, else as
    // `measure(text)` gives it now.
    template <typename Measure>
    QSize sizeOf(const QHeaderView &header, int section, const Measure &measure)
    {
        const QString text = header.model()->headerData(section, header.orientation()).toString();
        if (const std::optional<QSize> known = find(section, text, header.font(), header.style()))
            return *known;
        const QSize size = measure(text);
        store(section, text, header.font(), header.style(), size);
        return size;
    }

private:
    std::optional<QSize> find(
        int section, const QString &text, const QFont &font, const QStyle *style) const;
    void store(
        int section, const QString &text, const QFont &font, const QStyle *style, QSize size);

    struct Entry
    {
        QString text;
        QFont font;
        const QStyle *style = nullptr;
        QSize size;
    };
    std::vector<Entry> m_entries;
};
