/*
 * Fills a menu with one action per destination and then one disabled row per unavailable app.
 * Titles and symbols come from AssetAction::sendTo for both kinds, and object names from the
 * destination's raw value. An unavailable app becomes a widget action that carries its title and
 * reason twice, as a laid-out row and as plain text. Items go after whatever the menu already
 * holds, so a caller that refills a menu clears it first.
 */
#include "ui/assets/AssetSendToMenuItems.h"

#include "models/assets/AssetAction.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/text/PlainMenuText.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace quorell {

namespace {

constexpr int assetSendToIconSide = 16;

QString assetSendToId(AssetSendDestination destination)
{
    // A raw value of "slack" gives "asset-send-to-slack"; the rows of unavailable apps add their
    // suffix to this.
    return QStringLiteral("asset-send-to-") + QString(json::rawValue(destination));
}

// Lists the apps one by one, so a new destination counts as no app until it is added here, and its
// unavailable label then uses the action's title.
bool assetSendToIsApp(AssetSendDestination destination)
{
    using D = AssetSendDestination;
    return destination == D::notion || destination == D::googleDocs || destination == D::googleSlides
        || destination == D::slack;
}

// The disabled row of an app that cannot take the asset: its symbol, its
// title over the reason. Read as one element.
QWidget *assetUnavailableSendToRow(const AssetUnavailableApp &app, QMenu &menu)
{
    const AssetAction action = AssetAction::sendTo(app.destination);
    auto *row = new QWidget(&menu);
    row->setObjectName(assetSendToId(app.destination) + QStringLiteral("-unavailable"));
    // The icon and both texts are hidden from accessibility below, so this name is all that is
    // read and has to hold the title and the reason.
    row->setAccessibleName(assetUnavailableSendToLabel(app));
    row->setEnabled(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    // A pixmap doesn't change its ink later: it keeps the colour that holds when the row is made.
    icon->setPixmap(symbolIcon(action.systemImage(), stoneColor(StoneColor::textTertiary, menu))
                        .pixmap(assetSendToIconSide, assetSendToIconSide));
    hideFromAccessibility(*icon);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = timelineRowLabel(appBody(&menu), StoneColor::textTertiary, row);
    title->setText(action.title());
    QLabel *reason = timelineRowLabel(appFootnote(&menu), StoneColor::textTertiary, row);
    reason->setText(app.reason);
    // Caps the width so that a long reason doesn't stretch the whole menu.
    reason->setMaximumWidth(320);
    hideFromAccessibility(*title);
    hideFromAccessibility(*reason);
    texts->addWidget(title);
    texts->addWidget(reason);
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

QString assetUnavailableSendToLabel(const AssetUnavailableApp &app)
{
    // An app goes by its bare name, any other destination by its action's title. Slack with the
    // reason "Not connected." gives "Slack, unavailable. Not connected."
    const QString name = assetSendToIsApp(app.destination) ? assetSendDestinationName(app.destination)
                                                           : AssetAction::sendTo(app.destination).title();
    return name + QStringLiteral(", unavailable. ") + app.reason;
}

void addAssetSendToMenuItems(QMenu &menu, const QList<AssetSendDestination> &destinations,
    const QList<AssetUnavailableApp> &unavailable, const std::function<void(AssetSendDestination)> &onSelect)
{
    const QColor ink = stoneColor(StoneColor::text, menu);
    for (const AssetSendDestination destination : destinations) {
        const AssetAction action = AssetAction::sendTo(destination);
        QAction *item = menu.addAction(symbolIcon(action.systemImage(), ink), action.title());
        item->setObjectName(assetSendToId(destination));
        // Both values are copied, as the item is triggered after this function has returned and
        // the caller's function may be gone by then. The menu is the connection's context, so the
        // connection ends with it.
        QObject::connect(item, &QAction::triggered, &menu, [onSelect, destination] {
            // Calling an empty std::function throws, so without a callback the item simply does
            // nothing.
            if (onSelect)
                onSelect(destination);
        });
    }
    for (const AssetUnavailableApp &app : unavailable) {
        auto *item = new QWidgetAction(&menu);
        item->setObjectName(assetSendToId(app.destination) + QStringLiteral("-unavailable"));
        // The text stands for the row where a menu shows no widgets.
        item->setText(
            plainMenuText(AssetAction::sendTo(app.destination).title() + QStringLiteral(" \u2014 ") + app.reason));
        // The action takes ownership of the row and deletes it along with itself.
        item->setDefaultWidget(assetUnavailableSendToRow(app, menu));
        // Never chosen, whatever the menu around it allows.
        item->setEnabled(false);
        menu.addAction(item);
    }
}

} // namespace quorell
