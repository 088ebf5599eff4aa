/*
 * Starts the add form's save as a separate task and reports the new account's id once the save
 * succeeds.
 */
#include "viewmodels/settings/ProviderKeyFormFinish.h"

#include "base/async/TaskHandle.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <utility>

namespace quorell {

namespace {

QCoro::Task<void> saveProviderKeyThenTell(std::shared_ptr<ProviderKeyFormViewModel> form, bool skipPreflight,
    QPointer<const QObject> asker, std::function<void(const std::optional<QString> &accountId)> onAdded)
{
    QCoro::Task<bool> saving = form->save(skipPreflight);
    const bool added = co_await std::move(saving);
    // Checked after the save because asker is a weak pointer that becomes null if its object is
    // destroyed during the wait. An empty onAdded is allowed and skipped.
    if (added && asker && onAdded)
        onAdded(form->createdAccountId());
}

} // namespace

void finishProviderKeyAdd(std::shared_ptr<ProviderKeyFormViewModel> form, bool skipPreflight,
    QPointer<const QObject> asker, std::function<void(const std::optional<QString> &accountId)> onAdded)
{
    startTaskLater([form = std::move(form), skipPreflight, asker = std::move(asker), onAdded = std::move(onAdded)](
                       CancellationToken) { return saveProviderKeyThenTell(form, skipPreflight, asker, onAdded); });
}

} // namespace quorell
