#pragma once

// Sets a flag for the lifetime of the guard and gives it back its previous value afterwards,
// also when an exception passes. Mutes the panel's change handler around bulk reloads.
class InitializingGuard
{
public:
    explicit InitializingGuard(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~InitializingGuard() { m_flag = m_previous; }

    InitializingGuard(const InitializingGuard &) = delete;
    InitializingGuard &operator=(const InitializingGuard &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};
