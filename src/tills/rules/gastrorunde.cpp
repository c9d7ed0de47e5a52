#include "tills/rules/gastrorunde.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
enum TBonStatus { bsVorgemerkt = -1, bsOffen = 0, bsGedruckt = 1, bsImDruck = 2 };

const QString kTabelle = QStringLiteral("GastroBonDrucke");

QString Inhalt(const QList<QVariantMap>& zeilen) {
    QJsonArray a;
    for (const QVariantMap& z : zeilen)
        a.append(QJsonObject::fromVariantMap(z));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QList<QVariantMap> Zeilen(const QString& inhalt) {
    QList<QVariantMap> l;
    const QJsonArray a = QJsonDocument::fromJson(inhalt.toUtf8()).array();
    for (const QJsonValue& v : a)
        l << v.toObject().toVariantMap();
    return l;
}

// The lines of the round that a ticket of the kind shows already: they are not put on another one.
QSet<int> SchonAufBons(int tisch, const QString& runde, TBonArt art, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Inhalt from GastroBonDrucke where Tischnummer = :ptisch and Runde = :prunde and Bonart = :part"));
    q.Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("prunde"), runde).Param(QStringLiteral("part"), int(art)).Open();
    QSet<int> s;
    for (; !q.Eof(); q.Next())
        for (const QVariantMap& z : Zeilen(q.AsString(QStringLiteral("Inhalt"))))
            s.insert(z.value(QStringLiteral("Position_X")).toInt());
    return s;
}

TDruckerRolle Rolle(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return TDruckerRolle::Kuechenbon;
    case TBonArt::Schank: return TDruckerRolle::Schankbon;
    case TBonArt::Gebaeck: break;
    }
    return TDruckerRolle::Gebaeckbon;
}

void Erfassen(const TGastroBon& bon, const TDruckerSlot& slot, int status, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("insert into GastroBonDrucke (Tischnummer, Runde, Bonart, Gruppe, Position_X, Titel, Inhalt, Drucker, "
                              "Papier, Zufuhr, Kopien, Status, Arbeitsplatz, Erstellt) values (:ptisch, :prunde, :part, :pgruppe, "
                              ":ppos, :ptitel, :pinhalt, :pdrucker, :ppapier, :pzufuhr, :pkopien, :pstatus, :pplatz, :perstellt)"))
        .Param(QStringLiteral("ptisch"), bon.Tischnummer)
        .Param(QStringLiteral("prunde"), bon.Runde)
        .Param(QStringLiteral("part"), int(bon.Art))
        .Param(QStringLiteral("pgruppe"), bon.Gruppe.left(255))
        .Param(QStringLiteral("ppos"), bon.Position_X)
        .Param(QStringLiteral("ptitel"), bon.Titel.left(255))
        .Param(QStringLiteral("pinhalt"), Inhalt(bon.Zeilen))
        .Param(QStringLiteral("pdrucker"), slot.Drucker.left(255))
        .Param(QStringLiteral("ppapier"), slot.Papier.left(255))
        .Param(QStringLiteral("pzufuhr"), slot.Zufuhr.left(255))
        .Param(QStringLiteral("pkopien"), std::max(1, slot.Anzahl))
        .Param(QStringLiteral("pstatus"), status)
        .Param(QStringLiteral("pplatz"), GastroArbeitsplatz())
        .Param(QStringLiteral("perstellt"), Now())
        .ExecSQL();
}

// The round's pending tickets: made printable once the TSE finished, removed when it refused.
void VorgemerkteAbschliessen(int tisch, const QString& runde, bool behalten, const QSqlDatabase& db) {
    TTransaktion tr(db);
    TQuery q(db, behalten ? QStringLiteral("update GastroBonDrucke set Status = 0 where Tischnummer = :ptisch and Runde = :prunde and Status = -1")
                          : QStringLiteral("delete from GastroBonDrucke where Tischnummer = :ptisch and Runde = :prunde and Status = -1"));
    q.Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("prunde"), runde).ExecSQL();
    tr.Commit();
}

struct TBonSatz {
    qint64 ID = 0;
    TBonArt Art = TBonArt::Kueche;
    TGastroBon Bon;
    TDruckerSlot Slot;
};

QList<TBonSatz> LiesBons(const QString& bedingung, const QList<std::pair<QString, QVariant>>& params, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ID, Tischnummer, Runde, Bonart, Gruppe, Position_X, Titel, Inhalt, Drucker, Papier, Zufuhr, "
                                "Kopien from GastroBonDrucke where ") +
                     bedingung + QStringLiteral(" order by ID"));
    for (const auto& [n, v] : params)
        q.Param(n, v);
    q.Open();
    QList<TBonSatz> l;
    for (; !q.Eof(); q.Next()) {
        TBonSatz s;
        s.ID = q.AsLargeInt(QStringLiteral("ID"));
        s.Art = static_cast<TBonArt>(q.AsInteger(QStringLiteral("Bonart")));
        s.Bon.Art = s.Art;
        s.Bon.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        s.Bon.Runde = q.AsString(QStringLiteral("Runde"));
        s.Bon.Gruppe = q.AsString(QStringLiteral("Gruppe"));
        s.Bon.Position_X = q.AsInteger(QStringLiteral("Position_X"));
        s.Bon.Titel = q.AsString(QStringLiteral("Titel"));
        s.Bon.Zeilen = Zeilen(q.AsString(QStringLiteral("Inhalt")));
        s.Slot.Drucker = q.AsString(QStringLiteral("Drucker"));
        s.Slot.Papier = q.AsString(QStringLiteral("Papier"));
        s.Slot.Zufuhr = q.AsString(QStringLiteral("Zufuhr"));
        s.Slot.Anzahl = std::max(1, q.AsInteger(QStringLiteral("Kopien")));
        l << s;
    }
    return l;
}

// Takes one ticket for this workstation's printer: only one of two workstations gets it.
bool Nehmen(qint64 id, const QString& platz, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("update GastroBonDrucke set Status = 2, Arbeitsplatz = :pplatz where ID = :pid and Status = 0"));
    q.Param(QStringLiteral("pplatz"), platz.left(100)).Param(QStringLiteral("pid"), id);
    return q.ExecSQL() == 1;
}

void Setzen(qint64 id, int status, const QString& fehler, const QSqlDatabase& db) {
    TQuery q(db, status == bsGedruckt
                     ? QStringLiteral("update GastroBonDrucke set Status = 1, Gedruckt = :pwann, Fehler = :pfehler where ID = :pid and Status = 2")
                     : QStringLiteral("update GastroBonDrucke set Status = 0, Gedruckt = :pwann, Fehler = :pfehler where ID = :pid and Status = 2"));
    q.Param(QStringLiteral("pwann"), status == bsGedruckt ? QVariant(Now()) : QVariant(QMetaType(QMetaType::QDateTime)))
        .Param(QStringLiteral("pfehler"), fehler.left(255))
        .Param(QStringLiteral("pid"), id)
        .ExecSQL();
}

enum class TDruckAusgang { Vergeben, Gedruckt, Fehler };
// Takes the ticket, prints it and records the outcome; `fehler` gets the reason when the printer did not take
// it. A ticket another workstation took first is left to it.
TDruckAusgang Drucken(const TBonSatz& s, const QString& platz, const std::function<void(const QString&)>& abbruch, QString& fehler,
                      const QSqlDatabase& db) {
    fehler.clear();
    if (!Nehmen(s.ID, platz, db))
        return TDruckAusgang::Vergeben;
    if (s.Slot.Drucker.trimmed().isEmpty()) {
        fehler = QStringLiteral("kein Drucker für den ") + GastroBonName(s.Art);
    } else {
        TKassenDruck d;
        d.Drucker = s.Slot.Drucker;
        d.Papier = s.Slot.Papier;
        d.Zufuhr = s.Slot.Zufuhr;
        d.Kopien = s.Slot.Anzahl;
        d.Dokumentname = GastroBonName(s.Art) + QStringLiteral(" Tisch ") + QString::number(s.Bon.Tischnummer);
        if (abbruch)
            abbruch(QStringLiteral("beim_druck"));
        try {
            GastroTicketAusgeben(s.Bon, d);
        } catch (const std::exception& x) {
            fehler = ExceptionMessage(x);
        }
    }
    Setzen(s.ID, fehler.isEmpty() ? bsGedruckt : bsOffen, fehler, db);
    if (!fehler.isEmpty())
        WriteProtokoll(ProtokollText(GastroBonName(s.Art) + kBonNichtGedruckt + QStringLiteral(" Tisch ") +
                                     QString::number(s.Bon.Tischnummer) + QStringLiteral(": ") + fehler));
    return fehler.isEmpty() ? TDruckAusgang::Gedruckt : TDruckAusgang::Fehler;
}

// The order the TSE signed for the round, as TseBestellungen keeps it; `a` empty: what the round's note carries
// before the TSE is asked (its waiter).
TTseBestellung RundenBestellung(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& client, const QString& text, int tisch) {
    return TseBestellungAus(a, tse, client, text, tisch);
}

// Stores the round's order and lets its note go with the same commit. A failure costs one log line, not the
// round: the note keeps the signed transaction, and the journal's next settling stores the order from it.
void BestellungSpeichern(const TTseBestellung& b, const TTseNotiz& notiz, const QSqlDatabase& db) {
    try {
        TTransaktion tr(db);
        SchreibeTseBestellung(b, db);
        VergissTseVorgangNachCommit(notiz, db);
        tr.Commit();
    } catch (const std::exception& x) {
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Bestellung %1 nicht gespeichert: %2").arg(b.Transaktion).arg(QString::fromUtf8(x.what()))));
    }
}

// The order record names the waiter who keyed the round, where the close knows him.
TTseBestellung MitBediener(TTseBestellung b, const QString& id, const QString& name) {
    if (!name.trimmed().isEmpty()) {
        b.BedienerID = id.trimmed().isEmpty() ? name.trimmed() : id.trimmed();
        b.Bediener = name.trimmed();
    }
    return b;
}

// The round's tickets of the kinds the settings print (a kind a monitor shows instead is left off), without
// the lines a ticket of the round shows already; recorded with `status`. The tickets recorded.
int Erfasse(int tisch, const QString& runde, const TRundenEinstellungen& e, int status, const QSqlDatabase& db) {
    struct TArtWahl {
        TBonArt Art;
        bool An;
        TBonModus Modus;
    };
    const QList<TArtWahl> arten{
        {TBonArt::Kueche, e.Kuechenbon && !(e.Kuechenmonitor && !e.BonsTrotzdemDrucken),
         e.KuechenbonJeGruppe ? TBonModus::bmGruppenbon
         : e.EinzelKuechenbon                   ? TBonModus::bmEinzelbon
                                                   : TBonModus::bmSammelbon},
        {TBonArt::Schank, e.Schankbon && !(e.Schankmonitor && !e.BonsTrotzdemDrucken),
         e.EinzelSchankbon ? TBonModus::bmEinzelbon : TBonModus::bmSammelbon},
        {TBonArt::Gebaeck, e.Gebaeckbon, e.EinzelGebaeckbon ? TBonModus::bmEinzelbon : TBonModus::bmSammelbon},
    };
    int anzahl = 0;
    for (const TArtWahl& a : arten) {
        if (!a.An)
            continue;
        const TDruckerSlot slot = e.Drucker.FuerRolle(Rolle(a.Art));
        QList<TGastroBon> bons =
            BaueGastroBons(a.Art, tisch, runde, a.Modus, e.BonSortierung, SchonAufBons(tisch, runde, a.Art, db), db);
        for (TGastroBon& b : bons) {
            // the ticket names the round's waiter, as its TSE order does
            if (!e.Bediener.trimmed().isEmpty())
                for (QVariantMap& z : b.Zeilen)
                    z.insert(QStringLiteral("Angestellter"), e.Bediener.trimmed());
            Erfassen(b, slot, status, db);
        }
        anzahl += int(bons.size());
    }
    return anzahl;
}

// Prints the round's recorded tickets that wait for the printer; the tickets printed.
int DruckeRunde(int tisch, const QString& runde, QStringList& nichtGedruckt, const std::function<void(const QString&)>& abbruch,
                const QSqlDatabase& db) {
    const QString platz = GastroArbeitsplatz();
    int gedruckt = 0;
    for (const TBonSatz& s : LiesBons(QStringLiteral("Tischnummer = :ptisch and Runde = :prunde and Status = 0"),
                                      {{QStringLiteral("ptisch"), tisch}, {QStringLiteral("prunde"), runde}}, db)) {
        QString fehler;
        const TDruckAusgang a = Drucken(s, platz, abbruch, fehler, db);
        if (a == TDruckAusgang::Gedruckt)
            ++gedruckt;
        else if (a == TDruckAusgang::Fehler)
            nichtGedruckt << GastroBonName(s.Art) + kBonNichtGedruckt + QStringLiteral(": ") + fehler;
    }
    return gedruckt;
}
}  // namespace

QString BestellText(int tisch, const QString& runde, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Menge, ArtikelName, Preis from GastroPositionen where Tischnummer = :ptischnummer and "
                                "ZeitStempelString = :pZeitStempel and Menge > 0 order by Position_X"));
    q.Param(QStringLiteral("ptischnummer"), tisch).Param(QStringLiteral("pZeitStempel"), runde).Open();
    QList<TTseBestellzeile> zeilen;
    for (; !q.Eof(); q.Next())
        zeilen.append({q.AsFloat(QStringLiteral("Menge")), q.AsString(QStringLiteral("ArtikelName")), q.AsFloat(QStringLiteral("Preis"))});
    return TseBestellProzessdaten(zeilen);
}

TRundenErgebnis TRundenAbschluss::Schliessen(int tisch, const QString& runde, const TRundenEinstellungen& e, const QSqlDatabase& db) {
    // no order beyond the bounds of the documents is signed or sent to the kitchen
    if (const QString f = GastroTischBetraegeFehler(tisch, runde, db); !f.isEmpty())
        throw ETestException(f);
    TRundenErgebnis r;
    const QString tischText = QString::number(tisch);
    TQuery zahl(db, QStringLiteral("select count(*) as Anzahl from GastroPositionen where Tischnummer = :ptisch"));
    zahl.Param(QStringLiteral("ptisch"), tisch).Open();
    const bool hatZeilen = zahl.AsInteger(QStringLiteral("Anzahl")) > 0;
    zahl.Close();
    const bool tseOk = e.TseStatus.trimmed() == QLatin1String("TSE OK");
    const bool mitTse = e.sw_kassensichv && hatZeilen && tseOk && e.GastroTSE;
    if (e.sw_kassensichv && hatZeilen && !mitTse)
        // the order is not recorded; the log documents the outage for the TSE export
        WriteProtokoll(ProtokollText(QStringLiteral("Bestellung Tisch %1 nicht mit der TSE aufgezeichnet: %2")
                                         .arg(tisch)
                                         .arg(e.GastroTSE ? e.TseStatus.trimmed() : QStringLiteral("keine TSE"))));
    if (mitTse)
        r.Bestelltext = BestellText(tisch, runde, db);
    const bool tseNoetig = !r.Bestelltext.isEmpty();

    // The order start and the round's tickets, in one transaction; the tickets wait for the TSE.
    {
        TTransaktion tr(db);
        // the table's row first: the order start and the tickets already recorded are read under its lock, so
        // two closers of one table (a till and the print-job server) wait for each other
        TQuery(db, QStringLiteral("update GastroObjekte set Tischnummer = Tischnummer where Tischnummer = :ptisch"))
            .Param(QStringLiteral("ptisch"), tisch)
            .ExecSQL();
        if (mitTse && IsTischStartMissing(tischText, db)) {
            r.StartZeitUnix = Now().toSecsSinceEpoch();
            SetTischStart(tischText, 0, r.StartZeitUnix, db);
        }
        r.Bons = Erfasse(tisch, runde, e, tseNoetig ? bsVorgemerkt : bsOffen, db);
        tr.Commit();
    }

    if (tseNoetig) {
        const QString client = e.ed_kassenID2.trimmed();
        const QString typ = TseProzesstyp(ptBestellung);
        const auto halt = [this](const char* punkt) {
            if (Abbruchpunkt)
                Abbruchpunkt(QLatin1String(punkt));
        };
        try {
            if (m_offen.Nummer >= 0 && (m_offen.Tisch != tisch || m_offen.Runde != runde)) {
                // a transaction left by another round: it is ended with what it was started for
                TTseAufzeichnung alt;
                alt.Start.TransactionNumber = m_offen.Nummer;
                alt.Start.LogTime = m_offen.Startzeit;
                alt.Ende = e.GastroTSE->FinishTransaction(m_offen.ClientID, m_offen.Nummer, m_offen.Text.toUtf8(), typ);
                if (alt.Ende.ResultCode == 0) {
                    NotiereTseEnde(m_offen.Notiz, TseQrTextDer(alt, *e.GastroTSE, m_offen.ClientID, typ, m_offen.Text));
                    BestellungSpeichern(MitBediener(RundenBestellung(alt, *e.GastroTSE, m_offen.ClientID, m_offen.Text, m_offen.Tisch),
                                                    m_offen.BedienerID, m_offen.Bediener),
                                        m_offen.Notiz, db);
                }
                // else its note stays for the journal's settling
                Loslassen();
            }
            if (m_offen.Nummer >= 0) {
                r.Tse.Start.TransactionNumber = m_offen.Nummer;
                r.Tse.Start.LogTime = m_offen.Startzeit;
                r.Tse.Start.ResultCode = 0;
                if (m_offen.Text != r.Bestelltext)
                    NotiereTseDaten(m_offen.Notiz, r.Bestelltext);
            } else {
                // what an earlier transaction of the till left is settled first, as before every transaction
                try {
                    KlaereTseJournal(e.GastroTSE, client, db);
                } catch (const std::exception& x) {
                    WriteProtokoll(ProtokollText(QStringLiteral("TSE-Journal nicht geklärt: ") + ExceptionMessage(x)));
                }
                // noted before the TSE is asked, with what the round will sign: a till killed from here on
                // leaves a note its next start settles into the order the TSE signed
                const TTseBestellung vorlage =
                    MitBediener(RundenBestellung(TTseAufzeichnung(), *e.GastroTSE, client, r.Bestelltext, tisch), e.BedienerID, e.Bediener);
                TTseNotizDaten d;
                d.ClientID = client;
                d.Starttyp = d.Endtyp = typ;
                d.Prozessdaten = r.Bestelltext;
                d.TseSeriennummer = e.GastroTSE->Zustand().Seriennummer;
                d.Tischnummer = tisch;
                d.BedienerID = vorlage.BedienerID;
                d.Bediener = vorlage.Bediener;
                const TTseNotiz notiz = NotiereTseVorgang(d, db);
                halt("vor_tse_start");
                r.Tse.Start = e.GastroTSE->StartTransaction(client, QByteArray(), typ);
                if (r.Tse.Start.ResultCode != 0 || r.Tse.Start.TransactionNumber < 0) {
                    // the TSE answered: nothing was started; a start it may have made without answering is the note's
                    if (r.Tse.Start.ResultCode != 0)
                        VergissTseVorgang(notiz);
                    throw ETestException(kTseStartFehlgeschlagen + QString::number(r.Tse.Start.ResultCode));
                }
                NotiereTseStart(notiz, r.Tse.Start.TransactionNumber, r.Tse.Start.LogTime);
                m_offen = {tisch, runde, client, r.Bestelltext, r.Tse.Start.TransactionNumber, r.Tse.Start.LogTime, notiz,
                           e.BedienerID, e.Bediener};
                // this close finishes it itself: the journal's settling passes its note by meanwhile
                HalteTseVorgang(notiz, true);
            }
            halt("nach_tse_start");
            m_offen.Text = r.Bestelltext;  // lines another till added meanwhile belong to the retried order
            r.Tse.Ende = e.GastroTSE->FinishTransaction(client, m_offen.Nummer, r.Bestelltext.toUtf8(), typ);
            if (r.Tse.Ende.ResultCode != 0)
                throw ETestException(kTseAbschlussFehlgeschlagen + QString::number(r.Tse.Ende.ResultCode));
            NotiereTseEnde(m_offen.Notiz, TseQrTextDer(r.Tse, *e.GastroTSE, client, typ, r.Bestelltext));
            halt("nach_tse_ende");
            // the order stands in the DSFinV-K export as the TSE logged it
            BestellungSpeichern(MitBediener(RundenBestellung(r.Tse, *e.GastroTSE, client, r.Bestelltext, tisch), e.BedienerID, e.Bediener),
                                m_offen.Notiz, db);
            Loslassen();
        } catch (...) {
            VorgemerkteAbschliessen(tisch, runde, false, db);
            throw;
        }
        r.TseAufgezeichnet = true;
        halt("nach_tse");
        VorgemerkteAbschliessen(tisch, runde, true, db);
    }
    if (Abbruchpunkt)
        Abbruchpunkt(QStringLiteral("nach_commit"));

    r.Kachel = RefreshTischKachelStand(tisch, e.SummenArt, e.Waehrung, db);

    r.Gedruckt = DruckeRunde(tisch, runde, r.NichtGedruckt, Abbruchpunkt, db);
    return r;
}

TRundenAbschluss::~TRundenAbschluss() { Loslassen(); }

void TRundenAbschluss::Loslassen() {
    if (m_offen.Notiz.Id >= 0)
        HalteTseVorgang(m_offen.Notiz, false);
    m_offen = {};
}

int ErfasseRundenBons(int tischnummer, const QString& runde, const TRundenEinstellungen& e, const QSqlDatabase& db) {
    // the table's row first, as the close takes it: a close of the same round waits for these records
    TQuery(db, QStringLiteral("update GastroObjekte set Tischnummer = Tischnummer where Tischnummer = :ptisch"))
        .Param(QStringLiteral("ptisch"), tischnummer)
        .ExecSQL();
    return Erfasse(tischnummer, runde, e, bsOffen, db);
}

int DruckeRundenBons(int tischnummer, const QString& runde, QStringList* nichtGedruckt, const QSqlDatabase& db) {
    QStringList fehler;
    const int n = DruckeRunde(tischnummer, runde, fehler, {}, db);
    if (nichtGedruckt)
        *nichtGedruckt << fehler;
    return n;
}

QList<TOffenerBon> OffeneBons(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ID, Tischnummer, Runde, Bonart, Titel, Fehler, Status from GastroBonDrucke where Status <> 1 order by ID"));
    q.Open();
    QList<TOffenerBon> l;
    for (; !q.Eof(); q.Next()) {
        TOffenerBon b;
        b.ID = q.AsLargeInt(QStringLiteral("ID"));
        b.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        b.Runde = q.AsString(QStringLiteral("Runde"));
        b.Art = static_cast<TBonArt>(q.AsInteger(QStringLiteral("Bonart")));
        b.Titel = q.AsString(QStringLiteral("Titel"));
        b.Fehler = q.AsString(QStringLiteral("Fehler"));
        b.Status = q.AsInteger(QStringLiteral("Status"));
        l << b;
    }
    return l;
}

int DruckeOffeneBons(const TGastroDruckerRollen* rollen, QStringList* nichtGedruckt, const QSqlDatabase& db, const QString& arbeitsplatz) {
    {
        // What this workstation was recording or printing when it stopped runs no more: its tickets are printed
        // now. A ticket that was on its way to the printer may come out twice; one lost costs a guest's meal.
        TTransaktion tr(db);
        TQuery q(db, QStringLiteral("update GastroBonDrucke set Status = 0 where Arbeitsplatz = :pplatz and (Status = -1 or Status = 2)"));
        q.Param(QStringLiteral("pplatz"), arbeitsplatz.left(100));
        if (q.ExecSQL() > 0)
            WriteProtokoll(ProtokollText(QStringLiteral("Unterbrochene Küchen-, Schank- oder Gebäckbons werden nachgedruckt.")));
        tr.Commit();
    }
    int gedruckt = 0;
    for (TBonSatz s : LiesBons(QStringLiteral("Status = 0"), {}, db)) {
        // the role's printer now: the one that refused may have been replaced since
        const TDruckerSlot jetzt = rollen ? rollen->FuerRolle(Rolle(s.Art)) : TDruckerSlot();
        if (!jetzt.Drucker.trimmed().isEmpty())
            s.Slot = jetzt;
        QString fehler;
        const TDruckAusgang a = Drucken(s, arbeitsplatz, {}, fehler, db);
        if (a == TDruckAusgang::Gedruckt)
            ++gedruckt;
        else if (a == TDruckAusgang::Fehler && nichtGedruckt)
            nichtGedruckt->append(GastroBonName(s.Art) + kBonNichtGedruckt + QStringLiteral(": ") + fehler);
    }
    return gedruckt;
}
