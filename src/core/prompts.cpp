#include "core/prompts.h"

#include "core/secrets.h"

#include <QCoreApplication>
#include <QVariant>
#include <cstdio>

namespace {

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
PromptService* g_backend = nullptr;

PromptService& DefaultService() {
    static ConsolePrompts console;
    if (!g_backend || qEnvironmentVariable("RUDADAVIDEZAD_PROMPTS") == QLatin1String("console"))
        return console;
    return *g_backend;
}

} // namespace

PromptService& Prompts() { return g_service ? *g_service : DefaultService(); }

void SetDefaultPromptBackend(PromptService* backend) { g_backend = backend; }

PromptService* SetPromptService(PromptService* service) {
    PromptService* previous = g_service;
    g_service = service;
    return previous;
}

QString PromptCaption() {
    // The application title. It is not the application's display name, which the window system would
    // append to the caption of every window.
    return QStringLiteral("VELMAR SAMMELFAKTURA");
}

QString DisplayText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {
void Melde(PromptRequest::Kind kind, TMsgDlgType type, const QString& text) {
    PromptRequest r;
    r.kind = kind;
    r.text = text;
    r.type = type;
    r.buttons = mbOK;
    Prompts().Ask(r);
}
} // namespace

void ShowMessage(const QString& text) { Melde(PromptRequest::Message, mtCustom, text); }

void ShowNotice(const QString& text) { Melde(PromptRequest::Notice, mtInformation, text); }

int MessageDlg(const QString& text, TMsgDlgType type, int buttons) {
    PromptRequest r;
    r.kind = (buttons & (mbYes | mbNo | mbCancel | mbRetry | mbAbort)) ? PromptRequest::Question : PromptRequest::Message;
    // An error box shows what went wrong, never a secret an error text carried along.
    r.text = type == mtError ? RedactSecrets(text) : text;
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
