#pragma once

#include "core/data/database.h"
#include "core/data/sqlwindowmodel.h"
#include "core/session.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;

// One ticked row of a pick list, as the hand-over takes it.
struct TPickZeile {
    bool Auswahl = false;
    double Menge = 1;
    QString Artikel, Name_AR, Name_AG;
};

// A pick list over the article master with its tick and quantity columns in front. The rows come through a
// window over SQL (a shop may hold 100,000 articles): the group range, the contains-search and the sort run
// in the database. Ticks and quantities live in a small map keyed by article, so they survive scrolling,
// searching and sorting; a refill (also for a group choice) clears them.
class TPickListe : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPickListe(QObject* parent = nullptr);
    // Sets the rows for the group range: active articles, or (`stuecklisten`) articles with a bill of
    // materials. `voll` shows the free texts and prices, a group choice leaves them out. Clears the ticks and
    // sets every quantity back to 1.
    void Fuellen(bool stuecklisten, int vonGruppe, int bisGruppe, bool voll, const QSqlDatabase& db = MainDb());
    // Rows whose Name_AR (or Artikel) contains the text, letter case ignored; empty shows all.
    void Filtern(const QString& text, bool nachNummer);
    // Sorts by a column title, every column but tick (0) and quantity (1): the group (4) by its name, then the
    // article's name; the same column again turns the order round. Tick and quantity keep the order (false).
    bool Sortieren(int spalte);
    bool Absteigend() const { return m_absteigend; }
    bool Gefuellt() const { return m_gefuellt; }
    // The ticked rows in list order; ticks outside the shown rows follow in the order they were made.
    QList<TPickZeile> Angehakt();
    // Ticks (or unticks) an article with a quantity, shown or not.
    void Anhaken(const QString& artikel, bool auswahl, double menge = 1);
    // Unticks the rows and sets their quantity back to 1.
    void Zuruecksetzen();
    QString Artikel(int zeile) const;
    // The row of an article among the shown rows, or -1.
    int ZeileVon(const QString& artikel);
    TSqlWindowModel* Fenster() const { return m_sql; }

    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 11; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct TWahl {
        bool Auswahl = false;
        double Menge = 1;
        QString Name_AR;
    };
    void Abfragen();
    TSqlWindowModel* m_sql = nullptr;
    QHash<QString, TWahl> m_wahl;
    QStringList m_wahlFolge;  // articles in the order they were ticked
    QHash<int, QString> m_gruppen;  // group names: the groups are few
    bool m_stuecklisten = false, m_voll = true, m_gefuellt = false;
    int m_von = 1, m_bis = 32767;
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
