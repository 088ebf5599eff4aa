#pragma once

#include <QtCore/QString>

#include <optional>

class QUrl;

namespace quorell {

// What the Drive picker's callback ("quorell://google-picker?…") says: how
// the picker ended ("success", "cancel" or "error") and, on success only,
// the state to trade for the chosen files.
struct GooglePickerCallback
{
    QString status{};
    std::optional<QString> resultState{};

    bool operator==(const GooglePickerCallback &) const = default;
};

// Whether a link is meant for the picker: scheme "quorell", host
// "google-picker". Such a link is the picker's alone, never a deep link.
bool isGooglePickerLink(const QUrl &url);

// The callback, or nothing when it is not exactly the picker's for this
// state and account: no path, user, port or fragment; only the query items
// "state", "account_id", "status" and "result_state", each once and never
// empty; state and account equal to those expected; a result state exactly
// when the status is "success".
std::optional<GooglePickerCallback> parseGooglePickerCallback(const QUrl &url, const QString &state,
    const QString &accountId);

} // namespace quorell
