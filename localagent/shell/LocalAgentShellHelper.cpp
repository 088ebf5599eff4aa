#include "localagent/shell/LocalAgentShellHelper.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/shell/LocalAgentShellCommand.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <variant>

namespace quorell::LocalAgentShellHelper {

namespace {

// What the destructive commands are reported as.
enum class Destructive { removesRoot, removesHome, makesFileSystem, zeroesADisk, writesADevice, findDeletes, forkBomb };
QString destructiveText(Destructive kind)
{
    switch (kind) {
    case Destructive::removesRoot:
        return QStringLiteral("rm -rf /");
    case Destructive::removesHome:
        return QStringLiteral("rm -rf ~");
    case Destructive::makesFileSystem:
        return QStringLiteral("mkfs");
    case Destructive::zeroesADisk:
        return QStringLiteral("dd if=/dev/zero");
    case Destructive::writesADevice:
        return QStringLiteral("dd of=/dev/");
    case Destructive::findDeletes:
        return QStringLiteral("find / -delete");
    case Destructive::forkBomb:
        break;
    }
    return QStringLiteral(":(){:|:&};:");
}
// The names that run a command as another user.
constexpr std::array blockedCommandNames{u"sudo", u"su", u"pkexec", u"doas", u"runuser"};
// Programs that make a file system, besides the mkfs family.
constexpr std::array fileSystemMakers{u"mke2fs", u"mkdosfs", u"mkntfs", u"mkexfatfs", u"mkreiserfs"};
// Programs that run a command named among their operands ("env X=1 cmd",
// "timeout 5 cmd", "find . -exec cmd {} ;", "sh -c cmd"): there an operand
// counts as a command word.
constexpr std::array commandRunners{u"env", u"exec", u"command", u"builtin", u"nohup", u"nice", u"ionice", u"time",
    u"timeout", u"xargs", u"setsid", u"stdbuf", u"chrt", u"taskset", u"flock", u"watch", u"strace", u"ltrace",
    u"unbuffer", u"sh", u"bash", u"zsh", u"dash", u"ksh", u"fish", u"eval", u"source", u".", u"find", u"parallel",
    u"script", u"busybox", u"noglob", u"nocorrect", u"-", u"chroot", u"unshare", u"nsenter", u"systemd-run", u"sg",
    u"newgrp", u"ssh", u"entr", u"catchsegv", u"valgrind", u"gdb", u"caffeinate"};
// Devices dd may write to harmlessly.
constexpr std::array harmlessDevices{u"/dev/null", u"/dev/stdout", u"/dev/stderr", u"/dev/tty"};

template <typename Names>
bool isAmong(QStringView name, const Names &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Texts nested deeper than this are judged by their tokens alone.
constexpr int deepestReparse = 2;

// The whole token matches ^[a-z0-9_./+~@-]+$.
bool isSafeToken(QStringView token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool fits = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'.' || u == u'/'
            || u == u'+' || u == u'~' || u == u'@' || u == u'-';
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
        : m_wordTest(std::move(wordTest))
        , m_textTest(std::move(textTest))
        , m_wordsTest(std::move(wordsTest))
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
            const bool found =
                depth > deepestReparse ? m_textTest(*word.heredocBody) : holds(*word.heredocBody, depth + 1);
            if (found)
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

using Words = QList<LocalAgentShellCommand::Word>;

// The lower-case name a word runs when quoting alone decides it.
std::optional<QString> programName(const LocalAgentShellCommand::Word &word)
{
    if (!word.resolved)
        return std::nullopt;
    return fileaccess::lastPathComponent(*word.resolved).toLower();
}

// Each command of the words, its name's word first and its arguments after,
// as far as the next word where a command starts.
template <typename Visit>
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

// The walk for one command name: a command word whose value, or whose name
// as the shell may build it, is the name, or an operand of a program that
// runs its operands; the token test where the scanner cannot follow the
// text. An argument is no command: "echo SU", "man su" and a message that
// names sudo pass. Token answers are kept by text too.
class Vetting
{
public:
    explicit Vetting(const QString &name)
        : m_name(name)
        , m_walk([](const LocalAgentShellCommand::Word &) { return false; },
              [this](const QString &text) { return mentions(text); },
              [this](const Words &words) { return commandsInvoke(words); })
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

    bool commandsInvoke(const Words &words)
    {
        return anyCommand(words, [this](const LocalAgentShellCommand::Word &name, const Words &arguments) {
            if (wordInvokes(name))
                return true;
            const std::optional<QString> program = programName(name);
            // A runner named at run time may run anything among its operands.
            const bool runs = !program || isAmong(QStringView(*program), commandRunners);
            return runs
                && std::any_of(arguments.cbegin(), arguments.cend(),
                    [this](const LocalAgentShellCommand::Word &word) { return wordInvokes(word); });
        });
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

// What the shell passes for a word: its value, or its source where an
// expansion or a pattern leaves it to the shell ("/*").
QString argumentText(const LocalAgentShellCommand::Word &word)
{
    return word.resolved.value_or(word.raw);
}

// "/", and spellings of it: "//", "/.", "/*", "/..".
bool namesTheRoot(QStringView path)
{
    return path.startsWith(u'/')
        && std::all_of(path.begin(), path.end(), [](QChar c) { return c == u'/' || c == u'.' || c == u'*'; });
}

// The home folder, and spellings of it: "~", "~/", "$HOME", "${HOME}/.",
// "\"$HOME\"/*", the home's own path.
bool namesHome(QStringView path)
{
    QString text = path.toString();
    text.remove(u'"');
    while (text.size() > 1 && (text.endsWith(u'/') || text.endsWith(u"/.") || text.endsWith(u"/*")))
        text.chop(text.endsWith(u'/') ? 1 : 2);
    static const QString home = QDir::cleanPath(QDir::homePath());
    return text == u"~" || text == u"$HOME" || text == u"${HOME}" || (home != u"/" && text == home);
}

// The root or the home folder.
bool namesAWholeTree(QStringView path)
{
    return namesTheRoot(path) || namesHome(path);
}

// What rm with the recursive and force options however they are spelled
// ("-fr", "-r -f", "--recursive --force", "--rec") does to its operands:
// removes the root or the home folder, or neither.
std::optional<Destructive> removal(const Words &arguments)
{
    bool recursive = false;
    bool force = false;
    std::optional<Destructive> tree;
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
        } else if (namesTheRoot(text)) {
            tree = Destructive::removesRoot;
        } else if (!tree && namesHome(text)) {
            tree = Destructive::removesHome;
        }
    }
    return recursive && force ? tree : std::nullopt;
}

// find over the root or the home folder that deletes what it finds, by
// "-delete" or by running rm.
bool findDeletes(const Words &arguments)
{
    bool wholeTree = false;
    bool deletes = false;
    bool expression = false;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString text = argumentText(arguments[at]);
        expression = expression || text.startsWith(u'-') || text == u"(" || text == u"!";
        if (!expression)
            wholeTree = wholeTree || namesAWholeTree(text);
        const bool runs = text == u"-exec" || text == u"-execdir" || text == u"-ok" || text == u"-okdir";
        deletes = deletes || text == u"-delete"
            || (runs && at + 1 < arguments.size() && programName(arguments[at + 1]) == u"rm");
    }
    return wholeTree && deletes;
}

// dd reading zeroes, or writing to a device other than the harmless ones.
std::optional<Destructive> diskWrite(const Words &arguments)
{
    std::optional<Destructive> found;
    for (const LocalAgentShellCommand::Word &word : arguments) {
        const QString text = argumentText(word).toLower();
        if (text == u"if=/dev/zero")
            return Destructive::zeroesADisk;
        if (text.startsWith(u"of=/dev/") && !isAmong(QStringView(text).sliced(3), harmlessDevices)
            && !text.startsWith(u"of=/dev/fd/"))
            found = Destructive::writesADevice;
    }
    return found;
}

// The destructive command that the program named by name runs with its
// arguments, or, for a program that runs its operands (sudo too), that one
// of them runs with those after it.
std::optional<Destructive> destructiveRun(const LocalAgentShellCommand::Word &name, const Words &arguments)
{
    const std::optional<QString> program = programName(name);
    if (!program)
        return std::nullopt;
    if (*program == u"rm")
        return removal(arguments);
    if (program->startsWith(u"mkfs") || isAmong(QStringView(*program), fileSystemMakers))
        return Destructive::makesFileSystem;
    if (*program == u"dd")
        return diskWrite(arguments);
    if (*program == u"find" && findDeletes(arguments))
        return Destructive::findDeletes;
    if (!isAmong(QStringView(*program), commandRunners) && !isAmong(QStringView(*program), blockedCommandNames))
        return std::nullopt;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        // Not again through a runner: each operand is tried here already.
        const std::optional<QString> operand = programName(arguments[at]);
        if (operand
            && (isAmong(QStringView(*operand), commandRunners) || isAmong(QStringView(*operand), blockedCommandNames)))
            continue;
        if (const std::optional<Destructive> found = destructiveRun(arguments[at], arguments.mid(at + 1)))
            return found;
    }
    return std::nullopt;
}

// The destructive command the words hold, however they are spelled or
// ordered, or none.
std::optional<Destructive> matchingWords(const Words &words)
{
    std::optional<Destructive> found;
    anyCommand(words, [&found](const LocalAgentShellCommand::Word &name, const Words &arguments) {
        found = destructiveRun(name, arguments);
        return found.has_value();
    });
    return found;
}

// The words a text the scanner cannot follow may stand for: its
// whitespace-separated tokens without quotes, a command starting at the
// first and after each separator.
Words tokenWords(const QString &text)
{
    Words words;
    bool commandStarts = true;
    for (QString token : whitespaceTokens(text)) {
        token.removeIf([](QChar c) { return !isNotQuoteOrBackslash(c); });
        bool separated = false;
        while (!token.isEmpty() && QStringView(u";&|").contains(token.back())) {
            token.chop(1);
            separated = true;
        }
        if (!token.isEmpty()) {
            LocalAgentShellCommand::Word word;
            word.raw = token;
            word.resolved = token;
            word.isCommandPosition = commandStarts;
            words.append(word);
        }
        commandStarts = separated || token.isEmpty();
    }
    return words;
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

// The destructive command the words of the command stand for, at any depth
// the scanner follows, and in the tokens of a text it cannot: the first
// found.
std::optional<Destructive> destructiveCommand(const QString &command)
{
    std::optional<Destructive> found;
    const auto test = [&found](const Words &words) {
        found = matchingWords(words);
        return found.has_value();
    };
    NestedTextWalk walk([](const LocalAgentShellCommand::Word &) { return false; },
        [&test](const QString &text) { return test(tokenWords(text)); }, test);
    if (!walk.holds(command, 0))
        return std::nullopt;
    return found;
}

} // namespace

std::optional<QString> blockedCommandPattern(const QString &command)
{
    if (const std::optional<Destructive> kind = destructiveCommand(command))
        return destructiveText(*kind);
    if (holdsForkBomb(command.toLower()))
        return destructiveText(Destructive::forkBomb);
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
