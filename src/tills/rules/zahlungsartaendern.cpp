#include "tills/rules/zahlungsartaendern.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/rules/prices.h"
#include "core/rules/zahlungsarten.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/tse_dienst.h"

namespace {

QString ZumAendern(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// The kind a receipt's posting keeps in the cash book: the retail till's credit note as cash (it counts in
// the cash level), the restaurant's every kind as it is.
int KassenbuchArt(TKassenbuch buch, int zahlungsart) {
    return IstBarzahlung(buch == TKassenbuch::Shop ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro, zahlungsart) ? 0 : zahlungsart;
}

struct TBelegStand {
    int Zeilen = 0;
    bool Signiert = false;
    bool Abgerechnet = false;
    bool AndereArt = false;
    bool Storno = false;
    double Gesamt = 0;  // the receipt's total, as every row carries it
};

// The receipt's rows, locked until the transaction ends: a second workstation changing or closing it waits.
// The table is one of the program's two receipt tables, never input.
TBelegStand LeseBelegGesperrt(TBonTabelle tabelle, const TStornoQuelle& q, int alt, const QSqlDatabase& db) {
    TQuery z(db, QStringLiteral("select ID_Barverkaufspositionen, Zahlungsart, Status, JWSSignatur, Hinweis, BarBetrag from ") +
                     Tabellenname(tabelle) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf") + ZumAendern(db));
    z.Param(QStringLiteral("pfirma"), q.Firma).Param(QStringLiteral("pperiode"), q.Periode).Param(QStringLiteral("pbarverkauf"), q.Nummer).Open();
    TBelegStand s;
    for (; !z.Eof(); z.Next()) {
        ++s.Zeilen;
        s.Signiert = s.Signiert || !IstUnsigniert(z.AsString(QStringLiteral("JWSSignatur")));
        s.Abgerechnet = s.Abgerechnet || z.AsInteger(QStringLiteral("Status")) != 0;
        s.AndereArt = s.AndereArt || z.AsInteger(QStringLiteral("Zahlungsart")) != alt;
        s.Storno = s.Storno || z.AsString(QStringLiteral("Hinweis")).startsWith(QLatin1String("Storno"));
        s.Gesamt = z.AsFloat(QStringLiteral("BarBetrag"));
    }
    return s;
}

bool IstStorniert(TBonTabelle tabelle, const TStornoQuelle& q, const QSqlDatabase& db) {
    TQuery s(db, QStringLiteral("select count(*) as N from ") + Tabellenname(tabelle) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Hinweis = :phinweis"));
    s.Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("phinweis"), QString(kStornoHinweis + QString::number(q.Nummer)))
        .Open();
    return s.AsInteger(QStringLiteral("N")) > 0;
}

// In place: the receipt's rows and, with the cash book on, its cash-book rows, each update naming the kind it
// expects and changing exactly the rows read under the lock. The restaurant's BarBetrag2 holds the cash
// taken: the total for a cash receipt, 0 for any other.
void AendereUnsigniert(const TStornoQuelle& q, int alt, int neu, const TBelegStand& stand, const TZahlungsartKasse& kasse,
                       TZahlungsartWechsel& w, const QSqlDatabase& db) {
    const bool gastro = kasse.Tabelle == TBonTabelle::BarverkaeufeGastro;
    TQuery u(db, QStringLiteral("update ") + Tabellenname(kasse.Tabelle) + QStringLiteral(" set Zahlungsart = :pzahlungsart") +
                     (gastro ? QStringLiteral(", BarBetrag2 = :pBarBetrag2") : QString()) +
                     QStringLiteral(" where Firma = :pfirma and Periode_bv = :pperiode and Barverkauf_nr = :pbarverkauf and "
                                    "Zahlungsart = :palt and Status = 0"));
    u.Param(QStringLiteral("pzahlungsart"), neu)
        .Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), q.Nummer)
        .Param(QStringLiteral("palt"), alt);
    if (gastro)
        u.Param(QStringLiteral("pBarBetrag2"), IstBarzahlung(TAbrechnungsKasse::Gastro, neu) ? RoundToCents(stand.Gesamt) : 0.0);
    if (u.ExecSQL() != stand.Zeilen)
        throw ETestException(kZahlungsartVeraltet);
    w.Zeilen = stand.Zeilen;
    // Between cash and a credit note the retail cash book has nothing to change.
    const int buchAlt = KassenbuchArt(kasse.Buch, alt), buchNeu = KassenbuchArt(kasse.Buch, neu);
    if (!kasse.Kassenbuch || buchAlt == buchNeu)
        return;
    const QString tabelle = KassenbuchTabelle(kasse.Buch);
    const QString beleg = QString::number(q.Nummer);
    TQuery k(db, QStringLiteral("select ID_Kassenbuch from ") + tabelle +
                     QStringLiteral(" where Firma = :pfirma and Periode = :pperiode and Belegnummer = :pbarverkauf and "
                                    "Zahlungsart = :palt") +
                     ZumAendern(db));
    k.Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), beleg)
        .Param(QStringLiteral("palt"), buchAlt)
        .Open();
    int buchungen = 0;
    for (; !k.Eof(); k.Next())
        ++buchungen;
    TQuery ku(db, QStringLiteral("update ") + tabelle +
                      QStringLiteral(" set Zahlungsart = :pzahlungsart where Firma = :pfirma and Periode = :pperiode and "
                                     "Belegnummer = :pbarverkauf and Zahlungsart = :palt"));
    ku.Param(QStringLiteral("pzahlungsart"), buchNeu)
        .Param(QStringLiteral("pfirma"), q.Firma)
        .Param(QStringLiteral("pperiode"), q.Periode)
        .Param(QStringLiteral("pbarverkauf"), beleg)
        .Param(QStringLiteral("palt"), buchAlt);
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

TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TZahlungsartKasse& kasse,
                                       const QDateTime& zeit, const QSqlDatabase& db, qint64& tseNummer, qint64* stornoTse) {
    if (neu < 0 || neu > 6)
        throw ETestException(QStringLiteral("Ungültige Zahlungsart %1!").arg(neu));
    TZahlungsartWechsel w;
    if (neu == alt)
        return w;
    TTransaktion t(db);
    const TBelegStand s = LeseBelegGesperrt(kasse.Tabelle, quelle, alt, db);
    if (s.Zeilen == 0)
        throw ETestException(QStringLiteral("Der Beleg %1 wurde nicht gefunden!").arg(quelle.Nummer));
    if (s.Abgerechnet || s.AndereArt)
        throw ETestException(kZahlungsartVeraltet);
    if (s.Storno)
        throw ETestException(kZahlungsartStornobeleg);
    // The storno keeps the kind of the receipt it cancels; a changed kind would split the pair across kinds.
    if (IstStorniert(kasse.Tabelle, quelle, db))
        throw ETestException(kBereitsStorniert);
    w.Geaendert = true;
    if (s.Signiert) {
        if (kasse.Rksv && !kasse.KarteBereit)
            throw ETestException(QStringLiteral("Fehlerhafter Kartenleser oder Karte!"));
        w.Signiert = true;
        w.Storno = kasse.Storno(quelle, zeit, db, tseNummer);
        if (stornoTse)
            *stornoTse = tseNummer;
        w.Neu = kasse.Neu(quelle, neu, zeit, db, tseNummer);
    } else {
        AendereUnsigniert(quelle, alt, neu, s, kasse, w, db);
    }
    t.Commit();
    return w;
}

TZahlungsartWechsel AendereZahlungsart(const TStornoQuelle& quelle, int alt, int neu, const TStornoLage& lage, const QDateTime& zeit,
                                       const QSqlDatabase& db) {
    qint64 tseNummer = -1;
    return AendereZahlungsart(quelle, alt, neu, ShopZahlungsartKasse(lage), zeit, db, tseNummer);
}

TZahlungsartKasse ShopZahlungsartKasse(const TStornoLage& lage) {
    TZahlungsartKasse k;
    k.Tabelle = TBonTabelle::Barverkaeufe;
    k.Buch = TKassenbuch::Shop;
    k.Kassenbuch = lage.E.Kassenbuch.sw_kassenbuch;
    k.Rksv = lage.E.Rksv.sw_rksv2017;
    k.KarteBereit = lage.Fiskal.KarteAktiv;
    k.Storno = [lage](const TStornoQuelle& q, const QDateTime& zeit, const QSqlDatabase& db, qint64& tseNummer) {
        return SchreibeBarverkaufStorno(q, zeit, lage, db, &tseNummer);
    };
    k.Neu = [lage](const TStornoQuelle& q, int neu, const QDateTime& zeit, const QSqlDatabase& db, qint64& tseNummer) {
        return SchreibeBarverkaufNeu(q, neu, zeit, lage, db, &tseNummer);
    };
    return k;
}

bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TZahlungsartKasse& kasse, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db, int* bon) {
    if (!JaGeantwortet(QString(), kZahlungsartFrage))
        return false;
    const int neu = wahl(alt);
    if (neu == alt)
        return false;
    TZahlungsartWechsel w;
    // A signed change finishes two TSE transactions, the storno's and the new receipt's. The write logs the
    // last one finished when the change fails; the storno's, when another followed it, is logged here, after
    // the rollback, so that neither is left without a word.
    qint64 stornoTse = -1, letzteTse = -1;
    const bool ok = SpeichereMitTse(db, QStringLiteral("Zahlungsart ändern"), [&](qint64& tseNummer) {
        try {
            w = AendereZahlungsart(quelle, alt, neu, kasse, Now(), db, tseNummer, &stornoTse);
        } catch (...) {
            letzteTse = tseNummer;
            throw;
        }
    });
    if (!ok && stornoTse >= 0 && stornoTse != letzteTse)
        ProtokolliereTseOhneBeleg(stornoTse, QStringLiteral("Zahlungsart ändern"));
    if (kasse.Nachher)
        kasse.Nachher();
    if (!ok)
        return false;
    if (bon)
        *bon = w.Signiert ? w.Neu.Nummer : quelle.Nummer;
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

bool ZahlungsartAendern(const TStornoQuelle& quelle, int alt, const TStornoLage& lage, const std::function<int(int alt)>& wahl,
                        const QSqlDatabase& db, int* bon) {
    if (!Session().UserRights[brKassenTagesabrechnungen]) {
        ShowMessage(kZahlungsartKeinRecht);
        return false;
    }
    return ZahlungsartAendern(quelle, alt, ShopZahlungsartKasse(lage), wahl, db, bon);
}
