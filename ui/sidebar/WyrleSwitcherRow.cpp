/*
 * Shows one wyrle of a shared model, found by a fixed index, and turns clicks, drags, menu choices
 * and accessible actions into calls on the model or its callbacks. refresh copies the wyrle's id
 * and fills the child widgets; it has to run again whenever the fields change. Menu choices and
 * accessible actions both end in moveTo, while a drag carries the id as text, which the row it
 * lands on hands to the model in dropEvent.
 */
#include "ui/sidebar/WyrleSwitcherRow.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/workspace/WyrleIcon.h"
#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace quorell {

WyrleSwitcherRow::WyrleSwitcherRow(WyrleSwitcherListModel &model, int index, QWidget *parent)
    : SidebarButton(parent)
    , m_model(model)
    , m_index(index)
{
    setObjectName(QStringLiteral("wyrle-switcher-row"));
    setAcceptDrops(true);
    const WyrleSwitcherListFields &fields = model.fields();
    setMinimumHeight(int(std::ceil(fields.rowMinHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    m_icon = new WyrleIcon(std::nullopt, fields.inSheet ? 32 : 28, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->setContentsMargins(0, 4, 0, 4);
    // Only one of the two name widgets is made, and refresh tells which by testing m_name. The
    // choice holds for the life of the row.
    if (fields.inSheet) {
        // In a sheet a long name wraps rather than being cut.
        m_wrappingName = new QLabel(this);
        m_wrappingName->setTextFormat(Qt::PlainText);
        m_wrappingName->setWordWrap(true);
        // Window text is the palette's stone text colour.
        m_wrappingName->setFont(appHeadline(this));
        texts->addWidget(m_wrappingName);
    } else {
        m_name = new OneLineText(this);
        m_name->setFont(appHeadline(this));
        m_name->setColor(StoneColor::text);
        texts->addWidget(m_name);
    }
    m_activityLine = new QWidget(this);
    auto *line = new QHBoxLayout(m_activityLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    m_waiting = new WaitingMark(m_activityLine);
    line->addWidget(m_waiting, 0, Qt::AlignVCenter);
    m_caption = new ConversationActivityCaption(appCaption(this), m_activityLine);
    line->addWidget(m_caption, 1, Qt::AlignVCenter);
    texts->addWidget(m_activityLine);
    row->addLayout(texts, 1);

    m_unreadDot = new ActivityDot(this);
    row->addWidget(m_unreadDot, 0, Qt::AlignVCenter);
    m_checkmark = new SymbolMark(wyrleswitcher::checkmarkSymbol.toString(), StoneColor::textTertiary,
        QFontMetrics(appCaption(this)).ascent(), this);
    row->addWidget(m_checkmark, 0, Qt::AlignVCenter);

    // A model change only repaints, which is enough for the drop shading; texts and marks wait for
    // refresh.
    connect(&model, &WyrleSwitcherListModel::changed, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the selection may refill this row while it runs.
        const QString wyrleId = m_wyrleId;
        if (const auto &onSelect = m_model.fields().onSelect)
            onSelect(wyrleId);
    });
    refresh();
}

void WyrleSwitcherRow::refresh()
{
    const WyrleSwitcherListFields &fields = m_model.fields();
    // A row past the end keeps its old contents: with 3 wyrles, index 3 returns here.
    if (m_index >= fields.wyrles.size())
        return;
    const Wyrle &wyrle = fields.wyrles.at(m_index);
    m_wyrleId = wyrle.id;
    // Asked once each, as the row is drawn.
    const std::optional<ConversationActivity> current = fields.current ? fields.current(wyrle.id) : std::nullopt;
    const bool hasUnread = fields.hasUnread && fields.hasUnread(wyrle.id);
    const bool selected = fields.selectedWyrleId == wyrle.id;

    m_icon->setWyrle(wyrle);
    if (m_name)
        m_name->setText(wyrle.name);
    else
        m_wrappingName->setText(wyrle.name);
    // The mark shows for the waiting kind alone, while the line around it shows for any activity
    // and takes no room without one.
    m_waiting->setVisible(current && current->kind == ConversationActivity::Kind::waiting);
    m_caption->setActivity(current);
    m_activityLine->setVisible(current.has_value());
    m_unreadDot->setVisible(hasUnread);
    m_checkmark->setVisible(selected);

    setAccessibleName(wyrle.name);
    setAccessibleValue(ConversationActivity::accessibilityValue(current, hasUnread));
    setAccessibleSelected(selected);
    QList<AccessibleAction> actions;
    // The targets depend on where the row stands, so the actions are built again at each refresh.
    for (const WyrleSwitcherListModel::MoveEntry &entry : m_model.moveEntries(m_index))
        actions.append({entry.title, [this, target = entry.targetIndex] { moveTo(target); }});
    setAccessibleActions(std::move(actions));
    update();
}

bool WyrleSwitcherRow::isDropTarget() const
{
    return m_model.dropTargetId() == m_wyrleId;
}

QMimeData *WyrleSwitcherRow::dragPayload() const
{
    // Null tells mouseMoveEvent to start no drag. Otherwise the caller takes over the payload,
    // which QDrag then owns.
    if (!m_model.isMovable(m_index))
        return nullptr;
    auto *payload = new QMimeData;
    payload->setText(m_wyrleId);
    return payload;
}

QMenu *WyrleSwitcherRow::makeContextMenu()
{
    const QList<WyrleSwitcherListModel::MoveEntry> entries = m_model.moveEntries(m_index);
    if (!m_model.isMovable(m_index))
        return nullptr;
    // No parent: a move refills the rows while the menu is still closing.
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("wyrle-switcher-row-menu"));
    // Without a parent nothing else would delete the menu, so it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The row may be deleted while the menu is open; the pointer then turns null and the choice
    // does nothing.
    const QPointer<WyrleSwitcherRow> self(this);
    for (const WyrleSwitcherListModel::MoveEntry &entry : entries) {
        menu->addAction(entry.title, menu, [self, target = entry.targetIndex] {
            if (self)
                self->moveTo(target);
        });
    }
    return menu;
}

void WyrleSwitcherRow::moveTo(int targetIndex)
{
    // The callback may refill this row with another wyrle while it still reads its argument, so it
    // gets a copy of the id.
    const QString wyrleId = m_wyrleId;
    if (const auto &onMoveWyrle = m_model.fields().onMoveWyrle)
        onMoveWyrle(wyrleId, targetIndex);
}

void WyrleSwitcherRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the shading and the focus ring are painted here; the icon and texts are child widgets
    // drawn over them.
    if (isDropTarget())
        painter.fillPath(roundedShape(QRectF(rect()), radius), stoneColor(StoneColor::hover, *this));
    paintFocusRing(painter, radius);
}

void WyrleSwitcherRow::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    SidebarButton::mousePressEvent(event);
}

void WyrleSwitcherRow::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes. With a start distance of 10, a move of 6 across and 5
    // down makes 11 and starts a drag, while 6 and 3 make 9 and do not.
    const bool dragging = (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance();
    QMimeData *payload = dragging ? dragPayload() : nullptr;
    if (!payload) {
        SidebarButton::mouseMoveEvent(event);
        return;
    }
    // A drag is no press: the row is not chosen when it ends.
    setDown(false);
    auto *drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->setPixmap(grab());
    // Holding the picture where the press fell keeps it under the pointer as it lay in the list.
    drag->setHotSpot(m_pressPosition);
    // exec returns once the drag is over. A drop may have changed the list by then, so nothing of
    // the row is used after it.
    drag->exec(Qt::MoveAction);
}

void WyrleSwitcherRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = makeContextMenu())
        menu->popup(event->globalPos());
    // Accepted even without a menu, so that the event does not go on to the parent widget.
    event->accept();
}

void WyrleSwitcherRow::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text may enter; whether it names a wyrle that can move here is left to the model at the
    // drop.
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Without this Qt would send the row neither the moves nor the drop that follow.
    event->acceptProposedAction();
    m_model.dragEntered(m_wyrleId);
}

void WyrleSwitcherRow::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void WyrleSwitcherRow::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_model.dragLeft(m_wyrleId);
    SidebarButton::dragLeaveEvent(event);
}

void WyrleSwitcherRow::dropEvent(QDropEvent *event)
{
    const QString wyrleId = m_wyrleId;
    // Qt sends no leave event after a drop, so the shading is ended by hand. The id is copied
    // above because the drop may refill this row.
    m_model.dragLeft(wyrleId);
    // A payload without text becomes an empty list, and the model's answer decides whether the
    // drop is accepted.
    const QStringList items = event->mimeData()->hasText() ? QStringList{event->mimeData()->text()} : QStringList();
    if (m_model.drop(items, wyrleId))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace quorell
