/*
 * Turns asset records and their raw type and status words into the labels, symbols and codes that
 * screens show. The functions keep no state between calls apart from one constant symbol table.
 * Raw words are compared exactly, letter case included, and those without an entry of their own
 * still get a usable fallback. The two capitalising labels share one helper.
 */
#include "models/assets/AssetLabels.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/assets/Asset.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

// The first character upper-cased (a whole code point, never half a pair).
QString assetLabelsUpperFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane takes two UTF-16 units, and upper-casing half a pair
    // would not change it. The size check keeps a lone high surrogate from counting as two. The
    // rest of the text keeps its case.
    const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper() + text.mid(length);
}

} // namespace

QString creatorLabel(const Asset &asset)
{
    // An absent name and a blank one end at the same fallback. An agent with the name " Scout "
    // reads "Scout, agent"; with a blank name it reads "Agent".
    if (asset.createdByName) {
        if (const auto name = text::trimmedNonEmpty(*asset.createdByName))
            return asset.createdByIsAgent ? *name + QStringLiteral(", agent") : *name;
    }
    return asset.createdByIsAgent ? QStringLiteral("Agent") : QStringLiteral("Unknown");
}

QString humanizedSnakeCase(const QString &identifier)
{
    // Skipping empty parts stops doubled or outer underscores from adding spaces:
    // "_social__creative" becomes "Social Creative". An empty identifier gives an empty string.
    QStringList words = identifier.split(u'_', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = assetLabelsUpperFirst(word);
    return words.join(u' ');
}

QString symbolName(const AssetType &type)
{
    // Scanned from the top for an exact match. The views point at string literals, which live as
    // long as the program, so the static table can hold them.
    static const QList<std::pair<QLatin1StringView, QLatin1StringView>> symbols = {
        {QLatin1StringView("image"), QLatin1StringView("photo")},
        {QLatin1StringView("design_mockup"), QLatin1StringView("rectangle.3.group")},
        {QLatin1StringView("chart"), QLatin1StringView("chart.xyaxis.line")},
        {QLatin1StringView("dataset"), QLatin1StringView("tablecells")},
        {QLatin1StringView("implementation_brief"), QLatin1StringView("doc.text")},
        {QLatin1StringView("social_creative"), QLatin1StringView("megaphone")},
        {QLatin1StringView("external_link"), QLatin1StringView("link")},
        {QLatin1StringView("deck"), QLatin1StringView("rectangle.on.rectangle.angled")},
        {QLatin1StringView("report"), QLatin1StringView("doc.richtext")},
    };
    for (const auto &[raw, symbol] : symbols) {
        if (type.rawValue == raw)
            return symbol;
    }
    return QStringLiteral("shippingbox");
}

QString shortCode(const AssetType &type)
{
    const QString &raw = type.rawValue;
    // These types get a fixed code because cutting the word would say less: "dataset" would become
    // "DAT".
    if (raw == u"implementation_brief")
        return QStringLiteral("MD");
    if (raw == u"dataset")
        return QStringLiteral("CSV");
    if (raw == u"external_link")
        return QStringLiteral("URL");
    if (raw == u"report")
        return QStringLiteral("DOC");
    // Cut by grapheme so that a letter and its combining marks stay together. "chart" gives "CHA",
    // and a word of fewer than three characters is used whole.
    return text::truncatedToGraphemes(raw, 3).toUpper();
}

std::optional<AssetReconciliationNotice> notice(const AssetReconciliationStatus &status)
{
    using Tone = AssetReconciliationNotice::Tone;
    const QString &raw = status.rawValue;
    if (raw == u"not_required")
        return std::nullopt;
    if (raw == u"pending")
        return AssetReconciliationNotice{QStringLiteral("Securing permanently when the workspace key is available."),
            QStringLiteral("clock"), Tone::pending};
    if (raw == u"failed")
        return AssetReconciliationNotice{QStringLiteral("Permanent key reconciliation needs attention and will retry."),
            QStringLiteral("exclamationmark.triangle.fill"), Tone::attention};
    if (raw == u"reconciled")
        return AssetReconciliationNotice{QStringLiteral("Secured with your permanent workspace key."),
            QStringLiteral("checkmark.shield.fill"), Tone::secured};
    // A word with no branch above is quoted in the message and gets the attention tone, so a state
    // this build cannot interpret is not presented as secured. "queued" starts the text with
    // "Unknown reconciliation state (queued)".
    return AssetReconciliationNotice{QStringLiteral("Unknown reconciliation state (") + raw
            + QStringLiteral("); permanent security is not confirmed."),
        QStringLiteral("questionmark.diamond.fill"), Tone::attention};
}

QString importedLabel(const AssetImportProvenance &provenance)
{
    const QString prefix = QStringLiteral("Imported from another wyrle");
    // Checked before the name, so your own import reads "by you" even when a name came with it.
    if (provenance.importedByYou)
        return prefix + QStringLiteral(" by you");
    if (provenance.importedByName) {
        if (const auto name = text::trimmedNonEmpty(*provenance.importedByName))
            return prefix + QStringLiteral(" by ") + *name;
    }
    return prefix;
}

QString sourceLabel(const AssetImportProvenance &provenance)
{
    // Only "approved" is reworded; another status is shown as received.
    const QString status =
        provenance.sourceStatus == u"approved" ? QStringLiteral("approved at transfer") : provenance.sourceStatus;
    if (provenance.sourceType)
        return humanizedSnakeCase(provenance.sourceType->rawValue) + QStringLiteral(", ") + status;
    // With no type in front, the status opens the line and needs the capital: "Approved at
    // transfer".
    return assetLabelsUpperFirst(status);
}

} // namespace quorell
