#pragma once

#include "ui/design/ShowingRelay.h"
#include "ui/shell/PresentedDialog.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtWidgets/QWidget>

class QBoxLayout;
class QScrollArea;
class QStackedLayout;

namespace quorell {

class ActivitySectionView;

// The Activity page: across all wyrles, what waits for the person, what is
// moving and what has finished. A progress indicator until the first
// summary, "Couldn't load Activity." with "Try again" while none loaded,
// else the three sections: one column when narrow, else the waiting section
// beside a 400-wide column of the moving and finished ones. Presents the
// sheet in which a key question is answered in writing. Its logic is
// ActivityPageModel; it is shown by the desktop shell's pane switch.
class ActivityView final : public QWidget
{
    Q_OBJECT

public:
    // Narrower than this the sections stack in one column.
    static constexpr int compactWidth = 720;
    static constexpr int sideColumnWidth = 400;

    ActivityView(ActivityPageServices services, ActivityPageModel::OpenTab onOpenTab, bool isExplicitlyVisible,
        QWidget *parent = nullptr);
    ~ActivityView() override;

    ActivityPageModel &model() const { return *m_model; }
    void setExplicitlyVisible(bool visible);
    bool isCompact() const { return m_compact; }
    ActivitySectionView &waitingSection() const { return *m_waiting; }
    ActivitySectionView &movingSection() const { return *m_moving; }
    ActivitySectionView &finishedSection() const { return *m_finished; }
    // Draws what changed now rather than on the next pass of the loop.
    void refreshNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void arrangeColumns();

    ActivityPageModel *m_model;
    QStackedLayout *m_states;
    QWidget *m_loading;
    QWidget *m_failed;
    QScrollArea *m_scroll;
    QBoxLayout *m_columns;
    QWidget *m_sideColumn;
    ActivitySectionView *m_waiting;
    ActivitySectionView *m_moving;
    ActivitySectionView *m_finished;
    PresentedDialog m_keyQuestionSheet;
    bool m_compact = false;
    bool m_refreshScheduled = false;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
