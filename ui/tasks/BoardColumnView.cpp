/*
 * Stacks a header, a box of cards and a stretching spacer into one board column, with an optional
 * widget slotted in after the header. setCards() carries content updates: it matches cards to
 * tasks by id, reuses, makes or retires widgets, then puts the layout in order. It and
 * applyCollapsed() derive the visibility of the cards box from the same two facts, the fold state
 * and whether there are cards, so they must stay in agreement. Drops go through dropTask() to the
 * callback, and the column itself moves no card.
 */
#include "ui/tasks/BoardColumnView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "viewmodels/tasks/TaskListSections.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int boardColumnCorner = 16;
constexpr int boardColumnInset = 6;
constexpr int boardColumnSpacing = 8;
constexpr int boardColumnTitleInset = 8;
// The room left under the cards, where a card can still be dropped.
constexpr int boardColumnRoom = 32;
// The height a card still to make is guessed to have, with the gap above it.
constexpr int boardColumnUnbuiltCardHeight = 48;

QLabel *boardColumnTitle(const BoardColumn &column, QWidget *parent)
{
    auto *title = new QLabel(parent);
    title->setTextFormat(Qt::PlainText);
    title->setFont(appHeadline(parent));
    // As tall as the Done column's toggle, so the four headers line up.
    title->setContentsMargins(boardColumnTitleInset, 4, boardColumnTitleInset, 4);
    setStoneRole(*title, QPalette::WindowText, StoneColor::text);
    title->setText(column.title());
    title->setAccessibleName(column.title());
    return title;
}

// A drag of the board's own cards: its text is a task id.
bool boardColumnAccepts(const QMimeData *data)
{
    return data && data->hasText() && !data->text().trimmed().isEmpty();
}

} // namespace

BoardColumnView::BoardColumnView(BoardColumn column, TaskTimeSource time,
    std::function<bool(const QString &)> onDropTask, QWidget *parent)
    : QWidget(parent)
    , m_column(std::move(column))
    , m_time(std::move(time))
    , m_onDropTask(std::move(onDropTask))
    , m_layout(new QVBoxLayout(this))
    , m_cardsBox(new QWidget(this))
    , m_cards(new QVBoxLayout(m_cardsBox))
    , m_rest(new QWidget(m_cardsBox))
    , m_room(new QSpacerItem(0, boardColumnRoom, QSizePolicy::Minimum, QSizePolicy::Expanding))
{
    setObjectName(QStringLiteral("board-column:") + m_column.id());
    setAcceptDrops(true);

    m_layout->setContentsMargins(boardColumnInset, boardColumnInset, boardColumnInset, boardColumnInset);
    m_layout->setSpacing(boardColumnSpacing);
    if (m_column.isDone()) {
        m_doneToggle = new TaskDoneToggle(TaskDoneToggle::Place::board, this);
        m_layout->addWidget(m_doneToggle);
    } else {
        m_layout->addWidget(boardColumnTitle(m_column, this));
    }
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(boardColumnSpacing);
    m_cards->addWidget(m_rest);
    m_layout->addWidget(m_cardsBox);
    // The layout takes ownership of the spacer here, and m_room stays a handle for changeSize().
    m_layout->addItem(m_room);
    // Run once with no cards so that the box starts hidden and the accessible name is set before
    // the first real update.
    setCards({});
    applyCollapsed();
}

void BoardColumnView::setAboveCards(QWidget *widget)
{
    if (widget == m_aboveCards)
        return;
    // Hidden at once because deleteLater() waits for the event loop. m_aboveCards is a QPointer,
    // so a widget destroyed elsewhere reads as null here.
    if (m_aboveCards) {
        m_aboveCards->hide();
        m_aboveCards->deleteLater();
    }
    m_aboveCards = widget;
    if (widget) {
        // Right under the header.
        m_layout->insertWidget(1, widget);
        widget->setVisible(!m_collapsed);
    }
}

void BoardColumnView::setCards(QList<TaskCardFields> cards, int unbuilt)
{
    // Each card reused is taken out of this map, so what remains after the loop belongs to tasks
    // no longer shown.
    QHash<QString, TaskCard *> kept;
    for (TaskCard *card : std::as_const(m_shown))
        kept.insert(card->fields().task.id, card);
    QList<TaskCard *> shown;
    shown.reserve(cards.size());
    QSet<const TaskCard *> made;
    for (TaskCardFields &fields : cards) {
        TaskCard *card = kept.take(fields.task.id);
        if (card) {
            card->setFields(std::move(fields));
        } else {
            card = new TaskCard(std::move(fields), m_time, m_cardsBox);
            made.insert(card);
        }
        shown.append(card);
    }
    for (TaskCard *gone : std::as_const(kept)) {
        m_cards->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // A card already in its place keeps its layout item and the sizes it has
    // measured, so a publish that changes one task lays out only what moved.
    for (int index = 0; index < int(shown.size()); ++index) {
        TaskCard *card = shown[index];
        // Everything before index is already in its final order. Going from A, B, C to A, C, B, A
        // is skipped, C is taken out and put at 1, and B is then found at 2 untouched. m_rest
        // stays last, pushed back by each insertion.
        const QLayoutItem *placed = m_cards->itemAt(index);
        if (placed && placed->widget() == card)
            continue;
        // A reused card still has a layout item further down and gives it up before it is inserted
        // at index; a new card has none yet.
        if (!made.contains(card))
            m_cards->removeWidget(card);
        m_cards->insertWidget(index, card);
        card->show();
    }
    m_shown = shown;
    // Three tasks still to make give 3 * 48 = 144 pixels of blank.
    m_rest->setFixedHeight(unbuilt * boardColumnUnbuiltCardHeight);
    m_rest->setVisible(unbuilt > 0);
    m_cardsBox->setVisible(!m_collapsed && !m_shown.isEmpty());
    setAccessibleName(tasklist::boardColumnAccessibleName(m_column, m_shown.size() + unbuilt));
}

TaskCard *BoardColumnView::card(const QString &taskId) const
{
    for (TaskCard *card : m_shown) {
        if (card->fields().task.id == taskId)
            return card;
    }
    return nullptr;
}

void BoardColumnView::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    applyCollapsed();
}

void BoardColumnView::applyCollapsed()
{
    if (m_aboveCards)
        m_aboveCards->setVisible(!m_collapsed);
    m_cardsBox->setVisible(!m_collapsed && !m_shown.isEmpty());
    // Open, the column fills the height the board offers; folded, it stays
    // as tall as its header.
    m_room->changeSize(0, m_collapsed ? 0 : boardColumnRoom, QSizePolicy::Minimum,
        m_collapsed ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    setSizePolicy(QSizePolicy::Preferred, m_collapsed ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // A layout does not notice changeSize() on its spacer, so it has to be invalidated for the new
    // size to count.
    m_layout->invalidate();
    updateGeometry();
}

bool BoardColumnView::dropTask(const QString &taskId)
{
    // Surrounding whitespace never reaches the callback, and an empty id or an unset callback
    // counts as nothing moved.
    const QString id = taskId.trimmed();
    return !id.isEmpty() && m_onDropTask && m_onDropTask(id);
}

void BoardColumnView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no drop unless the enter event was accepted, so drags without text stop here.
    if (boardColumnAccepts(event->mimeData()))
        event->acceptProposedAction();
}

void BoardColumnView::dropEvent(QDropEvent *event)
{
    // Having text does not prove it is a task id, so the drop is accepted only once the callback
    // reports a move.
    if (boardColumnAccepts(event->mimeData()) && dropTask(event->mimeData()->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardColumnView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stoneColor(StoneColor::selection, *this));
    painter.drawRoundedRect(QRectF(rect()), boardColumnCorner, boardColumnCorner);
}

} // namespace quorell
