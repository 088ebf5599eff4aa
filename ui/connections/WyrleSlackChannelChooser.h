#pragma once

#include "models/workspace/WyrleAppResources.h"
#include "ui/connections/ChosenRows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLineEdit;

namespace quorell {

class ResourceChooserForm;
class SettingsFormSection;
class SlackChannelChooserModel;
class WyrleResourcePickers;

// Slack channels of one connected account for one of a wyrle's channel
// lists, titled by the list ("Channels", "Reply Channels" ...). Loads the
// channels when shown; Done hands the ticked ones to onDone and closes the
// page. Channels chosen before that a partial listing lacks stay chosen.
class WyrleSlackChannelChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(QList<WyrleAppResources::SlackChannel> channels)>;

    WyrleSlackChannelChooser(QString wyrleId, QString accountId, QString title,
        QList<WyrleAppResources::SlackChannel> chosenChannels, OnDone onDone, WyrleResourcePickers &pickers,
        QWidget *parent = nullptr);
    ~WyrleSlackChannelChooser() override;

private:
    void showChannels();
    void showChosen();
    void showFilter();

    SlackChannelChooserModel *m_model;
    ResourceChooserForm *m_form;
    SettingsFormSection *m_channels = nullptr;
    // Rows by channel id: the listed ones, and those chosen beyond a partial list.
    ChosenRows m_listedRows;
    ChosenRows m_unlistedRows;
};

} // namespace quorell
