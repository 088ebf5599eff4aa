/*
 * Swaps the status dot in a holder: the first call lays the holder out, later ones reuse that
 * layout. The holder owns the dot, and the next call deletes it, so the returned pointer must not
 * be kept past that.
 */
#include "ui/connectedapps/ConnectedAppDotView.h"

#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

StatusDot *replaceConnectedAppDot(QWidget &holder, const ConnectedAppDot &dot)
{
    auto *layout = qobject_cast<QHBoxLayout *>(holder.layout());
    if (!layout) {
        layout = new QHBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    for (StatusDot *old : holder.findChildren<StatusDot *>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once, since deleteLater leaves the old dot in the layout until the event loop
        // runs.
        old->hide();
        old->deleteLater();
    }
    auto *shown =
        new StatusDot(stoneColor(dot.broken ? StoneColor::error : StoneColor::textTertiary, holder), dot.label);
    shown->setObjectName(QStringLiteral("connectedAppDot"));
    layout->addWidget(shown);
    return shown;
}

} // namespace quorell
