#pragma once

#include <qcustomplot.h>

#include <optional>
#include <vector>

// The views the user has navigated through (pan, zoom), for Home, Back and Forward. The first
// entry is the view before the first navigation, which Home returns to.
class ViewHistory
{
public:
    struct View
    {
        QCPRange x;
        QCPRange y;
        bool operator==(const View &other) const { return x == other.x && y == other.y; }
        bool operator!=(const View &other) const { return !(*this == other); }
    };

    // A navigation went from `before` to `after`: forward entries are dropped.
    void record(const View &before, const View &after);
    std::optional<View> home();
    std::optional<View> back();
    std::optional<View> forward();
    void clear();

    bool empty() const { return m_views.empty(); }
    bool canGoBack() const { return m_position > 0; }
    bool canGoForward() const { return m_position + 1 < m_views.size(); }

private:
    std::vector<View> m_views;
    std::size_t m_position = 0;
};
