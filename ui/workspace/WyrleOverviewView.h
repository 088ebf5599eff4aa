#pragma once

#include "models/workspace/PlatformCapabilities.h"
#include "ui/design/ShowingRelay.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/workspace/AutomationDetailSheet.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "viewmodels/composer/MessageComposerModel.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposer.h"
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorell {

class Clock;
class NewThreadComposerView;
class OverviewRow;
class OverviewThreadSection;

// The hub page of a wyrle: the "You were last here" line, the threads still
// open and the earlier ones (or why there are none), what happened while the
// user was away, the open-task count, and the ask area at the foot that starts a new thread. It never changes a
// thread itself: every thread action goes back to its owner through the
// callbacks. Its logic is its model's. Its parts are made once and changed in
// place; the thread lists are painted rows (OverviewThreadSection).
class WyrleOverviewView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        WyrleOverviewModel::Dependencies model;
        NewThreadComposer::Dependencies composer;
        DraftThreadSubmission::Dependencies submission;
        MessageComposerModel::Dependencies editor;
        // The shared proposal card's title for a thread, if one has a title.
        std::function<std::optional<QString>(const QString &threadId)> proposalTitle;
        // The line that asks to turn notifications on, if any.
        std::function<QWidget *(QWidget *parent)> makeAskLine;
        // The page of an automation the overview opens.
        MakeAutomationDetail makeAutomationDetail;
        // The layout's width: regular sets the away and tasks sections
        // beside the threads; compact, or none known, stands every section
        // in one narrow column.
        std::optional<PlatformCapabilities::SizeClass> horizontalSizeClass;
    };

    struct Callbacks
    {
        std::function<void(const Thread &)> onOpenThread;
        // Without it the row menus offer no copy; without canCopyMarkdown the
        // copy is offered disabled.
        std::function<void(const Thread &)> onCopyMarkdown;
        std::function<bool(const Thread &)> canCopyMarkdown;
        std::function<void()> onOpenTasks;
        // The wyrle's automations page.
        std::function<void()> onOpenAutomations;
        std::function<void()> onRetryThreads;
        // Where an agent is made, for a wyrle the person has none in yet.
        std::function<void()> onAddAgent;
        // Called as the composer starts a thread; what it returns receives the thread.
        std::function<std::function<void(const Thread &)>()> onAsk;
        std::function<void(const Thread &)> onRename;
        std::function<void(const Thread &)> onArchive;
        // After the confirmation; the owner deletes and finishes the attempt.
        std::function<void(const ThreadActionTarget &)> onDelete;
    };

    // lead: the owner's cards above the last-visit line, taken over; may be null.
    WyrleOverviewView(Services services, WyrleOverviewModel::Inputs inputs, Callbacks callbacks, QWidget *lead,
        QWidget *parent = nullptr);

    WyrleOverviewModel &model() const { return *m_model; }
    DraftThreadSubmission &submission() const { return *m_submission; }
    NewThreadComposerView &composerView() const { return *m_composerView; }
    void setInputs(WyrleOverviewModel::Inputs inputs);
    // The owner's search field has focus: the composer folds away, keeping its text.
    void setSearchFieldActive(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    NewThreadComposer::Inputs composerInputs() const;
    void buildBody(QWidget &column, bool compact);
    // Brings the parts of the body the field changes to what the model shows now.
    void refresh(WyrleOverviewModel::Field field);
    void showThreads();
    void showAwaySection();
    void showTasks();
    ShellSidebarThreadRowValues threadRow(const WyrleOverviewModel::ThreadEntry &entry) const;
    void connectSection(OverviewThreadSection &section);
    void showThreadMenu(const Thread &thread, const QPoint &globalPosition);
    void presentDelete();
    void presentAutomationDetail();
    void refreshAskArea();

    const Clock &m_clock;
    std::function<std::optional<QString>(const QString &)> m_proposalTitle;
    MakeAutomationDetail m_makeAutomationDetail;
    Callbacks m_callbacks;
    WyrleOverviewModel *m_model;
    DraftThreadSubmission *m_submission;
    NewThreadComposer *m_composer = nullptr;
    QSet<QString> m_participantUserIds;

    QScrollArea *m_scroll;
    QVBoxLayout *m_columnLayout;
    QLabel *m_lastHere;
    OverviewThreadSection *m_stillOpen;
    QLabel *m_noMatch;
    OverviewThreadSection *m_earlier;
    QWidget *m_threadsFailed;
    QWidget *m_threadsLoading;
    QWidget *m_askBox;
    QLabel *m_noThreadsYet;
    QWidget *m_noAgentsYet;
    QWidget *m_sideColumn;
    QVBoxLayout *m_sideLayout;
    // Made again when what its rows show changes: it is as long as what
    // happened since the last visit, not as the wyrle's threads.
    QWidget *m_away = nullptr;
    QStringList m_awayShown;
    QWidget *m_tasksFailed;
    QWidget *m_tasks;
    OverviewRow *m_tasksRow;
    QWidget *m_askArea;
    QWidget *m_starting;
    NewThreadComposerView *m_composerView;
    QList<QWidget *> m_suggestions;
    PresentedDialog m_delete;
    PresentedDialog m_automationDetail;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
