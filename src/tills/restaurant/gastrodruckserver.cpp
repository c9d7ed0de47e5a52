/*
 * Works off the table DruckAuftraege, in which print jobs wait. Tick reads the open jobs, takes
 * each with a conditional update that lets only one server win, and runs it through FuehreAus,
 * which stores a bill, prints tickets or a waiter's report, cancels a receipt or refreshes a
 * table. A row is open at Fertig 0, running at 1 with a workstation in Arbeitsplatz, done at 1
 * without one, and failed at 2 with the reason in Fehler. NimmUnterbrocheneAuftraegeZurueck clears
 * up jobs that a stopped server left running, and Nachdrucken prints a job again without touching
 * its row.
 */
#include "tills/restaurant/gastrodruckserver.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/report/report.h"
#include "core/rules/lookups.h"
#include "core/rules/utils.h"
#include "core/session.h"
#include "tills/rules/gastroberichtsdaten.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastrobons.h"
#include "tills/rules/gastrorechnung.h"
#include "tills/rules/gastrozugang.h"

namespace {

// Seconds a bill waits for a running checkout before RechnungKannStarten logs it; the job is not
// given up then.
constexpr int kWarteSekunden = 10;
constexpr int kOffeneBonsSekunden = 60;

// Any kind other than bar and pastry comes out as kitchen, so callers pass one of the three ticket
// kinds.
QString BonZeilenAnfang(int art) {
    return art == dfSchankbon ? QStringLiteral("Schankbon:") : art == dfGebaeckbon ? QStringLiteral("Gebäckbon:") : QStringLiteral("Küchenbon:");
}

void MergePortLog(const QString& text) {
    WriteMergePortLog(Now().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + QLatin1Char(':') + text);
}

} // namespace

void DeleteDruckAuftrag(qint64 id, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("delete from DruckAuftraege where ID = :pID")).Param(QStringLiteral("pID"), id).ExecSQL();
}

void DeleteAlleDruckAuftraege(const QSqlDatabase& db) { TQuery(db, QStringLiteral("delete from DruckAuftraege")).ExecSQL(); }

bool DruckAuftragWiederholen(qint64 id, const QSqlDatabase& db) {
    // Only a failed job matches Fertig = 2; a running or finished one stays as it is and is not
    // printed twice this way. False means the ID is gone or in another state.
    TQuery q(db, QStringLiteral("update DruckAuftraege set Fertig = 0, Fehler = NULL, Arbeitsplatz = NULL where ID = :pID and Fertig = 2"));
    return q.Param(QStringLiteral("pID"), id).ExecSQL() == 1;
}

int NimmUnterbrocheneAuftraegeZurueck(const QSqlDatabase& db, const QString& arbeitsplatz) {
    // Bills go back to open, because a second run finds a bill already stored by its round stamp
    // (see Rechnung) and takes over its numbers.
    TQuery rechnungen(db, QStringLiteral("update DruckAuftraege set Fertig = 0, Arbeitsplatz = NULL where Fertig = 1 and Arbeitsplatz = :pplatz "
                                         "and DruckFormular = 1"));
    int n = rechnungen.Param(QStringLiteral("pplatz"), arbeitsplatz.left(100)).ExecSQL();
    // Has to run second: it does not test the kind and would mark the bills as failed too. The
    // other jobs may have printed before the stop, so they are not repeated by themselves but stay
    // at 2 until DruckAuftragWiederholen reopens them.
    TQuery andere(db, QStringLiteral("update DruckAuftraege set Fertig = 2, Fehler = :pfehler, Arbeitsplatz = NULL where Fertig = 1 and "
                                     "Arbeitsplatz = :pplatz"));
    n += andere.Param(QStringLiteral("pfehler"), kAuftragAbgebrochen).Param(QStringLiteral("pplatz"), arbeitsplatz.left(100)).ExecSQL();
    if (n > 0)
        WriteProtokoll(ProtokollText(QStringLiteral("Druckserver: %1 unterbrochene Druckaufträge zurückgenommen").arg(n)));
    return n;
}

// Cut to 100 characters as in NimmUnterbrocheneAuftraegeZurueck, so that a long workstation name
// still equals the one written into the rows.
TDruckserver::TDruckserver(const QSqlDatabase& db, const QString& arbeitsplatz) : m_db(db), m_arbeitsplatz(arbeitsplatz.left(100)) {}

bool TDruckserver::Nimm(const TDruckAuftrag& a) {
    // Test and take are one statement: of two servers that read the same open job, one changes a
    // row and gets 1, the other gets 0 and leaves the job alone.
    TQuery q(m_db, QStringLiteral("update DruckAuftraege set Fertig = 1, Arbeitsplatz = :pplatz where ID = :pID and Fertig < 1"));
    return q.Param(QStringLiteral("pplatz"), m_arbeitsplatz).Param(QStringLiteral("pID"), a.ID).ExecSQL() == 1;
}

void TDruckserver::Fertig(const TDruckAuftrag& a, const QString& fehler, QStringList& protokoll, const QString& zeile) {
    if (fehler.isEmpty()) {
        // Success keeps Fertig at 1 and only clears the workstation. That is what tells a finished
        // job from a running one, so the restart clean-up no longer finds it.
        TQuery(m_db, QStringLiteral("update DruckAuftraege set Arbeitsplatz = NULL where ID = :pID and Fertig = 1 and Arbeitsplatz = :pplatz"))
            .Param(QStringLiteral("pID"), a.ID)
            .Param(QStringLiteral("pplatz"), m_arbeitsplatz)
            .ExecSQL();
        return;
    }
    // The row is changed only while this server still holds it; one deleted or taken back in the
    // meantime stays untouched, but the line is logged all the same.
    TQuery(m_db, QStringLiteral("update DruckAuftraege set Fertig = 2, Fehler = :pfehler, Arbeitsplatz = NULL where ID = :pID and Fertig = 1 "
                                "and Arbeitsplatz = :pplatz"))
        .Param(QStringLiteral("pfehler"), fehler.left(255))
        .Param(QStringLiteral("pID"), a.ID)
        .Param(QStringLiteral("pplatz"), m_arbeitsplatz)
        .ExecSQL();
    protokoll << zeile;
    WriteProtokoll(ProtokollText(zeile));
}

bool TDruckserver::RechnungKannStarten(const TDruckAuftrag& a) {
    if (!SaveGastroRechnungBusy) {
        // The checkout is free, so the waiting time is forgotten; a later wait of the same job
        // starts counting anew.
        m_wartetSeit.remove(a.ID);
        return true;
    }
    // A running checkout (waiting for a printer or the signing device): the job stays open for the next tick.
    auto it = m_wartetSeit.find(a.ID);
    // With a first refusal at 12:00:00, the tick at 12:00:09 stays silent and the one at 12:00:10
    // writes the message. The entry then stays in the map with an invalid time, which fails the
    // isValid test, so later ticks do not write it again.
    if (it == m_wartetSeit.end()) {
        m_wartetSeit.insert(a.ID, Now());
    } else if (it->isValid() && it->secsTo(Now()) >= kWarteSekunden) {
        WriteProtokoll(ProtokollText(kRechnungsdruckGescheitert));
        MergePortLog(kRechnungsdruckGescheitert);
        *it = QDateTime();  // said once; the job still runs when the checkout is free
    }
    return false;
}

void TDruckserver::Tick(const TDruckserverLage& lage, const TDruckserverHooks& hooks, QStringList& protokoll) {
    // A write of the till open on this connection (a settlement waiting for its device): nothing is taken
    // now, a take would join its transaction.
    if (TTransaktion::InTransaction(m_db))
        return;
    // The list may be out of date by the time a job's turn comes, which is why Nimm checks the
    // state again.
    for (const TDruckAuftrag& a : OffeneDruckAuftraege(m_db)) {
        bool gesperrt = false;
        // Both waits of a bill come before Nimm. A job skipped here is still open and comes up
        // again in the next tick, whereas a taken one would not.
        if (a.DruckFormular == dfRechnung) {
            if (!RechnungKannStarten(a))
                continue;
            // a till on the table: the bill waits for it
            if (GastroTischDa(a.Tischnummer, m_db)) {
                if (!LockTisch(a.Tischnummer, m_db, m_arbeitsplatz))
                    continue;
                gesperrt = true;
            }
        }
        if (!Nimm(a)) {
            // The lock was set just above for a job that is not run here; without this the table
            // would stay locked.
            if (gesperrt)
                UnlockTisch(a.Tischnummer, m_db);
            continue;  // another server has it
        }
        // Called outside the try below: if the hook throws, the job stays taken under this
        // workstation, the state that NimmUnterbrocheneAuftraegeZurueck looks for.
        if (hooks.Abbruchpunkt)
            hooks.Abbruchpunkt(QStringLiteral("nach_uebernahme"));
        // An error ends only its own job, which is marked as failed with the text; the loop goes
        // on with the next one.
        try {
            FuehreAus(a, lage, hooks, protokoll);
        } catch (const std::exception& e) {
            const QString text = ExceptionMessage(e);
            // Writing the failure back can fail too, for instance when the database is the cause.
            // It is then only logged, so that the unlock below is still reached.
            try {
                Fertig(a, text, protokoll, QStringLiteral("Druckauftrag %1: ").arg(a.ID) + text);
            } catch (const std::exception& e2) {
                WriteProtokoll(ProtokollText(QStringLiteral("Druckauftrag %1: ").arg(a.ID) + ExceptionMessage(e2)));
            }
        }
        if (gesperrt) {
            try {
                UnlockTisch(a.Tischnummer, m_db);
            } catch (const std::exception& e) {
                WriteProtokoll(ProtokollText(QStringLiteral("Tisch %1 nicht entsperrt: ").arg(a.Tischnummer) + ExceptionMessage(e)));
            }
        }
    }
    // The tickets the till recorded and could not print yet, at most once a minute: a dead printer is not
    // asked every second.
    const QDateTime jetzt = Now();
    // Also runs when the clock was set back: the stored time then lies in the future, and the
    // seconds since it would stay negative until the clock caught up.
    if (!m_offeneBonsZuletzt.isValid() || m_offeneBonsZuletzt.secsTo(jetzt) >= kOffeneBonsSekunden || jetzt < m_offeneBonsZuletzt) {
        // Noted before the printing, so an attempt that throws also counts and the next one waits
        // its full minute.
        m_offeneBonsZuletzt = jetzt;
        QStringList nicht;
        DruckeOffeneBons(&lage.Runde.Drucker, &nicht, m_db, m_arbeitsplatz);
        protokoll << nicht;
    }
}

void TDruckserver::FuehreAus(const TDruckAuftrag& a, const TDruckserverLage& lage, const TDruckserverHooks& hooks, QStringList& protokoll) {
    const TDruckAuftragFreigabe frei = GibDruckAuftragFrei(a, lage.Runde.Drucker, lage.Firma, m_db);
    // A refusal with a reason marks the job as failed; one with an empty Fehler closes it as done,
    // without a log line.
    if (!frei.Ausfuehren) {
        Fertig(a, frei.Fehler, protokoll, frei.Zeile);  // an unknown kind: taken and otherwise ignored
        return;
    }
    const QString datum = DruckAuftragDatum(a.Datum);
    switch (a.DruckFormular) {
    case dfRechnung: {
        // Only the failure is closed here. On success Rechnung has already written the job back
        // together with the bill's numbers.
        const QString fehler = Rechnung(a, frei.Drucker, lage, hooks);
        if (!fehler.isEmpty())
            Fertig(a, fehler, protokoll, QStringLiteral("Rechnung:%1\\%2 ").arg(a.Tischnummer).arg(datum) + fehler);
        return;
    }
    case dfKuechenbon:
    case dfSchankbon:
    case dfGebaeckbon: {
        const QString fehler = Bons(a, frei.Drucker, lage, false, false);
        // The line is built in any case, but Fertig uses it only when fehler has text.
        Fertig(a, fehler, protokoll, BonZeilenAnfang(a.DruckFormular) + QStringLiteral("%1\\%2 ").arg(a.Tischnummer).arg(datum) + fehler);
        return;
    }
    case dfKellnerXBon: {
        bool gedruckt = false;
        if (hooks.KellnerXBon) {
            gedruckt = hooks.KellnerXBon(a, frei.Drucker);
        } else {
            const bool brutto = Session().CurrentPreisart == 1;
            // A journal without entries is not printed; gedruckt stays false and the job ends as
            // failed with "keine Daten!".
            if (GastroAngestelltenJournal(a.Firma, a.Kassanummer, a.AngestelltenID, std::nullopt, TGastroBetragsregel{brutto, 0}, m_db).Anzahl() > 0) {
                TReport r;
                TGastroAngestelltenJournaldruck d;
                d.O = lage.Berichte;
                d.Firma = a.Firma;
                d.Kassa = a.Kassanummer;
                d.AngNr = a.AngestelltenID;
                d.Angestellte = a.Benutzer;
                d.Ziel = TKassenDruck{frei.Drucker.Drucker, frei.Drucker.Papier, frei.Drucker.Zufuhr, 1, TKassenDruck::TZiel::Drucker, QString(), QString()};
                d.BruttoPreise = brutto;
                gedruckt = DruckeGastroAngestelltenJournal(r, d, m_db);
            }
        }
        const QString fehler = gedruckt ? QString() : QStringLiteral("keine Daten!");
        Fertig(a, fehler, protokoll, QStringLiteral("Kellner X-BON:%1\\%2 ").arg(a.Benutzer, datum) + fehler);
        return;
    }
    case dfStornoMobile: {
        const QString meldung =
            hooks.Storno ? hooks.Storno(a.TransactionID) : StorniereGastroBonNachTransactionID(a.TransactionID, lage.Kasse, m_db);
        // The cancellation reports success as a text as well, so kStornoOk has to become the empty
        // string that Fertig takes for success.
        const QString fehler = meldung == kStornoOk ? QString() : meldung;
        Fertig(a, fehler, protokoll, QStringLiteral("Storno:%1\\%2 ").arg(a.TransactionID, datum) + fehler);
        return;
    }
    case dfTischAktualisieren:
        if (hooks.TischAktualisieren)
            hooks.TischAktualisieren(a.Tischnummer);
        // Closed as done even when no hook is set.
        Fertig(a, QString(), protokoll, QString());
        return;
    default:
        return;
    }
}

QString TDruckserver::Rechnung(const TDruckAuftrag& a, const TDruckerSlot& drucker, const TDruckserverLage& lage,
                               const TDruckserverHooks& hooks) {
    int periode = 0, nummer = 0, firma = a.Firma;
    // The job's round stamp names its bill: one stored already (a server that stopped before it wrote the job
    // back) is not stored again.
    TQuery da(m_db, QStringLiteral("select Firma, Periode_bv, Barverkauf_nr from BarverkaeufeGastro where DatumUhrzeitString = :pstempel "
                                   "and Tischnummer = :ptisch and Barverkauf_nr > 0 order by ID_Barverkaufspositionen"));
    da.Param(QStringLiteral("pstempel"), a.ZeitStempelString).Param(QStringLiteral("ptisch"), a.Tischnummer).Open();
    // A job with Kellnerzettel 1 skips the stored bill and goes through SaveGastroRechnung every
    // time. Otherwise the first row found supplies the numbers.
    if (!da.IsEmpty() && a.Kellnerzettel != 1) {
        firma = da.AsInteger(QStringLiteral("Firma"));
        periode = da.AsInteger(QStringLiteral("Periode_bv"));
        nummer = da.AsInteger(QStringLiteral("Barverkauf_nr"));
        da.Close();
    } else {
        da.Close();
        TGastroObjektDaten t;
        ReadGastroObjektDaten(a.Tischnummer, t, m_db);
        const bool sofort = a.Info == QLatin1String("Sofortbeleg") || a.Info == QLatin1String("Teilbeleg");
        TResult r;
        SaveGastroRechnung(a.AngestelltenID, a.Kunde, a.Firma, a.Tischnummer, a.Kassanummer, a.MobileKassanummer, a.Zahlungsart, t.Titel,
                           a.Benutzer.trimmed(), a.MitUmsatzsteuer == 1, a.DruckAnzahl, drucker.Drucker, drucker.Papier, drucker.Zufuhr,
                           a.Kellnerzettel == 1, lage.cb_statistik, lage.ed_lagerort, true, lage.rg_positionssortierung, sofort,
                           a.ZeitStempelString, lage.KassenID, lage.sw_android, r, m_db);
        // Nothing has been written to the job yet; the caller marks it as failed with this text.
        if (!r.Fehlertext.isEmpty())
            return r.Fehlertext;
        // A hint does not stop the job: it is logged, and the bill counts as stored.
        if (!r.Hinweis.isEmpty())
            WriteProtokoll(ProtokollText(QStringLiteral("Rechnung:%1\\%2 ").arg(a.Tischnummer).arg(DruckAuftragDatum(a.Datum)) + r.Hinweis));
        firma = r.Firma;
        periode = r.Periode;
        nummer = r.Nummer;
    }
    if (hooks.Abbruchpunkt)
        hooks.Abbruchpunkt(QStringLiteral("nach_rechnung"));
    // Numbers and completion go into one update, so a finished bill job always names its receipt.
    // The numbers are what Nachdrucken later prints from.
    TQuery upd(m_db, QStringLiteral("update DruckAuftraege set Firma = :pfirma, Periode = :pperiode, Nummer = :pnummer, Arbeitsplatz = NULL "
                                    "where ID = :pID and Fertig = 1 and Arbeitsplatz = :pplatz"));
    upd.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("pID"), a.ID)
        .Param(QStringLiteral("pplatz"), m_arbeitsplatz);
    // The bill is stored at this point, so a vanished job is no failure; the log keeps the receipt
    // number that the row can no longer hold.
    if (upd.ExecSQL() != 1)
        WriteProtokoll(ProtokollText(QStringLiteral("Druckauftrag %1 nicht mehr vorhanden, Beleg Nr. %2 gespeichert").arg(a.ID).arg(nummer)));
    return QString();
}

QString TDruckserver::Bons(const TDruckAuftrag& a, const TDruckerSlot& drucker, const TDruckserverLage& lage, bool vorschau, bool nachdruck) {
    const TRundenEinstellungen& e = lage.Runde;
    bool rolle = false, schalter = false;
    int rollenAnzahl = 0;
    bool nurMonitor = false;
    TBonModus modus = TBonModus::bmSammelbon;
    switch (a.DruckFormular) {
    case dfKuechenbon:
        // True when the job is addressed to the printer role of its own kind. Such a job follows
        // the till's settings for the number of tickets and is the one that gets recorded with the
        // TSE.
        rolle = a.DruckerID == diKuechenbon;
        schalter = e.Kuechenbon;
        rollenAnzahl = e.Drucker.GetAnzahlKuechenbon();
        // With a monitor the print functions return true without printing, so the job still
        // succeeds.
        nurMonitor = e.Kuechenmonitor && !e.BonsTrotzdemDrucken;
        // One ticket per group wins over single tickets when both settings are on.
        modus = e.KuechenbonJeGruppe ? TBonModus::bmGruppenbon
                : e.EinzelKuechenbon                   ? TBonModus::bmEinzelbon
                                                          : TBonModus::bmSammelbon;
        break;
    case dfSchankbon:
        // A bar ticket sent to the pastry printer counts as a role job too and follows the bar
        // settings.
        rolle = a.DruckerID == diSchankbon || a.DruckerID == diGebaeckbon;
        schalter = e.Schankbon;
        rollenAnzahl = e.Drucker.GetAnzahlSchankbon();
        nurMonitor = e.Schankmonitor && !e.BonsTrotzdemDrucken;
        modus = e.EinzelSchankbon ? TBonModus::bmEinzelbon : TBonModus::bmSammelbon;
        break;
    default:
        rolle = a.DruckerID == diGebaeckbon;
        schalter = e.Gebaeckbon;
        rollenAnzahl = e.Drucker.GetAnzahlGebaeckbon();
        modus = e.EinzelGebaeckbon ? TBonModus::bmEinzelbon : TBonModus::bmSammelbon;
        break;
    }
    // a phone's lines reach the kitchen and the TSE only within the bounds of the documents
    if (!nachdruck)
        if (const QString f = GastroTischBetraegeFehler(a.Tischnummer, a.ZeitStempelString, m_db); !f.isEmpty())
            return f;
    // A reprint or a job for another printer uses its own count: DruckAnzahl 3 gives three passes.
    // A role job ignores it: with the switch on and two tickets set it makes two passes, with the
    // switch off none. No pass leaves `alle` true, so the recording below still takes place.
    const int anzahl = nachdruck || !rolle ? a.DruckAnzahl : (schalter ? rollenAnzahl : 0);
    bool alle = true;
    for (int i = 0; i < anzahl; ++i) {
        bool ok = false;
        if (a.DruckFormular == dfKuechenbon)
            ok = PrintKuechenBon(a.Tischnummer, a.ZeitStempelString, drucker.Drucker, drucker.Papier, drucker.Zufuhr, 1, vorschau, modus,
                                 e.BonSortierung, nurMonitor);
        else if (a.DruckFormular == dfSchankbon)
            ok = PrintSchankBon(a.Tischnummer, a.ZeitStempelString, drucker.Drucker, drucker.Papier, drucker.Zufuhr, 1, vorschau, modus,
                                e.BonSortierung, nurMonitor);
        else
            ok = PrintGebaeckBon(a.Tischnummer, a.ZeitStempelString, drucker.Drucker, drucker.Papier, drucker.Zufuhr, 1, vorschau, modus,
                                 e.BonSortierung);
        // One pass without a ticket is enough to fail the job, but the remaining passes still run.
        alle = alle && ok;
    }
    if (!alle)
        return QStringLiteral("keine Daten!");
    // Reprints and jobs for other printers end here, so they do not record the round.
    if (nachdruck || !rolle)
        return QString();
    // The round is recorded with the TSE as the till records it when the table is left.
    if (!e.sw_kassensichv || e.TseStatus.trimmed() != QLatin1String("TSE OK") || !e.GastroTSE)
        return QString();
    // The table needs a start time before its order is recorded; one that is already set is kept.
    const QString tisch = QString::number(a.Tischnummer);
    if (IsTischStartMissing(tisch, m_db))
        SetTischStart(tisch, 0, Now().toSecsSinceEpoch(), m_db);  // UTC seconds of the core clock, as the till writes it
    const QString text = BestellText(a.Tischnummer, a.ZeitStempelString, m_db);
    // No text means there is nothing to sign for this round, and no order is stored.
    if (!text.isEmpty()) {
        const QString typ = TseProzesstyp(ptBestellung);
        const TTseAufzeichnung aufgezeichnet = ZeichneTseAuf(*e.GastroTSE, e.ed_kassenID2.trimmed(), typ, typ, text);
        TTseBestellung bestellung = TseBestellungAus(aufgezeichnet, *e.GastroTSE, e.ed_kassenID2, text, a.Tischnummer);
        // the phone's waiter keyed the round, as its bill names him
        if (!a.Benutzer.trimmed().isEmpty()) {
            // Replaces what TseBestellungAus filled in; a job without a waiter's name keeps those
            // values.
            bestellung.BedienerID = QString::number(a.AngestelltenID);
            bestellung.Bediener = a.Benutzer.trimmed();
        }
        SpeichereTseBestellung(bestellung, m_db);
    }
    return QString();
}

void TDruckserver::Nachdrucken(const TDruckAuftrag& a, const TDruckserverLage& lage, bool vorschau, QStringList& protokoll,
                               QStringList& meldungen) {
    // a job the tick refuses for its numbers is not printed by hand either: its count could be any
    if (!a.UngueltigeSpalte.isEmpty() || a.DruckAnzahl > kMaxDruckKopien) {
        // Refusals go to `protokoll`, while jobs that found nothing to print are reported through
        // `meldungen`.
        protokoll << QStringLiteral("Druckauftrag %1 abgelehnt: ").arg(a.ID) +
                         (a.UngueltigeSpalte.isEmpty() ? QStringLiteral("falsche Anzahl %1").arg(a.DruckAnzahl)
                                                       : QStringLiteral("ungültige Zahl in ") + a.UngueltigeSpalte);
        return;
    }
    const std::optional<TDruckerSlot> drucker = DruckerFuerAuftrag(a.DruckerID, lage.Runde.Drucker);
    if (!drucker) {
        protokoll << QStringLiteral("Druckauftrag: %1 falsche DruckerID").arg(a.DruckerID);
        return;
    }
    if (a.DruckFormular == dfRechnung) {
        bool alle = true;
        // The print call stands before `alle`, so a failed copy does not keep the later ones from
        // being printed. The receipt is read by the numbers that Rechnung wrote into the job.
        for (int i = 0; i < a.DruckAnzahl; ++i)
            alle = PrintGastroBon(a.Firma, a.Periode, a.Nummer, drucker->Drucker, drucker->Papier, drucker->Zufuhr, 1, vorschau, !vorschau,
                                  false, lage.rg_positionssortierung, QStringLiteral("BON"), m_db) &&
                   alle;
        if (!alle)
            meldungen << QStringLiteral("Rechnung:%1\\%2\\%3 keine Daten!").arg(a.Firma).arg(a.Periode).arg(a.Nummer);
    } else if (a.DruckFormular == dfKuechenbon || a.DruckFormular == dfSchankbon || a.DruckFormular == dfGebaeckbon) {
        // As a reprint, Bons skips the check of the amounts and returns before the TSE part, so
        // "keine Daten!" is the only text it can give back and the message can name it directly.
        if (!Bons(a, *drucker, lage, vorschau, true).isEmpty())
            meldungen << BonZeilenAnfang(a.DruckFormular) + QStringLiteral("%1\\%2 keine Daten!").arg(a.Tischnummer).arg(DruckAuftragDatum(a.Datum));
    }
}
