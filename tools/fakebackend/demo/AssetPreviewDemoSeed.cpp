/*
 * Holds a small picture as base64 text and puts its decoded bytes into the shared asset maps under
 * one fixed file id. Only the file's bytes are set here; the asset's record and its file list are
 * left as they are.
 */
#include "tools/fakebackend/demo/AssetPreviewDemoSeed.h"

#include "tools/fakebackend/demo/AssetRoutes.h"

#include <QtCore/QByteArray>

namespace quorell::fake::demo {

namespace {

// A 240 by 180 PNG of three columns of cards.
constexpr char assetPreviewDemoBoardPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAPAAAAC0CAIAAAAl/ja/AAACyElEQVR42u3coRGDMBgF4AxW03VqOgELYPClkiEYAlUHEoVEMAAj"
    "VCQc9+e+u7fA432KXJKOfROpJsknEKBFgBYBWgRoAVoEaBGgRYAWAVqAFgFaBGiR20Cvy1RNdKy7I9A6Am1sHYE2to5AG1tHoI0N"
    "NNA6Am1sHWsB/emaEMkZW8eIHYHWEWhj6wi0sXUE2tg6Am1soP2209F/aGPrCLSxdQTa2DoCbWygja0j0MbWEWhj6wi0sXUE2thA"
    "//8Q728bIjljz8MzRHI6tv0YIkADDTTQQAMNNNBAAw000EADDTTQQAMNNNBAAw000EADDTTQQAMNNNBAAw000EADDTTQQAMNNNBA"
    "Aw000EADDTTQQAMNNNBAAw20K/46epfD2DoCbWwdgTa2jkDrCLSxdQTa2DoCbWwdvT5a9mDl93qEiIMVoIEGGmiggQYaaKCBBhpo"
    "oIEGGmiggQYaaKCBBhpooIEGGmiggQYaaKCBBhpooIEGGmiggQYaaKCBBhpooIEGGmiggQYaaKCB9vqoK/46epfD2DoCbWwdgTY2"
    "0MbWEWhj6wi0sXUE2tg6OlgxtoMVoIEGGmiggQYaaKCBBhpooIEGGmiggQYaaKCBBhpooIEGGmiggQYaaKCBBhpooIEGGmiggQYa"
    "aKCBBhpooIEGGmiggQYaaKCB9vqoK/46epfD2DoCbWyggdYRaGPrCLSxdQTa2DoCbWygje1gxcEK0EADDTTQQAMNNNBAAw000EAD"
    "DTTQQAMNNNBAAw000EADDTTQQAMNNNBAAw000DoCDTTQQAMNNNBAAw000EADrSPQQAMNNNBAAw20jp4xMDbQQOsItLF1BNrYOgJt"
    "bB2BNjbQQOsItLF1BNrYOgJtbB2BNjbQxtYRaGPrCLSxdQTa2DqWAC0SJUAL0CJAiwAtArQALQK0CNAiQIsALUCLAC0CtMglOQEL"
    "cPDh5HEySwAAAABJRU5ErkJggg==";

} // namespace

// Inserting replaces a body already stored under this id, so if other seeding fills the same id,
// the later call wins.
void seedDemoAssetPreviews(DemoAssets &assets)
{
    // Decoded here so that the map holds the raw PNG bytes, not their base64 text.
    assets.bodyByFileId.insert(QStringLiteral("a55e7c0d-f002-4e00-8000-000000000002"),
        QByteArray::fromBase64(QByteArray(assetPreviewDemoBoardPng)));
}

} // namespace quorell::fake::demo
