/*
 * Builds Slack's Summary Channels, Answers and, unless the wyrle is shared, Reply Channels. The
 * channel sections draw from the binding; Answers and the problems section below it also draw from
 * a SlackAnswerSectionModel that lives as long as the form. The switch and the agent picker go
 * back to the stored value when used and pass the wish on, so what they show moves only after a
 * publish redraws them. The callbacks keep the context by reference, so it has to outlive the
 * sections.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "base/time/LocaleDateFormat.h"
#include "models/tasks/AutomationGrant.h"
#include "ui/connectedapps/GrantHoldingsView.h"
#include "ui/connections/WyrleAppBoundSection.h"
#include "ui/connections/WyrleAppSectionRows.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/connectedapps/GrantHoldingsModel.h"
#include "viewmodels/connections/SlackAnswerSectionModel.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppSectionTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace quorell {

namespace {

using SlackChannels = QList<WyrleAppResources::SlackChannel>;

// Without a binding this gives empty resources, so callers can treat "not bound" and "nothing
// chosen" alike with value_or.
WyrleAppResources slackResourcesOf(const WyrleAppSectionContext &context)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    return binding ? binding->resourceConfig : WyrleAppResources{};
}

// One line per channel, id and name with a tab between: C1 general and C2 random give
// "C1\tgeneral" and "C2\trandom". A rename or a new order changes the text as well as an added
// channel does.
QString slackChannelsShown(const SlackChannels &channels)
{
    QStringList shown;
    for (const WyrleAppResources::SlackChannel &channel : channels)
        shown << channel.id + u'\t' + channel.name;
    return shown.join(u'\n');
}

void addSlackChannelRows(SettingsFormSection &rows, const SlackChannels &channels)
{
    for (const WyrleAppResources::SlackChannel &channel : channels) {
        QLabel *label = timelineRowLabel(appBody(&rows), StoneColor::text, &rows);
        label->setObjectName(QStringLiteral("wyrle-app-slack-answer-channel"));
        // Keeps the channel's id on the label, whose text is only the display form.
        label->setProperty("channelId", channel.id);
        label->setText(appsections::channelLabel(channel));
        rows.addRow(label);
    }
}

QPushButton *slackChooseButton(const QString &text, const QString &name, WyrleAppChooser chooser,
    const WyrleAppSectionContext &context, QWidget &parent)
{
    QPushButton *button = wyrleAppSymbolButton(text, QStringLiteral("plus.circle.fill"), name, parent);
    // Copies the choose callback, so this button does not reach back into the context at the
    // click.
    QObject::connect(button, &QPushButton::clicked, button, [choose = context.choose, chooser] { choose(chooser); });
    return button;
}

// A labelled row in the error colour with its Try Again button.
QWidget *slackRetryRow(const QString &text, const QString &accessibleName, const QString &name,
    std::function<void()> retry, QWidget &parent)
{
    QLabel *label = timelineRowLabel(appBody(&parent), StoneColor::error, &parent);
    label->setText(text);
    auto *again = new QPushButton(QStringLiteral("Try Again"), &parent);
    // Derived from the row's name: "wyrle-app-answers-failed" gives
    // "wyrle-app-answers-failed-retry".
    again->setObjectName(name + QStringLiteral("-retry"));
    again->setAutoDefault(false);
    again->setAccessibleName(accessibleName);
    QObject::connect(again, &QPushButton::clicked, again, std::move(retry));
    return wyrleAppItemRow(label, {again}, name, parent);
}

// What the Answers section shows, as one text.
QString slackAnswersShown(const SlackAnswerSectionModel &model, const WyrleAppSectionContext &context)
{
    // This text stands for what both the Answers rows and the problems section draw from the model
    // and the binding, so a row that depends on a new value needs that value here too. A dash
    // means not known: answers not loaded give "-", loaded and off "0", on "1". The same dash
    // marks a binding that names no agent.
    const std::optional<SlackAnswers> answers = model.answers();
    const WyrleAppResources resources = slackResourcesOf(context);
    QStringList shown{answers ? QString::number(answers->on) : QStringLiteral("-"),
        answers && answers->expiresAt ? answers->expiresAt->toString(Qt::ISODate) : QString(),
        QString::number(model.switchEnabled()), QString::number(model.answersLoadFailed()),
        QString::number(model.answerAgentsFailed()), QString::number(model.answersFailed()),
        resources.answerAgentId.value_or(QStringLiteral("-"))};
    if (const auto &agents = model.answerAgents()) {
        for (const SlackAnswerAgent &agent : *agents)
            shown << agent.id + u'\t' + agent.name + u'\t' + QString::number(agent.isDefault) + u'\t'
                    + agent.unavailable.value_or(QString());
    }
    return shown.join(u'\n');
}

void pushSlackAnswerHoldings(SlackAnswerSectionModel &model, const WyrleAppSectionContext &context)
{
    // The page can only be pushed on a settings sheet. The check comes before anything is made, so
    // leaving here abandons no objects.
    SettingsSheet *sheet = SettingsSheet::containing(&context.view);
    if (!sheet)
        return;
    const std::optional<SlackAnswers> answers = model.answers();
    // The holdings start from the store's present state, with none if the answers are not loaded.
    // The change callback holds the section's model by QPointer, so it does not count on the model
    // being alive when the page calls it.
    auto *holdings = new GrantHoldingsModel(answers ? answers->holds : std::nullopt, appsections::answerHoldingsFooter,
        model.isChanging(), [model = QPointer(&model)](GrantItemKind kind, GrantItem item, bool addBack) {
            return SlackAnswerSectionModel::changeHoldWhileAlive(model, kind, std::move(item), addBack);
        });
    auto *page = new GrantHoldingsView(holdings);
    page->setWindowTitle(QStringLiteral("What Answers Can Use"));
    marksUncataloguedPush(*page);
    // Both pages show the store's holdings.
    QObject::connect(&model, &SlackAnswerSectionModel::answersChanged, holdings, [holdings, model = &model] {
        // The plain model pointer is enough in this handler: the connection ends with the model as
        // its sender and with holdings as its context. Busy is renewed along with the holdings, so
        // a finished change also frees the page.
        const std::optional<SlackAnswers> now = model->answers();
        holdings->setHolds(now ? now->holds : std::nullopt);
        holdings->setBusy(model->isChanging());
    });
    sheet->push(page);
}

QWidget *answeredByPicker(SlackAnswerSectionModel &, const QList<SlackAnswerAgent> &agents,
    const WyrleAppSectionContext &context, QWidget &parent)
{
    const WyrleAppResources resources = slackResourcesOf(context);
    auto *picker = new QComboBox(&parent);
    picker->setObjectName(QStringLiteral("wyrle-app-answered-by"));
    picker->setAccessibleName(QStringLiteral("Answered by"));
    // The tag of the option to show, worked out from the same resources and agents as the options.
    // If no option carried it, the box would stay on the first one, which Qt selects when it is
    // added.
    const QString selection = appsections::answeredBySelection(resources, agents);
    for (const appsections::AnsweredByOption &option : appsections::answeredByOptions(resources, agents)) {
        picker->addItem(option.label, option.tag);
        if (option.tag == selection)
            picker->setCurrentIndex(picker->count() - 1);
    }
    // activated is sent for the person's choice, not for setCurrentIndex, so neither filling the
    // box nor setting it back starts a change. The captured agents and selection are those of this
    // draw; a redraw makes a new picker with new ones.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, agents, selection, &context](int index) {
        const std::optional<WyrleAppBinding> binding = context.binding();
        const QString tag = picker->itemData(index).toString();
        {
            // It shows the binding's agent until the model publishes the saved one.
            const QSignalBlocker blocker(picker);
            // With agent A stored and B picked, the box returns to A while B's tag goes to the
            // model; the redraw after the publish then selects B. A change that fails therefore
            // leaves A showing.
            picker->setCurrentIndex(picker->findData(selection));
        }
        if (!binding)
            return;
        // Starts from the resources bound at the click, because setResources gets the whole
        // config: one kept from the draw could put back older channels. No result means there is
        // nothing to save.
        const std::optional<WyrleAppResources> changed =
            appsections::resourcesAnsweredBy(binding->resourceConfig, agents, tag);
        if (!changed)
            return;
        // Provider, account and resources are copied into the callback, which thus needs neither
        // the picker nor the local binding.
        context.page.change([provider = context.app.id, account = binding->connectedAccountId,
                                resources = *changed](WyrleConnectedAppsModel &apps) {
            return apps.setResources(provider, account, resources);
        });
    });
    auto *label = new QLabel(QStringLiteral("Answered by"), &parent);
    return wyrleAppItemRow(label, {picker}, QStringLiteral("wyrle-app-answered-by-row"), parent);
}

void buildSlackAnswers(SettingsFormSection &rows, SlackAnswerSectionModel &model, const WyrleAppSectionContext &context)
{
    const std::optional<SlackAnswers> answers = model.answers();
    // True only for answers that are loaded and on, which is also why expiresAt can be read below
    // after testing on alone. Until they load, the switch is drawn off.
    const bool on = answers && answers->on;
    auto *answering = new QCheckBox(QStringLiteral("Answer from Slack"), &rows);
    answering->setObjectName(QStringLiteral("wyrle-app-answer-from-slack"));
    answering->setChecked(on);
    answering->setEnabled(model.switchEnabled());
    // Uses clicked, which setChecked does not send, so setting the box back cannot call this
    // handler again. With answers off, a click brings wanted as true, the box returns to off and
    // the model is asked to turn them on.
    QObject::connect(answering, &QCheckBox::clicked, answering, [answering, model = &model, on](bool wanted) {
        // The switch shows the store's state: it moves once the store publishes.
        const QSignalBlocker blocker(answering);
        // Done before the model is told, so that a publish from within setAnswering would not be
        // overwritten by the old state.
        answering->setChecked(on);
        model->setAnswering(wanted);
    });
    rows.addRow(answering);
    if (on && answers->expiresAt) {
        auto *until = new QLabel(QStringLiteral("On until"), &rows);
        const QLocale locale;
        // The day is taken in local time: an expiry at 23:30 UTC on the 1st is shown as the 2nd
        // where the clock is an hour ahead.
        QLabel *date = wyrleAppSecondaryText(
            locale.toString(answers->expiresAt->toLocalTime().date(), dayMonthFormat(locale, u"MMM", true)),
            QStringLiteral("wyrle-app-answers-until"), rows);
        rows.addRow(wyrleAppItemRow(until, {date}, QStringLiteral("wyrle-app-answers-until-row"), rows));
    }
    // What answers can use is offered only while they are on.
    if (on) {
        auto *holdings = new QPushButton(QStringLiteral("What answers can use  ›"), &rows);
        holdings->setObjectName(QStringLiteral("wyrle-app-answer-holdings"));
        holdings->setFlat(true);
        holdings->setAutoDefault(false);
        holdings->setAccessibleName(QStringLiteral("What answers can use"));
        QObject::connect(holdings, &QPushButton::clicked, holdings,
            [model = &model, &context] { pushSlackAnswerHoldings(*model, context); });
        rows.addRow(holdings);
    }
    // Only a personal wyrle gets the agent row. Loaded agents give the picker, even if a later
    // load failed; a failure without agents gives the retry row; while neither is known there is
    // no row.
    if (model.isPersonal()) {
        if (const auto &agents = model.answerAgents()) {
            rows.addRow(answeredByPicker(model, *agents, context, rows));
        } else if (model.answerAgentsFailed()) {
            rows.addRow(slackRetryRow(
                QStringLiteral("Couldn't load this wyrle's agents."),
                QStringLiteral("Try loading this wyrle's agents again"),
                QStringLiteral("wyrle-app-answer-agents-failed"), [model = &model] { model->retryAgents(); }, rows));
        }
    }
    // This concerns loading, and holds for shared wyrles too. A change that failed is told in the
    // problems section instead.
    if (model.answersLoadFailed()) {
        rows.addRow(slackRetryRow(
            QStringLiteral("Couldn't load Answer from Slack."), QStringLiteral("Try loading Answer from Slack again"),
            QStringLiteral("wyrle-app-answers-failed"), [model = &model] { model->retryAnswers(); }, rows));
    }
    setWyrleAppFooter(rows, appsections::answersFooter(context.wyrle));
}

// The Answers footer's lines in the error colour: a section without rows.
void buildSlackAnswerProblems(SettingsFormSection &rows, SlackAnswerSectionModel &model,
    const WyrleAppSectionContext &context)
{
    QStringList lines;
    // The warning needs the loaded agents to compare the bound one with, so until they arrive none
    // is given.
    if (model.isPersonal() && model.answerAgents()) {
        if (const std::optional<QString> warning =
                appsections::answerAgentWarning(slackResourcesOf(context), *model.answerAgents()))
            lines << *warning;
    }
    if (model.isPersonal() && model.answersFailed())
        lines << appsections::answersChangeFailure;
    // Sets font and text directly instead of through setWyrleAppFooter, which has no way to pass
    // the error colour.
    rows.footerLabel()->setFont(appFootnote(&rows));
    rows.setFooter(lines.join(u'\n'), StoneColor::error);
    // Without a line it leaves no gap in the form.
    if (QWidget *holder = rows.parentWidget())
        holder->setVisible(!lines.isEmpty());
}

} // namespace

void addSlackAnswerSections(SettingsForm &form, const WyrleAppSectionContext &context)
{
    auto *summary = new WyrleAppBoundSection(QStringLiteral("Summary Channels"),
        {.shown =
                [&context] {
                    // The first line is 1 for read-write access and 0 otherwise, because the
                    // footer depends on the mode. With read-write and one channel the text is "1",
                    // then "C1\tgeneral".
                    const std::optional<WyrleAppBinding> binding = context.binding();
                    return QString::number(binding && binding->accessMode == WyrleAppAccessMode::readWrite) + u'\n'
                        + slackChannelsShown(slackResourcesOf(context).summaryChannels.value_or(SlackChannels{}));
                },
            .build =
                [&context](SettingsFormSection &rows) {
                    const std::optional<WyrleAppBinding> binding = context.binding();
                    const SlackChannels channels = slackResourcesOf(context).summaryChannels.value_or(SlackChannels{});
                    rows.addRow(slackChooseButton(QStringLiteral("Choose Summary Channels…"),
                        QStringLiteral("wyrle-app-choose-summary-channels"), WyrleAppChooser::summaryChannels, context,
                        rows));
                    addSlackChannelRows(rows, channels);
                    // Without a binding the footer is the one for read-only access with no
                    // channels chosen.
                    setWyrleAppFooter(rows,
                        {appsections::summaryChannelsFooter(context.wyrle, !channels.isEmpty(),
                            binding ? binding->accessMode : WyrleAppAccessMode::readOnly)});
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, summary);

    const QString wyrleId = context.wyrle.id;
    // Made once here and not in a build callback, so the loaded answers survive redraws. The form
    // owns it as its QObject parent.
    auto *model = new SlackAnswerSectionModel(context.wyrle,
        SlackAnswerSectionModel::live(context.services.slackAnswers, context.services.api,
            context.services.account.accountId()),
        &form);
    auto *answers = new WyrleAppBoundSection(QStringLiteral("Answers"),
        {.shown = [model, &context] { return slackAnswersShown(*model, context); },
            .build = [model, &context](SettingsFormSection &rows) { buildSlackAnswers(rows, *model, context); }},
        nullptr);
    answers->setObjectName(QStringLiteral("wyrle-app-answers"));
    addWyrleAppBoundSection(form, context, answers);
    // Uses the same text as Answers, so both follow the same changes, though this one draws only
    // error lines. It is a section of its own because a footer has one colour, and it is added
    // next so that its lines come under the Answers footer.
    auto *problems = new WyrleAppBoundSection(QString(),
        {.shown = [model, &context] { return slackAnswersShown(*model, context); },
            .build = [model, &context](SettingsFormSection &rows) { buildSlackAnswerProblems(rows, *model, context); }},
        nullptr);
    problems->setObjectName(QStringLiteral("wyrle-app-answers-problems"));
    addWyrleAppBoundSection(form, context, problems);
    // The answers model's signals do not pass through the apps model, so addWyrleAppBoundSection
    // alone would miss them. Both sections are redrawn, as one change can touch the switch and the
    // error lines.
    const auto redraw = [answers, problems] {
        answers->refresh();
        problems->refresh();
    };
    QObject::connect(model, &SlackAnswerSectionModel::answersChanged, answers, redraw);
    QObject::connect(model, &SlackAnswerSectionModel::changed, answers, redraw);
    // The section's load, again whenever the binding's account changes.
    const auto load = [model, &context] {
        // Runs at each publish of the apps, so shown can get the same account id many times in a
        // row. Without a binding nothing is loaded.
        if (const std::optional<WyrleAppBinding> binding = context.binding())
            model->shown(binding->connectedAccountId);
    };
    // The first load comes after the connections above, so a publish during it already reaches
    // both sections.
    load();
    QObject::connect(&context.apps(), &WyrleConnectedAppsModel::changed, model,
        [load](WyrleConnectedAppsModel::Field field) {
            if (field == WyrleConnectedAppsModel::Field::apps)
                load();
        });

    // A shared wyrle has no Reply Channels. Sections meant for both kinds must be added before
    // this return.
    if (context.wyrle.wyrleType == WyrleType::shared)
        return;
    auto *reply = new WyrleAppBoundSection(QStringLiteral("Reply Channels"),
        {.shown =
                [&context] {
                    // No access mode in this text, unlike Summary Channels: the reply footer
                    // depends only on the wyrle and on whether a channel is chosen.
                    return slackChannelsShown(slackResourcesOf(context).replyChannels.value_or(SlackChannels{}));
                },
            .build =
                [&context](SettingsFormSection &rows) {
                    const SlackChannels channels = slackResourcesOf(context).replyChannels.value_or(SlackChannels{});
                    rows.addRow(slackChooseButton(QStringLiteral("Choose Reply Channels…"),
                        QStringLiteral("wyrle-app-choose-reply-channels"), WyrleAppChooser::replyChannels, context,
                        rows));
                    addSlackChannelRows(rows, channels);
                    setWyrleAppFooter(rows, {appsections::replyChannelsFooter(context.wyrle, !channels.isEmpty())});
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, reply);
}

} // namespace quorell
