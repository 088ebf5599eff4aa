/*
 * Shows the library's assets as cards on a scrolled canvas, with card widgets only for the cells
 * near the viewport. New sections or a new viewport size lead to relayout(), which computes the
 * geometry and the canvas size; that and each scroll lead to placeCards(), which retires cards
 * that are out of range, reuses them for cells that came into range and refreshes the rest. Cards
 * in use are keyed by asset id and idle ones wait in a spare list. Geometry and sections must
 * match, since cells from the one index into the other.
 */
#include "ui/assets/AssetLibraryGrid.h"

#include "models/assets/AssetAvailability.h"
#include "ui/assets/AssetGridCard.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace quorell {

AssetLibraryGrid::AssetLibraryGrid(Availability availability, AssetCardViews::MakeThumbnail makeThumbnail,
    QWidget *parent)
    : QScrollArea(parent)
    , m_availability(std::move(availability))
    , m_makeThumbnail(std::move(makeThumbnail))
    , m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("asset-grid"));
    // Its cards are the stops, and arrows move among them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // relayout() sets the canvas size itself; a resizable widget would be fitted to the viewport
    // instead.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_canvas->setAutoFillBackground(false);
    // Click focus lets a click on the background take the focus but keeps the canvas out of the
    // Tab order.
    m_canvas->setFocusPolicy(Qt::ClickFocus);
    setWidget(m_canvas);
    for (int section = 0; section < 2; ++section) {
        QLabel *title = timelineRowLabel(appFont(this, TextStyle::footnote, FontWeight::semibold),
            StoneColor::textTertiary, m_canvas);
        title->setWordWrap(false);
        markAsAccessibleHeading(*title);
        title->hide();
        m_titles.append(title);
    }
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &AssetLibraryGrid::placeCards);
}

void AssetLibraryGrid::setSections(QList<AssetLibrarySection> sections)
{
    if (sections == m_sections)
        return;
    m_sections = std::move(sections);
    relayout();
}

void AssetLibraryGrid::setSelectedAssetId(const std::optional<QString> &assetId)
{
    m_selectedAssetId = assetId;
    // Only the cards in use are updated here; placeCards() reads m_selectedAssetId when it places
    // any other card.
    for (AssetGridCard *card : std::as_const(m_cards))
        card->setSelected(card->assetId() == assetId);
}

void AssetLibraryGrid::relayout()
{
    QList<int> counts;
    QList<bool> titled;
    for (const AssetLibrarySection &section : std::as_const(m_sections)) {
        counts.append(int(section.assets.size()));
        titled.append(section.title.has_value());
    }
    // All the titles share one font, so the first label's height serves for each of them.
    const int titleHeight = m_titles.first()->fontMetrics().height();
    // A first geometry with a card height of 0 serves just to get the column width, as the card
    // height depends on it. At a viewport width of 800, the insets leave 768, which is exactly
    // four columns of 180 with three gaps of 16; the card height is then worked out for 180.
    const int columnWidth = AssetGridGeometry(viewport()->width(), 0, titleHeight, counts, titled).columnWidth();
    m_cardHeight = AssetGridCard::cardHeight(columnWidth, *this);
    m_geometry.emplace(viewport()->width(), m_cardHeight, titleHeight, counts, titled);
    m_canvas->resize(viewport()->width(), m_geometry->contentHeight());
    for (int section = 0; section < m_titles.size(); ++section) {
        QLabel *title = m_titles.at(section);
        const bool shown = section < m_sections.size() && m_sections.at(section).title;
        if (shown) {
            title->setText(*m_sections.at(section).title);
            title->setGeometry(m_geometry->titleRect(section));
        }
        title->setVisible(shown);
    }
    placeCards();
}

// Connections are made only when a card is created, so a card taken from the spare list is not
// connected a second time.
AssetGridCard *AssetLibraryGrid::takeCard()
{
    if (!m_spare.isEmpty())
        return m_spare.takeLast();
    auto *card = new AssetGridCard(m_makeThumbnail, m_canvas);
    // The card tells its own asset at the time of the event: it is reused.
    connect(card, &AssetGridCard::selectRequested, this, [this, card] { Q_EMIT cardClicked(card->assetId()); });
    connect(card, &AssetGridCard::openRequested, this, [this, card] { Q_EMIT cardDoubleClicked(card->assetId()); });
    connect(card, &AssetGridCard::focused, this, [this, card] { Q_EMIT cardFocused(card->assetId()); });
    connect(card, &AssetGridCard::returnPressed, this, [this, card] { Q_EMIT cardReturnPressed(card->assetId()); });
    connect(card, &AssetGridCard::menuRequested, this,
        [this, card](QPoint at) { Q_EMIT cardMenuRequested(card->assetId(), at); });
    connect(card, &AssetGridCard::moveRequested, this,
        [this, card](int columns, int rows) { moveFocus(card->assetId(), columns, rows); });
    return card;
}

void AssetLibraryGrid::placeCards()
{
    if (!m_geometry)
        return;
    // A row above and below the viewport too, so a short scroll shows cards at once.
    const int top = verticalScrollBar()->value();
    // With cards 200 high, a viewport of 600 and a scroll position of 500, the area starts at 300
    // and is 1000 high.
    const QRect area(0, top - m_cardHeight, viewport()->width(), viewport()->height() + 2 * m_cardHeight);
    const QList<AssetGridGeometry::Cell> cells = m_geometry->cellsIn(area);

    QHash<QString, AssetGridGeometry::Cell> wanted;
    wanted.reserve(cells.size());
    for (const AssetGridGeometry::Cell &cell : cells)
        wanted.insert(m_sections.at(cell.section).assets.at(cell.index).id, cell);
    // The focused card stays where it is, so the keyboard keeps its place.
    QWidget *focus = m_canvas->focusWidget();
    QList<AssetGridCard *> retired;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        // A focused card out of range is kept only while its asset is still in the sections;
        // otherwise it is retired like the others.
        const bool keep = wanted.contains(it.key()) || (it.value() == focus && focus->hasFocus() && cellOf(it.key()));
        if (keep) {
            ++it;
            continue;
        }
        retired.append(it.value());
        it = m_cards.erase(it);
    }
    for (AssetGridCard *card : std::as_const(retired)) {
        // A card that leaves the list hands the focus to the grid, not to the
        // next card, whose asset would then be selected.
        if (card->hasFocus())
            m_canvas->setFocus(Qt::OtherFocusReason);
        card->hide();
        m_spare.append(card);
    }
    // The focused card kept above may lie outside the area. Adding its cell here gives it its new
    // position and current asset along with the rest. If it was retired instead, it has lost the
    // focus by now and is skipped.
    if (focus && focus->hasFocus()) {
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (it.value() == focus && !wanted.contains(it.key()))
                wanted.insert(it.key(), *cellOf(it.key()));
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const Asset &asset = m_sections.at(it->section).assets.at(it->index);
        AssetGridCard *card = m_cards.value(asset.id);
        if (!card) {
            card = takeCard();
            m_cards.insert(asset.id, card);
        }
        // Asked again for each placed card on every pass, so a scroll also brings the badges up to
        // date.
        const AssetAvailability availability = m_availability(asset);
        card->setAsset(asset, badge(asset.status, availability), availability, m_selectedAssetId == asset.id);
        card->setGeometry(m_geometry->cellRect(*it));
        card->show();
    }
}

// Searches the sections in order and gives the first match, or nothing once the asset has left
// them.
std::optional<AssetGridGeometry::Cell> AssetLibraryGrid::cellOf(const QString &assetId) const
{
    for (int section = 0; section < m_sections.size(); ++section) {
        const QList<Asset> &assets = m_sections.at(section).assets;
        for (int index = 0; index < assets.size(); ++index) {
            if (assets.at(index).id == assetId)
                return AssetGridGeometry::Cell{section, index};
        }
    }
    return std::nullopt;
}

bool AssetLibraryGrid::focusCard(const QString &assetId)
{
    const std::optional<AssetGridGeometry::Cell> cell = cellOf(assetId);
    if (!cell || !m_geometry)
        return false;
    const QRect rect = m_geometry->cellRect(*cell);
    // The margin is counted from the card's centre: for a height of 200 it is 100 + 16, which
    // brings the whole card and the inset beyond it into view.
    ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + AssetGridGeometry::inset);
    // Scrolling places cards only if the scroll value changes, so this call makes sure the card
    // exists before it is looked up.
    placeCards();
    if (AssetGridCard *card = m_cards.value(assetId); card && !card->hasFocus())
        card->setFocus(Qt::OtherFocusReason);
    return true;
}

void AssetLibraryGrid::moveFocus(const QString &fromId, int columns, int rows)
{
    const std::optional<AssetGridGeometry::Cell> from = cellOf(fromId);
    if (!from || !m_geometry)
        return;
    const AssetGridGeometry::Cell to = m_geometry->neighbour(*from, columns, rows);
    // At either end neighbour() returns the starting cell, and the focus then stays put.
    if (to != *from)
        focusCard(m_sections.at(to.section).assets.at(to.index).id);
}

QList<AssetGridCard *> AssetLibraryGrid::placedCards() const
{
    // The hash has no useful order, so the cards are sorted by top edge and then by left edge,
    // which is reading order.
    QList<AssetGridCard *> cards = m_cards.values();
    std::sort(cards.begin(), cards.end(), [](const AssetGridCard *a, const AssetGridCard *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return cards;
}

bool AssetLibraryGrid::viewportEvent(QEvent *event)
{
    // The viewport narrows when the scroll bar appears: the columns follow it.
    if (event->type() == QEvent::Resize)
        relayout();
    return QScrollArea::viewportEvent(event);
}

} // namespace quorell
