#pragma once

#include "core/uebergabe.h"
#include "reports/kundenbriefausgabe.h"
#include "reports/kundenbriefe.h"

#include "core/rules/lookups.h"

#include <QDialog>
#include <QPointer>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class TFormStorage;
class TFormatLeiste;
class TRadioGroup;

// "Kundenbriefe schreiben": a letter to one customer or to the ticked customers, stored under its number and
// then printed, previewed or mailed; the overview of stored letters and the templates. Modal; frees itself.
// The letter being written lives in the editor of this form only (no scratch table of the document editor
// is touched). The form is modal to the window that opened it only, so the customer master it opens as a
// picker (F5) can hand its customer back.
class Tfrm_kundenbriefe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kundenbriefe(QWidget* parent = nullptr);

    QTabWidget* pc_kundenbriefe = nullptr;
    QWidget *ts_briefeschreiben = nullptr, *ts_uebersicht = nullptr, *ts_einstellungen = nullptr;
    QCalendarWidget* ed_datum = nullptr;
    QComboBox* ed_kundengruppe_re = nullptr;
    QLineEdit* ed_finden = nullptr;
    QTableWidget* gr_kunden = nullptr;
    QPushButton *btn_alleanhaken = nullptr, *btn_keinenanhaken = nullptr;
    QTabWidget* pc_variante = nullptr;
    QWidget *ts_kunde = nullptr, *ts_gewaehlte = nullptr;
    QLineEdit* ed_kunde = nullptr;
    QPushButton* btn_kunde = nullptr;  // the look-up button of ed_kunde (F5)
    QLabel *ed_kunde_name = nullptr, *lbl_strasse = nullptr, *lbl_plz_ort = nullptr;
    QLabel* lbl_modus = nullptr;
    QPushButton* btn_neu = nullptr;
    TFormatLeiste* tb_format = nullptr;
    QTextEdit* me_brieftext = nullptr;
    QLineEdit *ed_brieftitel = nullptr, *ed_vorlagentitel = nullptr, *ed_briefnummer = nullptr;
    QPushButton *btn_briefdrucken = nullptr, *btn_brief_vorschau = nullptr, *btn_brief_mailen = nullptr, *btn_speichern = nullptr,
                *btn_vorlage = nullptr, *btn_vorlagespeichern = nullptr;
    TRadioGroup* rg_anzeige = nullptr;
    QTableWidget *gr_angebote = nullptr, *gr_vorlagen = nullptr;
    QPushButton* btn_brieftext_uebergeben = nullptr;
    QPushButton *btn_br_drucken = nullptr, *btn_BriefVorschau = nullptr, *btn_br_mailen = nullptr, *btn_briefloeschen = nullptr,
                *btn_briefeloeschen = nullptr, *btn_vorlageloeschen = nullptr;
    QLineEdit* ed_briefeloeschen = nullptr;
    QComboBox *cb_drucker = nullptr, *cb_papier = nullptr, *cb_zufuhr = nullptr;
    QSpinBox* ed_anzahl = nullptr;
    QLineEdit *ed_subject = nullptr, *ed_bearbeiter = nullptr;
    QPlainTextEdit* me_body = nullptr;
    QCheckBox *cb_firmenkopf = nullptr, *cb_kundendaten = nullptr, *cb_BearbeitervonLogin = nullptr;
    QPushButton *btn_hilfe = nullptr, *btn_schliessen = nullptr;
    TFormStorage* fs_kundenbriefe = nullptr;

    // the letter in the editor: number 0 until its first save
    TKundenbrief Brief;
    Tdm_briefe Ausgabe;

public Q_SLOTS:
    void btn_neuClick();
    void btn_hilfeClick();
    void btn_briefdruckenClick();
    void btn_brief_vorschauClick();
    void btn_brief_mailenClick();
    void btn_speichernClick();
    void btn_vorlagespeichernClick();
    void btn_alleanhakenClick();
    void btn_keinenanhakenClick();
    void gr_kundenCellClick(int row, int column);
    void gr_kundenDblClick(int row, int column);
    void ed_kundengruppe_reCloseUp();
    void ed_findenChange(const QString& text);
    void ed_kundeChange(const QString& text);
    void ed_kundeExit();
    void ed_kundeButtonClick();
    // The customer master's hand-over (caller code akKundenbrief).
    bool UebernimmKunde(const TKundeUebergabe& kunde);
    void btn_vorlageClick();
    // The template picker's hand-over: the template text replaces the letter's text.
    bool UebernimmVorlage(const QString& text);
    void btn_brieftext_uebergebenClick();
    void gr_angeboteTitleClick(int spalte);
    void cb_druckerChange();
    void pc_kundenbriefeChange(int index);
    void UebersichtOeffnen();
    void btn_br_druckenClick();
    void btn_BriefVorschauClick();
    void btn_br_mailenClick();
    void btn_briefloeschenClick();
    void btn_briefeloeschenClick();
    void btn_vorlageloeschenClick();

private:
    static const QString kBriefBetreff, kBriefText, kKeinKunde;

    void Aufbauen();  // frm_kundenbriefe_aufbau.cpp
    void Speichern(int modus);
    void KundenLaden();
    void KundeZeigen(const TKundenDaten& k);
    void KeinKunde();
    void UebersichtZeigen();
    void Druckerlisten(const QString& papier, const QString& zufuhr);
    // Whether the chosen printer can print here; else says so (with the "PDF-Datei" printer as the way out).
    bool DruckerBereit();
    // Outputs a stored letter; after a print, names the files the "PDF-Datei" printer wrote.
    void Ausgeben(int nummer, TBriefModus modus);
    void keyPressEvent(QKeyEvent* event) override;  // -1 only store, else the output mode after the commit
    TBriefAusgabeEinstellungen Einstellungen() const;
    int GewaehlterBrief() const;

    QList<TBriefKunde> m_kunden;
    QList<TKundenbrief> m_uebersicht;
    QString m_sortierung;
};

extern QPointer<Tfrm_kundenbriefe> frm_kundenbriefe;

// Registers the opener of the main window's "Kundenbriefe".
void RegisterKundenbriefe();
