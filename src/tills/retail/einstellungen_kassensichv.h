#pragma once

#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/retail/seite_dsfinvexport.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TEinstellungenTseExport;
class Tfrm_barverkauf;
struct TTseZustand;

// "TSE-KassenSichV": the German TSE of the till (its settings, secrets and what its start found), with the
// sub-pages "Export TSE" and "Export DSFinV-K".
// The caption of a till's TSE switch for its setting: "TSE aktiviert" / "TSE deaktiviert".
QString TseSchalterText(bool an);

// The TSE client id field of a till's settings page (both tills): an id another till of the database signs
// under is refused when the field is left, with a message naming that till, and the field gets back what it
// held before. `kassa` gives the till's number at that moment.
void PruefeTseClientIdFeld(QLineEdit* feld, TKassenart art, std::function<int()> kassa);

class TEinstellungenKassenSichV : public QWidget {
    Q_OBJECT
public:
    TEinstellungenKassenSichV(Tfrm_barverkauf& kasse, QWidget* parent);

    QTabWidget* pc_kassensichv = nullptr;
    QCheckBox* sw_kassensichv = nullptr;
    QWidget* pnl_tseeinstellungen = nullptr;  // locked while the TSE runs
    QLineEdit* ed_kassenID2 = nullptr;
    QLineEdit* ed_pin = nullptr;       // secrets: entered masked, kept in the secret store
    QLineEdit* ed_puk = nullptr;
    QLineEdit* ed_zeitpin = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QLineEdit* ed_laufwerk = nullptr;  // the TSE's mount path
    QDateTimeEdit* dt_ablaufatum = nullptr;
    QLineEdit* ed_seriennummer = nullptr;
    QComboBox* ed_algorithmus = nullptr;
    QProgressBar* pb_speicher_tse = nullptr;
    QSlider* tb_qrcode2 = nullptr;
    QComboBox* cb_errorlevel = nullptr;
    QCheckBox* cb_fehlfunktionaufrechnung = nullptr;
    QCheckBox* cb_zeitaktualisieren = nullptr;  // hidden
    QSpinBox* ed_zeitaktualisieren = nullptr;   // hidden, milliseconds
    QPlainTextEdit* me_publickey = nullptr;     // hidden
    QPlainTextEdit* me_zertifikat = nullptr;    // hidden
    QPushButton* btn_neuekarte2 = nullptr;      // hidden: "TSE initialisieren"
    TEinstellungenTseExport* ts_export_tse = nullptr;
    TDsfinvExportSeite* ts_export_dsfinv = nullptr;
    QLineEdit* ed_dsfinv = nullptr;
    QDateEdit* ed_dsfinv_von = nullptr;
    QDateEdit* ed_dsfinv_bis = nullptr;
    QProgressBar* pb_dsfinv_export = nullptr;
    QPushButton* btn_dsfinv_export = nullptr;

    // What the TSE's start found, on the page.
    void ZeigeTseZustand(const TTseZustand& zustand);
    // Switching KassenSichV on switches the cash book on; the TSE starts at the next opening of the till.
    void sw_kassensichvOn();
    // "Export" on the tab "Export DSFinV-K": the file set of the closings in the range into ed_dsfinv.
    void btn_dsfinv_exportClick();

private:
    // "TSE aktiviert" while the switch is on, "TSE deaktiviert" while it is off.
    void SchalterText(bool an);
    // What the DSFinV-K run needs of this till: firm, till numbers, its TSE and the form's caption.
    TDsfinvAuftrag DsfinvAuftrag() const;

    Tfrm_barverkauf& m_kasse;
};
