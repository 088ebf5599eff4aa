#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace quorell {

class AccessibilityAnnouncer;
class WorkspaceMCPManagementViewModel;
class WorkspaceMCPToolCallReviewModel;

// The page of one waiting tool call: its key, wyrle, tool and arguments,
// approved or denied once, after which the page closes. It shows "This call
// is no longer waiting." as soon as the call stops waiting.
class WorkspaceMCPToolCallReview final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceMCPToolCallReview(const QString &callId, std::shared_ptr<WorkspaceMCPManagementViewModel> model,
        AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);

    WorkspaceMCPToolCallReviewModel &reviewModel() const { return *m_review; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *denyButton() const { return m_deny; }

private:
    void rebuild();

    WorkspaceMCPToolCallReviewModel *m_review;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_deny = nullptr;
    QString m_shownCall;
};

} // namespace quorell
