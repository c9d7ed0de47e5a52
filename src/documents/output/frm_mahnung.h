#pragma once

#include "core/uebergabe.h"
#include "documents/rules/zahlungsstatus.h"

#include <QDialog>
#include <QPointer>

class QCalendarWidget;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFormStorage;

// "Mahnung": the payment and dunning state of one stored invoice, and its dunning letter.
//
// The user picks one of the seven states; the panels, buttons and the calendar follow the state. Applying
// writes the state into every row of the invoice in one transaction. A dunning level with "Mahnung
// drucken" is raised only with its letter out: "Drucken" and "PDF" print inside the transaction (a failure
// rolls the state back); "Mailen" writes the letter and hands it to the mail program first and stores the
// level only when that went without error; "Vorschau" only shows the letter and stores nothing. The letter
// asks for the invoice less what was paid so far (`Rechnungsbetrag_Bezahlt`), whatever state the invoice
// is in.
//
// "Bezahlt" takes the whole amount paid (part payments included) and shows beside it what was part-paid
// before; a whole amount below the invoice total is stored only once the owner confirmed the difference as a
// cash discount or a write-off. The letter prints with the invoice page's printer choice and goes to its PDF
// folder as invoices do: a printer that cannot print on a system without any becomes the "PDF-Datei"
// printer, and an empty PDF folder is the one the invoice page proposes, made on first use.
class Tfrm_mahnung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_mahnung(QWidget* parent = nullptr);

    // Fills the dialog from the stored invoice as the invoice overview opens it.
    void Oeffnen(const TRechnungAufruf& aufruf);

    QTabWidget* pc = nullptr;
    QWidget* ts_mahnung = nullptr;
    QWidget* ts_einstellungen = nullptr;
    QLineEdit* ed_rechnung = nullptr;
    QLineEdit* ed_kundenname = nullptr;
    QLineEdit* ed_betrag = nullptr;
    QLineEdit* ed_periode = nullptr;
    QListWidget* lb_mahnstatus = nullptr;
    QCalendarWidget* ed_faelligkeitsdatum = nullptr;
    QLabel* lbl_art = nullptr;
    QDateEdit* ed_zahlungbis = nullptr;
    QDateEdit* ed_bezahltam = nullptr;
    QFrame* pnl_bezahlt = nullptr;
    QLineEdit* ed_zahlbetrag = nullptr;
    // Beside the amount: what was part-paid before, which the amount paid includes.
    QLabel* lbl_bisherbezahlt = nullptr;
    QFrame* pnl_mahnung = nullptr;
    QLineEdit* ed_mahnspesen = nullptr;
    QLineEdit* ed_verzugszinsen = nullptr;
    QFrame* pnl_teilbezahlt = nullptr;
    QLineEdit* ed_bereitsbezahlt = nullptr;
    QPushButton* btn_rechner = nullptr;
    QLineEdit* ed_hinweis = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_vorschau = nullptr;
    QPushButton* btn_drucken = nullptr;
    QPushButton* btn_mailen = nullptr;
    QPushButton* btn_pdf = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btn_help = nullptr;
    // Settings page.
    QCheckBox* sw_mahnungdrucken = nullptr;
    QSpinBox* ed_anzahl_ma = nullptr;
    QLineEdit* ed_mahnspesen_1 = nullptr;
    QLineEdit* ed_mahnspesen_2 = nullptr;
    QLineEdit* ed_mahnspesen_3 = nullptr;
    QSpinBox* ed_faelligkeitstage = nullptr;
    TFormStorage* FormStorage1 = nullptr;

public Q_SLOTS:
    void FormShow();
    void lb_mahnstatusClick();
    void btn_uebernehmenClick(QPushButton* button);
    void btn_helpClick();
    // A calculator for the amount paid so far; its result is shown, not taken over.
    void btn_rechnerClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int GewaehlterStatus() const;
    int m_firma = 0;
    double m_rechnungsbetrag = 0;
    double m_bisherBezahlt = 0;
    int m_sprache = 0;
    int m_empfaenger = 0;
};

extern QPointer<Tfrm_mahnung> frm_mahnung;

// Registers the dialog's opener for an invoice under "Tfrm_mahnung" (core/uebergabe.h).
void RegisterMahnung();
