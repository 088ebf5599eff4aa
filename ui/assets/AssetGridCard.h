#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAvailability.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// The library grid's card of one asset: a tile with the type's code (a lock
// when the content cannot be opened here), the title and the type with the
// status badge. A click selects it, a double click opens it; it takes
// keyboard focus. The grid reuses a card for another asset as it scrolls.
class AssetGridCard final : public QWidget
{
    Q_OBJECT

public:
    explicit AssetGridCard(QWidget *parent = nullptr);

    void setAsset(const Asset &asset, const AssetDisplayState &displayState, const AssetAvailability &availability,
        bool isSelected);
    void setSelected(bool isSelected);
    const QString &assetId() const { return m_asset.id; }
    bool isSelected() const { return m_isSelected; }

Q_SIGNALS:
    void selectRequested();
    void openRequested();
    // Return while focused: opens without changing the selection.
    void returnPressed();
    void focused();
    // Arrow keys: the card that many columns across or rows down.
    void moveRequested(int columns, int rows);
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Asset m_asset;
    AssetAvailability m_availability;
    AssetDisplayState m_displayState;
    bool m_isSelected = false;
    QLabel *m_title;
    QLabel *m_detail;
};

} // namespace quorell
