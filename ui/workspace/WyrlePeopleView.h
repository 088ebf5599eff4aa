#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/workspace/WyrlePeopleModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quorell {

class InviteSendButton;
class SegmentedPicker;
class SmallSpinner;

// A wyrle's "People" place: its members with their roles, the invitations
// still pending with a Revoke on each, and the form that invites an address
// as member or admin. It loads while shown, and again whenever the app comes
// to the front; a failure shows in the line at the bottom.
class WyrlePeopleView final : public QWidget
{
    Q_OBJECT

public:
    WyrlePeopleView(WyrlePeopleModel::Dependencies dependencies, const Wyrle &wyrle, QWidget *parent = nullptr);

    WyrlePeopleModel &model() const { return *m_model; }

private:
    void showMembers();
    void showInvites();
    void showState();

    WyrlePeopleModel *m_model;
    SmallSpinner *m_progress;
    QWidget *m_sections;
    QVBoxLayout *m_memberRows;
    QWidget *m_pendingSection;
    QVBoxLayout *m_inviteRows;
    QLineEdit *m_email;
    SegmentedPicker *m_role;
    InviteSendButton *m_send;
    QLabel *m_error;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
