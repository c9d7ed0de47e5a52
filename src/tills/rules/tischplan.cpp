/*
 * Holds the floor plan's decisions as free functions that keep no state: they limit drags, search
 * a free place, check typed table numbers and take a table for the till. All but
 * HoleTischFuerKasse work on their arguments alone; that one goes to the database, reading the row
 * first and then locking it.
 */
#include "tills/rules/tischplan.h"

#include <algorithm>

int PlanPosition(int gespeichert) { return gespeichert > 0 && gespeichert < 3000 ? gespeichert : 0; }

QPoint ZiehKachel(const QPoint& pos, const QPoint& delta, const QSize& form) {
    int top = std::max(pos.y() + delta.y(), 2);
    int left = std::max(pos.x() + delta.x(), 0);
    // The right limit works on the left after the drag: on a form 800 wide, 700 dragged by 50
    // gives 750, and 750 + 133 exceeds 800, so the tile stops at 667.
    if (form.width() < left + 133)
        left = form.width() - 133;
    if (form.height() < top + 155)
        top = form.height() - 155;
    return {left, top};
}

QPoint ZiehBild(const QPoint& pos, const QPoint& delta) {
    return {std::max(pos.x() + delta.x(), 0), std::max(pos.y() + delta.y(), 2)};
}

QPoint FreieKachelPosition(const QList<QRect>& belegt, const QSize& raum) {
    constexpr int kAbstand = 8;
    // Places lie 83 apart across (75 + 8) and 95 down (87 + 8). A room 165 wide has two per row,
    // at x = 7 and 90, since 90 + 75 just fits.
    for (int y = kKachelStart.y(); y + kKachelGroesse.height() <= raum.height(); y += kKachelGroesse.height() + kAbstand)
        for (int x = kKachelStart.x(); x + kKachelGroesse.width() <= raum.width(); x += kKachelGroesse.width() + kAbstand) {
            const QRect platz(QPoint(x, y), kKachelGroesse);
            if (std::none_of(belegt.begin(), belegt.end(), [&platz](const QRect& r) { return r.intersects(platz); }))
                return platz.topLeft();
        }
    return kKachelStart;
}

TTischnummerPruefung PruefeTischnummer(const QString& text) {
    TTischnummerPruefung p;
    bool ok = false;
    // toInt leaves 0 for text that is no integer, but a number out of range stays in Nummer, so
    // callers must ask Ok() before using it.
    p.Nummer = text.trimmed().toInt(&ok);
    if (!ok)
        p.Meldung = kKeineGueltigeTischnummer;
    else if (p.Nummer < 1 || p.Nummer > kHoechsteTischnummer)
        p.Meldung = kTischnummerBereich;
    return p;
}

TNeuesObjektPruefung PruefeNeuesObjekt(const QString& nummerText, bool typGewaehlt) {
    TNeuesObjektPruefung p;
    bool ok = false;
    p.Nummer = nummerText.trimmed().toInt(&ok);
    if (!ok) {
        p.Meldung = kKeineGueltigeNeueTischnummer;
    } else if (!typGewaehlt) {
        p.Meldung = kTischtypWaehlen;
        // Only the missing type moves the focus away from the number field.
        p.FokusNummer = false;
    } else if (p.Nummer < 1 || p.Nummer > kHoechsteTischnummer) {
        p.Meldung = kTischnummerBereich;
    }
    return p;
}

TTischSperre HoleTischFuerKasse(int tischnummer, const QSqlDatabase& db, const QString& arbeitsplatz,
                                const std::function<void()>& nachDemLesen) {
    TGastroObjektDaten daten;
    ReadGastroObjektDaten(tischnummer, daten, db);
    if (!daten.Gefunden)
        return TTischSperre::Geholt;  // a row deleted meanwhile: nothing to lock, the till opens as without locks
    if (daten.Gesperrt)
        return TTischSperre::Gesperrt;
    if (nachDemLesen)
        nachDemLesen();
    // the record may be stale by now: only the conditional statement decides
    return LockTisch(tischnummer, db, arbeitsplatz) ? TTischSperre::Geholt : TTischSperre::Gesperrt;
}
