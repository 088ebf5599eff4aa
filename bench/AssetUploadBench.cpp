#include "api/assets/AssetLargeFileUpload.h"
#include "bench/BenchClient.h"
#include "bench/RunTask.h"
#include "models/assets/AssetFile.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/UploadSessionRoutes.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <benchmark/benchmark.h>

#include <exception>
#include <map>
#include <memory>

// The chunked upload of a large file (its size in MiB the argument) to the
// fake backend on loopback, in the backend's 8 MiB chunks: the whole-file
// checksum, then every chunk read, hashed and sent, then the completion.
// The floor is the same work done by bare tools: `sha256sum` over the file,
// then one QNetworkAccessManager PUT of the file's bytes. The counter
// "peak_MiB" is how far the process's peak memory rose above where the run
// began; a file held whole would show as its size.
namespace {

using namespace quorell;

constexpr qint64 kMiB = 1024 * 1024;

// A file of the given size in a private temporary folder, made once per size.
QString assetUploadBenchFile(qint64 mebibytes)
{
    static QTemporaryDir folder;
    static std::map<qint64, QString> made;
    if (const auto found = made.find(mebibytes); found != made.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("upload-%1.bin").arg(mebibytes));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(kMiB, Qt::Uninitialized);
    for (qint64 i = 0; i < mebibytes; ++i) {
        for (qint64 j = 0; j < kMiB; ++j)
            block[j] = char((i * 7919 + j * 131 + j / 251) & 0xff);
        if (file.write(block) != kMiB)
            return {};
    }
    made.emplace(mebibytes, path);
    return path;
}

// The process's resident memory now, and its peak since the last reset, in
// MiB; Linux keeps both in /proc.
double assetUploadBenchMemoryMiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void assetUploadBenchResetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Measures the rise of peak memory over the benchmark's loop.
struct AssetUploadBenchPeak
{
    AssetUploadBenchPeak()
    {
        assetUploadBenchResetPeak();
        start = assetUploadBenchMemoryMiB("VmRSS");
    }
    void report(benchmark::State &state) const
    {
        state.counters["peak_MiB"] = assetUploadBenchMemoryMiB("VmHWM") - start;
    }
    double start = 0;
};

// The backend with the upload-session routes, keeping no chunk bytes, and a
// plain PUT route that takes any body.
struct AssetUploadBenchBackend
{
    AssetUploadBenchBackend()
    {
        fake::Limits limits;
        limits.recordedRequests = 16;
        limits.recordedBodyBytes = 0;
        backend.setLimits(limits);
        listening = backend.listen();
        backend.on("PUT", "/api/v1/bench/put").always(fake::Reply::json(QJsonObject()));
    }

    fake::FakeBackend backend;
    fake::UploadSessionOptions options{.chunkSize = 8 * kMiB, .keepChunkBytes = false};
    fake::UploadSessionRoutes routes{backend, options};
    bool listening = false;
};

bool assetUploadBenchSha256sum(const QString &program, const QString &path)
{
    QProcess process;
    process.start(program, {path});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && process.readAllStandardOutput().size() >= 64;
}

// One PUT of the file's bytes, streamed from the file, waited for in a loop
// of its own as the client's requests are.
bool assetUploadBenchBarePut(QNetworkAccessManager &manager, const QUrl &url, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    const std::unique_ptr<QNetworkReply> reply(manager.put(request, &file));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->error() == QNetworkReply::NoError;
}

void AssetUpload_floor(benchmark::State &state)
{
    const QString path = assetUploadBenchFile(state.range(0));
    const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (path.isEmpty() || sha256sum.isEmpty())
        return state.SkipWithError("no file to upload, or no sha256sum");
    AssetUploadBenchBackend server;
    if (!server.listening)
        return state.SkipWithError("the backend could not listen");
    QNetworkAccessManager manager;
    QUrl url = server.backend.apiUrl();
    url.setPath(url.path() + QStringLiteral("/bench/put"));
    const AssetUploadBenchPeak peak;
    for (auto _ : state) {
        if (!assetUploadBenchSha256sum(sha256sum, path) || !assetUploadBenchBarePut(manager, url, path))
            return state.SkipWithError("sha256sum or the bare PUT failed");
    }
    peak.report(state);
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

void AssetUpload_client(benchmark::State &state)
{
    const QString path = assetUploadBenchFile(state.range(0));
    if (path.isEmpty())
        return state.SkipWithError("no file to upload");
    AssetUploadBenchBackend server;
    if (!server.listening)
        return state.SkipWithError("the backend could not listen");
    bench::SignedInClient signedIn(server.backend.baseUrl());
    const AssetUploadBenchPeak peak;
    try {
        for (auto _ : state) {
            // A fresh key each time: a new session, every chunk sent.
            const AssetFile file = bench::runTask(AssetsAPI::uploadLargeFile(QStringLiteral("asset-bench"), path,
                QStringLiteral("upload.bin"), QStringLiteral("application/octet-stream"),
                QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("uid-bench"), {}, signedIn.client));
            if (file.sizeBytes != state.range(0) * kMiB)
                return state.SkipWithError("the upload completed with another size");
        }
    } catch (const std::exception &) {
        return state.SkipWithError("the upload failed");
    }
    peak.report(state);
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

} // namespace

BENCHMARK(AssetUpload_floor)
    ->Name("AssetUpload/floor")
    ->Arg(64)
    ->Arg(256)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AssetUpload_client)
    ->Name("AssetUpload/client")
    ->Arg(64)
    ->Arg(256)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
