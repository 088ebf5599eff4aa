/*
 * Keeps an edited typography selection apart from the saved one, and puts presets into words for
 * the picker. Picking a preset changes only the variant, while picking a font changes family and
 * variant together. The two text functions hold no state, so the custom label needs the draft's
 * family passed in.
 */
#include "ui/settings/TypographyDraft.h"

#include <QtCore/QCoreApplication>

namespace quorell {

bool TypographyDraft::choose(TypographyVariant preset)
{
    // A missing family and an empty one are treated alike. The test comes before the assignment,
    // so a refusal leaves the draft untouched. With a family kept from an earlier pick, going to
    // rounded and back to custom succeeds without a new pick.
    if (preset == TypographyVariant::custom && m_selection.customFontFamily.value_or(QString()).isEmpty())
        return false;
    m_selection.variant = preset;
    return true;
}

void TypographyDraft::pickFont(const QString &family)
{
    m_selection.customFontFamily = family;
    m_selection.variant = TypographyVariant::custom;
}

QString typographyPresetLabel(TypographyVariant preset, const std::optional<QString> &draftFamily)
{
    // Free functions have no tr() of their own, so the context is named here. If the catalogue has
    // no entry under it, the English text is returned.
    const auto tr = [](const char *text) { return QCoreApplication::translate("TypographyDraft", text); };
    switch (preset) {
    case TypographyVariant::system:
        return tr("System");
    case TypographyVariant::rounded:
        return tr("Rounded");
    case TypographyVariant::bookish:
        return tr("Bookish");
    case TypographyVariant::geometric:
        return tr("Geometric");
    case TypographyVariant::classicSans:
        return tr("Classic Sans");
    case TypographyVariant::readingSerif:
        return tr("Reading Serif");
    case TypographyVariant::dyslexic:
        return tr("OpenDyslexic");
    case TypographyVariant::custom:
        // The family name is added untranslated: a family "Abc" gives "Custom (Abc)".
        if (draftFamily && !draftFamily->isEmpty())
            return tr("Custom") + QStringLiteral(" (") + *draftFamily + u')';
        return tr("Custom");
    }
    Q_UNREACHABLE();
}

QString typographyPresetDescription(TypographyVariant preset)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TypographyDraft", text); };
    switch (preset) {
    case TypographyVariant::system:
        return tr("The desktop's own face");
    case TypographyVariant::rounded:
        return tr("Soft, approachable");
    case TypographyVariant::bookish:
        // The escape is a non-breaking hyphen, so the word is not split at a line end. It is part
        // of the key a translation is found by.
        return tr("Editorial, page\u2011like");
    case TypographyVariant::geometric:
        return tr("Modern humanist");
    case TypographyVariant::classicSans:
        return tr("Dense, classical");
    case TypographyVariant::readingSerif:
        return tr("Long\u2011form reading");
    case TypographyVariant::dyslexic:
        return tr("Designed for dyslexic readers");
    case TypographyVariant::custom:
        return tr("Any font installed on this device");
    }
    Q_UNREACHABLE();
}

} // namespace quorell
