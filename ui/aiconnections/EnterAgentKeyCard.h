#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The overview's prompt for an agent whose AI connection needs its key
// again. "Enter Key…" opens the app's own link to that connection's key
// settings; nothing happens when no link can be made. Object name
// "EnterAgentKeyCard".
class EnterAgentKeyCard final : public QWidget
{
    Q_OBJECT

public:
    // openDeepLink: hands one of the app's links to its router.
    EnterAgentKeyCard(const QString &agentName, ProviderAccount account, std::function<void(const QUrl &)> openDeepLink,
        QWidget *parent = nullptr);

private:
    void openKeySettings();

    const ProviderAccount m_account;
    std::function<void(const QUrl &)> m_openDeepLink;
};

} // namespace quorell
