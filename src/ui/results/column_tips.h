#pragma once

#include <QString>

// What a results column holds, told by its header text: the quantity, how it is worked out and
// its units. Empty for a header it does not know.
QString columnToolTip(const QString &header);
