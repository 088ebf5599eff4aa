/*
 * Shows an AgentFormModel as a dialog and carries the person's choices back to it. State flows one
 * way: the model emits changed, the view opens the delete confirmation or the add-account sheet
 * when asked to, and refresh() copies the model's values into the widgets. The model's finished
 * signal leads to finish(), while Cancel, Escape and closing the window lead to cancel(), which is
 * refused while a save is working. Both ways out can end in dismiss(), whose effect the host may
 * replace. The nested dialogs hold the model weakly and tell it when they close.
 */
#include "ui/agents/AgentFormView.h"

#include "ui/agents/AgentFormSections.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kAgentFormTitleHeight = 44;

// These are the page indexes in m_content. makeContent() inserts the pages in this order and
// refresh() selects by these values, so a new page must be added in both places.
enum AgentFormPage { agentFormLoadingPage, agentFormFailurePage, agentFormSectionsPage };

} // namespace

// The request is moved into m_request first, so the model's mode must be read from m_request and
// not from the emptied parameter. This relies on m_request being declared before m_model in the
// class.
AgentFormView::AgentFormView(AgentFormRequest request, const AgentFormServices &services, QWidget *parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_makeAddProviderKeySheet(services.makeAddProviderKeySheet)
    , m_model(AgentFormModel::make(m_request.mode, services.makeChoices(), services.model))
{
    setObjectName(QStringLiteral("AgentFormView"));
    setWindowModality(Qt::WindowModal);
    // showEvent() reads these two limits back when it sizes the sheet, so they set its height
    // range there as well.
    setMinimumHeight(480);
    setMaximumHeight(768);
    fillWithStone(*this, StoneColor::surface);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto *titleBar = new StoneFill(StoneColor::selection, this);
    titleBar->setFixedHeight(kAgentFormTitleHeight);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(12, 0, 12, 0);
    m_title = screenHeading(QString(), appSubheadlineMedium(this), StoneColor::text, Qt::AlignCenter, titleBar);
    m_title->setObjectName(QStringLiteral("agent-form-title"));
    m_title->setWordWrap(false);
    titleRow->addWidget(m_title);
    frame->addWidget(titleBar);
    frame->addWidget(new StoneHairline(this));
    frame->addWidget(makeContent(), 1);

    QHBoxLayout *buttons = addSheetButtonBar(*frame, *this);
    m_error = screenLabel(QString(), appFootnote(this), StoneColor::error, Qt::AlignLeft | Qt::AlignVCenter,
        buttons->parentWidget());
    m_error->setObjectName(QStringLiteral("agent-form-error"));
    // A long message may take two text lines and no more: with a line spacing of 16 the cap is 32
    // pixels, which keeps the button bar from growing.
    m_error->setMaximumHeight(2 * m_error->fontMetrics().lineSpacing());
    buttons->addWidget(m_error, 1);
    // Keeps Cancel and Save at their size while there is no error line.
    buttons->addStretch(1);
    buttons->addSpacing(12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), buttons->parentWidget());
    m_cancel->setObjectName(QStringLiteral("agent-form-cancel"));
    // Without this, Cancel would become the default button on taking focus, and Return would
    // cancel instead of saving.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &AgentFormView::cancel);
    buttons->addWidget(m_cancel);
    m_save = new PrimaryButton(QString(), 6, buttons->parentWidget());
    m_save->setObjectName(QStringLiteral("agent-form-save"));
    m_save->setAccessibleName(QStringLiteral("Save"));
    auto *saveText = new QLabel(QStringLiteral("Save"));
    saveText->setFont(appBodyMedium(this));
    m_savePhase = new ActionPhaseLabel(saveText);
    auto *inside = new QHBoxLayout(m_save);
    inside->setContentsMargins(StoneButton::sidePadding, 0, StoneButton::sidePadding, 0);
    inside->addWidget(m_savePhase);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, m_model.get(), &AgentFormModel::save);
    buttons->addWidget(m_save);

    // The two flags open a dialog only when they have turned true. A change back to false just
    // refreshes, so clearing a flag does not close a dialog that is open; the dialogs themselves
    // report their closing to the model.
    connect(m_model.get(), &AgentFormModel::changed, this, [this](AgentFormModel::Field field) {
        if (field == AgentFormModel::Field::confirmDelete && m_model->confirmDelete())
            presentDeleteConfirmation();
        if (field == AgentFormModel::Field::showAddAccount && m_model->showAddAccount())
            presentAddAccount();
        refresh();
    });
    connect(m_model.get(), &AgentFormModel::finished, this, &AgentFormView::finish);
    // Nothing was connected while the model was being made, so its present state is read once
    // here.
    refresh();
}

AgentFormView::~AgentFormView()
{
    // A save or delete still running keeps the model; it no longer reaches this view.
    m_model->disconnect(this);
    // hideEvent() cannot do this during destruction, because the base destructors no longer
    // dispatch to this class. After an ordinary hide the model therefore gets hidden() a second
    // time. Disconnecting first keeps whatever the model emits here from calling refresh() on a
    // half-destroyed view.
    m_model->hidden();
}

// Builds the three pages once; refresh() later just switches between them. The sections exist from
// the start, even while the loading page covers them, and follow the model by themselves.
QWidget *AgentFormView::makeContent()
{
    m_content = new QStackedWidget(this);

    auto *loading = new QWidget(m_content);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new SmallSpinner(loading), 0, Qt::AlignCenter);
    m_content->insertWidget(agentFormLoadingPage, loading);

    auto *failure = new QWidget(m_content);
    failure->setObjectName(QStringLiteral("agent-form-load-failure"));
    auto *failureLayout = new QVBoxLayout(failure);
    failureLayout->addStretch(1);
    auto *sign = new QLabel(failure);
    sign->setPixmap(
        symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::textSecondary, *this)).pixmap(32, 32));
    failureLayout->addWidget(sign, 0, Qt::AlignHCenter);
    m_failure = screenHeading(QString(), appHeadline(this), StoneColor::text, Qt::AlignCenter, failure);
    failureLayout->addWidget(m_failure);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), failure);
    // Keeps Return with Save, as for Cancel.
    retry->setAutoDefault(false);
    connect(retry, &QPushButton::clicked, m_model.get(), &AgentFormModel::retryLoad);
    failureLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);
    m_content->insertWidget(agentFormFailurePage, failure);

    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("agent-form-sections"));
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *sections = new QWidget(scroll);
    sections->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);
    addAgentFormSections(*m_model, *column);
    // Takes up spare height, so that a short form stays at the top of the scroll area.
    column->addStretch(1);
    scroll->setWidget(sections);
    scroll->viewport()->setAutoFillBackground(false);
    m_content->insertWidget(agentFormSectionsPage, scroll);
    return m_content;
}

// Rewrites what this view shows from the model, whichever field changed, so it can be called at
// any time and in any number. It needs the widgets to exist, hence its first call at the end of
// the constructor.
void AgentFormView::refresh()
{
    const AgentFormModel &model = *m_model;
    m_title->setText(model.title());
    m_failure->setText(model.loadFailureTitle());
    // Loading wins over failure: a model that reports both, as might happen during a retry, shows
    // the spinner.
    m_content->setCurrentIndex(model.loading() ? agentFormLoadingPage
            : model.loadFailed()               ? agentFormFailurePage
                                               : agentFormSectionsPage);
    m_error->setText(model.actionError().value_or(QString()));
    // The label is hidden rather than left empty, so without an error it takes no share of the
    // button row.
    m_error->setVisible(model.actionError().has_value());
    m_cancel->setEnabled(model.savePhase() != ActionPhase::working);
    m_save->setEnabled(model.canSave());
    m_savePhase->setPhase(model.savePhase());
}

// Only a form that is its own window is sized here; one embedded in a stack takes the size its
// host gives it. The model learns of showing last, after the dialog has its geometry.
void AgentFormView::showEvent(QShowEvent *event)
{
    // Sized before the dialog centres itself over its window. A window
    // narrower than the form gets a narrower form rather than a clipped one.
    if (isWindow())
        fitSheetToWindow(*this, parentWidget(), {formWidth, maximumHeight()}, {formWidth, minimumHeight()});
    QDialog::showEvent(event);
    m_model->shown();
}

void AgentFormView::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_model->hidden();
}

void AgentFormView::reject()
{
    // Escape, like Cancel, waits while a save runs.
    if (m_model->savePhase() == ActionPhase::working)
        return;
    cancel();
}

// QDialog's handler calls reject(), which leads to cancel(). If the host's onCancel then leaves
// the form visible, QDialog ignores the close, so the host decides here too.
void AgentFormView::closeEvent(QCloseEvent *event)
{
    if (m_model->savePhase() == ActionPhase::working) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// When onCancel is given, nothing here takes the form away; the host must do that itself. The
// phase is checked again because the Cancel button comes here directly, without passing reject().
void AgentFormView::cancel()
{
    if (m_model->savePhase() == ActionPhase::working)
        return;
    if (m_request.onCancel)
        m_request.onCancel();
    else
        dismiss();
}

// The host hears onFinished while the form still exists, and dismiss() reads m_request afterwards,
// so onFinished must not delete the form on the spot.
void AgentFormView::finish()
{
    // Ends any text editing, as the saved values are what the form now shows.
    if (QWidget *window = QApplication::activeWindow(); window && window->focusWidget())
        window->focusWidget()->clearFocus();
    if (m_request.onFinished)
        m_request.onFinished();
    dismiss();
}

// Calls done() and not reject(), since reject() would run cancel() and come back here. The result
// is Rejected after a successful save too, so a host learns of success from onFinished, not from
// the dialog's result code.
void AgentFormView::dismiss()
{
    if (m_request.dismiss)
        m_request.dismiss();
    else
        QDialog::done(QDialog::Rejected);
}

// Opens at most one box at a time. The QPointer turns null when the closed box deletes itself,
// which lets the next request open a new one.
void AgentFormView::presentDeleteConfirmation()
{
    if (m_deleteConfirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("agent-form-delete-confirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(m_model->deleteConfirmationTitle());
    box->setText(m_model->deleteConfirmationTitle());
    // QMessageBox creates the label for this text on demand, so it must be set before the loop
    // below, which would otherwise miss it.
    box->setInformativeText(m_model->deleteConfirmationMessage());
    // The agent's and the wyrle's names are the person's text, never markup.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    QPushButton *remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("agent-form-delete-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Return on a freshly opened box cancels, so deleting takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // Weak, so that an open box does not keep the model alive. The box is a child of this form and
    // is destroyed after the form's members, when the model may already be gone.
    const std::weak_ptr<AgentFormModel> model = m_model;
    // The box reports the click before it closes: committed first.
    connect(box, &QMessageBox::buttonClicked, box, [remove, model](QAbstractButton *button) {
        if (const auto form = model.lock(); form && button == remove)
            form->confirmDeletion();
    });
    // Runs for every way the box finishes, Delete included, so the model can end its confirming
    // state in one place.
    connect(box, &QDialog::finished, box, [model] {
        if (const auto form = model.lock())
            form->deleteConfirmationClosed();
    });
    m_deleteConfirmation = box;
    box->open();
}

// Works like the delete confirmation: one sheet at a time, the model held weakly, and the closing
// reported through finished. A new account is passed on by onAccountCreated, apart from the
// closing, so a sheet closed without one reports just addAccountClosed().
void AgentFormView::presentAddAccount()
{
    if (m_addAccount)
        return;
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("agent-form-add-account"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::weak_ptr<AgentFormModel> model = m_model;
    // The content's callback may outlive the sheet; the guarded pointer then makes it do nothing.
    const QPointer<QDialog> host(sheet);
    layout->addWidget(m_makeAddProviderKeySheet({
                                                    // The content closes its sheet once the connection is saved.
                                                    .onComplete =
                                                        [host] {
                                                            if (host)
                                                                host->accept();
                                                        },
                                                    .onAccountCreated =
                                                        [model](const QString &accountId) {
                                                            if (const auto form = model.lock())
                                                                form->accountAdded(accountId);
                                                        },
                                                },
        sheet));
    connect(sheet, &QDialog::finished, sheet, [model] {
        if (const auto form = model.lock())
            form->addAccountClosed();
    });
    m_addAccount = sheet;
    sheet->open();
}

} // namespace quorell
