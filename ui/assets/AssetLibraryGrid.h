#pragma once

#include "ui/assets/AssetGridGeometry.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetLibraryListing.h"

#include <QtCore/QHash>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class AssetGridCard;
struct AssetAvailability;

// The library's grid: its sections' titles and cards, placed by
// AssetGridGeometry. Only the cards in view (and the focused one) exist as
// widgets, so a grid of thousands fills as fast as its lists are made.
class AssetLibraryGrid final : public QScrollArea
{
    Q_OBJECT

public:
    using Availability = std::function<AssetAvailability(const Asset &asset)>;

    // Each card's thumbnail comes from makeThumbnail.
    AssetLibraryGrid(Availability availability, AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent = nullptr);

    void setSections(QList<AssetLibrarySection> sections);
    void setSelectedAssetId(const std::optional<QString> &assetId);
    // Scrolls the asset's card into view and gives it keyboard focus; false
    // when the grid does not show the asset.
    bool focusCard(const QString &assetId);
    // The card widgets placed now, in reading order.
    QList<AssetGridCard *> placedCards() const;
    const QList<AssetLibrarySection> &sections() const { return m_sections; }

Q_SIGNALS:
    void cardClicked(const QString &assetId);
    void cardDoubleClicked(const QString &assetId);
    void cardFocused(const QString &assetId);
    void cardReturnPressed(const QString &assetId);
    void cardMenuRequested(const QString &assetId, QPoint globalPosition);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void relayout();
    void placeCards();
    AssetGridCard *takeCard();
    std::optional<AssetGridGeometry::Cell> cellOf(const QString &assetId) const;
    void moveFocus(const QString &fromId, int columns, int rows);

    Availability m_availability;
    AssetCardViews::MakeThumbnail m_makeThumbnail;
    // Every card's height, from the column width: the thumbnail is 4:3.
    int m_cardHeight = 0;
    QWidget *m_canvas;
    QList<QLabel *> m_titles;
    QList<AssetLibrarySection> m_sections;
    std::optional<QString> m_selectedAssetId;
    std::optional<AssetGridGeometry> m_geometry;
    // Placed cards by asset id, and cards kept hidden for reuse.
    QHash<QString, AssetGridCard *> m_cards;
    QList<AssetGridCard *> m_spare;
};

} // namespace quorell
