#include "tills/layout/kassenlayout.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"

ELayoutVeraltet::ELayoutVeraltet()
    : ETestException(QStringLiteral("Die Schaltflächen wurden inzwischen an einem anderen Arbeitsplatz geändert.\r\r"
                                     "Die Seite wird neu geladen, versuchen sie es bitte nochmals.")) {}

TKassenLayout::TKassenLayout(const QSqlDatabase& db) : m_db(db) {}

QString TKassenLayout::SperrName() { return QStringLiteral("Kassenlayout"); }

void TKassenLayout::Sperren(const QSqlDatabase& db) {
    // SQLite: the transaction's BEGIN IMMEDIATE holds the file's write lock already. On a server the key
    // lock of a name that no table uses serialises the layout's writers and nothing else.
    LockKeyTable(db, SperrName());
}

namespace {
QList<TLayoutKnopf> Artikelknoepfe(TQuery& q, const QString& slotSpalte, bool bilder) {
    QList<TLayoutKnopf> seite;
    for (q.Open(); !q.Eof(); q.Next()) {
        TLayoutKnopf k;
        k.Slot = q.AsInteger(slotSpalte);
        k.Text = KnopfText(q);
        k.Hint = q.AsString(QStringLiteral("Artikel"));
        k.Farbe = q.AsInteger(QStringLiteral("ButtonFarbe"));
        FillArtikelDatenX(k.Daten, q);
        if (bilder)
            k.Bild = KassenBildPfad(q);
        seite << k;
    }
    return seite;
}

// Runs one command in a transaction of its own (or joins the caller's) under the layout's lock.
template <class F>
void Befehl(const QSqlDatabase& db, F&& arbeit) {
    TTransaktion t(db);
    TKassenLayout::Sperren(db);
    arbeit();
    t.Commit();
}
} // namespace

QList<TLayoutKnopf> TKassenLayout::LoadGruppen() const {
    // The key last: two groups on one slot sort the same way on every database.
    TQuery q(m_db, QStringLiteral("select Artikelgruppe, Name_AG, Reihenfolge from Artikelgruppen where IstKassaGruppe = 1 "
                                  "and Reihenfolge between 1 and :pbis order by Reihenfolge, Name_AG, Artikelgruppe"));
    q.Param(QStringLiteral("pbis"), kLayoutGruppen);
    QList<TLayoutKnopf> seite;
    for (q.Open(); !q.Eof(); q.Next()) {
        TLayoutKnopf k;
        k.Slot = q.AsInteger(QStringLiteral("Reihenfolge"));
        k.Text = q.AsString(QStringLiteral("Name_AG"));
        k.Hint = QString::number(q.AsInteger(QStringLiteral("Artikelgruppe")));
        seite << k;
    }
    return seite;
}

QList<TLayoutKnopf> TKassenLayout::LoadArtikel(int vonGruppe, int bisGruppe, bool bilder) const {
    TQuery q(m_db, QStringLiteral("select * from Artikelstamm where Artikelgruppe between :pvonartikelgruppe and "
                                  ":pbisartikelgruppe and IstKassaArtikel = 1 and ReihenfolgeInGruppe between 1 and :pbis "
                                  "order by ReihenfolgeInGruppe, Suchbegriff, Artikel"));
    q.Param(QStringLiteral("pvonartikelgruppe"), vonGruppe)
        .Param(QStringLiteral("pbisartikelgruppe"), bisGruppe)
        .Param(QStringLiteral("pbis"), kLayoutArtikel);
    return Artikelknoepfe(q, QStringLiteral("ReihenfolgeInGruppe"), bilder);
}

QList<TLayoutKnopf> TKassenLayout::LoadFavoriten(bool bilder) const {
    TQuery q(m_db, QStringLiteral("select * from Artikelstamm where IstFavorit = 1 and Favoritenreihenfolge between 1 and :pbis "
                                  "and IstKassaArtikel = 1 order by Favoritenreihenfolge, Suchbegriff, Artikel"));
    q.Param(QStringLiteral("pbis"), kLayoutArtikel);
    return Artikelknoepfe(q, QStringLiteral("Favoritenreihenfolge"), bilder);
}

void TKassenLayout::Deaktiviere(const QString& sql, const QString& param, const QVariant& wert, int slot) {
    TQuery q(m_db, sql);
    q.Param(param, wert).Param(QStringLiteral("pslot"), slot);
    if (q.ExecSQL() != 1)
        throw ELayoutVeraltet();
}

static const QString kGruppeDeaktivieren = QStringLiteral(
    "update Artikelgruppen set Reihenfolge = -1 where Artikelgruppe = :partikelgruppe and Reihenfolge = :pslot");

void TKassenLayout::GruppeEntfernen(int slot, int gruppe) {
    Befehl(m_db, [&] { Deaktiviere(kGruppeDeaktivieren, QStringLiteral("partikelgruppe"), gruppe, slot); });
}

void TKassenLayout::GruppenSchaltflaecheEinfuegen(int slot) {
    Befehl(m_db, [&] {
        TQuery weiter(m_db, QStringLiteral("update Artikelgruppen set Reihenfolge = Reihenfolge + 1 "
                                           "where Reihenfolge >= :pluecke and IstKassaGruppe = 1"));
        weiter.Param(QStringLiteral("pluecke"), slot).ExecSQL();
        TQuery drueber(m_db, QStringLiteral("update Artikelgruppen set Reihenfolge = -1 where Reihenfolge > :pletzte "
                                            "and IstKassaGruppe = 1"));
        drueber.Param(QStringLiteral("pletzte"), kLayoutGruppen).ExecSQL();
    });
}

void TKassenLayout::GruppenSchaltflaecheEntfernen(int slot, int gruppe) {
    Befehl(m_db, [&] {
        if (gruppe != -1)
            Deaktiviere(kGruppeDeaktivieren, QStringLiteral("partikelgruppe"), gruppe, slot);
        TQuery zurueck(m_db, QStringLiteral("update Artikelgruppen set Reihenfolge = Reihenfolge - 1 "
                                            "where Reihenfolge > :pluecke and IstKassaGruppe = 1"));
        zurueck.Param(QStringLiteral("pluecke"), slot).ExecSQL();
    });
}

bool TKassenLayout::GruppeAufSlot(int gruppe, int slot) {
    int geaendert = 0;
    Befehl(m_db, [&] {
        // Counted by a read: MySQL counts an update that leaves the value as it was as no row.
        TQuery da(m_db, QStringLiteral("select count(*) as N from Artikelgruppen where Artikelgruppe = :partikelgruppe"));
        geaendert = da.Param(QStringLiteral("partikelgruppe"), gruppe).Open().AsInteger(QStringLiteral("N"));
        TQuery q(m_db, QStringLiteral("update Artikelgruppen set Reihenfolge = :pslot where Artikelgruppe = :partikelgruppe"));
        q.Param(QStringLiteral("pslot"), slot).Param(QStringLiteral("partikelgruppe"), gruppe).ExecSQL();
    });
    return geaendert > 0;
}

static QString SlotSpalte(bool favoriten) {
    return favoriten ? QStringLiteral("Favoritenreihenfolge") : QStringLiteral("ReihenfolgeInGruppe");
}

static bool IstArtikel(const QString& artikel) { return !artikel.isEmpty() && artikel != QLatin1String("-1"); }

void TKassenLayout::ArtikelEntfernen(int slot, const QString& artikel, bool favoriten) {
    if (!IstArtikel(artikel))
        return;
    const QString spalte = SlotSpalte(favoriten);
    Befehl(m_db, [&] {
        Deaktiviere(QStringLiteral("update Artikelstamm set ") + spalte + QStringLiteral(" = -1 where Artikel = :partikel and ") +
                        spalte + QStringLiteral(" = :pslot"),
                    QStringLiteral("partikel"), artikel, slot);
    });
}

namespace {
void ArtikelVerschieben(const QSqlDatabase& db, int slot, int gruppe, bool favoriten, bool weiter) {
    const QString sql = QStringLiteral("update Artikelstamm set %1 = %1 %2 1 where %1 %3 :pluecke and IstKassaArtikel = 1 and %4")
                            .arg(SlotSpalte(favoriten), weiter ? QStringLiteral("+") : QStringLiteral("-"),
                                 weiter ? QStringLiteral(">=") : QStringLiteral(">"),
                                 favoriten ? QStringLiteral("IstFavorit = 1") : QStringLiteral("Artikelgruppe = :pgruppe"));
    TQuery q(db, sql);
    q.Param(QStringLiteral("pluecke"), slot);
    if (!favoriten)
        q.Param(QStringLiteral("pgruppe"), gruppe);
    q.ExecSQL();
}
} // namespace

void TKassenLayout::ArtikelSchaltflaecheEinfuegen(int slot, int gruppe, bool favoriten) {
    Befehl(m_db, [&] {
        ArtikelVerschieben(m_db, slot, gruppe, favoriten, true);
        // Only the group pages are cut at the last button, also after a shift of the favourites.
        TQuery drueber(m_db, QStringLiteral("update Artikelstamm set ReihenfolgeInGruppe = -1 where ReihenfolgeInGruppe > :pletzte "
                                            "and IstKassaArtikel = 1"));
        drueber.Param(QStringLiteral("pletzte"), kLayoutArtikel).ExecSQL();
    });
}

void TKassenLayout::ArtikelSchaltflaecheEntfernen(int slot, const QString& artikel, int gruppe, bool favoriten) {
    const QString spalte = SlotSpalte(favoriten);
    Befehl(m_db, [&] {
        if (IstArtikel(artikel))
            Deaktiviere(QStringLiteral("update Artikelstamm set ") + spalte +
                            QStringLiteral(" = -1 where Artikel = :partikel and ") + spalte + QStringLiteral(" = :pslot"),
                        QStringLiteral("partikel"), artikel, slot);
        ArtikelVerschieben(m_db, slot, gruppe, favoriten, false);
    });
}

bool TKassenLayout::ArtikelAufSlot(const QString& artikel, int slot, bool favoriten) {
    int geaendert = 0;
    Befehl(m_db, [&] {
        TQuery da(m_db, QStringLiteral("select count(*) as N from Artikelstamm where Artikel = :partikel"));
        geaendert = da.Param(QStringLiteral("partikel"), artikel).Open().AsInteger(QStringLiteral("N"));
        TQuery q(m_db, QStringLiteral("update Artikelstamm set ") + SlotSpalte(favoriten) +
                           QStringLiteral(" = :pslot where Artikel = :partikel"));
        q.Param(QStringLiteral("pslot"), slot).Param(QStringLiteral("partikel"), artikel).ExecSQL();
    });
    return geaendert > 0;
}
