/*
 * Translates payment states to and from their stored text, reads the state of an invoice, writes a
 * new one to its rows in `Artikelpositionen`, and computes the amounts of a dunning letter. A
 * change first passes GepruefteZeilen, which either throws or returns the rows, and
 * SetzeZahlungsstatus then updates them one by one; PruefeZahlungsstatus runs the same checks
 * without writing. Values of the whole invoice are taken from its first row by ID. No transaction
 * is opened here, so a caller that needs all rows or none must hold one.
 */
#include "documents/rules/zahlungsstatus.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/report_format.h"
#include "core/rules/prices.h"
#include "documents/rules/storno.h"

#include <QDateTime>
#include <QVector>
#include <array>

// UTF-8 bytes with an umlaut, so convert it with QString::fromUtf8, as GepruefteZeilen does.
const char* const kKeinMahnstatus = "Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!";

namespace {

const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");
// A longer note is cut to this many characters, not refused.
constexpr int kHinweisLaenge = 150;
// The row `Status` of a cancellation, the value storno.h describes.
constexpr int kStatusStorno = 52;
// The letters build the column names `MWSTABetrag` to `MWSTDBetrag` and their `_O` twins; index k
// is the same class in TZeile::mwstO.
const char* const kKlassen[] = {"A", "B", "C", "D"};

// An invalid date becomes a null value, so the column is emptied; a valid one is bound as midnight
// of that day.
QVariant Tag(const QDate& datum) { return datum.isValid() ? QVariant(QDateTime(datum, QTime(0, 0))) : QVariant(); }

}  // namespace

const QStringList& ZahlungsStatusTexte() {
    // The position of a text is its state number, so the order must match the `zs` constants. The
    // texts are also what the rows store: after changing one, ZahlungsStatusAusText no longer
    // recognises rows written before.
    static const QStringList texte{QStringLiteral("Keine Zahlung"), QStringLiteral("Mahnung Nr 1"), QStringLiteral("Mahnung Nr 2"),
                                   QStringLiteral("letzte Mahnung"), QStringLiteral("Bezahlt"), QStringLiteral("Teil bezahlt"),
                                   QStringLiteral("Uneinbringbar")};
    return texte;
}

bool IstMahnstufe(int status) { return status == zsMahnung1 || status == zsMahnung2 || status == zsLetzteMahnung; }

QString ZahlungsStatusText(int status, double bereitsBezahlt) {
    // A number outside the list gives an empty text instead of failing.
    const QString item = ZahlungsStatusTexte().value(status).trimmed();
    if (status == zsTeilBezahlt)
        return item + QLatin1Char(' ') + FormatFloat(kBetragFormat, bereitsBezahlt);
    return item;
}

int ZahlungsStatusAusText(const QString& text) {
    const QStringList& texte = ZahlungsStatusTexte();
    // "Teil bezahlt" has 12 characters, and the stored text carries the amount behind it, so only
    // the start is compared. The other states must match exactly; anything else, "Storniert"
    // included, gives -1.
    if (text.left(12) == texte[zsTeilBezahlt])
        return zsTeilBezahlt;
    return texte.indexOf(text);
}

TGespeicherterZahlungsstatus LeseZahlungsstatus(int periode, int nummer, const QSqlDatabase& db, int firma) {
    TGespeicherterZahlungsstatus g;
    // The left join keeps the invoice readable when the recipient has no row in `Kundenstamm`; the
    // name is then empty unless `Kunde` is 0.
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
    // A NULL date leaves the field at its default, which keeps "no date" apart from a real one.
    if (!q.IsNull(QStringLiteral("ZahlungBis")))
        g.ZahlungBis = q.AsDate(QStringLiteral("ZahlungBis"));
    if (!q.IsNull(QStringLiteral("BezahltAm")))
        g.BezahltAm = q.AsDate(QStringLiteral("BezahltAm"));
    g.Empfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    // With `Kunde` 0 the name stored on the row itself is used, otherwise the invoice recipient's
    // name from `Kundenstamm`.
    g.Kundenname = q.AsInteger(QStringLiteral("Kunde")) == 0 ? q.AsString(QStringLiteral("Name_EKU")).trimmed()
                                                              : q.AsString(QStringLiteral("Name_KU")).trimmed();
    return g;
}

namespace {

// What one row held before the change. The update needs the old note, the row status and the
// original tax amounts, the checks the stored payment.
struct TZeile {
    QVariant id;
    QString hinweis;
    int status = 0;
    std::array<double, 4> mwstO{};
    double rechnungsbetrag = 0;
    double bezahlt = 0;       // Rechnungsbetrag_Bezahlt
    QString zahlungsstatus;   // ZahlungsStatus
};

// The rows of the invoice with what the state change needs; refuses what may not be written.
QVector<TZeile> GepruefteZeilen(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    // Must stay first: the message below indexes the list of texts with `e.Status` directly, which
    // needs a number inside the list.
    if (e.Status < zsKeineZahlung || e.Status > zsUneinbringbar)
        throw ETestException(QString::fromUtf8(kKeinMahnstatus));
    // Closing a claim decides about money: only a user who may keep invoices does it.
    if ((e.Status == zsBezahlt || e.Status == zsUneinbringbar) && !Session().UserRights[brRE_Erfassung])
        throw ETestException(QStringLiteral("Sie haben keine Berechtigung, den Rechnungsstatus \"%1\" zu setzen!")
                                 .arg(ZahlungsStatusTexte()[e.Status]));

    QVector<TZeile> zeilen;
    {
        // The enclosing block ends this query before StornoDerRechnung queries the same database.
        TQuery q(db, QStringLiteral("select ID_Artikelpositionen, Hinweis, Status, Rechnungsbetrag, Rechnungsbetrag_Bezahlt, "
                                    "ZahlungsStatus, MWSTABetrag_O, MWSTBBetrag_O, MWSTCBetrag_O, MWSTDBetrag_O from "
                                    "Artikelpositionen where Firma = :pfirma and Periode_re = :pperiode and Rechnung_nr = :prechnung "
                                    "order by ID_Artikelpositionen"));
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), nummer).Open();
        for (; !q.Eof(); q.Next()) {
            TZeile z;
            z.id = q.Field(QStringLiteral("ID_Artikelpositionen"));
            z.hinweis = q.AsString(QStringLiteral("Hinweis"));
            z.status = q.AsInteger(QStringLiteral("Status"));
            z.rechnungsbetrag = q.AsFloat(QStringLiteral("Rechnungsbetrag"));
            z.bezahlt = q.AsFloat(QStringLiteral("Rechnungsbetrag_Bezahlt"));
            z.zahlungsstatus = q.AsString(QStringLiteral("ZahlungsStatus"));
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
    // Nothing is owed on a cancellation, and a cancelled invoice's claim is settled by it: a state of its own
    // would bring it back among the open items.
    if (IstMahnstufe(e.Status) && zeilen.first().status == kStatusStorno)
        throw ETestException(QStringLiteral("Rechnung Nr. %1 ist eine Stornorechnung und wird nicht gemahnt.").arg(nummer));
    // A cancellation skips this lookup, so states other than the dunning levels can still be set
    // on it. For a cancelled invoice both branches throw, whatever the state; only the message
    // differs.
    if (zeilen.first().status != kStatusStorno) {
        if (const int storno = StornoDerRechnung(firma, periode, nummer, db); storno >= 0) {
            if (IstMahnstufe(e.Status))
                throw ETestException(QStringLiteral("Rechnung Nr. %1 wurde storniert (Storno Nr. %2) und wird nicht gemahnt.")
                                         .arg(nummer)
                                         .arg(storno));
            throw ETestException(QStringLiteral("Rechnung Nr. %1 wurde storniert (Storno Nr. %2); ihr Zahlungsstatus bleibt \"%3\".")
                                     .arg(nummer)
                                     .arg(storno)
                                     .arg(kZahlungsStatusStorniert));
        }
    }
    // A whole amount below the invoice is a cash discount or a write-off only when the owner said so.
    if (e.Status == zsBezahlt && !e.BetragBestaetigt) {
        const TZeile& z = zeilen.first();
        // On a row already "Bezahlt" the stored amount is the final payment and not a part
        // payment, so it counts as 0.
        const double bisher = ZahlungsStatusAusText(z.zahlungsstatus) == zsBezahlt ? 0.0 : z.bezahlt;
        // An empty question means that no confirmation is needed. Using the same function for the
        // question and for this check keeps both on one rule.
        if (!ZahlbetragFrage(e.Zahlbetrag, z.rechnungsbetrag, bisher).isEmpty())
            throw ETestException(QStringLiteral("Der Zahlbetrag %1 ist kleiner als der Rechnungsbetrag %2 und wurde nicht "
                                                "bestätigt; es wurde nichts gespeichert.")
                                     .arg(FormatFloat(kBetragFormat, e.Zahlbetrag), FormatFloat(kBetragFormat, z.rechnungsbetrag)));
    }
    return zeilen;
}

}  // namespace

QString ZahlbetragFrage(double zahlbetrag, double rechnungsbetrag, double bisherBezahlt) {
    const double gesamt = RoundToCents(rechnungsbetrag);
    const double gezahlt = RoundToCents(zahlbetrag);
    // Compared after rounding, so 99.996 against 100.00 asks nothing. Invoices of zero or less
    // never ask.
    if (gesamt <= 0 || gezahlt >= gesamt)
        return QString();
    QString text = QStringLiteral("Der Zahlbetrag %1 ist kleiner als der Rechnungsbetrag %2.\r")
                       .arg(FormatFloat(kBetragFormat, gezahlt), FormatFloat(kBetragFormat, gesamt));
    const double bisher = RoundToCents(bisherBezahlt);
    // Guards against entering only the last instalment: with 100.00 invoiced, 40.00 paid before
    // and 60.00 entered, the text proposes 60.00 + 40.00 = 100.00 as the amount to enter.
    if (bisher != 0)
        text += QStringLiteral("Der Zahlbetrag ist der gesamte bezahlte Betrag, einschließlich der bis jetzt teilbezahlten %1. "
                               "Wurden jetzt %2 zu den %1 bezahlt, tragen Sie als Zahlbetrag %3 ein.\r")
                    .arg(FormatFloat(kBetragFormat, bisher), FormatFloat(kBetragFormat, gezahlt),
                         FormatFloat(kBetragFormat, RoundToCents(gezahlt + bisher)));
    else
        text += QStringLiteral("Der Zahlbetrag ist der gesamte bezahlte Betrag.\r");
    return text + QStringLiteral("\rDie Rechnung mit %1 als bezahlt speichern? Die Differenz von %2 gilt dann als Skonto oder "
                                 "Abschreibung.")
                      .arg(FormatFloat(kBetragFormat, gezahlt), FormatFloat(kBetragFormat, RoundToCents(gesamt - gezahlt)));
}

void PruefeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    // The rows are dropped; only the exception matters. SetzeZahlungsstatus repeats the checks, so
    // calling this first is optional.
    GepruefteZeilen(periode, nummer, e, db, firma);
}

int SetzeZahlungsstatus(int periode, int nummer, const TZahlungsstatusEingabe& e, const QSqlDatabase& db, int firma) {
    // All refusals happen here, before the first update, so a refused change leaves every row as
    // it was.
    const QVector<TZeile> zeilen = GepruefteZeilen(periode, nummer, e, db, firma);

    const QString status = ZahlungsStatusText(e.Status, e.BereitsBezahlt);
    // A blank note becomes empty, which below means that `Hinweis` is not touched.
    const QString hinweis = e.Hinweis.trimmed().isEmpty() ? QString() : e.Hinweis.left(kHinweisLaenge);
    for (const TZeile& z : zeilen) {
        // The statement is built for each row, because its columns depend on the new state and on
        // what the row holds. Each placeholder added needs its entry in `werte`.
        QString sql = QStringLiteral("update Artikelpositionen set ZahlungsStatus = :pstatus");
        TQuery u(db);
        QVariantMap werte{{QStringLiteral("pstatus"), status}};
        // Only a blank `Hinweis` is filled; a note already on the row is kept, decided row by row.
        if (!hinweis.isEmpty() && z.hinweis.trimmed().isEmpty()) {
            sql += QStringLiteral(", Hinweis = :phinweis");
            werte.insert(QStringLiteral("phinweis"), hinweis);
        }
        if (e.Status == zsBezahlt) {
            sql += QStringLiteral(", BezahltAm = :pdatum, Rechnungsbetrag_Bezahlt = :pbezahlt");
            werte.insert(QStringLiteral("pdatum"), Tag(e.Datum));
            // Replaces the stored amount instead of adding to it: `Zahlbetrag` is everything paid
            // so far.
            werte.insert(QStringLiteral("pbezahlt"), e.Zahlbetrag);
            for (int k = 0; k < 4; ++k) {
                // Computed from the `_O` amounts, which are not written here. Storing "Bezahlt"
                // again with another amount therefore starts from the original tax and not from an
                // already reduced one.
                const double mwst = BezahlterAnteil(z.mwstO[k], e.Zahlbetrag, z.rechnungsbetrag);
                const QString p = QStringLiteral("pmwst%1").arg(k);
                sql += QStringLiteral(", MWST%1Betrag = :%2").arg(QLatin1String(kKlassen[k]), p);
                werte.insert(p, mwst);
            }
        } else {
            // A cancellation has no due date of its own: nothing may come due on it.
            if (z.status != kStatusStorno) {
                sql += QStringLiteral(", ZahlungBis = :pdatum");
                // The same input date means the payment day for "Bezahlt" and the new due date for
                // the other states.
                werte.insert(QStringLiteral("pdatum"), Tag(e.Datum));
            }
            // Dunning levels, "Keine Zahlung" and "Uneinbringbar" leave the stored paid amount as
            // it is.
            if (e.Status == zsTeilBezahlt) {
                sql += QStringLiteral(", Rechnungsbetrag_Bezahlt = :pbezahlt");
                werte.insert(QStringLiteral("pbezahlt"), e.BereitsBezahlt);
            }
        }
        sql += QStringLiteral(" where ID_Artikelpositionen = :pid");
        werte.insert(QStringLiteral("pid"), z.id);
        u.SetSQL(sql);
        // Bound after SetSQL, since the placeholders exist only in the finished statement.
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            u.Param(it.key(), it.value());
        u.ExecSQL();
    }
    // At least 1, because an invoice without rows was refused above.
    return zeilen.size();
}

TMahnbetraege Mahnbetraege(double rechnungsbetrag, double mahnspesen, double verzugszinsen, double bereitsBezahlt,
                           double umrechnung) {
    TMahnbetraege b;
    // Each part is converted and rounded on its own before the sum, so the total agrees with the
    // parts as shown.
    b.Mahnspesen = RoundToCents(mahnspesen * umrechnung);
    b.Verzugszinsen = RoundToCents(verzugszinsen * umrechnung);
    b.OffenerBetrag = RoundToCents(umrechnung * rechnungsbetrag);
    b.BereitsBezahlt = RoundToCents(bereitsBezahlt * umrechnung);
    // `OffenerBetrag` is the full invoice amount; payments come off only here. With factor 1,
    // 100.00 invoiced, 5.00 charges, 1.25 interest and 40.00 paid leave 66.25. An overpayment
    // makes the result negative.
    b.OffeneForderung = b.OffenerBetrag + b.Mahnspesen + b.Verzugszinsen - b.BereitsBezahlt;
    return b;
}
