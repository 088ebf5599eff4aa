#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The window's title where no layout names a place: the app's name.
inline QString appWindowTitle()
{
    return QStringLiteral("Quorell");
}

// The window's title over a wyrle's place, in either layout: the wyrle's
// name and the place's title, the overview where no place is open
// ("Personal — Reading list", "Personal — Overview").
QString wyrleWindowTitle(const QString &wyrleName, const std::optional<QString> &place);

} // namespace quorell
