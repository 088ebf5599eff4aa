#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace quorell {

class AgentLabelledField;

// The form's "Advanced" disclosure, collapsed at first: temperature, max
// tokens and most steps, each only while the model uses it, and the model
// id. The slider writes a temperature only when the person moves it.
class AgentAdvancedSection final : public QWidget
{
    Q_OBJECT

public:
    struct Values
    {
        double temperature = 0.7;
        QString maxTokens{};
        QString maxSteps{};
        QString model{};
        bool showsTemperature = true;
        bool showsMaxTokens = true;
        bool showsMaxSteps = true;
    };

    explicit AgentAdvancedSection(QWidget *parent = nullptr);

    // Emits nothing.
    void setValues(const Values &values);

    QToolButton *disclosure() const { return m_disclosure; }
    QSlider *temperatureSlider() const { return m_slider; }
    AgentLabelledField *maxTokensField() const { return m_maxTokens; }
    AgentLabelledField *maxStepsField() const { return m_maxSteps; }
    AgentLabelledField *modelField() const { return m_model; }

Q_SIGNALS:
    void temperatureMoved(double temperature);
    void maxTokensEdited(const QString &text);
    void maxStepsEdited(const QString &text);
    void modelEdited(const QString &text);

private:
    void showTemperature(double temperature);

    QToolButton *m_disclosure;
    QWidget *m_content;
    QWidget *m_temperatureRow;
    QLabel *m_temperatureValue;
    QSlider *m_slider;
    AgentLabelledField *m_maxTokens;
    QWidget *m_maxStepsRow;
    AgentLabelledField *m_maxSteps;
    AgentLabelledField *m_model;
};

} // namespace quorell
