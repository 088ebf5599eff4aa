#pragma once

#include "base/ref/Required.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

// What the add-AI-connection content is made with. After a saved connection
// it calls onComplete, onProviderKeyAdded and then, when the save produced
// one, onAccountCreated with the new provider account's id, in one go.
struct AddProviderKeySheetArguments
{
    std::function<void()> onComplete{};
    std::function<void()> onProviderKeyAdded{};
    std::function<void(const QString &accountId)> onAccountCreated{};
    std::optional<QString> initialProvider{};
    // Introduces connecting an AI before the provider choice.
    bool introducesConnecting = false;
    // When given, a "Set Up Later" button calls it instead of "Cancel".
    std::function<void()> onSetUpLater{};
};

// Makes the add-AI-connection content as a child of parent, embedded rather
// than presented as a sheet.
// The app's flow is AddProviderKeySheet, made by addProviderKeySheetMaker.
using MakeAddProviderKeySheet = Required<QWidget *(AddProviderKeySheetArguments arguments, QWidget *parent)>;

} // namespace quorell
