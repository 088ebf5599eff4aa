#pragma once

#include "base/notify/FieldNotifier.h"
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

    // The system's palette; its scheme may be the one it was when it
    // changes. Such a change also drops the palettes the app set for widget
    // classes.
    enum class Field { palette };

Q_SIGNALS:
    void changed(SystemColorScheme::Field field);
};

} // namespace quorell
