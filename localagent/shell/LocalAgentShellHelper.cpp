#include "localagent/shell/LocalAgentShellHelper.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/shell/LocalAgentShellCommand.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <variant>

namespace quorell::LocalAgentShellHelper {

namespace {

constexpr std::array blockedSubstrings{u"rm -rf /", u"mkfs", u"dd if=/dev/zero", u":(){:|:&};:"};
// The names that run a command as another user.
constexpr std::array blockedCommandNames{u"sudo", u"su", u"pkexec", u"doas", u"runuser"};
// Programs that make a file system, besides the mkfs family.
constexpr std::array fileSystemMakers{u"mke2fs", u"mkdosfs", u"mkntfs", u"mkexfatfs", u"mkreiserfs"};

// Texts nested deeper than this are judged by their tokens alone.
constexpr int deepestReparse = 2;

// The whole token matches ^[a-z0-9_./+~@-]+$.
bool isSafeToken(QStringView token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool fits = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'.'
            || u == u'/' || u == u'+' || u == u'~' || u == u'@' || u == u'-';
        if (!fits)
            return false;
    }
    return true;
}

QStringList whitespaceTokens(const QString &text)
{
    QStringList tokens;
    qsizetype start = -1;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool blank = at == text.size() || text.at(at).isSpace();
        if (blank && start >= 0) {
            tokens.append(text.sliced(start, at - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = at;
        }
    }
    return tokens;
}

bool anyTokenInvokes(const QStringList &tokens, const QString &name)
{
    for (const QString &token : tokens) {
        if (tokenInvokes(token, name))
            return true;
    }
    return false;
}

// One question asked of a text and of every text it may run: the words
// the scanner finds (each, and the commands they form), their here-document
// bodies and embedded texts reparsed down to deepestReparse, and the text
// test wherever the scanner cannot follow a text or it lies deeper. The same nested text comes back
// many times (each level of "x=$(x=$(...))" carries all levels below it,
// and is read again at every depth), so every answer is kept by text and
// depth: the walk stays linear in what the levels hold instead of growing
// with their cube.
class NestedTextWalk
{
public:
    using WordTest = std::function<bool(const LocalAgentShellCommand::Word &)>;
    using TextTest = std::function<bool(const QString &)>;
    // The words of one text, in order.
    using WordsTest = std::function<bool(const QList<LocalAgentShellCommand::Word> &)>;

    NestedTextWalk(WordTest wordTest, TextTest textTest, WordsTest wordsTest = {})
        : m_wordTest(std::move(wordTest)), m_textTest(std::move(textTest)), m_wordsTest(std::move(wordsTest))
    {
    }

    bool holds(const QString &text, int depth)
    {
        QHash<QString, bool> &seen = m_answers[size_t(depth)];
        if (const auto known = seen.constFind(text); known != seen.cend())
            return *known;
        const bool found = walk(text, depth);
        seen.insert(text, found);
        return found;
    }

private:
    bool walk(const QString &text, int depth)
    {
        const LocalAgentShellCommand::Parse parsed = LocalAgentShellCommand::parse(text);
        const auto *words = std::get_if<LocalAgentShellCommand::Words>(&parsed);
        if (!words) {
            // Text the scanner cannot follow may still run, at any depth: an
            // unclosed quote inside "sh -c $'sudo id\necho \"'" ends the inner
            // shell only after sudo ran.
            return m_textTest(text);
        }
        if (m_wordsTest && m_wordsTest(words->words))
            return true;
        for (const LocalAgentShellCommand::Word &word : words->words) {
            if (wordHolds(word, depth))
                return true;
        }
        return false;
    }

    bool wordHolds(const LocalAgentShellCommand::Word &word, int depth)
    {
        if (m_wordTest(word))
            return true;
        if (word.heredocBody) {
            if (m_textTest(*word.heredocBody))
                return true;
            if (depth <= deepestReparse && holds(*word.heredocBody, depth + 1))
                return true;
        }
        for (const QString &embedded : word.embeddedCommandStrings) {
            const bool found = depth > deepestReparse ? m_textTest(embedded) : holds(embedded, depth + 1);
            if (found)
                return true;
        }
        return false;
    }

    WordTest m_wordTest;
    TextTest m_textTest;
    WordsTest m_wordsTest;
    std::array<QHash<QString, bool>, deepestReparse + 2> m_answers{};
};

// The walk for one command name: a word whose value, or whose name as the
// shell may build it, is the name; the token test elsewhere. Token answers
// are kept by text too.
class Vetting
{
public:
    explicit Vetting(const QString &name)
        : m_name(name)
        , m_walk([this](const LocalAgentShellCommand::Word &word) { return wordInvokes(word); },
                 [this](const QString &text) { return mentions(text); })
    {
    }

    bool invokes(const QString &text, int depth) { return m_walk.holds(text, depth); }

private:
    bool mentions(const QString &text)
    {
        if (const auto known = m_mentions.constFind(text); known != m_mentions.cend())
            return *known;
        const bool found = textMentionsCommand(m_name, text);
        m_mentions.insert(text, found);
        return found;
    }

    bool wordInvokes(const LocalAgentShellCommand::Word &word)
    {
        if (word.resolved)
            return fileaccess::lastPathComponent(*word.resolved).toLower() == m_name;
        return mentions(word.runTimeName) || (word.namePattern && word.namePattern->mayBe(m_name));
    }

    const QString &m_name;
    QHash<QString, bool> m_mentions{};
    NestedTextWalk m_walk;
};

bool holdsNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

using Words = QList<LocalAgentShellCommand::Word>;

// The lower-case name a word runs when quoting alone decides it.
std::optional<QString> programName(const LocalAgentShellCommand::Word &word)
{
    if (!word.resolved)
        return std::nullopt;
    return fileaccess::lastPathComponent(*word.resolved).toLower();
}

// What the shell passes for a word: its value, or its source where an
// expansion or a pattern leaves it to the shell ("/*").
QString argumentText(const LocalAgentShellCommand::Word &word)
{
    return word.resolved.value_or(word.raw);
}

// Each command of the words, its name's word first and its arguments after,
// as far as the next word where a command starts.
template<typename Visit>
bool anyCommand(const Words &words, Visit visit)
{
    for (qsizetype start = 0; start < words.size(); ++start) {
        if (!words[start].isCommandPosition)
            continue;
        qsizetype end = start + 1;
        while (end < words.size() && !words[end].isCommandPosition)
            ++end;
        if (visit(words[start], words.mid(start + 1, end - start - 1)))
            return true;
    }
    return false;
}

// "/", and spellings of it: "//", "/.", "/*", "/..".
bool namesTheRoot(QStringView path)
{
    return path.startsWith(u'/')
        && std::all_of(path.begin(), path.end(), [](QChar c) { return c == u'/' || c == u'.' || c == u'*'; });
}

// rm with the recursive and force options however they are spelled ("-fr",
// "-r -f", "--recursive --force", "--rec"), and the root among its operands.
bool removesTheRoot(const Words &arguments)
{
    bool recursive = false;
    bool force = false;
    bool root = false;
    bool optionsEnded = false;
    for (const LocalAgentShellCommand::Word &word : arguments) {
        const QString text = argumentText(word);
        if (!optionsEnded && text == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && text.startsWith(u"--") && text.size() > 2) {
            const QStringView name = QStringView(text).sliced(2);
            recursive = recursive || QStringView(u"recursive").startsWith(name);
            force = force || QStringView(u"force").startsWith(name);
        } else if (!optionsEnded && text.startsWith(u'-') && text.size() > 1) {
            recursive = recursive || text.contains(u'r') || text.contains(u'R');
            force = force || text.contains(u'f');
        } else {
            root = root || namesTheRoot(text);
        }
    }
    return recursive && force && root;
}

// The blocked substring the words stand for, however they are spelled or
// ordered: index 0 to 2 of blockedSubstrings, or none.
std::optional<size_t> matchingWords(const Words &words)
{
    const bool removesRoot = anyCommand(words, [](const LocalAgentShellCommand::Word &name, const Words &arguments) {
        return programName(name) == u"rm" && removesTheRoot(arguments);
    });
    if (removesRoot)
        return 0;
    const bool makesFileSystem = std::any_of(words.cbegin(), words.cend(), [](const LocalAgentShellCommand::Word &word) {
        const std::optional<QString> name = programName(word);
        return name
            && (name->startsWith(u"mkfs")
                || std::find(fileSystemMakers.begin(), fileSystemMakers.end(), QStringView(*name))
                    != fileSystemMakers.end());
    });
    if (makesFileSystem)
        return 1;
    const bool zeroesADisk = anyCommand(words, [](const LocalAgentShellCommand::Word &name, const Words &arguments) {
        return programName(name) == u"dd"
            && std::any_of(arguments.cbegin(), arguments.cend(), [](const LocalAgentShellCommand::Word &word) {
                   return word.resolved && word.resolved->toLower() == u"if=/dev/zero";
               });
    });
    if (zeroesADisk)
        return 2;
    return std::nullopt;
}

// A function that runs itself twice in a pipe in the background and is then
// called, whatever its name and blanks: "f(){ f|f& };f".
bool holdsForkBomb(const QString &lowered)
{
    QString packed = lowered;
    packed.removeIf([](QChar c) { return c.isSpace(); });
    constexpr qsizetype longestName = 64;
    for (qsizetype at = packed.indexOf(u"(){"); at >= 0; at = packed.indexOf(u"(){", at + 1)) {
        qsizetype start = at;
        while (start > 0 && at - start < longestName && !QStringView(u"(){}|&;").contains(packed[start - 1]))
            --start;
        const QString name = packed.sliced(start, at - start);
        const QString bomb = QStringLiteral("(){") + name + u'|' + name + QStringLiteral("&};") + name;
        if (!name.isEmpty() && QStringView(packed).sliced(at).startsWith(bomb))
            return true;
    }
    return false;
}

// The blocked pattern the words of the command stand for, at any depth the
// scanner follows: the first found.
std::optional<QString> blockedWordsPattern(const QString &command)
{
    std::optional<size_t> found;
    NestedTextWalk walk([](const LocalAgentShellCommand::Word &) { return false; },
                        [](const QString &) { return false; },
                        [&found](const Words &words) {
                            found = matchingWords(words);
                            return found.has_value();
                        });
    if (!walk.holds(command, 0) || !found)
        return std::nullopt;
    return QString::fromUtf16(blockedSubstrings[*found]);
}

} // namespace

std::optional<QString> blockedCommandPattern(const QString &command)
{
    const QString lowered = command.toLower();
    for (const char16_t *pattern : blockedSubstrings) {
        if (lowered.contains(QStringView(pattern)))
            return QString::fromUtf16(pattern);
    }
    if (const std::optional<QString> pattern = blockedWordsPattern(command))
        return pattern;
    if (holdsForkBomb(lowered))
        return QString::fromUtf16(blockedSubstrings.back());
    for (const char16_t *name : blockedCommandNames) {
        const QString text = QString::fromUtf16(name);
        if (commandInvokes(text, command, 0))
            return text;
    }
    return std::nullopt;
}

bool commandHoldsNul(const QString &command)
{
    NestedTextWalk walk(
        [](const LocalAgentShellCommand::Word &word) {
            return holdsNul(word.raw) || (word.resolved && holdsNul(*word.resolved))
                || std::any_of(word.embeddedCommandStrings.cbegin(), word.embeddedCommandStrings.cend(),
                               [](const QString &embedded) { return holdsNul(embedded); });
        },
        [](const QString &text) { return holdsNul(text); });
    return holdsNul(command) || walk.holds(command, 0);
}

bool commandInvokes(const QString &name, const QString &text, int depth)
{
    return Vetting(name).invokes(text, std::clamp(depth, 0, deepestReparse + 1));
}

bool tokenInvokes(const QString &token, const QString &name)
{
    if (!token.contains(name))
        return false;
    QStringView text(token);
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2);
    if (!isSafeToken(text) || text.startsWith(u'-'))
        return true;
    return fileaccess::lastPathComponent(text.toString()) == name;
}

bool textMentionsCommand(const QString &name, const QString &text)
{
    const QString lowered = text.toLower().remove(QStringLiteral("\\\n"));
    if (anyTokenInvokes(whitespaceTokens(lowered), name))
        return true;
    QString unquoted = lowered;
    unquoted.replace(QStringLiteral("$'"), QStringLiteral("'"));
    QStringList tokens = whitespaceTokens(unquoted);
    for (QString &token : tokens)
        token.removeIf([](QChar c) { return !isNotQuoteOrBackslash(c); });
    return anyTokenInvokes(tokens, name);
}

bool isNotQuoteOrBackslash(QChar character)
{
    return character != u'\'' && character != u'"' && character != u'\\';
}

} // namespace quorell::LocalAgentShellHelper
