#pragma once

#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>
#include <QtWidgets/QToolButton>

#include <functional>

namespace quorell {

// The "Send To" menu button: its menu holds the send-to items of the
// destinations, then the unavailable apps, disabled.
class AssetSendToMenu final : public QToolButton
{
    Q_OBJECT

public:
    AssetSendToMenu(QList<AssetSendDestination> destinations, QList<AssetUnavailableApp> unavailable,
        std::function<void(AssetSendDestination)> onSelect, QWidget *parent = nullptr);

    void setDestinations(QList<AssetSendDestination> destinations, QList<AssetUnavailableApp> unavailable);

private:
    void rebuildMenu();

    QList<AssetSendDestination> m_destinations;
    QList<AssetUnavailableApp> m_unavailable;
    std::function<void(AssetSendDestination)> m_onSelect;
};

} // namespace quorell
