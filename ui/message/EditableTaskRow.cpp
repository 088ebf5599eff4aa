/*
 * Shows a task as a tick and an editable title, and reports what the user does to them as signals.
 * A click on the tick changes nothing here by itself: the request goes out, and the row looks
 * different only once setCompleted() is called. That method is the one place where symbol, checked
 * state, strike-out and ink are brought into line.
 */
#include "ui/message/EditableTaskRow.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace quorell {

namespace {

void applyEditableTaskInk(QLineEdit &title, bool completed, ColorScheme scheme)
{
    QPalette palette = title.palette();
    // A transparent base lets whatever lies behind the row show through the field.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, stoneColor(completed ? StoneColor::textTertiary : StoneColor::text, scheme));
    palette.setColor(QPalette::PlaceholderText, stoneColor(StoneColor::textTertiary, scheme));
    title.setPalette(palette);
}

} // namespace

EditableTaskRow::EditableTaskRow(const EditableTask &task, QWidget *parent)
    : QWidget(parent)
    , m_toggle(new PlainSymbolButton(QStringLiteral("circle"), 18, StoneColor::textTertiary,
          QStringLiteral("Done"), this))
    , m_title(new QLineEdit(task.title, this))
{
    setObjectName(QStringLiteral("task-") + task.id);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    m_toggle->setObjectName(QStringLiteral("task-toggle"));
    m_toggle->setCheckable(true);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    m_title->setObjectName(QStringLiteral("task-title"));
    m_title->setFrame(false);
    m_title->setPlaceholderText(QStringLiteral("Task"));
    m_title->setFont(appBody());
    m_title->setAccessibleName(QStringLiteral("Task"));
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    // Reads m_completed when the scheme changes, not a value from construction, so a ticked task
    // keeps its dimmed ink.
    followColorScheme(*m_title, [this](ColorScheme scheme) { applyEditableTaskInk(*m_title, m_completed, scheme); });
    setCompleted(task.completed);

    // The tick only asks: the owner flips the task and sets it back here.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        // Qt has already flipped a checkable button when clicked arrives. On an open task the
        // click makes it checked, this puts it back to unchecked, and setCompleted(true) checks it
        // for good. setChecked does not emit clicked, so this does not loop.
        m_toggle->setChecked(m_completed);
        Q_EMIT toggleRequested();
    });
    // textEdited fires for the user's changes only, not when the text is set from code.
    connect(m_title, &QLineEdit::textEdited, this, &EditableTaskRow::titleEdited);
}

void EditableTaskRow::setCompleted(bool completed)
{
    m_completed = completed;
    m_toggle->setSymbol(completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_toggle->setChecked(completed);
    QFont font = m_title->font();
    font.setStrikeOut(completed);
    m_title->setFont(font);
    // Needed here as well, because the scheme callback answers a change of appearance, not of
    // completion.
    applyEditableTaskInk(*m_title, completed, colorSchemeOf(m_title->palette()));
}

} // namespace quorell
