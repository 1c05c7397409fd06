/*
 * Keeps visited views in a list with a current position that Back, Forward and Home move without
 * altering the list.
 */
#include "ui/results/plot/view_history.h"

void ViewHistory::record(const View &before, const View &after)
{
    if (before == after)
        return;
    if (m_views.empty()) {
        m_views.push_back(before);
        m_position = 0;
    }
    // Cuts off what lies ahead: with views A, B, C and the position on A, recording D leaves A, D.
    // An unchanged view returns earlier and keeps the forward entries.
    m_views.resize(m_position + 1);
    if (m_views.back() != after)
        m_views.push_back(after);
    m_position = m_views.size() - 1;
}

std::optional<ViewHistory::View> ViewHistory::home()
{
    if (m_views.empty())
        return std::nullopt;
    m_position = 0;
    return m_views.front();
}

std::optional<ViewHistory::View> ViewHistory::back()
{
    if (!canGoBack())
        return std::nullopt;
    --m_position;
    return m_views[m_position];
}

std::optional<ViewHistory::View> ViewHistory::forward()
{
    if (!canGoForward())
        return std::nullopt;
    ++m_position;
    return m_views[m_position];
}

void ViewHistory::clear()
{
    m_views.clear();
    m_position = 0;
}
