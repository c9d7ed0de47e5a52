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

const QString kNotizAbfrage = QStringLiteral("select ID, ClientID, Firma, Endtyp, Notiert, Transaktion, Startzeit, QRText from TseJournal");

struct TNotiz {
    qint64 Id = -1;
    QString ClientID;
    int Firma = 0;
    QString Endtyp;
    QDateTime Notiert;
    qint64 Transaktion = -1;
    qint64 Startzeit = -1;
    QString Qr;
};

// Transaction number and signature counter of a QR text "V0;client;type;data;number;counter;…".
bool QrNummern(const QString& qr, qint64& nummer, qint64& zaehler) {
    const QStringList f = qr.split(QLatin1Char(';'));
    bool a = false, b = false;
    nummer = f.value(4).toLongLong(&a);
    zaehler = f.value(5).toLongLong(&b);
    return a && b;
}

// Whether a record of the main database carries the finished transaction: a receipt or cash movement of
// either till (its QR text), or an aborted receipt stored before. `fehlend`: tables this database lacks.
bool Gespeichert(const QString& client, qint64 nummer, qint64 zaehler, const QSqlDatabase& db, const QStringList& fehlend) {
    {
        TQuery q(db, QStringLiteral("select count(*) as N from TseBelegabbrueche where ClientID = :pclient and Transaktion = :pnummer"));
        q.Param(QStringLiteral("pclient"), client).Param(QStringLiteral("pnummer"), nummer).Open();
        if (q.AsInteger(QStringLiteral("N")) > 0)
            return true;
    }
    const QString muster = QStringLiteral("%;%1;%2;%").arg(nummer).arg(zaehler);
    for (const QString& tabelle : {QStringLiteral("Barverkaeufe"), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("KassenbuchShop"),
                                  QStringLiteral("KassenbuchGastro")}) {
        if (fehlend.contains(tabelle, Qt::CaseInsensitive))
            continue;
        // the table is one of the program's, never input
        TQuery q(db, QStringLiteral("select count(*) as N from ") + tabelle + QStringLiteral(" where JWSString like :pmuster"));
        q.Param(QStringLiteral("pmuster"), muster).Open();
        if (q.AsInteger(QStringLiteral("N")) > 0)
            return true;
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
        n.Notiert = q.AsDateTime(QStringLiteral("Notiert"));
        n.Transaktion = q.IsNull(QStringLiteral("Transaktion")) ? -1 : q.AsLargeInt(QStringLiteral("Transaktion"));
        n.Startzeit = q.IsNull(QStringLiteral("Startzeit")) ? -1 : q.AsLargeInt(QStringLiteral("Startzeit"));
        n.Qr = q.AsString(QStringLiteral("QRText")).trimmed();
        return n;
    }

    // Numbers that other notes of the run name: each is settled by its own note.
    QSet<qint64> m_andereNotizen;

private:
    void Klaeren(const TNotiz& n) {
        if (!n.Qr.isEmpty()) {
            qint64 nummer = -1, zaehler = -1;
            if (!QrNummern(n.Qr, nummer, zaehler)) {
                Fertig(n);
                return;
            }
            if (Gespeichert(n.ClientID, nummer, zaehler, m_db, m_fehlend)) {
                ++m_r.Gespeichert;
                Fertig(n);
            } else {
                Speichern(n, nummer, n.Qr, QStringLiteral("TSE-Transaktion %1 ohne gespeicherten Beleg als Belegabbruch nachgetragen"));
                ++m_r.Nachgetragen;
            }
            return;
        }
        if (!m_tse) {
            m_r.Fehler << QStringLiteral("TSE-Transaktion %1: die TSE ist nicht bereit").arg(n.Transaktion);
            return;
        }
        if (n.Transaktion >= 0) {
            TTseLogTransaktion t;
            t.Nummer = n.Transaktion;
            t.Startzeit = n.Startzeit;
            const int code = Abbrechen(n, t);
            if (code == 0)
                return;
            if (code != kTseNichtOffen) {
                m_r.Fehler << QStringLiteral("TSE-Transaktion %1 konnte nicht abgeschlossen werden: %2").arg(n.Transaktion).arg(code);
                return;
            }
        }
        // The TSE finished it before its note knew, or the note never got its number: the TSE's log tells.
        const QDateTime seit = n.Notiert.addSecs(-kLogVorlaufSekunden);
        const std::optional<QList<TTseLogTransaktion>> log = TseLogbuch(*m_tse, n.ClientID, seit);
        if (!log) {
            m_r.Fehler << QStringLiteral("TSE-Vorgang vom %1: das Protokoll der TSE ist nicht lesbar")
                              .arg(n.Notiert.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
            return;
        }
        const QSet<qint64> runden = OffeneRunden(n.ClientID, m_db, m_fehlend);
        for (TTseLogTransaktion t : *log) {
            if (n.Transaktion >= 0 ? t.Nummer != n.Transaktion : (t.Startzeit >= 0 && t.Startzeit < seit.toSecsSinceEpoch()))
                continue;
            if (m_andereNotizen.contains(t.Nummer) || runden.contains(t.Nummer))
                continue;
            if (!t.Beendet) {
                if (const int code = Abbrechen(n, t); code != 0) {
                    m_r.Fehler << QStringLiteral("TSE-Transaktion %1 konnte nicht abgeschlossen werden: %2").arg(t.Nummer).arg(code);
                    return;
                }
                continue;
            }
            // an order round of the restaurant is no receipt; a transaction stored before needs nothing
            if (t.Prozesstyp == TseProzesstyp(ptBestellung) || Gespeichert(n.ClientID, t.Nummer, t.Signaturzaehler, m_db, m_fehlend))
                continue;
            Speichern(n, t.Nummer, QrText(n, t), QStringLiteral("TSE-Transaktion %1 ohne gespeicherten Beleg als Belegabbruch nachgetragen"));
            ++m_r.Nachgetragen;
        }
        Fertig(n);
    }

    static QString Endtyp() { return TseProzesstyp(ptKassenbeleg); }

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

    // Finishes the open transaction `t` (number and start known) as an aborted receipt and stores it; the TSE's
    // code (0: done).
    int Abbrechen(const TNotiz& n, TTseLogTransaktion t) {
        const TTransaktionEnde e = m_tse->FinishTransaction(n.ClientID, t.Nummer, kTseBelegabbruchDaten.toUtf8(), Endtyp());
        if (e.ResultCode != 0)
            return e.ResultCode;
        t.Beendet = true;
        t.Prozesstyp = Endtyp();
        t.Prozessdaten = kTseBelegabbruchDaten;
        t.Signaturzaehler = e.SignatureCounter;
        t.Endzeit = e.LogTime;
        t.Signatur = e.Signature;
        AbbruchSpeichern(n, t);
        return 0;
    }

    // A transaction finished now as an aborted receipt: its QR text goes into the note first, so a rollback
    // of what follows leaves a note the next settling stores without the TSE.
    void AbbruchSpeichern(const TNotiz& n, const TTseLogTransaktion& t) {
        const QString qr = QrText(n, t);
        if (t.Nummer == n.Transaktion)
            NotiereTseEnde(TTseNotiz{n.Id, m_journal.connectionName()}, qr);
        Speichern(n, t.Nummer, qr, QStringLiteral("TSE-Transaktion %1 als Belegabbruch abgeschlossen (Kasse beim Speichern abgebrochen)"));
        ++m_r.Abgebrochen;
    }

    void Speichern(const TNotiz& n, qint64 nummer, const QString& qr, const QString& protokoll) {
        TTransaktion tr(m_db);
        TQuery q(m_db, QStringLiteral("insert into TseBelegabbrueche (Firma, ClientID, Transaktion, Erfassung, JWSString, Hinweis) "
                                      "values (:pfirma, :pclient, :pnummer, :pwann, :pqr, :phinweis)"));
        q.Param(QStringLiteral("pfirma"), n.Firma)
            .Param(QStringLiteral("pclient"), n.ClientID)
            .Param(QStringLiteral("pnummer"), nummer)
            .Param(QStringLiteral("pwann"), Now())
            .Param(QStringLiteral("pqr"), qr)
            .Param(QStringLiteral("phinweis"), kAbbruchHinweis)
            .ExecSQL();
        const QString zeile = protokoll.arg(nummer);
        WriteProtokoll(ProtokollText(zeile));
        m_r.Protokoll << zeile;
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

TTseNotiz NotiereTseVorgang(const QString& clientId, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
                            const QSqlDatabase& haupt) {
    if (!haupt.isValid() || !haupt.isOpen())
        return {};
    try {
        const QSqlDatabase j = JournalDb(haupt);
        // PostgreSQL tells the new row's key only through "returning"
        const bool pg = DialectOf(j) == TSqlDialect::PostgreSQL;
        TQuery q(j, QStringLiteral("insert into TseJournal (ClientID, Firma, Starttyp, Endtyp, Prozessdaten, Notiert, Transaktion, Startzeit) "
                                   "values (:pclient, :pfirma, :pstart, :pende, :pdaten, :pwann, -1, -1)") +
                        (pg ? QStringLiteral(" returning ID") : QString()));
        q.Param(QStringLiteral("pclient"), clientId.trimmed())
            .Param(QStringLiteral("pfirma"), Session().CurrentFirma)
            .Param(QStringLiteral("pstart"), starttyp)
            .Param(QStringLiteral("pende"), endtyp)
            .Param(QStringLiteral("pdaten"), prozessdaten)
            .Param(QStringLiteral("pwann"), Now());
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
