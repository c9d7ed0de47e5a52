#include "tills/retail/zahlungsartaendern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "masterdata/kundenhistorie.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/tse_dienst.h"

namespace {

QString ZumAendern(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// The cash book keeps a credit note as cash (it counts in the cash level), as its posting stored it.
int KassenbuchArt(int zahlungsart) { return zahlungsart == 5 ? 0 : zahlungsart; }

struct TBelegStand {
    int Zeilen = 0;
    bool Signiert = false;
    bool Abgerechnet = false;
    bool AndereArt = false;
    bool Storno = false;
};

// The receipt's rows, locked until the transaction ends: a second workstation changing or closing it waits.
TBelegStand LeseBelegGesperrt(const TStornoQuelle& q, int alt, const QSqlDatabase& db) {
    TQuery z(db, QStringLiteral("select ID_Barverkaufspositionen, Zahlungsart, Status, JWSSignatur, Hinweis from Barverkaeufe where "
                                "Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf") +
                     ZumAendern(db));
    z.Param(QStringLiteral("pfirma"), q.Firma).Param(QStringLiteral("pperiode"), q.Periode).Param(QStringLiteral("pbarverkauf"), q.Nummer).Open();
    TBelegStand s;
    for (; !z.Eof(); z.Next()) {
        ++s.Zeilen;
        s.Signiert = s.Signiert || !IstUnsigniert(z.AsString(QStringLiteral("JWSSignatur")));
        s.Abgerechnet = s.Abgerechnet || z.AsInteger(QStringLiteral("Status")) != 0;
        s.AndereArt = s.AndereArt || z.AsInteger(QStringLiteral("Zahlungsart")) != alt;
        s.Storno = s.Storno || z.AsString(QStringLiteral("Hinweis")).startsWith(QLatin1String("Storno"));
    }
    return s;
}

bool IstStorniert(const TStornoQuelle& q, const QSqlDatabase& db) {
    TQuery s(db, QStringLiteral("select count(*) as N from Barverkaeufe where Firma = :pfirma and Periode_bv = :pperiode and "
                                "Hinweis = :phinweis"));
    s.Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("phinweis"), QString(kStornoHinweis + QString::number(q.Nummer)))
        .Open();
    return s.AsInteger(QStringLiteral("N")) > 0;
}

// In place: the receipt's rows and, with the cash book on, its cash-book rows, each update naming the kind it
// expects and changing exactly the rows read under the lock.
void AendereUnsigniert(const TStornoQuelle& q, int alt, int neu, int zeilen, bool kassenbuch, TZahlungsartWechsel& w,
                       const QSqlDatabase& db) {
    TQuery u(db, QStringLiteral("update Barverkaeufe set Zahlungsart = :pzahlungsart where Firma = :pfirma and Periode_bv = :pperiode "
                                "and Barverkauf_nr = :pbarverkauf and Zahlungsart = :palt and Status = 0"));
    u.Param(QStringLiteral("pzahlungsart"), neu)
        .Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), q.Nummer)
        .Param(QStringLiteral("palt"), alt);
    if (u.ExecSQL() != zeilen)
        throw ETestException(kZahlungsartVeraltet);
    w.Zeilen = zeilen;
    // Between cash and a credit note the cash book has nothing to change.
    if (!kassenbuch || KassenbuchArt(alt) == KassenbuchArt(neu))
        return;
    const QString beleg = QString::number(q.Nummer);
    TQuery k(db, QStringLiteral("select ID_Kassenbuch from KassenbuchShop where Firma = :pfirma and Periode = :pperiode and "
                                "Belegnummer = :pbarverkauf and Zahlungsart = :palt") +
                     ZumAendern(db));
    k.Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), beleg)
        .Param(QStringLiteral("palt"), KassenbuchArt(alt))
        .Open();
    int buchungen = 0;
    for (; !k.Eof(); k.Next())
        ++buchungen;
    TQuery ku(db, QStringLiteral("update KassenbuchShop set Zahlungsart = :pzahlungsart where Firma = :pfirma and Periode = :pperiode "
                                 "and Belegnummer = :pbarverkauf and Zahlungsart = :palt"));
    ku.Param(QStringLiteral("pzahlungsart"), KassenbuchArt(neu))
        .Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), beleg)
        .Param(QStringLiteral("palt"), KassenbuchArt(alt));
    if (ku.ExecSQL() != buchungen)
        throw ETestException(kZahlungsartVeraltet);
    w.Kassenbuchzeilen = buchungen;
}

bool JaGeantwortet(const QString& caption, const QString& text) {
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.caption = caption;
    frage.text = text;
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    return Prompts().Ask(frage).result == mrYes;
}

} // namespace

QString NachdruckFormat(int kunde, bool abfragen) {
    if (kunde == 0 || !abfragen)
        return QStringLiteral("BON");
    return JaGeantwortet(kA4Titel, kA4Frage) ? QStringLiteral("A4") : QStringLiteral("BON");
}

TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TStornoLage& lage, const QDateTime& zeit,
                                       const QSqlDatabase& db, std::array<qint64, 2>* tseTransaktionen) {
    if (neu < 0 || neu > 6)
        throw ETestException(QStringLiteral("Ungültige Zahlungsart %1!").arg(neu));
    TZahlungsartWechsel w;
    if (neu == alt)
        return w;
    TTransaktion t(db);
    const TBelegStand s = LeseBelegGesperrt(quelle, alt, db);
    if (s.Zeilen == 0)
        throw ETestException(QStringLiteral("Der Beleg %1 wurde nicht gefunden!").arg(quelle.Nummer));
    if (s.Abgerechnet || s.AndereArt)
        throw ETestException(kZahlungsartVeraltet);
    if (s.Storno)
        throw ETestException(kZahlungsartStornobeleg);
    // The storno keeps the kind of the receipt it cancels; a changed kind would split the pair across kinds.
    if (IstStorniert(quelle, db))
        throw ETestException(kBereitsStorniert);
    w.Geaendert = true;
    if (s.Signiert) {
        if (lage.E.Rksv.sw_rksv2017 && !lage.Fiskal.KarteAktiv)
            throw ETestException(QStringLiteral("Fehlerhafter Kartenleser oder Karte!"));
        w.Signiert = true;
        w.Storno = SchreibeBarverkaufStorno(quelle, zeit, lage, db, tseTransaktionen ? &(*tseTransaktionen)[0] : nullptr);
        w.Neu = SchreibeBarverkaufNeu(quelle, neu, zeit, lage, db, tseTransaktionen ? &(*tseTransaktionen)[1] : nullptr);
    } else {
        AendereUnsigniert(quelle, alt, neu, s.Zeilen, lage.E.Kassenbuch.sw_kassenbuch, w, db);
    }
    t.Commit();
    return w;
}

bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TStornoLage& lage, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db) {
    if (!Session().UserRights[brKassenTagesabrechnungen]) {
        ShowMessage(kZahlungsartKeinRecht);
        return false;
    }
    if (!JaGeantwortet(QString(), kZahlungsartFrage))
        return false;
    const int neu = wahl(alt);
    if (neu == alt)
        return false;
    TZahlungsartWechsel w;
    std::array<qint64, 2> tse{-1, -1};
    if (!RunInTransaction(db, QStringLiteral("Zahlungsart ändern"), [&] { w = AendereZahlungsart(quelle, alt, neu, lage, Now(), db, &tse); })) {
        for (const qint64 nummer : tse)
            ProtokolliereTseOhneBeleg(nummer, QStringLiteral("Zahlungsart ändern"));
        return false;
    }
    const QString von = ArtZahlungText(alt), nach = ArtZahlungText(neu);
    if (w.Signiert)
        WriteProtokoll(ProtokollText(QStringLiteral("Zahlungsart BON Nr. %1 %2 -> %3: Storno Nr. %4, neuer BON Nr. %5")
                                         .arg(quelle.Nummer)
                                         .arg(von, nach)
                                         .arg(w.Storno.Nummer)
                                         .arg(w.Neu.Nummer)));
    else
        WriteProtokoll(ProtokollText(QStringLiteral("Zahlungsart BON Nr. %1 geändert: %2 -> %3").arg(quelle.Nummer).arg(von, nach)));
    return true;
}
