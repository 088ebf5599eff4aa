#pragma once

#include "base/notify/FieldNotifier.h"
#include "ui/design/Typography.h"

#include <QtCore/QObject>

namespace quorell {

class UserDefaults;

// Keeps the person's typography in user defaults. Main thread only.
class TypographyManager final : public QObject
{
    Q_OBJECT

public:
    static inline const QString variantKey = QStringLiteral("quorell_typography_id");
    static inline const QString customFamilyKey = QStringLiteral("quorell_typography_custom_family");

    // Registers the bundled fonts of the resource folder (once per process),
    // then reads the stored choice: only an exact raw value names a variant,
    // anything else is `system`; the family is taken as stored. Nothing is
    // written back.
    TypographyManager(UserDefaults &defaults, const QString &resourceFolder, QObject *parent = nullptr);

    TypographyVariant variant() const { return m_selection.variant; }
    const std::optional<QString> &customFontFamily() const { return m_selection.customFontFamily; }
    const TypographySelection &selection() const { return m_selection; }

    // Each writes and then announces only a change. The family is trimmed of
    // whitespace and line breaks; nothing left removes it.
    void setVariant(TypographyVariant variant);
    void setCustomFontFamily(const std::optional<QString> &family);
    // Both at once, the family written first: each change is told only once
    // both are held, so whoever rebuilds on the key does it once.
    void setSelection(const TypographySelection &selection);

    enum class Field { variant, customFontFamily };

Q_SIGNALS:
    void changed(TypographyManager::Field field);

private:
    // Each writes a change without telling it; true when there was one.
    bool storeVariant(TypographyVariant variant);
    bool storeCustomFontFamily(const std::optional<QString> &family);

    FieldNotifier<TypographyManager, Field> m_notifier{*this, &TypographyManager::changed};
    UserDefaults &m_defaults;
    TypographySelection m_selection;
};

} // namespace quorell
