#pragma once

#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The signed-in window's notice that the session could not be kept for the
// next start, because the desktop keyring refused it: the keyring's own
// sentence, and Try Again, which writes the session once more. Made once by
// the root; the notices inside the window follow it. Main thread only.
class SessionKeepingModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Why the signed-in session is not kept; none when it is, or nobody is signed in.
        std::function<std::optional<SecretStoreErrorKind>()> failure;
        // Writes the session once more; the outcome shows in failure.
        std::function<QCoro::Task<void>()> keepAgain;
        // Registers the one call after every change of failure.
        std::function<void(std::function<void()> onChange)> observe;
    };

    explicit SessionKeepingModel(Dependencies dependencies, QObject *parent = nullptr);

    // What the keyring did and what to do about it; none: no notice.
    std::optional<QString> message() const;
    bool isRetrying() const { return m_isRetrying; }

    // Refused while one runs.
    void tryAgain();

Q_SIGNALS:
    void changed();

private:
    void setRetrying(bool retrying);

    Dependencies m_dependencies;
    bool m_isRetrying = false;
};

} // namespace quorell
