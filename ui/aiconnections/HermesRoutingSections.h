#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;

namespace quorell {

// How a Hermes server is reached: through this computer, directly, or as
// the address decides, and whether a reply keeps running in Hermes when the
// connection drops. One section of a settings form.
class HermesRoutingSections final : public QWidget
{
    Q_OBJECT

public:
    explicit HermesRoutingSections(QWidget *parent = nullptr);

    // "auto", "local_agent" or "direct". Emit nothing.
    void setTransport(const QString &transport);
    // Anything but "disabled" keeps replies running.
    void setDurableRuns(const QString &durableRuns);

    QComboBox *transportPicker() const { return m_transport; }
    QCheckBox *durableRunsToggle() const { return m_durableRuns; }

Q_SIGNALS:
    void transportChosen(const QString &transport);
    // "auto" when switched on, "disabled" when off.
    void durableRunsChosen(const QString &durableRuns);

private:
    QComboBox *m_transport;
    QCheckBox *m_durableRuns;
};

} // namespace quorell
