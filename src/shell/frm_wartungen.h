#pragma once

#include "shell/sqlkonsole.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TDataSet;
class TDataSetAnsicht;
class TDBNavigator;
class TFormStorage;
class TRadioGroup;

// "Wartungen": the maintenance of the database on six pages: backups of the database and the settings, the
// clean-up of old data, the till archive ("Kassen beschleunigen"), the activity log, the SQL console with its
// exports, and the report templates. The work is done by the rules of shell/wartung.h, which check the
// rights themselves; the pages are enabled by the same rights.
class Tfrm_wartungen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wartungen(QWidget* parent = nullptr);
    ~Tfrm_wartungen() override;

    QTabWidget* pc = nullptr;
    QWidget* ts_datenbank_sichern = nullptr;
    QWidget* ts_datenwartung = nullptr;
    QWidget* ts_kassenbeschleunigen = nullptr;
    QWidget* ts_protokoll = nullptr;
    QWidget* ts_sql = nullptr;
    QWidget* ts_reports = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* btn_initialisieren = nullptr;
    QPushButton* btn_close = nullptr;
    TFormStorage* fst_wartung = nullptr;

    // Page "Datenbank sichern"
    QLineEdit* ed_sicherungsort = nullptr;
    QPushButton* btn_sichern = nullptr;
    QPushButton* btn_pruefen = nullptr;  // the full check of the embedded database
    QCheckBox* cb_automatischsichern = nullptr;
    QPushButton* btn_einstellungen = nullptr;
    QPushButton* btn_wiederherstellen = nullptr;
    QList<QLabel*> lbl_wiederherstellung;  // l2 .. l7

    // Page "Datenwartung": the date edit and button of every row by their names
    QHash<QString, QLineEdit*> ed_loeschen;
    QHash<QString, QPushButton*> btn_loeschen;
    QPushButton* btn_loeschen_vorschau = nullptr;

    // Page "Kassen beschleunigen"
    TRadioGroup* rg_kasse = nullptr;
    QLineEdit* ed_beschleunigen = nullptr;
    QPushButton* btn_beschleunigen = nullptr;
    QPushButton* btn_zurueckholen = nullptr;
    QProgressBar* pb_beschleunigen = nullptr;
    QLabel* lbl_vorgang = nullptr;
    QCheckBox* cb_intransaktion = nullptr;

    // Page "Aktivitäten Protokoll"
    TDataSet* qry_protokoll = nullptr;
    QTableView* RxDBGrid1 = nullptr;

    // Page "SQL Abfragen"
    QPlainTextEdit* me_befehl = nullptr;
    QPushButton* btn_ausfuehren = nullptr;
    QPushButton* btn_update = nullptr;
    QCheckBox* cb_live = nullptr;
    TDataSet* qry_ausfuehren = nullptr;
    QTableView* gr_sql = nullptr;
    TDBNavigator* nav_sql = nullptr;
    QLabel* lbl_zeilen = nullptr;  // "… gezeigt werden die ersten N Zeilen." when the select had more rows
    QPushButton* btn_export = nullptr;
    QPushButton* btn_dep_export = nullptr;

    // Page "Reports einrichten"
    QComboBox* cb_reports = nullptr;
    QPushButton* btn_designer = nullptr;
    QPushButton* btn_original = nullptr;

    // What leaves the form for the desktop; tests put their own in place.
    std::function<void(const QString& datei)> DateiOeffnen;            // the DEP file, the help page
    std::function<void(const QString& vorlage)> DesignerOeffnen;       // a template in the designer

    // Shows the page named `seite` (objectName, e.g. "ts_sql"); an empty or unknown name keeps the first.
    void ZeigeSeite(const QString& seite);

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void pcChange();
    void btn_initialisierenClick();
    void btn_helpClick();
    void btn_sichernClick();
    void btn_pruefenClick();
    void btn_einstellungenClick();
    void btn_wiederherstellenClick();
    void btn_loeschen_vorschauClick();
    void btn_beschleunigenClick();
    void btn_zurueckholenClick();
    void btn_ausfuehrenClick();
    void btn_updateClick();
    void btn_exportClick();
    void btn_dep_exportClick();
    void btn_designerClick();
    void btn_originalClick();
    // Shift+F2: the migration (administrator only); Shift+F3: the console's write mode (administrator only).
    void ShiftF2();
    void ShiftF3();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Construction (frm_wartungen_aufbau.cpp)
    QWidget* BuildSichern();
    QWidget* BuildDatenwartung();
    QWidget* BuildBeschleunigen();
    QWidget* BuildProtokoll();
    QWidget* BuildSql();
    QWidget* BuildReports();
    // The console's select or command; errors show "SQL Error " + the message.
    void Ausfuehren(bool befehl);
    // The note under the grid of what the select left out or cut, and the cells shown at most as long as a
    // grid's cell shows (KonsolenAnzeige).
    void ZeilenHinweis(const TKonsolenErgebnis& ergebnis);
    void SqlGridBearbeitbar();
    QString Ordner() const;

    TDataSetAnsicht* m_sqlAnsicht = nullptr;
    TKonsolenErgebnis m_konsolenErgebnis;  // of the select the grid shows
    bool m_shown = false;
};

extern QPointer<Tfrm_wartungen> frm_wartungen;

// The opener of the main window's maintenance commands: the form modally on the named page.
void OeffneWartungen(QWidget* parent, const QString& seite);
