/*
 * Supplies the choices and wording of the asset creation form as free functions without shared
 * state. The custody functions switch over the same enum, and the size texts build on a byte count
 * formatter, with fileTooLargeText taking its number from limitText.
 */
#include "viewmodels/assets/AssetCreationTexts.h"

#include "api/assets/AssetLargeFileUpload.h"
#include "base/text/ByteCountFormatter.h"
#include "base/text/Whitespace.h"
#include "models/workspace/Thread.h"

namespace quorell::assetcreation {

QList<AssetType> offeredTypes()
{
    QList<AssetType> types;
    for (const char *raw :
        {"image", "design_mockup", "chart", "dataset", "implementation_brief", "social_creative", "deck"})
        types.append(AssetType{QString::fromLatin1(raw)});
    return types;
}

QList<AssetCustody> offeredCustodies()
{
    return {AssetCustody::serverBlind, AssetCustody::serverReadable};
}

// The switch has no default, so compilers that check enum switches can point out a new custody.
// Unknown and out-of-range values both end at the last return.
QString custodyLabel(AssetCustody custody)
{
    switch (custody) {
    case AssetCustody::serverBlind:
        return QStringLiteral("This wyrle");
    case AssetCustody::serverReadable:
        return QStringLiteral("Quorell can read");
    case AssetCustody::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// Each case sets only the explanation; the closing sentence is added once for all of them and
// brings its own leading blank.
QString custodyFooter(AssetCustody custody)
{
    QString explanation;
    switch (custody) {
    case AssetCustody::serverBlind:
        explanation = QStringLiteral(
            "Encrypted at rest with your workspace key. Quorell processes it only while it works on a request, a "
            "turn, or a repeating job, and doesn't index it; when this device can open it, the Assets search reads "
            "its text files here. Quorell's servers keep copies of your key that they can open; the Privacy Policy "
            "lists them.");
        break;
    case AssetCustody::serverReadable:
        explanation = QStringLiteral("Encrypted at rest with a Quorell-managed asset key, so Quorell can read it and "
                                     "authorized services can process, search, and stream it.");
        break;
    case AssetCustody::unknown:
        explanation = QStringLiteral("This version of Quorell doesn't recognise who can read this asset.");
        break;
    }
    return explanation + QStringLiteral(" Who can read can't be changed after the asset is created.");
}

// A title of nothing but whitespace counts as missing and gets the fallback too.
QString threadTitle(const Thread &thread)
{
    const std::optional<QString> title = text::trimmedNonEmpty(thread.title);
    return title ? *title : QStringLiteral("Untitled thread");
}

// Binary style counts 1024 per step, so 10485760 bytes read as "10 MB".
QString limitText(qint64 bytes)
{
    constexpr text::ByteCountFormatter binary(text::ByteCountFormatter::Unit::exabytes,
        text::ByteCountFormatter::CountStyle::binary);
    return binary.text(bytes);
}

QString fileTooLargeText(qint64 limit)
{
    return QStringLiteral("The selected file is larger than the ") + limitText(limit) + QStringLiteral(" limit.");
}

double progressFraction(const AssetUploadProgress &progress)
{
    // Guards the division: a zero or negative total gives 0.
    if (progress.totalBytes < 1)
        return 0;
    // Both sides are cast because integer division would give 0 until the end; 5 of 20 bytes gives
    // 0.25. The result isn't clamped, so confirmedBytes has to stay within totalBytes for a value
    // up to 1.
    return static_cast<double>(progress.confirmedBytes) / static_cast<double>(progress.totalBytes);
}

// Uses the default formatter, not the binary one of limitText, so the same byte count may read
// differently in the two texts.
QString progressText(const AssetUploadProgress &progress)
{
    const text::ByteCountFormatter file;
    return file.text(progress.confirmedBytes) + QStringLiteral(" of ") + file.text(progress.totalBytes);
}

} // namespace quorell::assetcreation
