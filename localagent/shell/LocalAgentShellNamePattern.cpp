/*
 * Turns the characters of a shell word into a flat list of pieces and tests whether some expansion
 * of it could equal a given name. Characters become pieces at once, except that text after an
 * unquoted "[" is held back until the class closes. Braces stay in the list as open, alternative
 * and close markers, while a stack of open groups remembers where each began. Call finish after
 * the last append and before mayBe, which walks the pieces once.
 */
#include "localagent/shell/LocalAgentShellNamePattern.h"

#include <QtCore/QVarLengthArray>

namespace quorell::LocalAgentShellCommand {

void NamePattern::appendCharacter(QChar character)
{
    if (m_inClass) {
        m_classText += character;
        return;
    }
    if (character == u'/')
        startName();
    else
        add(Kind::character, character.toLower().unicode());
}

void NamePattern::appendUnquoted(QChar character)
{
    if (m_inClass) {
        // A "]" right after "[" is a member.
        if (character == u']' && (!m_classText.isEmpty() || m_classIsVague)) {
            m_inClass = false;
            add(Kind::anyCharacter);
        } else {
            m_classText += character;
        }
        return;
    }
    switch (character.unicode()) {
    case u'*':
    case u'^':
        appendAnyText();
        return;
    case u'?':
        add(Kind::anyCharacter);
        return;
    case u'[':
        m_inClass = true;
        m_classText.clear();
        m_classIsVague = false;
        return;
    case u'{':
        m_groups.append(Group{m_pieces.size(), m_pieces.size() + 1});
        add(Kind::open);
        return;
    case u',':
        if (!m_groups.isEmpty()) {
            add(Kind::alternative);
            m_groups.last().alternativeStart = m_pieces.size();
            return;
        }
        break;
    case u'}':
        if (!m_groups.isEmpty()) {
            closeGroup();
            return;
        }
        break;
    case u'.':
        // Looks at the dot already stored, before this one is added below: in "{a..z}" the second
        // dot finds the first and marks the group.
        if (!m_groups.isEmpty() && !m_pieces.isEmpty() && m_pieces.last() == Piece{Kind::character, u'.'})
            m_groups.last().isRange = true;
        break;
    default:
        break;
    }
    appendCharacter(character);
}

void NamePattern::appendAnyText()
{
    if (m_inClass) {
        m_classIsVague = true;
        return;
    }
    if (m_pieces.isEmpty() || m_pieces.last().kind != Kind::anyText)
        add(Kind::anyText);
}

void NamePattern::append(const NamePattern &part)
{
    if (m_inClass) {
        m_classIsVague = m_classIsVague || !part.m_pieces.isEmpty() || part.m_restarted;
        return;
    }
    if (part.m_restarted)
        startName();
    m_pieces += part.m_pieces;
}

void NamePattern::appendOptional(const NamePattern &part)
{
    if (m_inClass) {
        append(part);
        return;
    }
    // Builds "{,part}". The group is on the stack while part is appended, so a slash in part cuts
    // back only to alternativeStart and the pieces before the brace survive.
    m_groups.append(Group{m_pieces.size(), m_pieces.size() + 1});
    add(Kind::open);
    add(Kind::alternative);
    m_groups.last().alternativeStart = m_pieces.size();
    append(part);
    m_groups.removeLast();
    add(Kind::close);
}

void NamePattern::finish()
{
    // The class goes first, since its replayed characters belong inside a brace that is still
    // open. m_inClass is cleared before the replay, or appendCharacter would put them back into
    // m_classText.
    if (m_inClass) {
        // An unclosed "[" is no class: it and what followed stand for
        // themselves, as far as they are known.
        m_inClass = false;
        if (m_classIsVague) {
            appendAnyText();
        } else {
            add(Kind::character, u'[');
            for (const QChar character : std::as_const(m_classText))
                appendCharacter(character);
        }
    }
    while (!m_groups.isEmpty())
        closeGroup();
}

bool NamePattern::mayBe(QStringView name) const
{
    const qsizetype length = name.size();
    // Positions 0 to 62 need 63 bits, and the shift by length + 1 stays below 64.
    if (length > 62)
        return false;
    // Bit p: the first p characters of name can be matched so far.
    const quint64 every = (quint64(1) << (length + 1)) - 1;
    // Traced for "s{u,}do" and "sudo": "s" gives 2, "u" gives 4, the empty alternative restarts
    // from 2, the close joins both to 6, "d" leaves 8 and "o" 16, which is bit 4, the whole name.
    quint64 reached = 1;
    struct Frame
    {
        quint64 start;
        quint64 ended;
    };
    QVarLengthArray<Frame, 8> frames;
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Kind::character: {
            quint64 next = 0;
            for (qsizetype at = 0; at < length; ++at) {
                if ((reached >> at & 1) && name[at].toLower().unicode() == piece.character)
                    next |= quint64(1) << (at + 1);
            }
            reached = next;
            break;
        }
        case Kind::anyCharacter:
            reached = (reached << 1) & every;
            break;
        case Kind::anyText:
            // The lowest set bit and all above it up to length become reachable: with length 4,
            // reached 4 (binary 100) turns into 28 (11100).
            if (reached != 0)
                reached = every & ~((reached & (~reached + 1)) - 1);
            break;
        case Kind::open:
            frames.append(Frame{reached, 0});
            break;
        case Kind::alternative:
            // A finished pattern has no piece of a brace outside one.
            if (!frames.isEmpty()) {
                frames.last().ended |= reached;
                reached = frames.last().start;
            }
            break;
        case Kind::close:
            if (!frames.isEmpty()) {
                reached |= frames.last().ended;
                frames.removeLast();
            }
            break;
        }
    }
    return reached >> length & 1;
}

void NamePattern::add(Kind kind, char16_t character)
{
    m_pieces.append(Piece{kind, character});
}

void NamePattern::startName()
{
    if (m_groups.isEmpty()) {
        m_pieces.clear();
        m_restarted = true;
        return;
    }
    // Inside braces the name may start anywhere in this alternative.
    m_pieces.resize(m_groups.last().alternativeStart);
    add(Kind::anyText);
}

void NamePattern::closeGroup()
{
    const Group group = m_groups.takeLast();
    // "{a..z}" and "{1..9}" are ranges: any text stands for what they give.
    if (group.isRange) {
        // Cutting at start removes the open piece as well, so no close piece may follow.
        m_pieces.resize(group.start);
        appendAnyText();
        return;
    }
    add(Kind::close);
}

} // namespace quorell::LocalAgentShellCommand
