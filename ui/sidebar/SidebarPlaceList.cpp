/*
 * Stacks label rows of equal height, one per place, and keeps m_rows and m_places in step by
 * index: row i shows place i, and rows added later sit after them without a place. Clicks report a
 * place through m_select, and setSelection, called from outside, moves the highlight.
 */
#include "ui/sidebar/SidebarPlaceList.h"

#include "ui/design/ScaledLength.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace quorell {

QString sidebarPlaceRowName(ShellSidebarItem::Kind kind)
{
    switch (kind) {
    case ShellSidebarItem::Kind::overview:
        return QStringLiteral("sidebar-overview");
    case ShellSidebarItem::Kind::tasks:
        return QStringLiteral("sidebar-tasks");
    case ShellSidebarItem::Kind::activity:
        return QStringLiteral("sidebar-activity");
    case ShellSidebarItem::Kind::onMe:
        return QStringLiteral("sidebar-on-me");
    case ShellSidebarItem::Kind::thread:
    case ShellSidebarItem::Kind::memory:
    case ShellSidebarItem::Kind::agents:
    case ShellSidebarItem::Kind::people:
    case ShellSidebarItem::Kind::assets:
    case ShellSidebarItem::Kind::connectedApps:
    case ShellSidebarItem::Kind::automations:
        break;
    }
    return QStringLiteral("sidebar-place-row");
}

SidebarPlaceList::SidebarPlaceList(const QList<SidebarPlace> &places, Select select, QWidget *parent)
    : QWidget(parent)
    , m_select(std::move(select))
    , m_places(places)
    , m_layout(new QVBoxLayout(this))
{
    // The sidebar list's own side margins.
    m_layout->setContentsMargins(8, 0, 8, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const SidebarPlace &place : places) {
        auto *row = new SidebarLabelRow(place.symbol, place.title, this);
        row->setObjectName(sidebarPlaceRowName(place.item.kind));
        setUpRow(*row);
        // The captured item is a copy, so the row does not depend on the caller's list. An empty
        // selection differs from every item, so with nothing selected any row can be chosen.
        connect(row, &QAbstractButton::clicked, this, [this, item = place.item] {
            if (m_selection != item && m_select)
                m_select(item);
        });
    }
}

// Rounding to whole pixels lets the block's height be an exact multiple of the row's.
int SidebarPlaceList::rowHeight(const QWidget *context)
{
    return int(std::lround(scaledLength(context, 34, TextStyle::body)));
}

void SidebarPlaceList::addUntaggedRow(SidebarLabelRow *row)
{
    row->setParent(this);
    setUpRow(*row);
}

void SidebarPlaceList::setUpRow(SidebarLabelRow &row)
{
    row.setFont(appBody(this));
    row.setFixedHeight(rowHeight(this));
    m_layout->addWidget(&row);
    m_rows.append(&row);
    // The height is recomputed from the row count, so the append must come first: two rows of 34
    // make 68, and a third makes 102.
    setFixedHeight(int(m_rows.size()) * rowHeight(this));
}

void SidebarPlaceList::setSelection(const std::optional<ShellSidebarItem> &selection)
{
    m_selection = selection;
    // The loop is bounded by m_places, so untagged rows are never selected. An empty selection
    // clears every place row.
    for (qsizetype i = 0; i < m_places.size(); ++i)
        m_rows.at(i)->setSelected(selection == m_places.at(i).item);
}

SidebarLabelRow *SidebarPlaceList::row(ShellSidebarItem::Kind kind) const
{
    for (qsizetype i = 0; i < m_places.size(); ++i) {
        if (m_places.at(i).item.kind == kind)
            return m_rows.at(i);
    }
    return nullptr;
}

} // namespace quorell
