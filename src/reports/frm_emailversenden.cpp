#include "reports/frm_emailversenden.h"

#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/rules/mail.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "core/startup.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

RV_INSTANZ(Tfrm_emailversenden, frm_emailversenden);

namespace {
constexpr int kProtokollZeilen = 201;
const char* const kSslModi[] = {"SslNone", "SslConnection", "SslTlsHandshake"};
} // namespace

Tfrm_emailversenden::Tfrm_emailversenden(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_emailversenden"));
    setWindowTitle(QStringLiteral("Email versenden"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Aufbauen();
    fs_emailversenden = new TFormStorage(this, QStringLiteral("fs_emailversenden"));
    fs_emailversenden->IniSection = QStringLiteral("Tfrm_emailversenden");
    fs_emailversenden->StoredProps = {QStringLiteral("ed_konto.text"),        QStringLiteral("ed_SMTPPort.text"),
                                      QStringLiteral("ed_SMTPServer.text"),   QStringLiteral("ed_from_re.text"),
                                      QStringLiteral("ed_bcc.text"),          QStringLiteral("cb_sslmode.currentIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // The password never goes into the settings store: the secret store keeps it.
    m_gespeichertesPasswort = ReadSecret(kSmtpPasswortKey);
    ed_passwort->setText(m_gespeichertesPasswort);
    EnterWechseltFeld(this);
    frm_emailversenden = this;
}

Tfrm_emailversenden::~Tfrm_emailversenden() {
    if (m_thread) {
        // The send cannot be called back; the window waits for it rather than leaving it without a home.
        m_thread->wait();
    }
}

void Tfrm_emailversenden::Aufbauen() {
    auto* root = new QVBoxLayout(this);
    pc = Named<QTabWidget>(this, "pc");
    root->addWidget(pc, 1);

    ts_rechnungen = Named<QWidget>(pc, "ts_rechnungen");
    pc->addTab(ts_rechnungen, QStringLiteral("Rechnungen"));
    auto* seite = new QVBoxLayout(ts_rechnungen);
    pnl_kopf = Named<QFrame>(ts_rechnungen, "pnl_kopf");
    pnl_kopf->setAutoFillBackground(true);
    auto* kopf = new QHBoxLayout(pnl_kopf);
    lbl_was = MakeLabel(pnl_kopf, "lbl_was", QStringLiteral("Rechnung per Email versenden"));
    QFont f = lbl_was->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbl_was->setFont(f);
    kopf->addWidget(lbl_was);
    seite->addWidget(pnl_kopf);

    auto* felder = new QFormLayout;
    fe_pfad_re = Named<QPlainTextEdit>(ts_rechnungen, "fe_pfad_re");
    fe_pfad_re->setMaximumHeight(60);
    ed_emailadresse_re = MakeEdit(ts_rechnungen, "ed_emailadresse_re");
    ed_from_re = MakeEdit(ts_rechnungen, "ed_from_re");
    ed_bcc = MakeEdit(ts_rechnungen, "ed_bcc");
    ed_betreff_re = MakeEdit(ts_rechnungen, "ed_betreff_re");
    me_emailtext_re = Named<QPlainTextEdit>(ts_rechnungen, "me_emailtext_re");
    felder->addRow(QStringLiteral("Anhang"), fe_pfad_re);
    felder->addRow(QStringLiteral("An"), ed_emailadresse_re);
    felder->addRow(QStringLiteral("Von"), ed_from_re);
    felder->addRow(QStringLiteral("BCC"), ed_bcc);
    felder->addRow(QStringLiteral("Betreff"), ed_betreff_re);
    felder->addRow(QStringLiteral("EMail - Text"), me_emailtext_re);
    seite->addLayout(felder, 1);
    btn_send_re = MakeButton(ts_rechnungen, "btn_send_re", QStringLiteral("Email senden"));
    seite->addWidget(btn_send_re, 0, Qt::AlignLeft);
    me_protokoll = Named<QPlainTextEdit>(ts_rechnungen, "me_protokoll");
    me_protokoll->setReadOnly(true);
    me_protokoll->setMaximumBlockCount(kProtokollZeilen);
    me_protokoll->hide();
    seite->addWidget(me_protokoll);

    ts_einstellungen = Named<QWidget>(pc, "ts_einstellungen");
    pc->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    auto* konto = new QFormLayout(ts_einstellungen);
    ed_SMTPServer = MakeEdit(ts_einstellungen, "ed_SMTPServer", QStringLiteral("smtp.example.com"));
    ed_SMTPPort = MakeEdit(ts_einstellungen, "ed_SMTPPort", QStringLiteral("smtp"));
    ed_konto = MakeEdit(ts_einstellungen, "ed_konto");
    ed_passwort = MakeEdit(ts_einstellungen, "ed_passwort");
    ed_passwort->setEchoMode(QLineEdit::Password);
    cb_sslmode = Named<QComboBox>(ts_einstellungen, "cb_sslmode");
    for (const char* modus : kSslModi)
        cb_sslmode->addItem(QString::fromLatin1(modus));
    // A new installation sends its login encrypted: STARTTLS, which most mail servers offer on port 25 and 587.
    cb_sslmode->setCurrentIndex(int(TSmtpVerschluesselung::StartTls));
    konto->addRow(QStringLiteral("SMTP Server (Postausgang)"), ed_SMTPServer);
    konto->addRow(QStringLiteral("Port"), ed_SMTPPort);
    konto->addRow(QStringLiteral("Benutzer"), ed_konto);
    konto->addRow(QStringLiteral("&Passwort"), ed_passwort);
    konto->addRow(QStringLiteral("SSL/TLS"), cb_sslmode);

    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    root->addWidget(btn_schliessen, 0, Qt::AlignRight);

    connect(btn_send_re, &QPushButton::clicked, this, &Tfrm_emailversenden::btn_send_reClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_emailversenden::btn_schliessenClick);
    // The form looks at every key first (Shift+F2 and the protocol), except while the text is typed.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != me_emailtext_re && w != me_emailtext_re->viewport())
            w->installEventFilter(this);
    resize(640, 560);
}

void Tfrm_emailversenden::Uebernehmen(const TMailNachricht& m) {
    fe_pfad_re->setPlainText(m.Anhaenge.join(QLatin1Char('\n')));
    ed_emailadresse_re->setText(m.Empfaenger.join(QStringLiteral(", ")));
    m_blindkopien = m.Bcc;
    ed_betreff_re->setText(m.Betreff);
    me_emailtext_re->setPlainText(m.Text);
    if (!m.Titel.isEmpty())
        lbl_was->setText(m.Titel);
    if (m.Kopffarbe >= 0) {
        QPalette p = pnl_kopf->palette();
        p.setColor(QPalette::Window, QColor(QRgb(m.Kopffarbe)));
        pnl_kopf->setPalette(p);
    }
}

void Tfrm_emailversenden::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void Tfrm_emailversenden::FormShow() {
    pc->setCurrentWidget(ts_rechnungen);
    me_emailtext_re->setFocus();
}

bool Tfrm_emailversenden::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::ShiftModifier) {
            me_protokoll->show();
            return true;
        }
        if (k->key() != Qt::Key_Shift)
            me_protokoll->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_emailversenden::AddProtokollZeile(const QString& text) {
    me_protokoll->appendPlainText(RedactSecrets(text));
    me_protokoll->verticalScrollBar()->setValue(me_protokoll->verticalScrollBar()->maximum());
}

void Tfrm_emailversenden::btn_send_reClick() {
    if (m_thread)
        return;  // a send is running; it ends by itself
    const QString an = ed_emailadresse_re->text();
    if (an.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine Ziel-Emailadresse angegeben!"));
        ed_emailadresse_re->setFocus();
        return;
    }
    if (!IsValidEmail(an)) {
        ShowMessage(QStringLiteral("ungültige Ziel-Emailadresse!\r\rKeine Umlaute usw. und @ muß vorhanden sein!"));
        return;
    }
    me_protokoll->clear();

    TSmtpKonto konto;
    konto.Server = ed_SMTPServer->text();
    konto.Port = ed_SMTPPort->text();
    konto.Benutzer = ed_konto->text();
    konto.Passwort = ed_passwort->text();
    RegisterSecretValue(konto.Passwort);
    konto.Verschluesselung = static_cast<TSmtpVerschluesselung>(qBound(0, cb_sslmode->currentIndex(), 2));
    konto.Zertifikate = Zertifikate;
    TSmtpMail mail;
    mail.Von = ed_from_re->text();
    mail.An = an;
    QStringList bcc = m_blindkopien;
    if (!ed_bcc->text().trimmed().isEmpty())
        bcc.prepend(ed_bcc->text());
    mail.Bcc = bcc.join(QStringLiteral(", "));
    mail.Betreff = ed_betreff_re->text();
    mail.Text = me_emailtext_re->toPlainText();
    for (const QString& zeile : fe_pfad_re->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!zeile.trimmed().isEmpty())
            mail.Anhaenge << zeile.trimmed();

    auto ergebnis = std::make_shared<TSmtpErgebnis>();
    auto zeilen = std::make_shared<QStringList>();
    m_thread = QThread::create([konto, mail, ergebnis, zeilen] {
        *ergebnis = SmtpSenden(konto, mail, [zeilen](const QString& z) { zeilen->append(z); });
    });
    btn_send_re->setEnabled(false);
    connect(m_thread, &QThread::finished, this, [this, ergebnis, zeilen] {
        m_thread->deleteLater();
        m_thread = nullptr;
        btn_send_re->setEnabled(true);
        VersandFertig(*ergebnis, *zeilen);
    });
    m_thread->start();
}

void Tfrm_emailversenden::VersandFertig(const TSmtpErgebnis& ergebnis, const QStringList& protokoll) {
    for (const QString& z : protokoll)
        AddProtokollZeile(z);
    if (ergebnis.Gesendet) {
        m_gesendet = true;
        Q_EMIT VersandBeendet(true);
        ShowMessage(QStringLiteral("Email wurde erfolgreich versendet!"));
        close();
        return;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("Fehler Emailversand: ") + QString(ergebnis.Meldung).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    Q_EMIT VersandBeendet(false);
    MessageDlg(ergebnis.Meldung, mtError, mbOK);
}

void Tfrm_emailversenden::closeEvent(QCloseEvent* e) {
    if (m_thread) {
        e->ignore();  // the send ends within the server's wait; the window closes after it
        return;
    }
    const QString passwort = ed_passwort->text();
    if (passwort != m_gespeichertesPasswort) {
        if (passwort.isEmpty() ? DeleteSecret(kSmtpPasswortKey) : WriteSecret(kSmtpPasswortKey, passwort))
            m_gespeichertesPasswort = passwort;
        else
            ShowMessage(QStringLiteral("Das Passwort des Emailkontos konnte nicht gespeichert werden."));
    }
    Session().AufrufKontext = akKeiner;
    QDialog::closeEvent(e);
}

void RegisterEmailDialog() {
    SetMailDialog([](const TMailNachricht& nachricht) {
        Tfrm_emailversenden dialog;
        dialog.Uebernehmen(nachricht);
        dialog.exec();
        return dialog.Gesendet();
    });
}
