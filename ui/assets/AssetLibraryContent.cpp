/*
 * Joins the library's view models to the widgets that list its assets, and turns clicks, focus and
 * menu choices back into calls on the page model. Changes come in as field signals; most of them
 * only queue a refresh, which rebuilds the listing if it is stale and then brings the status line
 * and the empty state up to date. Layout and selection changes go to the widgets at once. The
 * listing held here is the shared state: the grid, the table, the empty state, the focus handling
 * and the context menu all read from it, so it must be rebuilt before they are updated.
 */
#include "ui/assets/AssetLibraryContent.h"

#include "models/assets/AssetAvailability.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/assets/AssetLibraryEmptyView.h"
#include "ui/assets/AssetLibraryGrid.h"
#include "ui/assets/AssetLibraryTable.h"
#include "ui/assets/AssetSendToMenuItems.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/AssetFilePresenter.h"
#include "viewmodels/assets/AssetLibraryMenuContent.h"
#include "viewmodels/assets/AssetLibraryNotices.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using LibraryField = AssetLibraryViewModel::Field;

// The fields whose change alters what the grid and the table list.
bool assetContentListingField(LibraryField field)
{
    switch (field) {
    case LibraryField::libraryAssets:
    case LibraryField::searchText:
    case LibraryField::sortOrder:
    case LibraryField::searchEntries:
        return true;
    default:
        return false;
    }
}

QLabel *assetContentFootnote(StoneColor ink, QWidget *parent)
{
    QLabel *label = timelineRowLabel(appFootnote(parent), ink, parent);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

// The grid is given a copy of makeThumbnail and the table takes the original by move. That is
// sound only while m_grid is declared before m_table, because members are initialised in the order
// of their declaration, not in the order written here.
AssetLibraryContent::AssetLibraryContent(AssetLibraryPageModel &page, const Clock &clock,
    AssetCardViews::MakeThumbnail makeThumbnail, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_layouts(new QStackedWidget(this))
    , m_grid(
          new AssetLibraryGrid([&library = page.library()](const Asset &asset) { return library.availability(asset); },
              makeThumbnail, m_layouts))
    , m_table(new AssetLibraryTable(page.library(), clock, std::move(makeThumbnail), m_layouts))
    , m_empty(new AssetLibraryEmptyView(this))
    , m_noticeRow(new QWidget(this))
    , m_searchNote(assetContentFootnote(StoneColor::textTertiary, m_noticeRow))
    , m_filterSummary(assetContentFootnote(StoneColor::textTertiary, m_noticeRow))
    , m_clearFilters(new TextLinkButton(QStringLiteral("Clear"), m_noticeRow))
    , m_messageColumn(new QWidget(this))
    , m_messageLayout(new QVBoxLayout(m_messageColumn))
{
    setObjectName(QStringLiteral("asset-library-content"));
    m_layouts->addWidget(m_table);
    m_layouts->addWidget(m_grid);
    m_filterSummary->setWordWrap(false);
    m_filterSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_clearFilters->setFont(appFootnote(this));
    m_clearFilters->setObjectName(QStringLiteral("asset-filter-clear"));

    // The empty state lies over the list, in the same cell of the grid layout.
    auto *area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_layouts, 0, 0);
    area->addWidget(m_empty, 0, 0);

    auto *notices = new QHBoxLayout(m_noticeRow);
    notices->setContentsMargins(0, 0, 0, 0);
    notices->setSpacing(12);
    notices->addWidget(m_searchNote, 1);
    notices->addWidget(m_filterSummary);
    notices->addWidget(m_clearFilters);
    m_messageLayout->setContentsMargins(0, 0, 0, 0);
    m_messageLayout->setSpacing(4);

    auto *statusLine = new QVBoxLayout;
    statusLine->setContentsMargins(16, 16, 16, 16);
    statusLine->addWidget(m_noticeRow);
    statusLine->addWidget(m_messageColumn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(area, 1);
    layout->addLayout(statusLine);

    AssetLibraryViewModel &library = page.library();
    // Layout and selection are applied at once, since they need no new listing. The sort order
    // updates the table's own display now and marks the listing stale; a field outside the listing
    // ones still queues a refresh, as the status line and the empty state may depend on it.
    connect(&library, &AssetLibraryViewModel::changed, this, [this](LibraryField field) {
        if (field == LibraryField::layout)
            showLayout();
        else if (field == LibraryField::selectedAssetId) {
            // Both layouts are told, including the one that is not on screen.
            m_grid->setSelectedAssetId(m_page.library().selectedAssetId());
            m_table->showSelection();
        } else if (field == LibraryField::sortOrder) {
            m_table->showSortOrder();
            scheduleRefresh(true);
        } else
            scheduleRefresh(assetContentListingField(field));
    });
    connect(&page, &AssetLibraryPageModel::changed, this, [this](AssetLibraryPageModel::Field field) {
        if (field == AssetLibraryPageModel::Field::focusedCardId)
            selectFocusedCard();
    });
    // An error message only affects the status line, so the listing is left as it is.
    connect(&page.presenter(), &AssetFilePresenter::changed, this, [this](AssetFilePresenter::Field field) {
        if (field == AssetFilePresenter::Field::errorMessage)
            scheduleRefresh(false);
    });

    connect(m_grid, &AssetLibraryGrid::cardClicked, this, &AssetLibraryContent::selectCard);
    connect(m_grid, &AssetLibraryGrid::cardDoubleClicked, this, &AssetLibraryContent::openCard);
    // Focus reaches the selection by way of the page: its focusedCardId change comes back to
    // selectFocusedCard(), which selects the asset.
    connect(m_grid, &AssetLibraryGrid::cardFocused, this,
        [this](const QString &assetId) { m_page.setFocusedCardId(assetId); });
    connect(m_grid, &AssetLibraryGrid::cardReturnPressed, this,
        [this](const QString &assetId) { m_page.setOpenAssetId(assetId); });
    connect(m_grid, &AssetLibraryGrid::cardMenuRequested, this, &AssetLibraryContent::showAssetMenu);
    connect(m_table, &AssetLibraryTable::rowOpened, this,
        [this](const QString &assetId) { m_page.setOpenAssetId(assetId); });
    connect(m_table, &AssetLibraryTable::rowMenuRequested, this, &AssetLibraryContent::showAssetMenu);
    // Clear resets the type, status and archived filters but leaves the search text alone; the
    // button of the empty state clears both. Either way the library is reloaded after the last
    // filter is set, so one reload covers them all.
    connect(m_clearFilters, &QAbstractButton::clicked, this, [this] {
        AssetLibraryViewModel &library = m_page.library();
        library.setTypeFilter(std::nullopt);
        library.setStatusFilter(std::nullopt);
        library.setShowsArchived(false);
        m_page.reloadLibrary();
    });
    connect(m_empty, &AssetLibraryEmptyView::actionTriggered, this, [this] {
        m_page.library().clearSearchAndFilters();
        m_page.reloadLibrary();
    });

    showLayout();
    // Called directly rather than queued. m_listingStale starts out true, so this builds the first
    // listing before the constructor returns.
    refresh();
}

void AssetLibraryContent::scheduleRefresh(bool listing)
{
    // The flag is only ever raised here, so a later request that does not touch the listing cannot
    // cancel an earlier one that does. A search text change followed by an error message gives one
    // refresh, with the listing rebuilt.
    m_listingStale = m_listingStale || listing;
    if (m_refreshQueued)
        return;
    // Several fields change in one step (a load, a reveal): one refresh for all.
    m_refreshQueued = true;
    // The queued call runs once control is back in the event loop, after the current run of
    // changes is complete. Qt drops it if this widget is destroyed first.
    QMetaObject::invokeMethod(this, &AssetLibraryContent::refresh, Qt::QueuedConnection);
}

void AssetLibraryContent::refresh()
{
    // Cleared before the work starts, so that a change signalled during the refresh queues another
    // one instead of being lost.
    m_refreshQueued = false;
    if (m_listingStale) {
        m_listingStale = false;
        // The listing comes first: showLayout() hands its sections to the widgets, and
        // showEmptyState() further down decides by its size.
        m_listing = AssetLibraryListing::of(m_page.library());
        showLayout();
    }
    showStatusLine();
    showEmptyState();
}

void AssetLibraryContent::showLayout()
{
    const AssetLibraryViewModel &library = m_page.library();
    // Only the layout on screen is filled; the other catches up when it shows.
    if (library.layout() == AssetLibraryLayout::grid) {
        // The sections go in before the stack switches, so the grid does not come up with an
        // outdated list. Handing over unchanged sections is cheap, as the grid compares them and
        // returns early.
        m_grid->setSections(m_listing.sections());
        m_grid->setSelectedAssetId(library.selectedAssetId());
        m_layouts->setCurrentWidget(m_grid);
    } else {
        m_table->setSections(m_listing.sections());
        m_layouts->setCurrentWidget(m_table);
    }
}

void AssetLibraryContent::showStatusLine()
{
    const AssetLibraryStatusLine line = assetLibraryStatusLine(m_page.library(), m_page.presenter().errorMessage());
    const bool hasMessages = !line.messages.isEmpty();
    // Without messages the note stands in the row beside the summary; with
    // them, only a search's coverage, above them.
    QLabel *note = m_searchNote;
    // An absent note becomes an empty text, but the label itself stays visible: with its stretch
    // of 1 it keeps the summary and the Clear button at the right end of the row.
    note->setText(line.searchNote.value_or(QString()));
    m_filterSummary->setText(line.filterSummary.value_or(QString()));
    m_filterSummary->setVisible(line.filterSummary.has_value());
    m_clearFilters->setVisible(line.filterSummary.has_value());
    // The whole row goes away when it has neither a note nor a summary, so that it takes no
    // height.
    m_noticeRow->setVisible(line.searchNote.has_value() || line.filterSummary.has_value());
    // The labels are rebuilt only when the messages differ from those last shown. Going from two
    // messages to one removes both labels and makes one new one.
    if (line.messages != m_shownMessages) {
        while (QLayoutItem *item = m_messageLayout->takeAt(0)) {
            // deleteLater() leaves the label alive until the event loop runs again, so it is
            // hidden now to keep it from being drawn over its replacement.
            item->widget()->hide();
            item->widget()->deleteLater();
            // takeAt() passes ownership of the layout item to the caller, and deleting the item
            // does not delete its widget; hence the two separate deletions.
            delete item;
        }
        for (const QString &message : line.messages) {
            QLabel *label = assetContentFootnote(StoneColor::error, m_messageColumn);
            label->setText(message);
            m_messageLayout->addWidget(label);
        }
        m_shownMessages = line.messages;
    }
    m_messageColumn->setVisible(hasMessages);
}

void AssetLibraryContent::showEmptyState()
{
    const AssetLibraryViewModel &library = m_page.library();
    // The size is that of the listing last built, so this must run after a stale listing has been
    // replaced.
    switch (assetLibraryEmptyState(library, m_listing.size())) {
    case AssetLibraryEmptyState::none:
        m_empty->hide();
        return;
    case AssetLibraryEmptyState::noAssetsYet:
        // No actionTitle is given, which leaves the view without a button; there is no search or
        // filter to clear in this case.
        m_empty->show({.symbol = QStringLiteral("photo.on.rectangle"),
            .title = QStringLiteral("No Assets Yet"),
            .description = QStringLiteral("Mockups, charts, datasets, and briefs your agents make land here, so "
                                          "they aren't lost in a thread.")});
        break;
    case AssetLibraryEmptyState::noMatchingAssets:
        m_empty->show({.symbol = QStringLiteral("line.3.horizontal.decrease.circle"),
            .title = QStringLiteral("No Matching Assets"),
            .description = assetLibraryNoMatchDescription(library.searchCoverage()),
            .actionTitle = QStringLiteral("Clear Search and Filters")});
        break;
    }
    // Without arguments this is QWidget's own show(); the overload above only fills in the
    // content. Raising the view puts it over the stacked list, which shares its layout cell.
    m_empty->show();
    m_empty->raise();
}

// Sets the keyboard focus target as well as the selection, so that arrow keys go on from the card
// that was clicked.
void AssetLibraryContent::selectCard(const QString &assetId)
{
    m_page.setFocusedCardId(assetId);
    m_page.library().setSelectedAssetId(assetId);
}

void AssetLibraryContent::openCard(const QString &assetId)
{
    // The card is selected before it is opened, so the selection already matches when the page
    // learns of the open asset.
    selectCard(assetId);
    m_page.setOpenAssetId(assetId);
}

void AssetLibraryContent::selectFocusedCard()
{
    const std::optional<QString> &focused = m_page.focusedCardId();
    if (!focused)
        return;
    // Only a visible asset takes the selection; a cleared focus leaves it.
    if (m_listing.find(*focused))
        m_page.library().setSelectedAssetId(*focused);
    // The table has no cards to focus. The grid scrolls the card into view and leaves a card that
    // already has the focus alone, so a focus change that began in the grid does not start a
    // second round.
    if (m_page.library().layout() == AssetLibraryLayout::grid)
        m_grid->focusCard(*focused);
}

void AssetLibraryContent::showAssetMenu(const QString &assetId, QPoint globalPosition)
{
    // An id that has left the listing since the event was sent opens no menu.
    const std::optional<Asset> found = m_listing.find(assetId);
    if (!found)
        return;
    // A copy, because the menu outlives this call and the listing may be rebuilt while it is open.
    // The handlers below capture it by value for the same reason.
    const Asset asset = *found;
    const AssetLibraryViewModel &library = m_page.library();
    const AssetLibraryMenuContent content =
        AssetLibraryMenuContent::of(library.actions().primaryActions(asset) + library.actions().overflowActions(asset),
            library.actions().unavailableApps(asset));
    // Checked before the menu is created, so an asset with nothing to offer gets no empty popup.
    if (content.isEmpty())
        return;
    auto *menu = new QMenu(this);
    // A new menu is made for each request and deletes itself on closing; otherwise they would pile
    // up as children of this widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("asset-menu"));
    // The send-to callback is handed to a helper and has no receiver object here to end its life
    // with, so it checks this guarded pointer before using the page. The library actions below use
    // this widget as the connection's context, which disconnects them when it is destroyed.
    const QPointer<AssetLibraryContent> self(this);
    if (content.hasSendTo()) {
        QMenu *sendTo = menu->addMenu(QStringLiteral("Send To"));
        sendTo->setObjectName(QStringLiteral("asset-send-to"));
        addAssetSendToMenuItems(*sendTo, content.destinations, content.unavailableApps,
            [self, asset](AssetSendDestination destination) {
                if (self)
                    self->m_page.presentSendDestination(destination, asset, AnalyticsEntryPoint::inlineContent);
            });
    }
    for (const AssetAction &action : content.libraryActions) {
        QAction *entry =
            menu->addAction(symbolIcon(action.systemImage(), stoneColor(StoneColor::text, *this)), action.title());
        entry->setObjectName(QStringLiteral("asset-menu-") + action.id());
        QObject::connect(entry, &QAction::triggered, this,
            [this, action, asset] { m_page.startAssetAction(action, asset); });
    }
    // popup() returns at once, unlike exec(), so the choice arrives later through the connections
    // made above.
    menu->popup(globalPosition);
}

} // namespace quorell
