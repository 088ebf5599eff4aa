/*
 * Lets a person tick Notion pages found by title, or take every shared page with one checkbox. The
 * search field and checkbox write to the model, and its changed signal makes rebuildPageSections()
 * replace the sections below the checkbox. Each page row is therefore a snapshot, thrown away at
 * the next rebuild and never updated in place. Done hands the model's answer to the callback and
 * then closes the page.
 */
#include "ui/connections/WyrlePageChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/NotionLoadFailureRow.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrlePageChooserModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int pageChooserIndentPerLevel = 16;

// Each level of depth moves the row 16 pixels to the right on top of the button's own margin, so a
// page at depth 2 starts 32 pixels further in than one at depth 0.
ChosenRowButton *pageChooserRow(const WyrlePageChooserModel::PageRow &row, QWidget *parent)
{
    auto *button = new ChosenRowButton(row.page.title, appBody(parent), {}, parent);
    button->setObjectName(QStringLiteral("notion-page-row"));
    // The rows share one object name; this property tells them apart.
    button->setProperty("pageId", row.page.id);
    if (QLayout *layout = button->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setLeft(margins.left() + pageChooserIndentPerLevel * row.depth);
        layout->setContentsMargins(margins);
    }
    // An included page shows the tick of the page it comes along with.
    button->setChosen(row.chosen || row.included);
    // The tick of an included page follows from the page it's in and can't be changed on its own
    // row, so the row is disabled and the description says why.
    button->setEnabled(!row.included);
    button->setAccessibleDescription(row.included ? QObject::tr("Included with the page it's in") : QString());
    return button;
}

} // namespace

// The fields of inputs are moved out one by one, so none may be read again in the body.
// m_showingRelay is declared last: it is made after the model it refers to and, being a member, is
// destroyed before the model, which goes with the widget's children.
WyrlePageChooser::WyrlePageChooser(Inputs inputs, NotionPickerServices services, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(inputs.onDone))
    , m_model(
          new WyrlePageChooserModel(WyrlePageChooserModel::Dependencies{.fetch = notionLookups(services.pickers).pages,
                                        .onLoadFailed = std::move(inputs.onLoadFailed),
                                        .clock = services.clock},
              WyrlePageChooserModel::Inputs{.wyrleId = std::move(inputs.wyrleId),
                  .accountId = std::move(inputs.accountId),
                  .pages = inputs.pages},
              this))
    , m_chooser(new ResourceChooserForm(tr("Pages"), tr("Notion didn't list the pages."), this))
    , m_search(new QLineEdit)
    , m_everyPage(new QCheckBox(tr("Every Shared Page")))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("WyrlePageChooser"));
    setWindowTitle(tr("Pages"));

    m_search->setObjectName(QStringLiteral("notion-page-search"));
    m_search->setPlaceholderText(tr("Search titles"));
    m_search->setAccessibleName(tr("Search titles"));
    m_search->setClearButtonEnabled(true);
    m_chooser->setSearchField(m_search);
    connect(m_search, &QLineEdit::textEdited, m_model, &WyrlePageChooserModel::setQuery);
    // The clear button changes the text without an edit.
    connect(m_search, &QLineEdit::textChanged, m_model, [this](const QString &text) {
        if (text.isEmpty())
            m_model->setQuery(text);
    });

    SettingsFormSection *everyPageSection = m_chooser->form().addSection({},
        tr("Only pages you shared with Quorell in Notion appear here. To share others, change Quorell's access in "
           "Notion."));
    m_everyPage->setObjectName(QStringLiteral("notion-every-shared-page"));
    // Set before toggled is connected, so the starting value isn't sent back to the model as a
    // choice.
    m_everyPage->setChecked(m_model->everyPage());
    everyPageSection->addRow(m_everyPage);
    connect(m_everyPage, &QCheckBox::toggled, m_model, &WyrlePageChooserModel::setEveryPage);

    // Done works from the start, even before a search has answered, since the model holds the
    // answer and not the rows.
    m_chooser->setDoneEnabled(true);
    m_chooser->showList();
    // The answer is read and handed over before the page is dismissed. An empty onDone is skipped,
    // as calling an empty std::function throws.
    connect(m_chooser, &ResourceChooserForm::doneClicked, this, [this] {
        if (m_onDone)
            m_onDone(m_model->answer());
        m_chooser->dismiss();
    });
    connect(m_chooser, &ResourceChooserForm::retryClicked, m_model, &WyrlePageChooserModel::retry);
    connect(m_model, &WyrlePageChooserModel::changed, this, [this](WyrlePageChooserModel::Field field) {
        // toggled also fires for setChecked(), so without the blocker the model's own change would
        // come back to it through setEveryPage().
        if (field == WyrlePageChooserModel::Field::everyPage) {
            const QSignalBlocker blocker(m_everyPage);
            m_everyPage->setChecked(m_model->everyPage());
        }
        // A new query alone rebuilds only when there are results; otherwise the loading or failure
        // row already there stays. A change of another field always rebuilds.
        if (field != WyrlePageChooserModel::Field::query || m_model->results())
            rebuildPageSections();
    });
    rebuildPageSections();
}

WyrlePageChooser::~WyrlePageChooser() = default;

// Puts the sections in a fixed order: the pages chosen outside the results, if there are any, then
// either the results or a single loading or failure row. With every page taken, the old sections
// go and none replace them.
void WyrlePageChooser::rebuildPageSections()
{
    // A rebuild may run inside the click of a row or retry button in one of these sections, so
    // they are hidden now and deleted only from the event loop.
    for (SettingsFormSection *section : std::as_const(m_pageSections)) {
        section->hide();
        section->deleteLater();
    }
    m_pageSections.clear();
    if (m_model->everyPage())
        return;

    if (!m_model->chosenElsewhereRows().isEmpty()) {
        SettingsFormSection *chosen = m_chooser->form().addSection(tr("Chosen"));
        addPageRows(*chosen, false);
        m_pageSections.append(chosen);
    }
    if (m_model->results()) {
        SettingsFormSection *results = m_chooser->form().addSection(m_model->resultsHeader());
        results->setFooter(m_model->resultsFooter());
        addPageRows(*results, true);
        m_pageSections.append(results);
        return;
    }
    SettingsFormSection *state = m_chooser->form().addSection();
    if (m_model->loadFailed()) {
        auto *failure = new NotionLoadFailureRow(tr("Notion didn't list the pages."));
        connect(failure, &NotionLoadFailureRow::retryClicked, m_model, &WyrlePageChooserModel::retry);
        state->addRow(failure);
    } else {
        state->addRow(notionLoadingRow());
    }
    m_pageSections.append(state);
}

// resultRows selects the model's list: true for the search results, false for the pages chosen
// elsewhere.
void WyrlePageChooser::addPageRows(SettingsFormSection &section, bool resultRows)
{
    const QList<WyrlePageChooserModel::PageRow> rows =
        resultRows ? m_model->resultRows() : m_model->chosenElsewhereRows();
    for (const WyrlePageChooserModel::PageRow &row : rows) {
        ChosenRowButton *button = pageChooserRow(row, &section);
        // The row is captured by value, as the list ends with this method. toggle() gets the
        // chosen state from when the row was built, so the rows must be rebuilt after a toggle for
        // the next click to pass the new state.
        connect(button, &QPushButton::clicked, m_model,
            [model = m_model, row] { model->toggle(row.chosen, row.page.id, row.page.title); });
        section.addRow(button);
    }
}

} // namespace quorell
