#pragma once

#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetLibraryListing.h"

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace quorell {

class AssetLibraryEmptyView;
class AssetLibraryGrid;
class AssetLibraryPageModel;
class AssetLibraryTable;
class Clock;
class TextLinkButton;

// The asset area of the library page: the grid (two titled sections of
// cards) or the table of the visible assets, the word over them when there
// are none, and the status line below: the search note or coverage, the
// filter summary with Clear, and failure lines. A click selects, a double
// click or Return opens, a right click shows the asset's send-to
// destinations and library actions.
class AssetLibraryContent final : public QWidget
{
    Q_OBJECT

public:
    AssetLibraryContent(AssetLibraryPageModel &page, const Clock &clock, AssetCardViews::MakeThumbnail makeThumbnail,
        QWidget *parent = nullptr);

    // What the grid and the table show now.
    const AssetLibraryListing &listing() const { return m_listing; }

private:
    void scheduleRefresh(bool listing);
    void refresh();
    void showLayout();
    void showStatusLine();
    void showEmptyState();
    void selectCard(const QString &assetId);
    void openCard(const QString &assetId);
    void selectFocusedCard();
    void showAssetMenu(const QString &assetId, QPoint globalPosition);

    AssetLibraryPageModel &m_page;
    AssetLibraryListing m_listing;
    bool m_refreshQueued = false;
    bool m_listingStale = true;
    QStackedWidget *m_layouts;
    AssetLibraryGrid *m_grid;
    AssetLibraryTable *m_table;
    AssetLibraryEmptyView *m_empty;
    QWidget *m_noticeRow;
    QLabel *m_searchNote;
    QLabel *m_filterSummary;
    TextLinkButton *m_clearFilters;
    QWidget *m_messageColumn;
    QVBoxLayout *m_messageLayout;
    QStringList m_shownMessages;
};

} // namespace quorell
