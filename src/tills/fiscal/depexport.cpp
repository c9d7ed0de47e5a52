#include "tills/fiscal/depexport.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

QString DepDateiname(const QDate& von, const QDate& bis) {
    return QStringLiteral("DEPExport") + von.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') +
           bis.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".json");
}

QString DepDatei(const QDate& von, const QDate& bis) {
    return ProgramFolder() + QStringLiteral("Sicherungen/") + DepDateiname(von, bis);
}

QStringList DepZertifikate(const QString& text) {
    static const QRegularExpression block(QStringLiteral("-----BEGIN [^-]+-----(.*?)-----END [^-]+-----"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    QStringList out;
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("A"))
        return out;
    if (t.contains(QLatin1String("-----BEGIN"))) {
        for (auto it = block.globalMatch(t); it.hasNext();)
            out << it.next().captured(1).remove(leer);
        return out;
    }
    out << QString(t).remove(leer);
    return out;
}

namespace {

// A JSON string. Signatures and certificates are Base64 texts that need no escaping: they are written as
// they are; anything else (a damaged row) is escaped by Qt's JSON writer, so the file stays valid JSON.
QByteArray JsonText(const QString& text) {
    bool einfach = true;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') {
            einfach = false;
            break;
        }
    }
    if (einfach)
        return '"' + text.toLatin1() + '"';
    const QByteArray feld = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return feld.mid(1, feld.size() - 2);
}

QByteArray JsonListe(const QStringList& texte) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < texte.size(); ++i)
        out += (i ? ", " : "") + JsonText(texte.at(i));
    return out + ']';
}

} // namespace

QString DepAbfrage(TBonTabelle tabelle) {
    return QStringLiteral(
               "select ID_Barverkaufspositionen, Periode_bv, Barverkauf_nr, JWSSignatur, "
               "case when Signaturzertifikat = lag(Signaturzertifikat) over (order by ID_Barverkaufspositionen) "
               "then null else Signaturzertifikat end as NeuesZertifikat, "
               "case when Signaturzertifikat = lag(Signaturzertifikat) over (order by ID_Barverkaufspositionen) "
               "then null else Zertifizierungsstellen end as NeueStellen "
               "from ") +
           Tabellenname(tabelle) +
           QStringLiteral(" where Firma = :pfirma and KassenID = :pkassenid and Erfassung >= :pvon and Erfassung < :pbis and ") +
           RksvSigniertBedingung() + QStringLiteral(" order by ID_Barverkaufspositionen");
}

TDepExport SchreibeDepExport(const QString& datei, int firma, const QString& kassenId, const QDate& von, const QDate& bis,
                             TBonTabelle tabelle, const QSqlDatabase& db) {
    TQuery q(db, DepAbfrage(tabelle));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pkassenid"), kassenId.trimmed())
        .Param(QStringLiteral("pvon"), QDateTime(von, QTime(0, 0)))
        .Param(QStringLiteral("pbis"), QDateTime(bis.addDays(1), QTime(0, 0)));
    q.Open();
    if (q.IsEmpty())
        throw ETestException(kKeineDepDaten);

    QDir().mkpath(QFileInfo(datei).absolutePath());
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw EDatencheck(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
    TDepExport e;
    e.Datei = datei;
    QByteArray puffer;
    const auto schreiben = [&](bool alles) {
        if (!alles && puffer.size() < (1 << 20))
            return;
        if (f.write(puffer) != puffer.size())
            throw EDatencheck(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
        puffer.clear();
    };
    puffer += "{\r\n  \"Belege-Gruppe\": [";
    QStringList gruppe;  // the certificate of the open group; empty before the first
    bool offen = false, ersterBeleg = true;
    int periode = 0, nummer = 0;
    for (; !q.Eof(); q.Next()) {
        // A receipt of several rows is one entry.
        const int p = q.AsInteger(QStringLiteral("Periode_bv")), n = q.AsInteger(QStringLiteral("Barverkauf_nr"));
        if (offen && p == periode && n == nummer)
            continue;
        periode = p;
        nummer = n;
        if (!q.IsNull(QStringLiteral("NeuesZertifikat"))) {
            const QStringList zertifikat = DepZertifikate(q.AsString(QStringLiteral("NeuesZertifikat")));
            if (!zertifikat.isEmpty() && zertifikat != gruppe) {
                if (offen)
                    puffer += "\r\n      ]\r\n    },";
                offen = false;
                gruppe = zertifikat;
            }
        }
        if (!offen) {
            // The first receipt of the export opens a group even without a certificate (a failed device).
            puffer += "\r\n    {\r\n      \"Signaturzertifikat\": " + JsonText(gruppe.value(0)) +
                      ",\r\n      \"Zertifizierungsstellen\": " + JsonListe(DepZertifikate(q.AsString(QStringLiteral("NeueStellen")))) +
                      ",\r\n      \"Belege-kompakt\": [";
            offen = true;
            ersterBeleg = true;
            ++e.Gruppen;
        }
        puffer += (ersterBeleg ? "\r\n        " : ",\r\n        ") + JsonText(q.AsString(QStringLiteral("JWSSignatur")).trimmed());
        ersterBeleg = false;
        ++e.Belege;
        schreiben(false);
    }
    puffer += "\r\n      ]\r\n    }\r\n  ]\r\n}\r\n";
    schreiben(true);
    if (!f.commit())
        throw EDatencheck(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
    return e;
}
