#pragma once

// The views a screen presents, for that screen's own tests: each an empty
// widget or dialog named for the view it stands for, carrying what it was
// given as dynamic properties of the same names.

#include "ui/agents/AgentFormFactory.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/settings/LegalPage.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "ui/signin/SignInScreenServices.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell::test {

// "LegalPageView" with "page" ("terms" or "privacy") and "embedded".
inline MakeLegalPage namedLegalPages()
{
    return [](LegalPage page, bool embedded, QWidget *parent) {
        auto *view = new QWidget(parent);
        view->setObjectName(QStringLiteral("LegalPageView"));
        view->setProperty("page", legalPageName(page));
        view->setProperty("embedded", embedded);
        return view;
    };
}

// "ForgotPasswordView".
inline MakeForgotPassword namedForgotPassword()
{
    return [](QWidget *parent) {
        auto *sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("ForgotPasswordView"));
        return sheet;
    };
}

// "AddProviderKeySheet" with "initialProvider", "introducesConnecting" and
// the callbacks, titled "Connect an AI", with a "Set Up Later" button when
// onSetUpLater is given.
inline MakeAddProviderKeySheet namedAddProviderKeySheet()
{
    return [](AddProviderKeySheetArguments arguments, QWidget *parent) {
        auto *sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("AddProviderKeySheet"));
        sheet->setProperty("initialProvider", arguments.initialProvider.value_or(QString()));
        sheet->setProperty("introducesConnecting", arguments.introducesConnecting);
        sheet->setProperty("onComplete", QVariant::fromValue(arguments.onComplete));
        sheet->setProperty("onProviderKeyAdded", QVariant::fromValue(arguments.onProviderKeyAdded));
        sheet->setProperty("onAccountCreated", QVariant::fromValue(arguments.onAccountCreated));
        sheet->setProperty("onSetUpLater", QVariant::fromValue(arguments.onSetUpLater));

        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(24, 48, 24, 24);
        layout->setSpacing(16);
        QLabel *title = timelineRowLabel(appTitle2Medium(sheet), StoneColor::text, sheet);
        title->setText(QStringLiteral("Connect an AI"));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(title);
        layout->addStretch(1);
        if (arguments.onSetUpLater) {
            PlainTextButtonLook look;
            look.ink = StoneColor::accent;
            auto *later = new PlainTextButton(QStringLiteral("Set Up Later"), look, sheet);
            later->setObjectName(QStringLiteral("addProviderKeySetUpLater"));
            later->setFont(appBody(sheet));
            QObject::connect(later, &QAbstractButton::clicked, sheet, [later = arguments.onSetUpLater] { later(); });
            layout->addWidget(later, 0, Qt::AlignHCenter);
        }
        return sheet;
    };
}

// "AgentFormView" with "mode" ("add" or "edit") and "wyrleId" or "roleId".
inline MakeAgentForm namedAgentForm()
{
    return [](AgentFormRequest request, QWidget *parent) -> QDialog * {
        auto *form = new QDialog(parent);
        form->setObjectName(QStringLiteral("AgentFormView"));
        const bool adds = request.mode.isAdd();
        form->setProperty("mode", adds ? QStringLiteral("add") : QStringLiteral("edit"));
        form->setProperty(adds ? "wyrleId" : "roleId", request.mode.id);
        return form;
    };
}

// "SettingsPaneView" with "pane" (the raw value) and "request", showing the
// line under its heading ("SettingsPaneNotice") when given one.
inline SettingsPaneBuilders namedSettingsPanes()
{
    const auto named = [](SettingsPane pane) {
        return [pane](const SettingsPaneArguments &arguments) -> QWidget * {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("SettingsPaneView"));
            page->setProperty("pane", QString(json::rawValue(pane)));
            page->setProperty("request", QVariant::fromValue(arguments.request));
            auto *layout = new QVBoxLayout(page);
            if (arguments.notice) {
                auto *line = new QLabel(*arguments.notice, page);
                line->setObjectName(QStringLiteral("SettingsPaneNotice"));
                line->setTextFormat(Qt::PlainText);
                layout->addWidget(line);
            }
            layout->addStretch();
            return page;
        };
    };
    return {
        .aiConnections = named(SettingsPane::aiConnections),
        .connectedApps = named(SettingsPane::connectedApps),
        .learning = named(SettingsPane::learning),
        .usage = named(SettingsPane::usage),
        .thisMac = named(SettingsPane::thisMac),
        .appearance = named(SettingsPane::appearance),
        .notifications = named(SettingsPane::notifications),
        .account = named(SettingsPane::account),
        .about = named(SettingsPane::about),
    };
}

} // namespace quorell::test
