/*
 * Builds a collapsible group of model settings and carries their values both ways without an echo.
 * setValues() writes the given values into the rows while this object's signals are blocked. The
 * person's changes leave through its signals: a slider step is turned into a temperature first,
 * and text edits are passed on as they are. The disclosure shows or hides the whole content, while
 * setValues() decides which rows inside it appear.
 */
#include "ui/agents/AgentAdvancedSection.h"

#include "ui/agents/AgentLabelledField.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/agents/AgentFormSectionTexts.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QLabel *advancedHint(const QString &text, QWidget *parent)
{
    QLabel *hint = timelineRowLabel(appFootnote(parent), StoneColor::textSecondary, parent);
    hint->setText(text);
    return hint;
}

QVBoxLayout *advancedRowLayout(QWidget *row)
{
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

} // namespace

// Members are initialised in the order the header declares them, and later ones take earlier ones
// as parents. m_content has to stay before its rows, and each row before the widgets in it.
AgentAdvancedSection::AgentAdvancedSection(QWidget *parent)
    : QWidget(parent)
    , m_disclosure(new QToolButton(this))
    , m_content(new QWidget(this))
    , m_temperatureRow(new QWidget(m_content))
    , m_temperatureValue(timelineRowLabel(font(), StoneColor::textTertiary, m_temperatureRow))
    , m_slider(new QSlider(Qt::Horizontal, m_temperatureRow))
    , m_maxTokens(new AgentLabelledField(QStringLiteral("Max tokens"), QStringLiteral("2000"), false, m_content))
    , m_maxStepsRow(new QWidget(m_content))
    , m_maxSteps(new AgentLabelledField(QStringLiteral("Most steps"), QStringLiteral("30"), false, m_maxStepsRow))
    , m_model(new AgentLabelledField(QStringLiteral("Model ID"), QStringLiteral("Model ID"), false, m_content))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_disclosure->setObjectName(QStringLiteral("agentAdvancedDisclosure"));
    m_disclosure->setText(QStringLiteral("Advanced"));
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::RightArrow);
    m_disclosure->setFont(appBodyMedium(this));
    // Starts from the button's present palette and replaces one colour, so its other roles are
    // kept.
    followColorScheme(*m_disclosure, [button = m_disclosure](ColorScheme scheme) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, stoneColor(StoneColor::textTertiary, scheme));
        button->setPalette(palette);
    });
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);

    auto *rows = new QVBoxLayout(m_content);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(12);

    QVBoxLayout *temperature = advancedRowLayout(m_temperatureRow);
    auto *heading = new QHBoxLayout;
    QLabel *title = timelineRowLabel(font(), StoneColor::text, m_temperatureRow);
    title->setText(QStringLiteral("Temperature"));
    heading->addWidget(title);
    heading->addStretch(1);
    m_temperatureValue->setObjectName(QStringLiteral("agentTemperatureValue"));
    heading->addWidget(m_temperatureValue);
    temperature->addLayout(heading);
    m_slider->setObjectName(QStringLiteral("agentTemperature"));
    m_slider->setAccessibleName(QStringLiteral("Temperature"));
    // QSlider holds whole numbers only, so it counts steps, and the agentform functions translate
    // between a step and a temperature.
    m_slider->setRange(0, agentform::temperatureSteps);
    m_slider->setSingleStep(1);
    // Page keys and clicks on the groove then move one step, like the arrow keys, instead of
    // QSlider's larger default.
    m_slider->setPageStep(1);
    temperature->addWidget(m_slider);
    temperature->addWidget(
        advancedHint(QStringLiteral("Lower temperature is more focused, higher more creative."), m_temperatureRow));
    rows->addWidget(m_temperatureRow);

    m_maxTokens->setObjectName(QStringLiteral("agentMaxTokens"));
    rows->addWidget(m_maxTokens);

    QVBoxLayout *steps = advancedRowLayout(m_maxStepsRow);
    m_maxSteps->setObjectName(QStringLiteral("agentMaxSteps"));
    steps->addWidget(m_maxSteps);
    steps->addWidget(
        advancedHint(QStringLiteral("The most tool steps it takes to answer one message."), m_maxStepsRow));
    rows->addWidget(m_maxStepsRow);

    m_model->setObjectName(QStringLiteral("agentModelId"));
    rows->addWidget(m_model);
    column->addWidget(m_content);
    // Room to spare stays under the section, not between its rows.
    column->addStretch(1);
    // Matches the unchecked button and its right arrow. The handler below runs only on a change,
    // so the first state is set by hand.
    m_content->hide();

    connect(m_disclosure, &QToolButton::toggled, this, [this](bool open) {
        m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_content->setVisible(open);
    });
    // Only the person's moves write: a value set from the draft is shown, not sent.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Asks about this section's signals, not the slider's: they are blocked during
        // setValues(), and then neither the text nor the signal may follow from the slider.
        if (signalsBlocked())
            return;
        const double moved = agentform::temperatureOfSliderValue(value);
        showTemperature(moved);
        Q_EMIT temperatureMoved(moved);
    });
    // These join signal to signal, so blocking this section's signals also holds back edits its
    // fields report in that time.
    connect(m_maxTokens, &AgentLabelledField::textEdited, this, &AgentAdvancedSection::maxTokensEdited);
    connect(m_maxSteps, &AgentLabelledField::textEdited, this, &AgentAdvancedSection::maxStepsEdited);
    connect(m_model, &AgentLabelledField::textEdited, this, &AgentAdvancedSection::modelEdited);
}

void AgentAdvancedSection::setValues(const Values &values)
{
    const QSignalBlocker blocker(this);
    {
        // Keeps valueChanged from reaching the handler above. The handle still moves, because
        // QSlider repaints through a virtual call and not through its signal.
        const QSignalBlocker sliderQuiet(m_slider);
        m_slider->setValue(agentform::temperatureSliderValue(values.temperature));
    }
    // Takes the given temperature and not one read back from the slider, whose whole steps may lie
    // beside it.
    showTemperature(values.temperature);
    m_maxTokens->setText(values.maxTokens);
    m_maxSteps->setText(values.maxSteps);
    m_model->setText(values.model);
    // While the section is collapsed this only marks the rows, and they appear once m_content is
    // shown. A hidden row has still received its value, and the model field has no flag, so it
    // stays in the open section.
    m_temperatureRow->setVisible(values.showsTemperature);
    m_maxTokens->setVisible(values.showsMaxTokens);
    m_maxStepsRow->setVisible(values.showsMaxSteps);
}

// The label and the slider's accessible description get the same text, so a screen reader has the
// temperature and not just a step number. The default QLocale decides how the number is written.
void AgentAdvancedSection::showTemperature(double temperature)
{
    const QString text = agentform::temperatureText(temperature, QLocale());
    m_temperatureValue->setText(text);
    m_slider->setAccessibleDescription(text);
}

} // namespace quorell
