#pragma once

#include "core/data/database.h"
#include "core/exceptions.h"
#include "tills/rules/kassenknoepfe.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The till button layout: which till group sits on which group button (Artikelgruppen.Reihenfolge), which
// till article on which button of its group's page (Artikelstamm.ReihenfolgeInGruppe) and which favourite
// on which button of the favourites page (Artikelstamm.Favoritenreihenfolge). -1 takes a row off the layout;
// 0 and numbers above the last button are shown nowhere. The tills only read these columns; the layout
// editor arranges them through this class, which needs no window.
//
// Every command is one transaction that takes the layout's write lock before it reads or writes, so two
// editors (on one or two workstations) shifting one page never interleave, and a failure or a killed
// process leaves the layout as it was before the command. A command that takes an occupant off a slot names
// the slot it expects the occupant on: when another editor has moved it meanwhile, nothing is written and
// ELayoutVeraltet asks the editor to read its page anew.

constexpr int kLayoutGruppen = 60;  // bg_1 .. bg_60
constexpr int kLayoutArtikel = 84;  // b_1 .. b_84
// The page group the article dialog is handed for the favourites page.
constexpr int kLayoutFavoriten = -17;

// The page on the screen no longer matches the database (another editor changed it).
class ELayoutVeraltet : public ETestException {
public:
    ELayoutVeraltet();
};

// One occupied button of a page, in the order of the page query (the tills' button record, here with the
// slot itself): a later button of the same slot takes the place of an earlier one.
using TLayoutKnopf = TKnopfBelegung;

class TKassenLayout {
public:
    explicit TKassenLayout(const QSqlDatabase& db = MainDb());

    // The pages. Groups: the till groups on slots 1..60, in the order "Reihenfolge, Name_AG".
    QList<TLayoutKnopf> LoadGruppen() const;
    // The till articles of the groups von .. bis on slots 1..84, in the order "ReihenfolgeInGruppe,
    // Suchbegriff".
    QList<TLayoutKnopf> LoadArtikel(int vonGruppe, int bisGruppe, bool bilder) const;
    // The till favourites on slots 1..84, in the order "Favoritenreihenfolge, Suchbegriff".
    QList<TLayoutKnopf> LoadFavoriten(bool bilder) const;

    // Group buttons. "Gruppe entfernen": group `gruppe`, shown on `slot`, leaves the layout.
    void GruppeEntfernen(int slot, int gruppe);
    // "Schaltfläche einfügen": every till group on `slot` or later moves one slot down; those then past the
    // last button leave the layout.
    void GruppenSchaltflaecheEinfuegen(int slot);
    // "Schaltfläche entfernen": the group shown on `slot` (gruppe, or -1 for an empty button) leaves the
    // layout and every till group after the slot moves one slot up.
    void GruppenSchaltflaecheEntfernen(int slot, int gruppe);
    // The group dialog's close without assignment: the group goes back on the slot; false when it no
    // longer exists.
    bool GruppeAufSlot(int gruppe, int slot);

    // Article buttons of a group's page (`gruppe`) or of the favourites page (`favoriten`).
    // "Artikel entfernen": the article shown on `slot` leaves the page (only that page's column changes).
    void ArtikelEntfernen(int slot, const QString& artikel, bool favoriten);
    // "Schaltfläche einfügen": every till article of the page on `slot` or later moves one slot down; till
    // articles then past the last button of a group's page leave it (favourites keep their number: the
    // tills still show them on a later page).
    void ArtikelSchaltflaecheEinfuegen(int slot, int gruppe, bool favoriten);
    // "Schaltfläche entfernen": the article shown on `slot` (empty or "-1": none) leaves the page and every
    // till article of the page after the slot moves one slot up.
    void ArtikelSchaltflaecheEntfernen(int slot, const QString& artikel, int gruppe, bool favoriten);
    // The article dialog's close without assignment: the article goes back on the slot of the page; false
    // when it no longer exists.
    bool ArtikelAufSlot(const QString& artikel, int slot, bool favoriten);

    // The name of the lock that serialises the layout's commands (also taken by the dialogs' writes).
    static QString SperrName();
    // Takes the layout's write lock in the open transaction.
    static void Sperren(const QSqlDatabase& db);

private:
    void Deaktiviere(const QString& sql, const QString& param, const QVariant& wert, int slot);

    QSqlDatabase m_db;
};
