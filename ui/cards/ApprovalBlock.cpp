/*
 * Builds an approval card as one column of blocks, then keeps it in step with its inputs. The
 * constructor makes the lasting widgets once and ends in refresh(), which writes texts, colours
 * and visibility into them; later calls reuse the same path. The summary and the answer controls
 * can change their widget type, so each is remembered with a key of what it was built from and
 * replaced when that key differs. Click handlers look up m_actions at the moment of the click, so
 * new actions take effect without reconnecting a button. A block that does not apply is hidden
 * together with the space above it.
 */
#include "ui/cards/ApprovalBlock.h"

#include "ui/cards/ApprovalBlockButtons.h"
#include "ui/cards/ApprovalBlockContent.h"
#include "ui/cards/ApprovalBlockControls.h"
#include "ui/cards/ApprovalCardFrame.h"
#include "ui/cards/ApprovalElidedLabel.h"
#include "ui/cards/PlanText.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <tuple>

namespace quorell {

namespace {

using approvalblock::Controls;
using approvalblock::SummaryForm;

constexpr int kApprovalButtonRadius = 8;

// Sets both text roles, so the colour holds whichever of the two the widget paints with. The
// refresh methods call it again on each pass, which is how a changed palette reaches texts that
// stay in place.
void setInk(QWidget &widget, StoneColor color)
{
    setStoneRole(widget, QPalette::WindowText, color);
    setStoneRole(widget, QPalette::Text, color);
}

// Plain text is set explicitly because a QLabel otherwise guesses from its content, and a question
// or summary that looks like markup would be rendered as such.
QLabel *plainLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

// A block of the card with its own space above it, which goes with it when
// it hides.
QWidget *spacedBlock(int above, QWidget *parent, QVBoxLayout **layout)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, above, 0, 0);
    column->setSpacing(0);
    *layout = column;
    return block;
}

// The text is escaped, so a title with an ampersand or angle brackets appears as typed. The three
// values go in through one arg call, which replaces them in a single pass: a title containing %1
// keeps it, while chained calls would substitute into it.
QString colouredSpan(const QString &text, const QColor &color, bool semibold)
{
    return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
        .arg(color.name(), semibold ? QStringLiteral("font-weight:600;") : QString(), text.toHtmlEscaped());
}

} // namespace

// Non-owning pointers into the widget tree; Qt's parent links delete the widgets. Most are set
// once in the constructor, but summary, controls and details are replaced or cleared during
// refreshes, so don't keep copies of those three across a refresh.
struct ApprovalBlock::Parts
{
    QLabel *source = nullptr;
    QLabel *question = nullptr;

    QWidget *summaryBlock = nullptr;
    // Kept because the summary widget is made later and may be replaced, and each new one must be
    // added to this layout.
    QVBoxLayout *summaryLayout = nullptr;
    QWidget *summary = nullptr;
    // What the summary widget was made for: its form, text and bound.
    std::optional<std::tuple<SummaryForm, QString, int>> summaryKey;

    QWidget *toolBlock = nullptr;
    QLabel *tool = nullptr;

    QWidget *controlsBlock = nullptr;
    QVBoxLayout *controlsLayout = nullptr;
    ApprovalBlockControls *controls = nullptr;
    // Null when the approval has neither a summary nor a tool name, so test it before use.
    CardTextButton *details = nullptr;
    // What the controls were made for: their kind, labels and texts.
    std::optional<std::tuple<Controls, QList<ApprovalCardAction>, QStringList, bool, QString, bool>> controlsKey;

    QWidget *writeBlock = nullptr;
    CardTextButton *write = nullptr;
    QWidget *errorBlock = nullptr;
    QLabel *error = nullptr;

    QWidget *outcomeBlock = nullptr;
    QWidget *outcomeRow = nullptr;
    QLabel *outcomeSymbol = nullptr;
    QLabel *outcomeText = nullptr;
};

ApprovalBlock::ApprovalBlock(ApprovalBlockInputs inputs, ApprovalBlockActions actions, bool showsDetails,
    QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_actions(std::move(actions))
    , m_showsDetails(showsDetails)
    , m_parts(std::make_unique<Parts>())
{
    // The order of the addWidget calls below is the order on the card. The column itself has no
    // spacing; gaps come from each block's own top margin, so hidden blocks leave no empty band.
    setObjectName(QStringLiteral("ApprovalBlock"));
    Parts &p = *m_parts;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 13, 15, 13);
    column->setSpacing(0);

    p.source = new QLabel(this);
    p.source->setObjectName(QStringLiteral("approval-source"));
    // The source line is the one label here that takes markup, since it mixes colours and weights.
    // Whatever goes into it must pass through colouredSpan.
    p.source->setTextFormat(Qt::RichText);
    p.source->setFont(appFootnote(this));
    p.source->setWordWrap(true);
    p.source->setContentsMargins(0, 0, 0, 4);
    column->addWidget(p.source);

    p.question = plainLabel(appHeadline(this), this);
    p.question->setObjectName(QStringLiteral("approval-question"));
    column->addWidget(p.question);

    p.summaryBlock = spacedBlock(3, this, &p.summaryLayout);
    column->addWidget(p.summaryBlock);

    QVBoxLayout *toolLayout = nullptr;
    p.toolBlock = spacedBlock(8, this, &toolLayout);
    auto *divider = new StoneFill(StoneColor::border, p.toolBlock);
    divider->setFixedHeight(1);
    hideFromAccessibility(*divider);
    toolLayout->addWidget(divider);
    toolLayout->addSpacing(8);
    p.tool = plainLabel(appFootnote(this), p.toolBlock);
    p.tool->setObjectName(QStringLiteral("approval-tool"));
    p.tool->setTextInteractionFlags(Qt::TextSelectableByMouse);
    toolLayout->addWidget(p.tool);
    column->addWidget(p.toolBlock);

    p.controlsBlock = spacedBlock(11, this, &p.controlsLayout);
    column->addWidget(p.controlsBlock);

    QVBoxLayout *writeLayout = nullptr;
    p.writeBlock = spacedBlock(4, this, &writeLayout);
    p.write =
        new CardTextButton(QStringLiteral("Write an Answer"), appFootnote(this), StoneColor::accent, p.writeBlock);
    p.write->setObjectName(QStringLiteral("write-answer"));
    // The link is hidden while onWrite is empty, and the handler still tests it, because calling
    // an empty std::function throws.
    connect(p.write, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onWrite)
            m_actions.onWrite();
    });
    writeLayout->addWidget(p.write, 0, Qt::AlignLeading);
    column->addWidget(p.writeBlock);

    QVBoxLayout *errorLayout = nullptr;
    p.errorBlock = spacedBlock(8, this, &errorLayout);
    p.error = plainLabel(appFootnote(this), p.errorBlock);
    p.error->setObjectName(QStringLiteral("approval-error"));
    errorLayout->addWidget(p.error);
    column->addWidget(p.errorBlock);

    QVBoxLayout *outcomeLayout = nullptr;
    p.outcomeBlock = spacedBlock(8, this, &outcomeLayout);
    p.outcomeRow = new QWidget(p.outcomeBlock);
    p.outcomeRow->setObjectName(QStringLiteral("approval-outcome"));
    // Gives the settled line at least the height of a text button, even when its text is shorter.
    p.outcomeRow->setMinimumHeight(CardTextButton::minimumHeight);
    auto *outcomeRow = new QHBoxLayout(p.outcomeRow);
    outcomeRow->setContentsMargins(0, 0, 0, 0);
    outcomeRow->setSpacing(8);
    const QFont outcomeFont = appFont(this, TextStyle::footnote, FontWeight::semibold);
    p.outcomeSymbol = new QLabel(p.outcomeRow);
    p.outcomeSymbol->setObjectName(QStringLiteral("approval-outcome-symbol"));
    // The symbol and the text are both hidden from screen readers because the row around them
    // carries the outcome as its accessible name; otherwise it could be read twice.
    hideFromAccessibility(*p.outcomeSymbol);
    outcomeRow->addWidget(p.outcomeSymbol, 0, Qt::AlignVCenter);
    p.outcomeText = plainLabel(outcomeFont, p.outcomeRow);
    p.outcomeText->setObjectName(QStringLiteral("approval-outcome-text"));
    p.outcomeText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    hideFromAccessibility(*p.outcomeText);
    outcomeRow->addWidget(p.outcomeText, 1, Qt::AlignVCenter);
    outcomeLayout->addWidget(p.outcomeRow);
    column->addWidget(p.outcomeBlock);

    // Must stay last: refresh() dereferences the parts made above without null checks, and it also
    // sets the first visibility of each optional block.
    refresh();
}

// Defined here and not in the header because unique_ptr needs the complete Parts type to delete
// it.
ApprovalBlock::~ApprovalBlock() = default;

QString ApprovalBlock::accessibilityLabel(const AlongsideApproval &approval)
{
    return QStringLiteral("Approval from ") + approval.threadTitle + QStringLiteral(" in ") + approval.wyrleName;
}

// Equal inputs return early, so a host may call this freely. The disclosure flag is not part of
// the inputs, so an open card stays open when they change.
void ApprovalBlock::setInputs(ApprovalBlockInputs inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    refresh();
}

// Refreshes without comparing, since std::function objects can't be compared with each other. What
// can change on the card is the write link, which shows while asking if onWrite is set.
void ApprovalBlock::setActions(ApprovalBlockActions actions)
{
    m_actions = std::move(actions);
    refresh();
}

void ApprovalBlock::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    refreshControls();
}

void ApprovalBlock::setAccessibilityTextSize(bool accessibilityTextSize)
{
    if (accessibilityTextSize == m_accessibilityTextSize)
        return;
    m_accessibilityTextSize = accessibilityTextSize;
    refreshControls();
}

// Runs inside the Details button's own click. The flag is not part of the controls' key, so the
// refresh leaves that button alive and just changes its symbol and expanded state.
void ApprovalBlock::toggleDetails()
{
    m_showsDetails = !m_showsDetails;
    refresh();
}

// Brings the whole card up to date from m_inputs, m_actions and the flags. It can be repeated at
// any time, because the parts that are costly to replace check their keys first.
void ApprovalBlock::refresh()
{
    const AlongsideApproval &approval = m_inputs.approval;
    setAccessibleName(accessibilityLabel(approval));
    refreshSource();
    m_parts->question->setText(approval.question);
    setInk(*m_parts->question, StoneColor::text);
    refreshSummary();
    refreshTool();
    refreshControls();
    refreshOutcome();
}

QString ApprovalBlock::anotherThreadText()
{
    return QStringLiteral("From another thread: ");
}

void ApprovalBlock::refreshSource()
{
    const AlongsideApproval &approval = m_inputs.approval;
    // These colours are written into the markup as fixed values, so they do not follow a palette
    // change by themselves; the line has to be built again.
    const QColor secondary = stoneColor(StoneColor::textSecondary, *this);
    const QString elsewhere =
        m_inputs.fromAnotherThread ? colouredSpan(anotherThreadText(), secondary, false) : QString();
    // Names are data: escaped inside the line's own markup.
    m_parts->source->setText(elsewhere
        + colouredSpan(approval.threadTitle, stoneColor(StoneColor::textTertiary, *this), true)
        + colouredSpan(QStringLiteral(" in ") + approval.wyrleName, secondary, false));
}

// Shows the summary in one of three forms: a plan, a text fitted to a height, or plain text that
// is a single elided line while collapsed. The widget is kept as long as form, text and bound are
// the same.
void ApprovalBlock::refreshSummary()
{
    Parts &p = *m_parts;
    const AlongsideApproval &approval = m_inputs.approval;
    p.summaryBlock->setVisible(approval.summary.has_value());
    if (!approval.summary) {
        // Widget, pointer and key are cleared together. If the key stayed, the same summary coming
        // back would match it, and setInk would then dereference a null pointer.
        delete p.summary;
        p.summary = nullptr;
        p.summaryKey.reset();
        return;
    }
    const SummaryForm form = approvalblock::summaryFormFor(m_showsDetails, approval.isPlan, m_inputs.maxTextHeight);
    // The text form alone goes through summaryText; plans and fitted texts get the summary
    // unchanged.
    const QString text = form == SummaryForm::text
        ? approvalblock::summaryText(*approval.summary, m_showsDetails, approval.isPlan)
        : *approval.summary;
    // A plan without maxTextHeight gets 240, and with a maxTextHeight of 120 it gets 120. For the
    // other forms a missing height becomes 0, and the text form doesn't use the bound at all.
    const int bound = form == SummaryForm::plan ? m_inputs.maxTextHeight.value_or(defaultPlanHeight)
                                                : m_inputs.maxTextHeight.value_or(0);
    // Collapsed text is one line; the key tells the two text forms apart.
    const auto key = std::make_tuple(form, text, form == SummaryForm::text ? int(m_showsDetails) : bound);
    // An empty key equals no value, so the first summary is always built. On a match just the
    // colour is renewed, as the palette may have changed.
    if (p.summaryKey == key) {
        setInk(*p.summary, StoneColor::textTertiary);
        return;
    }
    // Deleted at once, unlike the old controls below: no handler of this class is connected to the
    // summary, so no signal from it can be in progress here.
    delete p.summary;
    p.summaryKey = key;
    switch (form) {
    case SummaryForm::plan:
        p.summary = new PlanText(text, bound, p.summaryBlock);
        break;
    case SummaryForm::fitted: {
        QLabel *label = plainLabel(appFootnote(this), nullptr);
        label->setText(text);
        p.summary = new FittedText(label, bound, p.summaryBlock);
        break;
    }
    case SummaryForm::text:
        if (m_showsDetails) {
            QLabel *label = plainLabel(appFootnote(this), p.summaryBlock);
            label->setText(text);
            p.summary = label;
        } else {
            auto *label = new ApprovalElidedLabel(p.summaryBlock);
            label->setFont(appFootnote(this));
            // The accessible name holds the whole text, even when the visible line is cut short.
            label->setAccessibleName(text);
            label->setFullText(text);
            p.summary = label;
        }
        break;
    }
    p.summary->setObjectName(QStringLiteral("approval-summary"));
    setInk(*p.summary, StoneColor::textTertiary);
    p.summaryLayout->addWidget(p.summary);
}

void ApprovalBlock::refreshTool()
{
    Parts &p = *m_parts;
    const AlongsideApproval &approval = m_inputs.approval;
    // Three conditions must hold together: details are open, the approval is still asking, and it
    // names a tool. Once settled, the tool line goes even if details stay open.
    const bool shown =
        m_showsDetails && m_inputs.phase.kind == AlongsideApprovalsPhase::Kind::asking && approval.toolName.has_value();
    p.toolBlock->setVisible(shown);
    p.tool->setText(QStringLiteral("Tool: ") + approval.toolName.value_or(QString()));
    setInk(*p.tool, StoneColor::textTertiary);
}

// Updates the controls in two stages: replace the buttons if their key changed, then apply the
// state that changes more often. It runs to the end for a settled approval too, where the controls
// are hidden but kept current.
void ApprovalBlock::refreshControls()
{
    Parts &p = *m_parts;
    const AlongsideApproval &approval = m_inputs.approval;
    const bool asking = m_inputs.phase.kind == AlongsideApprovalsPhase::Kind::asking;
    const bool disabled = m_inputs.actionsDisabled;
    p.controlsBlock->setVisible(asking);
    p.writeBlock->setVisible(asking && bool(m_actions.onWrite));
    p.errorBlock->setVisible(asking && m_inputs.errorText.has_value());

    p.write->setEnabled(!disabled);
    p.write->setAccessibleName(QStringLiteral("Write an answer: ") + approval.question);
    p.error->setText(m_inputs.errorText.value_or(QString()));
    setInk(*p.error, StoneColor::error);

    const Controls kind = approvalblock::controlsFor(approval);
    const bool hasDetails = approval.summary.has_value() || approval.toolName.has_value();
    // Holds what decides which buttons exist and what they say; the question is in it because it
    // ends each accessible name. Error text, the disabled flag, the phase and the disclosure flag
    // are left out on purpose of keeping the buttons, and with them the keyboard focus, when just
    // those change.
    const auto key =
        std::make_tuple(kind, approval.answers, approval.choices, approval.canApprove, approval.question, hasDetails);
    if (p.controlsKey != key) {
        p.controlsKey = key;
        if (p.controls) {
            // An answer of the old buttons may be what brought these inputs.
            p.controls->setParent(nullptr);
            // Deletion waits for the event loop, so a button whose clicked signal is still being
            // delivered outlives its handler. Clearing the parent beforehand already takes the old
            // controls out of the layout.
            p.controls->deleteLater();
        }
        QList<QAbstractButton *> buttons;
        // Makes a button without a parent and collects it in the list that is handed to
        // ApprovalBlockControls below. The order of the calls is therefore the order in that list.
        const auto styled = [&](const QString &label, bool primary, const QString &name,
                                const QString &accessible) -> QAbstractButton * {
            QAbstractButton *button = primary
                ? static_cast<QAbstractButton *>(new PrimaryButton(label, kApprovalButtonRadius))
                : static_cast<QAbstractButton *>(new SecondaryButton(label, kApprovalButtonRadius));
            button->setObjectName(name);
            button->setAccessibleName(accessible);
            buttons.append(button);
            return button;
        };
        const QString question = QStringLiteral(": ") + approval.question;
        // The primary kind uses the approval's own answers if it has any and falls back to Approve
        // and Deny if the list is empty. The answers kind never falls back.
        const bool answerButtons =
            kind == Controls::answers || (kind == Controls::primary && !approval.answers.isEmpty());
        if (answerButtons) {
            for (const ApprovalCardAction &action : approval.answers) {
                QAbstractButton *button = styled(action.label, action.isPrimary, action.id, action.label + question);
                // The action is captured by value, because the loop variable refers into m_inputs,
                // which a later setInputs replaces while the button may live on.
                connect(button, &QAbstractButton::clicked, this, [this, action] {
                    if (m_actions.onAnswer)
                        m_actions.onAnswer(action);
                });
            }
        } else if (kind == Controls::choices) {
            for (const QString &choice : approval.choices) {
                QAbstractButton *button = styled(choice, false, QStringLiteral("choice-") + choice, choice + question);
                connect(button, &QAbstractButton::clicked, this, [this, choice] {
                    if (m_actions.onChoose)
                        m_actions.onChoose(choice);
                });
            }
        } else {
            // Deny is always made in this branch, Approve just when allowed: with canApprove false
            // the card offers Deny alone.
            if (approval.canApprove) {
                QAbstractButton *approve = styled(QStringLiteral("Approve"), true, QStringLiteral("approve"),
                    QStringLiteral("Approve") + question);
                connect(approve, &QAbstractButton::clicked, this, [this] {
                    if (m_actions.onApprove)
                        m_actions.onApprove();
                });
            }
            QAbstractButton *deny =
                styled(QStringLiteral("Deny"), false, QStringLiteral("deny"), QStringLiteral("Deny") + question);
            connect(deny, &QAbstractButton::clicked, this, [this] {
                if (m_actions.onDeny)
                    m_actions.onDeny();
            });
        }
        // Cleared before the test because the old toggle belonged to the replaced controls; left
        // as it was, it would be used again further down.
        p.details = nullptr;
        if (hasDetails) {
            p.details = new CardTextButton(QStringLiteral("Details"), appFootnote(this), StoneColor::textTertiary);
            p.details->setObjectName(QStringLiteral("details"));
            connect(p.details, &QAbstractButton::clicked, this, &ApprovalBlock::toggleDetails);
        }
        p.controls = new ApprovalBlockControls(kind, buttons, p.details, p.controlsBlock);
        p.controlsLayout->addWidget(p.controls);
    }
    // Applied on each pass, to kept and new buttons alike. The Details toggle was never added to
    // the list, so it stays usable while answers are disabled.
    for (QAbstractButton *button : p.controls->buttons())
        button->setEnabled(!disabled);
    if (p.details) {
        p.details->setTrailingSymbol(m_showsDetails ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
        p.details->setExpanded(m_showsDetails);
    }
    // New controls don't know the two environment flags yet, so they are passed on after any
    // rebuild. This is also why setCompact and setAccessibilityTextSize need no more than
    // refreshControls().
    p.controls->setEnvironment(m_compact, m_accessibilityTextSize);
}

// While asking, the block is just hidden and the outcome is not read; texts from an earlier
// outcome may remain in it until the next settled phase overwrites them.
void ApprovalBlock::refreshOutcome()
{
    Parts &p = *m_parts;
    const bool settled = m_inputs.phase.kind != AlongsideApprovalsPhase::Kind::asking;
    p.outcomeBlock->setVisible(settled);
    if (!settled)
        return;
    const approvalblock::OutcomeLine line = approvalblock::outcomeLine(m_inputs.phase.outcome);
    p.outcomeText->setText(line.text);
    setInk(*p.outcomeText, StoneColor::textTertiary);
    p.outcomeRow->setAccessibleName(line.text);
    p.outcomeSymbol->setVisible(line.symbol.has_value());
    if (line.symbol) {
        // The symbol's side follows the font: a cap height of 9 gives 11. The pixmap is requested
        // for the device pixel ratio, so at a ratio of 2 it can hold 22 pixels a side and still
        // cover 11 units.
        const int side = QFontMetrics(p.outcomeText->font()).capHeight() + 2;
        p.outcomeSymbol->setFixedSize(side, side);
        p.outcomeSymbol->setPixmap(symbolIcon(*line.symbol, stoneColor(StoneColor::accent, *this))
                                       .pixmap(QSize(side, side), devicePixelRatioF()));
        p.outcomeSymbol->setProperty("symbol", *line.symbol);
    } else {
        // Setting an invalid QVariant removes the dynamic property, so no name from an earlier
        // outcome is left behind.
        p.outcomeSymbol->setProperty("symbol", QVariant());
    }
}

// A full refresh is needed because the source line's markup and the outcome pixmap contain
// resolved colours. It doesn't call itself again: the inks are set on child widgets, and their
// palette changes travel down to their children, not up to the card.
void ApprovalBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ApprovalBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintApprovalCardFrame(painter, *this);
}

} // namespace quorell
