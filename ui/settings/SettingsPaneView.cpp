#include "ui/settings/SettingsPaneView.h"

#include "ui/design/Typography.h"
#include "ui/settings/SettingsWorkspaceView.h"

#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell {

const SettingsPaneBuilder &SettingsPaneBuilders::operator[](SettingsPane pane) const
{
    switch (pane) {
    case SettingsPane::aiConnections: return aiConnections;
    case SettingsPane::connectedApps: return connectedApps;
    case SettingsPane::learning: return learning;
    case SettingsPane::usage: return usage;
    case SettingsPane::thisMac: return thisMac;
    case SettingsPane::appearance: return appearance;
    case SettingsPane::notifications: return notifications;
    case SettingsPane::account: return account;
    case SettingsPane::about: return about;
    }
    Q_UNREACHABLE();
}

QWidget *makeSettingsPaneView(SettingsPane pane, const std::optional<WorkspaceTabType> &request,
                              const std::optional<QString> &notice, const QWidget *context,
                              const SettingsPaneBuilders &builders)
{
    if (const SettingsPaneBuilder &builder = builders[pane]) {
        if (QWidget *built = builder(SettingsPaneArguments{.request = request, .notice = notice}))
            return built;
    }
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SettingsPaneView"));
    page->setProperty("pane", QString(json::rawValue(pane)));
    page->setProperty("request", QVariant::fromValue(request));
    auto *heading = new QLabel(SettingsWorkspaceView::paneLabel(pane).title, page);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(appHeading(context, 2));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(heading);
    if (notice) {
        auto *line = new QLabel(*notice, page);
        line->setObjectName(QStringLiteral("SettingsPaneNotice"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(appCallout(context));
        layout->addWidget(line);
    }
    layout->addStretch();
    return page;
}

} // namespace quorell
