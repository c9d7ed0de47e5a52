#include "core/ui/application.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/ui/eingabe.h"
#include "core/ui/fortschritt.h"
#include "core/ui/frm_wartefenster.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

class WidgetPrompts final : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& r) override {
        PromptAnswer a;
        const QString caption = r.caption.isEmpty() ? PromptCaption() : r.caption;
        if (r.kind == PromptRequest::Input) {
            bool ok = false;
            a.value = QInputDialog::getText(QApplication::activeWindow(), caption, DisplayText(r.text),
                                            r.password ? QLineEdit::Password : QLineEdit::Normal, r.value, &ok);
            a.result = ok ? mrOk : mrCancel;
            return a;
        }
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(DisplayText(r.text));
        switch (r.type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: break;
        }
        struct B { int flag; const char* text; int result; QMessageBox::ButtonRole role; };
        static const B buttons[] = {
            {mbYes, "&Ja", mrYes, QMessageBox::YesRole},         {mbNo, "&Nein", mrNo, QMessageBox::NoRole},
            {mbOK, "OK", mrOk, QMessageBox::AcceptRole},         {mbCancel, "Abbrechen", mrCancel, QMessageBox::RejectRole},
            {mbAbort, "&Abbrechen", mrAbort, QMessageBox::RejectRole},
            {mbRetry, "&Wiederholen", mrRetry, QMessageBox::AcceptRole},
            {mbIgnore, "&Ignorieren", mrIgnore, QMessageBox::AcceptRole},
        };
        QList<QPair<QAbstractButton*, int>> made;
        for (const auto& b : buttons)
            if (r.buttons & b.flag)
                made.append({box.addButton(QString::fromUtf8(b.text), b.role), b.result});
        if (made.isEmpty())
            made.append({box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk});
        box.exec();
        a.result = mrCancel;
        for (const auto& [button, result] : made)
            if (box.clickedButton() == button)
                a.result = result;
        return a;
    }
};

} // namespace

void InstallWidgetPrompts() {
    static WidgetPrompts widgets;
    SetDefaultPromptBackend(&widgets);
}

void InstallUiDienste() {
    InstallWidgetPrompts();
    InstallMatchcodeListen();
    InstallFortschrittsfenster();
    InstallSperrfenster();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallUiDienste(); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleApplicationError(e);
    } catch (...) {
        HandleUnknownApplicationError();
    }
    return false;
}
