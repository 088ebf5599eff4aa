#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class OneLineText;

struct ComposerListeningInputs
{
    // The recording began with a held Space, so releasing Space sends it.
    bool isSpaceHoldRecording = false;
};

// What lies over the editor while a recording runs: an accent dot,
// "Listening" and how to send or cancel, read as one element.
class ComposerListeningRow final : public QWidget
{
    Q_OBJECT

public:
    explicit ComposerListeningRow(QWidget *parent = nullptr);

    // Idempotent.
    void setInputs(const ComposerListeningInputs &inputs);
    QString hint() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_dot;
    OneLineText *m_title;
    QLabel *m_hint;
};

} // namespace quorell
