/*
 * Edits a list of task drafts in a dialog and passes a normalized copy to the submission object.
 * m_drafts is the source of truth: field edits, additions and removals change it and then call
 * refresh(), which works out notices, buttons and spinner anew from the drafts and the submission
 * state. The rows in m_rows stand in the same order as m_drafts, one per draft, and both must
 * change together. submit() starts a run, whose finished signal closes the dialog on success and
 * refreshes it either way.
 */
#include "ui/tasks/CreateTasksReviewSheet.h"

#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "ui/design/CappedPlainTextEdit.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A block on one stone colour, rounded when asked, resolved at every paint
// so that it follows the appearance.
class ReviewSheetFill final : public QWidget
{
public:
    ReviewSheetFill(StoneColor color, qreal radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(color)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(rect(), m_radius), stoneColor(m_color, *this));
    }

private:
    StoneColor m_color;
    qreal m_radius;
};

// A row with a warning symbol and a text in the error colour; `text` is
// filled in by the sheet.
QWidget *reviewSheetNoticeRow(const QString &objectName, QLabel *&text, QWidget *parent)
{
    auto *row = new ReviewSheetFill(StoneColor::surface, 8, parent);
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    // The symbol is as tall as one line of the text, and its top alignment keeps it beside the
    // first line if the text takes several.
    const int side = QFontMetrics(appFootnote(parent)).height();
    auto *icon = new QLabel(row);
    icon->setPixmap(symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, *parent))
                        .pixmap(side, side, QIcon::Normal, QIcon::On));
    icon->setFixedSize(side, side);
    text = plainTextLabel(QString(), appFootnote(parent), StoneColor::error, row);
    text->setObjectName(objectName + QStringLiteral("-text"));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

// The notes field: grows from two to five lines with its text, and takes
// twice the notes' limit at most (any notes within it fit).
class ReviewSheetNotesField final : public CappedPlainTextEdit
{
public:
    // A Unicode scalar takes at most two UTF-16 units, so 10000 scalars can need 20000. Notes of
    // 15000 plain letters therefore fit the field and are turned down by validationMessage()
    // instead.
    explicit ReviewSheetNotesField(QWidget *parent)
        : CappedPlainTextEdit(2 * CreateTasksReviewSheet::maximumNotesScalars, parent)
    {
        setFont(appFootnote(this));
        setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control instead of typing a tab into the notes.
        setTabChangesFocus(true);
        connect(document(), &QTextDocument::contentsChanged, this, &ReviewSheetNotesField::fitLines);
        fitLines();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class goes first so that the text is wrapped to the new width before its lines
        // are counted.
        QPlainTextEdit::resizeEvent(event);
        fitLines();
    }

private:
    // Sizes the field to its wrapped lines: one line still gets the height of two, and seven get
    // the height of five with a scroll bar.
    void fitLines()
    {
        // The plain-text layout measures its height in wrapped lines.
        const int needed = int(std::ceil(document()->documentLayout()->documentSize().height()));
        const int lines = std::clamp(needed, 2, 5);
        setVerticalScrollBarPolicy(needed > 5 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const QMargins margins = contentsMargins() + viewportMargins();
        const int height = lines * fontMetrics().lineSpacing() + int(std::ceil(document()->documentMargin() * 2))
            + margins.top() + margins.bottom() + 2;
        // A new fixed height leads to another resizeEvent() and so back here; skipping an
        // unchanged height ends that round trip.
        if (height != this->height())
            setFixedHeight(height);
    }
};

} // namespace

CreateTasksReviewSheet::CreateTasksReviewSheet(const QString &sourceLabel, const QList<CreateTaskDraft> &drafts,
    OnCreate onCreate, QWidget *parent)
    : QDialog(parent)
    , m_submission(new CreateTasksSubmission(std::move(onCreate), this))
    , m_drafts(drafts)
{
    setObjectName(QStringLiteral("CreateTasksReviewSheet"));
    setWindowTitle(QStringLiteral("Create Tasks"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSide, minimumSide);

    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Create Tasks"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("create-tasks-cancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a title field
    // could then press one. The same goes for Create below.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CreateTasksReviewSheet::reject);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    m_create = new QPushButton(QStringLiteral("Create"));
    m_create->setObjectName(QStringLiteral("create-tasks-create"));
    m_create->setAutoDefault(false);
    connect(m_create, &QPushButton::clicked, this, &CreateTasksReviewSheet::submit);
    // After a failure refresh() shows the error and brings Cancel and Create back, since the run
    // is over by then.
    connect(m_submission, &CreateTasksSubmission::finished, this, [this](bool created) {
        if (created)
            accept();
        refresh();
    });
    chrome->addItem(m_create, ToolbarPlacement::confirmationAction);
    m_progress = new SmallSpinner;
    m_progress->setObjectName(QStringLiteral("create-tasks-progress"));
    m_progress->setAccessibleName(QStringLiteral("Creating tasks"));
    m_progress->hide();
    chrome->addItem(m_progress, ToolbarPlacement::confirmationAction);

    // Made without a parent; the scroll area takes ownership in setWidget() below.
    auto *list = new ReviewSheetFill(StoneColor::background, 0);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    QLabel *header = plainTextLabel(sourceLabel, appFootnote(this), StoneColor::textSecondary, this);
    header->setObjectName(QStringLiteral("create-tasks-source"));
    column->addWidget(header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    for (const CreateTaskDraft &draft : std::as_const(m_drafts))
        m_rows->addWidget(makeRow(draft));

    auto *addTask = new QToolButton;
    addTask->setObjectName(QStringLiteral("create-tasks-add"));
    addTask->setText(QStringLiteral("Add Task"));
    addTask->setIcon(symbolIcon(u"plus", stoneColor(StoneColor::accent, *this)));
    addTask->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addTask->setAutoRaise(true);
    addTask->setCursor(Qt::PointingHandCursor);
    connect(addTask, &QToolButton::clicked, this, &CreateTasksReviewSheet::addDraft);
    m_addTask = addTask;
    column->addWidget(m_addTask, 0, Qt::AlignLeft);
    column->addWidget(
        plainTextLabel(QStringLiteral("Review, edit, or remove tasks before they are added to this thread."),
            appFootnote(this), StoneColor::textTertiary, this));

    m_validationRow = reviewSheetNoticeRow(QStringLiteral("create-tasks-validation"), m_validationText, this);
    m_errorRow = reviewSheetNoticeRow(QStringLiteral("create-tasks-error"), m_errorText, this);
    column->addSpacing(10);
    column->addWidget(m_validationRow);
    column->addWidget(m_errorRow);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addWidget(chrome);
    sheet->addWidget(scroll, 1);

    // Comes last because refresh() touches widgets made all through this constructor. A sheet
    // opened with no drafts shows its notice from the start.
    refresh();
}

QWidget *CreateTasksReviewSheet::makeRow(const CreateTaskDraft &draft)
{
    auto *row = new ReviewSheetFill(StoneColor::surface, 8);
    row->setObjectName(QStringLiteral("create-tasks-row"));
    row->setProperty("draftId", draft.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(8);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(4);

    auto *title = new QLineEdit(draft.title, row);
    title->setObjectName(QStringLiteral("create-tasks-title"));
    title->setPlaceholderText(QStringLiteral("Task title"));
    title->setAccessibleName(QStringLiteral("Task title"));
    title->setFont(appBodyMedium(this));
    title->setFrame(false);
    // Copied because the connections below outlive the draft reference.
    const QUuid id = draft.id;
    connect(title, &QLineEdit::textEdited, this,
        [this, id](const QString &text) { editDraft(id, [&text](CreateTaskDraft &edited) { edited.title = text; }); });

    auto *notes = new ReviewSheetNotesField(row);
    notes->setObjectName(QStringLiteral("create-tasks-notes"));
    notes->setPlaceholderText(QStringLiteral("Notes (optional)"));
    notes->setAccessibleName(QStringLiteral("Notes (optional)"));
    // Filled before the connection is made, so the starting text does not count as an edit.
    notes->setPlainText(draft.body.value_or(QString()));
    connect(notes, &QPlainTextEdit::textChanged, this, [this, id, notes] {
        // A cleared field is stored as no notes rather than as empty notes.
        const QString text = notes->toPlainText();
        editDraft(id, [&text](CreateTaskDraft &edited) {
            edited.body = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        });
    });
    fields->addWidget(title);
    fields->addWidget(notes);

    auto *remove = new PlainSymbolButton(QStringLiteral("trash"), 14, StoneColor::textSecondary,
        QStringLiteral("Remove Task"), row);
    remove->setObjectName(QStringLiteral("create-tasks-remove"));
    remove->setFixedSize(24, 24);
    connect(remove, &QAbstractButton::clicked, this, [this, id] { removeDraft(id); });

    layout->addLayout(fields, 1);
    layout->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

// The checks run in a fixed order and stop at the first broken rule. Blank titles are caught
// before the uniqueness check, so two untouched drafts are reported as blank, not as duplicates.
std::optional<QString> CreateTasksReviewSheet::validationMessage(const QList<CreateTaskDraft> &drafts)
{
    if (drafts.isEmpty())
        return QStringLiteral("Add at least one task.");
    // Exactly 20 pass. The Add Task button hides at that number, but the list given to the
    // constructor or a direct addDraft() call can still go past it.
    if (drafts.size() > maximumDrafts)
        return QStringLiteral("Create at most %1 tasks at a time.").arg(maximumDrafts);
    // The title rules all work on the collapsed titles, not on the text as typed. A collapsed
    // title of 240 scalars passes and one of 241 fails.
    QStringList titles;
    for (const CreateTaskDraft &draft : drafts)
        titles.append(text::collapsedWhitespace(draft.title));
    if (std::any_of(titles.cbegin(), titles.cend(), [](const QString &title) { return title.isEmpty(); }))
        return QStringLiteral("Task titles cannot be blank.");
    if (std::any_of(titles.cbegin(), titles.cend(),
            [](const QString &title) { return text::scalarCount(title) > maximumTitleScalars; }))
        return QStringLiteral("Task titles must be %1 characters or fewer.").arg(maximumTitleScalars);
    // Notes are counted as typed, without collapsing, and absent notes pass.
    if (std::any_of(drafts.cbegin(), drafts.cend(), [](const CreateTaskDraft &draft) {
            return draft.body && text::scalarCount(*draft.body) > maximumNotesScalars;
        }))
        return QStringLiteral("Task notes are too long.");
    QSet<QString> folded;
    for (const QString &title : std::as_const(titles)) {
        // Case folding turns "Fix Login" and "fix login" into one key, so the second is refused.
        const QString key = title.toCaseFolded();
        if (folded.contains(key))
            return QStringLiteral("Task titles must be unique.");
        folded.insert(key);
    }
    return std::nullopt;
}

bool CreateTasksReviewSheet::canSubmit() const
{
    // Normalizing returns an optional, so a list that passes validation must also yield a value
    // here before Create is enabled.
    return !isSubmitting() && !validationMessage(m_drafts) && CreateTaskDraft::normalizedDrafts(m_drafts);
}

void CreateTasksReviewSheet::submit()
{
    if (isSubmitting() || validationMessage(m_drafts))
        return;
    // A separate list goes out and m_drafts stays as typed, which is what the user returns to
    // after a failed run.
    const std::optional<QList<CreateTaskDraft>> drafts = CreateTaskDraft::normalizedDrafts(m_drafts);
    if (!drafts)
        return;
    m_submission->submit(*drafts);
    refresh();
}

void CreateTasksReviewSheet::addDraft()
{
    const CreateTaskDraft draft{.id = QUuid::createUuid()};
    m_drafts.append(draft);
    QWidget *row = makeRow(draft);
    m_rows->addWidget(row);
    refresh();
    // A new draft has a blank title, which keeps Create off, so typing starts there.
    row->findChild<QLineEdit *>()->setFocus(Qt::OtherFocusReason);
}

void CreateTasksReviewSheet::removeDraft(const QUuid &id)
{
    const qsizetype index = std::find_if(m_drafts.cbegin(), m_drafts.cend(), [&id](const CreateTaskDraft &draft) {
        return draft.id == id;
    }) - m_drafts.cbegin();
    // An id that is not in the list gives the end position, and nothing is removed.
    if (index == m_drafts.size())
        return;
    // index also names the row in m_rows, because rows are appended in the order of the drafts and
    // nothing reorders them.
    m_drafts.removeAt(index);
    // Deleted later: the click that removes it comes from inside the row.
    if (QLayoutItem *item = m_rows->takeAt(int(index))) {
        item->widget()->hide();
        item->widget()->deleteLater();
        // takeAt() hands over the layout item, and deleting that does not delete its widget, so
        // the two are disposed of separately.
        delete item;
    }
    refresh();
}

void CreateTasksReviewSheet::editDraft(const QUuid &id, const std::function<void(CreateTaskDraft &)> &edit)
{
    // Changes the matching draft in place; an unknown id changes none. The refresh() that follows
    // leaves the title and notes fields alone, so the cursor stays where the user is typing.
    for (CreateTaskDraft &draft : m_drafts) {
        if (draft.id == id) {
            edit(draft);
            break;
        }
    }
    refresh();
}

// Reads the state and writes only to widgets, so an extra call does no harm and callers need not
// say what changed.
void CreateTasksReviewSheet::refresh()
{
    const std::optional<QString> validation = validationMessage(m_drafts);
    m_validationText->setText(validation.value_or(QString()));
    m_validationRow->setVisible(validation.has_value());
    m_errorText->setText(errorMessage().value_or(QString()));
    m_errorRow->setVisible(errorMessage().has_value());
    m_addTask->setVisible(m_drafts.size() < maximumDrafts);
    m_cancel->setEnabled(!isSubmitting());
    // Create and the spinner take turns: the button is hidden exactly while the spinner shows.
    m_create->setVisible(!isSubmitting());
    m_create->setEnabled(canSubmit());
    m_progress->setVisible(isSubmitting());
}

void CreateTasksReviewSheet::reject()
{
    // QDialog sends Escape and the closing of the window through reject() and refuses the close if
    // the dialog is still visible afterwards, so returning here is enough.
    if (isSubmitting())
        return;
    QDialog::reject();
}

void CreateTasksReviewSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

} // namespace quorell
