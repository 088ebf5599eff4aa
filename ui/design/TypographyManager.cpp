/*
 * Loads the typography choice, then stores and announces changes to it. The setters share two
 * store helpers that update the held selection and user defaults and report whether anything
 * changed; notices are sent only by the setters.
 */
#include "ui/design/TypographyManager.h"

#include "base/text/Whitespace.h"
#include "platform/defaults/UserDefaults.h"
#include "ui/design/BundledFonts.h"

namespace quorell {

TypographyManager::TypographyManager(UserDefaults &defaults, const QString &resourceFolder, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    registerBundledFonts(resourceFolder);
    m_selection.variant = json::fromRawValue<TypographyVariant>(defaults.string(variantKey).value_or(QString()))
                              .value_or(TypographyVariant::system);
    m_selection.customFontFamily = defaults.string(customFamilyKey);
}

void TypographyManager::setVariant(TypographyVariant variant)
{
    if (storeVariant(variant))
        m_notifier.notify(Field::variant);
}

void TypographyManager::setCustomFontFamily(const std::optional<QString> &family)
{
    if (storeCustomFontFamily(family))
        m_notifier.notify(Field::customFontFamily);
}

void TypographyManager::setSelection(const TypographySelection &selection)
{
    // Both stores run before either notice. Going from "system|" to "custom|Lato", a
    // TypographyKeyedHost rebuilds on the family notice with both values in place, and finds its
    // key unchanged on the variant notice.
    const bool familyChanged = storeCustomFontFamily(selection.customFontFamily);
    const bool variantChanged = storeVariant(selection.variant);
    if (familyChanged)
        m_notifier.notify(Field::customFontFamily);
    if (variantChanged)
        m_notifier.notify(Field::variant);
}

bool TypographyManager::storeVariant(TypographyVariant variant)
{
    if (variant == m_selection.variant)
        return false;
    m_selection.variant = variant;
    m_defaults.setString(variantKey, json::rawValue(variant));
    return true;
}

bool TypographyManager::storeCustomFontFamily(const std::optional<QString> &family)
{
    // Normalizing comes before comparing, so "Lato " counts as no change while "Lato" is held.
    std::optional<QString> normalized = text::trimmedNonEmpty(family);
    if (normalized == m_selection.customFontFamily)
        return false;
    m_selection.customFontFamily = std::move(normalized);
    if (m_selection.customFontFamily)
        m_defaults.setString(customFamilyKey, *m_selection.customFontFamily);
    else
        m_defaults.remove(customFamilyKey);
    return true;
}

} // namespace quorell
