/*
 * Fills the Sort and Filter menus as groups of exclusive checkable rows, and builds the widget
 * shown inside the open-asset dialog. Each fill wipes the menu first, then takes its check marks
 * from the view model's present choices, so a menu is right only as of its last fill. The rows
 * hold the library or page by reference, so that object must outlive the menu. Sort choices go to
 * the library alone, while filter choices are set on the library and then reloaded through the
 * page. The dialog's content redecides what it shows whenever the library or the page reports a
 * change.
 */
#include "ui/assets/AssetLibraryMenus.h"

#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetLibraryEmptyView.h"
#include "viewmodels/assets/AssetLibraryMenuContent.h"
#include "viewmodels/assets/AssetLibraryNotices.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"
#include "viewmodels/assets/AssetSortField.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtCore/QPointer>
#include <QtWidgets/QStackedLayout>

#include <functional>
#include <memory>

namespace quorell {

namespace {

// One checkable row of an inline picker.
QAction *addAssetMenuChoice(QMenu &menu, QActionGroup &group, const QString &title, bool checked,
    const QString &objectName, std::function<void()> choose)
{
    QAction *action = menu.addAction(title);
    action->setObjectName(objectName);
    action->setCheckable(true);
    // Checking a row here cannot run its choice: the connection below listens to triggered, which
    // setChecked does not emit.
    action->setChecked(checked);
    // A QActionGroup is exclusive by default, so choosing one row unchecks the others in its
    // group.
    group.addAction(action);
    QObject::connect(action, &QAction::triggered, &menu, std::move(choose));
    return action;
}

// The menu is filled afresh each time it opens: its old rows and their groups go.
void clearAssetMenu(QMenu &menu)
{
    menu.clear();
    // The groups are children of the menu, not of its actions, so clear() leaves them behind.
    // Without this line every fill would add two more.
    qDeleteAll(menu.findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
}

} // namespace

void fillAssetLibrarySortMenu(QMenu &menu, AssetLibraryViewModel &library)
{
    clearAssetMenu(menu);
    const AssetSortField field = library.sortField();
    const SortDirection direction = library.sortDirection();
    menu.addSection(QStringLiteral("Sort By"));
    auto *fields = new QActionGroup(&menu);
    for (const AssetSortField each : allAssetSortFields) {
        // The field is captured by value because the row outlives the loop; the library is
        // captured by reference.
        addAssetMenuChoice(menu, *fields, assetSortMenuTitle(each), each == field,
            QStringLiteral("asset-sort-") + rawValue(each), [&library, each] { library.chooseSortField(each); });
    }
    menu.addSection(QStringLiteral("Order"));
    auto *orders = new QActionGroup(&menu);
    for (const SortDirection each : {SortDirection::ascending, SortDirection::descending}) {
        // The titles depend on the field as well as the direction, so they hold only until another
        // field is chosen and the menu is filled again. The object names follow the direction
        // alone.
        addAssetMenuChoice(menu, *orders, assetSortOrderTitle(field, each), each == direction,
            each == SortDirection::ascending ? QStringLiteral("asset-sort-forward")
                                             : QStringLiteral("asset-sort-reverse"),
            [&library, each] { library.chooseSortDirection(each); });
    }
}

void fillAssetLibraryFilterMenu(QMenu &menu, AssetLibraryPageModel &page)
{
    clearAssetMenu(menu);
    AssetLibraryViewModel &library = page.library();
    menu.addSection(QStringLiteral("Type"));
    auto *types = new QActionGroup(&menu);
    const std::optional<AssetType> type = library.typeFilter();
    // An empty filter checks this row and no other, since an empty optional equals none of the
    // types below.
    addAssetMenuChoice(menu, *types, QStringLiteral("All Types"), !type, QStringLiteral("asset-filter-type-all"),
        [&page] {
            page.library().setTypeFilter(std::nullopt);
            page.reloadLibrary();
        });
    for (const AssetType &each : assetLibraryFilterTypes()) {
        addAssetMenuChoice(menu, *types, assetTypeTitle(each), type == each,
            QStringLiteral("asset-filter-type-") + each.rawValue, [&page, each] {
                page.library().setTypeFilter(each);
                page.reloadLibrary();
            });
    }
    menu.addSection(QStringLiteral("Status"));
    auto *statuses = new QActionGroup(&menu);
    const std::optional<AssetStatus> status = library.statusFilter();
    // Works as the type picker does, in a group of its own, so a type and a status can be chosen
    // together.
    addAssetMenuChoice(menu, *statuses, QStringLiteral("All Statuses"), !status,
        QStringLiteral("asset-filter-status-all"), [&page] {
            page.library().setStatusFilter(std::nullopt);
            page.reloadLibrary();
        });
    for (const AssetStatus each : assetLibraryFilterStatuses()) {
        addAssetMenuChoice(menu, *statuses, statusLabel(each), status == each,
            QStringLiteral("asset-filter-status-") + json::rawValue(each), [&page, each] {
                page.library().setStatusFilter(each);
                page.reloadLibrary();
            });
    }
    menu.addSeparator();
    QAction *archived = menu.addAction(QStringLiteral("Show Archived"));
    archived->setObjectName(QStringLiteral("asset-filter-show-archived"));
    archived->setCheckable(true);
    archived->setChecked(library.showsArchived());
    // A chosen status decides on archived assets itself; the toggle keeps its value.
    archived->setEnabled(!status);
    // Connected only after setChecked, because toggled also fires for changes made by code.
    // Connected earlier, filling the menu with archived assets shown would start a reload.
    QObject::connect(archived, &QAction::toggled, &menu, [&page](bool shows) {
        page.library().setShowsArchived(shows);
        page.reloadLibrary();
    });
}

QWidget *makeAssetLibraryOpenAssetContent(AssetLibraryPageModel &page, AssetLibraryDetailPane detailPane,
    QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("asset-open-content"));
    auto *stack = new QStackedLayout(content);
    auto *gone = new AssetLibraryEmptyView(content);
    gone->show({.symbol = QStringLiteral("tray"), .title = QStringLiteral("This asset is no longer here")});
    // This page stays in the stack for the content's whole life; only detail panes come and go
    // beside it.
    stack->addWidget(gone);
    // The pane of the asset shown now; made again only when another asset shows.
    auto detail = std::make_shared<QPointer<AssetDetailView>>();
    // The closure is copied into both connections below. The shared pointer lets every copy see
    // the same current pane, and the QPointer inside it turns null if that pane is destroyed
    // elsewhere.
    const auto show = [&page, content, stack, gone, detail, detailPane = std::move(detailPane)] {
        const std::optional<Asset> open = page.openAsset();
        AssetDetailView *shown = *detail;
        // The factory is handed the pane now shown and may return it again, in which case nothing
        // is swapped. With no open asset the result is null and the empty view comes forward.
        AssetDetailView *next = open ? detailPane(shown, *open, content) : nullptr;
        if (next != shown) {
            if (shown) {
                // Hidden at once so it does not linger on screen, but deleted later, since this
                // may run while a signal from that pane is still being handled.
                shown->hide();
                shown->deleteLater();
            }
            *detail = next;
            if (next)
                stack->addWidget(next);
        }
        stack->setCurrentWidget(next ? static_cast<QWidget *>(next) : static_cast<QWidget *>(gone));
    };
    // With content as the context, both connections end when it is destroyed, so neither can touch
    // a deleted stack.
    QObject::connect(&page.library(), &AssetLibraryViewModel::changed, content, show);
    QObject::connect(&page, &AssetLibraryPageModel::changed, content, show);
    show();
    return content;
}

} // namespace quorell
