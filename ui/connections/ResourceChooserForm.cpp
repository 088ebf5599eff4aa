/*
 * Frames a chooser with Cancel and Done above a stack of three pages: loading, failure and the
 * list. follow ties the form to a model, whose changes call the chooser's redraws and then pick
 * the page. Showing the form starts the load and hiding it cancels the model. Done gives the
 * answer and dismisses the form; Cancel just dismisses it.
 */
#include "ui/connections/ResourceChooserForm.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connections/ResourceChooserModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QPushButton *resourceChooserToolbarButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QWidget *resourceChooserLoading()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *spinner = new SmallSpinner(page);
    spinner->setObjectName(QStringLiteral("resource-chooser-loading"));
    spinner->setAccessibleName(QStringLiteral("Loading"));
    // The spare height is split 1 to 2, so 300 spare pixels put 100 above the spinner and 200
    // below it.
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return page;
}

} // namespace

ResourceChooserForm::ResourceChooserForm(const QString &title, QString failure, QWidget *parent)
    : QWidget(parent)
    , m_states(new QStackedWidget(this))
    , m_loading(resourceChooserLoading())
    , m_failure(new SettingsForm)
    , m_list(new QWidget)
    , m_form(new SettingsForm(m_list))
    , m_done(resourceChooserToolbarButton(QStringLiteral("Done"), QStringLiteral("resource-chooser-done")))
{
    auto *chrome = new ToolbarChrome(this);
    QPushButton *cancel =
        resourceChooserToolbarButton(QStringLiteral("Cancel"), QStringLiteral("resource-chooser-cancel"));
    connect(cancel, &QPushButton::clicked, this, &ResourceChooserForm::dismiss);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    chrome->addTitle(title);
    m_done->setEnabled(false);
    connect(m_done, &QPushButton::clicked, this, &ResourceChooserForm::doneClicked);
    chrome->addItem(m_done, ToolbarPlacement::confirmationAction);

    SettingsFormSection *failed = m_failure->addSection();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    auto *sentence = new QLabel(std::move(failure));
    sentence->setObjectName(QStringLiteral("resource-chooser-failure"));
    sentence->setTextFormat(Qt::PlainText);
    sentence->setWordWrap(true);
    line->addWidget(sentence, 1);
    auto *retry = new QPushButton(QStringLiteral("Try Again"));
    retry->setObjectName(QStringLiteral("resource-chooser-retry"));
    retry->setAutoDefault(false);
    connect(retry, &QPushButton::clicked, this, &ResourceChooserForm::retryClicked);
    line->addWidget(retry);
    failed->addRow(row);

    auto *listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(m_form, 1);

    m_states->addWidget(m_loading);
    m_states->addWidget(m_failure);
    m_states->addWidget(m_list);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(m_states, 1);

    // Given a parent, the form lays itself out to fill it, so the parent must not have a layout
    // already. Without one, the caller places the form.
    if (parent) {
        auto *page = new QVBoxLayout(parent);
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(this);
        SettingsSheet::bringsOwnToolbar(*parent);
    }
}

// Call this once, before the form is shown: showEvent starts the first load, while follow only
// draws the state it finds. A second call would add a second set of connections, and Done would
// then answer twice.
void ResourceChooserForm::follow(ResourceChooserModel &model, Calls calls)
{
    m_model = &model;
    // This is connected before the connection that runs showState, and Qt calls slots in that
    // order. On a list change the rows are therefore filled before their page comes to the front.
    connect(&model, &ResourceChooserModel::changed, this, [calls](ResourceChooserModel::Field field) {
        const std::function<void()> *redraw = nullptr;
        switch (field) {
        case ResourceChooserModel::Field::list:
            redraw = &calls.showList;
            break;
        case ResourceChooserModel::Field::chosen:
            redraw = &calls.showChosen;
            break;
        case ResourceChooserModel::Field::filter:
            redraw = &calls.showFilter;
            break;
        case ResourceChooserModel::Field::loadFailed:
            break;
        }
        // A chooser may leave out the redraws it has no use for.
        if (redraw && *redraw)
            (*redraw)();
    });
    connect(this, &ResourceChooserForm::doneClicked, this, [this, answer = calls.answer] {
        // setDoneEnabled can enable the button at other times, so the loaded state is checked
        // again here.
        if (!m_model || !m_model->isLoaded())
            return;
        // The answer comes before dismiss, which may hide the form and so cancel the model through
        // hideEvent. Unlike the redraws it is called without a check, so it must be set.
        answer();
        dismiss();
    });
    const auto showState = [this] {
        if (!m_model)
            return;
        if (m_model->isLoaded())
            showList();
        else if (m_model->loadFailed())
            showFailure();
        else
            showLoading();
        // Each change of the list or of the failure sets Done afresh and overrides an earlier
        // setDoneEnabled.
        setDoneEnabled(m_model->isLoaded());
    };
    connect(&model, &ResourceChooserModel::changed, this, [showState](ResourceChooserModel::Field field) {
        if (field == ResourceChooserModel::Field::list || field == ResourceChooserModel::Field::loadFailed)
            showState();
    });
    connect(this, &ResourceChooserForm::retryClicked, &model, &ResourceChooserModel::load);
    showState();
}

void ResourceChooserForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A loaded form shown again keeps its list, and a failed one waits for "Try Again".
    if (m_model && !m_model->isLoaded() && !m_model->loadFailed())
        m_model->load();
}

void ResourceChooserForm::hideEvent(QHideEvent *event)
{
    // Cancelled before the base class handles the event, so a hidden form does not keep a load
    // going.
    if (m_model)
        m_model->cancel();
    QWidget::hideEvent(event);
}

void ResourceChooserForm::setSearchField(QWidget *field)
{
    // Inset as the form insets its sections, above the first of them.
    auto *bar = new QWidget(m_list);
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(SettingsForm::sectionSpacing, SettingsForm::sectionSpacing / 2,
        SettingsForm::sectionSpacing, 0);
    line->addWidget(field);
    // Index 0 puts the bar above m_form. As it belongs to the list page, the search field is not
    // seen while loading or after a failure.
    static_cast<QVBoxLayout *>(m_list->layout())->insertWidget(0, bar);
}

void ResourceChooserForm::showLoading()
{
    m_states->setCurrentWidget(m_loading);
}

void ResourceChooserForm::showFailure()
{
    m_states->setCurrentWidget(m_failure);
}

void ResourceChooserForm::showList()
{
    m_states->setCurrentWidget(m_list);
}

void ResourceChooserForm::setDoneEnabled(bool enabled)
{
    m_done->setEnabled(enabled);
}

// In a sheet at depth 2 this goes back one page; at depth 1 there is nothing to go back to, so the
// sheet itself is rejected. Outside a sheet the parent is hidden, and with no parent either,
// nothing happens.
void ResourceChooserForm::dismiss()
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    if (sheet && sheet->depth() > 1)
        sheet->pop();
    else if (sheet)
        sheet->reject();
    else if (parentWidget())
        parentWidget()->hide();
}

} // namespace quorell
