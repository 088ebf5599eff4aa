/*
 * Lets a person choose an appearance and a typographic voice, under two different rules. An
 * appearance goes to the theme manager at once, and the manager's changed signal brings the pane
 * up to date. A voice or font changes only m_draft until Save hands the draft to the typography
 * manager; Discard puts the saved selection back. Apart from Save, these paths end in follow,
 * which redraws both sections from the managers and the draft.
 */
#include "ui/settings/AppearanceSettingsPane.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypographyManager.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The order here is the order in the Voice menu.
constexpr TypographyVariant appearancePanePresets[] = {TypographyVariant::system, TypographyVariant::rounded,
    TypographyVariant::bookish, TypographyVariant::geometric, TypographyVariant::classicSans,
    TypographyVariant::readingSerif, TypographyVariant::dyslexic, TypographyVariant::custom};

// A row of a label and its picker.
QWidget *appearancePaneRow(const QString &label, QComboBox *picker)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(label, row);
    text->setTextFormat(Qt::PlainText);
    text->setBuddy(picker);
    layout->addWidget(text, 1);
    picker->setParent(row);
    layout->addWidget(picker);
    return row;
}

// What the appearance chosen does.
QString appearanceFooter(RoomAppearance appearance)
{
    switch (appearance) {
    case RoomAppearance::light:
        return AppearanceSettingsPane::tr("Quorell stays light, whatever your desktop's appearance.");
    case RoomAppearance::dark:
        return AppearanceSettingsPane::tr("Quorell stays dark, whatever your desktop's appearance.");
    // Leaves the switch for the sentence below, which also serves a value outside the three.
    case RoomAppearance::system:
        break;
    }
    return AppearanceSettingsPane::tr("System follows your desktop's light or dark appearance.");
}

} // namespace

// The draft starts from the saved selection, so there is nothing to save or discard at first.
AppearanceSettingsPane::AppearanceSettingsPane(ThemeManager &theme, TypographyManager &typography,
    FontFamilySource families, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_typography(typography)
    , m_families(std::move(families))
    , m_draft(typography.selection())
{
    setObjectName(QStringLiteral("AppearanceSettingsPane"));
    auto *form = new SettingsForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    m_appearanceSection = form->addSection();
    m_appearance = new QComboBox;
    m_appearance->setObjectName(QStringLiteral("appearance.appearance"));
    m_appearance->addItem(tr("System"), static_cast<int>(RoomAppearance::system));
    m_appearance->addItem(tr("Light"), static_cast<int>(RoomAppearance::light));
    m_appearance->addItem(tr("Dark"), static_cast<int>(RoomAppearance::dark));
    m_appearanceSection->addRow(appearancePaneRow(tr("Appearance"), m_appearance));
    // activated comes only from the person's choice, not from the index follow sets, so following
    // the theme never writes back to it.
    connect(m_appearance, &QComboBox::activated, this, [this](int index) {
        m_theme.setAppearance(static_cast<RoomAppearance>(m_appearance->itemData(index).toInt()));
    });
    connect(&m_theme, &ThemeManager::changed, this, &AppearanceSettingsPane::follow);

    m_typographySection = form->addSection(tr("Typography"));
    m_voice = new QComboBox;
    m_voice->setObjectName(QStringLiteral("appearance.voice"));
    m_voice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items start without text because the labels are made with the draft's font family; follow
    // writes them. The variant travels as item data, so an item's position carries no meaning.
    for (const TypographyVariant preset : appearancePanePresets)
        m_voice->addItem(QString(), static_cast<int>(preset));
    m_typographySection->addRow(appearancePaneRow(tr("Voice"), m_voice));
    connect(m_voice, &QComboBox::activated, this, &AppearanceSettingsPane::chooseVoice);

    m_chooseFont = new QPushButton(tr("Choose Font…"));
    m_chooseFont->setObjectName(QStringLiteral("appearance.chooseFont"));
    m_typographySection->addRow(m_chooseFont);
    connect(m_chooseFont, &QPushButton::clicked, this, &AppearanceSettingsPane::openFontPicker);

    m_actions = new QWidget;
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    auto *discard = new QPushButton(tr("Discard"), m_actions);
    discard->setObjectName(QStringLiteral("appearance.discard"));
    auto *save = new PrimaryButton(tr("Save"), 8, m_actions);
    save->setObjectName(QStringLiteral("appearance.save"));
    actions->addWidget(discard);
    actions->addStretch(1);
    actions->addWidget(save);
    m_typographySection->addRow(m_actions);
    // No signal of the draft is connected, so follow is called by hand after changing it.
    connect(discard, &QPushButton::clicked, this, [this] {
        m_draft.discard(m_typography.selection());
        follow();
    });
    // The window rebuilds its content on the saved voice, this pane with it.
    connect(save, &QPushButton::clicked, this, [this] { m_typography.setSelection(m_draft.selection()); });
    follow();
}

// The box already shows the clicked voice when this runs. If the draft doesn't take it, the font
// picker opens and follow sets the box back to the voice the draft holds.
void AppearanceSettingsPane::chooseVoice(int index)
{
    const auto preset = static_cast<TypographyVariant>(m_voice->itemData(index).toInt());
    if (!m_draft.choose(preset))
        openFontPicker();
    follow();
}

void AppearanceSettingsPane::openFontPicker()
{
    // The sheet answers later, so the callback checks that the pane still exists. Picking a font
    // updates the draft; the second callback is empty and leaves the draft as it was.
    auto *sheet = new FontPickerSheet(
        [pane = QPointer<AppearanceSettingsPane>(this)](const QString &family) {
            if (!pane)
                return;
            pane->m_draft.pickFont(family);
            pane->follow();
        },
        [] {}, this, m_families);
    sheet->setObjectName(QStringLiteral("appearance.fontPicker"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, unlike exec, so chooseVoice goes on to follow before a font is picked.
    sheet->open();
}

void AppearanceSettingsPane::follow()
{
    {
        // Keeps the box from signalling a change that the pane itself makes.
        const QSignalBlocker blocker(m_appearance);
        m_appearance->setCurrentIndex(m_appearance->findData(static_cast<int>(m_theme.appearance())));
    }
    m_appearanceSection->setFooter(appearanceFooter(m_theme.appearance()));
    const TypographySelection &draft = m_draft.selection();
    {
        const QSignalBlocker blocker(m_voice);
        // The labels are renewed each time, since the draft's font family may have changed.
        for (int i = 0; i < m_voice->count(); ++i)
            m_voice->setItemText(i,
                typographyPresetLabel(static_cast<TypographyVariant>(m_voice->itemData(i).toInt()),
                    draft.customFontFamily));
        m_voice->setCurrentIndex(m_voice->findData(static_cast<int>(draft.variant)));
    }
    m_chooseFont->setVisible(draft.variant == TypographyVariant::custom);
    // Compared with the saved selection rather than tracked by a flag, so going back to the saved
    // voice by hand hides Save and Discard again.
    const bool hasChanges = m_draft.differsFrom(m_typography.selection());
    m_actions->setVisible(hasChanges);
    // With unsaved changes the footer explains Save; otherwise it describes the current voice.
    m_typographySection->setFooter(hasChanges ? tr("Saving applies the new voice everywhere at once.")
                                              : typographyPresetDescription(draft.variant));
}

} // namespace quorell
