#include "tills/fiscal/depexport.h"

#include "core/data/query.h"
#include "core/data/zeilenleser.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "tills/fiscal/abrechnungssummen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstring>
#include <functional>
#include <memory>
#include <limits>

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

// A JSON string appended to `out`. Signatures and certificates are Base64 texts that need no escaping: they
// are copied as they are, a character a byte; anything else (a damaged row) is escaped by Qt's JSON writer,
// so the file stays valid JSON.
void JsonTextAnhaengen(QByteArray& out, QStringView text) {
    const qsizetype beginn = out.size();
    out.resize(beginn + text.size() + 2);
    char* z = out.data() + beginn;
    *z++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\') {
            out.resize(beginn);
            const QByteArray feld = QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
            out += feld.mid(1, feld.size() - 2);
            return;
        }
        *z++ = static_cast<char>(u);
    }
    *z = '"';
}

// Whether every byte is printable ASCII other than a quote or a backslash: a Base64 text, which JSON takes as
// it is. Eight bytes at a time: a signature of a million receipts is half a billion characters.
bool JsonEinfach(QByteArrayView text) {
    constexpr quint64 eins = 0x0101010101010101ULL, hoch = 0x8080808080808080ULL;
    const auto null = [&](quint64 w) { return (w - eins) & ~w & hoch; };  // a byte of 0
    const char* p = text.data();
    qsizetype n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        // below 0x20, above 0x7e (the high bit or 0x7f), a quote, a backslash
        if ((((w - eins * 0x20) & ~w) | ((w + eins) & hoch) | w | null(w ^ (eins * '"')) | null(w ^ (eins * '\\'))) & hoch)
            return false;
    }
    for (; n > 0; ++p, --n) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// A JSON string appended to `out` from the UTF-8 bytes of a column, trimmed as QString::trimmed trims: a
// Base64 text as it is, anything else through JsonTextAnhaengen.
void JsonUtf8Anhaengen(QByteArray& out, QByteArrayView utf8) {
    const QByteArrayView text = utf8.trimmed();
    if (!JsonEinfach(text)) {
        JsonTextAnhaengen(out, QString::fromUtf8(utf8).trimmed());
        return;
    }
    out += '"';
    out.append(text.data(), text.size());
    out += '"';
}

QByteArray JsonText(const QString& text) {
    QByteArray out;
    JsonTextAnhaengen(out, text);
    return out;
}

QByteArray JsonListe(const QStringList& texte) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < texte.size(); ++i)
        out += (i ? ", " : "") + JsonText(texte.at(i));
    return out + ']';
}

} // namespace

namespace {

TAbrechnungsKasse KasseDer(TBonTabelle tabelle) {
    return tabelle == TBonTabelle::Barverkaeufe ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro;
}

// The receipts one export covers: a condition on the rows (live or archived) and its parameters, handed to any
// statement's binding by name (without the colon).
using TBinden = std::function<void(const QString&, const QVariant&)>;
struct TDepAuswahl {
    TBonTabelle Tabelle = TBonTabelle::Barverkaeufe;
    QString Bedingung;
    std::function<void(const TBinden&)> Binden;
};

const QString kKassenBedingung = QStringLiteral("Firma = :pfirma and KassenID = :pkassenid and Erfassung >= :pvon and Erfassung < :pbis");

TDepAuswahl KassenAuswahl(int firma, const QString& kassenId, const QDate& von, const QDate& bis, TBonTabelle tabelle) {
    return {tabelle, kKassenBedingung, [=](const TBinden& binden) {
                binden(QStringLiteral("pfirma"), firma);
                binden(QStringLiteral("pkassenid"), kassenId.trimmed());
                binden(QStringLiteral("pvon"), QDateTime(von, QTime(0, 0)));
                binden(QStringLiteral("pbis"), QDateTime(bis.addDays(1), QTime(0, 0)));
            }};
}

TBinden InAbfrage(TQuery& q) {
    return [&q](const QString& name, const QVariant& wert) { q.Param(name, wert); };
}

QString AbfrageUeber(const QString& quelle, const QString& bedingung) {
    return QStringLiteral(
               "select ID_Barverkaufspositionen, Periode_bv, Barverkauf_nr, JWSSignatur, "
               "case when Signaturzertifikat = :pzertifikat or Signaturzertifikat is null or Signaturzertifikat in ('', 'A') "
               "then 1 else 0 end as GleichesZertifikat from ") +
           quelle + QStringLiteral(" where ") + bedingung + QStringLiteral(" and ID_Barverkaufspositionen > :pnach and ") +
           RksvSigniertBedingung() + QStringLiteral(" order by ID_Barverkaufspositionen");
}

TDepExport Schreiben(const QString& datei, const TDepAuswahl& auswahl, const QSqlDatabase& db) {
    const TBonTabelle tabelle = auswahl.Tabelle;
    // Receipts of the range that the automation moved into the archive are part of the export; the archive is
    // read only when the range reaches it.
    bool mitArchiv = false;
    {
        TQuery a(db, QStringLiteral("select count(*) as N from ") + BelegArchivTabelle(KasseDer(tabelle)) + QStringLiteral(" where ") +
                         auswahl.Bedingung);
        auswahl.Binden(InAbfrage(a));
        a.Open();
        mitArchiv = a.AsInteger(QStringLiteral("N")) > 0;
    }
    const QString quelle = DepQuelle(tabelle, mitArchiv);
    const QString sql = AbfrageUeber(quelle, auswahl.Bedingung);
    // The rows are taken straight from the statement, each column by its place (AbfrageUeber) and the signature
    // as the bytes the database holds: a million receipts would otherwise each pass through a variant per
    // column and the signature through UTF-16 and back. No other statement runs while the reading does: it
    // ends before a new certificate is read and starts again after it.
    enum { cId, cPeriode, cNummer, cSignatur, cGleich };
    std::unique_ptr<TZeilenLeser> q;
    QString zertifikatText;  // the stored certificate of the open group, as the statement compares it
    bool zeile = false;
    const auto oeffnen = [&](qint64 nach) {
        q.reset();
        q = std::make_unique<TZeilenLeser>(db, sql);
        auswahl.Binden([&](const QString& name, const QVariant& wert) { q->Binden(name, wert); });
        q->Binden(QStringLiteral("pnach"), nach);
        q->Binden(QStringLiteral("pzertifikat"), zertifikatText);
        q->Ausfuehren();
        zeile = q->Naechste();
    };
    // Below every key; within 32 bits, the width of the key column on the servers.
    oeffnen(std::numeric_limits<int>::min());
    if (!zeile)
        throw ETestException(kKeineDepDaten);

    QDir().mkpath(QFileInfo(datei).absolutePath());
    QSaveFile f(datei);
    const auto schreibfehler = [&] {
        return EDatencheck(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
    };
    if (!f.open(QIODevice::WriteOnly))
        throw schreibfehler();
    TDepExport e;
    e.Datei = datei;
    constexpr qsizetype kPuffer = 1 << 20;
    QByteArray puffer;
    puffer.reserve(kPuffer + (1 << 16));
    const auto schreiben = [&](bool alles) {
        if (!alles && puffer.size() < kPuffer)
            return;
        if (f.write(puffer) != puffer.size())
            throw schreibfehler();
        puffer.resize(0);  // its room is kept for the next piece
    };
    puffer += "{\r\n  \"Belege-Gruppe\": [";
    QStringList gruppe;  // the certificate of the open group (Base64 DER); empty before the first
    QStringList stellen;
    bool offen = false, ersterBeleg = true;
    qint64 periode = 0, nummer = 0;
    while (zeile) {
        const qint64 id = q->Ganz(cId);
        if (q->Ganz(cGleich) == 0) {
            // Another certificate: read it once, and compare from here on with it. Stored texts of one
            // certificate that differ only in their line ends stay one group. The reading ends first, and the
            // certificate's statement is gone (a server's driver frees it on the connection) before the next.
            q.reset();
            {
                TQuery z(db, QStringLiteral("select Signaturzertifikat, Zertifizierungsstellen from ") + quelle +
                                 QStringLiteral(" where ID_Barverkaufspositionen = :pid"));
                z.Param(QStringLiteral("pid"), id).Open();
                zertifikatText = z.AsString(QStringLiteral("Signaturzertifikat"));
                const QStringList zertifikat = DepZertifikate(zertifikatText);
                if (zertifikat != gruppe) {
                    if (offen)
                        puffer += "\r\n      ]\r\n    },";
                    offen = false;
                    gruppe = zertifikat;
                    stellen = DepZertifikate(z.AsString(QStringLiteral("Zertifizierungsstellen")));
                }
            }
            oeffnen(id - 1);
            continue;
        }
        // A receipt of several rows is one entry.
        const qint64 p = q->Ganz(cPeriode), n = q->Ganz(cNummer);
        const bool weiter = offen && p == periode && n == nummer;
        periode = p;
        nummer = n;
        if (!weiter) {
            if (!offen) {
                // The first receipt opens a group even without a certificate (a failed device).
                puffer += "\r\n    {\r\n      \"Signaturzertifikat\": " + JsonText(gruppe.value(0)) +
                          ",\r\n      \"Zertifizierungsstellen\": " + JsonListe(stellen) + ",\r\n      \"Belege-kompakt\": [";
                offen = true;
                ersterBeleg = true;
                ++e.Gruppen;
            }
            puffer += ersterBeleg ? "\r\n        " : ",\r\n        ";
            switch (q->Art(cSignatur)) {
            case TZeilenLeser::TArt::Text:
                JsonUtf8Anhaengen(puffer, q->Utf8(cSignatur));
                break;
            default:
                JsonTextAnhaengen(puffer, q->Wert(cSignatur).toString().trimmed());
            }
            ersterBeleg = false;
            ++e.Belege;
            schreiben(false);
        }
        zeile = q->Naechste();
    }
    q.reset();
    puffer += "\r\n      ]\r\n    }\r\n  ]\r\n}\r\n";
    schreiben(true);
    if (!f.commit())
        throw schreibfehler();
    return e;
}

} // namespace

QString DepAbfrage(TBonTabelle tabelle) { return DepAbfrage(DepQuelle(tabelle, false)); }

QString DepQuelle(TBonTabelle tabelle, bool mitArchiv) {
    if (!mitArchiv)
        return Tabellenname(tabelle);
    return BelegeMitArchiv(Tabellenname(tabelle), BelegArchivTabelle(KasseDer(tabelle)),
                           {QStringLiteral("ID_Barverkaufspositionen"), QStringLiteral("Periode_bv"), QStringLiteral("Barverkauf_nr"),
                            QStringLiteral("JWSSignatur"), QStringLiteral("JWSString"), QStringLiteral("Signaturzertifikat"),
                            QStringLiteral("Zertifizierungsstellen"), QStringLiteral("Firma"), QStringLiteral("KassenID"),
                            QStringLiteral("Erfassung"), QStringLiteral("Kassa"), QStringLiteral("Tagesabrechnung"), QStringLiteral("Status"),
                            QStringLiteral("Zahlungsart")}) +
           QStringLiteral(" b");
}

QString DepAbfrage(const QString& quelle) { return AbfrageUeber(quelle, kKassenBedingung); }

TDepExport SchreibeDepExport(const QString& datei, int firma, const QString& kassenId, const QDate& von, const QDate& bis,
                             TBonTabelle tabelle, const QSqlDatabase& db) {
    return Schreiben(datei, KassenAuswahl(firma, kassenId, von, bis, tabelle), db);
}

TDepExport SchreibeDepExport(const QString& datei, const TAbrechnungsListenFilter& liste, TBonTabelle tabelle, const QSqlDatabase& db) {
    const TAbrechnungsKasse kasse = KasseDer(tabelle);
    return Schreiben(datei, {tabelle, ListenBedingung(kasse), [liste, kasse](const TBinden& binden) { SetzeListenParameter(binden, liste, kasse); }},
                     db);
}
