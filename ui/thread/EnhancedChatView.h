#pragma once

#include "ui/shell/PresentedDialog.h"
#include "ui/thread/TimelineCoverReader.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quorell {

class Clock;
class EnhancedChatModel;
class ErrorBannerView;
class LastHereLineView;
class TimelineCoverProbe;
class TimelineVisibilityRelay;

// The thread screen: one thread of one wyrle, over its EnhancedChatModel,
// which it owns. From top to bottom: the notification ask line, the error
// banner (only while the model gives a text), the timeline area, a divider
// and the bottom bar; the approvals slot lies over the bottom-trailing
// corner, and the work-trace sheet opens for the model's sheet target.
// Coming on screen (a show that is not spontaneous) makes the model appear,
// going off it disappear; deleting the screen while on screen does both.
// The timeline and the bottom bar are replaceable widgets, placeholders
// named "ThreadTimeline" and "ThreadBottomBar" until their screens exist;
// the bottom bar is the real ThreadBottomBar whenever the model has a view
// model and a thread service.
class EnhancedChatView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the model over (as its parent).
    EnhancedChatView(EnhancedChatModel &model, const Clock &clock, QWidget *parent = nullptr);
    ~EnhancedChatView() override;

    EnhancedChatModel &model() const { return m_model; }

    // The timeline's widget; the cover reader's hidden probe sits beside it.
    QWidget *timeline() const { return m_timeline; }
    // Replaces the timeline's widget (the screen deletes the previous one).
    void setTimeline(QWidget *timeline);
    QWidget *bottomBar() const { return m_bottomBar; }
    // Replaces the bottom bar's widget; its height goes on being measured.
    void setBottomBar(QWidget *bottomBar);

    // The placeholders: empty widgets carrying the thread id as a property.
    static QWidget *makeTimelinePlaceholder(const EnhancedChatModel &model);
    static QWidget *makeBottomBarPlaceholder(const EnhancedChatModel &model);

    // Hands the timeline's visibility to the view model when it changed since
    // the previous rendering; the timeline calls it whenever it lays out.
    void rendered();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshBanner();
    void refreshLastHere();
    void presentSheet();
    void placeApprovalsSlot();

    EnhancedChatModel &m_model;
    const Clock &m_clock;
    std::shared_ptr<TimelineCoverProbe> m_cover;
    std::unique_ptr<TimelineCoverReader> m_coverReader;
    QPointer<TimelineCoverReader::ProbeView> m_probeView;
    std::unique_ptr<TimelineVisibilityRelay> m_visibilityRelay;
    QVBoxLayout *m_timelineLayout = nullptr;
    QVBoxLayout *m_bottomLayout = nullptr;
    QWidget *m_bannerRow = nullptr;
    QPointer<ErrorBannerView> m_banner;
    QPointer<QWidget> m_lastHereRow;
    QPointer<LastHereLineView> m_lastHere;
    QWidget *m_timelineArea = nullptr;
    QPointer<QWidget> m_timeline;
    QPointer<QWidget> m_bottomBar;
    QWidget *m_approvalsSlot = nullptr;
    PresentedDialog m_sheet;
};

} // namespace quorell
