/*
 * Keeps the last measured size of each section in a vector indexed by section, and gives it back
 * only while text, font and style all match.
 */
#include "ui/results/section_size_cache.h"

std::optional<QSize> SectionSizeCache::find(
    int section, const QString &text, const QFont &font, const QStyle *style) const
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_entries.size())
        return std::nullopt;
    const Entry &entry = m_entries[static_cast<std::size_t>(section)];
    if (entry.style != style || entry.text != text || !(entry.font == font))
        return std::nullopt;
    return entry.size;
}

void SectionSizeCache::store(
    int section, const QString &text, const QFont &font, const QStyle *style, QSize size)
{
    if (section < 0)
        return;
    // Storing section 4 first makes five entries; the four before it have a null style, so they
    // match no header's style.
    if (m_entries.size() <= static_cast<std::size_t>(section))
        m_entries.resize(static_cast<std::size_t>(section) + 1);
    m_entries[static_cast<std::size_t>(section)] = Entry { text, font, style, size };
}
