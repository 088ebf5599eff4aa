#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "viewmodels/sidebar/SidebarPlaceItems.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorell {

class SidebarLabelRow;

// A fixed block of place rows, each exactly rowHeight() tall, that never
// scrolls: the thread list between the two blocks keeps the rest of the
// column. A row shows as selected while the shared selection is its place;
// choosing a row that is not selected hands its place to `select`, as a
// list selection does (choosing the selected one changes nothing).
class SidebarPlaceList final : public QWidget
{
    Q_OBJECT

public:
    using Select = std::function<void(const ShellSidebarItem &item)>;

    SidebarPlaceList(const QList<SidebarPlace> &places, Select select, QWidget *parent = nullptr);

    // The scaled row height, 34 points at the default body size.
    static int rowHeight(const QWidget *context);
    // A row outside the selection (the account row); the block grows by one row.
    void addUntaggedRow(SidebarLabelRow *row);

    void setSelection(const std::optional<ShellSidebarItem> &selection);
    // The row of a place; none when the block has none.
    SidebarLabelRow *row(ShellSidebarItem::Kind kind) const;
    QList<SidebarLabelRow *> rows() const { return m_rows; }

private:
    void setUpRow(SidebarLabelRow &row);

    Select m_select;
    std::optional<ShellSidebarItem> m_selection;
    QList<SidebarPlace> m_places;
    QList<SidebarLabelRow *> m_rows;
    QVBoxLayout *m_layout;
};

// The object name of a place's row ("sidebar-tasks", "sidebar-on-me" ...).
QString sidebarPlaceRowName(ShellSidebarItem::Kind kind);

} // namespace quorell
