#pragma once

#include "core/session.h"
#include "masterdata/artikelpreise.h"
#include "masterdata/kamerabild.h"
#include "masterdata/stammdatenliste.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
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
class TDatenNavigator;
class TFeldBindung;
class TFensterGrid;
class TFormatLeiste;
class TFormStorage;
class TRadioGroup;
class TSqlWindowModel;
class TStammdatenListe;

// "ARTIKELSTAMMDATEN": the article master. The article list is a window of rows read from the database as
// the user scrolls (gr_artikeln over TSqlWindowModel); the fields show the one current article in full
// (tbl_artikeln, one row of Artikelstamm). Its pages also edit the article groups, the bills of materials
// and the size schemes. Opened with a caller code in AufrufKontext it hands the chosen article over
// (btn_uebergeben). Each opening makes a new instance, shown without blocking and freed on close.
class Tfrm_artikelstammdaten : public TStammdatenDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelstammdaten(QWidget* parent = nullptr);
    ~Tfrm_artikelstammdaten() override;

    // Data
    TSqlWindowModel* m_artikel = nullptr;     // the grid's rows
    TDataSet* tbl_artikeln = nullptr;         // the current article, in full
    TDataSet* tbl_artikelgruppen = nullptr;   // Artikelgruppen by number
    TDataSet* mt_artikelgruppen = nullptr;    // the group choice of the search, with -17 "Alle Gruppen"
    TDataSet* tbl_stuecklisten = nullptr;     // components of the current article
    TDataSet* tbl_groessenschemas = nullptr;  // Groessenschemas
    TDataSet* qry_schemas = nullptr;          // scheme list with -1 "kein Schema"

    // Search panel and grids
    QLineEdit* ed_artikelsuche = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QPushButton* btn_alle = nullptr;
    QPushButton* btn_filter = nullptr;
    QPushButton* btn_eancodesuche = nullptr;
    QWidget* pnl_filter = nullptr;
    QList<QPushButton*> Buchstaben;  // F1 .. F26 ("A" .. "Z"), then Falle ("Alle")
    TFensterGrid* gr_artikeln = nullptr;
    QTableView* gr_artikelgruppen = nullptr;
    QTableView* gr_stuecklisten = nullptr;
    QTableView* gr_groessenschemas = nullptr;
    QLabel* lbl_mindestbestand = nullptr;

    // Pages
    QTabWidget* pc_artikeln = nullptr;
    QWidget* ts_artikeln = nullptr;
    QWidget* ts_zusatzdaten = nullptr;
    QWidget* ts_lagerchronologie = nullptr;
    QWidget* ts_artikelgruppen = nullptr;
    QWidget* ts_stuecklisten = nullptr;
    QWidget* ts_groessenschemas = nullptr;
    QWidget* ts_preiskalkulation = nullptr;
    QTabWidget* pc_details = nullptr;
    QWidget* ts_lagerbestand = nullptr;
    QTabWidget* pc_lager = nullptr;
    QWidget* ts_einstellungen = nullptr;
    QWidget* ts_grossgebinde = nullptr;
    QWidget* ts_mengenrabatt = nullptr;
    QWidget* ts_skonto = nullptr;
    QWidget* ts_konten = nullptr;
    QWidget* ts_lieferanten = nullptr;
    QWidget* ts_bild = nullptr;
    QWidget* ts_sonstiges = nullptr;
    QWidget* ts_kasse = nullptr;
    QWidget* ts_vortrag = nullptr;

    // Head of the article page
    QLineEdit* ed_nummer = nullptr;
    QComboBox* lcb_artikelgruppe = nullptr;
    QList<QLineEdit*> NamenFelder;  // ed_name, ed_name_e, ed_name_f, ed_name_s, ed_name_n
    QLineEdit* ed_name = nullptr;
    // The description of the shown language. Its own object name: the firm's letterhead and the customer's
    // address are other rich-text editors.
    QTextEdit* me_beschreibung = nullptr;
    TFormatLeiste* fb_beschreibung = nullptr;
    QComboBox* ed_mwst = nullptr;
    QComboBox* ed_einheit = nullptr;
    QLineEdit* ed_suchbegriff = nullptr;
    QComboBox* cb_bullets = nullptr;
    QLineEdit* ed_anlagedatum = nullptr;
    QLineEdit* ed_benutzerdatum = nullptr;
    QList<QLineEdit*> PreisFelder;  // DBEdit4 (Preis1), ed_preis2 .. ed_preis6
    QLineEdit* DBEdit4 = nullptr;
    QLineEdit* ed_einkaufspreis = nullptr;
    TRadioGroup* rg_preisart = nullptr;
    QList<QPushButton*> SprachKnoepfe;  // btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei
    QWidget* pnl_sprachen = nullptr;

    // Stock page "Einstellungen" and "Großgebinde für Gastrokasse"
    QLineEdit* ed_lagerbestand = nullptr;
    QPushButton* btn_rechnerlager = nullptr;
    QLineEdit* ed_mindestbestand = nullptr;
    QLineEdit* ed_lagerort = nullptr;
    QCheckBox* cb_lagerfuehrung = nullptr;
    QCheckBox* cb_aktiv = nullptr;
    QLineEdit* ed_eancode = nullptr;
    QCheckBox* cb_autoean13 = nullptr;
    QPushButton* btn_etikette = nullptr;
    QLineEdit* ed_bestellanzahl = nullptr;
    QList<QPushButton*> MengenKnoepfe;  // M1, M2, M3, M4, M5, M10
    QPushButton* btn_lagerorte = nullptr;
    QList<QLineEdit*> SammelArtikelFelder, SammelUmrechnungFelder;

    // Further detail pages
    QList<QLineEdit*> MengeVerminderungFelder, BetragVerminderungFelder;
    QCheckBox* cb_skontofaehig = nullptr;
    QCheckBox* cb_rabattfaehig = nullptr;
    QCheckBox* cb_gebraucht = nullptr;
    QLineEdit* ed_konto_inland = nullptr;
    QLineEdit* ed_konto_ausland = nullptr;
    QLineEdit* ed_konto_eu = nullptr;
    QLineEdit* ed_nennfuellmenge = nullptr;
    QComboBox* cb_nennfuellmengeeh = nullptr;
    QLineEdit* ed_basismenge = nullptr;
    QComboBox* cb_basismengeeh = nullptr;
    QLineEdit* ed_lieferant1 = nullptr;
    QLineEdit* ed_lieferant2 = nullptr;
    QPushButton* btn_lieferant1 = nullptr;
    QPushButton* btn_lieferant2 = nullptr;
    QLabel* im_bild = nullptr;
    QLineEdit* ed_bild = nullptr;
    QPushButton* btn_bild = nullptr;
    QPushButton* btn_camera = nullptr;
    QList<QLineEdit*> SonstigesLabels;  // ed_sonstiges1 .. ed_sonstiges5 (stored captions)
    QList<QLineEdit*> SonstigesFelder;  // Sonstiges1 .. Sonstiges5
    QLineEdit* ed_pfandartikel = nullptr;
    QCheckBox* cb_nichtsteuerpflichtig = nullptr;
    QComboBox* ed_preiskalkulation = nullptr;
    QPushButton* btn_kalkulieren = nullptr;
    QCheckBox* cb_anzeigen = nullptr;
    QLineEdit* ed_plu = nullptr;
    QCheckBox* cb_ausserhaus = nullptr;
    QLineEdit* ed_buttontext1 = nullptr;
    QLineEdit* ed_buttontext2 = nullptr;
    QPushButton* btn_farbe = nullptr;
    TRadioGroup* rg_suchbegriff = nullptr;
    QPlainTextEdit* me_einheiten = nullptr;
    // Stored defaults of new articles (hidden)
    QLineEdit* ed_erloeskontoinland = nullptr;
    QLineEdit* ed_erloeskontoausland = nullptr;
    QLineEdit* ed_erloeskontoeu = nullptr;

    // Size stock page
    QComboBox* ed_artikelschema = nullptr;
    QList<QLabel*> GroessenNamen;
    QList<QLineEdit*> GroessenLager, GroessenEan;

    // Stock history page
    QCheckBox* cb_lagerchronologie = nullptr;
    TSqlWindowModel* qry_lagerchronologie = nullptr;  // the history of the current article, newest first
    TFensterGrid* gr_lagerchronologie = nullptr;
    QLineEdit* ed_bar_l = nullptr;
    QPushButton* btn_hinzu = nullptr;
    QPushButton* btn_weg = nullptr;

    // Group page
    QLineEdit* ed_gruppennummer = nullptr;
    QLineEdit* ed_gruppenname = nullptr;
    QCheckBox* cb_istkassagruppe = nullptr;
    QLineEdit* ed_reihenfolge = nullptr;
    QCheckBox* cb_artikelgruppeauto = nullptr;

    // Bill-of-materials page
    QLineEdit* ed_subartikel = nullptr;
    QLineEdit* ed_stlmenge = nullptr;
    QLineEdit* ed_prozbetrag = nullptr;

    // Size-scheme page
    QLineEdit* ed_id_gs = nullptr;
    QLineEdit* ed_name_gs = nullptr;
    QList<QLineEdit*> SchemaBez;  // ed_bez1 .. ed_bez30

    // Price calculation page
    QList<QLineEdit*> KalkNamen;        // ed_preiskalk1 .. ed_preiskalk10
    QList<QLineEdit*> KalkProzente;     // ed_kalk1_preis1 .. ed_kalk10_preis6, row by row
    QCheckBox* cb_sicherheitsabfrage = nullptr;

    // Buttons
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_help = nullptr;
    TDatenNavigator* nav_daten = nullptr;

    TFormStorage* fs_artikelstammdaten = nullptr;

    // The picture file chosen in the file dialog (empty: none); the colour dialog (false: cancelled). Tests
    // put their own in place.
    std::function<QString(const QString& titel, const QString& ordner, const QString& filter)> DateiWaehlen;
    std::function<bool(QColor& farbe)> FarbeWaehlen;
    // The camera's source choice: a device name of `quellen`, empty when cancelled.
    std::function<QString(const QList<TBildquelle>& quellen)> QuelleWaehlen;

    // Stands on the first article whose number is the trimmed text (no move when none matches).
    void Positioniere(const QString& artikel);
    // The language 0..4 whose name and description are shown.
    int Sprache() const { return m_sprache; }
    void ShowArtikelSprache(int sprache);

public Q_SLOTS:
    void FormShow();
    void pc_artikelnChange();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_closeClick();
    void btn_uebergebenClick();
    void btn_helpClick();
    void btn_artikelsucheClick();
    void btn_alleClick();
    void btn_filterClick();
    void btn_eancodesucheClick();
    // What the EAN search does with the code the dialog returned: the articles whose EANCode starts with it.
    void EanCodeFiltern(const QString& code);
    void BuchstabeClick(int tag);
    void nav_datenClick(int knopf);
    void ed_nameExit();
    void ed_nummerExit();
    void DBEdit4Exit();
    void ed_lieferant1Exit();
    void ed_lieferant2Exit();
    void rg_preisartClick();
    void cb_lagerchronologieClick();
    // frm_artikelstammdaten_seiten.cpp
    void btn_hinzuClick();
    void btn_wegClick();
    void btn_rechnerlagerClick();
    void btn_lagerorteClick();
    void btn_etiketteClick();
    void btn_kalkulierenClick();
    void ed_lieferant1ButtonClick();
    void ed_lieferant2ButtonClick();
    void ed_bildButtonClick();
    void btn_cameraClick();
    void btn_farbeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void Schliessen() override;
    bool FunktionsTaste(int key) override;

private:
    // frm_artikelstammdaten_aufbau.cpp
    void Aufbau();
    QWidget* BaueSuche();
    QWidget* BaueArtikelseite();
    QWidget* BaueDetails();
    QWidget* BaueGroessen();
    QWidget* BaueLagerchronologie();
    QWidget* BaueGruppen();
    QWidget* BaueStuecklisten();
    QWidget* BaueSchemas();
    QWidget* BauePreiskalkulation();
    QWidget* BaueKnoepfe();
    void Verbinde();
    void BindeFelder();
    void SpeicherEinstellungen();

    // frm_artikelstammdaten_seiten.cpp
    // The stock controls by the stores and the history switch.
    void LagerSteuerung();
    // The history grid of the current article (empty while none is shown or the history is off).
    void LadeLagerchronologie();
    // "+" (1) and "-" (-1) of the history page.
    void LagerBuchen(int richtung);
    // The price calculation schemes into the page's fields and the article's scheme list; the fields are
    // read-only without the right to change articles.
    void LadeKalkulation();
    // The schemes of the page's fields; stored when they differ from what was read.
    TKalkulationsschemas KalkulationAusFeldern() const;
    void SpeichereKalkulation();
    // The picture of the current article (again when `neuLaden`, else only when its name changed).
    void ZeigeBild(bool neuLaden = false);
    void LieferantWaehlen(int slot);
    // The number of labels the article's count buttons ask for.
    int Etikettenanzahl() const;

    // frm_artikelstammdaten.cpp
    void OeffneDaten();
    void LadeGruppenliste();
    void LadeGruppenauswahl();
    void LadeSchemaliste();
    void LeseArtikel(const QVariantList& key);
    void ZeigeArtikel();
    // Posts a pending article edit; false when the save was refused or failed (the error is raised again
    // unless it was a silent refusal).
    bool PosteArtikel();
    // Reads the rows anew and stands on the article with this key, else on row `ersatz` (-1: the same row).
    void AktualisiereGrid(const QVariantList& key, int ersatz = -1);
    void SetzeFilter(const QString& where, const QVariantMap& params);
    void ZeigeGrids();
    void FolgeStueckliste();
    QVariant AktuelleGruppe() const;
    TDataSet* SeitenTabelle() const;

    TFeldBindung* m_artikelFelder = nullptr;
    TFeldBindung* m_gruppenFelder = nullptr;
    TFeldBindung* m_stlFelder = nullptr;
    TFeldBindung* m_schemaFelder = nullptr;
    int m_sprache = 0;
    bool m_gezeigt = false;
    bool m_zeigtFormular = false;
    TStammdatenListe* m_liste = nullptr;
    QWidget* m_seite = nullptr;        // the page shown before the last change of page
    TKalkulationsschemas m_schemas{};  // as read or last stored
    bool m_schemasGespeichert = false; // whether the database holds them
    QString m_bild;                    // the picture shown
};

extern QPointer<Tfrm_artikelstammdaten> frm_artikelstammdaten;

// The main window's command and the pickers: a new, non-modal instance; with a caller code the hand-over
// button is shown and the list stands on `artikel`.
Tfrm_artikelstammdaten* OeffneArtikelstamm(TAufrufKontext code, const QString& artikel = QString());
