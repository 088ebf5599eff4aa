#pragma once

#include "models/workspace/SlackChannelList.h"
#include "models/workspace/WyrleAppResources.h"
#include "viewmodels/connections/ResourceChooserModel.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WyrleResourcePickers;

// Behind a Slack channel chooser of one account. Slack may list only part
// of the channels (`more`); then the channels chosen before that the list
// lacks stay on the page, ticked or not, and in the answer while ticked.
// With a whole list, a chosen channel Slack no longer lists is dropped.
class SlackChannelChooserModel final : public ResourceChooserModel
{
    Q_OBJECT

public:
    SlackChannelChooserModel(QString wyrleId, QString accountId, QList<WyrleAppResources::SlackChannel> chosen,
        WyrleResourcePickers &pickers, QObject *parent = nullptr);

    bool isLoaded() const override { return m_list.has_value(); }
    const std::optional<SlackChannelList> &list() const { return m_list; }
    const QString &filter() const { return m_filter; }
    // The listed channels whose name holds the filter, trimmed of spaces and
    // tabs, any case; every one for an empty filter.
    QList<SlackChannelList::Channel> filtered() const;
    // The channels chosen before that a partial list lacks, in stored order.
    QList<WyrleAppResources::SlackChannel> unlisted() const;
    bool isChosen(const QString &channelId) const { return m_chosen.contains(channelId); }
    // Under the listed channels: none when the list is whole and not empty.
    QString channelsFooter() const;

    void setFilter(QString filter);
    void toggle(const QString &channelId);
    // The ticked listed channels in list order, then the ticked unlisted
    // ones in stored order.
    QList<WyrleAppResources::SlackChannel> answer() const;

protected:
    QCoro::Task<void> fetchList(CancellationToken token) override;

private:
    QString m_wyrleId;
    QString m_accountId;
    WyrleResourcePickers &m_pickers;
    QList<WyrleAppResources::SlackChannel> m_previouslyChosen;
    std::optional<SlackChannelList> m_list;
    QSet<QString> m_chosen;
    QString m_filter;
};

} // namespace quorell
