#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QObject>

namespace quorell {

// The light or dark appearance the system gives the desktop. Main thread only.
class SystemColorScheme : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;

Q_SIGNALS:
    // The system's palette changed; its scheme may be the one it was. Such a
    // change also drops the palettes the app set for widget classes.
    void changed();
};

} // namespace quorell
