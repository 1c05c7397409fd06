#pragma once

#include <QFont>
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
    std::optional<QSize> find(
        int section, const QString &text, const QFont &font, const QStyle *style) const;
    void store(
        int section, const QString &text, const QFont &font, const QStyle *style, QSize size);

private:
    struct Entry
    {
        QString text;
        QFont font;
        const QStyle *style = nullptr;
        QSize size;
    };
    std::vector<Entry> m_entries;
};
