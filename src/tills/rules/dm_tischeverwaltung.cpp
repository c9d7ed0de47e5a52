#include "tills/rules/dm_tischeverwaltung.h"

#include "core/data/query.h"
#include "core/startup.h"

RV_INSTANZ(Tdm_tischeverwaltung, dm_tischeverwaltung);

Tdm_tischeverwaltung::Tdm_tischeverwaltung(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm_tischeverwaltung"));
}

QList<TGastroObjektZeile> Tdm_tischeverwaltung::tbl_tische(const QSqlDatabase& db) const {
    QList<TGastroObjektZeile> out;
    TQuery q(db, QStringLiteral("select Tischnummer, Ort, XPosition, YPosition, XPositionMobile, YPositionMobile, ID_TypNr, Titel, "
                                "Gesperrt, GuthabenAktiv, Guthaben from GastroObjekte order by Tischnummer"));
    for (q.Open(); !q.Eof(); q.Next()) {
        TGastroObjektZeile z;
        z.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        z.Ort = q.AsInteger(QStringLiteral("Ort"));
        z.XPosition = q.AsInteger(QStringLiteral("XPosition"));
        z.YPosition = q.AsInteger(QStringLiteral("YPosition"));
        z.XPositionMobile = q.AsInteger(QStringLiteral("XPositionMobile"));
        z.YPositionMobile = q.AsInteger(QStringLiteral("YPositionMobile"));
        z.ID_TypNr = q.AsInteger(QStringLiteral("ID_TypNr"));
        z.Titel = q.AsString(QStringLiteral("Titel"));
        z.Gesperrt = q.AsInteger(QStringLiteral("Gesperrt")) == 1;
        z.GuthabenAktiv = q.AsInteger(QStringLiteral("GuthabenAktiv")) > 0;
        z.Guthaben = q.AsFloat(QStringLiteral("Guthaben"));
        out << z;
    }
    return out;
}

QList<TGastroObjektTyp> Tdm_tischeverwaltung::tbl_tischtypen(const QSqlDatabase& db) const {
    QList<TGastroObjektTyp> out;
    TQuery q(db, QStringLiteral("select ID_TypNr, Bezeichnung, Bild from GastroObjektTypen order by ID_TypNr"));
    for (q.Open(); !q.Eof(); q.Next())
        out << TGastroObjektTyp{q.AsInteger(QStringLiteral("ID_TypNr")), q.AsString(QStringLiteral("Bezeichnung")),
                                q.AsInteger(QStringLiteral("Bild"))};
    return out;
}

void Tdm_tischeverwaltung::qry_gastroposdel(int ptischnummer, const QSqlDatabase& db) const {
    TQuery(db, QStringLiteral("delete from GastroPositionen where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("ptischnummer"), ptischnummer)
        .ExecSQL();
}

TTischGestartet Tdm_tischeverwaltung::qry_TischGestartet(int ptischnummer, const QSqlDatabase& db) const {
    TQuery q(db, QStringLiteral("select StartZeitUnix, Transaktionsnummer from GastroObjekte where Tischnummer = :ptischnummer"));
    q.Param(QStringLiteral("ptischnummer"), ptischnummer).Open();
    TTischGestartet t;
    if (q.IsEmpty())
        return t;
    t.Gefunden = true;
    t.StartZeitUnix = q.AsLargeInt(QStringLiteral("StartZeitUnix"));
    t.Transaktionsnummer = q.AsLargeInt(QStringLiteral("Transaktionsnummer"));
    return t;
}

void Tdm_tischeverwaltung::qry_updatetischstart(qint64 pStartZeitUnix, qint64 pTransaktionsnummer, int ptischnummer,
                                                const QSqlDatabase& db) const {
    // both numbers travel as 64-bit values: a TSE's counters and Unix times outgrow 32 bits
    TQuery(db, QStringLiteral("update GastroObjekte set StartZeitUnix = :pStartZeitUnix, Transaktionsnummer = :pTransaktionsnummer "
                              "where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("pStartZeitUnix"), QVariant::fromValue<qint64>(pStartZeitUnix))
        .Param(QStringLiteral("pTransaktionsnummer"), QVariant::fromValue<qint64>(pTransaktionsnummer))
        .Param(QStringLiteral("ptischnummer"), ptischnummer)
        .ExecSQL();
}

QList<TReservierungsMarken> Tdm_tischeverwaltung::qry_reservierungendestages(const QDate& ptag, const QSqlDatabase& db) const {
    // the day as a range, so a day stored with a time of day still belongs to it
    TQuery q(db, QStringLiteral("select r.Tisch, r.Stunde1, r.Stunde2 from Reservierungen r, GastroObjekte g "
                                "where r.Tag >= :pvon and r.Tag < :pbis and g.Tischnummer = r.Tisch order by r.Tisch"));
    q.Param(QStringLiteral("pvon"), ptag.startOfDay()).Param(QStringLiteral("pbis"), ptag.addDays(1).startOfDay());
    QList<TReservierungsMarken> out;
    for (q.Open(); !q.Eof(); q.Next())
        out << TReservierungsMarken{q.AsInteger(QStringLiteral("Tisch")), q.AsInteger(QStringLiteral("Stunde1")) > 0,
                                    q.AsInteger(QStringLiteral("Stunde2")) > 0};
    return out;
}

void Tdm_tischeverwaltung::AppendGastroObjekt(int tischnummer, int ort, const TGastroObjektTyp& typ, const QSqlDatabase& db) const {
    TQuery(db, QStringLiteral("insert into GastroObjekte (Tischnummer, Ort, XPosition, YPosition, XPositionMobile, YPositionMobile, "
                              "ID_TypNr, Titel, Gesperrt, Geblockt, GuthabenAktiv, Guthaben) "
                              "values (:pnr, :port, 0, 0, 0, 0, :ptyp, :ptitel, 0, 0, 0, 0)"))
        .Param(QStringLiteral("pnr"), tischnummer)
        .Param(QStringLiteral("port"), ort)
        .Param(QStringLiteral("ptyp"), typ.ID_TypNr)
        .Param(QStringLiteral("ptitel"), typ.Bezeichnung)
        .ExecSQL();
}

void Tdm_tischeverwaltung::SaveTischPosition(int tischnummer, int xPosition, int yPosition, const QSqlDatabase& db) const {
    TQuery(db, QStringLiteral("update GastroObjekte set XPosition = :px, YPosition = :py where Tischnummer = :ptischnummer"))
        .Param(QStringLiteral("px"), xPosition)
        .Param(QStringLiteral("py"), yPosition)
        .Param(QStringLiteral("ptischnummer"), tischnummer)
        .ExecSQL();
}
