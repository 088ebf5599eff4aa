/*
 * Fills AssetCardViews with free functions that each build a stock Qt widget, give it an object
 * name and copy its inputs into properties for a test to read. The widgets are written once and
 * follow no model, and their palette colours are resolved when they are made. The sheet takes its
 * object name from assetSheetName, which a test can call with the same request to find it.
 */
#include "tests/ui/PlainAssetCardViews.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell::test {

namespace {

QWidget *assetCardViewsThumbnail(const AssetType &type, bool isLocked, std::optional<int> width,
    std::optional<int> height, const std::optional<Asset> &asset, QWidget *parent)
{
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("AssetThumbnail"));
    tile->setProperty("type", type.rawValue);
    tile->setProperty("isLocked", isLocked);
    // With no asset the value is an invalid QVariant, so "assetId" stays unset and can be told
    // apart from an asset whose id is empty.
    tile->setProperty("assetId", asset ? QVariant(asset->id) : QVariant());
    // Each dimension is fixed on its own; one that is absent is left to the layout.
    if (width)
        tile->setFixedWidth(*width);
    if (height)
        tile->setFixedHeight(*height);
    tile->setAlignment(Qt::AlignCenter);
    // By default QLabel guesses the format and would render text that looks like markup as rich
    // text.
    tile->setTextFormat(Qt::PlainText);
    tile->setFont(appCaption(tile));
    tile->setText(isLocked ? QStringLiteral("Locked") : type.rawValue);
    QPalette palette = tile->palette();
    palette.setColor(QPalette::Window, stoneColor(StoneColor::background, *tile));
    palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textTertiary, *tile));
    tile->setPalette(palette);
    // A plain QLabel does not paint its Window colour unless auto fill is on, so the background
    // set above would not show.
    tile->setAutoFillBackground(true);
    return tile;
}

QWidget *assetCardViewsBadge(const AssetDisplayState &state, bool isCompact, QWidget *parent)
{
    auto *badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("AssetStatusBadge"));
    badge->setProperty("label", state.label);
    badge->setProperty("tone", static_cast<int>(state.tone));
    badge->setProperty("isDeemphasized", state.isDeemphasized);
    badge->setProperty("isCompact", isCompact);
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(appCaption(badge));
    badge->setText(state.label);
    // Affirmative and pending tones share the accent, critical takes the error colour, and other
    // tones keep the secondary text colour. The deemphasized and compact flags are only recorded
    // as properties and change nothing drawn.
    StoneColor ink = StoneColor::textSecondary;
    if (state.tone == AssetBadgeTone::affirmative || state.tone == AssetBadgeTone::pending)
        ink = StoneColor::accent;
    else if (state.tone == AssetBadgeTone::critical)
        ink = StoneColor::error;
    QPalette palette = badge->palette();
    palette.setColor(QPalette::WindowText, stoneColor(ink, *badge));
    badge->setPalette(palette);
    return badge;
}

QAbstractButton *assetCardViewsButton(const AssetAction &action, bool isProminent, bool isDisabled,
    std::function<void()> perform, QWidget *parent)
{
    auto *button = new QPushButton(action.title(), parent);
    button->setObjectName(QStringLiteral("AssetActionButton"));
    button->setProperty("actionId", action.id());
    button->setProperty("isProminent", isProminent);
    button->setAccessibleName(action.title());
    button->setFont(appCaption(button));
    button->setDefault(isProminent);
    button->setEnabled(!isDisabled);
    // An empty callback is accepted and makes the click do nothing. A disabled button does not
    // emit clicked at all, so perform cannot run from it.
    QObject::connect(button, &QPushButton::clicked, button, [perform = std::move(perform)] {
        if (perform)
            perform();
    });
    return button;
}

QDialog *assetCardViewsSheet(const AssetSheetRequest &request, AssetLibraryLoading &, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(assetSheetName(request));
    sheet->setWindowModality(Qt::WindowModal);
    // The generic lambda is compiled for each alternative of the request, so a new one has to have
    // an asset and an attempt with ids or this stops compiling.
    std::visit(
        [sheet](const auto &r) {
            sheet->setProperty("assetId", r.asset.id);
            sheet->setProperty("attemptId", r.attempt.id);
        },
        request);
    if (const auto *handoff = std::get_if<AssetHandoffSheetRequest>(&request))
        sheet->setProperty("mode",
            handoff->mode == AssetHandoffSheetRequest::Mode::agent ? QStringLiteral("agent")
                                                                   : QStringLiteral("anotherWyrle"));
    if (const auto *app = std::get_if<AssetAppSendSheetRequest>(&request)) {
        sheet->setProperty("wyrleId", app->wyrleId);
        sheet->setProperty("provider", app->binding.provider);
    }
    auto *layout = new QVBoxLayout(sheet);
    auto *close = new QPushButton(QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("close"));
    // Closing goes through reject(), so the dialog finishes with QDialog::Rejected.
    QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    layout->addWidget(close);
    return sheet;
}

} // namespace

AssetCardViews plainAssetCardViews()
{
    return {
        .thumbnail = &assetCardViewsThumbnail,
        .statusBadge = &assetCardViewsBadge,
        .actionButton = &assetCardViewsButton,
        .sheet = &assetCardViewsSheet,
    };
}

QString assetSheetName(const AssetSheetRequest &request)
{
    // The names depend on the order of the alternatives in AssetSheetRequest: index 1 gives
    // "AssetHandoffRequestSheet", and index 4 falls to the default. Reordering or inserting an
    // alternative means updating these cases too.
    switch (request.index()) {
    case 0:
        return QStringLiteral("AssetProposeSheet");
    case 1:
        return QStringLiteral("AssetHandoffRequestSheet");
    case 2:
        return QStringLiteral("AssetShareSheet");
    case 3:
        return QStringLiteral("AssetAppSendSheet");
    default:
        return QStringLiteral("AssetDeckExportSheet");
    }
}

} // namespace quorell::test
