#pragma once

#include "core/data/sqlwindowmodel.h"

#include "purchasing/barcoderegeln.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TArtikelFilterPanel;
class TFensterGrid;
class TGroessenPanel;
class TRadioGroup;

// The article window of the stock capture: "Bestand" and the prices can be typed in place. Typed values wait
// in the row's open edit and are saved together when the row is left, the rows are read anew or the form
// closes (counted stock books the difference); what a save stored shows until the rows are read anew.
class TErfassungsFenster : public TSqlWindowModel {
    Q_OBJECT
public:
    TErfassungsFenster(const QSqlDatabase& db, QObject* parent = nullptr);
    bool BestandGesperrt = false;  // with the stock history stock is booked there only
    std::function<int()> Lagerort;

    // The row being typed: the values it showed and the typed ones.
    struct TOffen {
        int Zeile = -1;
        QString Artikel;
        TErfassungsWerte Vorher, Neu;
    };
    const std::optional<TOffen>& Offen() const { return m_offen; }
    // The values row `row` shows: typed, else saved, else read.
    TErfassungsWerte Werte(int row) const;
    // Takes a typed value into the open edit of row `row`; an open edit of another row is saved first.
    void Eintragen(int row, const std::function<void(TErfassungsWerte&)>& aendern);
    // Saves the open edit through the capture rule. A refusal is shown and the row shows what is stored.
    void Speichern();

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void ZeileGeaendert(int row);
    std::optional<TOffen> m_offen;
    QHash<int, TErfassungsWerte> m_gespeichert;  // by row, until the rows are read anew
};

// "Lagerbestand und Preis Schnellerfassung": scans count articles and sizes up, typed stock and prices are
// saved, unknown codes are given to an article or a size, and the stock list goes to the export wizard.
class Tfrm_lagerbestanderfassung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_lagerbestanderfassung(QWidget* parent = nullptr);
    ~Tfrm_lagerbestanderfassung() override;

    QLineEdit* ed_barcode = nullptr;
    QCheckBox* cb_mengeerhoehen = nullptr;
    QComboBox* ed_lagerort = nullptr;
    TErfassungsFenster* qry_artikel = nullptr;
    TFensterGrid* gr_artikel = nullptr;
    TArtikelFilterPanel* pnl_filter = nullptr;
    TGroessenPanel* pnl_groessen = nullptr;
    QPushButton* btn_export = nullptr;
    QCheckBox* cb_mitgroessen = nullptr;
    QCheckBox* cb_makro = nullptr;
    QCheckBox* cb_einzelauswahl = nullptr;
    QProgressBar* pb_fortschritt = nullptr;
    QPushButton* btn_sichern = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The columns of the grid.
    enum { kArtikel, kName, kBestand, kPreis1, kPreis2, kPreis3, kEinkaufspreis };

    // Error signal: three beeps 100 ms apart.
    static void BeepFehler();
    // Opens the written macro workbook (the desktop's program for it; tests replace it).
    std::function<void(const QString& datei)> DateiOeffnen;

public Q_SLOTS:
    void FormShow();
    void ed_barcodeKeyDown();
    void gr_artikelDblClick();
    void DBTextDblClick(int groesse);
    void GroesseGetippt(int groesse, const QString& text);
    void btn_exportClick();
    void btn_sichernClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<TLagerlistenArtikel> ExportArtikel(bool nurGewaehlte);
    void MakroExportieren();
    void Zuweisen(int groesse);
    void ZeileGewechselt();
    bool Positionieren(const QString& artikel);
    int Lagerort() const;
    bool m_titelKlick = false;
    bool m_gezeigt = false;
};

// The unfinished stocktaking: a start time and a name, nothing recorded.
class Tfrm_inventur : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_inventur(QWidget* parent = nullptr);
    TRadioGroup* rg_variante = nullptr;
    QLineEdit* ed_bezeichnung = nullptr;
    QLabel* lbl_datum = nullptr;
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_speichern = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QDateTime InventurBeginn;

public Q_SLOTS:
    void btn_neuClick();
};

// The stocktaking module: its one query over InventurDetails, never filled.
class Tdm_inventur : public QObject {
    Q_OBJECT
public:
    explicit Tdm_inventur(QObject* parent = nullptr);
    QString qry_inventur;  // "select * from InventurDetails where Inventur =:pinventur"
};

extern QPointer<Tfrm_lagerbestanderfassung> frm_lagerbestanderfassung;
extern QPointer<Tfrm_inventur> frm_inventur;
extern QPointer<Tdm_inventur> dm_inventur;
