#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;

// The add sheet's Add: saves the new connection in a task started after this
// call, which holds the form until it ends. Once the connection is added,
// onAdded runs with the created account's id, unless the asker went first.
void finishProviderKeyAdd(std::shared_ptr<ProviderKeyFormViewModel> form, bool skipPreflight,
    QPointer<const QObject> asker, std::function<void(const std::optional<QString> &accountId)> onAdded);

} // namespace quorell
