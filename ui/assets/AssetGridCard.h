#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAvailability.h"
#include "ui/cards/AssetCardViews.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {
class AssetGridCardRing;
}

namespace quorell {

// The library grid's card of one asset: its thumbnail (a lock when the
// content cannot be opened here) under a ring while selected, the title, and
// the status, type and maker, or why the asset is locked. A de-emphasized
// asset is drawn faded. A click selects it, a double click opens it; the
// grid gives it focus, keys and its menu. The grid reuses a card for another
// asset as it scrolls.
class AssetGridCard final : public QWidget
{
    Q_OBJECT

public:
    AssetGridCard(AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent = nullptr);

    void setAsset(const Asset &asset, const AssetDisplayState &displayState, const AssetAvailability &availability,
        bool isSelected);
    void setSelected(bool isSelected);
    const QString &assetId() const { return m_asset.id; }
    bool isSelected() const { return m_isSelected; }
    QWidget *thumbnail() const { return m_thumbnail; }

    // The line under the title: status, type words and maker joined by " · ",
    // or the lock reason's sentence.
    static QString detailLine(const Asset &asset, const AssetDisplayState &displayState,
        const AssetAvailability &availability);
    // The height a card of this width takes: the 4:3 thumbnail, two lines of
    // title and two of detail.
    static int cardHeight(int width, const QWidget &context);

Q_SIGNALS:
    void selectRequested();
    // A double click, and assistive technology's "Open".
    void openRequested();
    // Return while focused: opens without changing the selection.
    void returnPressed();
    void focused();
    // Arrow keys: the card that many columns across or rows down.
    void moveRequested(int columns, int rows);
    void menuRequested(QPoint globalPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void replaceThumbnail();
    void placeThumbnail();

    AssetCardViews::MakeThumbnail m_makeThumbnail;
    Asset m_asset;
    AssetAvailability m_availability;
    AssetDisplayState m_displayState;
    bool m_isSelected = false;
    QWidget *m_thumbnail = nullptr;
    AssetGridCardRing *m_ring;
    QLabel *m_title;
    QLabel *m_detail;
};

} // namespace quorell
