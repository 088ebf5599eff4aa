#include "ui/tasks/BoardColumnView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int boardColumnCorner = 12;
constexpr int boardColumnPadding = 8;
constexpr int boardColumnCardSpacing = 8;

QLabel *boardColumnLabel(const QFont &font, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, stoneColor(ink, *parent));
    label->setPalette(palette);
    return label;
}

// A drag of the board's own cards: its text is a task id.
bool boardColumnAccepts(const QMimeData *data)
{
    return data && data->hasText() && !data->text().trimmed().isEmpty();
}

} // namespace

BoardColumnView::BoardColumnView(BoardColumn column, TaskTimeSource time, std::function<void(const QString &)> onDropTask,
    QWidget *parent)
    : QWidget(parent)
    , m_column(std::move(column))
    , m_time(std::move(time))
    , m_onDropTask(std::move(onDropTask))
    , m_title(boardColumnLabel(appSubheadlineMedium(this), StoneColor::text, this))
    , m_count(boardColumnLabel(appSubheadline(this), StoneColor::textTertiary, this))
    , m_cards(new QVBoxLayout)
{
    setObjectName(QStringLiteral("board-column:") + m_column.id());
    setAcceptDrops(true);
    m_title->setText(m_column.title());
    m_title->setAccessibleName(m_column.title());

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(m_title);
    header->addWidget(m_count);
    header->addStretch();

    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(boardColumnCardSpacing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(boardColumnPadding, boardColumnPadding, boardColumnPadding, boardColumnPadding);
    layout->setSpacing(boardColumnCardSpacing);
    layout->addLayout(header);
    layout->addLayout(m_cards);
    layout->addStretch();
    setCards({});
}

void BoardColumnView::setCards(const QList<TaskCardFields> &cards)
{
    QHash<QString, TaskCard *> kept;
    for (TaskCard *card : std::as_const(m_shown))
        kept.insert(card->fields().task.id, card);
    QList<TaskCard *> shown;
    QSet<const TaskCard *> made;
    for (const TaskCardFields &fields : cards) {
        TaskCard *card = kept.take(fields.task.id);
        if (card) {
            card->setFields(fields);
        } else {
            card = new TaskCard(fields, m_time, this);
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
        const QLayoutItem *placed = m_cards->itemAt(index);
        if (placed && placed->widget() == card)
            continue;
        if (!made.contains(card))
            m_cards->removeWidget(card);
        m_cards->insertWidget(index, card);
        card->show();
    }
    m_shown = shown;
    m_count->setText(QString::number(m_shown.size()));
    m_count->setAccessibleName(m_shown.size() == 1 ? QStringLiteral("1 task")
                                                   : QString::number(m_shown.size()) + QStringLiteral(" tasks"));
}

TaskCard *BoardColumnView::card(const QString &taskId) const
{
    for (TaskCard *card : m_shown) {
        if (card->fields().task.id == taskId)
            return card;
    }
    return nullptr;
}

void BoardColumnView::dropTask(const QString &taskId)
{
    const QString id = taskId.trimmed();
    if (!id.isEmpty() && m_onDropTask)
        m_onDropTask(id);
}

void BoardColumnView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!boardColumnAccepts(event->mimeData()))
        return;
    event->acceptProposedAction();
    setDropTarget(true);
}

void BoardColumnView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(false);
    QWidget::dragLeaveEvent(event);
}

void BoardColumnView::dropEvent(QDropEvent *event)
{
    setDropTarget(false);
    if (!boardColumnAccepts(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropTask(event->mimeData()->text());
}

void BoardColumnView::setDropTarget(bool target)
{
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    update();
}

void BoardColumnView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_dropTarget ? QPen(stoneColor(StoneColor::accent, *this), 2) : Qt::NoPen);
    painter.setBrush(stoneColor(StoneColor::selection, *this));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), boardColumnCorner, boardColumnCorner);
}

} // namespace quorell
