#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QPixmap>

namespace quorell {

struct Role;

// Changes whenever a role's id, icon symbol, icon tint or provider, the order
// of the roles, the scheme or the scale changes, and only then: the moment
// to render the faces again.
QString agentFaceImagesKey(const QList<Role> &roles, ColorScheme scheme, qreal displayScale);

// Each role's face at 28 points, drawn for the scheme at the scale, by role
// id (a later role with the same id wins). Main thread.
QHash<QString, QPixmap> renderAgentFaceImages(const QList<Role> &roles, ColorScheme scheme, qreal displayScale);

} // namespace quorell
