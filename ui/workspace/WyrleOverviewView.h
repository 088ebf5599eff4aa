#pragma once

#include "ui/shell/PresentedDialog.h"
#include "ui/workspace/AutomationDetailSheet.h"
#include "ui/workspace/OverviewRow.h"
#include "viewmodels/composer/MessageComposerModel.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposer.h"
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorell {

class Clock;
class NewThreadComposerView;

// The hub page of a wyrle: the "You were last here" line, the threads still
// open and the earlier ones (or why there are none), what happened while the
// user was away, the open-task count, and the ask area at the foot that starts a new thread. It never changes a
// thread itself: every thread action goes back to its owner through the
// callbacks. Its logic is its model's.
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
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NewThreadComposer::Inputs composerInputs() const;
    void refresh();
    void rebuildSections();
    QStringList shownSections() const;
    OverviewRowContent threadRowContent(const WyrleOverviewModel::ThreadEntry &entry) const;
    QWidget *makeThreadRow(const WyrleOverviewModel::ThreadEntry &entry, QWidget *parent);
    QWidget *makeSection(const QString &header, QWidget *parent);
    void showThreadMenu(const Thread &thread, const QPoint &globalPosition);
    void presentDelete();
    void presentAutomationDetail();
    void refreshAskArea();
    // Side by side while the column is wide enough, else one over the other.
    void arrangeSections();

    const Clock &m_clock;
    // Whose agents a shared wyrle's composer offers.
    std::function<std::optional<QString>()> m_composerUserId;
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
    QWidget *m_body = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    QStringList m_shownSections;
    QWidget *m_askArea;
    QWidget *m_starting;
    NewThreadComposerView *m_composerView;
    QList<QPointer<QWidget>> m_suggestions;
    PresentedDialog m_delete;
    PresentedDialog m_automationDetail;
};

} // namespace quorell
