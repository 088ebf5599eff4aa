#pragma once

#include "models/assets/AssetAction.h"
#include "models/assets/AssetExternalShare.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QDateTime;

namespace quorell {

// One link outside the workspace in the asset detail: who made it, the
// details line, whether it still matches the files, "Share Current Version…"
// where a new link is offered and "Revoke" where this person may revoke it.
// The row acts through its callbacks; it holds no state of the link's.
class AssetExternalShareRow final : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        QList<AssetAction> primaryActions;
        bool isBusy = false;
        bool isRevoking = false;
    };

    AssetExternalShareRow(const AssetExternalShare &share, const State &state, const QDateTime &now,
        std::function<void()> onShareCurrentVersion, std::function<void()> onRevoke, QWidget *parent = nullptr);

    // None when the link offers it not.
    QAbstractButton *shareCurrentVersionButton() const { return m_shareCurrentVersion; }
    QAbstractButton *revokeButton() const { return m_revoke; }

private:
    QAbstractButton *m_shareCurrentVersion = nullptr;
    QAbstractButton *m_revoke = nullptr;
};

} // namespace quorell
