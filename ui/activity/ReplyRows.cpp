/*
 * Draws the rows of agent replies, finished ones and ones with a problem, as a column: first what
 * opens the thread, then optional error lines. makeFinishedRow and makeProblemRow take a fitting
 * reused ActivityReplyRow or start a new one, find its parts by object name or type, add what is
 * missing and update the rest from the page model. A part's place follows from its insertion index
 * or from when it was first created. Clicks return to the page model through replyRowOpen.
 */
#include "ui/activity/ActivityRows.h"

#include "models/activity/ActivityResponse.h"
#include "ui/activity/ActivityCard.h"
#include "ui/activity/ActivityRowButton.h"
#include "ui/composer/ProviderSetupCard.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace quorell {

namespace {

// A reply's row: what opens its thread, then the line under it. Kept as a
// column so the next redraw finds its parts by name.
class ActivityReplyRow final : public QWidget
{
public:
    explicit ActivityReplyRow(QWidget *parent)
        : QWidget(parent)
        , m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(8);
    }

    QVBoxLayout *column() const { return m_column; }

    // The line under the row: the failed opening's notice, or a resend's
    // error; hidden without text.
    QLabel *noticeLine(const QString &name)
    {
        if (auto *line = findChild<QLabel *>(name))
            return line;
        // Made on the first request and appended, so these lines stand in the order in which they
        // were first asked for. Later calls return the same label and keep its place.
        auto *line = timelineRowLabel(appFootnote(this), StoneColor::error, this);
        line->setObjectName(name);
        line->setWordWrap(true);
        m_column->addWidget(line);
        return line;
    }

private:
    QVBoxLayout *m_column;
};

void replyRowShowLine(QLabel &line, const std::optional<QString> &text)
{
    line.setText(text.value_or(QString()));
    // A text that is present but empty still shows the line; only nullopt hides it.
    line.setVisible(text.has_value());
}

std::function<void()> replyRowOpen(ActivityPageModel &page, const ActivityAgentReply &reply)
{
    // The reply is copied and the page held weakly, so a click after a redraw still has its data
    // and one after the page's end does nothing.
    return [model = QPointer<ActivityPageModel>(&page), reply] {
        if (model)
            model->openReplyThread(reply);
    };
}

// The reply's card as a row button named name, made at index of the row's
// column, then updated; the glyph is made when wanted and missing.
ActivityRowButton *replyRowCardButton(ActivityReplyRow &row, const QString &name, int index,
    const ActivityCardContents &contents, bool wantsGlyph,
    const std::function<QWidget *(const QWidget *context)> &makeGlyph)
{
    // The name passed in carries the thread id, so a row may be reused only for the same thread.
    // With another id the search finds nothing and a second card is inserted next to the old one.
    auto *button = row.findChild<ActivityRowButton *>(name);
    ActivityCard *card = button ? button->findChild<ActivityCard *>() : nullptr;
    if (!card) {
        button = new ActivityRowButton(false, &row);
        button->setObjectName(name);
        card = new ActivityCard(nullptr, contents, button);
        button->addContent(card);
        row.column()->insertWidget(index, button);
    }
    card->setContents(contents);
    // A glyph that is present and still wanted stays as it is, so redraws do not rebuild it.
    if (wantsGlyph && !card->glyph())
        card->setGlyph(makeGlyph(card));
    else if (!wantsGlyph)
        card->setGlyph(nullptr);
    button->setAccessibleName(card->accessibleText());
    return button;
}

// The warning triangle of a problem card, in the caption's size.
QLabel *replyRowProblemGlyph(const QWidget *context)
{
    auto *glyph = new QLabel;
    const int side = QFontMetrics(appCaption(context)).height();
    glyph->setFixedSize(side, side);
    followColorScheme(*glyph, [glyph, side](ColorScheme scheme) {
        glyph->setPixmap(
            symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, scheme)).pixmap(side, side));
    });
    return glyph;
}

} // namespace

QWidget *makeFinishedRow(const ActivityAgentReply &reply, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    ActivityPageModel &page = context.page;
    // ActivityReplyRow has no Q_OBJECT macro, so qobject_cast is no option here. The dynamic_cast
    // gives null for null and for another kind of widget.
    auto *row = dynamic_cast<ActivityReplyRow *>(reused);
    if (!row)
        row = new ActivityReplyRow(parent);
    const QString name = QStringLiteral("activity-finished:") + reply.threadId;
    // The dot goes once the thread was opened from here; the card keeps an
    // empty glyph column.
    ActivityRowButton *button = replyRowCardButton(*row, name, 0, page.finishedCard(reply),
        !page.isOpened(reply.threadId), [](const QWidget *) { return new ActivityDot; });
    button->setAction(replyRowOpen(page, reply));
    replyRowShowLine(*row->noticeLine(QStringLiteral("activityUnopenedNotice")),
        page.unopenedThreadNotice(reply.threadId));
    return row;
}

QWidget *makeProblemRow(const ActivityAgentReply &reply, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    ActivityPageModel &page = context.page;
    // Decides the kind of card: with a value the row gets a ProviderSetupCard, without one an
    // ordinary problem card with the warning glyph.
    std::optional<ProviderSetupCardInputs> setup = page.problemSetupCard(reply);
    auto *row = dynamic_cast<ActivityReplyRow *>(reused);
    // A reply whose card changed kind is drawn afresh.
    if (row && row->property("setupCard").toBool() != setup.has_value())
        row = nullptr;
    if (!row) {
        row = new ActivityReplyRow(parent);
        // Remembers the kind the row was built for, for the test above on the next draw. Without
        // it the property would read as false, and a row with a setup card would be rebuilt on
        // every draw.
        row->setProperty("setupCard", setup.has_value());
        auto *headline = new ActivityRowButton(false, row);
        headline->setObjectName(QStringLiteral("activityProblemHeadline"));
        headline->setAccessibleDescription(QStringLiteral("Opens the thread"));
        auto *text = new QLabel;
        text->setObjectName(QStringLiteral("activityProblemHeadlineText"));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setFont(appFootnote(headline));
        followColorScheme(*text, [text](ColorScheme scheme) {
            QPalette palette = text->palette();
            palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textTertiary, scheme));
            text->setPalette(palette);
        });
        headline->addContent(text);
        row->column()->addWidget(headline);
    }

    auto *headline = row->findChild<ActivityRowButton *>(QStringLiteral("activityProblemHeadline"));
    // Both names go into the template in a single arg call below, so a title that contains "%2" is
    // kept as text. Chained calls would put the wyrle name there.
    const QString title = page.problemTitle(reply);
    const QString wyrle = page.replyWyrleName(reply);
    // Names come from outside: escaped, so only the bold is markup.
    headline->findChild<QLabel *>()->setText(
        QStringLiteral("<b>%1</b> in %2").arg(title.toHtmlEscaped(), wyrle.toHtmlEscaped()));
    headline->setAccessibleName(title + QStringLiteral(" in ") + wyrle);
    headline->setAction(replyRowOpen(page, reply));

    if (setup) {
        auto *card = row->findChild<ProviderSetupCard *>();
        // Without a readiness service no setup card is made, and the row keeps just its headline
        // and error lines.
        if (!card && page.services().providerReadiness) {
            card = new ProviderSetupCard({*page.services().providerReadiness, page.services().clock}, row);
            // Index 1 keeps the card directly below the headline even when it is added on a later
            // draw, after the error lines are already in the column.
            row->column()->insertWidget(1, card);
        }
        if (card)
            card->setInputs(*std::move(setup));
        replyRowShowLine(*row->noticeLine(QStringLiteral("activityRetryError")),
            page.providerRetryError(reply.threadId));
    } else {
        ActivityRowButton *button = replyRowCardButton(*row, QStringLiteral("activity-problem:") + reply.threadId, 1,
            page.problemCard(reply), true, replyRowProblemGlyph);
        button->setAction(replyRowOpen(page, reply));
    }
    replyRowShowLine(*row->noticeLine(QStringLiteral("activityUnopenedNotice")),
        page.unopenedThreadNotice(reply.threadId));
    return row;
}

} // namespace quorell
