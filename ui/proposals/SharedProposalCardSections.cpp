/*
 * Builds the upper part of a card as a fixed picture of one SharedProposal: labels are filled once
 * and not updated, so a changed card needs a new set. One builder per section makes a container
 * under the given parent, stacks its labels in it and returns it for the caller to place. Many
 * groups also collect their lines in a list that feeds both the labels and the accessible name,
 * which keeps what is seen and what is read alike. Since the widgets hang below the returned one,
 * deleting that one removes them all.
 */
#include "ui/proposals/SharedProposalCardSections.h"

#include "models/tasks/SharedProposal.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/proposals/SharedProposalCardText.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A vertical stack without margins.
QVBoxLayout *proposalCardStack(QWidget &widget, int spacing)
{
    // Constructing the layout with the widget installs it there. A widget takes only one layout,
    // so call this once per widget.
    auto *stack = new QVBoxLayout(&widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// A group read by assistive technology as one element, named by its lines.
void proposalCardReadAsOne(QWidget &group, const QStringList &lines)
{
    // The lines "A" and "B" give the name "A, B". Pass them in reading order.
    group.setAccessibleName(lines.join(QStringLiteral(", ")));
}

QLabel *proposalCardSectionHeading(const QString &text, QWidget &parent)
{
    return screenHeading(text, appSubheadlineMedium(&parent), StoneColor::text, Qt::AlignLeft, &parent);
}

QWidget *proposalCardHeader(const SharedProposal &card, QWidget &parent)
{
    auto *header = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*header, 4);
    // The first two lines are present for every card and are used below by index; a closing line
    // joins them only if the card has one.
    QStringList lines{proposalcard::headerLine(card), card.statusText()};
    stack->addWidget(screenLabel(lines[0], appCaption(&parent), StoneColor::textSecondary, Qt::AlignLeft, header));
    QLabel *status = screenLabel(lines[1], appFont(&parent, TextStyle::body, FontWeight::semibold), StoneColor::text,
        Qt::AlignLeft, header);
    status->setObjectName(QStringLiteral("proposal-status"));
    stack->addWidget(status);
    if (const std::optional<QString> closing = proposalcard::closingLine(card)) {
        stack->addWidget(screenLabel(*closing, appFootnote(&parent), StoneColor::textTertiary, Qt::AlignLeft, header));
        // Added to the list as well as to the layout, or the accessible name would lack the line
        // that is shown.
        lines.append(*closing);
    }
    proposalCardReadAsOne(*header, lines);
    return header;
}

// The title gets its label even when empty, while an empty summary or body gets none, so it leaves
// no gap of 8 pixels behind.
QWidget *proposalCardContent(const SharedProposalContent &content, QWidget &parent)
{
    auto *section = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*section, 8);
    QLabel *title = screenHeading(content.title, appHeadline(&parent), StoneColor::text, Qt::AlignLeft, section);
    title->setObjectName(QStringLiteral("proposal-title"));
    stack->addWidget(title);
    if (!content.summary.isEmpty()) {
        stack->addWidget(screenLabel(content.summary, appFont(&parent, TextStyle::body, FontWeight::semibold),
            StoneColor::text, Qt::AlignLeft, section));
    }
    if (!content.body.isEmpty()) {
        QLabel *body = screenLabel(content.body, appBody(&parent), StoneColor::text, Qt::AlignLeft, section);
        // Lets the reader select and copy the body with the mouse or the keyboard.
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        stack->addWidget(body);
    }
    return section;
}

// Needs card.content, which it dereferences; the caller gets here only when it is set and has
// assignments. An empty list would leave a heading with nothing below it.
QWidget *proposalCardResponsibilities(const SharedProposal &card, QWidget &parent)
{
    auto *section = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*section, 8);
    stack->addWidget(proposalCardSectionHeading(QStringLiteral("Responsibilities"), *section));
    // Decided once for the card, so its rows either all show an agent line or all lack one.
    const bool agentLines = proposalcard::showsAgentLines(card);
    for (const SharedProposalAssignment &assignment : card.content->assignments) {
        auto *row = new QWidget(section);
        QVBoxLayout *lines = proposalCardStack(*row, 2);
        // Collects the row's lines in reading order: person and responsibility first, then the
        // agent line and the start line where they apply.
        QStringList read{assignment.userName + QStringLiteral(": ") + assignment.responsibility};
        lines->addWidget(screenLabel(read[0], appBody(&parent), StoneColor::text, Qt::AlignLeft, row));
        if (agentLines)
            read.append(assignment.agentLine());
        if (const std::optional<QString> started = assignment.startLine())
            read.append(*started);
        // Starts at 1 because read[0] already has its larger label. With an agent line and a start
        // line the list holds three entries and two small labels are added; with neither it holds
        // one and the loop adds none.
        for (qsizetype index = 1; index < read.size(); ++index) {
            lines->addWidget(
                screenLabel(read[index], appFootnote(&parent), StoneColor::textTertiary, Qt::AlignLeft, row));
        }
        proposalCardReadAsOne(*row, read);
        stack->addWidget(row);
    }
    return section;
}

// Stands in for the content and responsibilities when the card carries no content.
QWidget *proposalCardUnavailable(std::function<void()> retryOpening, QWidget &parent)
{
    auto *section = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*section, 8);
    QLabel *text = screenLabel(
        QStringLiteral("This device can't open the text of this proposal yet. Its key may still be syncing."),
        appBody(&parent), StoneColor::textTertiary, Qt::AlignLeft, section);
    text->setObjectName(QStringLiteral("proposal-content-unavailable"));
    stack->addWidget(text);
    auto *retry = new SecondaryButton(QStringLiteral("Try Opening Proposal Again"), 8, section);
    retry->setAutoDefault(false);
    // The connection stores the callback and has the section as its context, so the callback can't
    // run once the section is deleted. Whatever it captures must live at least as long as the
    // section.
    QObject::connect(retry, &QPushButton::clicked, section, std::move(retryOpening));
    stack->addWidget(retry, 0, Qt::AlignLeft);
    return section;
}

QWidget *proposalCardApprovals(const SharedProposal &card, QWidget &parent)
{
    auto *section = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*section, 8);
    stack->addWidget(proposalCardSectionHeading(QStringLiteral("Approvals"), *section));
    // Makes the symbol slightly larger than the text beside it: a body font of 15 pixels gives a
    // square of 19. This relies on appBody setting its size in pixels, as QFont::pixelSize()
    // returns -1 for a font sized in points.
    const int symbolSide = appBody(&parent).pixelSize() + 4;
    for (const SharedProposalApprover &approver : card.approvers) {
        auto *row = new QWidget(section);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *symbol = new QLabel(row);
        symbol->setPixmap(
            symbolIcon(proposalcard::approverSymbol(card, approver), stoneColor(StoneColor::textSecondary, parent))
                .pixmap(symbolSide, symbolSide));
        // The row's accessible name already gives the approver and the state in words, so the
        // picture would add only noise.
        hideFromAccessibility(*symbol);
        line->addWidget(symbol, 0, Qt::AlignVCenter);
        // For an author the list ends up as name, "Author", state; for others as name, state. Each
        // label takes the entry just added, so the order of appending is also the order on screen.
        QStringList read{proposalcard::approverName(card, approver)};
        line->addWidget(screenLabel(read[0], appBody(&parent), StoneColor::text, Qt::AlignLeft, row), 0,
            Qt::AlignVCenter);
        if (approver.isAuthor) {
            read.append(QStringLiteral("Author"));
            line->addWidget(
                screenLabel(read.last(), appCaption(&parent), StoneColor::textSecondary, Qt::AlignLeft, row), 0,
                Qt::AlignVCenter);
        }
        // The stretch pushes the state to the right edge. In a narrow row it can shrink to
        // nothing, and the fixed spacing after it still keeps 8 pixels before the state.
        line->addStretch(1);
        line->addSpacing(8);
        read.append(approver.stateLabel(card));
        QLabel *state = screenLabel(read.last(), appFootnote(&parent), StoneColor::textTertiary, Qt::AlignRight, row);
        // Keeps the state on one line, however narrow the row.
        state->setWordWrap(false);
        line->addWidget(state, 0, Qt::AlignVCenter);
        proposalCardReadAsOne(*row, read);
        stack->addWidget(row);
    }
    return section;
}

// Expects at least one comment, since the heading is added regardless; the caller skips the
// section for an empty list.
QWidget *proposalCardComments(const QList<proposalcard::Comment> &comments, QWidget &parent)
{
    auto *section = new QWidget(&parent);
    QVBoxLayout *stack = proposalCardStack(*section, 8);
    stack->addWidget(proposalCardSectionHeading(QStringLiteral("Comments"), *section));
    for (const proposalcard::Comment &comment : comments) {
        auto *row = new QWidget(section);
        QVBoxLayout *lines = proposalCardStack(*row, 2);
        lines->addWidget(
            screenLabel(comment.heading, appCaption(&parent), StoneColor::textSecondary, Qt::AlignLeft, row));
        lines->addWidget(screenLabel(comment.text, appBody(&parent), StoneColor::text, Qt::AlignLeft, row));
        // Heading and text are joined, so a comment is read together with the line above it.
        proposalCardReadAsOne(*row, {comment.heading, comment.text});
        stack->addWidget(row);
    }
    return section;
}

} // namespace

// The result is owned by parent but sits in no layout yet; the caller inserts it. The callback is
// used only if the card has no content and is otherwise dropped.
QWidget *makeSharedProposalCardSections(const SharedProposal &card, std::function<void()> retryOpening, QWidget *parent)
{
    auto *sections = new QWidget(parent);
    QVBoxLayout *stack = proposalCardStack(*sections, 16);
    stack->addWidget(proposalCardHeader(card, *sections));
    // Responsibilities are part of the content, so they are reached only inside this branch.
    // Approvals and comments are built from the card itself and appear in both cases.
    if (card.content) {
        stack->addWidget(proposalCardContent(*card.content, *sections));
        if (!card.content->assignments.isEmpty())
            stack->addWidget(proposalCardResponsibilities(card, *sections));
    } else {
        stack->addWidget(proposalCardUnavailable(std::move(retryOpening), *sections));
    }
    stack->addWidget(proposalCardApprovals(card, *sections));
    const QList<proposalcard::Comment> comments = proposalcard::comments(card);
    if (!comments.isEmpty())
        stack->addWidget(proposalCardComments(comments, *sections));
    return sections;
}

} // namespace quorell
