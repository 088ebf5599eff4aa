#pragma once

#include "base/ref/OptionalRef.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/composer/ComposerInputs.h"
#include "viewmodels/composer/MessageComposerModel.h"
#include "viewmodels/thread/EnhancedChatRecipients.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorell {

class ChatViewModel;
class EnhancedChatVoice;
class MessageComposer;
class ThreadService;
class TurnSteeringOverlay;

// The bar under a thread's timeline, top to bottom: the steering overlay
// while the turn is paused or asks a question, the prompt to steer after a
// stop, and the message composer, each in the reading column. The overlay
// is a TurnSteeringOverlay made when a mode appears and given each new mode
// in place; the prompt a PostCancelSteerPrompt for the stopped turn; both go
// (later, never inside their own action) when their reason does. The
// composer is a MessageComposer over the thread's view model, holding the
// people bar of a shared wyrle. The bar follows the view model and the
// voice part by itself; the screen calls refresh() when one of its derived
// values moves, and bounds the overlay's height when the room runs short.
class ThreadBottomBar final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ChatViewModel &viewModel;
        // What the message composer works with, as the screen's model gives it.
        MessageComposerModel::Dependencies composer;
        // The voice part; none without a microphone (the composer then
        // records nothing).
        OptionalRef<EnhancedChatVoice> voice;
        // For the people bar's loads and adds.
        ThreadService &threads;
        // The thread and wyrle as the host last passed them.
        std::function<Thread()> thread;
        std::function<Wyrle()> wyrle;
        bool autoFocusComposer = false;
        // The screen's one stop action (composer, overlay, status lines).
        std::function<void()> stopRunningTurn;
        // The screen's derived values.
        std::function<bool()> isTurnInFlight;
        std::function<bool()> isProcessingVoiceOrWorkspaceEvent;
        std::function<QList<WyrleMember>()> otherWyrleMembers;
        // The recipients part.
        std::function<ComposerRecipient()> recipient;
        std::function<std::optional<EnhancedChatRecipients::PeopleBar>()> peopleBar;
        std::function<std::optional<ComposerSendBlocker>()> sendBlocker;
        // The screen's participants, which the people bar reads and replaces.
        std::function<QList<ThreadParticipant>()> participants;
        std::function<void(const QList<ThreadParticipant> &)> setParticipants;
    };

    explicit ThreadBottomBar(Dependencies dependencies, QWidget *parent = nullptr);
    ~ThreadBottomBar() override;

    // Reads every input again.
    void refresh();
    MessageComposer &composer() const { return *m_composer; }

    // The room the steering overlay takes with all of it shown, and the
    // least it can be given; 0 without one.
    int naturalSheetHeight() const;
    int leastSheetHeight() const;
    // The bar's height less the overlay's.
    int heightWithoutSheet() const;
    // The most the overlay may take; none: all it needs.
    void setSheetBound(std::optional<int> height);

Q_SIGNALS:
    // The bar's height, at every change (the screen's bottomBarHeight).
    void heightChanged(int height);
    // What naturalSheetHeight gives changed.
    void sheetChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncOverlay();
    void applySheetBound();
    void syncPrompt();
    void retireLater(QPointer<QWidget> &host);
    void syncComposer();
    void syncPeopleBar();

    Dependencies m_deps;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_overlayHost;
    QPointer<TurnSteeringOverlay> m_overlay;
    std::optional<int> m_sheetBound;
    QPointer<QWidget> m_promptHost;
    MessageComposer *m_composer;
    QPointer<QWidget> m_peopleBar;
    std::optional<EnhancedChatRecipients::PeopleBar> m_peopleBarInputs;
    QList<ThreadParticipant> m_peopleBarParticipants;
    int m_lastHeight = -1;
};

} // namespace quorell
