/*
 * Lays out one task as a tick and a wrapping title. Whether the task is done is copied at
 * construction and stays fixed, so a changed task needs a new row; only the colours change later,
 * through the colour scheme callback.
 */
#include "ui/message/PausedTaskRow.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int pausedTaskTickSide = 18;

} // namespace

PausedTaskRow::PausedTaskRow(const AgentTask &task, QWidget *parent)
    : QWidget(parent)
    , m_completed(task.completed)
    , m_tick(new QLabel(this))
    , m_title(new QLabel(task.title, this))
{
    setObjectName(QStringLiteral("task-") + task.id);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    m_tick->setObjectName(QStringLiteral("task-tick"));
    m_tick->setFixedSize(pausedTaskTickSide, pausedTaskTickSide);
    // The tick is only a picture, so its state is given to screen readers in words.
    m_tick->setAccessibleName(m_completed ? QStringLiteral("Done") : QStringLiteral("Not done"));
    row->addWidget(m_tick, 0, Qt::AlignTop);
    m_title->setObjectName(QStringLiteral("task-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont font = appBody(this);
    font.setStrikeOut(m_completed);
    m_title->setFont(font);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    // applyInk is reached only through this callback, and it alone gives the tick its picture.
    followColorScheme(*this, [this](ColorScheme scheme) { applyInk(scheme); });
}

void PausedTaskRow::applyInk(ColorScheme scheme)
{
    const QColor tickInk = stoneColor(StoneColor::textTertiary, scheme);
    m_tick->setPixmap(symbolIcon(m_completed ? u"checkmark.circle.fill" : u"circle", tickInk)
                          .pixmap(pausedTaskTickSide, pausedTaskTickSide));
    // Starting from the label's own palette keeps its other roles; only the text colour is
    // replaced.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText,
        stoneColor(m_completed ? StoneColor::textTertiary : StoneColor::text, scheme));
    m_title->setPalette(palette);
}

} // namespace quorell
