#pragma once

#include "ui/design/ShowingRelay.h"
#include "ui/shell/PresentedDialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quorell {

class AccessibilityAnnouncer;
class AlongsideApprovalsSlot;
class Clock;
class EnhancedChatModel;
class ErrorBannerView;
class TimelineCoverProbe;
struct MessageBubbleServices;

// The thread screen: one thread of one wyrle, over its EnhancedChatModel,
// which it owns. From top to bottom: the notification ask line, the error
// banner (only while the model gives a text), the timeline area, a divider
// and the bottom bar; the approvals slot lies over the bottom-trailing
// corner, with room kept for it beneath the timeline where it would cover
// the conversation, and the work-trace sheet opens for the model's sheet
// target.
// Coming on screen (a show that is not spontaneous) makes the model appear,
// going off it disappear; deleting the screen while on screen does both.
// Beneath the timeline, which keeps at least a third of the window's
// height, the steering sheet comes before the approvals card: the card
// collapses, then the sheet scrolls, when both would not fit
// (shareThreadRoom).
// The timeline is the ThreadTimeline over the model's timeline parts (which
// watches whether it is covered and shows the last-here line); while the
// model has no view model (nobody signed in) there is none. The bottom bar
// is the ThreadBottomBar whenever the model has a view model and a thread
// service, else there is none.
class EnhancedChatView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the model over (as its parent). The bubbles' services are the
    // account's, like the model's view model, and outlive its timeline; the
    // clock and the announcer outlive the screen.
    EnhancedChatView(EnhancedChatModel &model, const MessageBubbleServices &bubbles, Clock &clock,
        AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);
    ~EnhancedChatView() override;

    EnhancedChatModel &model() const { return m_model; }

    QWidget *timeline() const { return m_timeline; }
    // Replaces the timeline's widget (the screen deletes the previous one).
    void setTimeline(QWidget *timeline);
    // None until given.
    QWidget *notificationAskLine() const { return m_askLine; }
    // Replaces the notification ask line's widget (the screen deletes the
    // previous one).
    void setNotificationAskLine(QWidget *askLine);
    QWidget *bottomBar() const { return m_bottomBar; }
    // Replaces the bottom bar's widget; its height goes on being measured.
    void setBottomBar(QWidget *bottomBar);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshBanner();
    void presentSheet();
    void placeApprovalsSlot();
    // Shares the room beneath the timeline between the sheet and the card.
    void shareRoom();
    // timeline (EnhancedChatViewTimeline.cpp)
    void placeTimeline(const MessageBubbleServices &bubbles);

    EnhancedChatModel &m_model;
    Clock &m_clock;
    AccessibilityAnnouncer &m_announcer;
    std::shared_ptr<TimelineCoverProbe> m_cover;
    QVBoxLayout *m_timelineLayout = nullptr;
    QVBoxLayout *m_bottomLayout = nullptr;
    QWidget *m_askLineRow = nullptr;
    QPointer<QWidget> m_askLine;
    QWidget *m_bannerRow = nullptr;
    QPointer<ErrorBannerView> m_banner;
    QWidget *m_timelineArea = nullptr;
    QWidget *m_cardRoom = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_bottomHost = nullptr;
    QPointer<QWidget> m_timeline;
    QPointer<QWidget> m_bottomBar;
    AlongsideApprovalsSlot *m_approvalsSlot = nullptr;
    PresentedDialog m_sheet;
    // Last: the timeline goes on screen while shown, unless it is already.
    ShowingRelay m_showingRelay;
};

} // namespace quorell
