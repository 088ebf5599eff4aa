/*
 * Derives the texts of one message from its fields: the spoken label and hint, the token usage,
 * the note under a message sent into a running turn, and the task drafts. accessibilityLabel joins
 * speakerLabel, sentIntoRunText, spokenContent and tokenUsageText into one run of sentences.
 * Nothing is cached, so a changed field shows at the next read.
 */
#include "models/timeline/MessageBubbleViewModel.h"

#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/timeline/TaskDrafts.h"

#include <QtCore/QStringList>

namespace quorell {
namespace {

// Each whitespace-delimited word with its first letter in title case and the
// rest in lower case: "SYSTEM" reads "System".
QString capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Whitespace is copied as it stands, so runs of spaces and line breaks between words
        // survive.
        if (text::isWhitespaceOrNewline(text[i].unicode())) {
            result.append(text[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text::isWhitespaceOrNewline(text[end].unicode()))
            ++end;
        const QStringView word = QStringView(text).sliced(i, end - i);
        // A letter outside the basic plane takes two UTF-16 units. Taking only the first would
        // split the pair and spoil the letter.
        const qsizetype firstWidth = word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
        const char32_t first = QChar::toTitleCase(word.first(firstWidth).toUcs4().value(0));
        result.append(QString::fromUcs4(&first, 1));
        result.append(word.sliced(firstWidth).toString().toLower());
        i = end;
    }
    return result;
}

QString countedSentence(qsizetype count, const char *singular, const char *plural)
{
    return QStringLiteral("Contains %1 %2.").arg(count).arg(QLatin1String(count == 1 ? singular : plural));
}

} // namespace

// The role is matched without regard to case or outer whitespace, so " USER " is a user message.
// senderName counts only for a user and agentRole only for an assistant, and a blank name adds
// nothing. Another role is named by its own words, and a blank one gives plain "Message".
QString MessageBubbleViewModel::speakerLabel(const QString &role, const std::optional<QString> &agentRole,
    const std::optional<QString> &senderName)
{
    const QString trimmedRole = text::trimWhitespaceAndNewlines(role);
    const QString normalizedRole = trimmedRole.toLower();
    const auto withAuthor = [](const QString &kind, const std::optional<QString> &author) {
        const std::optional<QString> name = text::trimmedNonEmpty(author);
        return name ? kind + QStringLiteral(". From ") + *name : kind;
    };
    if (normalizedRole == QLatin1String("user"))
        return withAuthor(QStringLiteral("User message"), senderName);
    if (normalizedRole == QLatin1String("assistant"))
        return withAuthor(QStringLiteral("Assistant message"), agentRole);
    if (trimmedRole.isEmpty())
        return QStringLiteral("Message");
    return capitalizedWords(trimmedRole) + QStringLiteral(" message");
}

// Content made only of whitespace collapses to nothing and is spoken as empty.
QString MessageBubbleViewModel::spokenContent(const QString &content)
{
    const QString spoken = text::collapsedWhitespace(content);
    return spoken.isEmpty() ? QStringLiteral("Empty message.") : spoken;
}

// Only an absent count gives no text: a stored 0 reads "Token usage: 0 tokens".
std::optional<QString> MessageBubbleViewModel::tokenUsageText() const
{
    if (!tokens)
        return std::nullopt;
    return QStringLiteral("Token usage: %1 %2")
        .arg(*tokens)
        .arg(*tokens == 1 ? QStringLiteral("token") : QStringLiteral("tokens"));
}

// The first state that holds wins, so a pending send hides a late outcome, and a late outcome
// hides the chance of a later answer. The last sentence serves when none of them holds.
QString MessageBubbleViewModel::sentIntoRunText(const QString &agentName) const
{
    if (origin->sentIntoRunPending)
        return QStringLiteral("Sending to ") + agentName + QChar(0x2026);
    if (origin->sentIntoRunLate == SentIntoRunLate::notDelivered)
        return QStringLiteral("Not delivered: ") + agentName + QStringLiteral(" had already finished.");
    if (origin->sentIntoRunLate == SentIntoRunLate::sendingAsNew)
        return QStringLiteral("Not delivered: ") + agentName
            + QStringLiteral(" had already finished. Sending it as a new message.");
    if (origin->sentIntoRunMayAnswerNext)
        return agentName + QStringLiteral(" may see this between steps, or answer it next.");
    return agentName + QStringLiteral(" sees this between steps, and may reply or just act on it.");
}

// The parts come in a fixed order, as in "User message. From Ana. Asked from Slack. Hello. Token
// usage: 3 tokens."
QString MessageBubbleViewModel::accessibilityLabel() const
{
    QString base = speakerLabel(role, agentRole, origin->senderName);
    if (origin->isFromSlack)
        base += QStringLiteral(". Asked from Slack");
    if (origin->sentIntoRunAgentName)
        base += QStringLiteral(". ") + sentIntoRunText(*origin->sentIntoRunAgentName);
    base += QStringLiteral(". ") + spokenContent(content);
    const std::optional<QString> usage = tokenUsageText();
    if (!usage)
        return base;
    // Content that ends in a full stop gets only a space, so "Done." is not followed by a second
    // stop.
    const QString separator = base.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
    return base + separator + *usage + QLatin1Char('.');
}

// An empty list of attachments or images counts like a missing one. When no sentence applies the
// result is absent and not an empty text.
std::optional<QString> MessageBubbleViewModel::accessibilityHint() const
{
    QStringList sentences;
    if (origin->parentMessageId)
        sentences.append(QStringLiteral("This message is a reply."));
    if (attachments && !attachments->isEmpty())
        sentences.append(countedSentence(attachments->size(), "attachment", "attachments"));
    if (images && !images->isEmpty())
        sentences.append(countedSentence(images->size(), "image", "images"));
    // Compared as stored: only the exact "user" hides the timestamp.
    if (createdAt && role != QLatin1String("user"))
        sentences.append(QStringLiteral("Timestamp is shown under the reply."));
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

QList<CreateTaskDraft> MessageBubbleViewModel::taskDrafts() const
{
    // The qualifier is needed: inside the class the bare name finds this method, which takes no
    // argument.
    return quorell::taskDrafts(content);
}

// The role is trimmed before it is compared but the author type is only lowercased, so an author
// type with outer spaces does not match. authorId and authorType are tested for presence before
// they are read.
bool MessageBubbleViewModel::canCreateTasks() const
{
    // Only a trusted agent's final reply may become tasks; the parse runs last.
    return text::trimWhitespaceAndNewlines(role).toLower() == QLatin1String("assistant") && text::isUuid(messageId)
        && origin->authorId && text::isUuid(*origin->authorId) && origin->authorType
        && origin->authorType->toLower() == QLatin1String("agent") && origin->isTrustedTaskSource && !isIntermediate
        && !isError && !taskDrafts().isEmpty();
}

} // namespace quorell
