#pragma once

#include "ui/settings/LegalPage.h"

#include <QtWidgets/QLabel>

#include <functional>

class QDialog;
class QUrl;

namespace quorell {

// What the fine print does with an activated link: "quorell:terms" and
// "quorell:privacy" (exactly that text) open the legal pages in place; web
// and mail links go to the system; anything else is dropped.
enum class FinePrintLink { terms, privacy, system, ignored };
FinePrintLink finePrintLink(const QString &href);

// "By continuing you agree to the Terms and Privacy Policy." with the two
// links. Each legal link opens its page, not embedded, in a window-modal
// sheet; closing the sheet clears its flag.
class TermsFinePrint final : public QLabel
{
    Q_OBJECT

public:
    using OpenExternal = std::function<void(const QUrl &)>;

    // openExternal defaults to the desktop's opener.
    TermsFinePrint(MakeLegalPage makeLegalPage, QWidget *parent = nullptr, OpenExternal openExternal = {});

    bool showTerms() const { return m_terms != nullptr; }
    bool showPrivacy() const { return m_privacy != nullptr; }
    // The open sheet of the page, if any.
    QDialog *sheet(LegalPage page) const;
    // What activating href does.
    void activateLink(const QString &href);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();
    void present(LegalPage page);

    MakeLegalPage m_makeLegalPage;
    OpenExternal m_openExternal;
    QDialog *m_terms = nullptr;
    QDialog *m_privacy = nullptr;
};

} // namespace quorell
