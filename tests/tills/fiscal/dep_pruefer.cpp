/*
 * Reads a DEP export in one pass and collects deviations as text, going on after a bad group or
 * receipt once the outer JSON shape is right. PruefeDep carries the previous JWS, the last valid
 * time, the numbers seen and the running sum across group borders, because chain and turnover
 * counter go on when the certificate changes. The order of receipts therefore matters, and one
 * damaged receipt can cause messages at later ones. The helpers bring serials and amounts into
 * forms that compare exactly.
 */
#include "dep_pruefer.h"

#include "rksv_pruefer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <openssl/bn.h>
#include <openssl/x509.h>

namespace {

// Compared as text with the first part of a JWS, so the same header with other spacing or key
// order is refused.
const QString kKopf = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");
const QString kAusgefallen = QStringLiteral("U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg");

// The serial number of a DER certificate in upper-case hexadecimal without leading zeros.
QString Seriennummer(const QByteArray& der) {
    // d2i_X509 moves the pointer it is given past the bytes it has read, so it gets a separate
    // variable.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, void (*)(X509*)> x(d2i_X509(nullptr, &p, der.size()), X509_free);
    if (!x)
        return QString();
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> bn(ASN1_INTEGER_to_BN(X509_get0_serialNumber(x.get()), nullptr), BN_free);
    // BN_bn2hex allocates its text; the QString copies it before it is freed, and a failure ends
    // as an empty string.
    char* hex = bn ? BN_bn2hex(bn.get()) : nullptr;
    const QString s = hex ? QString::fromLatin1(hex) : QString();
    OPENSSL_free(hex);
    return s;
}

// Both serials go through this before they are compared, because BN_bn2hex writes whole bytes: 10
// comes as "0A" and becomes "A". The last digit stays, so "0" does not turn into an empty text.
QString OhneNullen(QString s) {
    s = s.toUpper();
    while (s.size() > 1 && s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    return s;
}

// Whole cents keep the sums exact. The sign is captured apart from the digits, since "-0" as a
// number would lose it: "-0,05" gives 0 * 100 + 5 and then -5. "12,5" or "1.250,00" gives nullopt.
std::optional<qint64> Cent(const QString& betrag) {
    static const QRegularExpression muster(QStringLiteral("^(-?)(\\d+),(\\d\\d)$"));
    const auto m = muster.match(betrag);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 wert = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return m.captured(1).isEmpty() ? wert : -wert;
}

} // namespace

TDepBefund PruefeDep(const QByteArray& json, const QString& kassenId, const QByteArray& aes, bool abStart) {
    TDepBefund b;
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject()) {
        b.Fehler << QStringLiteral("kein JSON-Objekt: ") + fehler.errorString();
        return b;
    }
    const QJsonValue gruppen = doc.object().value(QStringLiteral("Belege-Gruppe"));
    if (!gruppen.isArray() || doc.object().size() != 1) {
        b.Fehler << QStringLiteral("\"Belege-Gruppe\" fehlt oder ist keine Liste");
        return b;
    }
    QString vorigerJws;
    QDateTime vorigeZeit;
    QSet<QString> nummern;
    for (const QJsonValue& g : gruppen.toArray()) {
        ++b.Gruppen;
        const QJsonObject gruppe = g.toObject();
        const QJsonValue zert = gruppe.value(QStringLiteral("Signaturzertifikat"));
        const QJsonValue stellen = gruppe.value(QStringLiteral("Zertifizierungsstellen"));
        const QJsonValue kompakt = gruppe.value(QStringLiteral("Belege-kompakt"));
        if (!zert.isString() || !stellen.isArray() || !kompakt.isArray()) {
            // The group's receipts are neither counted nor chained, so the first receipt of the
            // next group is still compared with the last one before the gap.
            b.Fehler << QStringLiteral("Gruppe %1 hat nicht die drei Felder").arg(b.Gruppen);
            continue;
        }
        for (const QJsonValue& s : stellen.toArray())
            if (!s.isString() || QByteArray::fromBase64Encoding(s.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                                     .decodingStatus != QByteArray::Base64DecodingStatus::Ok)
                b.Fehler << QStringLiteral("Zertifizierungsstelle ist kein Base64");
        const auto der = QByteArray::fromBase64Encoding(zert.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray zertifikat = der ? der.decoded : QByteArray();
        const QString serial = zertifikat.isEmpty() ? QString() : Seriennummer(zertifikat);
        if (!zertifikat.isEmpty() && serial.isEmpty())
            b.Fehler << QStringLiteral("Gruppe %1: Zertifikat ist kein DER-Zertifikat").arg(b.Gruppen);
        for (const QJsonValue& k : kompakt.toArray()) {
            // Counted before any check, so the number in a message is the receipt's position in
            // the whole file, not in its group.
            ++b.Belege;
            const QString jws = k.toString();
            b.Jws << jws;
            const QStringList teile = jws.split(QLatin1Char('.'));
            const auto nutz = teile.size() == 3 ? QByteArray::fromBase64Encoding(teile.at(1).toLatin1(),
                                                                                  QByteArray::Base64UrlEncoding |
                                                                                      QByteArray::AbortOnBase64DecodingErrors)
                                                : QByteArray::FromBase64Result{};
            // The payload starts with "_", so field 0 is empty and 13 fields result: 1 suite, 2
            // cash register id, 3 receipt number, 4 time, 5 to 9 amounts, 10 turnover counter, 11
            // certificate serial, 12 chain value.
            const QStringList f = nutz ? QString::fromUtf8(nutz.decoded).split(QLatin1Char('_')) : QStringList();
            const QString nr = f.value(3);
            const auto melden = [&](const QString& text) { b.Fehler << QStringLiteral("Beleg %1 (%2): ").arg(b.Belege).arg(nr) + text; };
            if (!k.isString() || teile.at(0) != kKopf || f.size() != 13 || !f.at(0).isEmpty() ||
                !QRegularExpression(QStringLiteral("^R1-AT\\d+$")).match(f.at(1)).hasMatch()) {
                melden(QStringLiteral("kein RKSV-Beleg im kompakten JWS: ") + jws.left(60));
                // The next receipt is chained to this text even though it is malformed; its
                // amounts are not added to the running sum.
                vorigerJws = jws;
                continue;
            }
            b.Belegnummern << nr;
            if (f.at(2) != kassenId)
                melden(QStringLiteral("Kassen-ID ") + f.at(2));
            if (nummern.contains(nr))
                melden(QStringLiteral("Belegnummer doppelt"));
            nummern.insert(nr);
            const QDateTime zeit = QDateTime::fromString(f.at(4), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (!zeit.isValid())
                melden(QStringLiteral("Zeit ") + f.at(4));
            else if (vorigeZeit.isValid() && zeit < vorigeZeit)
                melden(QStringLiteral("Zeit geht zurück: ") + f.at(4));
            // An invalid time does not replace the last valid one. Equal times pass, as only an
            // earlier one is reported.
            if (zeit.isValid())
                vorigeZeit = zeit;
            qint64 summe = 0;
            for (int i = 5; i <= 9; ++i) {
                const auto c = Cent(f.at(i));
                if (!c)
                    melden(QStringLiteral("Betrag ") + f.at(i));
                summe += c.value_or(0);
            }
            // Added before the counter is compared, because the counter already includes its own
            // receipt.
            b.Umsatz += summe;
            // The start receipt is recognised by its chain value alone, not by its position or a
            // sum of zero.
            const bool start = f.at(12) == TRksvPruefer::Verkettungswert(kassenId);
            if (b.Belege == 1 && abStart && !start)
                melden(QStringLiteral("die Kette beginnt nicht mit dem Startbeleg"));
            if (start && b.Belege > 1)
                melden(QStringLiteral("ein zweiter Startbeleg: die Kette ist gegabelt"));
            if (!start && (b.Belege > 1 || abStart) && f.at(12) != TRksvPruefer::Verkettungswert(vorigerJws))
                melden(QStringLiteral("Verkettungswert passt nicht zum vorigen Beleg"));
            b.Start += start ? 1 : 0;
            if (f.at(10) == QLatin1String("U1RP")) {
                ++b.Storno;
            } else {
                // The sum starts at 0 with the first receipt of the file, so a partial export
                // matches only if the turnover before it adds up to 0.
                const auto z = TRksvPruefer::Entschluesseln(aes, kassenId, nr, f.at(10));
                if (!z || *z != b.Umsatz)
                    melden(QStringLiteral("Umsatzzähler %1 statt %2").arg(z ? QString::number(*z) : QStringLiteral("unlesbar")).arg(b.Umsatz));
                if (summe == 0 && !start)
                    ++b.Null;
            }
            if (teile.at(2) == kAusgefallen) {
                ++b.Ausgefallen;
            } else {
                if (!TRksvPruefer::Es256Prueft(zertifikat, jws))
                    melden(QStringLiteral("ES256-Signatur prüft nicht gegen das Zertifikat der Gruppe"));
            }
            if (!serial.isEmpty() && OhneNullen(f.at(11)) != OhneNullen(serial))
                melden(QStringLiteral("Seriennummer %1, Zertifikat %2").arg(f.at(11), serial));
            if (f.at(11).size() < 8)
                melden(QStringLiteral("Seriennummer kürzer als 8 Zeichen"));
            // The whole JWS with its signature is the input of the next chain value.
            vorigerJws = jws;
        }
    }
    return b;
}
