#pragma once

#include "base/notify/FieldNotifier.h"
#include "platform/secrets/SecretStoreErrorKind.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The window's notice that the desktop keyring refused the session: at the
// start, the session stored at the last one could not be read, and the start
// waits for it; later, the signed-in session could not be kept for the next
// start. It says which, gives the keyring's own sentence, and offers Try
// Again, which reads or writes the session once more. Made once by the root;
// the notices inside the window follow it. Main thread only.
class SessionKeepingModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Why the stored session cannot be read while the start waits for it;
        // none when the start waits for nothing.
        std::function<std::optional<SecretStoreErrorKind>()> readingFailure;
        // Reads it once more; the outcome shows in readingFailure.
        std::function<QCoro::Task<void>()> readAgain;
        // Why the signed-in session is not kept; none when it is, or nobody is signed in.
        std::function<std::optional<SecretStoreErrorKind>()> keepingFailure;
        // Writes the session once more; the outcome shows in keepingFailure.
        std::function<QCoro::Task<void>()> keepAgain;
        // Registers the one call after every change of either failure.
        std::function<void(std::function<void()> onChange)> observe;
    };

    struct Notice
    {
        // The start waits for the stored session; or the signed-in one is
        // not kept for the next start.
        enum class Kind { startWaits, notKept };
        Kind kind = Kind::startWaits;
        // What the keyring's refusal means for the person.
        QString heading;
        // What the keyring did and what to do about it.
        QString message;
    };

    explicit SessionKeepingModel(Dependencies dependencies, QObject *parent = nullptr);

    // None: no notice.
    std::optional<Notice> notice() const;
    bool isRetrying() const { return m_isRetrying; }

    // Refused while one runs.
    void tryAgain();

    enum class Field { notice, isRetrying };

Q_SIGNALS:
    void changed(SessionKeepingModel::Field field);

private:
    void setRetrying(bool retrying);

    FieldNotifier<SessionKeepingModel, Field> m_notifier{*this, &SessionKeepingModel::changed};
    Dependencies m_dependencies;
    bool m_isRetrying = false;
};

} // namespace quorell
