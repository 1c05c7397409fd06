// Reaching a panel's controls as the tests do: by object name, among the owner's descendants.
#pragma once

#include <QLatin1String>
#include <QObject>

#include <gtest/gtest.h>

// The descendant of `owner` named `name`; fails the test when there is none of that class.
template <typename T> T *control(const QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}
