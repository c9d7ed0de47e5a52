#pragma once

#include "core/session.h"
#include "masterdata/stammdatenliste.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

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
class TDatenGrid;
class TDatenNavigator;
class TFeldBindung;
class TFormatLeiste;
class TFensterGrid;
class TFormStorage;
class TRadioGroup;
class TSqlWindowModel;
class TStammdatenListe;
struct TArtikelUebergabe;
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
    TDataSet* tbl_artikelgruppen = nullptr;   // the article-group choice of the special conditions
    // The customer's history ("Rechnungen"), open while that page is shown
    TDataSet* qry_rechnungen_uebersicht = nullptr;
    TDataSet* qry_lieferscheine_uebersicht = nullptr;
    TDataSet* qry_auftraege_uebersicht = nullptr;
    TDataSet* qry_angebote_uebersicht = nullptr;
    TDataSet* qry_shopkasse = nullptr;

    // List and filter
    QLineEdit* ed_kundensuche = nullptr;
    QComboBox* ed_kundengruppe = nullptr;
    QPushButton* btn_allekunden = nullptr;
    QPushButton* btn_filter = nullptr;
    QWidget* pnl_filter = nullptr;
    QList<QPushButton*> Buchstaben;  // "A" .. "Z", then "Alle"
    TFensterGrid* gr_kunden = nullptr;
    TDatenGrid* gr_gruppen = nullptr;
    TDatenGrid* gr_land = nullptr;
    TDatenGrid* gr_sonderkonditionen = nullptr;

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
    QWidget* ts_rechnungen = nullptr;
    QWidget* ts_lieferscheine = nullptr;
    QWidget* ts_auftraege = nullptr;
    QWidget* ts_angebote = nullptr;
    QWidget* ts_barverkaeufe = nullptr;

    // Customer groups
    QLineEdit* ed_gruppe = nullptr;
    QLineEdit* ed_namegruppe = nullptr;

    // Countries
    QLineEdit* ed_land = nullptr;
    QLineEdit* DBEdit14 = nullptr;  // Name_LA
    QLineEdit* DBEdit15 = nullptr;  // Waehrung
    QLineEdit* DBEdit16 = nullptr;  // Umrechnung
    QLineEdit* DBEdit17 = nullptr;  // Kennung
    QComboBox* cb_rappenrundung = nullptr;
    QComboBox* cb_landtyp = nullptr;

    // Special conditions
    TRadioGroup* rg_soko = nullptr;
    QLabel* lbl_kunde_soko = nullptr;
    QLineEdit* ed_kunde_soko = nullptr;
    QLineEdit* ed_kundenname_soko = nullptr;
    QLabel* lbl_artikel_soko = nullptr;
    QLineEdit* ed_artikel_soko = nullptr;
    QPushButton* btn_artikel_soko = nullptr;
    QLineEdit* ed_artikelname_soko = nullptr;
    QLabel* lbl_kugruppe = nullptr;
    QComboBox* ed_kugruppe = nullptr;
    QLabel* lbl_argruppe = nullptr;
    QComboBox* ed_argruppe = nullptr;
    QLineEdit* DBEdit19 = nullptr;     // Rabatt
    QLineEdit* DBDateEdit1 = nullptr;  // VonDatum
    QLineEdit* DBDateEdit2 = nullptr;  // BisDatum

    // History
    TDatenGrid* gr_rechnungen = nullptr;
    TDatenGrid* gr_lieferscheine = nullptr;
    TDatenGrid* gr_auftraege = nullptr;
    TDatenGrid* gr_angebote = nullptr;
    TDatenGrid* gr_tagesabrechnung_details = nullptr;
    QPushButton* btn_rechnungvorschau = nullptr;
    QPushButton* btn_lieferscheinvorschau = nullptr;
    QPushButton* btn_auftragvorschau = nullptr;
    QPushButton* btn_angebotvorschau = nullptr;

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
    QPushButton* btn_bild = nullptr;
    QLabel* im_bild = nullptr;
    QPushButton* btn_email1 = nullptr;
    QPushButton* btn_homepage = nullptr;
    QPushButton* btn_adressetikette_re = nullptr;
    TFormatLeiste* pnl_format = nullptr;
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
    // The hand-over of the article master for a special condition (caller code 11): the condition goes into
    // edit with the article's number. False when no condition can take it (another page, no table).
    bool ArtikelFuerSonderkondition(const TArtikelUebergabe& artikel);
    // The open-file dialog of the picture; tests answer it themselves. Empty: nothing chosen.
    std::function<QString(const QString& ordner)> BilddateiWaehlen;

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
    // Groups, countries, special conditions
    void rg_sokoClick();
    void btn_artikel_sokoClick();
    void DBDateEdit2Exit();
    // History
    void btn_rechnungvorschauClick();
    void btn_lieferscheinvorschauClick();
    void btn_auftragvorschauClick();
    void btn_angebotvorschauClick();
    // Customer page
    void btn_email1Click();
    void btn_homepageClick();
    void btn_bildClick();
    void btn_adressetikette_reClick();

protected:
    void showEvent(QShowEvent* event) override;
    void Schliessen() override;
    bool FunktionsTaste(int key) override;

private:
    // frm_kundenstammdaten_aufbau.cpp, frm_kundenstammdaten_seiten_aufbau.cpp
    void Aufbau();
    QWidget* BaueListe();
    void BaueKundenseite();
    void BaueOptionen();
    QWidget* BaueKnoepfe();
    void BaueGruppenseite();
    void BaueLandseite();
    void BaueSokoseite();
    void BaueHistorie();
    void BindeFelder();
    void BindeNebenfelder();
    void Verbinde();
    void SetzeRegeln();

    // frm_kundenstammdaten.cpp
    void OeffneKunden();
    void LadeGruppenliste();
    void LeseKunde(const QVariantList& key);
    bool SpeichereAktuellenKunden();
    void AktualisiereGrid(const QVariantList& key, int ersatz = -1);
    void SetzeFilter();
    void ZeigeSonstigesCaptions();
    bool Kundenseite() const;

    // frm_kundenstammdaten_seiten.cpp: groups, countries, special conditions, history, picture
    TDataSet* SeitenTabelle() const;
    void NeuerNebensatz(TDataSet* tabelle);
    void UebernimmNebensatz(TDataSet* tabelle);
    void LoescheNebensatz(TDataSet* tabelle);
    void LadeAuswahllisten();
    void ZeigeSokoFelder();
    void OeffneHistorie();
    void SchliesseHistorie(bool alle);
    void ZeigeBild();
    QIcon RechnungsBild(int row) const;
    QIcon LieferscheinBild(int row) const;

    TFeldBindung* m_felder = nullptr;
    TFeldBindung* m_gruppenFelder = nullptr;
    TFeldBindung* m_landFelder = nullptr;
    TFeldBindung* m_sokoFelder = nullptr;
    QVariant m_gezogeneGruppe;
    QHash<int, QString> m_kundennamen;      // names of the special conditions' customers
    QHash<QString, QString> m_artikelnamen; // and articles, read once per opening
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
