// The thread screen's timeline area: the ThreadTimeline over the model's
// timeline parts.

#include "ui/thread/EnhancedChatView.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "ui/thread/ThreadTimeline.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"

namespace quorell {

void EnhancedChatView::placeTimeline(const MessageBubbleServices &bubbles)
{
    ChatViewModel *const vm = m_model.viewModel();
    EnhancedChatTimeline *const timeline = m_model.timeline();
    EnhancedChatScrolling *const scrolling = m_model.scrolling();
    EnhancedChatJumpToTurn *const jump = m_model.jumpToTurn();
    if (!vm || !timeline || !scrolling || !jump) {
        setTimeline(nullptr);
        return;
    }
    EnhancedChatModel &model = m_model;
    auto *view = new ThreadTimeline(*vm, *timeline, *scrolling, *jump,
        {
            .localStreamStatuses = [&model] { return model.localStreamStatuses(); },
            .showsSendingRow =
                [&model](const QList<ChatTimelineEntry> &entries) { return model.showsSendingRow(entries); },
            .sendingRowIsVoice = [&model] { return model.sendingRowIsVoice(); },
            .isTimelineVisible = [&model] { return model.isTimelineVisible(); },
            .openLocalCodeFilesSettings = [&model] { model.openLocalCodeFilesSettings(); },
        },
        bubbles, m_clock, m_announcer, m_cover, this);
    setTimeline(view);
    // The screen's own state decides the sending row and the visibility the
    // timeline reports: each change renders it again.
    connect(&model, &EnhancedChatModel::changed, view, &ThreadTimeline::scheduleRender);
    // The view model and its parts go with the account, possibly before the
    // screen: the timeline goes before they do.
    connect(vm, &QObject::destroyed, this, [this] { setTimeline(nullptr); });
}

} // namespace quorell
