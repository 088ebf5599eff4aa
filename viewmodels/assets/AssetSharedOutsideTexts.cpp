/*
 * Words the section on an asset's outside links: fixed title and footer, a details line, a note on
 * whether the link is current, and when to offer a new one. Both matchText and
 * offersShareCurrentVersion read sourceChanged, which has three states: changed, unchanged and not
 * known. The functions keep no state; clock and locale come from the caller.
 */
#include "viewmodels/assets/AssetSharedOutsideTexts.h"

#include "base/time/LocaleDateFormat.h"
#include "models/assets/AssetExternalShare.h"
#include "viewmodels/assets/AssetNamedRelativeDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>

namespace quorell::assetsharedoutside {

namespace {

// The abbreviated month, the day and the year, day first where the locale's
// short dates put it first.
QString sharedOutsideDateFormat(const QLocale &locale)
{
    // Only the order of the first d and the first M matters. "dd/MM/yyyy" has d at 0 and M at 3,
    // so the day goes first; "M/d/yy" and "yyyy-MM-dd" have M earlier and give the month first. A
    // format lacking either letter also gives the month first.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = shortDate.indexOf(u'd');
    const qsizetype month = shortDate.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy");
}

} // namespace

QString title()
{
    return QStringLiteral("Shared Outside Quorell");
}

QString footer()
{
    return QStringLiteral("Each link opens a copy made when it was shared, marked out of date once the asset's files "
                          "change. Revoking stops new views at once; copies people downloaded stay with them.");
}

QString detailsText(const AssetExternalShare &share, const QDateTime &now, const QLocale &locale)
{
    // The conversion comes before date and time are taken apart, because it can change the day:
    // 23:30 UTC on March 3 is 01:30 on March 4 two hours east.
    const QDateTime expires = share.expiresAt.toLocalTime();
    const QString expiry = locale.toString(expires.date(), sharedOutsideDateFormat(locale)) + QStringLiteral(", ")
        + locale.toString(expires.time(), shortTimeFormat(locale));
    const QStringList parts{
        QStringLiteral("Expires ") + expiry,
        share.fileCount == 1 ? QStringLiteral("1 file") : QString::number(share.fileCount) + QStringLiteral(" files"),
        share.allowDownload ? QStringLiteral("downloads on") : QStringLiteral("downloads off"),
        share.lastAccessedAt ? QStringLiteral("last opened ") + assetNamedRelativeDateText(*share.lastAccessedAt, now)
                             : QStringLiteral("not opened yet"),
    };
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> matchText(const AssetExternalShare &share)
{
    // An absent value means not known, which is told apart from a known "unchanged"; only the
    // latter gives no text.
    if (!share.sourceChanged)
        return QStringLiteral("Quorell can't tell whether this link matches the asset's files.");
    if (*share.sourceChanged)
        return QStringLiteral("Out of date: the asset's files changed after this link was made.");
    return std::nullopt;
}

bool offersShareCurrentVersion(const AssetExternalShare &share, const QList<AssetAction> &primaryActions)
{
    // Not known counts as changed here, so each link that gets a text from matchText can also get
    // the offer.
    return share.sourceChanged.value_or(true)
        && primaryActions.contains(AssetAction::sendTo(AssetSendDestination::link));
}

QString revokeAccessibleName(const AssetExternalShare &share)
{
    return QStringLiteral("Revoke link by ") + share.creatorLabel();
}

} // namespace quorell::assetsharedoutside
