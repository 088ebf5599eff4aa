/*
 * Lets the user copy a new key and its server address, and closes the page once the key has been
 * copied. copyKey() opens the way for finish(), which awaits the onDone work before it calls
 * dismiss. m_isFinishing bars a second finish() in the meantime.
 */
#include "viewmodels/mcp/KeyCreatedModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "platform/clipboard/Clipboard.h"
#include "services/timeline/ConcealedCopier.h"
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"

#include <QtCore/QPointer>

namespace quorell {

KeyCreatedModel::KeyCreatedModel(MintWorkspaceMCPTokenResponse response, std::function<QCoro::Task<void>()> onDone,
    std::function<void()> dismiss, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_response(std::move(response))
    , m_onDone(std::move(onDone))
    , m_dismiss(std::move(dismiss))
    , m_deps(dependencies)
{
}

QString KeyCreatedModel::expirySentence() const
{
    if (!m_response.expiresAt)
        return QStringLiteral("This key never expires.");
    return QStringLiteral("This key expires ") + keyDateTime(*m_response.expiresAt) + QStringLiteral(".");
}

void KeyCreatedModel::copyKey()
{
    m_deps.copier.copyConcealed(m_response.token);
    if (!m_hasCopiedKey) {
        m_hasCopiedKey = true;
        Q_EMIT changed();
    }
}

void KeyCreatedModel::copyServerAddress()
{
    m_deps.clipboard.setText(m_response.serverUrl, false);
}

void KeyCreatedModel::finish()
{
    if (!canFinish())
        return;
    m_isFinishing = true;
    Q_EMIT changed();
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        if (self->m_onDone) {
            // The local copy lives in the coroutine frame, so the callable and its captures last
            // while its task runs, even if the model is destroyed.
            const std::function<QCoro::Task<void>()> onDone = self->m_onDone;
            co_await guarded(self, onDone());
        }
        // State and signal come before dismiss, which may close the page; nothing touches the
        // model after that call.
        self->m_isFinishing = false;
        Q_EMIT self->changed();
        if (self->m_dismiss)
            self->m_dismiss();
    });
}

} // namespace quorell
