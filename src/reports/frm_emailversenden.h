#pragma once

#include "core/rules/smtp.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QThread;
class QWidget;
class TFormStorage;
struct TMailNachricht;

// "Email versenden": sends one e-mail with attachments over SMTP through the account kept on its settings
// page. The document e-mail fills it (attachment, recipient, subject, text, heading) and shows it modally;
// the user checks the mail and presses "Email senden". Sending runs beside the window, so it stays alive;
// a sent mail closes it, a failure is said and leaves it open with the protocol (Shift+F2).
class Tfrm_emailversenden : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_emailversenden(QWidget* parent = nullptr);
    ~Tfrm_emailversenden() override;

    // Takes over what the caller hands: attachments, recipients, blind copies, subject, text, heading and its
    // colour.
    void Uebernehmen(const TMailNachricht& nachricht);
    // Appends one line to the protocol; it keeps the newest 201 lines.
    void AddProtokollZeile(const QString& text);
    // Whether the mail of this dialog was sent.
    bool Gesendet() const { return m_gesendet; }
    bool Sendet() const { return m_thread != nullptr; }

    QTabWidget* pc;
    QWidget* ts_rechnungen;
    QWidget* ts_einstellungen;
    QFrame* pnl_kopf;
    QLabel* lbl_was;
    QPlainTextEdit* fe_pfad_re;
    QLineEdit* ed_emailadresse_re;
    QLineEdit* ed_from_re;
    QLineEdit* ed_bcc;
    QLineEdit* ed_betreff_re;
    QPlainTextEdit* me_emailtext_re;
    QPushButton* btn_send_re;
    QPlainTextEdit* me_protokoll;
    QLineEdit* ed_SMTPServer;
    QLineEdit* ed_SMTPPort;
    QLineEdit* ed_konto;
    QLineEdit* ed_passwort;
    QComboBox* cb_sslmode;
    QPushButton* btn_schliessen;
    TFormStorage* fs_emailversenden;

    // Further certificates the connection trusts (a firm's own mail server; tests).
    QString Zertifikate;

public Q_SLOTS:
    void FormShow();
    void btn_send_reClick();
    void btn_schliessenClick() { close(); }

Q_SIGNALS:
    // A send has ended, sent or not.
    void VersandBeendet(bool gesendet);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Aufbauen();
    void VersandFertig(const TSmtpErgebnis& ergebnis, const QStringList& protokoll);
    QString m_gespeichertesPasswort;
    // The caller's blind copies (a mass mail's recipients): sent beside the stored BCC, never stored with it.
    QStringList m_blindkopien;
    QThread* m_thread = nullptr;
    bool m_gesendet = false;
};

extern QPointer<Tfrm_emailversenden> frm_emailversenden;

// Registers the dialog as the program's own send dialog of the mail hand-off (MailClientMode 0).
void RegisterEmailDialog();
