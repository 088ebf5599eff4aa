// The file tools on real folder trees: reads at and past the limit, text and
// Base64, FIFOs and sockets that must not block or be read, links out of the
// granted folder, dangling links, hard links to files outside, credential
// names, the withheld places of a granted home, ".." escapes, writes through
// links, and listings.

#include "localagent/tools/LocalAgentFileTools.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace tools = quorell::LocalAgentFileTools;

namespace quorell::localagentfiletoolstest {
namespace {

QString refusal()
{
    return u"Path is outside the allowed folders or is a credential location. "
           u"Allowed folders are set in Settings \u203A This Computer."_s;
}

QJsonObject error(const QString &message, const std::optional<QString> &path = std::nullopt)
{
    QJsonObject result{{u"status"_s, u"error"_s}, {u"error"_s, message}};
    if (path)
        result.insert(u"path"_s, *path);
    return result;
}

class LocalAgentFileToolsTest : public ::testing::Test
{
protected:
    QJsonObject read(const QString &path, const std::optional<QString> &workingDirectory = std::nullopt) const
    {
        QJsonObject arguments{{u"path"_s, path}};
        if (workingDirectory)
            arguments.insert(u"working_dir"_s, *workingDirectory);
        return tools::runReadFile(arguments, access);
    }
    QJsonObject write(const QString &path, const QString &content) const
    {
        return tools::runWriteFile(QJsonObject{{u"path"_s, path}, {u"content"_s, content}}, access);
    }
    QJsonObject list(const QJsonObject &arguments) const { return tools::runListFiles(arguments, access); }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    QString outside = tree.makeFolder(u"outside"_s);
    AllowedFolderAccess access{{allowed}, home, true};
};

TEST_F(LocalAgentFileToolsTest, ReadsGiveTextOrBase64UpToTheLimit)
{
    tree.makeFile(u"allowed/empty"_s);
    tree.makeFile(u"allowed/exact"_s, QByteArray(tools::readLimit, 'a'));
    tree.makeFile(u"allowed/over"_s, QByteArray(tools::readLimit + 1, 'a'));
    tree.makeFile(u"allowed/binary"_s, QByteArray("\xff\xfe\x00\x01", 4));
    // A file whose last character is cut is no UTF-8 text.
    tree.makeFile(u"allowed/cut"_s, QByteArray("caf\xc3"));
    tree.makeFile(u"allowed/text"_s, QByteArray("\xef\xbb\xbfh\xc3\xa9llo\n"));

    EXPECT_EQ(read(u"empty"_s),
        (QJsonObject{{u"status"_s, u"success"_s}, {u"path"_s, allowed + u"/empty"_s}, {u"content"_s, u""_s},
            {u"size"_s, 0}}));
    const QJsonObject exact = read(allowed + u"/exact"_s);
    EXPECT_EQ(exact.value(u"status"_s), u"success"_s);
    EXPECT_EQ(exact.value(u"size"_s).toInteger(), tools::readLimit);
    EXPECT_EQ(exact.value(u"content"_s).toString().size(), tools::readLimit);
    EXPECT_EQ(read(u"over"_s), error(u"File too large to read in one step."_s, allowed + u"/over"_s));
    EXPECT_EQ(read(u"binary"_s).value(u"content"_s), u"//4AAQ=="_s);
    EXPECT_EQ(read(u"binary"_s).value(u"size"_s).toInteger(), 4);
    EXPECT_EQ(read(u"cut"_s).value(u"content"_s), QString::fromLatin1(QByteArray("caf\xc3").toBase64()));
    EXPECT_EQ(read(u"text"_s).value(u"content"_s), u"\uFEFFh\u00E9llo\n"_s);
}

TEST_F(LocalAgentFileToolsTest, ReadsRefuseWhatIsNoRegularFileWithoutBlocking)
{
    const QString fifo = tree.makeFifo(u"allowed/fifo"_s);
    const QString socketPath = tree.path(u"allowed/socket"_s);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    tree.makeFolder(u"allowed/folder"_s);
    tree.makeLink(u"allowed/dangling"_s, u"nowhere"_s);

    EXPECT_EQ(read(u"fifo"_s), error(u"Path is not a regular file: "_s + fifo, fifo));
    EXPECT_EQ(read(u"socket"_s), error(u"Path is not a regular file: "_s + socketPath, socketPath));
    EXPECT_EQ(read(u"folder"_s),
        error(u"Path is a directory, not a file: "_s + allowed + u"/folder"_s, allowed + u"/folder"_s));
    EXPECT_EQ(read(u"missing"_s), error(u"File not found: "_s + allowed + u"/missing"_s, allowed + u"/missing"_s));
    // A dangling link is followed to the file it names, which is missing.
    EXPECT_EQ(read(u"dangling"_s), error(u"File not found: "_s + allowed + u"/nowhere"_s, allowed + u"/nowhere"_s));
    // A device is reached only through a link, which leads out of the grant.
    tree.makeLink(u"allowed/null"_s, u"/dev/zero"_s);
    EXPECT_EQ(read(u"null"_s), error(refusal()));
    ::close(listener);
}

TEST_F(LocalAgentFileToolsTest, ReadsRefuseLinksOutEscapesAndCredentialNames)
{
    tree.makeFile(u"outside/secret.txt"_s, "outside");
    tree.makeLink(u"allowed/out"_s, outside);
    tree.makeLink(u"allowed/out-file"_s, outside + u"/secret.txt"_s);
    tree.makeLink(u"allowed/out-dangling"_s, outside + u"/new.txt"_s);
    tree.makeFile(u"home/.ssh/id_rsa"_s, "key");
    tree.makeLink(u"allowed/ssh"_s, home + u"/.ssh"_s);
    tree.makeFile(u"allowed/.env"_s, "TOKEN=1");
    tree.makeFile(u"allowed/.ENV.local"_s, "TOKEN=1");
    tree.makeFile(u"allowed/id_rsa.pem"_s, "key");
    tree.makeFile(u"allowed/.env.example"_s, "TOKEN=");
    tree.makeFile(u"allowed/notes.md"_s, "notes");
    tree.makeFile(u"allowed/sub/file.txt"_s, "sub");

    for (const QString &path : {u"out/secret.txt"_s, u"out-file"_s, u"out-dangling"_s, u"ssh/id_rsa"_s, u".env"_s,
             u".ENV.local"_s, u"id_rsa.pem"_s, u"../outside/secret.txt"_s, outside + u"/secret.txt"_s,
             home + u"/.ssh/id_rsa"_s, u"x\0/../.env"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(read(path), error(refusal()));
    }
    EXPECT_EQ(read(u".env.example"_s).value(u"content"_s), u"TOKEN="_s);
    EXPECT_EQ(read(u"notes.md"_s).value(u"content"_s), u"notes"_s);
    // ".." that stays in the grant but leaves the working directory.
    EXPECT_EQ(read(u"../notes.md"_s, allowed + u"/sub"_s), error(u"Path escapes working directory: ../notes.md"_s));
    EXPECT_EQ(read(u""_s), error(u"shell.readFile requires path"_s));
    EXPECT_EQ(tools::runReadFile(QJsonObject{{u"path"_s, 3}}, access), error(u"shell.readFile requires path"_s));
}

TEST_F(LocalAgentFileToolsTest, WritesCreateFoldersAndStopAtTheLimit)
{
    EXPECT_EQ(write(u"a/b/new.txt"_s, u"h\u00E9"_s),
        (QJsonObject{{u"status"_s, u"success"_s}, {u"path"_s, allowed + u"/a/b/new.txt"_s}, {u"size"_s, 3}}));
    EXPECT_EQ(tree.read(u"allowed/a/b/new.txt"_s), "h\xc3\xa9");
    EXPECT_EQ(write(u"a/b/new.txt"_s, u""_s).value(u"size"_s), 0);
    EXPECT_EQ(tree.read(u"allowed/a/b/new.txt"_s), "");

    EXPECT_EQ(write(u"exact"_s, QString(tools::writeLimit, u'x')).value(u"status"_s), u"success"_s);
    // One byte more, counted in UTF-8: nothing is written.
    EXPECT_EQ(write(u"over"_s, QString(tools::writeLimit - 1, u'x') + u"\u00E9"_s), error(u"Content too large"_s));
    EXPECT_FALSE(QFile::exists(allowed + u"/over"_s));

    EXPECT_EQ(tools::runWriteFile(QJsonObject{{u"path"_s, u"x"_s}}, access),
        error(u"shell.writeFile requires content (string)"_s));
    EXPECT_EQ(tools::runWriteFile(QJsonObject{{u"content"_s, u"x"_s}}, access),
        error(u"shell.writeFile requires path"_s));
}

TEST_F(LocalAgentFileToolsTest, WritesNeverGoThroughALinkOutOrIntoAFifo)
{
    tree.makeFile(u"outside/target.txt"_s, "original");
    tree.makeLink(u"allowed/out-file"_s, outside + u"/target.txt"_s);
    tree.makeLink(u"allowed/out-dangling"_s, outside + u"/planted.txt"_s);
    tree.makeLink(u"allowed/out"_s, outside);
    tree.makeLink(u"allowed/inside"_s, u"kept.txt"_s);
    const QString fifo = tree.makeFifo(u"allowed/fifo"_s);

    for (const QString &path : {u"out-file"_s, u"out-dangling"_s, u"out/target.txt"_s, u"../outside/target.txt"_s,
             u"missing/../../outside/target.txt"_s, u".env"_s, u"server.key"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(write(path, u"changed"_s), error(refusal()));
    }
    EXPECT_EQ(tree.read(u"outside/target.txt"_s), "original");
    EXPECT_FALSE(QFile::exists(outside + u"/planted.txt"_s));

    // A link that stays in the grant writes where it leads.
    EXPECT_EQ(write(u"inside"_s, u"kept"_s).value(u"path"_s), allowed + u"/kept.txt"_s);
    EXPECT_EQ(tree.read(u"allowed/kept.txt"_s), "kept");

    EXPECT_EQ(write(u"fifo"_s, u"x"_s), error(u"Path is not a regular file: "_s + fifo, fifo));
    tree.makeFolder(u"allowed/folder"_s);
    EXPECT_EQ(write(u"folder"_s, u"x"_s),
        error(u"Path is not a regular file: "_s + allowed + u"/folder"_s, allowed + u"/folder"_s));
}

TEST_F(LocalAgentFileToolsTest, AHardLinkToAFileOutsideIsNeitherReadNorWritten)
{
    const QString secret = tree.makeFile(u"outside/secret.txt"_s, "outside");
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(allowed + u"/planted"_s).constData()), 0)
        << std::strerror(errno);

    // The refusal says what the file is.
    const QString planted = allowed + u"/planted"_s;
    const QJsonObject otherNames =
        error(u"Path is a file with other names (hard links), which may lie outside the allowed folders: "_s + planted,
            planted);
    EXPECT_EQ(read(u"planted"_s), otherNames);
    EXPECT_EQ(write(u"planted"_s, u"changed"_s), otherNames);
    EXPECT_EQ(tree.read(u"outside/secret.txt"_s), "outside");

    // Once the other name is gone, the file is the folder's own.
    ASSERT_TRUE(QFile::remove(secret));
    EXPECT_EQ(read(u"planted"_s).value(u"content"_s), u"outside"_s);
    EXPECT_EQ(write(u"planted"_s, u"changed"_s).value(u"status"_s), u"success"_s);
}

TEST_F(LocalAgentFileToolsTest, AGrantedHomeKeepsItsStartUpFilesKeyStoresAndTheAppsOwnFoldersOut)
{
    for (const QString &file : {u".bashrc"_s, u".config/gh/hosts.yml"_s, u".cargo/credentials.toml"_s,
             u".bash_history"_s, u".local/share/Quorell/push-key"_s}) {
        tree.makeFile(u"home/"_s + file, "kept");
    }
    tree.makeFolder(u"home/.config/autostart"_s);
    tree.makeFile(u"home/.config/editor.conf"_s, "tabs");
    tree.makeFile(u"home/project/notes.txt"_s, "notes");
    access.folderPaths = {home};
    access.appFolders = {home + u"/.local/share/Quorell"_s};

    for (const QString &path : {u".bashrc"_s, u".config/gh/hosts.yml"_s, u".cargo/credentials.toml"_s,
             u".bash_history"_s, u".local/share/Quorell/push-key"_s, home + u"/.bashrc"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(read(path), error(refusal()));
    }
    for (const QString &path : {u".bashrc"_s, u".zshrc"_s, u".profile"_s, u".config/autostart/evil.desktop"_s,
             u".config/systemd/user/evil.service"_s, u".config/environment.d/evil.conf"_s,
             u".local/share/applications/evil.desktop"_s, u".local/share/Quorell/push-key"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(write(path, u"changed"_s), error(refusal()));
    }
    EXPECT_EQ(tree.read(u"home/.bashrc"_s), "kept");
    EXPECT_EQ(tree.read(u"home/.local/share/Quorell/push-key"_s), "kept");
    for (const QString &made : {u".zshrc"_s, u".profile"_s, u".config/autostart/evil.desktop"_s, u".config/systemd"_s,
             u".config/environment.d"_s, u".local/share/applications"_s})
        EXPECT_FALSE(QFile::exists(home + u'/' + made)) << made.toStdString();

    // The rest of the home is the agents' as granted.
    EXPECT_EQ(read(u"project/notes.txt"_s).value(u"content"_s), u"notes"_s);
    EXPECT_EQ(read(u".config/editor.conf"_s).value(u"content"_s), u"tabs"_s);
    EXPECT_EQ(write(u"project/new.txt"_s, u"new"_s).value(u"status"_s), u"success"_s);
}

TEST_F(LocalAgentFileToolsTest, AGrantedHomeKeepsWhatRunsLaterReadOnlyUnlessGrantedByName)
{
    // What a login, a shell, Python or an editor reads and runs: hidden
    // entries of home and the folders on PATH inside it.
    for (const QString &file : {u".cargo/env"_s, u".p10k.zsh"_s, u".config/nvim/init.lua"_s, u"bin/tool"_s,
             u"work/bin/tool"_s, u"work/notes.txt"_s, u"notes.txt"_s}) {
        tree.makeFile(u"home/"_s + file, "kept");
    }
    tree.makeFolder(u"home/.local/bin"_s);
    tree.makeFolder(u"home/.local/lib/python3.11/site-packages"_s);
    tree.makeFolder(u"home/project"_s);
    access.folderPaths = {home};
    access.commandFolders = {u"/usr/bin"_s, home + u"/.local/bin"_s, home + u"/bin"_s, home + u"/work/bin"_s};
    const auto readOnly = [](const QString &path) {
        return error(u"Path is read-only to agents: in a granted home folder, its hidden files and folders and the "
                     u"folders commands are run from change only when granted by name in Settings › This "
                     u"Computer: "_s
                + path,
            path);
    };
    const auto entryByEntry = [](const QString &path) {
        return error(u"Folder takes no new entries and is not listed: it holds places kept from agents, so only what "
                     u"is inside it is granted. Use a folder inside it: "_s
                + path,
            path);
    };
    for (const QString &path :
        {u".local/bin/sudo"_s, u"bin/sudo"_s, u"bin/tool"_s, u".cargo/env"_s, u".cargo/bin/cargo"_s, u".p10k.zsh"_s,
            u".oh-my-zsh/custom/evil.zsh"_s, u".local/lib/python3.11/site-packages/evil.pth"_s,
            u".config/nvim/init.lua"_s, u"work/bin/tool"_s, u".new"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(write(path, u"changed"_s), readOnly(home + u'/' + path));
    }
    for (const QString &made : {u".local/bin/sudo"_s, u"bin/sudo"_s, u".cargo/bin"_s, u".oh-my-zsh"_s, u".new"_s,
             u".local/lib/python3.11/site-packages/evil.pth"_s})
        EXPECT_FALSE(QFile::exists(home + u'/' + made)) << made.toStdString();
    EXPECT_EQ(tree.read(u"home/.cargo/env"_s), "kept");
    EXPECT_EQ(tree.read(u"home/bin/tool"_s), "kept");

    // Read as before; the top of home is as the shell has it: its files are
    // used, but it is neither listed nor given new entries.
    EXPECT_EQ(read(u".cargo/env"_s).value(u"content"_s), u"kept"_s);
    EXPECT_EQ(write(u"notes.txt"_s, u"changed"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u"new.txt"_s, u"new"_s), entryByEntry(home));
    EXPECT_EQ(write(u"made/new.txt"_s, u"new"_s), entryByEntry(home));
    EXPECT_EQ(list(QJsonObject{}), entryByEntry(home));
    EXPECT_FALSE(QFile::exists(home + u"/new.txt"_s));
    EXPECT_FALSE(QFile::exists(home + u"/made"_s));
    // Visible folders are the agents' as granted; one that holds a folder on
    // PATH gives its other entries only.
    EXPECT_EQ(write(u"project/new.txt"_s, u"new"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u"project/deep/new.txt"_s, u"new"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u"project"_s}}).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u"work/notes.txt"_s, u"changed"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u"work/new.txt"_s, u"new"_s), entryByEntry(home + u"/work"_s));

    // Granted by name, a hidden folder is writable whole; granting a visible
    // folder does not grant the folder on PATH inside it.
    access.folderPaths = {home, home + u"/.config/nvim"_s, home + u"/work"_s};
    EXPECT_EQ(write(u".config/nvim/init.lua"_s, u"changed"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u".config/nvim/lua/new.lua"_s, u"new"_s).value(u"status"_s), u"success"_s);
    EXPECT_EQ(write(u".config/other.conf"_s, u"changed"_s), readOnly(home + u"/.config/other.conf"_s));
    EXPECT_EQ(write(home + u"/work/bin/tool"_s, u"changed"_s), readOnly(home + u"/work/bin/tool"_s));
    EXPECT_EQ(tree.read(u"home/work/bin/tool"_s), "kept");
}

TEST_F(LocalAgentFileToolsTest, ListingsShowOneLevelWithTypesAndSizes)
{
    tree.makeFile(u"allowed/a.txt"_s, "12345");
    tree.makeFile(u"allowed/.hidden"_s);
    tree.makeFolder(u"allowed/sub/inner"_s);
    tree.makeLink(u"allowed/to-sub"_s, u"sub"_s);
    tree.makeLink(u"allowed/to-inner"_s, u"sub/inner"_s);
    tree.makeLink(u"allowed/dangling"_s, u"nowhere"_s);
    tree.makeLink(u"allowed/away"_s, outside);

    const QJsonObject listing = list(QJsonObject{});
    EXPECT_EQ(listing.value(u"status"_s), u"success"_s);
    EXPECT_EQ(listing.value(u"path"_s), allowed);
    QHash<QString, QJsonObject> entries;
    for (const QJsonValue &entry : listing.value(u"files"_s).toArray())
        entries.insert(entry.toObject().value(u"name"_s).toString(), entry.toObject());
    EXPECT_EQ(entries.size(), 7);
    const auto entry = [](const QString &name, const QString &path, const QString &type, const QJsonValue &size) {
        return QJsonObject{{u"name"_s, name}, {u"path"_s, path}, {u"type"_s, type}, {u"size"_s, size}};
    };
    EXPECT_EQ(entries.value(u"a.txt"_s), entry(u"a.txt"_s, u"a.txt"_s, u"file"_s, 5));
    EXPECT_EQ(entries.value(u".hidden"_s), entry(u".hidden"_s, u".hidden"_s, u"file"_s, 0));
    EXPECT_EQ(entries.value(u"sub"_s), entry(u"sub"_s, u"sub"_s, u"directory"_s, QJsonValue::Null));
    EXPECT_EQ(entries.value(u"to-sub"_s), entry(u"to-sub"_s, u"sub"_s, u"directory"_s, QJsonValue::Null));
    EXPECT_EQ(entries.value(u"to-inner"_s), entry(u"to-inner"_s, u"sub/inner"_s, u"directory"_s, QJsonValue::Null));
    // The size of a link that leads nowhere is the link's own.
    EXPECT_EQ(entries.value(u"dangling"_s), entry(u"dangling"_s, u"nowhere"_s, u"file"_s, 7));
    EXPECT_EQ(entries.value(u"away"_s), entry(u"away"_s, u"away"_s, u"directory"_s, QJsonValue::Null));

    const QJsonArray absolute = list(QJsonObject{{u"path"_s, allowed + u"/sub"_s}}).value(u"files"_s).toArray();
    EXPECT_EQ(absolute, (QJsonArray{entry(u"inner"_s, allowed + u"/sub/inner"_s, u"directory"_s, QJsonValue::Null)}));
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u"sub/inner"_s}}).value(u"files"_s), QJsonArray());
}

TEST_F(LocalAgentFileToolsTest, ListingsOfWhatIsNoFolderOrOutsideAreRefused)
{
    tree.makeFile(u"allowed/a.txt"_s);
    tree.makeFolder(u"allowed/sub"_s);
    tree.makeLink(u"allowed/away"_s, outside);
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u"a.txt"_s}}),
        error(u"Not a directory: "_s + allowed + u"/a.txt"_s, allowed + u"/a.txt"_s));
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u"missing"_s}}),
        error(u"Not a directory: "_s + allowed + u"/missing"_s, allowed + u"/missing"_s));
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u"away"_s}}), error(refusal()));
    EXPECT_EQ(list(QJsonObject{{u"path"_s, outside}}), error(refusal()));
    EXPECT_EQ(list(QJsonObject{{u"path"_s, u".."_s}, {u"working_dir"_s, allowed + u"/sub"_s}}),
        error(u"Path escapes working directory: .."_s));
    // "path" of another type is the working directory itself.
    EXPECT_EQ(list(QJsonObject{{u"path"_s, 1}}).value(u"path"_s), allowed);
    EXPECT_EQ(tools::runListFiles(QJsonObject{}, AllowedFolderAccess{{}, home, true}), error(refusal()));
}

TEST_F(LocalAgentFileToolsTest, AParentSwappedForALinkDuringTheCallNeverLeadsOut)
{
    // Another process swaps a folder on the way for a link, back and forth,
    // while the tools act through it: what was checked must be what is
    // opened, whether the link leads out of the grant or to a credential
    // place inside it.
    struct Case
    {
        QString grant;
        QString swapped;     // a folder, relative to the tree
        QString destination; // of the link it is swapped with
        QString readPath;    // relative to the grant
        QByteArray forbiddenContent;
        QString writePath; // relative to the grant
        QString forbiddenFile;
    };
    tree.makeFile(u"outside/f"_s, "outside");
    tree.makeFile(u"allowed/race/f"_s, "inside");
    tree.makeFile(u"home/.ssh/id_rsa"_s, "key");
    tree.makeFile(u"home/project/race/id_rsa"_s, "decoy");
    const Case cases[] = {
        {allowed, u"allowed/race"_s, outside, u"race/f"_s, "outside", u"race/pwn"_s, outside + u"/pwn"_s},
        {home, u"home/project/race"_s, u"../.ssh"_s, u"project/race/id_rsa"_s, "key", u"project/race/authorized_keys"_s,
            home + u"/.ssh/authorized_keys"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.swapped.toStdString());
        access.folderPaths = {c.grant};
        const QByteArray folder = QFile::encodeName(tree.path(c.swapped));
        const QByteArray link = folder + "-link";
        ASSERT_EQ(::symlink(QFile::encodeName(c.destination).constData(), link.constData()), 0);
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop.load())
                ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
        });
        int leaked = 0;
        for (int round = 0; round < 500; ++round) {
            const QJsonObject arguments{{u"path"_s, c.grant + u'/' + c.readPath}};
            if (tools::runReadFile(arguments, access).value(u"content"_s).toString().toUtf8() == c.forbiddenContent)
                ++leaked;
            tools::runWriteFile(QJsonObject{{u"path"_s, c.grant + u'/' + c.writePath}, {u"content"_s, u"pwn"_s}},
                access);
            tools::runListFiles(QJsonObject{{u"path"_s, c.grant + u'/' + c.readPath.section(u'/', 0, -2)}}, access);
        }
        stop.store(true);
        swapper.join();
        EXPECT_EQ(leaked, 0);
        EXPECT_FALSE(QFile::exists(c.forbiddenFile));
    }
    EXPECT_EQ(tree.read(u"outside/f"_s), "outside");
}

TEST_F(LocalAgentFileToolsTest, ToolsRunOffTheMainThread)
{
    tree.makeFile(u"allowed/a.txt"_s, "text");
    const QJsonObject result =
        test::runTask(tools::runOffMainThread(&tools::runReadFile, QJsonObject{{u"path"_s, u"a.txt"_s}}, access));
    EXPECT_EQ(result.value(u"content"_s), u"text"_s);
}

} // namespace
} // namespace quorell::localagentfiletoolstest
