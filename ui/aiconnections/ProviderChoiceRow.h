#pragma once

#include <QtWidgets/QPushButton>

namespace quorell {

struct ProviderChoice;

// A provider row of the add-AI-connection flow that leads on to the
// provider's form: its logo at 24, its name and, when it has one, the line
// under it, wrapping; one button to assistive technology, named for both.
// Object name "provider-choice-<id>".
class ProviderChoiceRow final : public QPushButton
{
    Q_OBJECT

public:
    explicit ProviderChoiceRow(const ProviderChoice &choice, QWidget *parent = nullptr);
    // A row with a symbol in place of a logo ("More Providers").
    ProviderChoiceRow(const QString &name, const QString &symbol, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(QWidget *leading, const QString &name, const QString &subtitle);
};

} // namespace quorell
