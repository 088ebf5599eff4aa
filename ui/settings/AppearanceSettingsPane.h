#pragma once

#include "ui/design/FontPickerSheet.h"
#include "ui/settings/TypographyDraft.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QPushButton;

namespace quorell {

class SettingsFormSection;
class ThemeManager;
class TypographyManager;

// The Appearance pane: the colour appearance, applied as it is chosen, and
// the voice, edited as a draft and applied to the whole app by Save. A saved
// voice rebuilds the window's content, and this pane with it.
class AppearanceSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    AppearanceSettingsPane(ThemeManager &theme, TypographyManager &typography,
        FontFamilySource families = installedFontFamilies, QWidget *parent = nullptr);

    const TypographyDraft &draft() const { return m_draft; }

private:
    void chooseVoice(int index);
    void openFontPicker();
    void follow();

    ThemeManager &m_theme;
    TypographyManager &m_typography;
    FontFamilySource m_families;
    TypographyDraft m_draft;
    QComboBox *m_appearance;
    QComboBox *m_voice;
    QPushButton *m_chooseFont;
    QWidget *m_actions;
    SettingsFormSection *m_appearanceSection;
    SettingsFormSection *m_typographySection;
};

} // namespace quorell
