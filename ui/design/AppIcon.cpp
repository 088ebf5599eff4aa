#include "ui/design/AppIcon.h"

#include <QtGui/QIcon>

namespace quorell {

QIcon appIcon()
{
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        builtIn.addFile(QStringLiteral(":/appicon/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QString(appIconName), builtIn);
}

} // namespace quorell
