#include "documents/rules/zahlungsstatus.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/report_format.h"
#include "core/rules/prices.h"
#include "documents/rules/storno.h"

#include <QDateTime>
#include <QVector>
#include <array>

const char* const kKeinMahnstatus = "Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!";

namespace {

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
constexpr int kHinweisLaenge = 150;
constexpr int kStatusStorno = 52;
const char* const kKlassen[] = {"A", "B", "C", "D"};

QVariant Tag(const QDate& datum) { return datum.isValid() ? QVariant(QDateTime(datum, QTime(0, 0))) : QVariant(); }

}  // namespace

const QStringList& ZahlungsStatusTexte() {
    static const QStringList texte{QStringLiteral("Keine Zahlung"), QStringLiteral("Mahnung Nr 1"), QStringLiteral("Mahnung Nr 2"),
                                   QStringLiteral("letzte Mahnung"), QStringLiteral("Bezahlt"), QStringLiteral("Teil bezahlt"),
                                   QStringLiteral("Uneinbringbar")};
    return texte;
}

bool IstMahnstufe(int status) { return status == zsMahnung1 || status == zsMahnung2 || status == zsLetzteMahnung; }

QString ZahlungsStatusText(int status, double bereitsBezahlt) {
    const QString item = ZahlungsStatusTexte().value(status).trimmed();
    if (status == zsTeilBezahlt)
        return item + QLatin1Char(' ') + FormatFloat(kBetragFormat, bereitsBezahlt);
    return item;
}

int ZahlungsStatusAusText(const QString& text) {
    const QStringList& texte = ZahlungsStatusTexte();
    if (text.left(12) == texte[zsTeilBezahlt])
        return zsTeilBezahlt;
    return texte.indexOf(text);
}

TGespeicherterZahlungsstatus LeseZahlungsstatus(int periode, int nummer, const QSqlDatabase& db, int firma) {
    TGespeicherterZahlungsstatus g;
    TQuery q(db, QStringLiteral("select AP.ZahlungsStatus, AP.Rechnungsbetrag, AP.Rechnungsbetrag_Bezahlt, AP.ZahlungBis, "
                                "AP.BezahltAm, AP.Kunde, AP.Rechnungsempfaenger, AP.Name_EKU, KS.Name_KU from Artikelpositionen AP "
                                "left join Kundenstamm KS on KS.Firma = AP.Firma and KS.Kunde = AP.Rechnungsempfaenger "
                                "where AP.Firma = :pfirma and AP.Periode_re = :pperiode and AP.Rechnung_nr = :prechnung "
                                "order by AP.ID_Artikelpositionen"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), nummer).Open();
    if (q.Eof())
        return g;
    g.Gefunden = true;
    g.StatusText = q.AsString(QStringLiteral("ZahlungsStatus"));
    g.Status = ZahlungsStatusAusText(g.StatusText);
    g.Rechnungsbetrag = q.AsFloat(QStringLiteral("Rechnungsbetrag"));
    g.RechnungsbetragBezahlt = q.AsFloat(QStringLiteral("Rechnungsbetrag_Bezahlt"));
    if (!q.IsNull(QStringLiteral("ZahlungBis")))
        g.ZahlungBis = q.AsDate(QStringLiteral("ZahlungBis"));
    if (!q.IsNull(QStringLiteral("BezahltAm")))
        g.BezahltAm = q.AsDate(QStringLiteral("BezahltAm"));
    g.Empfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    g.Kundenname = q.AsInteger(QStringLiteral("Kunde")) == 0 ? q.AsString(QStringLiteral("Name_EKU")).trimmed()
                                                              : q.AsString(QStringLiteral("Name_KU")).trimmed();
    return g;
}

namespace {

struct TZeile {
    QVariant id;
    QString hinweis;
    int status = 0;
    std::array<double, 4> mwstO{};
    double rechnungsbetrag = 0;
};

// The rows of the invoice with what the state change needs; refuses what may not be written.
QVector<TZeile> GepruefteZeilen(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    if (e.Status < zsKeineZahlung || e.Status > zsUneinbringbar)
        throw ETestException(QString::fromUtf8(kKeinMahnstatus));
    // Closing a claim decides about money: only a user who may keep invoices does it.
    if ((e.Status == zsBezahlt || e.Status == zsUneinbringbar) && !Session().UserRights[brRE_Erfassung])
        throw ETestException(QStringLiteral("Sie haben keine Berechtigung, den Rechnungsstatus \"%1\" zu setzen!")
                                 .arg(ZahlungsStatusTexte()[e.Status]));

    QVector<TZeile> zeilen;
    {
        TQuery q(db, QStringLiteral("select ID_Artikelpositionen, Hinweis, Status, Rechnungsbetrag, MWSTABetrag_O, MWSTBBetrag_O, "
                                    "MWSTCBetrag_O, MWSTDBetrag_O from Artikelpositionen where Firma = :pfirma and "
                                    "Periode_re = :pperiode and Rechnung_nr = :prechnung"));
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), nummer).Open();
        for (; !q.Eof(); q.Next()) {
            TZeile z;
            z.id = q.Field(QStringLiteral("ID_Artikelpositionen"));
            z.hinweis = q.AsString(QStringLiteral("Hinweis"));
            z.status = q.AsInteger(QStringLiteral("Status"));
            z.rechnungsbetrag = q.AsFloat(QStringLiteral("Rechnungsbetrag"));
            for (int k = 0; k < 4; ++k)
                z.mwstO[k] = q.AsFloat(QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(kKlassen[k])));
            zeilen.append(z);
        }
    }
    // An invoice deleted meanwhile would otherwise report a state that was never stored.
    if (zeilen.isEmpty())
        throw ETestException(QStringLiteral("Rechnung Nr. %1 wurde nicht gefunden (Periode %2). Es wurde nichts gespeichert.")
                                 .arg(nummer)
                                 .arg(periode));
    // Nothing is owed on a cancellation, and a cancelled invoice's claim is settled by it.
    if (IstMahnstufe(e.Status)) {
        if (zeilen.first().status == kStatusStorno)
            throw ETestException(QStringLiteral("Rechnung Nr. %1 ist eine Stornorechnung und wird nicht gemahnt.").arg(nummer));
        if (const int storno = StornoDerRechnung(firma, periode, nummer, db); storno >= 0)
            throw ETestException(QStringLiteral("Rechnung Nr. %1 wurde storniert (Storno Nr. %2) und wird nicht gemahnt.")
                                     .arg(nummer)
                                     .arg(storno));
    }
    return zeilen;
}

}  // namespace

void PruefeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    GepruefteZeilen(periode, nummer, e, db, firma);
}

int SetzeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    const QVector<TZeile> zeilen = GepruefteZeilen(periode, nummer, e, db, firma);

    const QString status = ZahlungsStatusText(e.Status, e.BereitsBezahlt);
    const QString hinweis = e.Hinweis.trimmed().isEmpty() ? QString() : e.Hinweis.left(kHinweisLaenge);
    for (const TZeile& z : zeilen) {
        QString sql = QStringLiteral("update Artikelpositionen set ZahlungsStatus = :pstatus");
        TQuery u(db);
        QVariantMap werte{{QStringLiteral("pstatus"), status}};
        if (!hinweis.isEmpty() && z.hinweis.trimmed().isEmpty()) {
            sql += QStringLiteral(", Hinweis = :phinweis");
            werte.insert(QStringLiteral("phinweis"), hinweis);
        }
        if (e.Status == zsBezahlt) {
            sql += QStringLiteral(", BezahltAm = :pdatum, Rechnungsbetrag_Bezahlt = :pbezahlt");
            werte.insert(QStringLiteral("pdatum"), Tag(e.Datum));
            werte.insert(QStringLiteral("pbezahlt"), e.Zahlbetrag);
            for (int k = 0; k < 4; ++k) {
                const double mwst = z.rechnungsbetrag != 0 ? RoundToCents(z.mwstO[k] * e.Zahlbetrag / z.rechnungsbetrag) : 0.0;
                const QString p = QStringLiteral("pmwst%1").arg(k);
                sql += QStringLiteral(", MWST%1Betrag = :%2").arg(QLatin1String(kKlassen[k]), p);
                werte.insert(p, mwst);
            }
        } else {
            // A cancellation has no due date of its own: nothing may come due on it.
            if (z.status != kStatusStorno) {
                sql += QStringLiteral(", ZahlungBis = :pdatum");
                werte.insert(QStringLiteral("pdatum"), Tag(e.Datum));
            }
            if (e.Status == zsTeilBezahlt) {
                sql += QStringLiteral(", Rechnungsbetrag_Bezahlt = :pbezahlt");
                werte.insert(QStringLiteral("pbezahlt"), e.BereitsBezahlt);
            }
        }
        sql += QStringLiteral(" where ID_Artikelpositionen = :pid");
        werte.insert(QStringLiteral("pid"), z.id);
        u.SetSQL(sql);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            u.Param(it.key(), it.value());
        u.ExecSQL();
    }
    return zeilen.size();
}

TMahnbetraege Mahnbetraege(double rechnungsbetrag, double mahnspesen, double verzugszinsen, double bereitsBezahlt,
                           double umrechnung) {
    TMahnbetraege b;
    b.Mahnspesen = RoundToCents(mahnspesen * umrechnung);
    b.Verzugszinsen = RoundToCents(verzugszinsen * umrechnung);
    b.OffenerBetrag = RoundToCents(umrechnung * rechnungsbetrag);
    b.BereitsBezahlt = RoundToCents(bereitsBezahlt * umrechnung);
    b.OffeneForderung = b.OffenerBetrag + b.Mahnspesen + b.Verzugszinsen - b.BereitsBezahlt;
    return b;
}
