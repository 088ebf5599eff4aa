#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class Clipboard;

namespace WorkspaceTimelineRendering {
class ConcealedCopier;
}

// The page that shows a new key once: the key goes to the clipboard only
// through the concealed copier, and the page holds the user until it has
// been copied. The reply, with the key in it, lives only as long as the
// page.
class KeyCreatedModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        WorkspaceTimelineRendering::ConcealedCopier &copier;
        Clipboard &clipboard;
    };

    KeyCreatedModel(MintWorkspaceMCPTokenResponse response, std::function<QCoro::Task<void>()> onDone,
        std::function<void()> dismiss, Dependencies dependencies, QObject *parent = nullptr);

    const QString &token() const { return m_response.token; }
    const QString &serverUrl() const { return m_response.serverUrl; }
    QString expirySentence() const;
    bool hasCopiedKey() const { return m_hasCopiedKey; }
    bool isFinishing() const { return m_isFinishing; }
    bool canFinish() const { return m_hasCopiedKey && !m_isFinishing; }

    void copyKey();
    void copyServerAddress();
    void finish();

Q_SIGNALS:
    void changed();

private:
    MintWorkspaceMCPTokenResponse m_response;
    std::function<QCoro::Task<void>()> m_onDone;
    std::function<void()> m_dismiss;
    Dependencies m_deps;
    bool m_hasCopiedKey = false;
    bool m_isFinishing = false;
};

} // namespace quorell
