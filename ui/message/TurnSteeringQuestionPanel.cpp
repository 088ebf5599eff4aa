/*
 * Shows an agent's question with an answer field and a send button, and hands the trimmed answer
 * to a callback. The question and the recovery arrive through the constructor and setInputs, which
 * also decide whether the text in the field is replaced. The field holds the draft itself, and the
 * send button's enabled state is worked out from it again after a change. The field's submitted
 * signal and the button's click both end in submit, which clears the field before it calls out.
 */
#include "ui/message/TurnSteeringPanels.h"

#include "base/text/Whitespace.h"
#include "ui/design/FocusRing.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The round send button: filled while there is an answer to send, on the
// surface and disabled while there is none.
class SteeringSendButton final : public QAbstractButton
{
public:
    SteeringSendButton()
    {
        setObjectName(QStringLiteral("steering-send"));
        // The button draws a symbol and no text, so this name is what a screen reader says and
        // what the tooltip shows.
        setAccessibleName(QStringLiteral("Send"));
        setToolTip(accessibleName());
        setCursor(Qt::PointingHandCursor);
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.85 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(isEnabled() ? StoneColor::buttonFill : StoneColor::surface, *this));
        painter.drawEllipse(rect());
        // Integer division puts the 15 wide arrow at (40 - 15) / 2 = 12, leaving 13 on the far
        // side.
        const QRect arrow((width() - 15) / 2, (height() - 15) / 2, 15, 15);
        const QColor ink = stoneColor(isEnabled() ? StoneColor::buttonText : StoneColor::textSecondary, *this);
        symbolIcon(QStringLiteral("arrow.up"), ink).paint(&painter, arrow);
        // A held button is drawn at 0.85; the focus ring must not fade with it.
        painter.setOpacity(1);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), width() / 2.0, *this,
                stoneColor(isEnabled() ? StoneColor::buttonFill : StoneColor::surface, *this));
    }
};

// Without a question this still gives the two quotation marks with nothing between them.
QString quotedQuestion(const std::optional<QString> &question)
{
    return u'"' + question.value_or(QString()) + u'"';
}

} // namespace

TurnSteeringQuestionPanel::TurnSteeringQuestionPanel(std::optional<QString> question, std::optional<Recovery> recovery,
    std::function<void(const QString &)> onSubmitClarification, QWidget *parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmitClarification))
    , m_question(std::move(question))
    , m_recovery(std::move(recovery))
    , m_questionText(timelineRowLabel(appBody(this), StoneColor::text))
    , m_answerRow(new QHBoxLayout)
    , m_answer(new GrowingTextEdit(4, StoneColor::text, StoneColor::textSecondary))
    , m_send(new SteeringSendButton)
    , m_recoveryText(timelineRowLabel(appFootnote(this), StoneColor::error))
{
    setObjectName(QStringLiteral("steering-question"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_header = steeringHeader(QStringLiteral("questionmark"), 14, QStringLiteral("Agent needs clarification"),
        QStringLiteral("Answer to continue without interrupting the turn"), this);
    column->addWidget(m_header);

    auto *card = new QWidget;
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    auto *sparkles = new QVBoxLayout;
    // Together with the top alignment below, this keeps the symbol level with the question's first
    // line however tall the text grows.
    sparkles->setContentsMargins(0, 2, 0, 0);
    sparkles->addWidget(symbolLabel(u"sparkles", 12, StoneColor::textTertiary));
    cardRow->addLayout(sparkles);
    cardRow->setAlignment(sparkles, Qt::AlignTop);
    QFont italic = appBody(this);
    italic.setItalic(true);
    m_questionText->setFont(italic);
    m_questionText->setObjectName(QStringLiteral("steering-question-text"));
    m_questionText->setText(quotedQuestion(m_question));
    cardRow->addWidget(m_questionText, 1);
    // The column has no side margins, so each part brings its own inset of 16; the card gets its
    // inset from this extra widget.
    auto *questionHost = new QWidget;
    auto *questionInset = new QVBoxLayout(questionHost);
    questionInset->setContentsMargins(16, 0, 16, 0);
    questionInset->addWidget(new Panel(card, 16, 12));
    column->addWidget(questionHost);

    m_answerRow->setSpacing(12);
    m_answer->setObjectName(QStringLiteral("steering-answer"));
    m_answer->setPlaceholderText(QStringLiteral("Your answer…"));
    m_answer->setAccessibleName(QStringLiteral("Your answer"));
    m_answer->setSubmitsOnReturn(true);
    m_answerRow->addWidget(steeringField(m_answer, 16, this), 1);
    m_answerRow->addWidget(m_send, 0, Qt::AlignVCenter);
    column->addLayout(m_answerRow);

    m_recoveryText->setObjectName(QStringLiteral("steering-recovery"));
    m_recoveryText->setContentsMargins(16, 0, 16, 16);
    column->addWidget(m_recoveryText);

    // Needed without a recovery too: a new widget is enabled, and setAnswer is what disables the
    // send button over an empty field.
    setAnswer(m_recovery ? m_recovery->answer : QString());
    showRecovery();
    // Connected after the first fill, which needs no signal because setAnswer updates the button
    // itself.
    connect(m_answer, &QPlainTextEdit::textChanged, this, &TurnSteeringQuestionPanel::syncSendButton);
    connect(m_answer, &GrowingTextEdit::submitted, this, &TurnSteeringQuestionPanel::submit);
    connect(m_send, &QAbstractButton::clicked, this, &TurnSteeringQuestionPanel::submit);
}

// Replaces the question and the recovery but keeps what the user is typing unless there is a
// reason to drop it. Going from question "A" to "B" without a recovery empties the field; the same
// question with the recovery gone leaves the field alone.
void TurnSteeringQuestionPanel::setInputs(const std::optional<QString> &question,
    const std::optional<Recovery> &recovery)
{
    // Read before m_recovery is overwritten below, or there would be nothing to compare the new
    // answer with.
    const std::optional<QString> oldAnswer = m_recovery ? std::optional(m_recovery->answer) : std::nullopt;
    const std::optional<QString> newAnswer = recovery ? std::optional(recovery->answer) : std::nullopt;
    // True only when both questions exist and differ, so a question that appears or goes away does
    // not clear the draft by itself.
    const bool questionChanged = m_question && question && *m_question != *question;
    m_question = question;
    m_recovery = recovery;
    m_questionText->setText(quotedQuestion(m_question));
    showRecovery();
    // Both rules agree when both fire: a given recovery's answer, else empty.
    if (questionChanged)
        setAnswer(newAnswer.value_or(QString()));
    // A recovery that repeats the last answer with another message changes only the message, so
    // edits made since then stay.
    if (newAnswer != oldAnswer && newAnswer)
        setAnswer(*newAnswer);
}

void TurnSteeringQuestionPanel::setShowsHeader(bool shows)
{
    m_header->setVisible(shows);
}

// The header's preferred height plus the column's spacing: a hint of 40 gives 40 + 16 = 56. It
// goes by the hint and not by the current height, so it can be asked while the header is hidden.
int TurnSteeringQuestionPanel::headerRoom() const
{
    return m_header->sizeHint().height() + layout()->spacing();
}

// The draft exactly as typed; only submit trims it.
QString TurnSteeringQuestionPanel::clarificationAnswer() const
{
    return m_answer->toPlainText();
}

void TurnSteeringQuestionPanel::submit()
{
    const QString answer = text::trimWhitespaceAndNewlines(m_answer->toPlainText());
    // Return in the field does not pass through the send button, so its disabled state cannot stop
    // an answer without content. The field is left as it is.
    if (answer.isEmpty())
        return;
    // Emptying the field disables the send button: focus it holds would
    // leave the panel for the window's first control.
    if (m_send->hasFocus())
        m_answer->setFocus(Qt::OtherFocusReason);
    // The answer to send is already held in a local, so clearing the field does not touch it.
    setAnswer(QString());
    // Last, and from a copy: the host may take the overlay away in answer.
    const auto onSubmit = m_onSubmit;
    // An empty function is skipped, since calling it would throw; the field has been cleared by
    // then all the same. No member may be used after the call.
    if (onSubmit)
        onSubmit(answer);
}

void TurnSteeringQuestionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window
    // returns; focus then stays where the user left it.
    if (!event->spontaneous())
        m_answer->setFocus(Qt::OtherFocusReason);
}

void TurnSteeringQuestionPanel::setAnswer(const QString &answer)
{
    // Setting a text, even an equal one, would reset the cursor and the undo history.
    if (answer != m_answer->toPlainText())
        m_answer->setPlainText(answer);
    // Called directly because an unchanged text sends no textChanged, and in the constructor that
    // signal is not connected yet.
    syncSendButton();
}

// Under the answer row, which then leaves the bottom padding to it.
void TurnSteeringQuestionPanel::showRecovery()
{
    m_recoveryText->setText(m_recovery ? m_recovery->text : QString());
    // Hidden, the label gives up its space in the column, so the answer row has to carry the
    // bottom 16 itself; shown, the label's own margin does.
    m_recoveryText->setVisible(m_recovery.has_value());
    m_answerRow->setContentsMargins(16, 0, 16, m_recovery ? 0 : 16);
}

void TurnSteeringQuestionPanel::syncSendButton()
{
    m_send->setEnabled(!text::isBlank(m_answer->toPlainText()));
}

} // namespace quorell
