/*
 * Builds the flow as a stack of pages under one toolbar and decides when the user may go back or
 * leave. Step 1 is pushed first and stays at the bottom; a provider picked there, in the longer
 * list or from a local find leads to openStep2, which makes a new form and its page. push and pop
 * change the stack and end in showTop, which works out the title, Back and the leave button from
 * the page now on top. pop, dismiss, showTop and the event filter ask isDismissalHeld, so a saving
 * form or a locked page holds them all alike.
 */
#include "ui/aiconnections/AddProviderKeySheet.h"

#include "models/providers/ProviderCatalog.h"
#include "ui/aiconnections/ProviderChoiceRow.h"
#include "ui/aiconnections/RunningOnThisMacSection.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/aiconnections/ProviderKeyFormStart.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

QWidget *addProviderKeyIntro(QWidget *parent)
{
    auto *intro = new QWidget(parent);
    intro->setObjectName(QStringLiteral("add-provider-key-intro"));
    auto *column = new QVBoxLayout(intro);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    QLabel *heading = timelineRowLabel(appTitle2Semibold(intro), StoneColor::text, intro);
    heading->setText(QStringLiteral("Connect the AI you already pay for"));
    markAsAccessibleHeading(*heading);
    column->addWidget(heading);
    QLabel *line = timelineRowLabel(appBody(intro), StoneColor::textSecondary, intro);
    line->setText(
        QStringLiteral("Quorell doesn't sell AI. It works with yours, and you keep the account and the billing."));
    column->addWidget(line);
    return intro;
}

} // namespace

// The arguments parameter is moved from first, so m_start and the leave button's text read
// m_arguments instead; m_arguments has to stay declared ahead of both.
AddProviderKeySheet::AddProviderKeySheet(AddProviderKeySheetArguments arguments, AddProviderKeySheetServices services,
    QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
    , m_services(std::move(services))
    , m_start(AddProviderKeySheetStart::forInitialProvider(m_arguments.initialProvider))
    , m_detection(new LocalDetectionModel(m_services.detection, m_start.flowId, m_arguments.initialProvider, this))
    , m_stack(new QStackedWidget(this))
    , m_back(new QPushButton(QStringLiteral("Back")))
    , m_title(new QLabel)
    , m_leave(new QPushButton(m_arguments.onSetUpLater ? QStringLiteral("Set Up Later") : QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("AddProviderKeySheet"));
    setMinimumSize(minimumSheetSize);

    auto *chrome = new ToolbarChrome(this);
    m_back->setObjectName(QStringLiteral("add-provider-key-back"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press Back.
    m_back->setAutoDefault(false);
    connect(m_back, &QPushButton::clicked, this, &AddProviderKeySheet::pop);
    chrome->addItem(m_back, ToolbarPlacement::navigation);
    m_title->setObjectName(QStringLiteral("add-provider-key-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(appHeadline(this));
    chrome->addItem(m_title, ToolbarPlacement::principal);
    m_leave->setObjectName(m_arguments.onSetUpLater ? QStringLiteral("add-provider-key-set-up-later")
                                                    : QStringLiteral("add-provider-key-cancel"));
    m_leave->setAutoDefault(false);
    // With onSetUpLater the host decides what happens next and the flow does not close itself;
    // otherwise the button closes the surrounding sheet.
    connect(m_leave, &QPushButton::clicked, this, [this] {
        if (m_arguments.onSetUpLater)
            m_arguments.onSetUpLater();
        else
            dismiss();
    });
    chrome->addItem(m_leave, ToolbarPlacement::cancellationAction);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(m_stack, 1);

    // A find takes its own details and the pending setup attempt into step 2, while a clicked
    // provider row passes neither.
    connect(m_detection, &LocalDetectionModel::findChosen, this,
        [this](const ProviderFind &find) { openStep2(find.provider(), find, true); });
    m_step1 = makeStep1();
    // The filter goes on before the page is pushed, so that the page's first Show event, which
    // starts the detection, is not missed.
    m_step1->installEventFilter(this);
    push(m_step1);
    // Step 2 goes on top of step 1 even when the flow starts there: depth is then 2 and Back has a
    // page to return to.
    if (m_start.showsStep2)
        openStep2(m_start.selectedProvider, std::nullopt, true);
}

AddProviderKeySheet::~AddProviderKeySheet() = default;

QWidget *AddProviderKeySheet::currentPage() const
{
    return m_stack->currentWidget();
}

int AddProviderKeySheet::depth() const
{
    return m_stack->count();
}

std::shared_ptr<ProviderKeyFormViewModel> AddProviderKeySheet::currentForm() const
{
    // The first test also keeps a missing form page from matching an empty stack, where both
    // pointers would be null.
    return m_formPage && m_stack->currentWidget() == m_formPage ? m_form : nullptr;
}

QWidget *AddProviderKeySheet::makeStep1()
{
    auto *form = new SettingsForm;
    form->setObjectName(QStringLiteral("AddProviderKeyStep1"));
    // showTop copies the page's window title into the bar, so a page needs its title before it is
    // pushed.
    form->setWindowTitle(m_arguments.introducesConnecting ? QStringLiteral("Connect an AI")
                                                          : QStringLiteral("Add AI Connection"));
    if (m_arguments.introducesConnecting)
        form->addSection()->addRow(addProviderKeyIntro(form));
    form->addPart(new RunningOnThisMacSection(*m_detection, form));
    if (m_services.makeClaudeSection)
        form->addPart(m_services.makeClaudeSection(
            [self = QPointer(this)](const QString &accountId) {
                if (self)
                    self->handleClaudeConnected(accountId);
            },
            form));
    SettingsFormSection *signIn = form->addSection(QStringLiteral("Sign in"));
    signIn->setObjectName(QStringLiteral("add-provider-key-sign-in"));
    addChoiceRows(*signIn, providerchoices::signInProviders());
    SettingsFormSection *keys = form->addSection(QStringLiteral("Use an API key"),
        QStringLiteral("Your messages go to the provider you connect."));
    keys->setObjectName(QStringLiteral("add-provider-key-api-keys"));
    addChoiceRows(*keys, providerchoices::keyProviders());
    auto *more = new ProviderChoiceRow(QStringLiteral("More Providers"), QStringLiteral("ellipsis.circle"));
    more->setObjectName(QStringLiteral("add-provider-key-more-providers"));
    // The list is built anew for each click, because pop deletes the page it removes.
    connect(more, &QPushButton::clicked, this, [this] { push(makeMoreProviders()); });
    keys->addRow(more);
    return form;
}

QWidget *AddProviderKeySheet::makeMoreProviders()
{
    auto *form = new SettingsForm;
    form->setObjectName(QStringLiteral("AddProviderKeyMoreProviders"));
    form->setWindowTitle(QStringLiteral("More Providers"));
    addChoiceRows(*form->addSection(), providerchoices::moreProviders(providerchoices::providers()));
    return form;
}

void AddProviderKeySheet::addChoiceRows(SettingsFormSection &section, const QList<ProviderChoice> &choices)
{
    for (const ProviderChoice &choice : choices) {
        auto *row = new ProviderChoiceRow(choice);
        // The id is copied into the handler, since the list that choice refers to may be gone by
        // the time of the click.
        connect(row, &QPushButton::clicked, this, [this, id = choice.id] { openStep2(id, std::nullopt, false); });
        section.addRow(row);
    }
}

// Makes a new form each time but keeps the flow id: choosing one provider, going back and choosing
// another gives two forms under one setup flow. The sheet and the page share ownership of the
// form.
void AddProviderKeySheet::openStep2(const QString &provider, const std::optional<ProviderFind> &find, bool carryPending)
{
    const ProviderKeyFormAddStart start{.provider = provider,
        .setupFlowId = m_start.flowId,
        .carriesPending = carryPending,
        .find = find};
    m_form = makeAddProviderKeyForm(start,
        {.manager = m_services.formManager,
            .analytics = m_services.analytics,
            .setupAnalytics = m_services.setupAnalytics});
    // Of the form's changes only saving bears on whether the flow is held; the page's lock comes
    // separately through navigationLockedChanged.
    connect(m_form.get(), &ProviderKeyFormViewModel::changed, this, [this](ProviderKeyFormViewModel::Field field) {
        if (field == ProviderKeyFormViewModel::Field::saving)
            showTop();
    });

    const QPointer<AddProviderKeySheet> self(this);
    AddProviderKeyStep2Callbacks callbacks{
        .onComplete = m_arguments.onComplete,
        .onProviderKeyAdded = m_arguments.onProviderKeyAdded,
        .onAccountCreated = m_arguments.onAccountCreated,
        .dismissSheet =
            [self] {
                if (self)
                    self->dismissUnlessEmbedded();
            },
    };
    auto *page = new AddProviderKeyStep2View(m_form, std::move(callbacks), m_services.step2);
    page->setWindowTitle(page->title());
    connect(page, &AddProviderKeyStep2View::navigationLockedChanged, this, &AddProviderKeySheet::showTop);
    // Recorded before push, because push ends in showTop, and that finds the form only if
    // m_formPage already names the page on top.
    m_formPage = page;
    push(page);
}

void AddProviderKeySheet::handleClaudeConnected(const QString &accountId)
{
    // A callback may close the sheet; the rest still run, in order.
    const QPointer<AddProviderKeySheet> self(this);
    // A callback may destroy this sheet and m_arguments with it; the local copy keeps the
    // remaining callbacks valid.
    const AddProviderKeySheetArguments arguments = m_arguments;
    if (arguments.onComplete)
        arguments.onComplete();
    if (arguments.onProviderKeyAdded)
        arguments.onProviderKeyAdded();
    if (arguments.onAccountCreated)
        arguments.onAccountCreated(accountId);
    if (self)
        dismissUnlessEmbedded();
}

void AddProviderKeySheet::push(QWidget *page)
{
    // The stack becomes the page's parent here, which is why the pages can be made without one.
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showTop();
}

// Removes the top page unless it is the last one or the flow is held. With step 1, the longer list
// and step 2 the count is 3: index 2 is removed and index 1 shows again. With step 1 alone nothing
// happens.
void AddProviderKeySheet::pop()
{
    if (m_stack->count() < 2 || isDismissalHeld())
        return;
    QWidget *top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    // Popping the longer list leaves m_form alone. The page holds its own share of the form, so
    // this reset does not destroy it under a page still alive.
    if (top == m_formPage)
        m_form.reset();
    // The form's work ends with its page; step 1 keeps what it found.
    top->hide();
    // removeWidget leaves the page a child of the stack, so without this it would live on until
    // the sheet goes.
    top->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
    showTop();
}

// Has to run after every change to the stack or to the held state. At depth 2 while saving, Back
// is hidden and the leave button disabled; at depth 1 Back is hidden but leaving is allowed.
void AddProviderKeySheet::showTop()
{
    const QWidget *top = m_stack->currentWidget();
    m_title->setText(top ? top->windowTitle() : QString());
    const bool held = isDismissalHeld();
    m_back->setVisible(m_stack->count() > 1 && !held);
    m_leave->setEnabled(!held);
}

void AddProviderKeySheet::dismiss()
{
    if (isDismissalHeld())
        return;
    // A host may have closed its sheet on the completion already.
    if (auto *sheet = qobject_cast<QDialog *>(window()); sheet && sheet->isVisible())
        sheet->reject();
}

// A flow that can be set up later leaves its ending to the host, which has heard of it through the
// callbacks.
void AddProviderKeySheet::dismissUnlessEmbedded()
{
    if (!m_arguments.onSetUpLater)
        dismiss();
}

bool AddProviderKeySheet::isDismissalHeld() const
{
    // currentForm is tested first, so neither the form nor its page is dereferenced on another
    // page.
    return currentForm() && (m_form->saving() || m_formPage->navigationLocked());
}

void AddProviderKeySheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Escape and the window's close reach the sheet around the flow, not the flow.
    if (auto *sheet = qobject_cast<QDialog *>(window()); sheet && sheet != m_filteredWindow) {
        // The dialog is looked up when the flow is shown, since it may be placed in one after
        // construction. Remembering it keeps a repeated show from installing the filter again.
        sheet->installEventFilter(this);
        m_filteredWindow = sheet;
    }
}

bool AddProviderKeySheet::eventFilter(QObject *watched, QEvent *event)
{
    // The silent look for servers runs while step 1 is on screen.
    if (watched == m_step1 && event->type() == QEvent::Show)
        m_detection->stepShown();
    else if (watched == m_step1 && event->type() == QEvent::Hide)
        m_detection->stepHidden();
    if (watched == m_filteredWindow && isDismissalHeld()) {
        if (event->type() == QEvent::Close) {
            // Returning true only stops delivery. A close event starts out accepted, so unless it
            // is ignored as well Qt would go on and close the window.
            event->ignore();
            return true;
        }
        // Swallowed here, before QDialog answers Escape by rejecting itself.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell
