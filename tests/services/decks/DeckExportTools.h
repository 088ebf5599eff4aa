#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell::test {

// What a reader program printed, and how it ended.
struct DeckToolRun
{
    int exitCode = -1;
    QByteArray output;
};

// Runs an installed program (unzip, pdfinfo, pdftotext) to read an exported
// file; nothing when it is not installed. Waits at most 60 seconds.
inline std::optional<DeckToolRun> runDeckTool(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return DeckToolRun{};
    }
    return DeckToolRun{.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        .output = process.readAllStandardOutput()};
}

} // namespace quorell::test

// Skips the test, naming the package, when a reader program is missing.
#define QUORELL_SKIP_WITHOUT_DECK_TOOL(program, package)                                                               \
    if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())                                             \
    GTEST_SKIP() << program " is not installed (Debian package " package ", see scripts/deps.sh)"
