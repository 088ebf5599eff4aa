#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/common/Binding.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
enum class AnalyticsEntryPoint;

// The tasks page's new-task line: what is typed, when a line takes the focus
// or the list scrolls to it, the task it added last, and its submit. The
// text is the page's, so a line that comes and goes keeps what was typed.
// Main thread only.
class TasksPageNewTask final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        title,
        focus,
        focusesWhenShown,
        entryPoint,
        linesShowing,
        scrollsToLine,
        addedTaskId,
    };
    Q_ENUM(Field)

    struct Dependencies
    {
        TasksViewModel &list;
        // Raised by the app's new-task command; followRequest lowers it.
        Binding<bool> requested;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    explicit TasksPageNewTask(Dependencies dependencies, QObject *parent = nullptr);
    ~TasksPageNewTask() override;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    // Moves each time the new-task field should take the focus.
    int focusRequests() const { return m_focusRequests; }
    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);
    bool focusesWhenShown() const { return m_focusesWhenShown; }
    void setFocusesWhenShown(bool focuses);
    AnalyticsEntryPoint entryPoint() const { return m_entryPoint; }
    void setEntryPoint(AnalyticsEntryPoint entryPoint);
    // A new-task line came into view or left it.
    int linesShowing() const { return m_linesShowing; }
    void lineShown();
    void lineHidden();
    // Moves each time the list or board should scroll to the new-task line.
    int scrollsToLine() const { return m_scrollsToLine; }
    // The task the new-task line added last, for two seconds on the list's
    // clock: the list or the board brings it into view and marks it. Every
    // add tells it, of the same task again too, and starts its own seconds.
    const std::optional<QString> &addedTaskId() const { return m_addedTaskId; }
    void markAdded(const QString &taskId);
    // Lowers a raised new-task request: the next add counts as a menu
    // command, the list scrolls to the line, and the line takes the focus
    // at once when one shows, else when the first one comes into view.
    void followRequest();
    // The line's Return.
    void submit();

Q_SIGNALS:
    void changed(TasksPageNewTask::Field field);

private:
    void requestFocus();
    void listChanged(TasksViewModel::Field field);

    FieldNotifier<TasksPageNewTask, Field> m_notifier{*this, &TasksPageNewTask::changed};
    Dependencies m_deps;
    QString m_title;
    bool m_focused = false;
    int m_focusRequests = 0;
    bool m_focusesWhenShown = false;
    AnalyticsEntryPoint m_entryPoint;
    int m_linesShowing = 0;
    int m_scrollsToLine = 0;
    std::optional<QString> m_addedTaskId;
    TaskHandle m_addedMark;
    // Adds and the added mark: they end with the page, not when it hides.
    TaskGroup m_work;
};

} // namespace quorell
