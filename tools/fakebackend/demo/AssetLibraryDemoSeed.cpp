/*
 * Adds two assets, a short proposed checklist and an approved interview with a large transcript,
 * to the shared asset maps. Each one is spread over three maps: its record by asset id, its file
 * list by asset id and its bytes by file id. The ids must agree across them for the file to be
 * found from the asset. Times are counted back from the given now, so the assets keep the same age
 * whenever the demo starts.
 */
#include "tools/fakebackend/demo/AssetLibraryDemoSeed.h"

#include "tools/fakebackend/demo/AssetRoutes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The same wyrle that seedDemoFanoutAgent puts its agent in; the two ids have to stay equal for
// that agent to sit beside these assets.
const QString demoLibraryWyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString demoLibraryThreadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");

// Builds one entry of an asset's file list. The size is passed in by the caller, who takes it from
// the bytes it stores, so the two agree.
QJsonObject demoLibraryFile(const QString &assetId, const QString &fileId, const QString &name, const QString &mimeType,
    qint64 size, const QString &at)
{
    return QJsonObject{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), assetId},
        {QStringLiteral("file_name"), name}, {QStringLiteral("mime_type"), mimeType},
        {QStringLiteral("role"), QStringLiteral("source")}, {QStringLiteral("size_bytes"), size},
        {QStringLiteral("created_at"), at}};
}

} // namespace

void seedDemoLibraryAssets(DemoAssets &assets, const QDateTime &now)
{
    // 7200 seconds back: a now of 12:00 UTC gives 10:00. Converting to UTC first makes the text
    // end in "Z".
    const QString proposedAt = now.toUTC().addSecs(-2 * 3600).toString(Qt::ISODate);
    const QString checklistId = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
    // The proposal fields go together: the open flag, the proposal's id and the right to delete
    // it. The file count is written by hand and must match the list inserted below.
    assets.byId.insert(checklistId,
        QJsonObject{
            {QStringLiteral("id"), checklistId},
            {QStringLiteral("wyrle_id"), demoLibraryWyrleId},
            {QStringLiteral("thread_id"), demoLibraryThreadId},
            {QStringLiteral("type"), QStringLiteral("report")},
            {QStringLiteral("title"), QStringLiteral("Launch checklist")},
            {QStringLiteral("status"), QStringLiteral("proposed")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
            {QStringLiteral("created_by_is_agent"), true},
            {QStringLiteral("in_open_proposal"), true},
            {QStringLiteral("proposal_id"), QStringLiteral("9e1f0c2a-0001-4b00-8000-000000000001")},
            {QStringLiteral("can_delete_proposal"), true},
            {QStringLiteral("file_count"), 1},
            {QStringLiteral("created_at"), proposedAt},
            {QStringLiteral("updated_at"), proposedAt},
        });
    // The listed size is measured from this text, so the wording can change without touching a
    // number.
    const QByteArray checklist = "# Launch checklist\n\n- Final copy review\n- Press kit sent\n- Status page ready\n";
    const QString checklistFile = QStringLiteral("a55e7c0d-f004-4e00-8000-000000000004");
    assets.filesByAssetId.insert(checklistId,
        QJsonArray{demoLibraryFile(checklistId, checklistFile, QStringLiteral("launch-checklist.md"),
            QStringLiteral("text/markdown"), checklist.size(), proposedAt)});
    assets.bodyByFileId.insert(checklistFile, checklist);

    const QString recordedAt = now.toUTC().addDays(-3).toString(Qt::ISODate);
    const QString interviewId = QStringLiteral("a55e7c0d-0003-4e00-8000-000000000003");
    // Unlike the checklist, this record has no thread and no proposal fields.
    assets.byId.insert(interviewId,
        QJsonObject{
            {QStringLiteral("id"), interviewId},
            {QStringLiteral("wyrle_id"), demoLibraryWyrleId},
            {QStringLiteral("type"), QStringLiteral("research_note")},
            {QStringLiteral("title"), QStringLiteral("Customer interview notes")},
            {QStringLiteral("status"), QStringLiteral("approved")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Sam Rivera")},
            {QStringLiteral("file_count"), 1},
            {QStringLiteral("created_at"), recordedAt},
            {QStringLiteral("updated_at"), recordedAt},
        });
    // Stored in the chunked format, as the server stores a file over its
    // single-upload limit of 10 MiB: its download reports progress, and the
    // share sheet lists it as one too large for a link.
    QByteArray transcript;
    // The line is 88 bytes long, so the loop stops after 131072 copies, at exactly 11 MiB or
    // 11534336 bytes. A line of another length would end up to one line past that, still over the
    // limit.
    const QByteArray line = "Interviewer: What slowed the team down this quarter? Guest: Handing work between tools.\n";
    while (transcript.size() < 11 * 1024 * 1024)
        transcript += line;
    const QString transcriptFile = QStringLiteral("a55e7c0d-f005-4e00-8000-000000000005");
    // Must come after the loop, as it records the transcript's final size.
    QJsonObject file = demoLibraryFile(interviewId, transcriptFile, QStringLiteral("interview-transcript.txt"),
        QStringLiteral("text/plain"), transcript.size(), recordedAt);
    // Added here and not in demoLibraryFile, so the checklist's file carries no such mark.
    file.insert(QStringLiteral("payload_format"), QStringLiteral("chunked-aead-v1"));
    assets.filesByAssetId.insert(interviewId, QJsonArray{file});
    assets.bodyByFileId.insert(transcriptFile, transcript);
}

} // namespace quorell::fake::demo
