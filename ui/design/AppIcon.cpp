#include "ui/design/AppIcon.h"

#include <QtGui/QIcon>

// The drawing lives in this library, static in Release: naming its resource
// keeps the linker from dropping it. Outside any namespace, as the macro needs.
static void registerBundledAppIcon()
{
    Q_INIT_RESOURCE(appicon);
}

namespace quorell {

QIcon appIcon()
{
    static const bool registered = (registerBundledAppIcon(), true);
    Q_UNUSED(registered);
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        builtIn.addFile(QStringLiteral(":/appicon/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QString(appIconName), builtIn);
}

} // namespace quorell
