#pragma once

#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QDateTime;

namespace quorell {

// One copy of the asset in a connected app in the asset detail: the app,
// when and by whom it was made, its status word, "Open in …" (disabled for
// an address that is no web page) and "Send Current Version…" while the
// pane offers a send to that app.
class AssetAppExportRow final : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        QList<AssetAction> primaryActions;
        bool isBusy = false;
    };

    AssetAppExportRow(const AssetAppExport &appExport, const State &state, const QDateTime &now,
        std::function<void()> onSendCurrentVersion, QWidget *parent = nullptr);

    QAbstractButton *openButton() const { return m_open; }
    // None when the pane offers no send to the copy's app.
    QAbstractButton *sendCurrentVersionButton() const { return m_sendCurrentVersion; }

private:
    QAbstractButton *m_open = nullptr;
    QAbstractButton *m_sendCurrentVersion = nullptr;
};

} // namespace quorell
