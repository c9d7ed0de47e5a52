#include "core/prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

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

// Headless runs (smoke tests, servers without a display) print the prompt and take the safe answer.
class ConsolePrompts final : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& r) override {
        QString text = r.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        PromptAnswer a;
        if (r.kind == PromptRequest::Input)
            a.result = mrCancel;
        else if (r.buttons & mbOK)
            a.result = mrOk;
        else if (r.buttons & mbNo)
            a.result = mrNo;
        else
            a.result = mrCancel;
        return a;
    }
};

PromptService* g_service = nullptr;

PromptService& DefaultService() {
    static WidgetPrompts widgets;
    static ConsolePrompts console;
    if (qEnvironmentVariable("RUDADAVIDEZAD_PROMPTS") == QLatin1String("console"))
        return console;
    return widgets;
}

} // namespace

PromptService& Prompts() { return g_service ? *g_service : DefaultService(); }

PromptService* SetPromptService(PromptService* service) {
    PromptService* previous = g_service;
    g_service = service;
    return previous;
}

QString PromptCaption() {
    const QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("VELMAR SAMMELFAKTURA") : title;
}

QString DisplayText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void ShowMessage(const QString& text) {
    PromptRequest r;
    r.kind = PromptRequest::Message;
    r.text = text;
    r.type = mtCustom;
    r.buttons = mbOK;
    Prompts().Ask(r);
}

int MessageDlg(const QString& text, TMsgDlgType type, int buttons) {
    PromptRequest r;
    r.kind = (buttons & (mbYes | mbNo | mbCancel | mbRetry | mbAbort)) ? PromptRequest::Question : PromptRequest::Message;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    return Prompts().Ask(r).result;
}

bool AskYesNo(const QString& text) { return MessageDlg(text, mtConfirmation, mbYesNo) == mrYes; }

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password) {
    PromptRequest r;
    r.kind = PromptRequest::Input;
    r.caption = caption;
    r.text = prompt;
    r.value = value;
    r.password = password;
    const PromptAnswer a = Prompts().Ask(r);
    if (a.result != mrOk)
        return false;
    value = a.value;
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString v = defaultValue;
    return InputQuery(caption, prompt, v) ? v : defaultValue;
}
