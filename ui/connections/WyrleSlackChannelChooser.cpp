/*
 * Shows an account's Slack channels as rows to tick, plus a second section for chosen channels
 * missing from the list. The form follows the model: showChannels() builds both sections once when
 * the list arrives, then showChosen() and showFilter() only adjust the rows. Both groups of rows
 * toggle the same model by channel id, and Done passes its answer to onDone.
 */
#include "ui/connections/WyrleSlackChannelChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/SlackChannelChooserModel.h"

#include <QtCore/QSet>
#include <QtWidgets/QLineEdit>

namespace quorell {

// title is copied into the form and not moved, because the window title needs it again in the
// body.
WyrleSlackChannelChooser::WyrleSlackChannelChooser(QString wyrleId, QString accountId, QString title,
    QList<WyrleAppResources::SlackChannel> chosenChannels, OnDone onDone, WyrleResourcePickers &pickers,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new SlackChannelChooserModel(std::move(wyrleId), std::move(accountId), std::move(chosenChannels), pickers,
          this))
    , m_form(new ResourceChooserForm(title, QStringLiteral("Slack didn't list the channels."), this))
    , m_listedRows(*m_model, [this](const QString &id) { m_model->toggle(id); })
    , m_unlistedRows(*m_model, [this](const QString &id) { m_model->toggle(id); })
{
    setObjectName(QStringLiteral("WyrleSlackChannelChooser"));
    setWindowTitle(title);
    m_form->follow(*m_model,
        {.showList = [this] { showChannels(); },
            .showChosen = [this] { showChosen(); },
            .showFilter = [this] { showFilter(); },
            .answer = ResourceChooserForm::answerOf(*m_model, std::move(onDone))});
}

WyrleSlackChannelChooser::~WyrleSlackChannelChooser() = default;

void WyrleSlackChannelChooser::showChannels()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_channels || !m_model->list())
        return;
    SettingsForm &form = m_form->form();
    // Setting m_channels marks the page as built, so the guard above turns later calls away.
    m_channels = form.addSection(QString(), m_model->channelsFooter());
    auto *filter = new QLineEdit;
    filter->setObjectName(QStringLiteral("slack-channel-filter"));
    filter->setPlaceholderText(QStringLiteral("Filter channels"));
    filter->setAccessibleName(QStringLiteral("Filter channels"));
    filter->setClearButtonEnabled(true);
    connect(filter, &QLineEdit::textEdited, m_model, &SlackChannelChooserModel::setFilter);
    m_channels->addRow(filter);

    const QFont font = appBody(this);
    for (const SlackChannelList::Channel &channel : m_model->list()->channels) {
        // One row for each id, even when the listing repeats a channel.
        if (m_listedRows.contains(channel.id))
            continue;
        auto *row = new ChosenRowButton(channel.name, font,
            channel.isPrivate ? QStringLiteral("lock") : QStringLiteral("number"));
        // The lock is only visible, so the accessible name says it too: a private channel "plans"
        // is read as "plans, private".
        if (channel.isPrivate)
            row->setAccessibleName(channel.name + QStringLiteral(", private"));
        m_listedRows.add(channel.id, row, *m_channels);
    }

    // Taken once, when the list arrives. If C1 and C9 were chosen and Slack listed C1 and C2, C1
    // is ticked among the listed rows and C9 gets its row in this second section.
    const QList<WyrleAppResources::SlackChannel> unlisted = m_model->unlisted();
    if (!unlisted.isEmpty()) {
        SettingsFormSection *beyond = form.addSection(QStringLiteral("Chosen, Not Listed Above"),
            QStringLiteral("These are chosen but beyond the channels Slack listed. Untick one to stop using it."));
        for (const WyrleAppResources::SlackChannel &channel : unlisted) {
            if (!m_unlistedRows.contains(channel.id))
                m_unlistedRows.add(channel.id, new ChosenRowButton(channel.name, font), *beyond);
        }
    }
    // The filter field was made in this call and is still empty, so only the ticks need setting.
    showChosen();
}

// Both groups ask the same model, so a tick means the same in either section.
void WyrleSlackChannelChooser::showChosen()
{
    const auto isChosen = [this](const QString &id) { return m_model->isChosen(id); };
    m_listedRows.showChosen(isChosen);
    m_unlistedRows.showChosen(isChosen);
}

// Matches by id, the key of the rows. The filter leaves m_unlistedRows alone, so channels chosen
// beyond the list stay in view whatever is typed.
void WyrleSlackChannelChooser::showFilter()
{
    QSet<QString> shown;
    for (const SlackChannelList::Channel &channel : m_model->filtered())
        shown.insert(channel.id);
    m_listedRows.showOnly(shown);
}

} // namespace quorell
