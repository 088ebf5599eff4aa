/*
 * Shows one memory entry as either a display with its controls or an open editor. Which entry is
 * hovered, focused, edited, confirming or saving is held in MemoryPagesViewState under the entry's
 * id, not in the row. Input handlers call into that state; its changed signal runs refresh(),
 * which sets the widgets anew, and then moves the keyboard focus according to the field that
 * changed. Both halves are built before the first refresh(), which touches the widgets of each. A
 * small accessible class offers the same edit and forget actions to screen readers.
 */
#include "ui/design/StoneRoles.h"
#include "ui/memory/MemoryEntryRow.h"

#include "models/memory/SavedDocument.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryRowParts.h"
#include "ui/memory/MemoryTextField.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemorySectionHeads.h"

#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr qreal memoryEntryRowRadius = 8;

PlainTextButton *memoryEntryControl(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new PlainTextButton(text, {.ink = StoneColor::textTertiary}, parent);
    button->setObjectName(name);
    button->setFont(appFootnote(parent));
    return button;
}

// Decides which keys ask to forget an entry. The text test also catches an event that brings the
// DEL character, 0x7f, under another key code. Modifiers aren't looked at, so Shift+Delete counts
// as Delete.
bool isMemoryEntryDeleteKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace || event.text() == QChar(0x7f);
}

// Presents the row as a list item whose actions are worked out by the row each time they are asked
// for.
class MemoryEntryRowAccessible final : public QAccessibleWidget
{
public:
    explicit MemoryEntryRowAccessible(MemoryEntryRow *row)
        : QAccessibleWidget(row, QAccessible::ListItem)
    {
    }

    // A disabled action is left out, not offered and refused.
    QStringList actionNames() const override { return row()->accessibleActions(); }
    // The row checks the name again, since its state may have changed after the list of actions
    // was read.
    void doAction(const QString &name) override { row()->runAccessibleAction(name); }

private:
    // The cast holds because the factory below makes this object for a MemoryEntryRow alone.
    MemoryEntryRow *row() const { return static_cast<MemoryEntryRow *>(widget()); }
};

// Qt calls the factory with an object's class name and then those of its base classes; null leaves
// the object to other factories. The name compared is the meta-object's, namespace included, so
// renaming the class or the namespace means changing it here too, or the row turns into a plain
// widget for screen readers.
QAccessibleInterface *memoryEntryRowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::MemoryEntryRow"))
        return new MemoryEntryRowAccessible(static_cast<MemoryEntryRow *>(object));
    return nullptr;
}

} // namespace

MemoryEntryRow::MemoryEntryRow(MemoryPagesViewState &state, Memory entry, std::optional<QString> wyrleId,
    QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_entry(std::move(entry))
    , m_wyrleId(std::move(wyrleId))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(memoryEntryRowAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("memory-entry:") + m_entry.id);
    // Takes the focus by Tab as well as by click, which the key handling below depends on.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(28);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 12, 8, 12);
    body->setSpacing(0);
    outer->addLayout(body);
    outer->addWidget(new StoneHairline(this));
    // Both builders come before the connection and the first refresh(), which use the widgets they
    // create.
    buildDisplay();
    buildEditor();
    body->addWidget(m_display);
    body->addWidget(m_editor);

    m_wasSaving = m_state.isSaving(m_entry.id);
    connect(&m_state, &MemoryPagesViewState::changed, this, [this](MemoryPagesViewState::Field field) {
        using enum MemoryPagesViewState::Field;
        // Runs first, because it shows and enables the widgets that the steps below give the focus
        // to.
        refresh();
        // The state naming this row makes it take the real focus. If it has it already, setFocus
        // does nothing, so this and focusInEvent don't call each other without end.
        if (field == focusedRow && m_state.focusedRow() == m_entry.id) {
            // Told while the edit is open: the edit is closing with the focus handed back.
            if (isEditing())
                m_focusBackOnClose = true;
            else
                setFocus(Qt::OtherFocusReason);
        }
        // Opening the edit puts the focus in the field. On closing, the flag is cleared whatever
        // follows, and the row takes the focus only if the state still names it.
        if (field == editingId) {
            if (isEditing())
                m_field->setFocus(Qt::OtherFocusReason);
            else if (std::exchange(m_focusBackOnClose, false) && m_state.focusedRow() == m_entry.id)
                setFocus(Qt::OtherFocusReason);
        }
        // The question opens with the focus on Cancel, the harmless answer: a Return pressed right
        // after it takes the question back.
        if (field == forgetFocus && m_state.forgetFocus() == m_entry.id)
            m_confirmCancel->setFocus(Qt::OtherFocusReason);
        if (field == pages) {
            // The field was disabled while saving: it takes the focus again.
            const bool saving = m_state.isSaving(m_entry.id);
            // Only the step from saving to not saving counts, and only if the editor is still
            // open; other changes to the pages must not pull the focus into the field.
            if (m_wasSaving && !saving && isEditing())
                m_field->setFocus(Qt::OtherFocusReason);
            m_wasSaving = saving;
        }
    });
    refresh();
}

MemoryEntryRow::~MemoryEntryRow() = default;

// Puts title, text, source line, note, forget question and failure line in one column, with Edit
// and Forget beside it. The widgets are made once here; refresh() later fills, shows and hides
// them.
void MemoryEntryRow::buildDisplay()
{
    m_display = new QWidget(this);
    auto *line = new QHBoxLayout(m_display);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QFont titleFont = appBody(this);
    titleFont.setWeight(QFont::DemiBold);
    m_title = timelineRowLabel(titleFont, StoneColor::text, m_display);
    m_content = timelineRowLabel(appBody(this), StoneColor::text, m_display);
    // The row's own name tells them.
    hideFromAccessibility(*m_title);
    hideFromAccessibility(*m_content);
    texts->addWidget(m_title);
    texts->addWidget(m_content);
    m_source = new QWidget(m_display);
    auto *sourceLine = new QHBoxLayout(m_source);
    sourceLine->setContentsMargins(0, 0, 0, 0);
    sourceLine->setSpacing(4);
    m_sourceIcon = new QLabel(m_source);
    m_sourceText = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, m_source);
    sourceLine->addWidget(m_sourceIcon, 0, Qt::AlignTop);
    sourceLine->addWidget(m_sourceText, 1);
    texts->addWidget(m_source);
    column->addLayout(texts);

    m_note = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, m_display);
    column->addWidget(m_note);

    m_confirmation = new QWidget(m_display);
    auto *confirmation = new QVBoxLayout(m_confirmation);
    confirmation->setContentsMargins(0, 0, 0, 0);
    confirmation->setSpacing(8);
    QLabel *consequence = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, m_confirmation);
    consequence->setText(QStringLiteral("It comes off this page, and this can't be undone."));
    confirmation->addWidget(consequence);
    auto *answers = new QHBoxLayout;
    answers->setSpacing(8);
    m_confirmCancel = new SecondaryButton(QStringLiteral("Cancel"), 8, m_confirmation);
    m_confirmCancel->setObjectName(QStringLiteral("memory-forget-cancel"));
    m_confirmForget = new DestructiveButton(QStringLiteral("Forget"), 8, m_confirmation);
    m_confirmForget->setObjectName(QStringLiteral("memory-forget-confirm"));
    m_confirmSpinner = new SmallSpinner(m_confirmation);
    answers->addWidget(m_confirmCancel);
    answers->addWidget(m_confirmForget);
    answers->addWidget(m_confirmSpinner);
    answers->addStretch(1);
    confirmation->addLayout(answers);
    column->addWidget(m_confirmation);
    // Both answers only tell the state; the row changes when the state's signal comes back.
    connect(m_confirmCancel, &QAbstractButton::clicked, this, [this] { m_state.cancelForget(m_entry); });
    connect(m_confirmForget, &QAbstractButton::clicked, this, [this] { m_state.confirmForget(m_entry, m_wyrleId); });

    m_displayFailure = memoryFailureLine({}, m_display);
    column->addWidget(m_displayFailure);
    line->addLayout(column, 1);

    m_controls = new QWidget(m_display);
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(12);
    m_edit = memoryEntryControl(QStringLiteral("Edit"), QStringLiteral("memory-entry-edit"), m_controls);
    m_forget = memoryEntryControl(QStringLiteral("Forget"), QStringLiteral("memory-entry-forget"), m_controls);
    controls->addWidget(m_edit);
    controls->addWidget(m_forget);
    line->addWidget(m_controls, 0, Qt::AlignTop);
    connect(m_edit, &QAbstractButton::clicked, this, [this] { m_state.beginEdit(m_entry); });
    connect(m_forget, &QAbstractButton::clicked, this, [this] { m_state.requestForget(m_entry, m_wyrleId); });
    // Tab goes on from the row to its controls, which stay shown while they hold the focus.
    m_edit->installEventFilter(this);
    m_forget->installEventFilter(this);

    // Clicks on the texts reach the row, which takes the focus.
    for (QWidget *text :
        {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_content), m_source, static_cast<QWidget *>(m_note)})
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Builds what takes the display's place during an edit: the conflict message and the document's
// present text on top, then the field, the buttons and the failure line. The draft is kept in the
// state, so refresh() can fill the field again without losing what was typed.
void MemoryEntryRow::buildEditor()
{
    m_editor = new QWidget(this);
    auto *column = new QVBoxLayout(m_editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_conflict = timelineRowLabel(appFootnote(this), StoneColor::error, m_editor);
    m_documentNow = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, m_editor);
    // The document's present wording can be selected and copied into the draft.
    m_documentNow->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_conflict);
    column->addWidget(m_documentNow);

    m_field = new MemoryTextField(m_editor);
    m_field->editor().setObjectName(QStringLiteral("memory-entry-field"));
    m_field->editor().setAccessibleName(QStringLiteral("Entry"));
    column->addWidget(m_field);
    connect(m_field, &MemoryTextField::textEdited, this, [this](const QString &text) { m_state.setEditDraft(text); });
    connect(m_field, &MemoryTextField::submitted, this, [this] { m_state.submitEdit(m_entry, m_wyrleId); });
    // Escape is left to editEscape(), whereas the Cancel button below ends the edit directly with
    // endEditing(true).
    connect(m_field, &MemoryTextField::escaped, this, [this] { m_state.editEscape(); });
    connect(m_field, &MemoryTextField::focusChanged, this, [this](bool focused) { m_state.setFieldFocused(focused); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_save = new PrimaryButton(QStringLiteral("Save"), 8, m_editor);
    m_save->setObjectName(QStringLiteral("memory-entry-save"));
    m_cancel = new SecondaryButton(QStringLiteral("Cancel"), 8, m_editor);
    m_cancel->setObjectName(QStringLiteral("memory-entry-cancel"));
    m_saveSpinner = new SmallSpinner(m_editor);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveSpinner);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_state.submitEdit(m_entry, m_wyrleId); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.endEditing(true); });

    m_editorFailure = memoryFailureLine({}, m_editor);
    column->addWidget(m_editorFailure);
}

// Gives the row newer data for the entry it already shows. The object name and m_wasSaving were
// set from the first entry's id and aren't renewed here, so the new entry should carry the same
// id.
void MemoryEntryRow::setEntry(Memory entry)
{
    m_entry = std::move(entry);
    refresh();
}

bool MemoryEntryRow::isEditing() const
{
    return m_state.editingId() == m_entry.id;
}

// Goes by the state rather than by hasFocus(): the state still names this row while the focus is
// on its Edit or Forget button, and that keeps the controls shown.
bool MemoryEntryRow::isActive() const
{
    return m_state.hoveredId() == m_entry.id || m_state.focusedRow() == m_entry.id;
}

// Sets the widgets from the entry and the state without regard to what was shown before, so it can
// run at any time and any number of times.
void MemoryEntryRow::refresh()
{
    const QString &id = m_entry.id;
    const bool editing = isEditing();
    const bool confirming = m_state.isConfirming(id);
    const bool forgetting = m_state.isForgetting(id);
    const bool saving = m_state.isSaving(id);
    const bool canEdit = m_state.canEdit(m_entry, m_wyrleId);
    const bool actionsDisabled = m_state.rowActionsDisabled(m_entry);
    const std::optional<SavedDocument> document = m_state.savedDocument(m_entry, m_wyrleId);
    // An entry without the flag counts as readable.
    const bool unreadable = m_entry.unreadable.value_or(false);

    // Exactly one of the two halves is visible at any time.
    m_display->setVisible(!editing);
    m_editor->setVisible(editing);

    const std::optional<QString> title = m_entry.explicitTitle();
    m_title->setText(title.value_or(QString()));
    m_title->setVisible(title.has_value());
    // The sentence stands in for text that can't be shown, in a paler ink, and becomes part of the
    // row's accessible name further down.
    m_content->setText(unreadable ? QStringLiteral("Your encryption key can't open this entry.") : m_entry.content);
    inkWithStone(*m_content, unreadable ? StoneColor::textTertiary : StoneColor::text);
    m_source->setVisible(m_entry.savedDocumentId.has_value());
    if (m_entry.savedDocumentId) {
        m_sourceText->setText(document ? document->sourceLine(QLocale()) : QStringLiteral("From a saved document"));
        m_sourceIcon->setPixmap(symbolIcon(u"doc.text", stoneColor(StoneColor::textTertiary, *this)).pixmap(12, 12));
    }
    QString note;
    // The note explains why Edit is missing. It stays empty for an entry without a document, for
    // one that can be edited, and for an unreadable one, whose text already gives the reason. A
    // loaded document supplies its own reason, if it has one; otherwise the fixed sentence is
    // used.
    if (m_entry.savedDocumentId && !canEdit && !unreadable) {
        note = document
            ? document->editUnavailable.value_or(QString())
            : QStringLiteral("Its document's details didn't load, so it can't be edited now. Try again later.");
    }
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());

    m_confirmation->setVisible(confirming);
    // Both answers are off while the forget runs, so it can't be confirmed twice or cancelled
    // halfway through.
    m_confirmCancel->setEnabled(!forgetting);
    m_confirmForget->setEnabled(!forgetting);
    m_confirmSpinner->setVisible(forgetting);

    // The open question has buttons of its own, so the controls give way to it even under the
    // pointer.
    m_controls->setVisible(isActive() && !confirming);
    // Edit vanishes when the entry can't be edited and only turns grey while the row's actions are
    // disabled; Forget is never hidden on its own.
    m_edit->setVisible(canEdit);
    m_edit->setEnabled(!actionsDisabled);
    m_edit->setAccessibleDescription(m_state.writeBackHint(m_entry, m_wyrleId));
    m_edit->setToolTip(m_state.writeBackHint(m_entry, m_wyrleId));
    m_forget->setText(MemorySectionHeads::forgetActionLabel(m_entry));
    m_forget->setEnabled(!actionsDisabled);
    showMemoryFailure(*m_displayFailure, m_state, id);
    // The title and text labels are hidden from screen readers, so this name carries both: title
    // "Tea" and text "No sugar" read "Tea, No sugar". It takes the text from m_content, which must
    // be filled by then.
    setAccessibleName(title ? *title + QStringLiteral(", ") + m_content->text() : m_content->text());

    // The draft and the document's text in the state belong to whichever entry is being edited, so
    // other rows leave their editor widgets alone.
    if (editing) {
        // There are three cases. No value means no conflict, and both labels hide. An empty string
        // means the section is gone, which shows the first message alone. Any other text, say "Buy
        // milk", shows the second message with "Buy milk" beneath it.
        const std::optional<QString> &now = m_state.documentNow();
        const QString app = m_state.documentAppName(m_entry, m_wyrleId);
        m_conflict->setVisible(now.has_value());
        m_conflict->setText(now && now->isEmpty()
                ? QStringLiteral("This section is no longer in ") + app + QStringLiteral(". Nothing was saved.")
                : QStringLiteral("This section changed in ") + app
                    + QStringLiteral(". Nothing was saved. It says now:"));
        m_documentNow->setText(now.value_or(QString()));
        m_documentNow->setVisible(now && !now->isEmpty());
        m_field->setText(m_state.editDraft());
        m_field->setEnabled(!saving);
        // A draft of nothing but spaces leaves Save off.
        m_save->setEnabled(!saving && !m_state.editDraft().trimmed().isEmpty());
        m_cancel->setEnabled(!saving);
        m_saveSpinner->setVisible(saving);
        showMemoryFailure(*m_editorFailure, m_state, id);
    }
    // The background depends on hover, focus and confirming, which live in the state and not in a
    // Qt property, so the repaint has to be asked for.
    update();
}

// True while Edit or Forget has the focus. The row itself and the two answers of the forget
// question don't count, as they lie outside m_controls.
bool MemoryEntryRow::holdsFocusInControls() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && m_controls->isAncestorOf(focused);
}

// Nothing is offered during an edit or while the actions are disabled; otherwise the forget action
// is, with Edit before it if the entry can be edited.
QStringList MemoryEntryRow::accessibleActions() const
{
    if (isEditing() || m_state.rowActionsDisabled(m_entry))
        return {};
    QStringList actions;
    if (m_state.canEdit(m_entry, m_wyrleId))
        actions.append(QStringLiteral("Edit"));
    actions.append(MemorySectionHeads::forgetActionLabel(m_entry));
    return actions;
}

// A name that isn't offered at this moment is ignored. What gets past the check is either "Edit"
// or the forget label, which is made from the entry, so only "Edit" is compared and the rest means
// forget.
void MemoryEntryRow::runAccessibleAction(const QString &name)
{
    if (!accessibleActions().contains(name))
        return;
    if (name == QLatin1String("Edit"))
        m_state.beginEdit(m_entry);
    else
        m_state.requestForget(m_entry, m_wyrleId);
}

void MemoryEntryRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_state.setHovered(m_entry.id, true);
}

void MemoryEntryRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_state.setHovered(m_entry.id, false);
}

void MemoryEntryRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden row can't be under the pointer, so its hover is cleared here without waiting for a
    // leave event.
    m_state.setHovered(m_entry.id, false);
}

void MemoryEntryRow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (isEditing())
        return; // the editor keeps its focus
    // Told even when the row holds the focus already, so that it lands here.
    m_state.setFocusedRow(std::nullopt);
    // Going through nullopt makes the id a new value even if this row was named before, and the
    // changed handler then moves the focus to it.
    m_state.setFocusedRow(m_entry.id);
}

// Receives the row's own keys and those its child widgets pass up, so the cases run from the
// focused answers to the row as a whole.
void MemoryEntryRow::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focused = focusWidget();
    // A Qt button reacts to Space but not in every setting to Return, so Return on a focused
    // answer is turned into a click. A disabled button ignores click().
    if (isReturn && (focused == m_confirmCancel || focused == m_confirmForget)) {
        static_cast<QAbstractButton *>(focused)->click();
        return;
    }
    const bool confirming = m_state.isConfirming(m_entry.id);
    // While the question is open Return must not start an edit, and on an entry that can't be
    // edited the key goes on to the base class.
    if (isReturn && !isEditing() && !confirming && m_state.canEdit(m_entry, m_wyrleId)) {
        m_state.beginEdit(m_entry);
        return;
    }
    // Should the editor's field pass a Backspace up, the isEditing() test keeps it from asking to
    // forget the entry being written.
    if (isMemoryEntryDeleteKey(*event) && !isEditing() && !confirming) {
        m_state.requestForget(m_entry, m_wyrleId); // its own guards decide
        return;
    }
    QWidget::keyPressEvent(event);
}

void MemoryEntryRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (isEditing()) {
        // The base class ignores the event, so Qt offers it to the parent widget.
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup() returns while the menu is still open, so the menu has to live on the heap. It
    // deletes itself on closing, or goes with the row as its parent.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool disabled = m_state.rowActionsDisabled(m_entry);
    const QColor ink = stoneColor(StoneColor::text, *this);
    // As with the row's buttons, Edit is left out when the entry can't be edited and greyed while
    // actions are disabled.
    if (m_state.canEdit(m_entry, m_wyrleId)) {
        QAction *edit = menu->addAction(symbolIcon(u"pencil.line", ink), QStringLiteral("Edit"), this,
            [this] { m_state.beginEdit(m_entry); });
        edit->setEnabled(!disabled);
    }
    QAction *forget = menu->addAction(symbolIcon(u"trash", stoneColor(StoneColor::error, *this)),
        MemorySectionHeads::forgetActionLabel(m_entry), this, [this] { m_state.requestForget(m_entry, m_wyrleId); });
    forget->setEnabled(!disabled);
    menu->popup(event->globalPos());
}

void MemoryEntryRow::focusInEvent(QFocusEvent *event)
{
    // Read before the state is told: setFocusedRow() makes the row active, and refresh() then
    // shows the controls, after which it could no longer be seen that they were hidden.
    const bool controlsShown = m_controls->isVisible();
    QWidget::focusInEvent(event);
    // Without this test, focus given by the changed handler would be reported back to the state
    // that had just asked for it.
    if (m_state.focusedRow() != m_entry.id)
        m_state.setFocusedRow(m_entry.id);
    // Tab reaches the controls after the row, once the row shows them; back
    // from below, they show only now, so Shift+Tab goes on to the last of
    // them. Once Qt has told a screen reader of the row's focus, which it does
    // after this handler: a move made inside it would be told first, and the
    // reader would go on believing the row focused.
    if (event->reason() == Qt::BacktabFocusReason && !controlsShown) {
        // By the time this runs the focus may have moved on or the controls may be hidden or
        // disabled, so each is checked. With m_forget as the context, the call is dropped if the
        // row and its children are destroyed first.
        QTimer::singleShot(0, m_forget, [this] {
            if (hasFocus() && m_forget->isVisible() && m_forget->isEnabled())
                m_forget->setFocus(Qt::BacktabFocusReason);
        });
    }
}

// A move to the row's own Edit or Forget isn't leaving, so the state goes on naming the row and
// the controls stay. Qt sets the new focus widget before it sends this event, which is why
// holdsFocusInControls() can already see it. The id test keeps the row from clearing another that
// has been named in the meantime.
void MemoryEntryRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_state.focusedRow() == m_entry.id && !holdsFocusInControls())
        m_state.setFocusedRow(std::nullopt);
}

// Does for Edit and Forget what focusOutEvent does for the row. hasFocus() covers Shift+Tab back
// to the row and holdsFocusInControls() a step from one button to the other; any other move clears
// the focused row. The event is only watched and still reaches the button.
bool MemoryEntryRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !hasFocus() && !holdsFocusInControls()
        && m_state.focusedRow() == m_entry.id)
        m_state.setFocusedRow(std::nullopt);
    return QWidget::eventFilter(watched, event);
}

void MemoryEntryRow::paintEvent(QPaintEvent *)
{
    // A row that is neither hovered, focused nor confirming paints no background of its own.
    if (!isActive() && !m_state.isConfirming(m_entry.id))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a row 60 pixels high the fill is 59 high, which leaves the bottom pixel free.
    const QRectF filled(0, 0, width(), height() - 1); // the hairline stays seen
    painter.fillPath(roundedShape(filled, memoryEntryRowRadius), stoneColor(StoneColor::hover, *this));
}

} // namespace quorell
