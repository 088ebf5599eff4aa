/*
 * Shows one automation as a stack of four pages and keeps them in step with a
 * ScheduledTaskDetailModel it owns. User actions go to the model, whose changed signal leads back
 * to refresh(), which rereads all visible state and passes it on to the objective and encryption
 * sections. Revoking and deleting take a detour: the model asks for a confirmation,
 * presentConfirmation() opens a box, and the box's outcome is reported to the model.
 */
#include "ui/automations/ScheduledTaskDetailView.h"

#include "ui/assets/AssetLibraryEmptyView.h"
#include "ui/automations/AutomationEncryptionSection.h"
#include "ui/automations/AutomationObjectiveSection.h"
#include "ui/automations/AutomationRows.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// The model has to exist before m_showingRelay, whose initializer dereferences it; the members'
// declaration order ensures that, so m_model must stay declared ahead of the relay.
ScheduledTaskDetailView::ScheduledTaskDetailView(QString taskId, Services services, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new ScheduledTaskDetailModel(std::move(taskId),
          {.onChanged = std::move(callbacks.onChanged), .onDeleted = std::move(callbacks.onDeleted)},
          std::move(services), this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("ScheduledTaskDetailView"));
    m_states = new QStackedLayout(this);

    m_loading = new QWidget(this);
    auto *spinning = new QVBoxLayout(m_loading);
    auto *spinner = new SmallSpinner(m_loading);
    spinner->setObjectName(QStringLiteral("automation-loading"));
    spinning->addWidget(spinner, 0, Qt::AlignCenter);
    m_states->addWidget(m_loading);

    m_unavailable = new AssetLibraryEmptyView(this);
    m_unavailable->setObjectName(QStringLiteral("automation-unavailable"));
    m_unavailable->show({.symbol = QStringLiteral("exclamationmark.triangle"),
        .title = QStringLiteral("Couldn't load this automation"),
        .actionTitle = QStringLiteral("Try Again")});
    connect(m_unavailable, &AssetLibraryEmptyView::actionTriggered, m_model, &ScheduledTaskDetailModel::retry);
    m_states->addWidget(m_unavailable);

    // Sets the label, section and button members that refresh() uses without a null check, so it
    // must come before the first refresh().
    m_form = makeForm();
    m_states->addWidget(m_form);
    // An empty page for the remaining state: no detail, not loading and no failed load.
    m_nothing = new QWidget(this);
    m_states->addWidget(m_nothing);

    connect(m_model, &ScheduledTaskDetailModel::changed, this, &ScheduledTaskDetailView::refresh);
    // Settles the first state. Passing a field other than confirmation keeps this call from
    // opening a box.
    refresh(ScheduledTaskDetailModel::Field::detail);
}

// The confirmation box is a child of window(), not of this page, so it may still be open now.
// Cutting the connection keeps its finished handler from calling into a page that is being torn
// down.
ScheduledTaskDetailView::~ScheduledTaskDetailView()
{
    if (m_confirmation)
        m_confirmation->disconnect(this);
}

// Builds the sections in the order they appear. Texts that depend on the automation, and the
// visibility of the next run and of the refresh row, are left to refresh().
QWidget *ScheduledTaskDetailView::makeForm()
{
    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("automation-detail-form"));

    SettingsFormSection *schedule = form->addSection();
    schedule->setObjectName(QStringLiteral("automation-schedule"));
    // The helper assigns m_runs through its reference parameter, so the label can be named only
    // after this call.
    schedule->addRow(automationLabelledRow(QStringLiteral("Runs"), m_runs, schedule));
    m_runs->setObjectName(QStringLiteral("automation-runs"));
    m_nextRunRow = automationLabelledRow(QStringLiteral("Next run"), m_nextRun, schedule);
    m_nextRun->setObjectName(QStringLiteral("automation-next-run"));
    schedule->addRow(m_nextRunRow);

    m_objective = new AutomationObjectiveSection(*m_model);
    form->addPart(m_objective);
    m_encryption = new AutomationEncryptionSection(*m_model);
    form->addPart(m_encryption);

    m_refreshRow = form->addSection();
    m_refreshRow->setObjectName(QStringLiteral("automation-refresh-failed"));
    m_refreshRow->setFooter(QStringLiteral("Couldn't refresh this automation, so it may be out of date."),
        StoneColor::error);
    m_refreshRow->footerLabel()->setFont(appFootnote(this));
    auto *tryAgain = new QPushButton(QStringLiteral("Try Again"), m_refreshRow);
    tryAgain->setObjectName(QStringLiteral("automation-refresh-try-again"));
    tryAgain->setAutoDefault(false);
    // The same retry as on the unavailable page; this button is for a failed reload while an
    // earlier detail is still on show.
    connect(tryAgain, &QAbstractButton::clicked, m_model, &ScheduledTaskDetailModel::retry);
    m_refreshRow->addRow(tryAgain);

    m_deleteSection = form->addSection();
    m_deleteSection->setObjectName(QStringLiteral("automation-delete-section"));
    m_deleteSection->footerLabel()->setFont(appFootnote(this));
    m_deleteSection->footerLabel()->setObjectName(QStringLiteral("automation-action-error"));
    m_delete = new DestructiveButton(QStringLiteral("Delete Automation"), 6, m_deleteSection);
    m_delete->setObjectName(QStringLiteral("automation-delete"));
    m_delete->setAutoDefault(false);
    m_delete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_delete, &QAbstractButton::clicked, m_model, &ScheduledTaskDetailModel::tapDelete);
    m_deleteSection->addRow(m_delete);
    return form;
}

// Rereads everything whichever field changed; the field decides only whether the confirmation box
// is looked at.
void ScheduledTaskDetailView::refresh(ScheduledTaskDetailModel::Field field)
{
    using Field = ScheduledTaskDetailModel::Field;
    const std::optional<ScheduledTaskDetail> &detail = m_model->detail();
    setWindowTitle(m_model->title());
    // The order matters: a loaded detail wins over loading and failure, so a reload keeps the form
    // on screen instead of flashing the spinner, and a failed reload shows up as the refresh row.
    if (detail)
        m_states->setCurrentWidget(m_form);
    else if (m_model->isLoading())
        m_states->setCurrentWidget(m_loading);
    else if (m_model->loadFailed())
        m_states->setCurrentWidget(m_unavailable);
    else
        m_states->setCurrentWidget(m_nothing);

    // Without a detail the labels keep their old text, which is not visible then because another
    // page of the stack is current.
    if (detail) {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        m_runs->setText(detail->task.scheduleText(zone));
        const std::optional<QString> next = m_model->nextRunLabel(zone, QLocale());
        m_nextRun->setText(next.value_or(QString()));
        // With no next run the whole row goes, title included, rather than standing there with an
        // empty value.
        m_nextRunRow->setVisible(next.has_value());
    }
    m_objective->refresh();
    m_encryption->refresh();
    m_refreshRow->setVisible(m_model->refreshFailed());
    // Blocks a second tap while an action is running, and any tap once the automation is deleted.
    m_delete->setEnabled(!m_model->isBusy() && !m_model->isDeleted());
    // An absent error becomes an empty text, which replaces the message of an earlier failure.
    m_deleteSection->setFooter(m_model->actionError().value_or(QString()), StoneColor::error);
    if (field == Field::confirmation)
        presentConfirmation();
}

// Brings the box in line with the model's wish: closes it for none, otherwise opens one unless one
// is already there.
void ScheduledTaskDetailView::presentConfirmation()
{
    using Confirmation = ScheduledTaskDetailModel::Confirmation;
    const Confirmation which = m_model->confirmation();
    if (which == Confirmation::none) {
        if (m_confirmation) {
            // Closing emits finished, which would report confirmationClosed() to a model that has
            // already withdrawn the question, so the connection goes first.
            m_confirmation->disconnect(this);
            m_confirmation->close();
        }
        return;
    }
    // One box at a time. The QPointer becomes null by itself once the closed box is deleted, which
    // lets the next question through.
    if (m_confirmation)
        return;
    const bool revoke = which == Confirmation::revoke;
    auto *box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(revoke ? QStringLiteral("automation-revoke-confirmation")
                              : QStringLiteral("automation-delete-confirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(revoke ? QStringLiteral("Revoke Authorization") : QStringLiteral("Delete Automation"));
    box->setText(revoke ? QStringLiteral("Revoke Authorization") : QStringLiteral("Delete Automation"));
    box->setInformativeText(revoke
            ? QStringLiteral("Future runs will be skipped until you re-authorize this automation. Quorell keeps this "
                             "automation's key so you can still read what it wrote.")
            : m_model->deleteMessage());
    QPushButton *confirm =
        box->addButton(revoke ? QStringLiteral("Revoke") : QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("automation-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Return lands on Cancel, so revoking or deleting takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box closes itself before a button's own clicked reaches anyone else.
    connect(box, &QDialog::finished, this, [this, box, confirm] {
        // Cancel, Escape and closing the window all leave a different clicked button, or none, and
        // so count as not confirmed.
        if (box->clickedButton() == confirm)
            m_model->confirm();
        else
            m_model->confirmationClosed();
    });
    m_confirmation = box;
    // Returns at once; the answer arrives through the finished handler above.
    box->open();
}

} // namespace quorell
