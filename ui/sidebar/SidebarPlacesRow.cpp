/*
 * Shows places as equally wide icon buttons and rebuilds them when the wyrle type changes, since
 * that type decides which places compactPlaces returns. The row remembers the last selection so
 * that fresh buttons can be marked at once. A press only reports its place through m_select; the
 * highlight follows when setSelection is called. Each button works out its colours at paint time
 * from its selected flag and whether its window is active.
 */
#include "ui/sidebar/SidebarPlacesRow.h"

#include "models/workspace/Wyrle.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

// Kinds that have no button of their own share the general name. The cases are listed without a
// default, so a compiler can warn when a kind is added. Note that connectedApps maps to
// "connections".
QString placeButtonName(ShellSidebarItem::Kind kind)
{
    switch (kind) {
    case ShellSidebarItem::Kind::memory:
        return QStringLiteral("sidebar-place-memory");
    case ShellSidebarItem::Kind::agents:
        return QStringLiteral("sidebar-place-agents");
    case ShellSidebarItem::Kind::people:
        return QStringLiteral("sidebar-place-people");
    case ShellSidebarItem::Kind::assets:
        return QStringLiteral("sidebar-place-assets");
    case ShellSidebarItem::Kind::connectedApps:
        return QStringLiteral("sidebar-place-connections");
    case ShellSidebarItem::Kind::automations:
        return QStringLiteral("sidebar-place-automations");
    case ShellSidebarItem::Kind::thread:
    case ShellSidebarItem::Kind::overview:
    case ShellSidebarItem::Kind::tasks:
    case ShellSidebarItem::Kind::activity:
    case ShellSidebarItem::Kind::onMe:
        break;
    }
    return QStringLiteral("sidebar-place");
}

} // namespace

SidebarPlaceIconButton::SidebarPlaceIconButton(const SidebarPlace &place, QWidget *parent)
    : SidebarButton(parent)
    , m_place(place)
{
    setObjectName(placeButtonName(place.item.kind));
    setToolTip(place.title);
    setAccessibleName(place.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarPlaceIconButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    update();
}

QColor SidebarPlaceIconButton::symbolInk() const
{
    // The special ink is used only on the accent fill, so this condition has to match the one in
    // fill(); otherwise the accent symbol would be drawn on an accent background.
    return m_selected && isActiveWindow() ? keySelectionInk(*this) : stoneColor(StoneColor::accent, *this);
}

std::optional<QColor> SidebarPlaceIconButton::fill() const
{
    if (!m_selected)
        return std::nullopt;
    return isActiveWindow() ? stoneColor(StoneColor::accent, *this)
                            : unemphasizedSelectionColor().resolved(colorSchemeOf(palette()));
}

QSize SidebarPlaceIconButton::sizeHint() const
{
    // The preferred width is 18 + 12 = 30, while the minimum drops to the bare symbol, so a narrow
    // sidebar can squeeze the buttons without clipping the icons.
    return {symbolSide + 12, minHeight};
}

QSize SidebarPlaceIconButton::minimumSizeHint() const
{
    return {symbolSide, minHeight};
}

void SidebarPlaceIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QColor> shownFill = fill())
        painter.fillPath(roundedShape(QRectF(rect()), radius), *shownFill);
    const QRect symbolBox(QPoint(0, 0), QSize(symbolSide, symbolSide));
    // The symbol box is moved so that its centre meets the button's. In a 40 by 32 button the
    // centres are (19, 15) and (8, 8), so the box moves by (11, 7) and has equal room on opposite
    // sides.
    symbolIcon(m_place.symbol, symbolInk()).paint(&painter, symbolBox.translated(rect().center() - symbolBox.center()));
    paintFocusRing(painter, radius, fill());
}

void SidebarPlaceIconButton::changeEvent(QEvent *event)
{
    // Both colours depend on isActiveWindow(), so a selected button would keep its old look after
    // the window gains or loses activation without this repaint.
    if (event->type() == QEvent::ActivationChange)
        update();
    SidebarButton::changeEvent(event);
}

SidebarPlacesRow::SidebarPlacesRow(Select select, QWidget *parent)
    : QWidget(parent)
    , m_select(std::move(select))
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("sidebar-places-row"));
    m_layout->setContentsMargins(12, 0, 12, 8);
    m_layout->setSpacing(2);
    rebuild();
}

void SidebarPlacesRow::setCurrentWyrleType(const std::optional<WyrleType> &type)
{
    // An unchanged type keeps the existing buttons, along with any focus or press they hold,
    // however often the header refreshes.
    if (type == m_wyrleType)
        return;
    m_wyrleType = type;
    rebuild();
}

void SidebarPlacesRow::setSelection(const std::optional<ShellSidebarItem> &selection)
{
    m_selection = selection;
    for (SidebarPlaceIconButton *button : std::as_const(m_buttons))
        button->setSelected(selection == button->place().item);
}

void SidebarPlacesRow::rebuild()
{
    // A button may be the one whose press led here: it goes once the press is over.
    for (SidebarPlaceIconButton *button : std::as_const(m_buttons)) {
        // Deletion waits for the event loop, so the old buttons leave the layout and are hidden
        // now; otherwise they would still show beside their replacements.
        m_layout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    for (const SidebarPlace &place : compactPlaces(m_wyrleType)) {
        auto *button = new SidebarPlaceIconButton(place, this);
        // New buttons start unselected, so the remembered selection is applied here rather than
        // waiting for the next setSelection.
        button->setSelected(m_selection == place.item);
        connect(button, &QAbstractButton::clicked, this, [this, item = place.item] {
            if (m_select)
                m_select(item);
        });
        // Equal stretch shares the width evenly, whatever the number of places.
        m_layout->addWidget(button, 1);
        m_buttons.append(button);
    }
}

} // namespace quorell
