/*
 * Edits a new entry whose text lives in the shared state, not here. Typing goes to setNewEntry(),
 * and each changed signal brings refresh(), which writes the state's text, flags and failure back
 * into the widgets. The Save button and the field's submitted signal share one call, while Cancel
 * and Escape each have their own. Besides its section and wyrle, the row remembers just whether an
 * add was running, so that it can tell when one ends.
 */
#include "ui/memory/MemoryAddRow.h"

#include "ui/design/GrowingTextEdit.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/memory/MemoryRowParts.h"
#include "ui/memory/MemoryTextField.h"
#include "viewmodels/memory/MemoryPagesAdding.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MemoryAddRow::MemoryAddRow(MemoryPagesViewState &state, MemorySection section, std::optional<QString> wyrleId,
    QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_section(std::move(section))
    , m_wyrleId(std::move(wyrleId))
    , m_field(new MemoryTextField(this))
    , m_save(new PrimaryButton(QStringLiteral("Save"), 8, this))
    , m_cancel(new SecondaryButton(QStringLiteral("Cancel"), 8, this))
    , m_spinner(new SmallSpinner(this))
    , m_failure(memoryFailureLine({}, this))
{
    setObjectName(QStringLiteral("memory-add-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(8);
    m_field->editor().setObjectName(QStringLiteral("memory-add"));
    m_field->editor().setPlaceholderText(QStringLiteral("Add to ") + m_section.title());
    // A placeholder is gone once typed over: the name stays.
    m_field->editor().setAccessibleName(m_field->editor().placeholderText());
    column->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_save->setObjectName(QStringLiteral("memory-add-button"));
    m_cancel->setObjectName(QStringLiteral("memory-add-cancel"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_spinner);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(m_failure);

    // The text isn't passed along, because the state already has it from textEdited.
    const auto submit = [this] { m_state.adding().submitNewEntry(m_section, m_wyrleId); };
    connect(m_field, &MemoryTextField::textEdited, this,
        [this](const QString &text) { m_state.adding().setNewEntry(text); });
    connect(m_field, &MemoryTextField::submitted, this, submit);
    connect(m_field, &MemoryTextField::escaped, this, [this] { m_state.adding().addEscape(); });
    connect(m_field, &MemoryTextField::focusChanged, this, [this](bool focused) { m_state.setFieldFocused(focused); });
    connect(m_save, &QAbstractButton::clicked, this, submit);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.adding().closeAddEditor(); });
    connect(&m_state, &MemoryPagesViewState::changed, this, [this] {
        // Has to come before the focus is moved: it enables the field again, and Qt ignores
        // setFocus on a disabled widget.
        refresh();
        // The field was disabled while the add ran: it takes the focus again.
        if (std::exchange(m_wasAdding, m_state.adding().isAdding()) && !m_state.adding().isAdding())
            m_field->setFocus(Qt::OtherFocusReason);
    });
    // Read before the first signal, so that the end of an add already running when the row is
    // built is noticed too.
    m_wasAdding = m_state.adding().isAdding();
    refresh();
}

MemoryAddRow::~MemoryAddRow() = default;

void MemoryAddRow::refresh()
{
    const bool adding = m_state.adding().isAdding();
    // The field mirrors the state, so text that the state clears or replaces shows up here as
    // well.
    m_field->setText(m_state.adding().newEntry());
    m_field->setEnabled(!adding);
    // Blank text keeps the button off: "  " trims to nothing, while " tea " counts as text. This
    // governs the button alone; the field's submitted signal goes to submitNewEntry() either way.
    m_save->setEnabled(!adding && !m_state.adding().newEntry().trimmed().isEmpty());
    m_cancel->setEnabled(!adding);
    m_spinner->setVisible(adding);
    // Failures are looked up by key: the section's addKey() here, the entry's id in an entry's
    // row.
    showMemoryFailure(*m_failure, m_state, m_section.addKey());
}

void MemoryAddRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the row comes into view, typing can start without a click.
    m_field->setFocus(Qt::OtherFocusReason);
}

} // namespace quorell
