/*
 * Creates a WyrleIcon behind a plain QWidget pointer and refills it later, so callers need not
 * know the icon's class.
 */
#include "ui/sidebar/WyrleIconPlaceholder.h"

#include "models/workspace/Wyrle.h"
#include "ui/workspace/WyrleIcon.h"
#include "viewmodels/workspace/WyrleAvatarSource.h"

namespace quorell {

QWidget *makeWyrleIcon(const std::optional<Wyrle> &wyrle, int side, QWidget *parent)
{
    return new WyrleIcon(wyrle, side, {}, parent);
}

void describeWyrleIcon(QWidget &icon, const std::optional<Wyrle> &wyrle)
{
    // A widget of another class is left as it is.
    if (auto *wyrleIcon = qobject_cast<WyrleIcon *>(&icon))
        wyrleIcon->setWyrle(wyrle);
}

} // namespace quorell
