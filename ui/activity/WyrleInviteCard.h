#pragma once

#include "models/workspace/Members.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class InviteAcceptBar;

// A pending invitation to a wyrle: who invited, the role, and a full-width
// accept button that shows "Joining…" with a spinner and takes no presses
// while an acceptance runs. The page words and owns the error line's text.
class WyrleInviteCard final : public QWidget
{
    Q_OBJECT

public:
    WyrleInviteCard(ActivityWyrleInvite invite, bool isAccepting, std::optional<QString> actionError,
        std::function<void()> onAccept, QWidget *parent = nullptr);

    // "<name> invited you", or "You've been invited" without a name.
    static QString subtitle(const ActivityWyrleInvite &invite);
    // "Role: " and the role with each word capitalised.
    static QString roleLine(const QString &role);

    const ActivityWyrleInvite &invite() const { return m_invite; }
    bool isAccepting() const { return m_accepting; }
    const std::optional<QString> &actionError() const { return m_actionError; }
    void setInvite(const ActivityWyrleInvite &invite);
    void setAccepting(bool accepting);
    void setActionError(const std::optional<QString> &error);
    void setOnAccept(std::function<void()> onAccept);

private:
    void apply();

    ActivityWyrleInvite m_invite;
    bool m_accepting = false;
    std::optional<QString> m_actionError;
    std::function<void()> m_onAccept;
    QLabel *m_name;
    QLabel *m_subtitle;
    QLabel *m_role;
    InviteAcceptBar *m_accept;
    QLabel *m_error;
};

} // namespace quorell
