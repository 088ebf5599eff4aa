/*
 * Runs the sheet for writing one answer: it builds the widgets, gates sending and keeps the height
 * fitted to the text. Each edit passes through refreshState, which derives what is enabled and
 * visible from the text, the submission and m_failed, and then through fitFieldToLines. Send and
 * Return both end in submit, which hands the trimmed text to the submission; its finished signal
 * comes back to finishSubmission, which closes the sheet or shows the failure. Whatever changes
 * the sending state or m_failed has to be followed by refreshState, since the widgets don't watch
 * either.
 */
#include "ui/cards/KeyQuestionAnswerSheet.h"

#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include "ui/design/CappedPlainTextEdit.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kAnswerFieldPadding = 12;
constexpr int kAnswerFieldMinLines = 3;
constexpr int kAnswerFieldMaxLines = 10;
constexpr qreal kAnswerFieldRadius = 8;

// Used for both the visible line and the accessible name of the failure row, so the two can't
// drift apart.
QString keyQuestionFailureText()
{
    return QStringLiteral("Couldn't confirm your answer. Try again.");
}

// The answer field's rounded, outlined background.
class KeyQuestionFieldFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        painter.fillPath(roundedShape(bounds, kAnswerFieldRadius), stoneColor(StoneColor::background, *this));
        strokeInsideEdge(painter, bounds, kAnswerFieldRadius, stoneColor(StoneColor::border, *this));
    }
};

// Forces plain text so that characters such as < are shown as typed and not read as markup. Word
// wrap makes the label's height depend on its width, which fitHeight takes into account.
QLabel *keyQuestionErrorLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFootnote(label));
    label->setWordWrap(true);
    setStoneRole(*label, QPalette::WindowText, StoneColor::error);
    return label;
}

} // namespace

QString KeyQuestionAnswerSheet::trimmedAnswer(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text);
}

// Counts scalars, not UTF-16 units: an emoji outside the basic plane is two units in a QString but
// counts as one here. Exactly 2,000 is within the limit and 2,001 is over it; 2,000 letters
// followed by a newline still fit, because the newline is trimmed first.
bool KeyQuestionAnswerSheet::isOverLimit(const QString &text)
{
    return text::scalarCount(trimmedAnswer(text)) > answerLimit;
}

KeyQuestionAnswerSheet::KeyQuestionAnswerSheet(AlongsideApproval approval, Send send,
    std::function<bool()> isStillWaiting, QWidget *parent)
    : QDialog(parent)
    , m_approval(std::move(approval))
    , m_submission(new KeyQuestionAnswerSubmission(std::move(send), this))
    , m_isStillWaiting(std::move(isStillWaiting))
    // Twice the limit: any answer within it fits, with room for what the
    // limit line then asks to cut.
    , m_field(new CappedPlainTextEdit(2 * answerLimit))
{
    setObjectName(QStringLiteral("KeyQuestionAnswerSheet"));
    setWindowTitle(QStringLiteral("Write an Answer"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new StoneFill(StoneColor::selection, this);
    titleBar->setFixedHeight(44);
    auto *title = new QLabel(titleBar);
    markAsAccessibleHeading(*title);
    title->setText(QStringLiteral("Write an Answer"));
    title->setObjectName(QStringLiteral("sheet-title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(appSubheadlineMedium(this));
    title->setAlignment(Qt::AlignCenter);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(title);
    column->addWidget(titleBar);
    column->addWidget(new StoneHairline(this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    auto *question = new QLabel(m_approval.question, this);
    question->setObjectName(QStringLiteral("key-question"));
    question->setTextFormat(Qt::PlainText);
    question->setFont(appBody(this));
    question->setWordWrap(true);
    setStoneRole(*question, QPalette::WindowText, StoneColor::text);
    body->addWidget(question);

    auto *frame = new KeyQuestionFieldFrame(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(kAnswerFieldPadding, kAnswerFieldPadding, kAnswerFieldPadding, kAnswerFieldPadding);
    // The field was created without a parent in the initializer list; from here the frame owns it.
    m_field->setParent(frame);
    m_field->setObjectName(QStringLiteral("key-question-answer"));
    m_field->setAccessibleName(QStringLiteral("Your answer"));
    m_field->setPlaceholderText(QStringLiteral("Your answer"));
    m_field->setFont(appBody(this));
    m_field->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control, so keyboard users aren't trapped in the field.
    m_field->setTabChangesFocus(true);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fitFieldToLines adds nothing for a document margin, so the margin has to stay zero for its
    // height to be right.
    m_field->document()->setDocumentMargin(0);
    // Together with the transparent style sheet below, this lets the rounded background painted by
    // the frame show through.
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_field->installEventFilter(this);
    frameLayout->addWidget(m_field);
    body->addWidget(frame);

    // The number is written out in the text, so it has to be changed along with answerLimit.
    m_limit = keyQuestionErrorLabel(QStringLiteral("An answer can be up to 2,000 characters."), this);
    m_limit->setObjectName(QStringLiteral("answer-limit"));
    body->addWidget(m_limit);

    m_failure = new QWidget(this);
    m_failure->setObjectName(QStringLiteral("answer-failure"));
    // The container carries the message for assistive tools while its symbol and text are hidden
    // from them, so the failure is announced once.
    m_failure->setAccessibleName(keyQuestionFailureText());
    auto *failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(0, 0, 0, 0);
    failureRow->setSpacing(6);
    auto *failureSymbol = new QLabel(m_failure);
    const int side = QFontMetrics(appFootnote(this)).height();
    failureSymbol->setFixedSize(side, side);
    failureSymbol->setPixmap(symbolIcon(u"exclamationmark.triangle.fill", stoneColor(StoneColor::error, *this))
                                 .pixmap(QSize(side, side), devicePixelRatioF()));
    hideFromAccessibility(*failureSymbol);
    failureRow->addWidget(failureSymbol, 0, Qt::AlignTop);
    auto *failureText = keyQuestionErrorLabel(keyQuestionFailureText(), m_failure);
    hideFromAccessibility(*failureText);
    failureRow->addWidget(failureText, 1);
    body->addWidget(m_failure);
    column->addLayout(body);

    QHBoxLayout *buttons = addSheetButtonBar(*column, *this);
    buttons->addSpacing(12);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), buttons->parentWidget());
    m_cancel->setObjectName(QStringLiteral("answer-cancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take over
    // Return from Send.
    m_cancel->setAutoDefault(false);
    m_sendButton = new PrimaryButton(QStringLiteral("Send"), 6, buttons->parentWidget());
    m_sendButton->setObjectName(QStringLiteral("answer-send"));
    m_sendButton->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_sendButton);

    connect(m_cancel, &QPushButton::clicked, this, &KeyQuestionAnswerSheet::reject);
    connect(m_submission, &KeyQuestionAnswerSubmission::finished, this, &KeyQuestionAnswerSheet::finishSubmission);
    connect(m_sendButton, &QPushButton::clicked, this, &KeyQuestionAnswerSheet::submit);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        refreshState();
        fitFieldToLines();
    });
    // These come last because refreshState touches the limit line, the failure row and both
    // buttons, which must all exist by now. They also hide the two error lines before the sheet is
    // first shown.
    fitFieldToLines();
    refreshState();
}

QString KeyQuestionAnswerSheet::text() const
{
    return m_field->toPlainText();
}

// The condition behind both the Send button and submit. An answer of nothing but spaces or
// newlines trims to empty and can't be sent.
bool KeyQuestionAnswerSheet::canSend() const
{
    const QString answer = trimmedAnswer(text());
    return !isSending() && !answer.isEmpty() && text::scalarCount(answer) <= answerLimit;
}

void KeyQuestionAnswerSheet::submit()
{
    // Return in the field calls this directly, without regard to whether the button is enabled, so
    // the check has to be repeated here.
    if (!canSend())
        return;
    // Cleared before the new attempt so that the earlier failure line disappears while the retry
    // is in flight.
    m_failed = false;
    m_submission->submit(trimmedAnswer(text()));
    refreshState();
}

// Only a refusal of a question that still waits keeps the sheet open. An accepted answer closes
// it, and so does a refusal when m_isStillWaiting returns false or is empty, since trying again
// would then serve nothing.
void KeyQuestionAnswerSheet::finishSubmission(bool accepted)
{
    const bool stillWaiting = !accepted && m_isStillWaiting && m_isStillWaiting();
    m_failed = stillWaiting;
    // Has to run before the focus is set below: a disabled widget can't take the keyboard focus.
    refreshState();
    if (!stillWaiting) {
        accept();
        return;
    }
    // The field was disabled while sending: the caret goes back for another try.
    m_field->setFocus(Qt::OtherFocusReason);
}

void KeyQuestionAnswerSheet::reject()
{
    if (isSending())
        return;
    QDialog::reject();
}

void KeyQuestionAnswerSheet::closeEvent(QCloseEvent *event)
{
    // Closing the window arrives as this event; ignoring it keeps the sheet open until the answer
    // is settled.
    if (isSending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void KeyQuestionAnswerSheet::refreshState()
{
    const bool overLimit = isOverLimit(text());
    m_field->setReadOnly(isSending());
    m_field->setEnabled(!isSending());
    m_cancel->setEnabled(!isSending());
    m_sendButton->setEnabled(canSend());
    // Compared before the setVisible calls overwrite the old state. isVisibleTo is used because
    // isVisible is false for every child until the sheet itself is shown, and this already runs in
    // the constructor.
    const bool heightChanges = m_limit->isVisibleTo(this) != overLimit || m_failure->isVisibleTo(this) != m_failed;
    m_limit->setVisible(overLimit);
    m_failure->setVisible(m_failed);
    if (heightChanges)
        fitHeight();
}

// Gives the field the height of its wrapped lines, held between 3 and 10; longer text scrolls.
// With a line spacing of 20 and no frame, one line is raised to 3 and gives 3 * 20 + 2 = 62, while
// 12 lines are cut to 10 and give 202.
void KeyQuestionAnswerSheet::fitFieldToLines()
{
    // The document of a plain text edit counts its height in lines.
    const int lines = std::clamp(int(m_field->document()->size().height()), kAnswerFieldMinLines, kAnswerFieldMaxLines);
    const int height = lines * m_field->fontMetrics().lineSpacing() + 2 * m_field->frameWidth() + 2;
    // Ends the loop that setFixedHeight would start: it resizes the field, and the event filter
    // answers each resize by calling this again. The minimum height is checked too, since the
    // height may match by chance before it was ever fixed.
    if (m_field->height() == height && m_field->minimumHeight() == height)
        return;
    m_field->setFixedHeight(height);
    fitHeight();
}

// Fixes the sheet's height to what its column needs at sheetWidth. The wrapped labels make the
// height depend on the width, hence totalHeightForWidth.
void KeyQuestionAnswerSheet::fitHeight()
{
    QLayout *column = layout();
    if (!column)
        return;
    // Drops the cached sizes, so that a line just shown or hidden is counted in the height below.
    column->invalidate();
    column->activate();
    setFixedHeight(column->hasHeightForWidth() ? column->totalHeightForWidth(sheetWidth) : sizeHint().height());
}

bool KeyQuestionAnswerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return is the default action; Shift-Return breaks the line.
        if (isReturn && !(key->modifiers() & Qt::ShiftModifier)) {
            // The key is swallowed even when submit does nothing, so Return never adds a line to
            // an answer that can't be sent.
            submit();
            return true;
        }
    }
    // A new width can wrap the text into a different number of lines without any change to the
    // text.
    if (watched == m_field && event->type() == QEvent::Resize)
        fitFieldToLines();
    return QDialog::eventFilter(watched, event);
}

void KeyQuestionAnswerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitHeight();
    m_field->setFocus(Qt::OtherFocusReason);
}

void KeyQuestionAnswerSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::surface, *this));
}

} // namespace quorell
