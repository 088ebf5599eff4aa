#include "ui/activity/ActivityRows.h"

#include "base/async/TaskHandle.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <functional>

namespace quorell {

namespace {

// One store's failure row: its text, and the store's reload behind "Try again".
struct WaitingFailureRowFace
{
    QString text;
    QString buttonLabel;
    QString buttonId;
    std::function<void()> retry;
};

// Starts the store's reload in a task of its own; the row goes once the
// store clears its failure.
template <typename Store>
std::function<void()> waitingStoreRetry(Store *store)
{
    return [guarded = QPointer<Store>(store)] {
        startTaskLater([guarded](CancellationToken) -> QCoro::Task<void> {
            if (guarded)
                co_await guarded->refresh();
        });
    };
}

WaitingFailureRowFace waitingFailureRowFace(ActivityStoreFailure failure, const ActivityPageServices &services)
{
    switch (failure) {
    case ActivityStoreFailure::memoryProposals:
        return {QStringLiteral("Couldn't load memory proposals."), QStringLiteral("Try again"),
            QStringLiteral("activity-proposals-try-again"), waitingStoreRetry(services.memoryProposals)};
    case ActivityStoreFailure::slackDrafts:
        return {QStringLiteral("Couldn't load Slack messages to approve."),
            QStringLiteral("Try loading Slack messages again"), QStringLiteral("activity-slack-drafts-try-again"),
            waitingStoreRetry(services.slackDrafts)};
    case ActivityStoreFailure::keyQuestions:
        return {QStringLiteral("Couldn't load questions from your agents."),
            QStringLiteral("Try loading questions from your agents again"),
            QStringLiteral("activity-key-questions-try-again"), waitingStoreRetry(services.keyQuestions)};
    }
    return {};
}

} // namespace

QWidget *makeStoreFailureRow(ActivityStoreFailure failure, ActivityRowContext &context, QWidget *reused,
    QWidget *parent)
{
    // Its text and store never change for one kind of failure.
    if (reused)
        return reused;
    WaitingFailureRowFace face = waitingFailureRowFace(failure, context.page.services());
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *text = timelineRowLabel(appFootnote(), StoneColor::error, row);
    text->setText(face.text);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    auto *button = new SecondaryButton(QStringLiteral("Try again"), 6, row);
    button->setObjectName(face.buttonId);
    button->setAccessibleName(face.buttonLabel);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(face.retry));
    layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

} // namespace quorell
