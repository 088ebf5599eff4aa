/*
 * Draws the page from the model, as form sections that are thrown away and built afresh rather
 * than updated in place. Control runs in a loop: the search field, the rows and the column pickers
 * call the model, and its changed signal comes back to the constructor's handler, which decides
 * between rebuilding the sections and touching only the "Add" button. The column section comes
 * first, then the chosen databases, then the results. The picked list leaves through m_onDone, and
 * only while the model says it can finish.
 */
#include "ui/connections/WyrleTaskDatabaseChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/NotionLoadFailureRow.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/connections/WyrleTaskDatabaseChooserModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

// A labelled picker of one column kind; the first item, empty data, stands
// for no column.
QComboBox *databaseChooserColumnPicker(SettingsFormSection &section, const QString &label, const QString &none,
    const QList<NotionDatabaseChoice::Column> &columns, const std::optional<QString> &picked, const QString &name)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 4, 12, 4);
    auto *title = new QLabel(label, row);
    line->addWidget(title, 1);
    auto *picker = new QComboBox(row);
    picker->setObjectName(name);
    picker->setAccessibleName(label);
    title->setBuddy(picker);
    picker->addItem(none, QString());
    for (const NotionDatabaseChoice::Column &column : columns)
        picker->addItem(column.name, column.id);
    // Without a pick the first item is shown. findData gives -1 for a column that is not in the
    // list, and std::max turns that into 0 as well. With columns a and b, a picked b sits at index
    // 2, because the "no column" item holds 0.
    const int index = picked ? picker->findData(*picked) : 0;
    picker->setCurrentIndex(std::max(index, 0));
    line->addWidget(picker);
    section.addRow(row);
    return picker;
}

// The way back from a picker's item to what the model takes: index 0, a negative index or an item
// without an id gives nullopt. In a picker of "None", a and b, index 2 gives b's id.
std::optional<QString> databaseChooserPickedColumn(const QComboBox &picker, int index)
{
    const QString id = picker.itemData(index).toString();
    return index <= 0 || id.isEmpty() ? std::nullopt : std::optional(id);
}

// Not auto-default, so Enter pressed elsewhere in a dialog doesn't press it. The accessible name
// can say more than the visible text, such as which database "Add" adds.
QPushButton *databaseChooserBorderless(const QString &text, const QString &accessibleName, const QString &name,
    QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

// Members are initialised in the header's order, so m_model must stay declared before
// m_showingRelay, which dereferences it. The model and the form are children of the page and go
// with it.
WyrleTaskDatabaseChooser::WyrleTaskDatabaseChooser(Inputs inputs, NotionPickerServices services, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(inputs.onDone))
    , m_model(new WyrleTaskDatabaseChooserModel(
          WyrleTaskDatabaseChooserModel::Dependencies{.fetch = notionLookups(services.pickers).databases,
              .clock = services.clock,
              .announcer = services.announcer},
          WyrleTaskDatabaseChooserModel::Inputs{.wyrleId = std::move(inputs.wyrleId),
              .accountId = std::move(inputs.accountId),
              .chosen = std::move(inputs.chosen)},
          this))
    , m_chooser(new ResourceChooserForm(tr("Task Databases"), tr("Notion didn't list the databases."), this))
    , m_search(new QLineEdit)
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("WyrleTaskDatabaseChooser"));
    setWindowTitle(tr("Task Databases"));

    m_search->setObjectName(QStringLiteral("notion-database-search"));
    m_search->setPlaceholderText(tr("Search titles"));
    m_search->setAccessibleName(tr("Search titles"));
    m_search->setClearButtonEnabled(true);
    m_chooser->setSearchField(m_search);
    // textEdited reports only what the user edits. The second connection catches a field emptied
    // by code, which textEdited leaves out; a user deleting the last letter reaches setQuery
    // through both.
    connect(m_search, &QLineEdit::textEdited, m_model, &WyrleTaskDatabaseChooserModel::setQuery);
    connect(m_search, &QLineEdit::textChanged, m_model, [this](const QString &text) {
        if (text.isEmpty())
            m_model->setQuery(text);
    });

    m_chooser->showList();
    // Set once by hand, as the changed handler that keeps it up to date is connected further down.
    m_chooser->setDoneEnabled(m_model->canFinish());
    connect(m_chooser, &ResourceChooserForm::doneClicked, this, [this] {
        // Asked again at the click, whatever the button shows, so a list the model can't finish
        // with doesn't reach m_onDone.
        if (!m_model->canFinish())
            return;
        // Calling an empty std::function throws, so a page made without a callback just closes.
        // With one, the list is handed over before the page is dismissed.
        if (m_onDone)
            m_onDone(m_model->chosen());
        m_chooser->dismiss();
    });
    connect(m_model, &WyrleTaskDatabaseChooserModel::changed, this, [this](WyrleTaskDatabaseChooserModel::Field field) {
        using enum WyrleTaskDatabaseChooserModel::Field;
        // Comes before the early return, so "Done" follows column picks and typing too.
        m_chooser->setDoneEnabled(m_model->canFinish());
        // A rebuild at this point would hide and replace the very picker the user has just used.
        if (field == columns) {
            // The pickers show what was picked already; only "Add" follows.
            if (m_addButton)
                m_addButton->setEnabled(m_model->canAdd());
            return;
        }
        // Without results the last section holds just a loading or failure row, so typing has
        // nothing to redraw. Once there are results a new query rebuilds, and so does a change of
        // any other field that gets this far.
        if (field != query || m_model->results())
            rebuildSections();
    });
    // Draws the state the model is in now, without waiting for a first signal.
    rebuildSections();
}

WyrleTaskDatabaseChooser::~WyrleTaskDatabaseChooser() = default;

void WyrleTaskDatabaseChooser::rebuildSections()
{
    // A rebuild can start inside the click of a button that lives in one of these sections.
    // deleteLater lets that signal finish before its sender is destroyed, and hiding takes the old
    // rows off the page until then.
    for (SettingsFormSection *section : std::as_const(m_sections)) {
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();
    // The old button goes with its section, and a new one is made only when there is a mapping.
    // Left set, the pointer would dangle and the changed handler would use it.
    m_addButton = nullptr;
    addMappingSection();
    addChosenSection();
    addResultsSection();
}

// Adds its section only while the model holds a database whose columns are being matched; the
// result rows are disabled for that time.
void WyrleTaskDatabaseChooser::addMappingSection()
{
    const std::optional<NotionDatabaseChoice> &mapping = m_model->mapping();
    if (!mapping)
        return;
    SettingsFormSection *section = m_chooser->form().addSection(tr("Columns in %1").arg(mapping->name),
        tr("Rows whose Assigned to column includes you are gathered, until their Status is in Complete."));
    m_sections.append(section);
    QComboBox *assignee = databaseChooserColumnPicker(*section, tr("Assigned to"), tr("Choose…"), mapping->people,
        m_model->assignee(), QStringLiteral("notion-column-assignee"));
    QComboBox *status = databaseChooserColumnPicker(*section, tr("Status"), tr("Choose…"), mapping->statuses,
        m_model->status(), QStringLiteral("notion-column-status"));
    // A due date may be left out, hence "None" where the other two say "Choose…". The first item
    // reaches the model as nullopt in all three.
    QComboBox *due = databaseChooserColumnPicker(*section, tr("Due date"), tr("None"), mapping->dates, m_model->due(),
        QStringLiteral("notion-column-due"));
    // activated fires on a user's choice and not on setCurrentIndex, so filling the pickers writes
    // nothing back to the model. Each lambda reads the picker that sent the signal, which is
    // therefore still alive.
    connect(assignee, &QComboBox::activated, m_model,
        [this, assignee](int index) { m_model->setAssignee(databaseChooserPickedColumn(*assignee, index)); });
    connect(status, &QComboBox::activated, m_model,
        [this, status](int index) { m_model->setStatus(databaseChooserPickedColumn(*status, index)); });
    connect(due, &QComboBox::activated, m_model,
        [this, due](int index) { m_model->setDue(databaseChooserPickedColumn(*due, index)); });

    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(12, 4, 12, 4);
    QPushButton *cancel = databaseChooserBorderless(tr("Cancel"), tr("Don't add %1").arg(mapping->name),
        QStringLiteral("notion-mapping-cancel"), buttons);
    QPushButton *add = databaseChooserBorderless(tr("Add"), tr("Add %1").arg(mapping->name),
        QStringLiteral("notion-mapping-add"), buttons);
    add->setEnabled(m_model->canAdd());
    // Kept so that a column pick can enable or disable the button without a rebuild.
    m_addButton = add;
    connect(cancel, &QPushButton::clicked, m_model, &WyrleTaskDatabaseChooserModel::cancelMapping);
    connect(add, &QPushButton::clicked, m_model, &WyrleTaskDatabaseChooserModel::add);
    line->addWidget(cancel);
    line->addStretch(1);
    line->addWidget(add);
    section->addRow(buttons);
}

// With nothing chosen there is no section at all, rather than a bare header.
void WyrleTaskDatabaseChooser::addChosenSection()
{
    if (m_model->chosen().isEmpty())
        return;
    SettingsFormSection *section = m_chooser->form().addSection(tr("Chosen"));
    m_sections.append(section);
    for (const WyrleAppResources::NotionTaskDatabase &database : m_model->chosen()) {
        auto *button = new ChosenRowButton(database.name, appBody(section), {}, section);
        button->setObjectName(QStringLiteral("notion-chosen-database"));
        button->setProperty("databaseId", database.id);
        button->setChosen(true);
        button->setAccessibleDescription(tr("Removes it from the task databases"));
        // The loop's database is out of scope by the time of a click, so the lambda carries its
        // own copy of the id.
        connect(button, &QPushButton::clicked, m_model, [model = m_model, id = database.id] { model->remove(id); });
        section->addRow(button);
    }
}

// Shows one of three states: with no results, a row with a retry after a failed load, or else a
// loading row; with results, the list itself, even when it is empty.
void WyrleTaskDatabaseChooser::addResultsSection()
{
    if (!m_model->results()) {
        SettingsFormSection *state = m_chooser->form().addSection();
        m_sections.append(state);
        if (m_model->loadFailed()) {
            auto *failure = new NotionLoadFailureRow(tr("Notion didn't list the databases."));
            connect(failure, &NotionLoadFailureRow::retryClicked, m_model, &WyrleTaskDatabaseChooserModel::retry);
            state->addRow(failure);
        } else {
            state->addRow(notionLoadingRow());
        }
        return;
    }
    SettingsFormSection *section = m_chooser->form().addSection(m_model->resultsHeader(), m_model->resultsFooter());
    m_sections.append(section);
    for (const NotionDatabaseChoice &database : m_model->listedResults()) {
        // A database that can't hold tasks stays in the list, disabled and with the reason under
        // its name, so that the user sees why it can't be picked.
        const bool usable = WyrleTaskDatabaseChooserModel::canHoldTasks(database);
        auto *button = new QPushButton(section);
        button->setObjectName(QStringLiteral("notion-database-row"));
        button->setProperty("databaseId", database.id);
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setAccessibleName(database.name);
        // While one database's columns are being matched, no other can be chosen over it.
        button->setEnabled(usable && !m_model->mapping());
        auto *lines = new QVBoxLayout(button);
        lines->setContentsMargins(12, 6, 12, 6);
        lines->setSpacing(4);
        QLabel *name = screenLabel(database.name, appBody(button), StoneColor::text, Qt::AlignLeft, button);
        // The labels lie on top of the button and would take the mouse; letting it through makes
        // the whole row clickable.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(name);
        if (!usable) {
            QLabel *why = screenLabel(tr("Needs a person column and a status column"), appFootnote(button),
                StoneColor::textSecondary, Qt::AlignLeft, button);
            why->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setAccessibleDescription(why->text());
            lines->addWidget(why);
        }
        // A push button sizes itself by its own text and icon, not by a layout put inside it, and
        // this one has neither. Without the minimum height the labels could be cut off.
        button->setMinimumHeight(lines->sizeHint().height());
        // The capture copies the whole database, although the loop holds a reference, so a click
        // doesn't depend on the list it came from.
        connect(button, &QPushButton::clicked, m_model, [model = m_model, database] { model->choose(database); });
        section->addRow(button);
    }
}

} // namespace quorell
