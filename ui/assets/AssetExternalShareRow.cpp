/*
 * Draws one outside link as a row of text lines with the buttons that the share and state allow.
 * Everything is decided once, in the constructor, so the row is a snapshot and a later busy or
 * revoking state needs a new row. Presses go straight to the two callbacks.
 */
#include "ui/assets/AssetExternalShareRow.h"

#include "ui/assets/AssetDetailListRow.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "viewmodels/assets/AssetSharedOutsideTexts.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

AssetExternalShareRow::AssetExternalShareRow(const AssetExternalShare &share, const State &state, const QDateTime &now,
    std::function<void()> onShareCurrentVersion, std::function<void()> onRevoke, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-share-") + share.id);
    const AssetDetailListRowColumns columns = layAssetDetailListRow(*this);

    // The summary reads as one element: who made the link, its details, its match.
    auto *summary = new QWidget(this);
    auto *summaryLines = new QVBoxLayout(summary);
    // The summary is a widget with its own layout; without this the style's margins would set its
    // lines in from the rest of the column.
    summaryLines->setContentsMargins(0, 0, 0, 0);
    summaryLines->setSpacing(2);
    // One list serves both the eye and assistive technology: each entry becomes a line, and all of
    // them joined by commas become the accessible name. Without a match there are two entries
    // instead of three.
    QStringList spoken{QStringLiteral("Link by ") + share.creatorLabel(),
        assetsharedoutside::detailsText(share, now, QLocale())};
    if (const std::optional<QString> match = assetsharedoutside::matchText(share))
        spoken.append(*match);
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        const bool first = i == 0;
        summaryLines->addWidget(assetDetailListRowLine(spoken[i], first ? appBody(this) : appFootnote(this),
            first ? StoneColor::text : StoneColor::textTertiary, summary));
    }
    summary->setAccessibleName(spoken.join(QStringLiteral(", ")));
    columns.lines->addWidget(summary);

    if (assetsharedoutside::offersShareCurrentVersion(share, state.primaryActions)) {
        PlainTextButton *button = assetDetailListRowButton(QStringLiteral("Share Current Version\u2026"),
            QStringLiteral("asset-share-current-") + share.id, StoneColor::accent, this);
        // A busy state leaves the button visible but disabled; it is absent only when the offer
        // itself does not hold.
        button->setEnabled(!state.isBusy);
        connect(button, &QAbstractButton::clicked, this, std::move(onShareCurrentVersion));
        columns.lines->addWidget(button, 0, Qt::AlignLeft);
        m_shareCurrentVersion = button;
    }

    // A link that cannot be revoked gets no button at all, unlike one whose revoke is running,
    // where the button stays and is disabled.
    if (share.canRevoke) {
        PlainTextButton *button = assetDetailListRowButton(QStringLiteral("Revoke"),
            QStringLiteral("asset-share-revoke-") + share.id, StoneColor::error, this);
        // The visible title is the same on each row, so the accessible name is made from the
        // share.
        button->setAccessibleName(assetsharedoutside::revokeAccessibleName(share));
        // Once a revoke runs, a second press would revoke twice.
        button->setEnabled(!state.isRevoking);
        connect(button, &QAbstractButton::clicked, this, std::move(onRevoke));
        columns.controls->addWidget(button, 0, Qt::AlignRight);
        m_revoke = button;
    }
}

} // namespace quorell
