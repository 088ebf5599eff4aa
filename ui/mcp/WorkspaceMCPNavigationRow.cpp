/*
 * Turns a flat push button into a whole row: its layout gives the caller's content all the spare
 * width and ends in a 12 by 12 chevron, whose picture is made anew for the color scheme it is
 * given.
 */
#include "ui/mcp/WorkspaceMCPNavigationRow.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

WorkspaceMCPNavigationRow::WorkspaceMCPNavigationRow(QWidget *content, const QString &accessibleName, QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    auto *chevron = new QLabel;
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    followColorScheme(*chevron, [chevron](ColorScheme scheme) {
        chevron->setPixmap(symbolIcon(u"chevron.right", stoneColor(StoneColor::textTertiary, scheme)).pixmap(12, 12));
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(content, 1);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    // A push button takes its size from its own text and icon, both unset here, so the layout's
    // height is made the minimum.
    setMinimumHeight(layout->sizeHint().height());
}

} // namespace quorell
