#include "models/common/FoldedText.h"

#include "base/text/CaseFolding.h"
#include "base/text/Graphemes.h"
#include "base/text/Normalization.h"

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <string_view>

namespace quorell {

namespace {

// One user-perceived character, folded: full-width and half-width forms to
// their ordinary forms, letter case folded, then decomposed with every
// non-spacing mark (the diacritics) dropped.
QString foldedCharacter(QStringView character)
{
    QString widened;
    for (const char32_t c : character.toUcs4()) {
        const QChar::Decomposition tag = QChar::decompositionTag(c);
        if (tag == QChar::Wide || tag == QChar::Narrow)
            widened += QChar::decomposition(c);
        else
            widened += QString::fromUcs4(&c, 1);
    }
    const QString decomposed = text::boundedNormalized(text::caseFolded(widened), QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            folded += QString::fromUcs4(&c, 1);
    }
    return folded;
}

// The fold of a single UTF-16 unit that is a whole character, remembered:
// titles and excerpts repeat the same few letters. Main thread only, like
// every caller of search.
const QString &foldedUnit(QChar c)
{
    thread_local QHash<char16_t, QString> folds;
    const auto known = folds.constFind(c.unicode());
    if (known != folds.cend())
        return *known;
    return *folds.insert(c.unicode(), foldedCharacter(QStringView(&c, 1)));
}

// Appends the fold of one character.
void appendFolded(QString &out, QStringView character)
{
    if (character.size() == 1) {
        const QChar c = character.front();
        if (c.unicode() < 0x80)
            out += c.toLower();
        else
            out += foldedUnit(c);
        return;
    }
    out += foldedCharacter(character);
}

// Walks the user-perceived characters of a text. Units that stand alone are
// their own characters, so the boundary finder runs only where needed.
class CharacterWalker
{
public:
    explicit CharacterWalker(QStringView text)
        : m_text(text)
    {
    }

    // The end of the character that starts at start.
    qsizetype endOf(qsizetype start)
    {
        const qsizetype next = start + 1;
        if (text::standsAlone(m_text[start]) && (next == m_text.size() || text::standsAlone(m_text[next])))
            return next;
        if (!m_finder)
            m_finder.emplace(QTextBoundaryFinder::Grapheme, m_text.data(), m_text.size());
        m_finder->setPosition(start);
        const qsizetype end = m_finder->toNextBoundary();
        return end == -1 ? m_text.size() : end;
    }

private:
    QStringView m_text;
    std::optional<QTextBoundaryFinder> m_finder;
};

// Where needle first occurs in text at or after from, or -1. Qt's search
// hashes every unit it passes; over short texts such as titles a scan for
// the needle's first unit, with a compare where it is found, is quicker, and
// a search keystroke runs one per title and term.
qsizetype indexOfUnits(QStringView text, QStringView needle, qsizetype from)
{
    const std::u16string_view units(text.utf16(), std::size_t(text.size()));
    const std::size_t at =
        units.find(std::u16string_view(needle.utf16(), std::size_t(needle.size())), std::size_t(from));
    return at == std::u16string_view::npos ? -1 : qsizetype(at);
}

} // namespace

FoldedText::FoldedText(QStringView original)
{
    // CR LF is one character, so a text holding CR takes the general path.
    const bool plainAscii =
        std::all_of(original.begin(), original.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
    if (plainAscii) {
        m_sameOffsets = true;
        m_folded.resize(original.size());
        std::transform(original.begin(), original.end(), m_folded.begin(), [](QChar c) { return c.toLower(); });
        return;
    }
    m_folded.reserve(original.size());
    m_originalStartAt.fill(-1, original.size() + 1);
    m_originalEndAt.fill(-1, original.size() + 1);
    CharacterWalker walker(original);
    for (qsizetype start = 0; start < original.size();) {
        const qsizetype end = walker.endOf(start);
        const qsizetype at = m_folded.size();
        appendFolded(m_folded, original.sliced(start, end - start));
        // A character that folds to nothing (a stray mark) belongs to no match.
        if (m_folded.size() > at) {
            if (m_folded.size() >= m_originalStartAt.size()) {
                m_originalStartAt.resize(m_folded.size() + 1, -1);
                m_originalEndAt.resize(m_folded.size() + 1, -1);
            }
            m_originalStartAt[at] = start;
            m_originalEndAt[m_folded.size()] = end;
        }
        start = end;
    }
    m_originalStartAt.resize(m_folded.size() + 1);
    m_originalEndAt.resize(m_folded.size() + 1);
}

QString FoldedText::fold(QStringView text)
{
    return FoldedText(text).folded();
}

QList<TextRange> FoldedText::occurrences(QStringView term) const
{
    return occurrencesOfFolded(fold(term));
}

template <typename Found>
void FoldedText::forEachOccurrence(QStringView needle, Found found) const
{
    if (needle.isEmpty())
        return;
    qsizetype from = 0;
    for (qsizetype at; (at = indexOfUnits(m_folded, needle, from)) != -1;) {
        const qsizetype end = at + needle.size();
        const qsizetype originalStart = m_sameOffsets ? at : m_originalStartAt[at];
        const qsizetype originalEnd = m_sameOffsets ? end : m_originalEndAt[end];
        // A match that starts or ends inside a character's fold ("s" in the
        // "ss" of "ß") is no occurrence.
        if (originalStart == -1 || originalEnd == -1) {
            from = at + 1;
            continue;
        }
        if (!found(TextRange{originalStart, originalEnd - originalStart}))
            return;
        from = end;
    }
}

QList<TextRange> FoldedText::occurrencesOfFolded(QStringView needle) const
{
    QList<TextRange> found;
    forEachOccurrence(needle, [&found](const TextRange &range) {
        found.append(range);
        return true;
    });
    return found;
}

bool FoldedText::containsFolded(QStringView needle) const
{
    bool found = false;
    forEachOccurrence(needle, [&found](const TextRange &) {
        found = true;
        return false;
    });
    return found;
}

} // namespace quorell
