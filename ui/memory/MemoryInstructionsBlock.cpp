/*
 * Switches one slot of the memory screen between a summary row and an inline editor. What is open,
 * typed and being saved lives in the state's instructions(), and this widget only mirrors it.
 * Clicks, typing and Escape go to that object, and nothing here opens or closes the editor
 * directly: the switch happens when the owner calls refresh(). The draft is the one value that
 * flows both ways, from the field through setKnowsDraft() and back through showDraft() when the
 * two differ.
 */
#include "ui/memory/MemoryInstructionsBlock.h"

#include "ui/design/CappedPlainTextEdit.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryFieldFrame.h"
#include "ui/memory/MemoryKnowsRow.h"
#include "ui/memory/MemoryRowParts.h"
#include "viewmodels/memory/MemoryPagesInstructions.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

const QString memoryBlockKnowsKey = QStringLiteral("knows");

} // namespace

MemoryInstructionsBlock::MemoryInstructionsBlock(MemoryPagesViewState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("memory-knows"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_row = new MemoryKnowsRow(this);
    connect(m_row, &QAbstractButton::clicked, this, [this] { m_state.instructions().knowsRowTapped(); });
    column->addWidget(m_row);

    m_editor = new QWidget(this);
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(8, 12, 8, 12);
    editor->setSpacing(8);
    QFont titleFont = appBody(this);
    titleFont.setWeight(QFont::DemiBold);
    editor->addWidget(memoryLabel(QStringLiteral("Every agent here knows…"), titleFont, StoneColor::text, m_editor));
    // Twice the limit: any text within it fits; the draft keeps no more.
    m_field = new CappedPlainTextEdit(2 * MemoryPagesInstructions::instructionsLimit, m_editor);
    m_field->setObjectName(QStringLiteral("memory-knows-field"));
    m_field->setAccessibleName(QStringLiteral("Every agent here knows"));
    m_field->setFont(appBody(this));
    m_field->setMinimumHeight(112);
    m_field->setTabChangesFocus(true);
    // Lets eventFilter() see Escape before the field handles the key itself.
    m_field->installEventFilter(this);
    // Each edit goes to the draft first and is then compared with what the draft kept. If the
    // limit were 10 and the user pasted 15 characters, the draft would hold 10, the texts would
    // differ and showDraft() would cut the field back to those 10.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        m_state.instructions().setKnowsDraft(m_field->toPlainText());
        // Beyond the limit the draft keeps its first characters: show what is kept.
        if (m_field->toPlainText() != m_state.instructions().knowsDraft())
            showDraft();
    });
    editor->addWidget(new MemoryFieldFrame(m_field, 4, m_editor));
    m_countLine = memoryLabel({}, appFootnote(this), StoneColor::textTertiary, m_editor);
    editor->addWidget(m_countLine);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_save = new PrimaryButton(QStringLiteral("Save"), 8, m_editor);
    m_save->setObjectName(QStringLiteral("memory-knows-save"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_state.instructions().saveKnows(); });
    buttons->addWidget(m_save);
    m_cancel = new SecondaryButton(QStringLiteral("Cancel"), 8, m_editor);
    m_cancel->setObjectName(QStringLiteral("memory-knows-cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.instructions().resetKnowsDraft(); });
    buttons->addWidget(m_cancel);
    m_spinner = new SmallSpinner(m_editor);
    buttons->addWidget(m_spinner);
    buttons->addStretch(1);
    editor->addLayout(buttons);
    m_failure = memoryFailureLine({}, m_editor);
    editor->addWidget(m_failure);
    column->addWidget(m_editor);

    column->addWidget(new StoneHairline(this));
    // Comes last because it touches the row, the editor and the controls made above, and decides
    // which of the first two is seen.
    refresh();
}

// Replaces the field's text with the draft while keeping the cursor as near as possible to where
// it was.
void MemoryInstructionsBlock::showDraft()
{
    // Without this, setPlainText() would emit textChanged and run the handler that may have called
    // this method.
    const QSignalBlocker quiet(m_field);
    const int cursor = m_field->textCursor().position();
    m_field->setPlainText(m_state.instructions().knowsDraft());
    QTextCursor kept = m_field->textCursor();
    // setPlainText() puts the cursor at the start, so the old position is restored, held to the
    // new length: a cursor at 15 in a draft cut to 10 characters lands at 10, while one at 4 stays
    // at 4.
    kept.setPosition(std::min<int>(cursor, int(m_state.instructions().knowsDraft().size())));
    m_field->setTextCursor(kept);
}

void MemoryInstructionsBlock::refresh()
{
    // An original text is present exactly while the editor is open, and an empty one still counts,
    // since the test is for a value and not for its content.
    const bool editing = m_state.instructions().knowsOriginal().has_value();
    m_row->setVisible(!editing);
    m_editor->setVisible(editing);
    // The closed state needs only the row. Clearing the flag here makes the next opening take the
    // focus again.
    if (!editing) {
        m_wasEditing = false;
        m_row->setSubtitle(m_state.instructions().knowsSubtitle());
        m_row->setEnabled(m_state.instructions().knowsRowEnabled());
        return;
    }
    // The text is replaced only when it differs, because setPlainText() also drops the undo
    // history and would do so on each refresh while the user types.
    if (m_field->toPlainText() != m_state.instructions().knowsDraft())
        showDraft();
    const bool saving = m_state.instructions().isSavingKnows();
    m_field->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_spinner->setVisible(saving);
    m_countLine->setText(m_state.instructions().knowsCountLine());
    showMemoryFailure(*m_failure, m_state, memoryBlockKnowsKey);
    // True only on the first refresh after opening. Later refreshes, such as those when a save
    // starts or ends, must not pull the focus back or move the cursor to the end.
    if (!m_wasEditing) {
        m_wasEditing = true;
        // The editor takes the focus when it opens.
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->moveCursor(QTextCursor::End);
        m_state.setFieldFocused(true);
    }
}

// Returning true stops the key at the field, so neither it nor a parent widget acts on the same
// Escape. Other events pass through.
bool MemoryInstructionsBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Handled either way: a save in flight keeps the editor open.
        m_state.instructions().knowsEscape();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell
