#pragma once

#include <QString>
#include <QStringList>

// Every message box, question and input query of the program goes through one prompt service, so
// tests can answer them and a headless run never blocks on a window nobody sees.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : int {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
};
constexpr int mbYesNo = mbYes | mbNo;
constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr int mbOKCancel = mbOK | mbCancel;
constexpr int mbRetryCancel = mbRetry | mbCancel;
constexpr int mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct PromptRequest {
    // Notice: a message that waits for nobody; the window stays beside the program until it is closed.
    enum Kind { Message, Question, Input, Notice };
    Kind kind = Message;
    QString caption;
    QString text;  // as the program words it; "\r" separates lines
    TMsgDlgType type = mtInformation;
    int buttons = mbOK;
    QString value;      // Input: the preset text
    bool password = false;
};

struct PromptAnswer {
    int result = mrOk;  // TModalResult
    QString value;      // Input: the entered text
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual PromptAnswer Ask(const PromptRequest& request) = 0;
};

// The service in use: the installed one, else the default backend (message boxes, installed by the
// application object of the user interface), else standard error. RUDADAVIDEZAD_PROMPTS=console always
// takes standard error.
PromptService& Prompts();
// The backend behind the default (not owned); the user-interface layer installs its message boxes here.
void SetDefaultPromptBackend(PromptService* backend);
// Installs a service (not owned); nullptr returns to the default. Returns the previous one.
PromptService* SetPromptService(PromptService* service);

// The caption of message boxes: the application title.
QString PromptCaption();

void ShowMessage(const QString& text);
// A hint the user reads when he likes: it is shown and the program goes on at once.
void ShowNotice(const QString& text);
int MessageDlg(const QString& text, TMsgDlgType type, int buttons);
bool AskYesNo(const QString& text);  // a confirmation with Ja/Nein; true for Ja
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password = false);

// Writes "\r" line breaks as the display widgets expect them.
QString DisplayText(const QString& text);
