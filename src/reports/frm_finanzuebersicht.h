#pragma once

#include "reports/finanzberichte.h"
#include "reports/finanzen.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFormStorage;
class TMemoryPipeline;
class TRadioGroup;

// One list of the form: its rows as the report and the export read them, the columns of its grid, and its
// sort text.
struct TFinanzAnsicht {
    QTableWidget* Grid = nullptr;
    QList<QPair<QString, QString>> Spalten;  // field, title
    std::shared_ptr<TMemoryPipeline> Zeilen;
    QString Sortierung;
};

// "Finanzübersicht": paid invoices, open items and expenses of the current firm, each on screen with its
// totals, as a report or PDF and through the export wizard; expenses are keyed here. Modeless; a new
// instance at each opening that frees itself when closed.
class Tfrm_finanzuebersicht : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_finanzuebersicht(QWidget* parent = nullptr);

    QTabWidget* pc_finanzen = nullptr;
    QWidget *ts_allebezahlten = nullptr, *ts_offeneposten = nullptr, *ts_ausgaben = nullptr, *ts_Einstellungen = nullptr;
    QLineEdit *ed_vondatum = nullptr, *ed_bisdatum = nullptr, *ed_vondatum_o = nullptr, *ed_bisdatum_o = nullptr,
              *ed_vondatum_a = nullptr, *ed_bisdatum_a = nullptr;
    TRadioGroup *rg_ausgangsrechnungenfilter = nullptr, *rg_offenepostenfilter = nullptr;
    QPushButton *btn_drucken = nullptr, *btn_speichern = nullptr, *btn_anzeigen = nullptr, *btn_export = nullptr;
    QPushButton *btn_druckenO = nullptr, *btn_speichernO = nullptr, *btn_anzeigen_offeneposten = nullptr, *btn_exportO = nullptr;
    QPushButton *btn_pdfA = nullptr, *btn_druckenA = nullptr, *btn_anzeigen_a = nullptr, *btn_exportA = nullptr;
    QComboBox *cb_filter_art = nullptr, *cb_filter_konto = nullptr;
    QLabel *lbl_filterart = nullptr, *lbl_filterkonto = nullptr;
    QTableWidget *gr_rechnungen = nullptr, *gr_offeneposten = nullptr, *gr_ausgaben = nullptr;
    // totals
    QLineEdit *ed_gesamt = nullptr, *ed_gesamt_netto = nullptr, *ed_nettoohnemwst = nullptr;
    QLineEdit* ed_mwst_ue[4] = {};   // ed_mwsta_ue .. ed_mwstd_ue
    QLineEdit* ed_mwst_ueN[4] = {};  // ed_mwsta_ueN .. ed_mwstd_ueN
    QLabel* l_mwst[4] = {};          // la .. ld
    QLabel* l_mwstN[4] = {};         // laN .. ldN
    QLineEdit *ed_gesamtO = nullptr, *ed_gesamt_nettoO = nullptr;
    QLineEdit* ed_mwst_ueO[4] = {};  // ed_mwsta_ueO .. ed_mwstd_ueO
    QLabel* l_mwstO[4] = {};         // laO .. ldO
    QLineEdit *ed_gesamtbetrag = nullptr, *ed_gesamtust = nullptr, *ed_gesamtustb = nullptr, *ed_gesamtustc = nullptr,
              *ed_gesamtzoll = nullptr;
    QLabel* l_summe[5] = {};  // l1 .. l5
    // expense entry
    QLineEdit* ed_datum = nullptr;
    QComboBox *ed_ausgabenart = nullptr, *ed_konto = nullptr;
    QLineEdit *ed_betrag1x = nullptr, *DBEdit2 = nullptr, *DBEdit6 = nullptr, *DBEdit5 = nullptr, *DBEdit9 = nullptr;
    QLineEdit *DBEdit1 = nullptr, *DBEdit3 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton *btn_neueAusgabe = nullptr, *btn_uebernehmen = nullptr, *btn_abbrechen = nullptr, *btn_positionloeschen = nullptr;
    // settings
    QPlainTextEdit *me_ausgabenarten = nullptr, *me_konten = nullptr;
    QLineEdit *ed_standardkonto = nullptr, *ed_art = nullptr, *ed_ko = nullptr, *ed_sonstiges1 = nullptr, *ed_sonstiges2 = nullptr, *ed_sonstiges3 = nullptr,
              *ed_sonstiges4 = nullptr, *ed_sonstiges5 = nullptr;
    QLineEdit* ed_betragtitel[5] = {};  // ed_betrag1 .. ed_betrag5 (captions on the entry panel)
    QPushButton *btn_hilfe = nullptr, *btn_schliessen = nullptr;
    TFormStorage* fs_finanzen = nullptr;

    // The PDF file dialog ("PDF Ablage auswählen"); empty when cancelled. Tests replace it.
    std::function<QString(const QString& vorschlag)> PdfDateiWaehlen;

    TFinanzAnsicht Rechnungen, Offene, AusgabenListe;
    // the expense the entry fields show; ID 0 while a new one is being entered
    std::optional<TAusgabe> Bearbeitung;

public Q_SLOTS:
    void FormShow();
    void pc_finanzenChange(int index);
    void btn_anzeigenClick();
    void btn_anzeigen_offenepostenClick();
    void btn_anzeigen_aClick();
    void btn_druckenClick();
    void btn_speichernClick();
    void btn_druckenOClick();
    void btn_speichernOClick();
    void btn_pdfAClick();
    void btn_exportClick();
    void btn_exportOClick();
    void btn_exportAClick();
    void cb_filter_artCloseUp();
    void cb_filter_kontoCloseUp();
    void btn_neueAusgabeClick();
    void btn_uebernehmenClick();
    void btn_abbrechenClick();
    void btn_positionloeschenClick();
    void gr_ausgabenRowChange();
    void TitleClick(TFinanzAnsicht& ansicht, int spalte);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Aufbauen();
    TFinanzZeitraum Zeitraum(QLineEdit* von, QLineEdit* bis) const;
    TAusgabenFilter Filter() const;
    TFinanzKopf Kopf(const TFinanzZeitraum& z) const;
    void AusgabenLaden();
    void AusgabenSummenZeigen();
    void Zeigen(TFinanzAnsicht& ansicht);
    void Ausgeben(TFinanzListe liste, bool pdf);
    void Exportieren(const TFinanzAnsicht& ansicht, const QString& titel);
    void AusgabeInFelder(const TAusgabe& a);
    TAusgabe AusgabeAusFeldern() const;
    void AusstehendeAusgabeBeenden();
    QString Geld(double betrag) const;

    TMwstSaetze m_saetze;
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_finanzuebersicht> frm_finanzuebersicht;

// Registers the form's opener: the main window's "Einnahmen/Ausgaben" (page "ts_ausgaben") and the document
// editor's "Finanzen".
void RegisterFinanzuebersicht();
