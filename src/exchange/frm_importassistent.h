#pragma once

#include "exchange/importassistent.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The frame both import wizards share: the source (file, format, separator, text qualifier, title row),
// the grid that maps the source's columns onto the master's columns, the run's buttons, the problems of a
// refused run (`me_errors`) and the rows this program run has imported (`gr_kunden`). Rules in
// exchange/importassistent.h.
class TImportassistentFormular : public QDialog {
    Q_OBJECT
public:
    QLabel* lbl_datei = nullptr;             // "Quelldatei", or "Datenquelle" for ODBC
    QLineEdit* ed_datei = nullptr;
    QPushButton* btn_datei = nullptr;
    QComboBox* cb_format = nullptr;          // items in the order of TImportQuellformat
    QSpinBox* ed_tabelle = nullptr;          // "Tabelle Nr." of an HTML page, a Word document or the clipboard's HTML
    QComboBox* cb_tabelle = nullptr;         // the table of an Access file or an ODBC data source, by name
    QLineEdit* ed_kennwort = nullptr;        // the ODBC data source's password (masked, never stored)
    QLineEdit* ed_trennzeichen = nullptr;
    QCheckBox* cb_textbegrenzer = nullptr;   // "Texte in Anführungszeichen"
    QCheckBox* cb_titelzeile = nullptr;      // "erste Zeile enthält die Spaltennamen"
    QPushButton* btn_spalten = nullptr;      // reads the source's columns into the grid
    QComboBox* cb_zahlformat = nullptr;      // "Zahlen in Textzellen": items in the order of TImportZahlformat
    QTableWidget* gr_zuordnung = nullptr;    // source column, target column (combo; first item: none)
    QComboBox* cb_zuordnung = nullptr;       // the stored mappings of this wizard by name (a new name typed)
    QPushButton* btn_zuordnungspeichern = nullptr;
    QPushButton* btn_zuordnungladen = nullptr;
    QPushButton* btn_zuordnungloeschen = nullptr;
    QPushButton* btn_calculate = nullptr;
    QPushButton* btn_sichern = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_help = nullptr;
    QProgressBar* pb_fortschritt = nullptr;
    QLabel* lbl_lesen = nullptr;             // while a file is read in a child process: how long it runs, what it handed over
    QPushButton* btn_abbrechen = nullptr;    // "Abbrechen": stops that reading (shown only meanwhile)
    QListWidget* me_errors = nullptr;
    QTableWidget* gr_kunden = nullptr;

    // The wizard's settings and mapping as the controls hold them; with the clipboard as source, what it
    // holds now.
    TImportassistentAuftrag Auftrag() const;

public Q_SLOTS:
    void btn_spaltenClick();
    void btn_calculateClick();
    void btn_zuordnungspeichernClick();
    void btn_zuordnungladenClick();
    void btn_zuordnungloeschenClick();

protected:
    TImportassistentFormular(bool kunden, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Closed or Esc while a file is read: the reading stops, the window stays.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // Runs the import of the form's master.
    virtual TImportassistentErgebnis Importieren(TImportassistentAuftrag& auftrag) = 0;
    // Fills `gr_kunden` with the rows of this program run.
    virtual void ImportierteLaden() = 0;
    QLayout* Kopfzeile = nullptr;  // where a form puts its own controls

private:
    // The file name and the table number count only for the formats that have them.
    void FormatGewaehlt();
    // A file named in `ed_datei` whose ending a format lists: that format is chosen (a source read from no file,
    // the clipboard or an ODBC data source, stays as it is).
    void DateiendungUebernehmen();
    // Access and ODBC: lists the source's tables in `cb_tabelle`, keeping the one chosen where it is there.
    void TabellenLesen();
    // Fills the mapping grid with the file's columns: by `zuordnung` when given, else by equal names.
    void ZuordnungZeigen(const QStringList& spalten, const QList<TImportZuordnung>* zuordnung);
    void ZuordnungenLaden(const QString& gewaehlt);
    // Runs `lesen` with the window answerable while a file is read in a child process (core/rules/kindprozess.h):
    // the other controls rest, the bar moves, `lbl_lesen` says how long it runs, and "Abbrechen", closing or Esc
    // stop the child (the reading then fails with kLesenAbgebrochen).
    void MitLeseanzeige(const std::function<void()>& lesen);
    bool m_kunden;
    bool m_liest = false;
    bool m_abbrechen = false;
};

// "Artikel Import": new articles from a file, with the defaults of the template article `ed_artikel`.
class Tfrm_artikelimport : public TImportassistentFormular {
    Q_OBJECT
public:
    explicit Tfrm_artikelimport(QWidget* parent = nullptr);
    ~Tfrm_artikelimport() override;

    QLineEdit* ed_artikel = nullptr;
    QPushButton* btn_artikel = nullptr;
    QLabel* lbl_artikelbez = nullptr;
    QComboBox* ed_lagerort = nullptr;  // the store the stock goes into (stores active)

public Q_SLOTS:
    void ed_artikelExit();

protected:
    TImportassistentErgebnis Importieren(TImportassistentAuftrag& auftrag) override;
    void ImportierteLaden() override;
    void closeEvent(QCloseEvent* event) override;
};

// "Kunden Import": new customers of the current firm, with the defaults of its customer 0.
class Tfrm_kundenimport : public TImportassistentFormular {
    Q_OBJECT
public:
    explicit Tfrm_kundenimport(QWidget* parent = nullptr);
    ~Tfrm_kundenimport() override;

    QCheckBox* cb_kundeauto = nullptr;

protected:
    TImportassistentErgebnis Importieren(TImportassistentAuftrag& auftrag) override;
    void ImportierteLaden() override;
};

extern QPointer<Tfrm_artikelimport> frm_artikelimport;
extern QPointer<Tfrm_kundenimport> frm_kundenimport;

// The openers of the main menu's hidden "Artikelimport" and "Kundenimport" (modeless, one window each).
void RegisterImportassistentFormulare();
