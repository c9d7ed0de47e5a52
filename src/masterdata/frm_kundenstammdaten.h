#pragma once

#include "core/session.h"
#include "masterdata/stammdatenliste.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QWidget;
class TDataSet;
class TDatenNavigator;
class TFeldBindung;
class TFensterGrid;
class TFormStorage;
class TRadioGroup;
class TSqlWindowModel;
class TStammdatenListe;
struct TKundeSpeichern;

// "KUNDENSTAMMDATEN": the customers of the current firm. The customer list is a window of rows read from the
// database as the user scrolls (gr_kunden over TSqlWindowModel); the fields show the one current customer in
// full (tbl_kunden). Opened with a caller code it hands the chosen customer over (btn_uebergeben). Each
// opening makes a new instance, shown without blocking and freed on close.
class Tfrm_kundenstammdaten : public TStammdatenDialog {
    Q_OBJECT
public:
    explicit Tfrm_kundenstammdaten(QWidget* parent = nullptr);
    ~Tfrm_kundenstammdaten() override;

    // Data
    TSqlWindowModel* m_kunden = nullptr;      // the grid's rows: customers of the firm
    TDataSet* tbl_kunden = nullptr;           // the current customer, in full
    TDataSet* mt_kundengruppen = nullptr;     // group choice of the filter, with -17 "Alle Gruppen"
    TDataSet* tbl_kundengruppen = nullptr;
    TDataSet* tbl_laender = nullptr;
    TDataSet* tbl_sonderkonditionen = nullptr;

    // List and filter
    QLineEdit* ed_kundensuche = nullptr;
    QComboBox* ed_kundengruppe = nullptr;
    QPushButton* btn_allekunden = nullptr;
    QPushButton* btn_filter = nullptr;
    QWidget* pnl_filter = nullptr;
    QList<QPushButton*> Buchstaben;  // "A" .. "Z", then "Alle"
    TFensterGrid* gr_kunden = nullptr;
    QTableView* gr_gruppen = nullptr;
    QTableView* gr_land = nullptr;
    QTableView* gr_sonderkonditionen = nullptr;

    // Pages
    QTabWidget* pc_kunden = nullptr;
    QWidget* ts_kunden = nullptr;
    QWidget* ts_lieferadresse = nullptr;
    QWidget* ts_kundengruppen = nullptr;
    QWidget* ts_land = nullptr;
    QWidget* ts_sonderkonditionen = nullptr;
    QWidget* ts_artikelpositionen = nullptr;
    QTabWidget* pc_kundendetails = nullptr;
    QWidget* ts_zusaetzliches = nullptr;
    QWidget* ts_preise = nullptr;
    QWidget* ts_anmerkung = nullptr;
    QWidget* ts_sonstiges = nullptr;
    QWidget* ts_lieferadr = nullptr;
    QTabWidget* pc_historie = nullptr;

    // The customer
    QLineEdit* ed_kunde = nullptr;
    QLineEdit* ed_name = nullptr;
    QLineEdit* ed_zusatzname = nullptr;
    QComboBox* lcb_kundengruppe = nullptr;
    QComboBox* cb_bullets = nullptr;
    QComboBox* cb_anrede = nullptr;
    QComboBox* cb_titel = nullptr;
    QTextEdit* me_anschrift_firma = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QLineEdit* ed_plz = nullptr;
    QLineEdit* ed_ort = nullptr;
    QComboBox* lcb_land = nullptr;
    QLineEdit* ed_telefonfirma = nullptr;
    QLineEdit* ed_telefonprivat = nullptr;
    QLineEdit* ed_fax = nullptr;
    QLineEdit* ed_mobil = nullptr;
    QLineEdit* ed_email1 = nullptr;
    QLineEdit* ed_email2 = nullptr;
    QLineEdit* ed_homepage = nullptr;
    QLineEdit* ed_suchbegriff = nullptr;
    QComboBox* cb_preisliste = nullptr;
    QLineEdit* ed_rabatt = nullptr;
    QCheckBox* cb_skonto = nullptr;
    QLineEdit* ed_skontotage_ku = nullptr;
    QLineEdit* ed_skontoprozent_ku = nullptr;
    QLineEdit* ed_nettotage_ku = nullptr;
    QCheckBox* cb_zahlschein = nullptr;
    QCheckBox* cb_mwst = nullptr;
    QCheckBox* cb_innergem = nullptr;
    QCheckBox* cb_bauleistung = nullptr;
    QLineEdit* ed_uid = nullptr;
    QLineEdit* ed_steuernummer = nullptr;
    QLineEdit* ed_rechnungsempfaenger = nullptr;
    QPlainTextEdit* me_lieferadresse = nullptr;
    QPlainTextEdit* me_anmerkung = nullptr;
    QList<QLabel*> SonstigesLabels;
    QList<QLineEdit*> SonstigesFelder;  // Sonstiges1 .. Sonstiges5
    QComboBox* cb_uebersetzung = nullptr;
    QCheckBox* cb_bruttopreisanzeigen = nullptr;
    QWidget* pnl_brutto = nullptr;
    QLineEdit* ed_bild = nullptr;
    QCheckBox* cb_aktiv = nullptr;
    QLineEdit* ed_anlagedatum = nullptr;
    QLineEdit* ed_benutzerdatum = nullptr;

    // Options ("Kundendaten vortragen"), stored with the form
    QLineEdit* ed_skontotage = nullptr;
    QLineEdit* ed_skontoprozent = nullptr;
    QLineEdit* ed_nettotage = nullptr;
    QCheckBox* cb_kundeauto = nullptr;
    QCheckBox* cb_kundengruppeauto = nullptr;
    TRadioGroup* rg_sort = nullptr;
    QCheckBox* cb_synchronisieren = nullptr;
    QList<QLineEdit*> SonstigesCaptions;  // ed_sonstiges1 .. ed_sonstiges5
    QCheckBox* cb_anzeigen = nullptr;
    QCheckBox* cb_fatturaPA = nullptr;
    QCheckBox* cb_ohneendpreis3 = nullptr;

    // Buttons
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_help = nullptr;
    TDatenNavigator* nav_daten = nullptr;

    TFormStorage* fs_kundenstammdaten = nullptr;

    // Stands on the customer with this number (no move when empty or unknown).
    void Positioniere(const QString& kunde);
    // The caller code copied when the form was shown.
    TAufrufKontext Aufrufer() const { return m_aufrufer; }
    // The save options of the form's boxes and the session.
    TKundeSpeichern Speicheroptionen() const;

public Q_SLOTS:
    void FormShow();
    void pc_kundenChange();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_closeClick();
    void btn_uebergebenClick();
    void btn_helpClick();
    void btn_allekundenClick();
    void btn_filterClick();
    void ed_kundensucheChange();
    void BuchstabeClick(int tag);
    void nav_datenClick(int knopf);
    void ed_nameExit();

protected:
    void showEvent(QShowEvent* event) override;
    void Schliessen() override;
    bool FunktionsTaste(int key) override;

private:
    // frm_kundenstammdaten_aufbau.cpp
    void Aufbau();
    QWidget* BaueListe();
    void BaueKundenseite();
    void BaueOptionen();
    void BaueNebenseiten();
    QWidget* BaueKnoepfe();
    void BindeFelder();
    void Verbinde();

    // frm_kundenstammdaten.cpp
    void OeffneKunden();
    void LadeGruppenliste();
    void LeseKunde(const QVariantList& key);
    bool SpeichereAktuellenKunden();
    void AktualisiereGrid(const QVariantList& key, int ersatz = -1);
    void SetzeFilter();
    void ZeigeSonstigesCaptions();
    bool Kundenseite() const;

    TFeldBindung* m_felder = nullptr;
    TAufrufKontext m_aufrufer = akKeiner;
    QVariant m_gezogeneNummer;
    int m_firma = 0;
    bool m_gezeigt = false;
    TStammdatenListe* m_liste = nullptr;
};

extern QPointer<Tfrm_kundenstammdaten> frm_kundenstammdaten;

// The main window's command and the pickers: a new, non-modal instance; with a caller code the hand-over
// button is shown and the list stands on `kunde`.
Tfrm_kundenstammdaten* OeffneKundenstamm(TAufrufKontext code, const QString& kunde = QString());
