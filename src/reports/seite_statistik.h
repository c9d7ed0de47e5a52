#pragma once

#include "core/report/report.h"
#include "core/rules/tabellenexport.h"
#include "reports/statistiken.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QWidget>
#include <functional>

class QChartView;
class QCheckBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableView;
class TRadioGroup;

// The ranking list as the grid shows it: number, name, turnover, variable costs, quantity, contribution margin.
class TStatistikModell : public QAbstractTableModel {
    Q_OBJECT
public:
    TStatistikModell(TStatistikArt art, QObject* parent);
    void Setze(QList<TStatistikZeile> zeilen);
    const QList<TStatistikZeile>& Zeilen() const { return m_zeilen; }
    // The fields of the columns as the export names them (Artikel/Kunde, Name_AR/Name_KU, ...).
    QStringList Felder() const;
    QVariant Wert(int zeile, const QString& feld) const;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_zeilen.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    TStatistikArt m_art;
    QList<TStatistikZeile> m_zeilen;
};

// The group look-up of a page: the edit holds the group number, its list shows the groups by name with their
// numbers, read when the list opens. F5 opens the list as the button does.
class TGruppenLookup : public QComboBox {
    Q_OBJECT
public:
    TGruppenLookup(TStatistikArt art, QWidget* parent);
    void showPopup() override;

Q_SIGNALS:
    // The user chose a group from the list.
    void CloseUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TStatistikArt m_art;
};

// One of the twin statistics pages ("Artikelstatistik", "Kundenstatistik"): range of months, group choice,
// ranking list, the chart of the current row and the total chart against the year before, the report and
// the export. The controls carry the names of their page; TSeiteArtikelstatistik and TSeiteKundenstatistik
// name them as members.
class TStatistikSeite : public QWidget {
    Q_OBJECT
public:
    TStatistikSeite(TStatistikArt art, QWidget* parent);

    TStatistikArt Art() const { return m_art; }

    QTabWidget* Innen = nullptr;  // the inner page control with "Übersicht"
    QWidget* Uebersicht = nullptr;
    QLineEdit* Vondatum = nullptr;
    QLineEdit* Bisdatum = nullptr;
    TRadioGroup* Gruppenwahl = nullptr;
    TGruppenLookup* Gruppe = nullptr;
    TRadioGroup* Bewertung = nullptr;
    QPushButton* Berechnen = nullptr;
    QTableView* Grid = nullptr;
    TStatistikModell* Modell = nullptr;
    TRadioGroup* EinzelWert = nullptr;
    TRadioGroup* GesamtWert = nullptr;
    QChartView* ChartEinzeln = nullptr;
    QChartView* ChartGesamt = nullptr;
    QPushButton* DruckChartEinzeln = nullptr;
    QPushButton* DruckChartGesamt = nullptr;
    QPushButton* Drucken = nullptr;
    QCheckBox* Monate = nullptr;
    QPushButton* Export = nullptr;

    // What the two charts show (also after the chart drew it).
    const TChartDaten& DatenEinzeln() const { return m_einzeln; }
    const TChartDaten& DatenGesamt() const { return m_gesamt; }

    // The default range: a year back to today, snapped to whole months.
    void SetzeZeitraum(const QDate& heute);
    void VondatumExit();
    void BisdatumExit();
    // Computes the ranking list and the total chart; the messages of bad input leave everything as it was.
    void BerechnenClick();
    // The chart of one article (customer), or of all, with the page's dates.
    void FillChartEinzeln(const QString& nummer, TStatistikWert wert);
    void FillChartGesamt(TStatistikWert wert);
    void ListeZeileGewechselt();
    void EinzelWertClick();
    void GesamtWertClick();
    void DruckenClick();
    void ExportClick();
    void DruckChartClick(QChartView* chart);

    // The report's output device; tests write a PDF file instead of the preview.
    static TReportDevice BerichtGeraet;
    static QString BerichtDatei;
    // The export wizard and the chart's print preview; tests replace them.
    static std::function<int(QWidget*, const QList<TExportSpalte>&, const TExportQuelle&, TExportOptionen&)> Assistent;
    static std::function<void(QChartView*)> ChartVorschau;

private:
    TMonatsbereich SeitenMonate() const;
    TGruppenbereich SeitenGruppen() const;
    void Zeichne(QChartView* chart, const TChartDaten& daten);

    TStatistikArt m_art;
    TChartDaten m_einzeln, m_gesamt;
    bool m_fuellt = false;
};

// Draws a chart onto a printer page, scaled to the page.
void DruckeChart(QChartView* chart, QPrinter* printer);
