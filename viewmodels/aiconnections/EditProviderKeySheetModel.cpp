/*
 * Drives the edit sheet around a shared form: it derives which buttons may act, turns the form's
 * change signals into announcements and analytics, and runs the save and the server-type switch as
 * tasks. Both tasks hold the form, and their outcome reaches the sheet through completed() or the
 * form's own fields.
 */
#include "viewmodels/aiconnections/EditProviderKeySheetModel.h"

#include "base/async/TaskHandle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

EditProviderKeySheetModel::EditProviderKeySheetModel(std::shared_ptr<ProviderKeyFormViewModel> form,
    AccessibilityAnnouncer &announcer, QObject *parent)
    : QObject(parent)
    , m_form(std::move(form))
    , m_announcer(announcer)
{
    // The field travels as an int because the header only forward-declares the form. Having this
    // as context ends the connection with the sheet, which the shared form can outlive.
    connect(m_form.get(), &ProviderKeyFormViewModel::changed, this,
        [this](ProviderKeyFormViewModel::Field field) { formChanged(int(field)); });
}

EditProviderKeySheetModel::~EditProviderKeySheetModel() = default;

bool EditProviderKeySheetModel::switchingServerType() const
{
    // An account without a local server part has no switch to wait for, so null counts as not
    // switching.
    const LocalServerKeyForm *local = m_form->localServer();
    return local && local->switchingServerType();
}

bool EditProviderKeySheetModel::saveEnabled() const
{
    // The edit form's own rule: a name, and a key where the stored one is lost.
    return !m_form->editSaveBlocked() && !m_form->saving() && !switchingServerType();
}

bool EditProviderKeySheetModel::cancelEnabled() const
{
    return !switchingServerType();
}

bool EditProviderKeySheetModel::switchEnabled() const
{
    return !m_form->saving() && !switchingServerType();
}

void EditProviderKeySheetModel::formChanged(int changedField)
{
    using F = ProviderKeyFormViewModel::Field;
    switch (F(changedField)) {
    case F::accessibilityEvent:
        if (const QString &text = m_form->accessibilityAnnouncement(); !text.isEmpty())
            m_announcer.announce(text);
        break;
    case F::shownSaveFailure:
        // The error section shows the message the failure came with; the
        // analytics log each attempt's shown failure once.
        if (m_form->shownSaveFailure() && m_form->errorMessage())
            m_form->reportSaveFailureShown();
        break;
    default:
        break;
    }
}

void EditProviderKeySheetModel::save()
{
    if (!saveEnabled())
        return;
    // The task keeps the form alive but only watches the sheet: a sheet closed during the update
    // makes self null, and the save ends without a signal.
    const QPointer<EditProviderKeySheetModel> self(this);
    startTaskNow([form = m_form, self](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<bool> updating = form->update();
        const bool saved = co_await std::move(updating);
        if (saved && self)
            Q_EMIT self->completed();
    });
}

void EditProviderKeySheetModel::checkAndSwitch()
{
    if (!switchEnabled())
        return;
    m_form->announce(QStringLiteral("Checking the server"));
    // The result arrives as the form's serverTypeSwitch, or its errorMessage.
    if (!m_form->localServer())
        return;
    startTaskNow([form = m_form](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<bool> switching = form->localServer()->switchServerType();
        co_await std::move(switching);
    });
}

void EditProviderKeySheetModel::serverTypeSwitchShown()
{
    LocalServerKeyForm *local = m_form->localServer();
    if (!local || !local->serverTypeSwitch())
        return;
    // Cleared before the signal, so a second call finds no result and completed() is emitted once
    // for each switch.
    local->setServerTypeSwitch(std::nullopt);
    Q_EMIT completed();
}

} // namespace quorell
