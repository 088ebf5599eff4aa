#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// A range of a text in UTF-16 units.
struct TextRange
{
    qsizetype start{0};
    qsizetype length{0};

    bool operator==(const TextRange &) const = default;
};

// A text folded for search that ignores letter case, diacritics and character
// width (full-width and half-width forms), with no locale. Each user-perceived
// character folds on its own, so a match always covers whole characters of the
// original, and its range maps back onto the original text.
class FoldedText
{
public:
    explicit FoldedText(QStringView original);

    // How a search term is folded before it is looked for.
    static QString fold(QStringView text);

    const QString &folded() const { return m_folded; }

    // The occurrences of term in the original text, left to right; each search
    // goes on right after the previous occurrence, so they never overlap.
    QList<TextRange> occurrences(QStringView term) const;
    // The same for a term already folded with fold().
    QList<TextRange> occurrencesOfFolded(QStringView foldedTerm) const;
    // Whether it has one such occurrence.
    bool containsFolded(QStringView foldedTerm) const;

private:
    // Calls found with each occurrence until it returns false.
    template <typename Found>
    void forEachOccurrence(QStringView foldedTerm, Found found) const;

    QString m_folded;
    // Plain ASCII folds unit for unit: offsets map to themselves and the two
    // tables below stay empty.
    bool m_sameOffsets = false;
    // For each position of m_folded (and its end): the original offset where a
    // character's fold starts there, or -1; the original offset where one ends
    // there, or -1.
    QList<qsizetype> m_originalStartAt;
    QList<qsizetype> m_originalEndAt;
};

} // namespace quorell
