/*
 * Shows the Slack message behind a task in a panel, on one of four stacked pages: the text, a
 * status, a failure or a spinner. The model decides which page applies and signals its changes to
 * redraw, which fills the page and brings it to the front. Appearing and disappearing are relayed
 * to the model, and the retry buttons call it directly, so the view itself holds no reading state.
 */
#include "ui/tasks/SlackTaskMessageView.h"

#include "ui/design/AccessibleBusy.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Serves both the status page and the failure page, with an object name for each. The click is
// connected straight to the model, so Qt drops the connection when either the button or the model
// is destroyed.
QAbstractButton *slackMessageRetryButton(const QString &name, SlackTaskMessageModel &model, QWidget *parent)
{
    auto *button =
        new PlainTextButton(QStringLiteral("Try Again"), PlainTextButtonLook{.ink = StoneColor::accent}, parent);
    button->setFont(appFootnote(parent));
    button->setObjectName(name);
    button->setAccessibleName(QStringLiteral("Read the Slack message again"));
    QObject::connect(button, &QAbstractButton::clicked, &model, &SlackTaskMessageModel::retry);
    return button;
}

} // namespace

SlackTaskMessageView::SlackTaskMessageView(QString taskId, SlackTaskMessageModel::Dependencies dependencies,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new SlackTaskMessageModel(std::move(taskId), std::move(dependencies), this))
    , m_body(new QStackedLayout)
    , m_showingRelay(*this, {.shown = [this] { m_model->appeared(); }, .hidden = [this] { m_model->disappeared(); }})
{
    // The id is read back from the model because the taskId parameter has been moved from by now.
    setObjectName(QStringLiteral("slack-task-message:") + m_model->taskId());
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    QFont headingFont = appCaption(this);
    headingFont.setWeight(QFont::DemiBold);
    QLabel *heading = plainTextLabel(QString(), headingFont, StoneColor::textTertiary, this);
    heading->setText(QStringLiteral("Slack message"));
    markAsAccessibleHeading(*heading);
    stack->addWidget(heading);

    m_text = plainTextLabel(QString(), appBody(this), StoneColor::text, this);
    m_text->setObjectName(QStringLiteral("slack-task-message-text"));
    // The message can be selected and copied, by keyboard as well as by mouse.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_statusRow = new QWidget(this);
    auto *statusLayout = new QVBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    m_status = plainTextLabel(QString(), appFootnote(this), StoneColor::textTertiary, m_statusRow);
    m_status->setObjectName(QStringLiteral("slack-task-message-status"));
    // This button is kept as a member because redraw shows it for some statuses only. The one on
    // the failure page is shown whenever that page is, so no pointer to it is needed.
    m_statusRetry = slackMessageRetryButton(QStringLiteral("slack-task-message-retry"), *m_model, m_statusRow);
    statusLayout->addWidget(m_status);
    statusLayout->addWidget(m_statusRetry, 0, Qt::AlignLeft);

    m_failureRow = new QWidget(this);
    auto *failureLayout = new QHBoxLayout(m_failureRow);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *failure = plainTextLabel(QString(), appFootnote(this), StoneColor::error, m_failureRow);
    failure->setObjectName(QStringLiteral("slack-task-message-failure"));
    failure->setText(QStringLiteral("Couldn't read the message from Slack."));
    failureLayout->addWidget(failure, 1);
    failureLayout->addWidget(
        slackMessageRetryButton(QStringLiteral("slack-task-message-failure-retry"), *m_model, m_failureRow));

    // While the message is read: at work, named for what it reads.
    auto *reading = new QWidget(this);
    // The spinner alone says nothing to assistive technology, so the widget around it carries the
    // busy state and the name.
    setAccessibleBusy(*reading, QAccessible::Grouping, true);
    reading->setAccessibleName(QStringLiteral("Reading the message from Slack"));
    auto *readingLayout = new QHBoxLayout(reading);
    readingLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new SmallSpinner(reading);
    readingLayout->addWidget(m_spinner);
    readingLayout->addStretch();

    m_body->addWidget(m_text);
    m_body->addWidget(m_statusRow);
    m_body->addWidget(m_failureRow);
    m_body->addWidget(reading);
    // The pages were created as children of the view or without a layout's parent; nesting the
    // stack here makes Qt move them under content, the widget that the outer layout belongs to.
    stack->addLayout(m_body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Panel(content, 16, 12, this));
    // Takes the height left over, so that the panel stays at the top of a tall view.
    layout->addStretch();
    connect(m_model, &SlackTaskMessageModel::changed, this, &SlackTaskMessageView::redraw);
    // The stack starts on the first page added, the text, which is still empty. This call picks
    // the right page without waiting for a change signal.
    redraw();
}

void SlackTaskMessageView::redraw()
{
    using Shown = SlackTaskMessageModel::Shown;
    // May be empty, and is dereferenced below without a test. The code relies on the model
    // reporting text only with a message that has a text, and status only with a message; failure
    // and reading don't touch it.
    const std::optional<SlackTaskMessage> &message = m_model->message();
    switch (m_model->shown()) {
    case Shown::text:
        m_text->setText(*message->text);
        m_body->setCurrentWidget(m_text);
        break;
    case Shown::status:
        m_status->setText(SlackTaskMessageModel::statusSentence(message->status));
        // Set at each status, both ways, since the button may have been left hidden or visible by
        // the status before.
        m_statusRetry->setVisible(SlackTaskMessageModel::offersRetry(message->status));
        m_body->setCurrentWidget(m_statusRow);
        break;
    case Shown::failure:
        m_body->setCurrentWidget(m_failureRow);
        break;
    case Shown::reading:
        // The reading page has no member of its own and is found as the spinner's parent. The
        // spinner must therefore stay a direct child of that page: with another widget in between,
        // setCurrentWidget would be given one that isn't in the stack.
        m_body->setCurrentWidget(m_spinner->parentWidget());
        break;
    }
}

} // namespace quorell
