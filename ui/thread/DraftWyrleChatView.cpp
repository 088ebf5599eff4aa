#include "ui/thread/DraftWyrleChatView.h"

#include "models/workspace/RoleVisibility.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/GradientDivider.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/NewThreadComposerView.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The widest a short first message is laid out before it wraps.
constexpr int maxBubbleWidth = 480;

} // namespace

DraftWyrleChatView::DraftWyrleChatView(Services services, Inputs inputs, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_currentUserId(services.composer.currentUserId)
    , m_submission(new DraftThreadSubmission(std::move(services.submission), this))
{
    setObjectName(QStringLiteral("DraftWyrleChatView"));
    m_composer = new NewThreadComposer(std::move(services.composer), *m_submission, composerInputs(inputs),
        std::move(callbacks.onParticipantUserIdsChange),
        [onThreadCreated = std::move(callbacks.onThreadCreated)] { return onThreadCreated; }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(48);
    layout->addStretch(1);

    // Stands in for the user's message bubble of the message editor's screens.
    m_bubble = new QWidget;
    m_bubble->setObjectName(QStringLiteral("DraftSubmittedMessageView"));
    m_bubble->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *bubbleLayout = new QVBoxLayout(m_bubble);
    bubbleLayout->setContentsMargins(0, 0, 0, 0);
    m_bubbleText = new QLabel;
    m_bubbleText->setObjectName(QStringLiteral("draft-submitted-text"));
    m_bubbleText->setTextFormat(Qt::PlainText);
    m_bubbleText->setWordWrap(true);
    m_bubbleText->setFont(appBody());
    m_bubbleText->setContentsMargins(12, 8, 12, 8);
    m_bubbleText->setAutoFillBackground(true);
    followColorScheme(*m_bubbleText, [label = m_bubbleText](ColorScheme scheme) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, stoneColor(StoneColor::bubble, scheme));
        label->setPalette(palette);
    });
    m_sending = new QLabel(QStringLiteral("Sending…"));
    m_sending->setObjectName(QStringLiteral("draft-submitted-sending"));
    m_sending->setFont(appFootnote());
    bubbleLayout->addWidget(m_bubbleText, 0, Qt::AlignRight);
    bubbleLayout->addWidget(m_sending, 0, Qt::AlignRight);
    QWidget *bubbleColumn = readingColumn(m_bubble);
    bubbleColumn->setContentsMargins(24, 0, 24, 0);
    layout->addWidget(bubbleColumn);

    layout->addSpacing(32);
    layout->addWidget(new GradientDivider(24));
    m_composerView = new NewThreadComposerView(*m_composer, services.editor, true);
    layout->addWidget(m_composerView);

    connect(m_submission, &DraftThreadSubmission::changed, this, [this] { refreshBubble(); });
    refreshBubble();
}

NewThreadComposer::Inputs DraftWyrleChatView::composerInputs(const Inputs &inputs) const
{
    return NewThreadComposer::Inputs{
        .wyrle = inputs.wyrle,
        .roles = visibleRoles(inputs.roles, inputs.wyrle, m_currentUserId()),
        .isLoadingRoles = inputs.isLoadingRoles,
        .participantUserIds = inputs.participantUserIds,
        .createEntryPoint = AnalyticsEntryPoint::inlineContent,
    };
}

void DraftWyrleChatView::setInputs(Inputs inputs)
{
    m_composer->setInputs(composerInputs(inputs));
}

void DraftWyrleChatView::refreshBubble()
{
    const bool creating = m_submission->isCreatingThread();
    const bool shown = creating || m_submission->errorMessage().has_value();
    const QString text = m_submission->submittedText().value_or(m_submission->messageText());
    m_bubble->setProperty("text", text);
    m_bubble->setProperty("isCreatingThread", creating);
    m_bubbleText->setText(text);
    // A wrapped label asks for little width: give short text its own line.
    const QFontMetrics metrics(m_bubbleText->font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    m_bubbleText->setMinimumWidth(std::min(widest + 24 + 2, maxBubbleWidth));
    m_sending->setVisible(creating);
    m_bubble->parentWidget()->setVisible(shown);
}

} // namespace quorell
