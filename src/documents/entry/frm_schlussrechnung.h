#pragma once

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class TDataSet;
class TFormStorage;
struct TArtikelUebergabe;

// "Abschlag-/Schlussrechnung": advance and final invoices of an order. The order overview opens it for
// the selected order (LadeAuftrag) with the invoice page's head and foot proposals. It lists the advance
// and final invoices made so far, edits head and foot text and keeps the two advance-invoice articles.
// Creating, printing and mailing advance and final invoices are not part of this build: their buttons
// stay hidden. Made when needed, freed when closed.
class Tfrm_schlussrechnung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_schlussrechnung(QWidget* parent = nullptr);

    QTabWidget* pc_1 = nullptr;
    QWidget* ts_schlussrechnung = nullptr;
    QWidget* ts_einstellungen = nullptr;
    QLabel* lbl_auftragsnummer = nullptr;
    QLineEdit* ed_firma = nullptr;    // hidden keys of the order
    QLineEdit* ed_periode = nullptr;
    QLineEdit* ed_auftrag = nullptr;
    TDataSet* qry_re_zu_auftrag = nullptr;
    QTableView* gr_rechnungen = nullptr;
    QDateEdit* ed_datum_abre = nullptr;
    QDateEdit* ed_schlussdatum = nullptr;
    QLineEdit* ed_betrag1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn7 = nullptr;  // "Kopftext"
    QPushButton* BitBtn8 = nullptr;  // "Abschlusstext"
    QTextEdit* re_kopftext_re = nullptr;
    QTextEdit* re_fusstext_re = nullptr;
    QList<QWidget*> OhneFunktion;    // btn_drucken1, btn_email1, btn_vorschau1, BitBtn1..6, CurrencyEdit1
    QLineEdit* ed_abschlagsartikel1 = nullptr;
    QLineEdit* ed_abschlagsartikel2 = nullptr;
    QLabel* lbl_abschlagsartikel1 = nullptr;
    QLabel* lbl_abschlagsartikel2 = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // The order: "Auftrag Nr. <n>" and the customer's name, and its earlier advance and final invoices.
    void LadeAuftrag(int firma, int periode, int auftrag, const QString& kundenname);
    // The article master's hand-over of an advance-invoice article (caller codes 28 and 29).
    bool UebernimmArtikel(int nummer, const TArtikelUebergabe& artikel);

public Q_SLOTS:
    void FormShow();
    void btn_kopftext_reClick();
    void btn_fusstext_reClick();
    void SpeedButton1Click();
    void ed_abschlagsartikel1ButtonClick();
    void ed_abschlagsartikel2ButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Textdialog(QTextEdit* ziel, const QString& titel, const QString& knopf);
};

extern QPointer<Tfrm_schlussrechnung> frm_schlussrechnung;
