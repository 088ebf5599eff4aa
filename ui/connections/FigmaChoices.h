#pragma once

#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class Clock;
class WyrleConnectedAppsModel;

// The Figma part of an app's detail page: the files and projects a wyrle's
// agents may open, added by pasting a link and removed one by one, saved
// through the page's model. Lays out its own form sections.
class FigmaChoices final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        APIClient &api;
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
};

} // namespace quorell
