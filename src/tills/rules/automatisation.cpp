#include "tills/rules/automatisation.h"

#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/identifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

bool AutomatisationScharf(const TAutomatisationsOptionen& o) {
    // The daily journal arms the clock on its own too: a user who ticks only it expects its file.
    return o.Tagesabrechnung || o.JournalTag || o.JournalMonat || o.Monatsbeleg || o.Sicherung || o.Archivierung;
}

QList<TAutoAufgabe> AutomatisationsAufgaben(const TAutomatisationsOptionen& o, const QDate& tag) {
    QList<TAutoAufgabe> a;
    if (!AutomatisationScharf(o))
        return a;
    const bool monatsende = IstMonatsende(tag);
    if (o.Tagesabrechnung)
        a << TAutoAufgabe::Tagesabrechnung;
    if (o.JournalTag)
        a << TAutoAufgabe::JournalTag;
    if (o.JournalMonat && monatsende)
        a << TAutoAufgabe::JournalMonat;
    if (o.Monatsbeleg && monatsende)
        a << TAutoAufgabe::Monatsbeleg;
    if (o.Sicherung && tag.dayOfWeek() == Qt::Sunday)
        a << TAutoAufgabe::Sicherung;
    if (o.Archivierung && monatsende)
        a << TAutoAufgabe::Archivierung;
    if (o.Herunterfahren)
        a << TAutoAufgabe::Herunterfahren;
    return a;
}

bool IstMonatsende(const QDate& tag) { return tag.isValid() && tag.day() == tag.daysInMonth(); }

QString MonatsName(const QDate& tag) { return QLocale(QLocale::German, QLocale::Germany).monthName(tag.month(), QLocale::LongFormat); }

QDateTime NaechsteAlarmzeit(const QDateTime& jetzt, const QTime& zeit) {
    QDateTime t(jetzt.date(), zeit);
    if (t < jetzt)
        t = QDateTime(jetzt.date().addDays(1), zeit);
    return t;
}

namespace {
QString InOrdner(const QString& ordner, const QString& name) { return QDir(StripQuotes(ordner.trimmed())).filePath(name); }
} // namespace

QString JournalTagDatei(const QString& ordner, const QDate& tag) {
    return InOrdner(ordner, QStringLiteral("Artikeljournal_") + tag.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".pdf"));
}

QString JournalMonatDatei(const QString& ordner, const QDate& tag) {
    return InOrdner(ordner, QStringLiteral("Artikeljournal_") + MonatsName(tag) + QStringLiteral(".pdf"));
}

QString MonatsbelegDatei(const QString& ordner, const QDate& tag) {
    return InOrdner(ordner, QStringLiteral("Monatsbeleg_") + MonatsName(tag) + QStringLiteral(".pdf"));
}

void PdfAusgeben(const QString& datei, const std::function<bool(const QString& scratch)>& schreiben) {
    const QFileInfo ziel(datei);
    if (!ziel.absoluteDir().exists())
        throw ETestException(QStringLiteral("Ablageort existiert nicht: ") + QDir::toNativeSeparators(ziel.absolutePath()));
    const QString scratch = ziel.absoluteDir().filePath(QStringLiteral(".") + ziel.fileName() + QLatin1Char('.') +
                                                        QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp"));
    struct TWeg {
        QString f;
        ~TWeg() { QFile::remove(f); }
    } weg{scratch};
    if (!schreiben(scratch))
        return;
    QFile f(scratch);
    QByteArray ende;
    if (f.open(QIODevice::ReadOnly) && f.size() > 16) {
        f.seek(f.size() - 16);
        ende = f.readAll();
    }
    f.close();
    if (!ende.contains("%%EOF"))
        throw ETestException(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht vollständig geschrieben werden."));
    QFile::remove(datei);
    if (!QFile::rename(scratch, datei))
        throw ETestException(QStringLiteral("Die Datei ") + datei + QStringLiteral(" konnte nicht geschrieben werden."));
}


// ---- Archive ----------------------------------------------------------------------------------------------

QDateTime ArchivGrenze(const QList<QDateTime>& abschluesse) {
    // The oldest date as the bound would move no closing, only cash-book rows older than every closing: no
    // bound then.
    QDateTime grenze;
    for (qsizetype i = 10; i + 1 < abschluesse.size(); i += 10)
        grenze = abschluesse.at(i);
    return grenze;
}

namespace {

// Archive and live table have the same columns, but not necessarily in the same place: they are named.
QString Umfuellen(const QString& ziel, const QString& quelle, const QString& bedingung) {
    const QString spalten = SchemaColumns(quelle).join(QStringLiteral(", "));
    return QStringLiteral("insert into ") + ziel + QStringLiteral(" (") + spalten + QStringLiteral(") select ") + spalten +
           QStringLiteral(" from ") + quelle + QStringLiteral(" where ") + bedingung;
}

int Ausfuehren(const QSqlDatabase& db, const QString& sql, int firma, int kassa, const QDateTime& grenze) {
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pDatum"), grenze);
    if (kassa >= 0)
        q.Param(QStringLiteral("pkassa"), kassa);
    return q.ExecSQL();
}

const QString kBelege = QStringLiteral("Firma = :pfirma and Kassa = :pkassa and Status = 1 and Tagesabrechnung < :pDatum");
const QString kKassenbuch = QStringLiteral("Firma = :pfirma and Datum < :pDatum");

} // namespace

TArchivErgebnis ArchiviereTagesabrechnungen(int firma, int kassa, const QDate& heute, const QSqlDatabase& db,
                                            const std::function<void()>& nachKopie) {
    TArchivErgebnis e;
    TTransaktion t(db);
    // The closings' lock: a day closing of another workstation waits, so no closing changes while it moves.
    LockKeyTable(db, QStringLiteral("Barverkaeufe.TagesabrechnungNummer"));
    QList<QDateTime> abschluesse;
    {
        TQuery q(db, QStringLiteral("select distinct Tagesabrechnung from Barverkaeufe where Firma = :pfirma and Kassa = :pkassa and "
                                    "Status = 1 and Tagesabrechnung < :pDatum order by Tagesabrechnung"));
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pkassa"), kassa)
            .Param(QStringLiteral("pDatum"), QDateTime(heute.addDays(-kArchivAlterTage), QTime(0, 0)));
        for (q.Open(); !q.Eof(); q.Next())
            abschluesse << q.AsDateTime(QStringLiteral("Tagesabrechnung"));
    }
    e.Grenze = ArchivGrenze(abschluesse);
    if (!e.Grenze.isValid()) {
        t.Commit();
        return e;
    }
    const int kopiert = Ausfuehren(db, Umfuellen(QStringLiteral("BarverkaeufeShopVerschieben"), QStringLiteral("Barverkaeufe"), kBelege),
                                   firma, kassa, e.Grenze);
    const int kopiertKb = Ausfuehren(
        db, Umfuellen(QStringLiteral("KassenbuchShopVerschieben"), QStringLiteral("KassenbuchShop"), kKassenbuch), firma, -1, e.Grenze);
    if (nachKopie)
        nachKopie();
    e.Belegzeilen = Ausfuehren(db, QStringLiteral("delete from Barverkaeufe where ") + kBelege, firma, kassa, e.Grenze);
    e.Kassenbuchzeilen = Ausfuehren(db, QStringLiteral("delete from KassenbuchShop where ") + kKassenbuch, firma, -1, e.Grenze);
    // Every row copied is deleted and no other: otherwise a row would be live and archived at once.
    if (e.Belegzeilen != kopiert || e.Kassenbuchzeilen != kopiertKb)
        throw ETestException(QStringLiteral("Archivierung: %1 Belegzeilen kopiert, %2 gelöscht; %3 Kassenbuchzeilen kopiert, %4 gelöscht.")
                                 .arg(kopiert)
                                 .arg(e.Belegzeilen)
                                 .arg(kopiertKb)
                                 .arg(e.Kassenbuchzeilen));
    t.Commit();
    return e;
}
