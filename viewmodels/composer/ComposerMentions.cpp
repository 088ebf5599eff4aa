/*
 * Follows an "@" being typed and offers the agents and people whose names match.
 * updateMentionState() reads the text through the accessor and derives the state; the suggestion
 * lists are then filtered from that state at each call. insertMention() writes the completed name
 * back and closes the panel. The state is not refreshed by itself, so the owner calls
 * updateMentionState() after the text or the mentionables change.
 */
#include "viewmodels/composer/ComposerMentions.h"

#include "base/text/Whitespace.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

QString composerMentionsLoweredQuery(const MentionState &state)
{
    return text::trimWhitespaceAndNewlines(state.query).toLower();
}

template <typename T, typename Name>
QList<T> composerMentionsMatches(const MentionState &state, const QList<T> &candidates, Name name)
{
    if (!state.showSuggestions)
        return {};
    const QString query = composerMentionsLoweredQuery(state);
    QList<T> matches;
    for (const T &candidate : candidates) {
        // The first matches in list order win, and agents and people are each limited on their
        // own.
        if (matches.size() == mentionSuggestionLimit)
            break;
        // A bare "@" has an empty query and matches everyone; otherwise the query may sit anywhere
        // in the name, in either case.
        if (query.isEmpty() || name(candidate).toLower().contains(query))
            matches.append(candidate);
    }
    return matches;
}

} // namespace

MentionState mentionStateForText(const QString &text, bool hasMentionables)
{
    if (!hasMentionables)
        return {};
    // Only the last "@" counts: "Hi @an" gives the query "an", while "@an hi" gives none because a
    // space follows it.
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return {};
    const QString tail = text.mid(at + 1);
    // Whole code points are tested, so a character made of two UTF-16 units is not judged by its
    // halves.
    const QList<uint> scalars = tail.toUcs4();
    for (const uint scalar : scalars) {
        if (text::isWhitespaceOrNewline(char32_t(scalar)))
            return {};
    }
    return MentionState{.showSuggestions = true, .query = tail};
}

QList<Role> suggestedAgents(const MentionState &state, const QList<Role> &roles)
{
    return composerMentionsMatches(state, roles, [](const Role &role) { return role.name; });
}

QList<WyrleMember> suggestedPeople(const MentionState &state, const QList<WyrleMember> &members)
{
    return composerMentionsMatches(state, members, [](const WyrleMember &member) { return member.displayName(); });
}

std::optional<QString> textWithMention(const QString &text, const QString &name)
{
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return std::nullopt;
    // Everything after the last "@" is replaced: "Hi @an" with "Anna" becomes "Hi @Anna ". The
    // closing space ends the mention when the text is next read.
    return text.left(at) + u'@' + name + u' ';
}

ComposerMentionController::ComposerMentionController(TextAccess text, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
{
}

void ComposerMentionController::setMentionables(QList<Role> roles, QList<WyrleMember> members)
{
    m_roles = std::move(roles);
    m_members = std::move(members);
}

QList<Role> ComposerMentionController::suggestedAgents() const
{
    // The qualified name is needed, since the member of the same name hides the free function.
    return quorell::suggestedAgents(m_state, m_roles);
}

QList<WyrleMember> ComposerMentionController::suggestedPeople() const
{
    return quorell::suggestedPeople(m_state, m_members);
}

bool ComposerMentionController::showsPanel() const
{
    return m_state.showSuggestions && (!suggestedAgents().isEmpty() || !suggestedPeople().isEmpty());
}

void ComposerMentionController::updateMentionState()
{
    setState(mentionStateForText(m_text.text(), !m_roles.isEmpty() || !m_members.isEmpty()));
}

void ComposerMentionController::insertMention(const QString &name)
{
    const std::optional<QString> replaced = textWithMention(m_text.text(), name);
    if (!replaced)
        return;
    // Setting the text may run code that destroys this controller. The guard then skips close(),
    // and the local copy keeps the function alive while it runs.
    const QPointer<ComposerMentionController> self(this);
    const auto setText = m_text.setText;
    setText(*replaced);
    if (self)
        close();
}

void ComposerMentionController::close()
{
    setState({});
}

void ComposerMentionController::setState(MentionState state)
{
    m_notifier.assign(m_state, std::move(state), Field::state);
}

} // namespace quorell
