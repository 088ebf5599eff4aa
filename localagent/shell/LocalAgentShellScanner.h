#pragma once

#include "localagent/shell/LocalAgentShellCommand.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <optional>

// The machinery behind LocalAgentShellCommand::parse, private to this folder.
namespace quorell::LocalAgentShellCommand::detail {

// One Unicode scalar of a text and the UTF-16 units it takes; a lone
// surrogate stands for itself.
struct Scalar
{
    char32_t value{0};
    qsizetype length{1};
};
Scalar scalarAt(QStringView text, qsizetype position);

// The word in progress, and each quoted part while it is read.
struct PendingWord
{
    QString raw{};
    QString resolved{};
    // An expansion, a backquoted command, a pattern character or a leading
    // "=": quoting alone does not decide the value.
    bool dynamic{false};
    // The texts of the quoted parts, of arithmetic, "$[...]" and "${...}"
    // expansions, of glob qualifiers and the code in those.
    QStringList embedded{};
    // UTF-16 units of raw up to and including the last slash that stands as
    // a plain, escaped or quoted character; 0 when there is none.
    qsizetype nameStart{0};
    NamePattern pattern{};

    // One character that goes to raw and resolved alike and stands for
    // itself: quoted, or plain.
    void append(QChar character);
    // An unquoted character, which may be a pattern character.
    void appendUnquoted(QChar character);
    // An escape as written and the value it stands for.
    void appendDecoded(QStringView source, QStringView value);
    // A quoted part read on its own, joined to the end of this word.
    void merge(const PendingWord &part);
};

// Scans one text once. Levels of "(" and "$(" are scanned by this scanner,
// each with its own word in progress; backquoted bodies and "${...}" texts
// by a scanner of their own, one level deeper.
class Scanner
{
public:
    Scanner(QStringView text, int depth);

    Parse run() &&;

private:
    enum class Failure { malformed, tooDeep };
    struct Heredoc
    {
        QString delimiter{};
        bool strip{false};
        qsizetype wordIndex{0};
    };

    // LocalAgentShellScanner.cpp: separators, levels, words, here-documents.
    void scan(bool nested);
    void finishWord(std::optional<PendingWord> &word);
    void readRedirectionOperator();
    void readHereDocumentBody();
    void skipComment();
    void openLevel();
    void parseNested(const QString &text);
    bool isWordBreakAhead() const;

    // LocalAgentShellScannerQuotes.cpp: what a word is made of.
    void scanWordElement(PendingWord &word);
    void scanSingleQuoted(PendingWord &part);
    void scanDoubleQuoted(PendingWord &part);
    void scanANSICQuoted(PendingWord &part);
    std::optional<char32_t> decodeANSICEscape();
    void scanDollar(PendingWord &word, bool insideDoubleQuotes);
    void scanBackquoted(PendingWord &word);
    void scanGlobGroup(PendingWord &word);
    void skipBalanced(QChar open, QChar close);

    bool isAt(qsizetype position, char16_t character) const
    {
        return position < m_text.size() && m_text[position] == QChar(character);
    }
    // The first failure stays.
    void fail(Failure failure)
    {
        if (!m_failure)
            m_failure = failure;
    }

    QStringView m_text;
    qsizetype m_index{0};
    QList<Word> m_collected{};
    bool m_expectCommand{true};
    bool m_pendingRedirectionTarget{false};
    std::optional<Failure> m_failure{};
    int m_caseDepth{0};
    // From a here-document operator until its delimiter word is finished:
    // whether the operator was "<<-".
    std::optional<bool> m_heredocPendingStrip{};
    // The here-document whose body follows the next line break.
    std::optional<Heredoc> m_heredoc{};
    int m_depth{0};
};

} // namespace quorell::LocalAgentShellCommand::detail
