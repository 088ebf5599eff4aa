/*
 * The button and its shortcut share one toggle: it asks the query whether the sidebar shows, works
 * out the next visibility from that answer or the binding's value, and writes it back to the
 * binding. The button holds no visibility of its own.
 */
#include "ui/design/StoneSidebarToggle.h"

#include "ui/design/DesktopShortcuts.h"

#include <QtGui/QShortcut>

namespace quorell {

SplitColumnVisibility nextColumnVisibility(SplitColumnVisibility current, std::optional<bool> systemShowsSidebar)
{
    // An answer outranks the binding: told the sidebar shows, this gives detailOnly even if
    // current is detailOnly already.
    if (systemShowsSidebar)
        return *systemShowsSidebar ? SplitColumnVisibility::detailOnly : SplitColumnVisibility::all;
    // Presses alternate between detailOnly and all; no other value comes out.
    return current == SplitColumnVisibility::detailOnly ? SplitColumnVisibility::all
                                                        : SplitColumnVisibility::detailOnly;
}

StoneSidebarToggle::StoneSidebarToggle(Binding<SplitColumnVisibility> visibility, SidebarShownQuery systemShowsSidebar,
    QWidget *parent)
    : StoneToolbarButton(QStringLiteral("sidebar.leading"), QStringLiteral("Toggle Sidebar"),
        stoneColor(StoneColor::text), parent)
    , m_visibility(std::move(visibility))
    , m_systemShowsSidebar(std::move(systemShowsSidebar))
{
    setObjectName(QStringLiteral("StoneSidebarToggle"));
    setToolTip(QStringLiteral("Show or Hide Sidebar"));
    // A shortcut of its own acts at once, where the button's would animate
    // a click first.
    auto *shortcut = new QShortcut(controlCommandShortcut(Qt::Key_S), this);
    connect(shortcut, &QShortcut::activated, this, &StoneSidebarToggle::toggle);
    connect(this, &QToolButton::clicked, this, &StoneSidebarToggle::toggle);
}

void StoneSidebarToggle::toggle()
{
    // Calling an empty std::function throws, so an unset query is turned into no value here.
    const std::optional<bool> shown = m_systemShowsSidebar ? m_systemShowsSidebar() : std::nullopt;
    m_visibility.set(nextColumnVisibility(m_visibility.get(), shown));
}

} // namespace quorell
