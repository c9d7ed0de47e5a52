#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TDataSet;

// The kitchen and bar monitors without their windows: which lines a monitor lists, when it reads them again
// and how a cook or barkeeper marks a line done. A monitor may run on any workstation; it learns of changes
// only through the change stamps of the Aenderungen row and writes only through the database.

// `Erledigt` of an order line: new, or marked done on a monitor. 1 occurs only in the monitors' heading rows.
enum TErledigtStatus { esOffen = 0, esErledigt = 2 };

enum class TMonitorArt { Kueche, Schank };

// "Bestellungen Tisch Nr.: <n>", the heading of one round of a table.
QString MonitorGruppenText(int tischnummer);
// The kitchen note as the monitor shows it: its first 50 characters.
QString MonitorInfoText(const QString& kuechenInfo);

// The current change stamp of the kind (invalid when the stamp row is missing).
QDateTime GetZeitStempelMonitor(TMonitorArt art, const QSqlDatabase& db = MainDb());

// The line as the monitor read it.
struct TMonitorZeile {
    int Tischnummer = 0;
    int Position_X = -1;
    QVariant ZeitStempel;  // as read, so it compares equal to the stored value on every database
};

// Marks the line done when it is still there as the monitor showed it: the same table, number and round,
// still open, still of this kind and still ordered (a line moved, settled or marked by another monitor
// meanwhile is left alone). Stamps the kind so every other monitor reloads; the stamp always moves on, also
// when the clock gives the stamp already stored. True when this call marked the line.
bool MarkiereMonitorZeileErledigt(TMonitorArt art, const TMonitorZeile& zeile, const QSqlDatabase& db = MainDb());

// One monitor's list: the restaurant data module's query of its kind, the last stamp seen and the current
// line. The window above it only shows the rows and forwards the buttons and the timer.
class TMonitorListe {
public:
    TMonitorListe(TMonitorArt art, TDataSet* liste);

    TMonitorArt Art() const { return m_art; }
    TDataSet* Liste() const { return m_liste; }
    // The opening: the stamp of the moment is the last one seen, then the list is read.
    void Oeffnen(const QSqlDatabase& db = MainDb());
    void Schliessen();
    // One poll: reads the list again only when the stamp differs from the last one seen (true then); an
    // unchanged stamp touches nothing, so the current line and the scroll position stay.
    bool Pruefen();
    // Marks the current line done and reads the list again. A heading row changes nothing (false, no read).
    bool ErledigtMarkieren();

    const QDateTime& LetzterZeitStempel() const { return m_letzterZeitStempel; }
    // Heading rows carry Flag 1; the text is the heading of the row's table.
    bool IstGruppenZeile(int row) const;
    // A field of a row of the list (null outside it).
    QVariant Wert(int row, const QString& feld) const;
    int Ladungen() const { return m_ladungen; }

private:
    // Reads the stamp, then the list, standing on the same line again when it is still listed, else on the
    // row of the same number.
    void NeuLaden();

    TMonitorArt m_art;
    TDataSet* m_liste;
    QSqlDatabase m_db;
    QDateTime m_letzterZeitStempel;
    int m_ladungen = 0;
};
