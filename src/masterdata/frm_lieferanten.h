#pragma once

#include "core/session.h"
#include "masterdata/stammdatenliste.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataSet;
class TDatenGrid;
class TDatenNavigator;
class TFeldBindung;
class TFensterGrid;
class TFormStorage;
class TSqlWindowModel;
struct TLieferantUebergabe;

// "LIEFERANTEN": the suppliers with their payment and shipping kinds, and the purchase orders of a supplier.
// The supplier list is a window of rows read as the user scrolls (gr_lieferanten over TSqlWindowModel); the
// fields show the one current supplier in full (tbl_lieferanten). Opened with a caller code it hands the
// chosen supplier over (btn_uebergeben). Each opening makes a new instance, shown without blocking and freed
// on close.
class Tfrm_lieferanten : public TStammdatenDialog {
    Q_OBJECT
public:
    explicit Tfrm_lieferanten(QWidget* parent = nullptr);
    ~Tfrm_lieferanten() override;

    // Data
    TSqlWindowModel* m_lieferanten = nullptr;  // the grid's rows
    TDataSet* tbl_lieferanten = nullptr;       // the current supplier, in full
    TDataSet* tbl_laender = nullptr;
    TDataSet* tbl_zahlungsarten = nullptr;
    TDataSet* tbl_versandarten = nullptr;
    TDataSet* qry_zahlungsarten = nullptr;  // pick lists with -1 "keine ..." first
    TDataSet* qry_versandarten = nullptr;
    TDataSet* qry_bestellungen_uebersicht = nullptr;

    // List
    QLineEdit* ed_lieferantensuche = nullptr;
    QPushButton* btn_alle = nullptr;  // " alle Lieferan."
    QWidget* pnl_filter = nullptr;
    QList<QPushButton*> Buchstaben;  // "A" .. "Z", then "Alle"
    TFensterGrid* gr_lieferanten = nullptr;
    TDatenGrid* gr_zahlungsarten = nullptr;
    TDatenGrid* gr_versandarten = nullptr;

    // Pages
    QTabWidget* pc_lieferanten = nullptr;
    QWidget* ts_lieferanten = nullptr;
    QWidget* ts_zahlungsarten = nullptr;
    QWidget* ts_versandarten = nullptr;
    QWidget* ts_bestellungen = nullptr;
    QTabWidget* pc_lieferantendetails = nullptr;
    QWidget* ts_kontakte = nullptr;
    QWidget* ts_sonstiges = nullptr;
    QWidget* ts_kontodaten = nullptr;
    QWidget* ts_mwst = nullptr;

    // The supplier
    QLineEdit* ed_lieferant = nullptr;
    QLineEdit* ed_name = nullptr;
    QLineEdit* ed_zusatzname = nullptr;
    QLineEdit* ed_suchbegriff = nullptr;
    QComboBox* cb_bullets = nullptr;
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
    QPushButton* btn_email1 = nullptr;
    QPushButton* btn_email2 = nullptr;
    QPushButton* btn_homepage = nullptr;
    QLineEdit* ed_kontaktperson1 = nullptr;
    QLineEdit* ed_telefonkontaktperson1 = nullptr;
    QLineEdit* ed_handykontaktperson1 = nullptr;
    QLineEdit* ed_emailkontaktperson1 = nullptr;
    QPushButton* btn_emailkontaktperson1 = nullptr;
    QLineEdit* ed_kontaktperson2 = nullptr;
    QLineEdit* ed_telefonkontaktperson2 = nullptr;
    QLineEdit* ed_handykontaktperson2 = nullptr;
    QLineEdit* ed_emailkontaktperson2 = nullptr;
    QPushButton* btn_emailkontaktperson2 = nullptr;
    QList<QLabel*> SonstigesLabels;
    QList<QLineEdit*> SonstigesFelder;    // Sonstiges1 .. Sonstiges5
    QList<QLineEdit*> SonstigesCaptions;  // ed_sonstiges1 .. ed_sonstiges5, stored with the form
    QLineEdit* ed_eigenekundennummer = nullptr;
    QLineEdit* ed_blz = nullptr;
    QLineEdit* ed_bankname = nullptr;
    QLineEdit* ed_kontonummer = nullptr;
    QLineEdit* ed_kontoinhaber = nullptr;
    QLineEdit* ed_iban = nullptr;
    QLineEdit* ed_swift = nullptr;
    QComboBox* lcb_zahlungsart = nullptr;
    QComboBox* lcb_versandart = nullptr;
    QCheckBox* cb_mwst = nullptr;
    QLineEdit* ed_ustidnr = nullptr;
    QCheckBox* cb_lieferantauto = nullptr;  // stored with the form
    QPushButton* btn_artikel = nullptr;

    // Payment and shipping kinds
    QLineEdit* ed_zahlungsart = nullptr;
    QLineEdit* ed_zahlungsartbezeichnung = nullptr;
    QLineEdit* ed_versandart = nullptr;
    QLineEdit* ed_versandartbezeichnung = nullptr;

    // Purchase orders
    TDatenGrid* gr_bestellungen = nullptr;
    QPushButton* btn_bestellungvorschau = nullptr;

    // Buttons
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_help = nullptr;
    TDatenNavigator* nav_daten = nullptr;

    TFormStorage* fs_lieferanten = nullptr;

    // Stands on the supplier with this number (no move when empty or unknown).
    void Positioniere(const QString& lieferant);

public Q_SLOTS:
    void FormShow();
    void pc_lieferantenChange();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_closeClick();
    void btn_uebergebenClick();
    void btn_helpClick();
    void btn_alleClick();
    void btn_artikelClick();
    void btn_bestellungvorschauClick();
    void ed_lieferantensucheChange();
    void nav_datenClick(int knopf);
    void ed_nameExit();

protected:
    void showEvent(QShowEvent* event) override;
    void Schliessen() override;
    bool FunktionsTaste(int key) override;

private:
    // frm_lieferanten_aufbau.cpp
    void Aufbau();
    QWidget* BaueListe();
    void BaueLieferantenseite();
    void BaueArtenseiten();
    void BaueBestellungen();
    QWidget* BaueKnoepfe();
    void BindeFelder();
    void Verbinde();

    // frm_lieferanten.cpp
    TDataSet* SeitenTabelle() const;
    void LadeAuswahllisten();
    void LeseLieferant(const QVariantList& key);
    bool Speichere(TDataSet* tabelle);
    void SetzeFilter();
    void OeffneBestellungen();
    void ZeigeSonstigesCaptions();

    TStammdatenListe* m_liste = nullptr;
    TFeldBindung* m_felder = nullptr;
    TFeldBindung* m_zahlungsartFelder = nullptr;
    TFeldBindung* m_versandartFelder = nullptr;
    QVariant m_gezogenerLieferant;
    QVariant m_gezogeneZahlungsart;
    QVariant m_gezogeneVersandart;
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_lieferanten> frm_lieferanten;

// The main window's command and the pickers: a new, non-modal instance; with a caller code the hand-over
// button is shown and the list stands on `lieferant`.
Tfrm_lieferanten* OeffneLieferanten(TAufrufKontext code, const QString& lieferant = QString());

