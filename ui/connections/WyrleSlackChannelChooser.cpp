#include "ui/connections/WyrleSlackChannelChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/SlackChannelChooserModel.h"

#include <QtCore/QSet>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleSlackChannelChooser::WyrleSlackChannelChooser(QString wyrleId, QString accountId, QString title,
    QList<WyrleAppResources::SlackChannel> chosenChannels, OnDone onDone, WyrleResourcePickers &pickers, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(onDone))
    , m_model(new SlackChannelChooserModel(std::move(wyrleId), std::move(accountId), std::move(chosenChannels), pickers,
          this))
    , m_form(new ResourceChooserForm(title, QStringLiteral("Slack didn't list the channels."), this))
{
    setObjectName(QStringLiteral("WyrleSlackChannelChooser"));
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_form);

    connect(m_model, &ResourceChooserModel::changed, this, [this](ResourceChooserModel::Field field) {
        switch (field) {
        case ResourceChooserModel::Field::list: showChannels(); break;
        case ResourceChooserModel::Field::chosen: showChosen(); break;
        case ResourceChooserModel::Field::filter: showFilter(); break;
        case ResourceChooserModel::Field::loadFailed: break;
        }
    });
    connect(m_form, &ResourceChooserForm::doneClicked, this, [this] {
        if (!m_model->isLoaded())
            return;
        if (m_onDone)
            m_onDone(m_model->answer());
        m_form->dismiss();
    });
    m_form->follow(*m_model);
}

WyrleSlackChannelChooser::~WyrleSlackChannelChooser() = default;

void WyrleSlackChannelChooser::showChannels()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_channels || !m_model->list())
        return;
    SettingsForm &form = m_form->form();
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
        if (m_listedRows.contains(channel.id))
            continue;
        auto *row = new ChosenRowButton(channel.name, font,
            channel.isPrivate ? QStringLiteral("lock") : QStringLiteral("number"));
        if (channel.isPrivate)
            row->setAccessibleName(channel.name + QStringLiteral(", private"));
        connect(row, &QPushButton::clicked, m_model, [this, id = channel.id] { m_model->toggle(id); });
        m_channels->addRow(row);
        m_listedRows.insert(channel.id, row);
    }

    const QList<WyrleAppResources::SlackChannel> unlisted = m_model->unlisted();
    if (!unlisted.isEmpty()) {
        SettingsFormSection *beyond = form.addSection(QStringLiteral("Chosen, Not Listed Above"),
            QStringLiteral("These are chosen but beyond the channels Slack listed. Untick one to stop using it."));
        for (const WyrleAppResources::SlackChannel &channel : unlisted) {
            if (m_unlistedRows.contains(channel.id))
                continue;
            auto *row = new ChosenRowButton(channel.name, font);
            connect(row, &QPushButton::clicked, m_model, [this, id = channel.id] { m_model->toggle(id); });
            beyond->addRow(row);
            m_unlistedRows.insert(channel.id, row);
        }
    }
    showChosen();
}

void WyrleSlackChannelChooser::showChosen()
{
    for (const auto *rows : {&m_listedRows, &m_unlistedRows}) {
        for (auto row = rows->cbegin(); row != rows->cend(); ++row)
            row.value()->setChosen(m_model->isChosen(row.key()));
    }
}

void WyrleSlackChannelChooser::showFilter()
{
    QSet<QString> shown;
    for (const SlackChannelList::Channel &channel : m_model->filtered())
        shown.insert(channel.id);
    for (auto row = m_listedRows.cbegin(); row != m_listedRows.cend(); ++row)
        row.value()->setVisible(shown.contains(row.key()));
}

} // namespace quorell
