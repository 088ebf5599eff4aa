/*
 * Builds a form with a button row for each listed pane and passes a clicked row's pane to the
 * openPane callback. The grouping is a table in the constructor, while titles come from rowTitle()
 * and symbols from SettingsWorkspaceView, so a pane new to the list needs an entry in the table
 * and a title.
 */
#include "ui/settings/SettingsList.h"

#include "ui/design/PlainTextButton.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsWorkspaceView.h"

#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace quorell {

SettingsList::SettingsList(std::function<void(SettingsPane)> openPane, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsList"));
    setWindowTitle(tr("Settings"));
    using P = SettingsPane;
    // Each inner list becomes a section and its order is the order on screen. The first makes
    // three rows with two hairlines between them, the second a single row with none.
    const std::initializer_list<std::initializer_list<P>> sections{
        {P::aiConnections, P::connectedApps, P::learning},
        {P::usage},
        {P::appearance, P::notifications},
        {P::account, P::about},
    };
    auto *form = new SettingsForm(this);
    for (const auto &panes : sections) {
        SettingsFormSection *section = form->addSection();
        for (const P pane : panes) {
            auto *row = new PlainTextButton(rowTitle(pane),
                {.ink = StoneColor::text,
                    .symbol = SettingsWorkspaceView::paneLabel(pane).symbol,
                    .symbolSide = 16,
                    .spacing = 12,
                    .padding = QMargins(0, 12, 0, 12)},
                section);
            // Named after the pane's raw value and not its title, so the name stays the same in
            // every language.
            row->setObjectName(QStringLiteral("settings-list-") + QLatin1String(json::rawValue(pane)));
            row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            section->addRow(row);
            // Each row keeps its own copy of openPane, since the constructor's parameter is gone
            // by the time of a click. An empty callback makes the click do nothing.
            connect(row, &QAbstractButton::clicked, this, [openPane, pane] {
                if (openPane)
                    openPane(pane);
            });
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
}

QString SettingsList::rowTitle(SettingsPane pane)
{
    using P = SettingsPane;
    switch (pane) {
    case P::aiConnections:
        return tr("AI connections");
    case P::connectedApps:
        return tr("Connected apps");
    case P::learning:
        // Button text takes a single ampersand as a shortcut mark, so this shows as "Learning &
        // skills".
        return tr("Learning && skills");
    case P::usage:
        return tr("Usage and budget");
    case P::thisMac:
        return tr("This Computer");
    case P::appearance:
        return tr("Appearance");
    case P::notifications:
        return tr("Notifications");
    case P::account:
        return tr("Profile and account");
    case P::about:
        return tr("About");
    }
    // Reached only for a value outside the cases above.
    return {};
}

} // namespace quorell
