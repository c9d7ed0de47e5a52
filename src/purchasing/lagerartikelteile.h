#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFensterGrid;
class TSqlWindowModel;

// The article filter panel of the stock forms (stores, stock capture, barcode dialog): the group drop-down
// ("Filter Artikelgruppe", -17 "Alle Gruppen" first), the number and name boxes and " alle Artikel". It sets
// the filter of the article window it serves and reads the rows anew.
class TArtikelFilterPanel : public QWidget {
    Q_OBJECT
public:
    TArtikelFilterPanel(QWidget* parent, TSqlWindowModel* artikel, TFensterGrid* grid);

    QComboBox* ed_artikelgruppe = nullptr;
    QLineEdit* ed_artikelfinden = nullptr;
    QLineEdit* ed_bezeichnungfinden = nullptr;
    QPushButton* btn_alle = nullptr;

    // mt_artikelgruppen anew: the groups with (-17, "Alle Gruppen") first.
    void GruppenLaden();
    bool AlleGruppen() const;
    void Anwenden();

public Q_SLOTS:
    void ed_artikelfindenChange();
    void ed_bezeichnungfindenChange();
    void ed_artikelgruppeCloseUp();
    void btn_alleClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSqlWindowModel* m_artikel;
    TFensterGrid* m_grid;
};

// The article window of the stock forms: stock-kept articles with their sizes (Lager1..30) and barcodes read
// along, sorted by group and number.
TSqlWindowModel* MacheLagerArtikelFenster(QObject* parent, bool mitPreisen);

// The captions Bez1..Bez30 of size scheme `idGs`; empty without a scheme (NULL or negative) or an unknown one.
QStringList GroessenBezeichnungen(const QVariant& idGs);

// The 30 size captions (DBText1..30, tag = slot) and quantities (B1..B30) of the current article.
class TGroessenPanel : public QWidget {
    Q_OBJECT
public:
    TGroessenPanel(QWidget* parent, bool editierbar);
    QList<QLabel*> DBText;
    QList<QLineEdit*> B;
    // Captions of the article's size scheme (none: empty) and the quantities of the row.
    void Zeigen(const QVariant& idGs, const QList<double>& mengen);
    // The sizes of row `row` of an article window (none: empty).
    void ZeigeZeile(const TSqlWindowModel& artikel, int row);
    void FarbenZuruecksetzen();
    void Markieren(int groesse);

Q_SIGNALS:
    void GroesseDoppelklick(int groesse);
    void MengeGeaendert(int groesse, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Gives the code to the article or its size, asking before a code already there is replaced (outside the
// transaction; the second call checks again). True when the code was stored; refusals are shown.
bool BarcodeZuweisenMitFrage(const QString& artikel, int groesse, const QString& barcode);
