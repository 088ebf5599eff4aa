/*
 * Builds plain widgets that stand in for the pages of the agents stack. Each carries its view name
 * as object name and its inputs as dynamic properties, so whoever holds the widget can read them
 * back by name. The widgets draw no content and call none of the callbacks they hold.
 */
#include "ui/shell/ShellAgentsStackPages.h"

#include "models/workspace/Thread.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// The page has no parent, so the caller must take ownership.
QWidget *makeAgentsStackPlaceholder(const char *viewName)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1StringView(viewName));
    return page;
}

} // namespace

QWidget *makeWyrleAgentsView(const WyrleAgentsViewInputs &inputs)
{
    QWidget *page = makeAgentsStackPlaceholder("WyrleAgentsView");
    // fromValue keeps the exact C++ type, so a reader must ask for that same type.
    page->setProperty("wyrle", QVariant::fromValue(inputs.wyrle));
    page->setProperty("path", QVariant::fromValue(inputs.path));
    page->setProperty("setPath", QVariant::fromValue(inputs.setPath));
    // An empty optional is still wrapped in a valid QVariant, so the property exists even without
    // a role id.
    page->setProperty("openingRoleId", QVariant::fromValue(inputs.openingRoleId));
    page->setProperty("openingEntryPoint", QVariant::fromValue(inputs.openingEntryPoint));
    page->setProperty("onOpenedFormClosed", QVariant::fromValue(inputs.onOpenedFormClosed));
    return page;
}

QWidget *makeWyrlePeopleView(const Wyrle &wyrle)
{
    QWidget *page = makeAgentsStackPlaceholder("WyrlePeopleView");
    page->setProperty("wyrle", QVariant::fromValue(wyrle));
    return page;
}

QWidget *makeMobileDraftWyrleChatView(const Wyrle &wyrle, const QSet<QString> &participantUserIds,
                                      std::function<void(const Thread &)> onThreadCreated)
{
    QWidget *page = makeAgentsStackPlaceholder("MobileDraftWyrleChatView");
    page->setProperty("wyrle", QVariant::fromValue(wyrle));
    page->setProperty("participantUserIds", QVariant::fromValue(participantUserIds));
    page->setProperty("onThreadCreated", QVariant::fromValue(std::move(onThreadCreated)));
    return page;
}

} // namespace quorell
