/*
 * Opens a deck for export: it finds and downloads the deck's source, parses it, then fetches,
 * checks, downloads and decodes the pictures its slides show, one at a time. The free coroutines
 * work on a copied DeckExportLoading and report trouble by throwing. The member load at the end is
 * the part that touches the model: it waits for their result and turns it into the ready or failed
 * phase, unless the load was cancelled.
 */
#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

#include "base/async/BackgroundWork.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/AreaError.h"
#include "models/assets/AssetFile.h"
#include "models/assets/DeckFormatError.h"
#include "services/assets/AssetLibraryService.h"
#include "services/decks/DeckImagePreparation.h"
#include "services/imaging/ImageDecodingPool.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// Why an image slide can't be used, in the words the sheet shows.
class DeckImageError final : public AreaError<>
{
public:
    explicit DeckImageError(QString message)
        : m_message(std::move(message))
    {
    }
    QString typeName() const override { return QStringLiteral("DeckImageError"); }
    QString message() const override { return m_message; }

private:
    QString m_message;
};

// What a load reaches; copied into its frames, so that a sheet that goes
// while they wait is never touched.
struct DeckExportLoading
{
    // Still a reference in every copy, so the library has to outlive a running load even when the
    // sheet doesn't.
    AssetLibraryLoading &library;
    AssetDeckExportSheetModel::FetchAsset fetchAsset;
    Asset deckAsset;
};

// The position, from 1 among all slides, of the first image slide showing imageAssetId.
qsizetype deckExportFirstSlideShowing(const Deck &deck, const QString &imageAssetId)
{
    // For slides text, image A, image B, image A, asking for A gives 2, as slides without images
    // count too. Zero means that no slide shows the asset.
    for (qsizetype index = 0; index < deck.slides.size(); ++index) {
        const auto *image = std::get_if<Deck::Image>(&deck.slides.at(index));
        if (image && image->imageAssetId == imageAssetId)
            return index + 1;
    }
    return 0;
}

QCoro::Task<DeckImage> deckExportImage(DeckExportLoading loading, QString imageAssetId, qsizetype slide,
    CancellationToken token)
{
    const QString number = QString::number(slide);
    const QString fallback = QStringLiteral("Couldn't open the image on slide ") + number + u'.';
    // A closed sheet sets no message: its cancellation goes out instead.
    const auto failed = [&token, &fallback] {
        // When cancelled, this throws before the return, so "throw failed()" lets the cancellation
        // out and no DeckImageError is made.
        token.throwIfCancelled();
        return DeckImageError(fallback);
    };

    auto fetching = loading.fetchAsset(imageAssetId, token);
    // The failure is held as a value so that it can be swapped for the slide's own message, or for
    // the cancellation.
    const Settled<Asset> fetched = co_await settled(std::move(fetching));
    if (fetched.failure)
        throw failed();
    // Checked before any file is listed or downloaded, so a picture from outside the deck's thread
    // costs no further request.
    if (!Deck::canUseImageAsset(*fetched.value, loading.deckAsset))
        throw DeckImageError(QStringLiteral("The image on slide ") + number
            + QStringLiteral(" isn't an image asset in this deck's thread, so the deck can't be exported with it."));

    auto listing = loading.library.listFiles(imageAssetId, token);
    const Settled<QList<AssetFile>> files = co_await settled(std::move(listing));
    if (files.failure)
        throw failed();
    const std::optional<AssetFile> shown = AssetFile::preferredPreview(*files.value);
    if (!shown)
        throw failed();

    auto downloading = loading.library.downloadData(imageAssetId, shown->id, token);
    const Settled<QByteArray> bytes = co_await settled(std::move(downloading));
    if (bytes.failure)
        throw failed();
    // The closure owns its bytes, so the decoding on the pool doesn't lean on this frame's locals.
    FutureResult<std::optional<DeckImage>> preparing =
        runInBackground([data = *bytes.value] { return preparedDeckImage(data); }, imageDecodingPool());
    const std::optional<DeckImage> image = co_await preparing;
    if (!image)
        throw failed();
    co_return DeckImage(*image);
}

QCoro::Task<AssetDeckExportSheetModel::Ready> deckExportLoad(DeckExportLoading loading, CancellationToken token)
{
    const QString assetId = loading.deckAsset.id;
    auto listing = loading.library.listFiles(assetId, token);
    const QList<AssetFile> files = co_await std::move(listing);
    // The deck is the last source file the asset lists.
    const auto source = std::find_if(files.crbegin(), files.crend(),
        [](const AssetFile &file) { return file.role == AssetFileRole::source; });
    // The search runs from the back: for source, preview, source it stops at the third file.
    // Reaching the end means that the asset lists no source at all.
    if (source == files.crend())
        throw DeckFormatError::notADeck();

    auto downloading = loading.library.downloadData(assetId, source->id, token);
    const QByteArray bytes = co_await std::move(downloading);
    AssetDeckExportSheetModel::Ready ready;
    ready.deck = Deck::fromSource(bytes);

    // One after another, each image asset once however many slides show it.
    for (const QString &imageAssetId : ready.deck.imageAssetIds()) {
        // The first picture that fails ends the whole load: its exception leaves from here, and
        // the pictures gathered so far go with the frame, so a ready deck never lacks one.
        auto loadingImage =
            deckExportImage(loading, imageAssetId, deckExportFirstSlideShowing(ready.deck, imageAssetId), token);
        DeckImage image = co_await std::move(loadingImage);
        // Keyed by asset id, so slides that show the same image share one entry.
        ready.images.insert(imageAssetId, std::move(image));
    }
    co_return AssetDeckExportSheetModel::Ready(ready);
}

// Made outside any coroutine frame: the record's fields are set by a plain call.
QCoro::Task<AssetDeckExportSheetModel::Ready> startDeckExportLoad(const AssetDeckExportSheetModel::Dependencies &deps,
    const Asset &deckAsset, CancellationToken token)
{
    return deckExportLoad(
        DeckExportLoading{.library = deps.library, .fetchAsset = deps.fetchAsset, .deckAsset = deckAsset},
        std::move(token));
}

QString deckExportLoadFailureText(const std::exception_ptr &failure)
{
    // Rethrown to sort it by type. A picture that fails on slide 3 reads "Couldn't open the image
    // on slide 3.", while a failed request for the deck's own files falls through to the general
    // text.
    try {
        std::rethrow_exception(failure);
    } catch (const DeckImageError &error) {
        return error.message();
    } catch (const DeckFormatError &error) {
        return error.message();
    } catch (...) {
        return AssetDeckExportSheetModel::loadFailedText;
    }
}

} // namespace

QCoro::Task<void> AssetDeckExportSheetModel::load(CancellationToken token)
{
    const QPointer<AssetDeckExportSheetModel> self(this);
    auto loadingDeck = startDeckExportLoad(m_deps, m_request.asset, token);
    // The wait is tied to self because the lines after it use members, and settled keeps a failure
    // as a value to be sorted below.
    Settled<Ready> loaded = co_await guarded(self, settled(std::move(loadingDeck)));
    // A closed sheet, or a load a sign-out cut short, changes nothing.
    if (token.isCancelled() || (loaded.failure && isCancellationError(loaded.failure)))
        co_return;
    if (loaded.failure) {
        Failed failed;
        failed.message = deckExportLoadFailureText(loaded.failure);
        setPhase(std::move(failed));
        co_return;
    }
    setPhase(std::move(*loaded.value));
}

} // namespace quorell
