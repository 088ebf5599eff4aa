#pragma once

#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "ui/composer/DraftSubmittedMessageView.h"

#include "viewmodels/composer/MessageComposerModel.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposer.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace quorell {

class NewThreadComposerView;

// The screen of a thread not created yet: the first message, while it is on
// its way or after it failed, as the user's bubble above the new-thread
// composer at the foot. It owns the draft; the created thread goes to the
// host through onThreadCreated, once per thread.
class DraftWyrleChatView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        NewThreadComposer::Dependencies composer;
        DraftThreadSubmission::Dependencies submission;
        // What the submitted message's bubble and wait line reach.
        DraftSubmittedMessageView::Services submitted;

        MessageComposerModel::Dependencies editor;
    };

    struct Inputs
    {
        Wyrle wyrle{};
        // The wyrle's agents as the host loaded them; the screen offers those
        // the signed-in user may use.
        QList<Role> roles{};
        bool isLoadingRoles = false;
        QSet<QString> participantUserIds{};
    };

    struct Callbacks
    {
        std::function<void(const QSet<QString> &)> onParticipantUserIdsChange;
        std::function<void(const Thread &)> onThreadCreated;
    };

    DraftWyrleChatView(Services services, Inputs inputs, Callbacks callbacks, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    DraftThreadSubmission &submission() const { return *m_submission; }
    NewThreadComposer &composer() const { return *m_composer; }
    DraftSubmittedMessageView &submittedView() const { return *m_submitted; }
    NewThreadComposerView &composerView() const { return *m_composerView; }

private:
    NewThreadComposer::Inputs composerInputs(const Inputs &inputs) const;
    void refreshSubmitted();

    DraftThreadSubmission *m_submission;
    NewThreadComposer *m_composer;
    QVBoxLayout *m_layout;
    QWidget *m_submittedHost;
    DraftSubmittedMessageView *m_submitted;
    NewThreadComposerView *m_composerView;
};

} // namespace quorell
