#pragma once

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

// The names a command word may turn into where the shell, not the quoting,
// decides them: globbing ("s?do", "s[tu]do", "*"), brace expansion
// ("s{u,}do") and default values ("${:-s}udo", "${x:-s}udo"). Parameter
// values and the output of commands count as empty: what a command builds
// at run time is beyond a look at its text. Built a character at a time as
// the scanner reads the word; the part after the last slash counts.
namespace quorell::LocalAgentShellCommand {

class NamePattern
{
public:
    // A character that stands for itself; a slash starts the name anew.
    void appendCharacter(QChar character);
    // An unquoted character, with its meaning in a pattern: "*" and "^" for
    // any text, "?" and a bracket class for one character, "{", "," and
    // "}" of a brace expansion (a range "{a..z}" is any text).
    void appendUnquoted(QChar character);
    void appendAnyText();
    // The pattern of a finished part, such as a default value.
    void append(const NamePattern &part);
    // Either nothing or part: "${x:-part}" when x may be set.
    void appendOptional(const NamePattern &part);
    // Closes what the word left open: the characters of an unclosed class
    // stand for themselves, an unclosed brace counts as closed.
    void finish();

    // Some name the finished pattern may give is name, case ignored. Time
    // grows with the pattern's size times the name's length (at most 62).
    bool mayBe(QStringView name) const;

    bool operator==(const NamePattern &) const = default;

private:
    enum class Kind : quint8 { character, anyCharacter, anyText, open, alternative, close };
    struct Piece
    {
        Kind kind{Kind::character};
        char16_t character{0};
        bool operator==(const Piece &) const = default;
    };
    // An open brace: where it stands and where its current alternative began.
    struct Group
    {
        qsizetype start{0};
        qsizetype alternativeStart{0};
        // An unquoted ".." stands in it.
        bool isRange{false};
        bool operator==(const Group &) const = default;
    };

    void add(Kind kind, char16_t character = 0);
    void startName();
    void closeGroup();

    QList<Piece> m_pieces{};
    QList<Group> m_groups{};
    bool m_inClass{false};
    // What the open class holds so far; vague once a part whose text is
    // not known joined it.
    QString m_classText{};
    bool m_classIsVague{false};
    // A slash started the name anew.
    bool m_restarted{false};
};

} // namespace quorell::LocalAgentShellCommand
