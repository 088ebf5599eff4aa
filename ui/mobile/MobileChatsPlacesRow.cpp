/*
 * Lays out a horizontal row of icon buttons, one for each tile mobileChatsPlaceTiles returns for
 * the given wyrle. The tiles are read once, in the constructor, so an existing row doesn't follow
 * later changes to the wyrle. A click hands the button's own copy of its tile to the pages model,
 * which the row watches but doesn't own.
 */
#include "ui/mobile/MobileChatsPlacesRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "viewmodels/mobile/MobileChatsPagesModel.h"
#include "viewmodels/mobile/MobileChatsPlaces.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr int placesTileSymbolSide = 20;
constexpr int placesTileMinHeight = 44;
constexpr qreal placesTileRadius = 8;

// A tile shows only its symbol; its label is its accessible name. The whole
// rounded rectangle takes the click.
class MobileChatsPlaceTileButton final : public QAbstractButton
{
public:
    MobileChatsPlaceTileButton(const QString &label, QString symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
    {
        setAccessibleName(label);
        setToolTip(plainToolTip(label));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(placesTileMinHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {placesTileMinHeight, placesTileMinHeight}; }
    // A tile may shrink to 20 + 8 = 28 wide, which still leaves 4 on either side of the symbol.
    QSize minimumSizeHint() const override { return {placesTileSymbolSide + 8, placesTileMinHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pressed look dims fill, border and symbol together; opacity goes back to 1 before
        // the focus ring, which therefore keeps its full strength.
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        // The border is drawn inside the shape: inset by half its width.
        const QPainterPath shape = roundedShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), placesTileRadius);
        painter.fillPath(shape, stoneColor(StoneColor::surface, *this));
        painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
        painter.drawPath(shape);
        // Integer division keeps the symbol on whole coordinates: in a tile 61 wide it starts at
        // (61 - 20) / 2 = 20.
        const QRect iconArea((width() - placesTileSymbolSide) / 2, (height() - placesTileSymbolSide) / 2,
            placesTileSymbolSide, placesTileSymbolSide);
        symbolIcon(m_symbol, stoneColor(StoneColor::textTertiary, *this)).paint(&painter, iconArea);
        painter.setOpacity(1);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), placesTileRadius, *this, stoneColor(StoneColor::surface, *this));
    }

private:
    QString m_symbol;
};

} // namespace

MobileChatsPlacesRow::MobileChatsPlacesRow(MobileChatsPagesModel &pages, const Wyrle &wyrle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MobileChatsPlacesRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(2);
    // Turns null if the model is destroyed before the row, and clicks then do nothing.
    const QPointer<MobileChatsPagesModel> owner(&pages);
    for (const MobileChatsPlaceTile &tile : mobileChatsPlaceTiles(wyrle)) {
        auto *button = new MobileChatsPlaceTileButton(tile.label, tile.symbol, this);
        connect(button, &QAbstractButton::clicked, this, [owner, tile] {
            if (owner)
                owner->openPlaceTile(tile);
        });
        // Equal stretch shares out the width. Only a vertical alignment is given, so a tile still
        // fills its share horizontally.
        layout->addWidget(button, 1, Qt::AlignVCenter);
    }
}

} // namespace quorell
