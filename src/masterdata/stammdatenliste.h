#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TDataSet;
class TDatenNavigator;
class TFensterGrid;
class TSqlWindowModel;

// The list side of a master form: search text, group choice, "Alle" and filter buttons, the letter column
// "A" .. "Z" / "Alle" and the grid over a window of rows; the form shows the current row's record in full.
// Moving to another row first stores a record being edited, as leaving a row does; a refused save keeps
// the grid on the record being edited.
class TStammdatenListe : public QObject {
    Q_OBJECT
public:
    struct TNamen {
        const char* suche;         // the search field ("ed_artikelsuche")
        const char* suchText;      // its caption
        const char* gruppe;        // the group choice ("ed_artikelgruppe")
        const char* gruppenText;   // its caption
        const char* alle;          // the "Alle" button
        const char* grid;          // the grid
    };
    TStammdatenListe(QWidget* form, TSqlWindowModel* model, const TNamen& namen);

    QWidget* Widget = nullptr;  // the whole list side
    QLineEdit* Suche = nullptr;
    QComboBox* Gruppe = nullptr;
    QPushButton* Alle = nullptr;
    QPushButton* Filter = nullptr;
    QWidget* Buchstabenleiste = nullptr;  // pnl_filter
    QList<QPushButton*> Buchstaben;       // F1 .. F26, Falle
    TFensterGrid* Grid = nullptr;
    QVBoxLayout* Grids = nullptr;  // where the form adds the grids of its other pages

    // Whether the record is being edited, and storing it (false when the save was refused; errors pass on).
    std::function<bool()> Bearbeitet;
    std::function<bool()> Speichern;
    // Shows the record of this key in full (empty: none).
    std::function<void(const QVariantList& key)> Lesen;

    // Fills the group choice from a list with the pseudo group first, keeping the choice made.
    void LadeGruppen(TDataSet& liste, const QString& nummer, const QString& name);
    // The group chosen, kAlleGruppen without a choice.
    int GewaehlteGruppe() const;
    // A letter button: the search text becomes the letter (tag 1 .. 26) or empty (27).
    void Buchstabe(int tag);
    // "Alle": no text (without a search of its own) and the pseudo group "Alle Gruppen".
    void Zuruecksetzen();
    // Reads the rows anew and shows the record with this key, else row `ersatz` (-1: the same row).
    void Aktualisieren(const QVariantList& key, int ersatz = -1);
    int AktuelleZeile() const { return m_zeile; }

Q_SIGNALS:
    // The search text changed or a group was chosen.
    void SucheGeaendert();

private:
    void ZeileGewechselt(int row);

    TSqlWindowModel* m_model = nullptr;
    bool m_wechselt = false;
    int m_zeile = -1;
};

// The frame of a master form. Whichever way it closes (button, window, Escape) runs Schliessen once. The
// form sees the keys of its controls first (F2, F4, F6, F8): FunktionsTaste answers whether it took one.
class TStammdatenDialog : public QDialog {
    Q_OBJECT
public:
    explicit TStammdatenDialog(QWidget* parent = nullptr);

    // The row of record buttons: navigator, new, apply, delete, cancel, hand-over (hidden), help, close.
    struct TSatzKnoepfe {
        TDatenNavigator* nav = nullptr;
        QPushButton* neu = nullptr;
        QPushButton* uebernehmen = nullptr;
        QPushButton* loeschen = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* uebergeben = nullptr;
        QPushButton* help = nullptr;
        QPushButton* close = nullptr;
    };

protected:
    QWidget* BaueSatzKnoepfe(const QString& neu, const QString& loeschen, const QString& uebergeben, TSatzKnoepfe& k);
    // A record button whose caption follows the page keeps room for the longest, so turning to a page never
    // squeezes the row of buttons.
    static void PlatzFuerBeschriftungen(QPushButton* knopf, const QStringList& beschriftungen);
    virtual void Schliessen() = 0;
    virtual bool FunktionsTaste(int key) = 0;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EinmalSchliessen();
    bool m_geschlossen = false;
};
