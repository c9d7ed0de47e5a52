#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;

// One row of a pick list.
struct TPickZeile {
    bool Auswahl = false;
    double Menge = 1;
    QString Artikel, Name_AR, Name_AG;
    QString Sonstiges1, Sonstiges2, Sonstiges3;
    double Preis1 = 0, Preis2 = 0, Preis3 = 0;
};

// A pick list in memory with its tick and quantity columns, filtered by a contains-search and sorted by a
// column title, as the grid shows it.
class TPickListe : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPickListe(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // Fills from the fill statement for the group range; `voll` also reads the free texts and prices.
    void Fuellen(bool stuecklisten, int vonGruppe, int bisGruppe, bool voll, const QSqlDatabase& db = MainDb());
    // Rows whose Name_AR (or Artikel) contains the text; empty shows all.
    void Filtern(const QString& text, bool nachNummer);
    // Sorts by a column (2 and up); the same column again turns the order round.
    void Sortieren(int spalte);
    QList<TPickZeile>& Zeilen() { return m_zeilen; }
    // The ticked rows in list order.
    QList<TPickZeile> Angehakt() const;
    // Unticks the rows and sets their quantity back to 1.
    void Zuruecksetzen();

    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_sicht.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 11; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    TPickZeile& Zeile(int sichtZeile) { return m_zeilen[m_sicht[sichtZeile]]; }

private:
    void Sicht();
    QList<TPickZeile> m_zeilen;
    QList<int> m_sicht;
    QString m_filter;
    bool m_nachNummer = false;
    int m_sortSpalte = -1;
    bool m_absteigend = false;
};

// The retail till's side of the hand-over, registered by the till: its sale data set, its customer field
// and its option to merge a picked article into an existing sale row.
struct TBarverkaufZiel {
    std::function<TDataSet*()> Verkauf;
    std::function<QString()> Kunde;
    std::function<bool()> Verdichten;
};
void RegisterBarverkaufZiel(TBarverkaufZiel ziel);

// The hand-over of the ticked rows into the target of the caller code. Editor pages: each ticked article
// into the current entry row when it has no article, else a new row, then the page's article and quantity
// exits; a bill of materials adds its parts (quantity x the parent's), a part with a percentage gets that
// share of the parent's price. The till: the rows priced here. False when the target is not open (or, for
// the till, an article is missing: nothing is handed over then); the lists keep their ticks.
bool UebergibArtikelauswahl(TAufrufKontext code, const QList<TPickZeile>& artikel, const QList<TPickZeile>& stuecklisten,
                            const QSqlDatabase& db = MainDb());

// "Artikelauswahlliste": the article list and the bill-of-materials list with ticks and quantities; hands
// the ticked rows to the document being keyed (AufrufKontext). Made at start-up, kept between showings.
class Tfrm_artikelliste : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelliste(QWidget* parent = nullptr);

    TPickListe* qry_artikelliste = nullptr;
    TPickListe* qry_stuecklisten = nullptr;
    QTableView* gr_artikelliste = nullptr;
    QTableView* gr_stuecklisten = nullptr;
    QLineEdit* ed_suche = nullptr;          // name search of the article list
    QLineEdit* ed_suche_nummer = nullptr;   // number search
    QLineEdit* ed_suche_stueckliste = nullptr;
    QPushButton* btn_neufuellen = nullptr;
    QPushButton* btn_neufuellen_stueckliste = nullptr;
    QComboBox* ed_artikelgruppe_au = nullptr;  // group list mt_artikelgruppen: item data the group, -17 all
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_schliessen = nullptr;

    void FillArtikelliste();
    void FillStueckliste();
    void FillArtikelgruppen();

public Q_SLOTS:
    void FormShow();
    void ed_artikelgruppe_auCloseUp();
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern QPointer<Tfrm_artikelliste> frm_artikelliste;
