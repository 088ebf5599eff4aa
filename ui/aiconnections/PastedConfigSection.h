#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorell {

class ProviderKeyFormViewModel;

// The add form's paste box for cloud providers: a block of text from a cloud
// console or a credentials file, read on this computer into the form's
// fields by "Parse & Autofill". A fill empties the box; a text that names
// too little is kept, with a line saying so. The box takes what Parse reads
// at most, and a paste cut to that is told on the same line.
class PastedConfigSection final : public QWidget
{
    Q_OBJECT

public:
    // The model outlives the section.
    explicit PastedConfigSection(ProviderKeyFormViewModel &form, QWidget *parent = nullptr);

    QPlainTextEdit *pasteBox() const { return m_text; }
    QPushButton *parseButton() const { return m_parse; }
    QLabel *messageLabel() const { return m_message; }

private:
    void parse();

    ProviderKeyFormViewModel &m_form;
    QPlainTextEdit *m_text;
    QPushButton *m_parse;
    QLabel *m_message;
};

} // namespace quorell
