/*
 * Exchanges JSON messages with an online ordering hub and books the orders that come in as lines
 * of a restaurant table. Received text is collected by TMergePortEingang, parsed into a
 * TMergePortNachricht, and its object becomes a TOnlineBestellung through LeseOnlineBestellung,
 * which notes faults in Fehler. PruefeOnlineBestellung compares that order with the database and
 * has to answer with an empty text before BucheOnlineBestellung runs, because the booking does not
 * check Fehler or the amounts again. Order record, table lines and monitor stamps are written in
 * one transaction, tied together by the round text.
 */
#include "tills/rules/onlinebestellung.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "tills/rules/gastrotisch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace {

// Upper bound for the attempts of BucheOnlineBestellung: the 25th clash of line numbers is thrown
// to the caller.
constexpr int kBuchungsVersuche = 25;

// ---- JSON reading with the types the hub promises; a field of another type is a fault of the order

// JSON nulls read as empty strings, at every depth, without touching the text inside strings.
QJsonValue OhneNull(const QJsonValue& v) {
    if (v.isNull())
        return QJsonValue(QString());
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        // The values are replaced in place and the keys stay, so contains() still finds a field
        // that was sent as null; the readers below therefore meet an empty string there.
        for (auto it = o.begin(); it != o.end(); ++it)
            *it = OhneNull(*it);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            a[i] = OhneNull(a.at(i));
        return a;
    }
    return v;
}

// Reads typed fields and remembers a fault instead of throwing. After a fault the methods return
// an empty or default value, so a caller can read the whole order in one go and look at Fehler
// once at the end.
struct TLeser {
    QString Fehler;

    void Fehlt(const QString& feld, const QString& was) {
        // The first fault is kept, since later ones are often its consequence: without "data" the
        // order, its amount and its items are missing too, yet the text stays "data: fehlt". Both
        // arguments go into one arg() call, so a %1 inside them is not replaced.
        if (Fehler.isEmpty())
            Fehler = QStringLiteral("%1: %2").arg(feld, was);
    }
    // A text field; missing reads as empty.
    QString Text(const QJsonObject& o, const QString& feld) {
        const QJsonValue v = o.value(feld);
        if (v.isUndefined() || v.isString())
            return v.toString();
        Fehlt(feld, QStringLiteral("kein Text"));
        return QString();
    }
    // With pflicht anything but an object is a fault; without it a missing or null field gives an
    // empty object, while a number or a filled string is still a fault.
    QJsonObject Objekt(const QJsonObject& o, const QString& feld, bool pflicht) {
        const QJsonValue v = o.value(feld);
        if (v.isObject())
            return v.toObject();
        // an empty string stands for a null the hub sent
        if (!pflicht && (v.isUndefined() || (v.isString() && v.toString().isEmpty())))
            return QJsonObject();
        Fehlt(feld, v.isUndefined() ? QStringLiteral("fehlt") : QStringLiteral("kein Objekt"));
        return QJsonObject();
    }
    // Follows the same rule as Objekt: an optional list may be missing or null and is then empty,
    // any other type is noted as a fault.
    QJsonArray Liste(const QJsonObject& o, const QString& feld, bool pflicht) {
        const QJsonValue v = o.value(feld);
        if (v.isArray())
            return v.toArray();
        if (!pflicht && (v.isUndefined() || (v.isString() && v.toString().isEmpty())))
            return QJsonArray();
        Fehlt(feld, v.isUndefined() ? QStringLiteral("fehlt") : QStringLiteral("keine Liste"));
        return QJsonArray();
    }
    // A whole number; a missing field gives `ohne` unless it is required.
    qint64 Zahl(const QJsonObject& o, const QString& feld, bool pflicht, qint64 ohne = 0) {
        const QJsonValue v = o.value(feld);
        if (v.isUndefined() && !pflicht)
            return ohne;
        if (v.isDouble()) {
            const double d = v.toDouble();
            // 2 and 2.0 pass, 2.5 does not. The bound of 1e15 lies below 2^53, so every whole
            // number accepted is held exactly by the double and the cast cannot overflow. A null
            // has become an empty string by now and is a fault even for an optional field.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return static_cast<qint64>(d);
        }
        Fehlt(feld, v.isUndefined() ? QStringLiteral("fehlt") : QStringLiteral("keine ganze Zahl"));
        return ohne;
    }
    // `feld`.amount in cents.
    qint64 Betrag(const QJsonObject& o, const QString& feld, bool pflicht) {
        // An optional amount may be missing or an empty object and counts as 0, but an object with
        // content must carry "amount". When a required object is missing, Objekt has already noted
        // that, and the second fault from Zahl is dropped.
        const QJsonObject b = Objekt(o, feld, pflicht);
        if (b.isEmpty() && !pflicht)
            return 0;
        return Zahl(b, QStringLiteral("amount"), true);
    }
};

QString Betragstext(double wert) { return FormatFloat(QStringLiteral("0.00;-0.00"), wert); }

QString Vorne(const QString& text, int n) { return text.left(n); }

}  // namespace

// ---- outgoing

QString JsonText(const QString& wert) {
    // Gives the inside of a JSON string; the callers put the quotes around it. Each text that
    // comes from the database or from an order has to pass through here before it is joined into a
    // message, or a quote in an article name would end the string early.
    QString out;
    out.reserve(wert.size() + 8);
    for (const QChar c : wert) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString KeepAliveNachricht() { return QStringLiteral("{\"action\": \"ka\",\"data\": \"ping\"}"); }

QString SetOrderStateNachricht(const QString& orderId, bool angenommen) {
    return QStringLiteral("{\"action\": \"SetOrderState\",\"id\": \"") + JsonText(orderId) +
           (angenommen ? QStringLiteral("\",\"data\": {\"state\": \"acceptedByPOS\"}}")
                       : QStringLiteral("\",\"data\": {\"state\": \"rejectedByPOS\"}}"));
}

// Halves go to the even neighbour: 0.125 gives 12.5 and becomes 12, 0.375 gives 37.5 and becomes
// 38. OnlineZeilenCent rounds halves away from zero instead, so the two are not interchangeable.
qint64 PreisInCent(double preis) {
    // nearbyint rounds in the current mode, which is to the nearest with halves to even
    return static_cast<qint64>(std::nearbyint(preis * 100.0));
}

// Builds a message whose data list holds exactly one article. The price travels in whole cents,
// 9.90 as 990, and aktiv decides whether the article is enabled at the hub.
QString SetPosItemsNachricht(const TPosArtikel& a, bool aktiv) {
    QString beschreibung = a.Beschreibung_AR.trimmed();
    // Only CR LF pairs turn into a blank; a single CR or LF stays in the text and is escaped by
    // JsonText.
    beschreibung.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString s = QStringLiteral("{\"action\": \"SetPosItems\",\"data\": [");
    s += QStringLiteral("{");
    s += QStringLiteral("\"id\": \"") + JsonText(a.LieferandoID) + QStringLiteral("\",");
    s += QStringLiteral("\"price\": {\"amount\":") + QString::number(PreisInCent(a.Preis1)) + QStringLiteral(",\"currency\": \"EUR\"},");
    s += QStringLiteral("\"name\": {\"de\": \"") + JsonText(a.Name_AR) + QStringLiteral("\"},");
    s += QStringLiteral("\"category\": {\"de\": \"") + JsonText(a.Name_AG) + QStringLiteral("\"},");
    s += QStringLiteral("\"subCategory\": {\"de\": \"\"},");
    s += QStringLiteral("\"description\": {\"de\": \"") + JsonText(beschreibung) + QStringLiteral("\"},");
    s += QStringLiteral("\"allergens\": \"") + JsonText(a.Sonstiges4) + QStringLiteral("\",");
    s += QStringLiteral("\"reference\": \"\",");
    s += QStringLiteral("\"parentId\": \"\",");
    s += QStringLiteral("\"imgUrl\": \"") + JsonText(a.Sonstiges3) + QStringLiteral("\",");
    s += aktiv ? QStringLiteral("\"enabled\": true") : QStringLiteral("\"enabled\": false");
    s += QStringLiteral("}");
    s += QStringLiteral("]}");
    return s;
}

// An article that is missing or not marked IstKassaArtikel comes back with Gefunden false and
// empty data. The left join keeps an article whose group does not exist; an inner join would
// report it as not found.
TPosArtikelSuche LesePosArtikel(const QString& artikel, const QSqlDatabase& db) {
    TPosArtikelSuche e;
    TQuery q(db, QStringLiteral("select a.LieferandoID, a.Name_AR, a.Beschreibung_AR, a.Preis1, a.Sonstiges3, a.Sonstiges4, "
                                "g.Name_AG from Artikelstamm a left join Artikelgruppen g on g.Artikelgruppe = a.Artikelgruppe "
                                "where a.Artikel = :partikel and a.IstKassaArtikel = 1"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    if (q.Eof())
        return e;
    e.Gefunden = true;
    e.Artikel.LieferandoID = q.AsString(QStringLiteral("LieferandoID"));
    e.Artikel.Name_AR = q.AsString(QStringLiteral("Name_AR"));
    e.Artikel.Name_AG = q.AsString(QStringLiteral("Name_AG"));
    e.Artikel.Beschreibung_AR = q.AsString(QStringLiteral("Beschreibung_AR"));
    e.Artikel.Sonstiges3 = q.AsString(QStringLiteral("Sonstiges3"));
    e.Artikel.Sonstiges4 = q.AsString(QStringLiteral("Sonstiges4"));
    e.Artikel.Preis1 = q.Field(QStringLiteral("Preis1")).toDouble();
    return e;
}

// ---- incoming

TMergePortNachricht LeseMergePortNachricht(const QString& text) {
    TMergePortNachricht n;
    n.Zeichen = text.size();
    // The length is checked before the text is kept or parsed, so an oversized message leaves only
    // its character count and the fault text behind.
    if (text.size() > kMaxOnlineNachrichtZeichen) {
        n.Fehler = QStringLiteral("Nachricht zu groß");
        return n;
    }
    n.Text = text;
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &fehler);
    if (fehler.error != QJsonParseError::NoError) {
        n.Fehler = QStringLiteral("kein JSON (%1)").arg(fehler.errorString());
        return n;
    }
    if (!doc.isObject()) {
        n.Fehler = QStringLiteral("kein JSON-Objekt");
        return n;
    }
    // The nulls are replaced once here for the whole tree. LeseOnlineBestellung relies on it: its
    // readers accept an empty string for an optional object or list, but would note a real null as
    // a fault.
    n.Objekt = OhneNull(doc.object()).toObject();
    n.Gueltig = true;
    // code, action and the error message are read where they stand; anything else there counts as absent
    const QJsonValue code = n.Objekt.value(QStringLiteral("code"));
    // The bound of 2e9 keeps the cast inside the range of int. A code sent as text is accepted
    // too, " 200 " as 200; text that is no number gives 0.
    if (code.isDouble() && std::isfinite(code.toDouble()) && std::fabs(code.toDouble()) < 2e9)
        n.Code = static_cast<int>(code.toDouble());
    else if (code.isString())
        n.Code = code.toString().trimmed().toInt();
    n.Aktion = n.Objekt.value(QStringLiteral("action")).toString();
    // toObject() and toString() give an empty value for a wrong type, so the chain needs no checks
    // in between: a message without "error" or "order" simply ends with empty texts.
    const QJsonObject data = n.Objekt.value(QStringLiteral("data")).toObject();
    n.Meldung = data.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    n.OrderID = data.value(QStringLiteral("order")).toObject().value(QStringLiteral("id")).toString();
    return n;
}

// Returns true once the last fragment has completed a message, which then stands in m_nachricht,
// valid or not. A fragment that is not the last one is only collected.
bool TMergePortEingang::Fragment(const QString& text, bool letztes) {
    // m_verworfen is both the count and the sign that the message is being dropped. With 10
    // characters of room left, a fragment of 20 moves the whole buffer into the count; a further
    // fragment of 5 only adds 5, although the buffer is empty again and would have room for it.
    if (m_verworfen > 0 || m_puffer.size() + text.size() > kMaxOnlineNachrichtZeichen) {
        // an over-long message is counted, never kept
        m_verworfen += m_puffer.size() + text.size();
        m_puffer.clear();
    } else {
        m_puffer += text;
    }
    if (!letztes)
        return false;
    if (m_verworfen > 0) {
        m_nachricht = TMergePortNachricht();
        m_nachricht.Zeichen = m_verworfen;
        m_nachricht.Fehler = QStringLiteral("Nachricht zu groß");
    } else {
        m_nachricht = LeseMergePortNachricht(m_puffer);
    }
    // Buffer and count are reset together; a count left above 0 would drop the next message as
    // well.
    m_puffer.clear();
    m_verworfen = 0;
    return true;
}

// Forgets a half received message, so that its beginning is not joined to the first fragment of
// the next one. The last finished message in m_nachricht is not touched.
void TMergePortEingang::Leeren() {
    m_puffer.clear();
    m_verworfen = 0;
}

bool IstNeueBestellung(const QString& aktion) { return aktion.compare(QLatin1String("GOTNEWORDER"), Qt::CaseInsensitive) == 0; }

// The log line names action, order id and length but not the content, which for an order includes
// the customer's name, address and phone. Action and id come from the hub and are cut to 50 and
// 100 characters.
QString MergePortLogText(const TMergePortNachricht& n) {
    QString s = QStringLiteral("Action:") + n.Aktion.left(50);
    if (!n.OrderID.isEmpty())
        s += QStringLiteral(" Order:") + n.OrderID.left(100);
    s += QStringLiteral(" Zeichen:") + QString::number(n.Zeichen);
    if (!n.Gueltig)
        s += QStringLiteral(" verworfen: ") + n.Fehler;
    return s;
}

// ---- orders

QString TOnlineBestellung::ZahlungsLabel() const { return Zahlungstext + QLatin1Char(' ') + BeiLieferung; }

// Never rejects an order itself: a fault goes into Fehler and reading mostly carries on, so the
// fields read so far can still be shown. The caller has to look at Fehler, or leave that to
// PruefeOnlineBestellung, before using the amounts.
TOnlineBestellung LeseOnlineBestellung(const QJsonObject& nachricht, TBestellAnbindung art) {
    TOnlineBestellung b;
    TLeser l;
    const QJsonObject data = l.Objekt(nachricht, QStringLiteral("data"), true);
    const QJsonObject o = l.Objekt(data, QStringLiteral("order"), true);
    b.Id = l.Text(o, QStringLiteral("id"));
    b.Referenz = l.Text(o, QStringLiteral("orderReference"));

    // The three info blocks are tested one after the other, not as alternatives. If an order
    // carries several, the later one overwrites Art, AdressenInfo and Adresse, while
    // inHouseOrderingInfo leaves customer, phone and email of an earlier block standing.
    if (o.contains(QStringLiteral("deliveryInfo"))) {
        const QJsonObject d = l.Objekt(o, QStringLiteral("deliveryInfo"), false);
        b.Art = QStringLiteral("Lieferung");
        b.AdressenInfo = QStringLiteral("Adresse:");
        b.Kunde = l.Text(d, QStringLiteral("firstName")) + QLatin1Char(' ') + l.Text(d, QStringLiteral("lastName"));
        b.Adresse = l.Text(d, QStringLiteral("street")) + QLatin1Char(' ') + l.Text(d, QStringLiteral("number")) + QLatin1Char(';') +
                    l.Text(d, QStringLiteral("zip")) + QLatin1Char(' ') + l.Text(d, QStringLiteral("city"));
        b.Telefon = l.Text(d, QStringLiteral("phone"));
        b.Email = l.Text(d, QStringLiteral("email"));
    }
    if (o.contains(QStringLiteral("pickupInfo"))) {
        const QJsonObject p = l.Objekt(o, QStringLiteral("pickupInfo"), false);
        b.Art = QStringLiteral("Abholung");
        b.AdressenInfo = QStringLiteral("Abholzeit:");
        b.Kunde = l.Text(p, QStringLiteral("firstName"));
        if (p.contains(QStringLiteral("lastName")))
            b.Kunde += QLatin1Char(' ') + l.Text(p, QStringLiteral("lastName"));
        const QString zeit = l.Text(p, QStringLiteral("pickupTime"));
        // In a time written as yyyy-MM-ddTHH:mm the five characters from index 11 are hour and
        // minute, such as 18:30. A shorter text is shown as it came.
        b.Adresse = zeit.size() > 15 ? zeit.mid(11, 5) : zeit;
        b.Telefon = l.Text(p, QStringLiteral("phone"));
        b.Email = l.Text(p, QStringLiteral("email"));
    }
    if (o.contains(QStringLiteral("inHouseOrderingInfo"))) {
        const QJsonObject t = l.Objekt(o, QStringLiteral("inHouseOrderingInfo"), false);
        b.Art = QStringLiteral("Tischbestellung");
        b.AdressenInfo = QStringLiteral("Tischnummer:");
        b.HatTisch = true;
        // a number the hub sent as a number is taken too
        const QJsonValue tisch = t.value(QStringLiteral("tableId"));
        // 17 digits write 12 as "12" and 12.5 as "12.5"; AppTisch later accepts the first and
        // refuses the second. A value of any other type gives an empty text and so no valid table.
        b.TischText = tisch.isDouble() ? QString::number(tisch.toDouble(), 'g', 17) : tisch.toString();
        b.Adresse = b.TischText;
    }

    // Only the first payment entry is read, further ones are ignored. An order without any entry
    // is no fault and keeps an empty Zahlungsart unless the type sets another default.
    const QJsonArray zahlungen = l.Liste(o, QStringLiteral("paymentInfo"), false);
    if (!zahlungen.isEmpty()) {
        if (!zahlungen.first().isObject()) {
            l.Fehlt(QStringLiteral("paymentInfo"), QStringLiteral("kein Objekt"));
        } else {
            const QJsonObject z = zahlungen.first().toObject();
            b.Zahlungsart = l.Text(z, QStringLiteral("paymentType"));
            const QJsonValue beiLieferung = z.value(QStringLiteral("payOnDelivery"));
            // Missing and null both mean false. Any other type but a boolean is noted as a fault,
            // since toBool() would silently read it as false and the order could pass for already
            // paid.
            if (!beiLieferung.isUndefined() && !beiLieferung.isBool() && !(beiLieferung.isString() && beiLieferung.toString().isEmpty()))
                l.Fehlt(QStringLiteral("payOnDelivery"), QStringLiteral("kein Wahrheitswert"));
            if (beiLieferung.toBool())
                b.BeiLieferung = QStringLiteral("bei Lieferung");
        }
    }
    if (b.Zahlungsart == QLatin1String("CASH"))
        b.Zahlungstext = QStringLiteral("Barzahlung");
    else if (b.Zahlungsart == QLatin1String("CARD"))
        b.Zahlungstext = QStringLiteral("Kartenzahlung");

    if (o.contains(QStringLiteral("notes"))) {
        b.HatNotes = true;
        b.Notes = l.Text(o, QStringLiteral("notes"));
    }
    b.HatBetrag = o.contains(QStringLiteral("amountToPay"));
    // The amount to pay is required, because PruefeOnlineBestellung compares the sum of the lines
    // with it.
    b.BetragCent = l.Betrag(o, QStringLiteral("amountToPay"), true);

    const bool lieferando = art == anLieferando;
    const QJsonArray items = l.Liste(o, QStringLiteral("items"), true);
    b.Positionen = static_cast<int>(items.size());
    // Checked before the first line is read, so an oversized list costs no further work. This
    // early return has to copy the fault into b.Fehler itself; Positionen already holds the count
    // that was sent.
    if (items.size() > kMaxOnlinePositionen) {
        l.Fehlt(QStringLiteral("items"), QStringLiteral("mehr als %1 Positionen").arg(kMaxOnlinePositionen));
        b.Fehler = l.Fehler;
        return b;
    }
    for (const QJsonValue& v : items) {
        if (!v.isObject()) {
            l.Fehlt(QStringLiteral("items"), QStringLiteral("kein Objekt"));
            break;
        }
        const QJsonObject it = v.toObject();
        TBestellVorschauZeile z;
        // A missing sortIndex counts as 0. The clamp only keeps the conversion to int in range.
        z.SortIndex = static_cast<int>(std::clamp<qint64>(l.Zahl(it, QStringLiteral("sortIndex"), false), -1000000, 1000000));
        const qint64 menge = l.Zahl(it, QStringLiteral("quantity"), true);
        z.Menge = static_cast<int>(std::clamp<qint64>(menge, -1000000, 1000000));
        const qint64 einzel = l.Betrag(it, QStringLiteral("singlePrice"), false);
        z.GesamtCent = l.Betrag(it, QStringLiteral("rowTotal"), true);
        // Tests the number as it was sent, not the clamped z.Menge, so the fault text names the
        // real value.
        if (menge < 1 || menge > kMaxOnlineMenge)
            l.Fehlt(QStringLiteral("quantity"), QStringLiteral("%1 liegt nicht in 1..%2").arg(menge).arg(kMaxOnlineMenge));
        if (einzel < 0 || z.GesamtCent < 0)
            l.Fehlt(QStringLiteral("items"), QStringLiteral("negativer Betrag"));
        z.Preis = static_cast<double>(einzel) / 100.0;
        z.Gesamt = static_cast<double>(z.GesamtCent) / 100.0;
        const QString name = l.Text(it, QStringLiteral("orderItemName"));
        const QString id = l.Text(it, lieferando ? QStringLiteral("posItemId") : QStringLiteral("orderItemId")).trimmed();
        // A row total of 0 marks a remark rather than a dish. The id sent is replaced by a fixed
        // article number, which must exist in the article data or the check refuses the order, and
        // the name moves into Info, from where the booking puts it into the kitchen note.
        if (z.GesamtCent == 0) {
            z.Artikel = lieferando ? QStringLiteral("HINWEIS") : QStringLiteral("Anmerkung");
            z.Artikelname = z.Artikel;
            z.Info = Vorne(name, 100);
        } else {
            z.Artikel = id;
            z.Artikelname = Vorne(name, 50);
            z.MengenString = QString::number(z.Menge);
            z.PreisString = Betragstext(z.Gesamt);
        }
        b.Zeilen.append(z);
    }
    const QJsonArray kosten = l.Liste(o, QStringLiteral("additionalCosts"), false);
    // Items and additional costs share one limit; unlike above, the lines are still read after
    // this fault.
    if (items.size() + kosten.size() > kMaxOnlinePositionen)
        l.Fehlt(QStringLiteral("additionalCosts"), QStringLiteral("mehr als %1 Positionen").arg(kMaxOnlinePositionen));
    // The costs are numbered on from the item count: with three items the first cost gets 4 and
    // stands behind the items whose sortIndex is at most 4.
    int sort = static_cast<int>(items.size());
    for (const QJsonValue& v : kosten) {
        if (!v.isObject()) {
            l.Fehlt(QStringLiteral("additionalCosts"), QStringLiteral("kein Objekt"));
            break;
        }
        const QJsonObject k = v.toObject();
        TBestellVorschauZeile z;
        z.SortIndex = ++sort;
        z.Menge = 1;
        // An additional cost has quantity 1, so its value is price and total at once.
        z.GesamtCent = l.Betrag(k, QStringLiteral("value"), true);
        if (z.GesamtCent < 0)
            l.Fehlt(QStringLiteral("additionalCosts"), QStringLiteral("negativer Betrag"));
        z.Preis = z.Gesamt = static_cast<double>(z.GesamtCent) / 100.0;
        const QString name = l.Text(k, QStringLiteral("name")).trimmed();
        // The name sent serves as the article number for the lookup. The special names below
        // change only the displayed text, so an article for DELIVERY or TRINKGELD has to exist as
        // well.
        z.Artikel = name;
        if (lieferando && name.toUpper() == QLatin1String("DELIVERY"))
            z.Artikelname = QStringLiteral("Lieferkosten");
        else if (!lieferando && name.toUpper() == QLatin1String("TRINKGELD"))
            z.Artikelname = QStringLiteral("Trinkgeld");
        else
            z.Artikelname = Vorne(name, 50);
        z.PreisString = Betragstext(z.Preis);
        b.Zeilen.append(z);
    }
    if (b.BetragCent < 0)
        l.Fehlt(QStringLiteral("amountToPay"), QStringLiteral("negativer Betrag"));
    // Stable, so lines with the same sortIndex keep the order in which they were sent; that
    // matters when the hub leaves the index out and all items have 0.
    std::stable_sort(b.Zeilen.begin(), b.Zeilen.end(),
                     [](const TBestellVorschauZeile& x, const TBestellVorschauZeile& y) { return x.SortIndex < y.SortIndex; });
    b.Fehler = l.Fehler;
    return b;
}

// 1 stands for card; cash, a missing type and an unknown one all give 0.
int OnlineZahlungsart(const TOnlineBestellung& b) { return b.Zahlungsart == QLatin1String("CARD") ? 1 : 0; }

// True only for a card payment that is not left for the delivery; cash or an unknown payment type
// stays open on the table.
bool AppBestellungSofortAbrechnen(const TOnlineBestellung& b) {
    return b.Zahlungsart == QLatin1String("CARD") && b.BeiLieferung.isEmpty();
}

QString ArtikelNichtGefundenText(TBestellAnbindung art, const QString& artikel) {
    return art == anLieferando ? QStringLiteral("Artikelnummer Lieferando ") + artikel + QStringLiteral(" nicht gefunden!")
                               : QStringLiteral("Artikelnummer Appatini ") + artikel + QStringLiteral(" nicht gefunden.");
}

namespace {

// The table of an app order: a whole number naming an existing table 1..1000 other than 987, else 0.
int AppTisch(const TOnlineBestellung& b, const QSqlDatabase& db) {
    bool ok = false;
    // " 12 " gives 12, while "12.5", "A3" and an empty text give 0. The range and the delivery
    // table are ruled out before the database is asked. The result 0 is what both the check and
    // the booking test for.
    const int tisch = b.TischText.trimmed().toInt(&ok);
    if (!ok || tisch < 1 || tisch > 1000 || tisch == LieferTischnummer)
        return 0;
    TGastroObjektDaten d;
    ReadGastroObjektDaten(tisch, d, db);
    return d.Gefunden ? tisch : 0;
}

}  // namespace

qint64 OnlineZeilenCent(const TBestellVorschauZeile& z, int rappenRundung) {
    // Uses the till's own line calculation, so the check sees the amount the table will bill.
    // Rounding is needed because a total of 0.29 times 100 is 28.999999999999996, which a plain
    // cast would cut to 28.
    return std::llround(GastroZeilenBetrag(z.Preis, z.Menge, z.Rabatt, rappenRundung) * 100.0);
}

// Returns the reason for refusing the order, or an empty text when it can be booked, and stops at
// the first reason found. Reading faults come first, since the fields behind them may only hold
// defaults.
QString PruefeOnlineBestellung(const TOnlineBestellung& b, TBestellAnbindung art, const QSqlDatabase& db, int firma) {
    if (!b.Fehler.isEmpty())
        return QStringLiteral("Bestellung fehlerhaft: ") + b.Fehler;
    if (b.Id.trimmed().isEmpty())
        return QStringLiteral("Bestellung ohne id");
    // the id is kept with the booking, which keeps 100 characters
    if (b.Id.size() > 100)
        return QStringLiteral("Bestellung mit zu langer id");
    if (art == anAppatini && (!b.HatTisch || AppTisch(b, db) == 0))
        return kKeineGueltigeTischnummer;
    // Positionen counts the items alone, so an order that consists only of additional costs is
    // refused.
    if (b.Positionen == 0)
        return QStringLiteral("Bestellung ohne Positionen");
    // The table bills each line at its price times its quantity, as the till computes a line; a line whose
    // row total says otherwise would be charged at another amount than the guest was shown and paid.
    const int rappenRundung = GastroRappenRundung(firma, db);
    qint64 summe = 0;
    for (const TBestellVorschauZeile& z : b.Zeilen) {
        TArtikelDaten a;
        ReadArtikelDatenLieferando(z.Artikel, a, db);
        if (z.Artikel.isEmpty() || !a.Gefunden)
            return ArtikelNichtGefundenText(art, z.Artikel);
        const qint64 zeile = OnlineZeilenCent(z, rappenRundung);
        // Compared in whole cents without tolerance: 2 at 4.50, without discount or Rappen
        // rounding, needs a rowTotal of 900, and 850 is refused.
        if (zeile != z.GesamtCent)
            return QStringLiteral("Position %1 (%2): rowTotal %3 ungleich Menge x Preis %4")
                .arg(z.SortIndex)
                .arg(z.Artikel.left(50))
                .arg(z.GesamtCent)
                .arg(zeile);
        summe += zeile;
    }
    // The sum includes the additional costs: lines of 900 and 250 need an amountToPay of 1150.
    if (summe != b.BetragCent)
        return QStringLiteral("Summe der Positionen %1 ungleich amountToPay %2").arg(summe).arg(b.BetragCent);
    return QString();
}

// Ends in one of three ways: Gebucht with the inserted lines, SchonGebucht when this order id is
// already recorded for the connection, or an exception. SchonGebucht is no error, so a message
// received twice does not put the dishes on the table twice.
TOnlineBuchung BucheOnlineBestellung(const TOnlineBestellung& b, TBestellAnbindung art, const QString& lieferservice,
                                     const QDateTime& jetzt, const QSqlDatabase& db, const std::function<void(int)>& nachZeile) {
    TOnlineBuchung e;
    // The table of an app order is looked up again here, so one that has disappeared since the
    // check is still refused.
    e.Tischnummer = art == anLieferando ? LieferTischnummer : AppTisch(b, db);
    if (e.Tischnummer == 0)
        throw ETestException(kKeineGueltigeTischnummer);
    e.Runde = RundenZeitStempelText(jetzt);

    // The lines are prepared before the transaction starts, so the article lookups do not lengthen
    // the time the lock is held, and a repeated attempt can use them again.
    QList<TGastroZeile> zeilen;
    for (const TBestellVorschauZeile& r : b.Zeilen) {
        TArtikelDaten a;
        ReadArtikelDatenLieferando(r.Artikel, a, db);
        if (!a.Gefunden)
            throw ETestException(ArtikelNichtGefundenText(art, r.Artikel));
        TGastroZeile z;
        z.Tischnummer = e.Tischnummer;
        // Article number, name, unit and tax rate come from the till's article data; only
        // quantity, price, total and note are taken from the order.
        z.Artikel = a.Artikel;
        z.ArtikelName = a.Name_AR.left(50);
        z.Einheit = a.Einheit.left(10);
        z.MWSTSatz = a.MWST;
        z.Lagerfuehrung = a.Lagerfuehrung ? 1 : 0;
        // The whole quantity is due for settlement at once. NurRundeZurAbrechnung later sets only
        // the other rounds to 0 and relies on this value.
        z.Menge = z.MengeAbrechnen = r.Menge;
        z.Preis = z.PreisOriginal = r.Preis;
        z.Gesamt = r.Gesamt;
        z.KuechenInfo = r.Info;
        z.IstKuechenArtikel = a.IstKuechenArtikel;
        z.IstSchankArtikel = a.IstSchankArtikel;
        z.IstGebaeckArtikel = a.IstGebaeckArtikel;
        z.Markierung = QStringLiteral("N");
        z.ZeitStempel = jetzt;
        z.ZeitStempelString = e.Runde;
        zeilen.append(z);
    }

    // Each attempt starts with a new transaction and repeats all checks, as the table may have
    // changed. Only a duplicate key while inserting the lines leads to another round; inside a
    // transaction that tr does not own, the first clash already goes to the caller.
    for (int versuch = 1;; ++versuch) {
        TTransaktion tr(db);
        // the drawing lock first: the checks below and the inserts see one state of the table and the orders
        LockKeyTable(db, QStringLiteral("GastroPositionen"));
        // Asked before the delivery table is tested: an order sent again while its own lines still
        // stand there is reported as already booked, not as a table in use.
        TQuery gebucht(db, QStringLiteral("select count(*) as n from OnlineBestellungen where Anbindung = :part and OrderID = :pid"));
        gebucht.Param(QStringLiteral("part"), static_cast<int>(art)).Param(QStringLiteral("pid"), b.Id).Open();
        if (gebucht.AsInteger(QStringLiteral("n")) > 0) {
            e.SchonGebucht = true;
            return e;
        }
        // The delivery table holds one order at a time; any line on it, whatever its state, stops
        // the booking.
        if (art == anLieferando) {
            TQuery offen(db, QStringLiteral("select count(*) as n from GastroPositionen where Tischnummer = :ptisch"));
            offen.Param(QStringLiteral("ptisch"), LieferTischnummer).Open();
            if (offen.AsInteger(QStringLiteral("n")) > 0)
                throw ETestException(kLiefertischBelegt);
        }
        // Has its own try block because the same exception type means something else here: a
        // duplicate key is the order id, whereas below it is a line number and worth another
        // attempt.
        try {
            TQuery(db, QStringLiteral("insert into OnlineBestellungen (Anbindung, OrderID, Tischnummer, Runde, Zeilen, Gebucht, Arbeitsplatz) "
                                      "values (:part, :pid, :ptisch, :prunde, :pzeilen, :pgebucht, :parbeitsplatz)"))
                .Param(QStringLiteral("part"), static_cast<int>(art))
                .Param(QStringLiteral("pid"), b.Id)
                .Param(QStringLiteral("ptisch"), e.Tischnummer)
                .Param(QStringLiteral("prunde"), e.Runde)
                .Param(QStringLiteral("pzeilen"), static_cast<int>(zeilen.size()))
                .Param(QStringLiteral("pgebucht"), jetzt)
                .Param(QStringLiteral("parbeitsplatz"), GastroArbeitsplatz().left(100))
                .ExecSQL();
        } catch (const EDoppelterSchluessel&) {
            // another workstation booked the same order meanwhile
            e.SchonGebucht = true;
            return e;
        }
        try {
            // Every attempt works on its own copy, so nothing a failed insert may have written
            // into the list reaches the next attempt.
            QList<TGastroZeile> versuchZeilen = zeilen;
            InsertGastroZeilen(versuchZeilen, db, nachZeile);
            // Table, round and Markierung 'N' pick out the lines just inserted; lines of other
            // rounds on the same table keep their delivery service.
            if (!lieferservice.isEmpty())
                TQuery(db, QStringLiteral("update GastroPositionen set Lieferservice = :plieferservice "
                                          "where Tischnummer = :ptisch and ZeitStempelString = :prunde and Markierung = 'N'"))
                    .Param(QStringLiteral("plieferservice"), lieferservice)
                    .Param(QStringLiteral("ptisch"), e.Tischnummer)
                    .Param(QStringLiteral("prunde"), e.Runde)
                    .ExecSQL();
            // Collected over all lines first, so each kind of monitor is stamped at most once and
            // only when the order has something for it. The stamps are set before the commit and
            // belong to the same transaction as the lines.
            bool kueche = false, schank = false, gebaeck = false;
            for (const TGastroZeile& z : versuchZeilen) {
                kueche = kueche || z.IstKuechenArtikel == 1;
                schank = schank || z.IstSchankArtikel == 1;
                gebaeck = gebaeck || z.IstGebaeckArtikel == 1;
            }
            // the monitors reload for the new lines
            if (kueche)
                SetZeitStempelKueche(jetzt, db);
            if (schank)
                SetZeitStempelSchank(jetzt, db);
            if (gebaeck)
                SetZeitStempelGebaeck(jetzt, db);
            tr.Commit();
            // Filled in only after the commit, so a failed attempt leaves no lines and no Gebucht
            // in the result.
            e.Zeilen = versuchZeilen;
            e.Gebucht = true;
            return e;
        } catch (const EDoppelterSchluessel&) {
            // a phone took a line number between our read and our insert: all of it again
            if (!tr.Owner() || versuch >= kBuchungsVersuche)
                throw;
        }
    }
}

void NurRundeZurAbrechnung(int tischnummer, const QString& runde, const QSqlDatabase& db) {
    // The test for null is needed because a comparison with null is never true in SQL; without it,
    // lines that have no round text would stay due and be settled along with this order. The lines
    // of the round itself are not changed.
    TQuery(db, QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Tischnummer = :ptisch "
                              "and (ZeitStempelString <> :prunde or ZeitStempelString is null)"))
        .Param(QStringLiteral("ptisch"), tischnummer)
        .Param(QStringLiteral("prunde"), runde)
        .ExecSQL();
}

QString LieferandoKopftext(const TOnlineBestellung& b, const QString& kommentar) {
    QStringList z{b.Art, QStringLiteral("Bestellnummer:") + b.Referenz};
    // Adresse holds what LeseOnlineBestellung put there for the kind of order: the address for a
    // delivery, the time for a pickup. An order of no known kind gets only the first two lines and
    // the remark.
    if (b.Art == QLatin1String("Lieferung")) {
        z << QStringLiteral("Kunde: ") + b.Kunde << QStringLiteral("Adresse:") << b.Adresse << QStringLiteral("Tel.:") + b.Telefon
          << QStringLiteral("Email:") + b.Email << QStringLiteral("Zahlungsart: ") + b.ZahlungsLabel();
    } else if (b.Art == QLatin1String("Abholung")) {
        z << QStringLiteral("Kunde: ") + b.Kunde << QStringLiteral("Abholzeit: ") + b.Adresse << QStringLiteral("Tel.:") + b.Telefon
          << QStringLiteral("Email:") + b.Email << QStringLiteral("Zahlungsart: ") + b.ZahlungsLabel();
    } else if (b.Art == QLatin1String("Tischbestellung")) {
        z << QStringLiteral("Tischnummer: ") + b.TischText;
    }
    // A remark of blanks alone is left out together with its heading; any other is added
    // untrimmed.
    if (!kommentar.trimmed().isEmpty())
        z << QStringLiteral("Anmerkung:") << kommentar;
    return z.join(QStringLiteral("\r\n"));
}

QString AppatiniNotiz(const TOnlineBestellung& b) {
    // Depends on whether the field was sent, not on its content: empty notes still give the
    // heading, and only an order without the field gives an empty text. Heading and notes are
    // separated by a single CR.
    return b.HatNotes ? QStringLiteral("Anmerkung:\r") + b.Notes : QString();
}
