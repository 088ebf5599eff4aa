#pragma once

#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorell {

class AccessibilityAnnouncer;
class ActionPhaseLabel;
class Clock;
class FigmaChoicesModel;
class SettingsFormSection;
class WyrleConnectedAppsModel;
class WyrleResourcePickers;

// The Figma part of an app's detail page: the files and projects a wyrle's
// agents may open, added by pasting a link and removed one by one, saved
// through the page's model, whose publishes it follows. It lays out form
// sections of its own: put it on the page with SettingsForm::addPart.
class FigmaChoices final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        WyrleResourcePickers &pickers;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    struct Inputs
    {
        Wyrle wyrle{};
        // The wyrle's Figma binding.
        WyrleAppBinding binding{};
        // A removal was not saved; what it shows is the page's.
        std::function<void()> onFailure{};
        // "Use a Token Instead…".
        std::function<void()> useToken{};
    };

    FigmaChoices(Inputs inputs, WyrleConnectedAppsModel &model, Services services, QWidget *parent = nullptr);
    ~FigmaChoices() override;

private:
    void showAdding();
    // Rebuilds the files and projects when what they show changed.
    void showChoices();
    // What a removal calls when it was not saved, while this section lives.
    std::function<void()> removalFailed();

    Inputs m_inputs;
    WyrleConnectedAppsModel &m_apps;
    std::shared_ptr<FigmaChoicesModel> m_model;
    QLineEdit *m_link;
    QPushButton *m_add;
    ActionPhaseLabel *m_addLabel;
    QLabel *m_addError;
    // What the files and projects show now, to rebuild them only on a change.
    struct Shown
    {
        WyrleAppResources resources{};
        bool connectedWithToken = false;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    SettingsFormSection *m_files = nullptr;
    SettingsFormSection *m_projects = nullptr;
};

} // namespace quorell
