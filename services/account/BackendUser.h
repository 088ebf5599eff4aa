#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The person's backend user id in one account's session. None until the
// user record is known: it comes with the workspace bootstrap or the user
// load, after the main content was made (a start again opens the last
// thread before the workspace answers), then that record's id. The session
// makes it, so what reads it gets this account's person or nobody, never
// another account's; a screen that shows something per backend user reads
// it again on changed. Main thread only.
class BackendUser final : public QObject
{
    Q_OBJECT

public:
    explicit BackendUser(std::optional<QString> id = std::nullopt, QObject *parent = nullptr);

    const std::optional<QString> &id() const { return m_id; }
    // The user record arrived, or was dropped; tells only of a change.
    void set(std::optional<QString> id);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_id;
};

} // namespace quorell
