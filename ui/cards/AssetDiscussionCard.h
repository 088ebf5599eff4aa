#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace quorell {

struct AssetCardViews;
struct Wyrle;

// The body of an asset's timeline card: preview tile, title and badge, a
// caption, "Open in Assets", Copy Reference and Approve, the "Send To" menu
// and the custody footer. It keeps nothing and does nothing itself: every
// choice leaves through onAction or onOpenInLibrary. Its caller makes it anew
// when an input changes.
class AssetDiscussionCard final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Asset asset{};
        AssetDisplayState displayState{};
        AssetAvailability availability{};
        QList<AssetAction> primaryActions{};
        QList<AssetUnavailableApp> unavailableApps{};
        std::optional<QString> lineageSummary{};
        bool isBusy{false};
        std::function<void(const AssetAction &)> onAction{};
        // Empty: no "Open in Assets".
        std::function<void()> onOpenInLibrary{};
    };

    // wyrles: the workspace store's, read once while the card is made.
    AssetDiscussionCard(Inputs inputs, const AssetCardViews &views, const QList<Wyrle> &wyrles,
        QWidget *parent = nullptr);

    // Copy Reference, then Approve when offered.
    static QList<AssetAction> inlineActions(const QList<AssetAction> &primaryActions);
    // "design_mockup, version 2, 3 files. <lineage>"
    static QString detailLine(const Asset &asset, const std::optional<QString> &lineageSummary);
    // Where the asset is saved and who can read it.
    static QString custodyLine(const Asset &asset, const QList<Wyrle> &wyrles);
    static QString accessibilityLabel(const Asset &asset, const AssetDisplayState &state);

    QToolButton *sendToMenu() const { return m_sendTo; }

private:
    QWidget *makeHeader(const AssetCardViews &views);
    QWidget *makeActions(const AssetCardViews &views);

    Inputs m_inputs;
    QToolButton *m_sendTo = nullptr;
};

} // namespace quorell
