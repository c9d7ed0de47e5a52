/*
 * Runs the floor plan's start-up and shut-down as lists of steps and supplies the work for such
 * steps: storing tile places, freeing locks, creating helper articles, writing the phones'
 * settings and checking the fiscal set-up. The start-up undoes its finished steps when one fails,
 * while the shut-down carries on to the end. The other half settles TSE transactions left open: a
 * row in GastroTseOffen marks each one, and at the next start BeendeOffeneTseTransaktionen sends
 * the finish again, stores the order and removes the row in one database transaction.
 */
#include "tills/rules/tischplanstart.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_logbuch.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <arpa/inet.h>
#include <exception>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

QString FehlerText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The TSE's answer to the finish of a transaction it does not hold open (finished before).
constexpr int kTseNichtOffen = 18;

// The order of a finished order transaction as the TSE's own log holds it; none when the log cannot tell.
std::optional<TTseBestellung> BestellungAusTseLog(TKassenTse& tse, const QString& clientId, qint64 nummer, int tisch) {
    // An unreadable log and a log without the finished transaction both end in nullopt, so the
    // caller treats them alike and keeps its note.
    const std::optional<QList<TTseLogTransaktion>> log = TseLogbuchNummer(tse, clientId, nummer);
    if (!log)
        return std::nullopt;
    for (const TTseLogTransaktion& t : *log) {
        // An entry that is still open has no final signature to store, so only a finished one with
        // exactly this number counts.
        if (t.Nummer != nummer || !t.Beendet)
            continue;
        TTseQrDaten d;
        d.ClientID = clientId.trimmed();
        d.Transaktion = t.Nummer;
        d.Signaturzaehler = t.Signaturzaehler;
        // A negative start time means the log gave none; the end time then stands in for it, so
        // the text built from these values still has a start.
        d.Startzeit = t.Startzeit >= 0 ? t.Startzeit : t.Endzeit;
        d.Logzeit = t.Endzeit;
        d.Algorithmus = tse.Zustand().Algorithmus;
        d.Signatur = t.Signatur;
        d.PublicKey = tse.PublicKey();
        TTseBestellung b;
        b.Firma = Session().CurrentFirma;
        b.ClientID = clientId.trimmed();
        b.TseSeriennummer = tse.Zustand().Seriennummer;
        b.Transaktion = nummer;
        // The record's own time is the moment of this recovery; the times the TSE logged go only
        // into the QR text below.
        b.Erfassung = Now();
        b.Tischnummer = tisch;
        b.JWSString = TseQrText(d, t.Prozesstyp);
        b.Prozessdaten = t.Prozessdaten;
        return b;
    }
    return std::nullopt;
}

} // namespace

TAblaufErgebnis FuehreStartAus(const QList<TAblaufSchritt>& schritte) {
    TAblaufErgebnis r;
    // Pointers into `schritte`, valid because the caller's list stays unchanged during the run.
    QList<const TAblaufSchritt*> gelaufen;
    for (const TAblaufSchritt& s : schritte) {
        try {
            if (s.Tun)
                s.Tun();
            r.Ausgefuehrt << s.Name;
            // Reached only when Tun did not throw, so a step that failed is never undone itself,
            // whether its failure was ignored or stopped the start. A step must therefore clean up
            // after itself before it throws.
            gelaufen << &s;
        } catch (const std::exception& e) {
            if (s.FehlerIgnorieren) {
                r.Uebergangen << s.Name + QStringLiteral(": ") + FehlerText(e);
                continue;
            }
            r.Fehlgeschlagen << s.Name + QStringLiteral(": ") + FehlerText(e);
            r.Vollstaendig = false;
            r.Schritt = s.Name;
            r.Fehler = FehlerText(e);
            break;
        }
    }
    if (r.Vollstaendig)
        return r;
    // Later steps may rest on earlier ones, so the undo goes backwards: if A and B ran and C
    // failed, B is undone first, then A.
    for (auto it = gelaufen.crbegin(); it != gelaufen.crend(); ++it) {
        if (!(*it)->Zuruecknehmen)
            continue;
        try {
            (*it)->Zuruecknehmen();
            r.Zurueckgenommen << (*it)->Name;
        } catch (const std::exception& e) {
            // A failed undo joins the same list as the failed step, but Schritt and Fehler keep
            // naming the step that stopped the start-up.
            r.Fehlgeschlagen << (*it)->Name + QStringLiteral(": ") + FehlerText(e);
        }
    }
    return r;
}

TAblaufErgebnis FuehreEndeAus(const QList<TAblaufSchritt>& schritte) {
    TAblaufErgebnis r;
    for (const TAblaufSchritt& s : schritte) {
        try {
            if (s.Tun)
                s.Tun();
            r.Ausgefuehrt << s.Name;
        } catch (const std::exception& e) {
            if (s.FehlerIgnorieren) {
                r.Uebergangen << s.Name + QStringLiteral(": ") + FehlerText(e);
                continue;
            }
            r.Fehlgeschlagen << s.Name + QStringLiteral(": ") + FehlerText(e);
            r.Vollstaendig = false;
            // Schritt and Fehler keep the first failure; later ones appear only in Fehlgeschlagen.
            if (r.Schritt.isEmpty()) {
                r.Schritt = s.Name;
                r.Fehler = FehlerText(e);
            }
        }
    }
    return r;
}

// The difference is in days, so 0.17 is a little under 4 hours 5 minutes: after a last start at
// 08:00 the counter goes on at 12:00 (0.1667) and starts again at 12:05 (0.1701).
bool TicketzaehlerZuruecksetzen(const QDateTime& jetzt, double dt_merken) { return DateTimeToSerial(jetzt) - dt_merken > 0.17; }

int ZeitAktualisierenIntervall(int eingestellt) { return eingestellt < 1000 ? 3600000 : eingestellt; }

bool TischPositionSpeichern(int wert) { return wert > 0 && wert < 3000; }

void SpeichereTischPosition(int tischnummer, int links, int oben, const QSqlDatabase& db) {
    // The column list and the parameters below use the same two checks and must stay in step, or a
    // placeholder would lack its value. With links 0 and oben 120 the statement sets only
    // YPosition.
    QStringList spalten;
    if (TischPositionSpeichern(links))
        spalten << QStringLiteral("XPosition = :px");
    if (TischPositionSpeichern(oben))
        spalten << QStringLiteral("YPosition = :py");
    // With no column left the statement would have an empty set list, so nothing is sent.
    if (spalten.isEmpty())
        return;
    TQuery q(db, QStringLiteral("update GastroObjekte set %1 where Tischnummer = :ptisch").arg(spalten.join(QStringLiteral(", "))));
    if (TischPositionSpeichern(links))
        q.Param(QStringLiteral("px"), links);
    if (TischPositionSpeichern(oben))
        q.Param(QStringLiteral("py"), oben);
    q.Param(QStringLiteral("ptisch"), tischnummer).ExecSQL();
}

// Both values are written as they come, without the range check of SpeichereTischPosition, so a 0
// overwrites the stored place here.
void SpeichereMobilPosition(int tischnummer, int x, int y, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update GastroObjekte set XPositionMobile = :px, YPositionMobile = :py where Tischnummer = :ptisch"))
        .Param(QStringLiteral("px"), x)
        .Param(QStringLiteral("py"), y)
        .Param(QStringLiteral("ptisch"), tischnummer)
        .ExecSQL();
}

QString ComputerIpAdresse() {
    ifaddrs* liste = nullptr;
    if (::getifaddrs(&liste) != 0)
        return {};
    QString adresse;
    for (const ifaddrs* a = liste; a && adresse.isEmpty(); a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        // The address is in network byte order; after ntohl the top byte is the first number, so
        // the whole 127.x.x.x range is skipped.
        if ((ntohl(v4->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text))
            adresse = QString::fromLatin1(text);
    }
    ::freeifaddrs(liste);
    return adresse;
}

void EntsperreAlleTische(const QSqlDatabase& db) {
    // There is no where clause: a table that a till or phone is using at this moment loses its
    // lock too.
    TQuery(db, QStringLiteral("update GastroObjekte set Gesperrt = 0, GesperrtVon = null, GesperrtSeit = null")).ExecSQL();
    UnblockAlleTische(db);
}

QStringList ErzeugeHilfsartikel(int modus, const QSqlDatabase& db) {
    struct THilfsartikel {
        const char* Artikel;
        const char* Name;
        const char* Suchbegriff;
    };
    QList<THilfsartikel> artikel;
    // Any mode other than 1 and 2 leaves the list empty, so nothing is created.
    if (modus == 1)
        artikel = {{"HINWEIS", "Hinweis", ""}, {"DELIVERY", "Lieferkosten", ""}};
    else if (modus == 2)
        artikel = {{"Trinkgeld", "Trinkgeld", "Trinkgeld"}, {"Anmerkung", "Anmerkung", "Anmerkung"}};
    QStringList erzeugt;
    for (const THilfsartikel& a : artikel) {
        const QString code = QString::fromUtf8(a.Artikel);
        TArtikelDaten daten;
        ReadArtikelDaten(code, daten, db);
        // An article that exists is left untouched, even if its name or group was changed, which
        // makes the call repeatable at every start.
        if (daten.Gefunden)
            continue;
        TQuery gruppe(db, QStringLiteral("select Artikelgruppe from Artikelgruppen order by Artikelgruppe"));
        gruppe.Open();
        // Without any article group the article is still created, with group 0.
        const int ag = gruppe.IsEmpty() ? 0 : gruppe.AsInteger(QStringLiteral("Artikelgruppe"));
        gruppe.Close();
        try {
            TQuery(db, QStringLiteral("insert into Artikelstamm (Artikel, LieferandoID, Name_AR, Suchbegriff, Artikelgruppe, Aktiv) "
                                      "values (:partikel, :plieferando, :pname, :psuch, :pgruppe, 1)"))
                .Param(QStringLiteral("partikel"), code)
                .Param(QStringLiteral("plieferando"), code)
                .Param(QStringLiteral("pname"), QString::fromUtf8(a.Name))
                .Param(QStringLiteral("psuch"), QString::fromUtf8(a.Suchbegriff))
                .Param(QStringLiteral("pgruppe"), ag)
                .ExecSQL();
            // Comes after the insert, so an article that another workstation created first is not
            // reported as created here.
            erzeugt << code;
        } catch (const EDoppelterSchluessel&) {
            // another workstation's start-up created it at the same moment
        }
    }
    return erzeugt;
}

void SpeichereEinstellungenFuerHandys(const TEinstellungenFuerHandys& e, const QSqlDatabase& db) {
    QStringList spalten;
    // One arg(i) fills both places of %1, so i = 3 gives "GK_FarbeLasche3 = :pfarbe3".
    for (int i = 1; i <= 9; ++i)
        spalten << QStringLiteral("GK_FarbeLasche%1 = :pfarbe%1").arg(i);
    // Text13 and Text14 are not in the statement and keep their stored values.
    for (int i = 1; i <= 12; ++i)
        spalten << QStringLiteral("Text%1 = :ptext%1").arg(i);
    spalten << QStringLiteral("Text15 = :ptext15") << QStringLiteral("Text16 = :ptext16");
    // No where clause: the values go into every row of Einstellungen.
    TQuery q(db, QStringLiteral("update Einstellungen set ") + spalten.join(QStringLiteral(", ")));
    for (int i = 1; i <= 9; ++i)
        q.Param(QStringLiteral("pfarbe%1").arg(i), e.FarbeLasche[size_t(i - 1)]);
    // Columns count from 1 and the array from 0, so Text1 takes Texte[0] and Text12 takes
    // Texte[11].
    for (int i = 1; i <= 12; ++i)
        q.Param(QStringLiteral("ptext%1").arg(i), e.Texte[size_t(i - 1)]);
    // The switches share the text columns with the notes and are therefore stored as the texts "1"
    // and "0".
    q.Param(QStringLiteral("ptext15"), e.BeilageMit ? QStringLiteral("1") : QStringLiteral("0"));
    q.Param(QStringLiteral("ptext16"), e.BeilageOhne ? QStringLiteral("1") : QStringLiteral("0"));
    q.ExecSQL();
}

std::optional<QString> PruefeRksvStart(int firma, const QDateTime& jetzt, const QSqlDatabase& db) {
    TMwstSaetze saetze;
    ReadMwstSaetze(firma, jetzt, saetze, db);
    // The first problem ends the check: with a wrong VAT order the number of firms is not looked
    // at, and the user sees one message at a time.
    if (const auto falsch = PruefeMwstReihenfolgeRksv(saetze))
        return falsch;
    return PruefeEineFirma(kRksvNurEineFirma, db);
}

// The workstation name is cut to 100 characters here and again in BeendeOffeneTseTransaktionen.
// Both cuts must stay equal, or the note of a workstation with a longer name would not be found
// again.
void MerkeOffeneTseTransaktion(const QString& clientId, qint64 transaktion, const QString& prozesstyp, const QString& prozessdaten,
                               int tischnummer, const QSqlDatabase& db, const QString& arbeitsplatz) {
    TTransaktion tr(db);
    TQuery(db, QStringLiteral("insert into GastroTseOffen (ClientID, Transaktion, Prozesstyp, Prozessdaten, Arbeitsplatz, "
                              "Tischnummer, Gestartet) values (:pclient, :pnummer, :ptyp, :pdaten, :pplatz, :ptisch, :pwann)"))
        .Param(QStringLiteral("pclient"), clientId)
        .Param(QStringLiteral("pnummer"), transaktion)
        .Param(QStringLiteral("ptyp"), prozesstyp)
        .Param(QStringLiteral("pdaten"), prozessdaten)
        .Param(QStringLiteral("pplatz"), arbeitsplatz.left(100))
        .Param(QStringLiteral("ptisch"), tischnummer)
        .Param(QStringLiteral("pwann"), Now())
        .ExecSQL();
    tr.Commit();
}

// Client id and transaction number together name the note. If none matches, the delete removes
// nothing and no error is raised.
void VergissOffeneTseTransaktion(const QString& clientId, qint64 transaktion, const QSqlDatabase& db) {
    TTransaktion tr(db);
    TQuery(db, QStringLiteral("delete from GastroTseOffen where ClientID = :pclient and Transaktion = :pnummer"))
        .Param(QStringLiteral("pclient"), clientId)
        .Param(QStringLiteral("pnummer"), transaktion)
        .ExecSQL();
    tr.Commit();
}

TOffeneTseErgebnis BeendeOffeneTseTransaktionen(TKassenTse& tse, const QString& clientId, const QSqlDatabase& db, const QString& arbeitsplatz) {
    TOffeneTseErgebnis r;
    QList<qint64> ids;
    {
        // Only the ids are collected, and the query ends with this block before the first note is
        // locked. Each note then gets a database transaction of its own, so one that fails does
        // not undo those settled before it.
        TQuery q(db, QStringLiteral("select ID from GastroTseOffen where ClientID = :pclient and Arbeitsplatz = :pplatz order by Transaktion"));
        q.Param(QStringLiteral("pclient"), clientId).Param(QStringLiteral("pplatz"), arbeitsplatz.left(100)).Open();
        for (; !q.Eof(); q.Next())
            ids << q.AsLargeInt(QStringLiteral("ID"));
    }
    for (const qint64 id : ids) {
        TTransaktion tr(db);
        // the row's lock first: a second start-up waits here and then finds the note gone
        TQuery sperre(db, QStringLiteral("update GastroTseOffen set Transaktion = Transaktion where ID = :pid"));
        if (sperre.Param(QStringLiteral("pid"), id).ExecSQL() != 1)
            continue;
        // The contents are read only now, under the lock, because the list above was made without
        // one.
        TQuery q(db, QStringLiteral("select ClientID, Transaktion, Prozesstyp, Prozessdaten, Tischnummer from GastroTseOffen where ID = :pid"));
        q.Param(QStringLiteral("pid"), id).Open();
        if (q.IsEmpty())
            continue;
        const qint64 nummer = q.AsLargeInt(QStringLiteral("Transaktion"));
        const QString typ = q.AsString(QStringLiteral("Prozesstyp"));
        const QString daten = q.AsString(QStringLiteral("Prozessdaten"));
        const int tisch = q.AsInteger(QStringLiteral("Tischnummer"));
        q.Close();
        // The finish goes out while the row is locked and before anything is committed. If the
        // till dies after it, the note survives, the next start gets kTseNichtOffen for it, and
        // the order is then taken from the TSE's log.
        const TTransaktionEnde ende = tse.FinishTransaction(clientId, nummer, daten.toUtf8(), typ);
        // kTseNichtOffen is no failure here: the transaction is already closed, and only the
        // till's own records may be behind.
        if (ende.ResultCode != 0 && ende.ResultCode != kTseNichtOffen) {
            r.Fehler << QStringLiteral("TSE-Transaktion %1 (Tisch %2) konnte nicht abgeschlossen werden: %3").arg(nummer).arg(tisch).arg(ende.ResultCode);
            continue;  // the note stays; the rollback frees the row
        }
        // Only order transactions have an order to store; for other process types settling means
        // the finish and the removal of the note.
        const bool bestellung = typ == TseProzesstyp(ptBestellung);
        // a round finished now is an order of the TSE's log like any other
        if (ende.ResultCode == 0 && bestellung) {
            // The note holds nothing of the start but the transaction number, so that is the only
            // start value filled in.
            TTseAufzeichnung a;
            a.Start.TransactionNumber = nummer;
            a.Ende = ende;
            SchreibeTseBestellung(TseBestellungAus(a, tse, clientId, daten, tisch), db);
        }
        // finished before the till could store its order: the order is what the TSE logged
        if (ende.ResultCode == kTseNichtOffen && bestellung &&
            !TseBestellungGespeichert(clientId, tse.Zustand().Seriennummer, tse.PublicKey(), nummer, db)) {
            // The log is asked only when the order is not stored yet, which keeps an order saved
            // before the till died from being stored twice.
            const std::optional<TTseBestellung> b = BestellungAusTseLog(tse, clientId, nummer, tisch);
            if (!b) {
                r.Fehler << QStringLiteral("TSE-Transaktion %1 (Tisch %2): das Protokoll der TSE ist nicht lesbar").arg(nummer).arg(tisch);
                continue;  // the note stays for a TSE that can tell
            }
            // Order and removal of the note are committed together, so a note never disappears
            // while its order is missing.
            SchreibeTseBestellung(*b, db);
            ++r.Nachgetragen;
            r.Protokoll << QStringLiteral("TSE-Transaktion %1 (Tisch %2) ohne gespeicherte Bestellung als Bestellung nachgetragen").arg(nummer).arg(tisch);
        }
        TQuery(db, QStringLiteral("delete from GastroTseOffen where ID = :pid")).Param(QStringLiteral("pid"), id).ExecSQL();
        tr.Commit();
        // Counted after the commit, so the figures cover only notes that are really gone. An order
        // added from the log raises both Nachgetragen and SchonBeendet.
        if (ende.ResultCode == 0) {
            ++r.Beendet;
            r.Protokoll << QStringLiteral("Offene TSE-Transaktion %1 (Tisch %2) beim Start abgeschlossen").arg(nummer).arg(tisch);
        } else {
            ++r.SchonBeendet;
        }
    }
    // The failures are put behind the successes, so a caller that writes Protokoll logs them as
    // well and need not write Fehler separately.
    r.Protokoll << r.Fehler;
    return r;
}
