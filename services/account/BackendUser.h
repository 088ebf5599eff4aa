#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/User.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The person of one account's session: the backend's user record and its
// id. None until the record is known: it comes with the workspace bootstrap
// or the user load, after the main content was made (a start again opens the
// last thread before the workspace answers), then that record, written again
// at each profile edit. The session makes it, so what reads it gets this
// account's person or nobody, never another account's; a screen that shows
// something per backend user reads the id again when it changes, one that
// shows the person reads the record again at each write. Main thread only.
class BackendUser final : public QObject
{
    Q_OBJECT

public:
    // id is told only when the id differs, since some of its readers ask the
    // server again on it; user at every write of the record (which has no
    // value equality), after id.
    enum class Field { id, user };
    Q_ENUM(Field)

    explicit BackendUser(std::optional<User> user = std::nullopt, QObject *parent = nullptr);

    const std::optional<QString> &id() const { return m_id; }
    const std::optional<User> &user() const { return m_user; }
    // The user record arrived, was written again, or was dropped.
    void set(std::optional<User> user);

Q_SIGNALS:
    // At once, once per change of its field.
    void changed(quorell::BackendUser::Field field);

private:
    std::optional<User> m_user;
    std::optional<QString> m_id;
    FieldNotifier<BackendUser, Field> m_notifier{*this, &BackendUser::changed};
};

} // namespace quorell
