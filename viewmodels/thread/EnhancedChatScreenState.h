#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/timeline/WorkTraceTarget.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <optional>
#include <utility>

namespace quorell {

// What the thread screen reports of itself: its pane's width, its bottom
// bar's height, whether its timeline is on screen, and the work trace its
// sheet shows. The fields are the screen model's, told through its
// changed(field); the model owns this. Main thread only.
class EnhancedChatScreenState final
{
public:
    explicit EnhancedChatScreenState(FieldNotifier<EnhancedChatModel, EnhancedChatModel::Field> &notifier)
        : m_notifier(notifier)
    {
    }
    EnhancedChatScreenState(const EnhancedChatScreenState &) = delete;
    EnhancedChatScreenState &operator=(const EnhancedChatScreenState &) = delete;

    const std::optional<WorkTraceTarget> &sheetTraceTarget() const { return m_sheetTraceTarget; }
    void setSheetTraceTarget(std::optional<WorkTraceTarget> target)
    {
        m_notifier.assign(m_sheetTraceTarget, std::move(target), Field::sheetTraceTarget);
    }
    double paneWidth() const { return m_paneWidth; }
    void setPaneWidth(double width) { m_notifier.assign(m_paneWidth, width, Field::paneWidth); }
    double bottomBarHeight() const { return m_bottomBarHeight; }
    void setBottomBarHeight(double height) { m_notifier.assign(m_bottomBarHeight, height, Field::bottomBarHeight); }
    bool isTimelineOnScreen() const { return m_isTimelineOnScreen; }
    void setIsTimelineOnScreen(bool value)
    {
        m_notifier.assign(m_isTimelineOnScreen, value, Field::isTimelineOnScreen);
    }

private:
    using Field = EnhancedChatModel::Field;

    FieldNotifier<EnhancedChatModel, Field> &m_notifier;
    std::optional<WorkTraceTarget> m_sheetTraceTarget;
    double m_paneWidth = 0;
    double m_bottomBarHeight = 0;
    bool m_isTimelineOnScreen = false;
};

} // namespace quorell
