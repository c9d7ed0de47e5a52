#include "tills/fiscal/tse_journal.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/schreibsperre.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/session.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_logbuch.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

constexpr int kTseNichtOffen = 18;  // the TSE's answer for a transaction that is not open (any more)
// How far before its note the TSE's log is read for a transaction whose number the note never got: the
// TSE's clock is set from the till's, but not to the second.
constexpr int kLogVorlaufSekunden = 300;

const QString kAbbruchHinweis = QStringLiteral("Beleg nicht gespeichert: Kasse während der TSE-Aufzeichnung abgebrochen");

QString JournalZiel(const QSqlDatabase& haupt, TSqlDialect d) {
    if (d != TSqlDialect::SQLite)
        return haupt.databaseName();
    const QString datei = haupt.databaseName();
    if (datei.isEmpty() || datei == QLatin1String(":memory:") || datei.startsWith(QLatin1String("file:")))
        return QStringLiteral(":memory:");
    return datei + QStringLiteral(".tse");
}

QString Schema(const QSqlDatabase& haupt, TSqlDialect d) {
    if (d != TSqlDialect::PostgreSQL)
        return {};
    TQuery q(haupt, QStringLiteral("select current_schema() as S"));
    q.Open();
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("S"));
}

void Ausfuehren(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ETestException(QStringLiteral("Das TSE-Journal kann nicht eingerichtet werden: ") + q.lastError().text());
}

// The journal's connection beside `haupt` (see the header), opened once per main database.
QSqlDatabase JournalDb(const QSqlDatabase& haupt) {
    const TSqlDialect d = DialectOf(haupt);
    const QString ziel = JournalZiel(haupt, d);
    const QString schema = Schema(haupt, d);
    const QString name = haupt.connectionName() + QStringLiteral("_TseJournal");
    const QString schluessel = QStringList{haupt.driverName(), haupt.hostName(), QString::number(haupt.port()), haupt.userName(), ziel, schema}
                                   .join(QLatin1Char('|'));
    // the tills' writes of other threads keep journal connections of their own, by their connection's name
    static QMutex sperre;
    static QHash<QString, QString> offen;
    const QMutexLocker gesperrt(&sperre);
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (offen.value(name) == schluessel && db.isOpen())
                return db;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        offen.remove(name);
    }
    QSqlDatabase db;
    if (d == TSqlDialect::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ziel);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SperrWartezeit() * 1000));
        if (ziel != QLatin1String(":memory:") && !QFileInfo::exists(ziel))
            CreatePrivateFile(ziel);
    } else {
        db = QSqlDatabase::cloneDatabase(haupt, name);
    }
    if (!db.open())
        throw ETestException(QStringLiteral("Das TSE-Journal kann nicht geöffnet werden: ") + db.lastError().text());
    if (d == TSqlDialect::SQLite) {
        // durable at each commit, also against a power cut; the write-ahead log costs one sync per note
        Ausfuehren(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        Ausfuehren(db, QStringLiteral("PRAGMA synchronous=FULL"));
    } else {
        PrepareServerSession(db);
        if (!schema.isEmpty())
            Ausfuehren(db, QStringLiteral("SET search_path TO \"") + QString(schema).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                               QLatin1Char('"'));
    }
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from TseJournal where 1 = 0")))
        for (const QString& sql : CreateTableStatements(d, QStringLiteral("TseJournal")))
            Ausfuehren(db, sql);
    else if (d == TSqlDialect::SQLite)
        // a journal file an older version made lacks the columns added since (the servers' table is the main
        // database's, brought up to date at its connect)
        AddMissingColumns(db);
    offen.insert(name, schluessel);
    return db;
}

QSqlDatabase JournalVon(const TTseNotiz& n) { return QSqlDatabase::database(n.Verbindung, false); }

// The notes held by HalteTseVorgang, as "<connection>|<id>".
QMutex g_gehaltenSperre;
QSet<QString> g_gehalten;
QString Gehalten(const QString& verbindung, qint64 id) { return verbindung + QLatin1Char('|') + QString::number(id); }
bool IstGehalten(const QString& verbindung, qint64 id) {
    const QMutexLocker gesperrt(&g_gehaltenSperre);
    return g_gehalten.contains(Gehalten(verbindung, id));
}

const QString kNotizAbfrage = QStringLiteral("select ID, ClientID, Firma, Endtyp, Prozessdaten, Notiert, Transaktion, Startzeit, QRText, "
                                             "TseSeriennummer, Tischnummer, BedienerID, Bediener from TseJournal");

struct TNotiz {
    qint64 Id = -1;
    QString ClientID;
    int Firma = 0;
    QString Endtyp;
    QString Prozessdaten;
    QDateTime Notiert;
    qint64 Transaktion = -1;
    qint64 Startzeit = -1;
    QString Qr;
    QString Seriennummer;  // the TSE that numbers it; empty in notes of older versions
    int Tischnummer = 0;
    QString BedienerID, Bediener;

    // an order round of the restaurant (its note names its table): settled into an order, never into an aborted
    // receipt. Another write signing an order (the cancellation of a table's orders) stores it in its own
    // transaction, so what its rollback or a kill left is an aborted receipt like any other.
    bool Bestellung() const { return Endtyp == TseProzesstyp(ptBestellung) && Tischnummer > 0; }
};

// The TSE of a record, as a settling compares it with the records stored: its serial and its public key.
struct TTseKennung {
    QString Seriennummer;
    QString PublicKey;
};

// Whether a record of the main database carries the finished transaction of the client on that TSE: a receipt
// or cash movement of either till (its QR text), an aborted receipt or an order stored before. Two TSEs number
// alike, so a record of another client or another TSE with the same number and signature counter is another
// transaction. `fehlend`: tables this database lacks.
bool Gespeichert(const QString& client, const TTseKennung& tse, qint64 nummer, qint64 zaehler, const QSqlDatabase& db,
                 const QStringList& fehlend) {
    {
        TQuery q(db, QStringLiteral("select TseSeriennummer, JWSString from TseBelegabbrueche where ClientID = :pclient and "
                                    "Transaktion = :pnummer"));
        q.Param(QStringLiteral("pclient"), client).Param(QStringLiteral("pnummer"), nummer);
        for (q.Open(); !q.Eof(); q.Next())
            if (DieselbeTse(q.AsString(QStringLiteral("TseSeriennummer")), q.AsString(QStringLiteral("JWSString")), tse.Seriennummer,
                            tse.PublicKey))
                return true;
    }
    if (!fehlend.contains(QStringLiteral("TseBestellungen"), Qt::CaseInsensitive) &&
        TseBestellungGespeichert(client, tse.Seriennummer, tse.PublicKey, nummer, db))
        return true;
    const QString muster = QStringLiteral("%;%1;%2;%").arg(nummer).arg(zaehler);
    for (const QString& tabelle : {QStringLiteral("Barverkaeufe"), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("KassenbuchShop"),
                                  QStringLiteral("KassenbuchGastro")}) {
        if (fehlend.contains(tabelle, Qt::CaseInsensitive))
            continue;
        // the table is one of the program's, never input; the pattern only narrows, the QR text's own fields decide
        TQuery q(db, QStringLiteral("select JWSString from ") + tabelle + QStringLiteral(" where JWSString like :pmuster"));
        q.Param(QStringLiteral("pmuster"), muster);
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString qr = q.AsString(QStringLiteral("JWSString"));
            const std::optional<TTseQrFelder> f = LiesTseQrText(qr);
            if (f && f->ClientID == client && f->Transaktion == nummer && f->Signaturzaehler == zaehler &&
                DieselbeTse(QString(), qr, QString(), tse.PublicKey))
                return true;
        }
    }
    return false;
}

// The transaction numbers of the client that the restaurant's order rounds noted open (their plan finishes them).
QSet<qint64> OffeneRunden(const QString& client, const QSqlDatabase& db, const QStringList& fehlend) {
    QSet<qint64> r;
    if (fehlend.contains(QStringLiteral("GastroTseOffen"), Qt::CaseInsensitive))
        return r;
    TQuery q(db, QStringLiteral("select Transaktion from GastroTseOffen where ClientID = :pclient"));
    q.Param(QStringLiteral("pclient"), client);
    for (q.Open(); !q.Eof(); q.Next())
        r << q.AsLargeInt(QStringLiteral("Transaktion"));
    return r;
}

const QString kBestellungAbgeschlossen = QStringLiteral("TSE-Transaktion %1 als Bestellung abgeschlossen (Kasse während der Bestellung abgebrochen)");
const QString kBestellungNachgetragen = QStringLiteral("TSE-Transaktion %1 ohne gespeicherte Bestellung als Bestellung nachgetragen");
const QString kAbbruchAbgeschlossen = QStringLiteral("TSE-Transaktion %1 als Belegabbruch abgeschlossen (Kasse beim Speichern abgebrochen)");
const QString kAbbruchNachgetragen = QStringLiteral("TSE-Transaktion %1 ohne gespeicherten Beleg als Belegabbruch nachgetragen");
const QString kOhneNotizAbgeschlossen = QStringLiteral("TSE-Transaktion %1 ohne Notiz offen, als Belegabbruch abgeschlossen");

class TKlaerung {
public:
    TKlaerung(TKassenTse* tse, const QSqlDatabase& haupt, const QSqlDatabase& journal, TTseKlaerung& r)
        : m_tse(tse), m_db(haupt), m_journal(journal), m_r(r), m_fehlend(MissingTables(haupt, TDatenbankTeil::Haupt)) {
        if (m_fehlend.contains(QStringLiteral("TseBelegabbrueche"), Qt::CaseInsensitive))
            throw ETestException(QStringLiteral("Der Datenbank fehlt die Tabelle TseBelegabbrueche."));
    }

    // Settles the note under the client's lock, in one transaction with what it stores. The note is read again
    // under the lock: the save that held it may have finished the transaction or removed the note meanwhile.
    void Notiz(const TNotiz& gelesen) {
        TTransaktion tr(m_db);
        SperreTseClient(gelesen.ClientID, m_db);
        const std::optional<TNotiz> n = LiesNotiz(gelesen.Id);
        if (n)
            Klaeren(*n);
        tr.Commit();
    }

    // A transaction the TSE holds open for the client that no note explains: finished as an aborted receipt.
    void OhneNotiz(const QString& client, qint64 nummer) {
        TTransaktion tr(m_db);
        SperreTseClient(client, m_db);
        TNotiz n;
        n.ClientID = client;
        n.Firma = Session().CurrentFirma;
        n.Endtyp = TseProzesstyp(ptKassenbeleg);
        TTseLogTransaktion t;
        t.Nummer = nummer;
        // its start as the TSE logged it, for the QR text; without it the finish's time stands there
        if (const auto log = TseLogbuchNummer(*m_tse, client, nummer))
            for (const TTseLogTransaktion& l : *log)
                if (l.Nummer == nummer && !l.Beendet)
                    t.Startzeit = l.Startzeit;
        if (const int code = Abschliessen(n, t, false, kOhneNotizAbgeschlossen); code != 0)
            m_r.Fehler << QStringLiteral("TSE-Transaktion %1 konnte nicht abgeschlossen werden: %2").arg(nummer).arg(code);
        tr.Commit();
    }

    std::optional<TNotiz> LiesNotiz(qint64 id) const {
        TQuery q(m_journal, kNotizAbfrage + QStringLiteral(" where ID = :pid"));
        q.Param(QStringLiteral("pid"), id).Open();
        if (q.IsEmpty())
            return std::nullopt;
        return AusZeile(q);
    }

    static TNotiz AusZeile(TQuery& q) {
        TNotiz n;
        n.Id = q.AsLargeInt(QStringLiteral("ID"));
        n.ClientID = q.AsString(QStringLiteral("ClientID"));
        n.Firma = q.AsInteger(QStringLiteral("Firma"));
        n.Endtyp = q.AsString(QStringLiteral("Endtyp"));
        n.Prozessdaten = q.AsString(QStringLiteral("Prozessdaten"));
        n.Notiert = q.AsDateTime(QStringLiteral("Notiert"));
        n.Transaktion = q.IsNull(QStringLiteral("Transaktion")) ? -1 : q.AsLargeInt(QStringLiteral("Transaktion"));
        n.Startzeit = q.IsNull(QStringLiteral("Startzeit")) ? -1 : q.AsLargeInt(QStringLiteral("Startzeit"));
        n.Qr = q.AsString(QStringLiteral("QRText")).trimmed();
        n.Seriennummer = q.AsString(QStringLiteral("TseSeriennummer")).trimmed();
        n.Tischnummer = q.AsInteger(QStringLiteral("Tischnummer"));
        n.BedienerID = q.AsString(QStringLiteral("BedienerID"));
        n.Bediener = q.AsString(QStringLiteral("Bediener"));
        return n;
    }

    // Numbers that other notes of the run name: each is settled by its own note.
    QSet<qint64> m_andereNotizen;

private:
    // The TSE of the note: the one it names, else the till's.
    TTseKennung Kennung(const TNotiz& n, const QString& qr = QString()) const {
        TTseKennung k;
        k.Seriennummer = !n.Seriennummer.isEmpty() ? n.Seriennummer : m_tse ? m_tse->Zustand().Seriennummer : QString();
        if (const std::optional<TTseQrFelder> f = LiesTseQrText(qr.isEmpty() ? n.Qr : qr); f && !f->PublicKey.isEmpty())
            k.PublicKey = f->PublicKey;
        else if (m_tse)
            k.PublicKey = m_tse->PublicKey();
        return k;
    }

    // Whether the TSE at hand is the one the note's transaction lives on: a note of another TSE (the till's was
    // replaced since) is no transaction of this one, whatever its number.
    bool EigeneTse(const TNotiz& n) const {
        return n.Seriennummer.isEmpty() || !m_tse || m_tse->Zustand().Seriennummer.isEmpty() ||
               n.Seriennummer.compare(m_tse->Zustand().Seriennummer, Qt::CaseInsensitive) == 0;
    }

    void Klaeren(const TNotiz& n) {
        if (!n.Qr.isEmpty()) {
            const std::optional<TTseQrFelder> f = LiesTseQrText(n.Qr);
            if (!f) {
                Fertig(n);
                return;
            }
            if (Gespeichert(n.ClientID, Kennung(n), f->Transaktion, f->Signaturzaehler, m_db, m_fehlend)) {
                ++m_r.Gespeichert;
                Fertig(n);
            } else if (n.Bestellung()) {
                BestellungSpeichern(n, f->Transaktion, n.Qr, f->Prozessdaten, true, kBestellungNachgetragen);
            } else {
                Speichern(n, f->Transaktion, n.Qr, kAbbruchNachgetragen);
                ++m_r.Nachgetragen;
            }
            return;
        }
        if (!m_tse) {
            m_r.Fehler << QStringLiteral("TSE-Transaktion %1: die TSE ist nicht bereit").arg(n.Transaktion);
            return;
        }
        if (!EigeneTse(n)) {
            m_r.Fehler << QStringLiteral("TSE-Transaktion %1 der TSE %2: diese TSE ist nicht angeschlossen").arg(n.Transaktion).arg(n.Seriennummer);
            return;
        }
        // A transaction the TSE no longer lists as open was finished before the till went down: its log below
        // tells what it signed. Finishing it again would only have the TSE refuse and the refusal stand in the
        // activity log as an error. A TSE that cannot list its open transactions is asked to finish, as before.
        const std::optional<QList<qint64>> offen = n.Transaktion >= 0 ? m_tse->OffeneTransaktionen(n.ClientID) : std::nullopt;
        if (n.Transaktion >= 0 && (!offen || offen->contains(n.Transaktion))) {
            TTseLogTransaktion t;
            t.Nummer = n.Transaktion;
            t.Startzeit = n.Startzeit;
            const int code = Abschliessen(n, t, n.Bestellung(), n.Bestellung() ? kBestellungAbgeschlossen : kAbbruchAbgeschlossen);
            if (code == 0)
                return;
            if (code != kTseNichtOffen) {
                m_r.Fehler << QStringLiteral("TSE-Transaktion %1 konnte nicht abgeschlossen werden: %2").arg(n.Transaktion).arg(code);
                return;
            }
        }
        // The TSE finished it before its note knew, or the note never got its number: the TSE's log tells.
        const QDateTime seit = n.Notiert.addSecs(-kLogVorlaufSekunden);
        const std::optional<QList<TTseLogTransaktion>> log =
            n.Transaktion >= 0 ? TseLogbuchNummer(*m_tse, n.ClientID, n.Transaktion) : TseLogbuch(*m_tse, n.ClientID, seit);
        if (!log) {
            m_r.Fehler << QStringLiteral("TSE-Vorgang vom %1: das Protokoll der TSE ist nicht lesbar")
                              .arg(n.Notiert.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
            return;
        }
        const QSet<qint64> runden = OffeneRunden(n.ClientID, m_db, m_fehlend);
        // A note without a number owns the first transaction of its client since it that nothing explains: no
        // other note names it and no record stores it (a till runs one transaction of its client at a time); any
        // later one is explained by nothing.
        bool eigeneGefunden = false;
        for (TTseLogTransaktion t : *log) {
            if (n.Transaktion >= 0 ? t.Nummer != n.Transaktion : (t.Startzeit >= 0 && t.Startzeit < seit.toSecsSinceEpoch()))
                continue;
            if (m_andereNotizen.contains(t.Nummer) || runden.contains(t.Nummer))
                continue;
            if (t.Beendet && Gespeichert(n.ClientID, Kennung(n), t.Nummer, t.Signaturzaehler, m_db, m_fehlend))
                continue;
            const bool eigene = n.Transaktion >= 0 || !eigeneGefunden;
            eigeneGefunden = true;
            const bool bestellung = eigene && n.Bestellung();
            if (!t.Beendet) {
                if (const int code = Abschliessen(n, t, bestellung, bestellung ? kBestellungAbgeschlossen : kAbbruchAbgeschlossen); code != 0) {
                    m_r.Fehler << QStringLiteral("TSE-Transaktion %1 konnte nicht abgeschlossen werden: %2").arg(t.Nummer).arg(code);
                    return;
                }
                continue;
            }
            // the note's own by its kind; what the TSE signed as an order and no note explains is an order
            if (eigene ? bestellung : t.Prozesstyp == TseProzesstyp(ptBestellung))
                BestellungSpeichern(n, t.Nummer, QrText(n, t), t.Prozessdaten, eigene, kBestellungNachgetragen);
            else {
                Speichern(n, t.Nummer, QrText(n, t), kAbbruchNachgetragen);
                ++m_r.Nachgetragen;
            }
        }
        Fertig(n);
    }

    QString QrText(const TNotiz& n, const TTseLogTransaktion& t) const {
        TTseQrDaten d;
        d.ClientID = n.ClientID;
        d.Prozessdaten = t.Prozessdaten;
        d.Transaktion = t.Nummer;
        d.Signaturzaehler = t.Signaturzaehler;
        d.Startzeit = t.Startzeit >= 0 ? t.Startzeit : t.Endzeit;
        d.Logzeit = t.Endzeit;
        d.Algorithmus = m_tse->Zustand().Algorithmus;
        d.Signatur = t.Signatur;
        d.PublicKey = m_tse->PublicKey();
        return TseQrText(d, t.Prozesstyp);
    }

    // Finishes the open transaction `t` (number and start known) and stores it: an order round's own as its
    // order with the note's order text, anything else as an aborted receipt. The TSE's code (0: done).
    int Abschliessen(const TNotiz& n, TTseLogTransaktion t, bool alsBestellung, const QString& protokoll) {
        const QString typ = TseProzesstyp(alsBestellung ? ptBestellung : ptKassenbeleg);
        const QString daten = alsBestellung ? n.Prozessdaten : kTseBelegabbruchDaten;
        const TTransaktionEnde e = m_tse->FinishTransaction(n.ClientID, t.Nummer, daten.toUtf8(), typ);
        if (e.ResultCode != 0)
            return e.ResultCode;
        t.Beendet = true;
        t.Prozesstyp = typ;
        t.Prozessdaten = daten;
        t.Signaturzaehler = e.SignatureCounter;
        t.Endzeit = e.LogTime;
        t.Signatur = e.Signature;
        // the QR text goes into the note first, so a rollback of what follows leaves a note the next settling
        // stores without the TSE
        const QString qr = QrText(n, t);
        if (n.Id >= 0 && t.Nummer == n.Transaktion)
            NotiereTseEnde(TTseNotiz{n.Id, m_journal.connectionName()}, qr);
        if (alsBestellung) {
            BestellungSpeichern(n, t.Nummer, qr, daten, true, protokoll);
        } else {
            Speichern(n, t.Nummer, qr, protokoll);
            ++m_r.Abgebrochen;
        }
        return 0;
    }

    void Protokollieren(const QString& zeile) {
        WriteProtokoll(ProtokollText(zeile));
        m_r.Protokoll << zeile;
    }

    void Speichern(const TNotiz& n, qint64 nummer, const QString& qr, const QString& protokoll) {
        TTransaktion tr(m_db);
        TQuery q(m_db, QStringLiteral("insert into TseBelegabbrueche (Firma, ClientID, TseSeriennummer, Transaktion, Erfassung, JWSString, "
                                      "Hinweis) values (:pfirma, :pclient, :pserie, :pnummer, :pwann, :pqr, :phinweis)"));
        q.Param(QStringLiteral("pfirma"), n.Firma)
            .Param(QStringLiteral("pclient"), n.ClientID)
            .Param(QStringLiteral("pserie"), Kennung(n, qr).Seriennummer)
            .Param(QStringLiteral("pnummer"), nummer)
            .Param(QStringLiteral("pwann"), Now())
            .Param(QStringLiteral("pqr"), qr)
            .Param(QStringLiteral("phinweis"), kAbbruchHinweis)
            .ExecSQL();
        Protokollieren(protokoll.arg(nummer));
        if (nummer == n.Transaktion || n.Transaktion < 0)
            Fertig(n);
        tr.Commit();
    }

    // An order the TSE signed, stored as the round's order: with the note's table and waiter when it is the
    // note's own transaction.
    void BestellungSpeichern(const TNotiz& n, qint64 nummer, const QString& qr, const QString& prozessdaten, bool eigene,
                             const QString& protokoll) {
        TTransaktion tr(m_db);
        TTseBestellung b;
        b.Firma = n.Firma;
        b.ClientID = n.ClientID;
        b.TseSeriennummer = Kennung(n, qr).Seriennummer;
        b.Transaktion = nummer;
        b.Erfassung = Now();
        b.JWSString = TseQrOhneDaten(qr);
        b.Prozessdaten = prozessdaten;
        if (eigene) {
            b.Tischnummer = n.Tischnummer;
            b.BedienerID = n.BedienerID;
            b.Bediener = n.Bediener;
        }
        SchreibeTseBestellung(b, m_db);
        Protokollieren(protokoll.arg(nummer) + (b.Tischnummer > 0 ? QStringLiteral(" (Tisch %1)").arg(b.Tischnummer) : QString()));
        ++m_r.Bestellungen;
        if (nummer == n.Transaktion || n.Transaktion < 0)
            Fertig(n);
        tr.Commit();
    }

    // The note goes with the commit of what settled it (at once when nothing is open).
    void Fertig(const TNotiz& n) {
        VergissTseVorgangNachCommit(TTseNotiz{n.Id, m_journal.connectionName()}, m_db);
    }

    TKassenTse* m_tse;
    QSqlDatabase m_db;
    QSqlDatabase m_journal;
    TTseKlaerung& m_r;
    QStringList m_fehlend;
};

} // namespace

void SperreTseClient(const QString& clientId, const QSqlDatabase& haupt) {
    if (!haupt.isValid() || !haupt.isOpen() || !TTransaktion::InTransaction(haupt))
        return;
    // the lock's name has room for 50 characters; two long ids sharing one only wait for each other
    SperreSchreiben(QStringLiteral("TSE ") + clientId.trimmed().left(46), haupt);
}

TTseNotiz NotiereTseVorgang(const TTseNotizDaten& d, const QSqlDatabase& haupt) {
    if (!haupt.isValid() || !haupt.isOpen())
        return {};
    try {
        const QSqlDatabase j = JournalDb(haupt);
        // PostgreSQL tells the new row's key only through "returning"
        const bool pg = DialectOf(j) == TSqlDialect::PostgreSQL;
        TQuery q(j, QStringLiteral("insert into TseJournal (ClientID, Firma, Starttyp, Endtyp, Prozessdaten, Notiert, Transaktion, Startzeit, "
                                   "TseSeriennummer, Tischnummer, BedienerID, Bediener) values (:pclient, :pfirma, :pstart, :pende, :pdaten, "
                                   ":pwann, -1, -1, :pserie, :ptisch, :pbedienerid, :pbediener)") +
                        (pg ? QStringLiteral(" returning ID") : QString()));
        q.Param(QStringLiteral("pclient"), d.ClientID.trimmed())
            .Param(QStringLiteral("pfirma"), Session().CurrentFirma)
            .Param(QStringLiteral("pstart"), d.Starttyp)
            .Param(QStringLiteral("pende"), d.Endtyp)
            .Param(QStringLiteral("pdaten"), d.Prozessdaten)
            .Param(QStringLiteral("pwann"), Now())
            .Param(QStringLiteral("pserie"), d.TseSeriennummer.trimmed())
            .Param(QStringLiteral("ptisch"), d.Tischnummer)
            .Param(QStringLiteral("pbedienerid"), d.BedienerID.left(50))
            .Param(QStringLiteral("pbediener"), d.Bediener.left(50));
        TTseNotiz n;
        n.Verbindung = j.connectionName();
        if (pg) {
            q.Open();
            n.Id = q.AsLargeInt(QStringLiteral("ID"));
        } else {
            q.ExecSQL();
            n.Id = q.LastInsertId().toLongLong();
        }
        if (n.Id <= 0)
            throw ETestException(QStringLiteral("kein Schlüssel der Notiz"));
        return n;
    } catch (const std::exception& e) {
        throw ETestException(QStringLiteral("Die TSE-Transaktion kann nicht vorgemerkt werden, die TSE wurde nicht angesprochen: ") +
                             ExceptionMessage(e));
    }
}

TTseNotiz NotiereTseVorgang(const QString& clientId, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
                            const QSqlDatabase& haupt) {
    TTseNotizDaten d;
    d.ClientID = clientId;
    d.Starttyp = starttyp;
    d.Endtyp = endtyp;
    d.Prozessdaten = prozessdaten;
    return NotiereTseVorgang(d, haupt);
}

void NotiereTseDaten(const TTseNotiz& n, const QString& prozessdaten) {
    if (n.Id < 0)
        return;
    TQuery(JournalVon(n), QStringLiteral("update TseJournal set Prozessdaten = :pdaten where ID = :pid"))
        .Param(QStringLiteral("pdaten"), prozessdaten)
        .Param(QStringLiteral("pid"), n.Id)
        .ExecSQL();
}

void NotiereTseStart(const TTseNotiz& n, qint64 nummer, qint64 startzeit) {
    if (n.Id < 0)
        return;
    TQuery(JournalVon(n), QStringLiteral("update TseJournal set Transaktion = :pnummer, Startzeit = :pzeit where ID = :pid"))
        .Param(QStringLiteral("pnummer"), nummer)
        .Param(QStringLiteral("pzeit"), startzeit)
        .Param(QStringLiteral("pid"), n.Id)
        .ExecSQL();
}

void NotiereTseEnde(const TTseNotiz& n, const QString& qrText) {
    if (n.Id < 0)
        return;
    TQuery(JournalVon(n), QStringLiteral("update TseJournal set QRText = :pqr where ID = :pid"))
        .Param(QStringLiteral("pqr"), qrText)
        .Param(QStringLiteral("pid"), n.Id)
        .ExecSQL();
}

void VergissTseVorgang(const TTseNotiz& n) {
    if (n.Id < 0)
        return;
    try {
        TQuery(JournalVon(n), QStringLiteral("delete from TseJournal where ID = :pid")).Param(QStringLiteral("pid"), n.Id).ExecSQL();
    } catch (const std::exception& e) {
        // the note stays: the next settling finds the receipt stored and only removes it
        WriteProtokoll(ProtokollText(QStringLiteral("TSE-Journal: Notiz %1 nicht entfernt: ").arg(n.Id) + ExceptionMessage(e)));
    }
}

void VergissTseVorgangNachCommit(const TTseNotiz& n, const QSqlDatabase& haupt) {
    if (n.Id < 0)
        return;
    NachDemCommit(haupt, [n] { VergissTseVorgang(n); });
}

void HalteTseVorgang(const TTseNotiz& n, bool halten) {
    if (n.Id < 0)
        return;
    const QMutexLocker gesperrt(&g_gehaltenSperre);
    if (halten)
        g_gehalten.insert(Gehalten(n.Verbindung, n.Id));
    else
        g_gehalten.remove(Gehalten(n.Verbindung, n.Id));
}

TTseKlaerung KlaereTseJournal(TKassenTse* tse, const QString& clientId, const QSqlDatabase& haupt) {
    TTseKlaerung r;
    if (!haupt.isValid() || !haupt.isOpen())
        return r;
    const QSqlDatabase j = JournalDb(haupt);
    const QString client = clientId.trimmed();
    QList<TNotiz> notizen;
    {
        TQuery q(j, kNotizAbfrage +
                        (client.isEmpty() ? QString() : QStringLiteral(" where ClientID = :pclient")) + QStringLiteral(" order by ID"));
        if (!client.isEmpty())
            q.Param(QStringLiteral("pclient"), client);
        for (q.Open(); !q.Eof(); q.Next())
            notizen << TKlaerung::AusZeile(q);
    }
    if (notizen.isEmpty())
        return r;
    TKlaerung k(tse, haupt, j, r);
    for (const TNotiz& n : notizen)
        if (n.Transaktion >= 0)
            k.m_andereNotizen << n.Transaktion;
    for (const TNotiz& n : notizen) {
        // only the TSE of that client can settle what is still open; what the program still finishes itself waits
        if ((n.Qr.isEmpty() && (!tse || n.ClientID != client)) || IstGehalten(j.connectionName(), n.Id))
            continue;
        k.m_andereNotizen.remove(n.Transaktion);
        try {
            k.Notiz(n);
        } catch (const std::exception& e) {
            r.Fehler << QStringLiteral("TSE-Journal: ") + ExceptionMessage(e);
        }
        if (n.Transaktion >= 0)
            k.m_andereNotizen << n.Transaktion;
    }
    for (const QString& f : r.Fehler)
        WriteProtokoll(ProtokollText(f));
    return r;
}

int OffeneTseNotizen(const QString& clientId, const QSqlDatabase& haupt) {
    if (!haupt.isValid() || !haupt.isOpen())
        return 0;
    TQuery q(JournalDb(haupt), QStringLiteral("select count(*) as N from TseJournal where ClientID = :pclient"));
    q.Param(QStringLiteral("pclient"), clientId.trimmed()).Open();
    return q.AsInteger(QStringLiteral("N"));
}

TTseKlaerung KlaereTseBeimStart(TKassenTse& tse, const QString& clientId, const QSqlDatabase& haupt) {
    TTseKlaerung r = KlaereTseJournal(&tse, clientId, haupt);
    if (!haupt.isValid() || !haupt.isOpen())
        return r;
    const QString client = clientId.trimmed();
    const std::optional<QList<qint64>> offen = tse.OffeneTransaktionen(client);
    if (!offen || offen->isEmpty())
        return r;
    // What notes still name (held by a save under way, or waiting for a TSE that can settle them) is theirs; a
    // note without a number may own any open one, so then nothing is taken for unexplained.
    const QSqlDatabase j = JournalDb(haupt);
    QSet<qint64> erklaert;
    {
        TQuery q(j, QStringLiteral("select Transaktion from TseJournal where ClientID = :pclient"));
        q.Param(QStringLiteral("pclient"), client);
        for (q.Open(); !q.Eof(); q.Next()) {
            const qint64 nr = q.IsNull(QStringLiteral("Transaktion")) ? -1 : q.AsLargeInt(QStringLiteral("Transaktion"));
            if (nr < 0)
                return r;
            erklaert << nr;
        }
    }
    TTseKlaerung ohne;
    try {
        TKlaerung k(&tse, haupt, j, ohne);
        erklaert += OffeneRunden(client, haupt, MissingTables(haupt, TDatenbankTeil::Haupt));
        for (const qint64 nr : *offen)
            if (!erklaert.contains(nr))
                k.OhneNotiz(client, nr);
    } catch (const std::exception& e) {
        ohne.Fehler << QStringLiteral("TSE-Journal: ") + ExceptionMessage(e);
    }
    for (const QString& f : ohne.Fehler)
        WriteProtokoll(ProtokollText(f));
    r.Abgebrochen += ohne.Abgebrochen;
    r.Protokoll << ohne.Protokoll;
    r.Fehler << ohne.Fehler;
    return r;
}
