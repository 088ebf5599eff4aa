#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "models/memory/SavedDocument.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"
#include "ui/connections/WyrleAppDetailServices.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class SettingsForm;
class WyrleAppDetailModel;
class WyrleConnectedAppsModel;
enum class WyrleAppChooser : int;

// What a section of the app detail page gets. Sections read the binding
// anew at every change the model publishes, keep their rows across those
// publishes, and make every binding change through the page model's
// runner (WyrleAppDetailModel::change).
struct WyrleAppSectionContext
{
    const Wyrle &wyrle;
    const AppMetadata &app;
    // The page's state and intents; through it, the connections page's model.
    WyrleAppDetailModel &page;
    const WyrleAppDetailServices &services;
    // The page the sections lie on: it presents their alerts and pushes
    // their pages.
    QWidget &view;
    // The page pushes the chooser.
    std::function<void(WyrleAppChooser chooser)> choose;
    // The page pushes Save to Memory for the source.
    std::function<void(SavedDocumentSource source)> saveToMemory;

    WyrleConnectedAppsModel &apps() const;
    std::optional<WyrleAppBinding> binding() const;
};

// Summary Channels, Answers and, in a personal wyrle, Reply Channels.
void addSlackAnswerSections(SettingsForm &form, const WyrleAppSectionContext &context);
// Files.
void addGoogleDriveSection(SettingsForm &form, const WyrleAppSectionContext &context);
// Pages, with addSavedDocuments between them, then Task Databases.
void addNotionSections(SettingsForm &form, const WyrleAppSectionContext &context,
    const std::function<void(SettingsForm &form)> &addSavedDocuments);
// Repositories.
void addGitHubSection(SettingsForm &form, const WyrleAppSectionContext &context);

} // namespace quorell
