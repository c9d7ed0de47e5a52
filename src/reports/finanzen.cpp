#include "reports/finanzen.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <cmath>

namespace {
const char* const kKlassen[] = {"A", "B", "C", "D"};

QDateTime Anfang(const QDate& tag) { return QDateTime(tag, QTime(0, 0)); }

// The customer-kind switch of the invoice lists: -17 keeps every customer, 0 keeps those flagged for
// intra-community deliveries, 1 keeps the others.
int Schalter(TKundenartFilter filter) {
    switch (filter) {
    case kfInnerGem:
        return 0;
    case kfDrittland:
        return 1;
    case kfAlle:
        break;
    }
    return -17;
}

QString MaxSpalten(const QString& amountColumn, const QString& mwstSuffix) {
    QString s = QStringLiteral("max(P.Rechnungsdatum) as Rechnungsdatum, max(P.BezahltAm) as BezahltAm, "
                               "max(P.ZahlungBis) as ZahlungBis, max(P.Kunde) as Kunde, max(P.Name_EKU) as Name_EKU, "
                               "max(P.Status) as Status, max(P.ZahlungsStatus) as ZahlungsStatus, max(P.Hinweis) as Hinweis, "
                               "max(P.Rechnungsempfaenger) as Rechnungsempfaenger, max(P.Rechnungsbetrag_Bezahlt) as Rechnungsbetrag_Bezahlt, "
                               "max(P.%1) as Rechnungsbetrag, max(P.Rechnungsbetrag) as Rechnungssumme")
                    .arg(amountColumn);
    for (const char* k : kKlassen)
        s += QStringLiteral(", max(P.MWST%1Betrag%2) as MWST%1Betrag").arg(QLatin1String(k), mwstSuffix);
    for (const char* k : kKlassen)
        s += QStringLiteral(", max(P.MWST%1Netto) as MWST%1Netto").arg(QLatin1String(k));
    return s;
}

// The recipient's data of the lists; the country is joined loosely, so a customer without a country stays
// in the list.
const QString kKundenSpalten = QStringLiteral(
    ", max(K.Name_KU) as Name_KU, max(K.UIDNummer) as UIDNummer, max(K.Strasse_Hnr) as Strasse_Hnr, max(K.PLZ) as PLZ, "
    "max(K.Ort) as Ort, max(K.EMail1) as EMail1, max(K.Land) as Land, max(L.Name_LA) as Name_LA");
const QString kGruppe = QStringLiteral(" group by P.Firma, P.Periode_re, P.Rechnung_nr");
const QString kOrdnung = QStringLiteral(" order by P.Firma, P.Periode_re desc, P.Rechnung_nr desc");
const QString kOhneMwst = QStringLiteral(
    " and coalesce(P.MWSTABetrag, 0) + coalesce(P.MWSTBBetrag, 0) + coalesce(P.MWSTCBetrag, 0) + coalesce(P.MWSTDBetrag, 0) = 0");

// The lists show the invoice recipient with its country; the totals are summed over exactly these rows, so
// a filter on the customer kind decides list and totals alike.
const QString kQuellen = kKundenSpalten + QStringLiteral(" from Artikelpositionen P join Kundenstamm K on K.Firma = P.Firma and "
                                                         "K.Kunde = P.Rechnungsempfaenger left join Laender L on L.Land = K.Land");

// The customer kind of the recipient, the same rule on both invoice lists. An empty intra-community flag is
// a domestic customer; third-country invoices are those of the other customers that carry no VAT.
QString KundenartBedingung(TKundenartFilter filter) {
    QString sql = QStringLiteral(" and coalesce(K.InnerGemLieferung, 0) <> :pschalter");
    if (filter == kfDrittland)
        sql += kOhneMwst;
    return sql;
}

} // namespace

QString BezahlteRechnungenSql(TKundenartFilter filter) {
    QString sql = QStringLiteral("select P.Firma, P.Periode_re, P.Rechnung_nr, ") + MaxSpalten(QStringLiteral("Rechnungsbetrag_Bezahlt"), {});
    sql += kQuellen;
    sql += QStringLiteral(" where P.Firma = :pfirma and P.Rechnung_nr <> 0 and P.Status >= 50 and P.BezahltAm >= :pvon and "
                          "P.BezahltAm < :pbis and P.ZahlungsStatus = 'Bezahlt'");
    return sql + KundenartBedingung(filter) + kGruppe + kOrdnung;
}

QString OffenePostenSql(TKundenartFilter filter) {
    QString sql = QStringLiteral("select P.Firma, P.Periode_re, P.Rechnung_nr, ") + MaxSpalten(QStringLiteral("Rechnungsbetrag"), QStringLiteral("_O"));
    sql += kQuellen;
    // An uncollectable invoice is written off: it is no open item, in the list or in its totals. Nor is a
    // cancelled invoice or its cancellation: together they come to nothing.
    sql += QStringLiteral(" where P.Firma = :pfirma and P.Rechnung_nr <> 0 and P.Status >= 50 and P.Status <> 52 and "
                          "P.Rechnungsdatum >= :pvon and P.Rechnungsdatum < :pbis and P.ZahlungsStatus <> 'Bezahlt' and "
                          "P.ZahlungsStatus <> 'Uneinbringbar' and P.ZahlungsStatus <> 'Storniert'");
    return sql + KundenartBedingung(filter) + kGruppe + kOrdnung;
}

namespace {
// The columns of an invoice list, looked up once per statement: a year's invoices are tens of thousands of
// rows, and a lookup by name on every row costs more than reading them.
struct TRechnungSpalten {
    enum : int {
        Firma, Periode_re, Rechnung_nr, Rechnungsdatum, BezahltAm, ZahlungBis, Kunde, Name_EKU, Status, ZahlungsStatus, Hinweis,
        Rechnungsempfaenger, Rechnungsbetrag, Rechnungsbetrag_Bezahlt, Rechnungssumme, MWSTABetrag, MWSTBBetrag, MWSTCBetrag, MWSTDBetrag,
        MWSTANetto, MWSTBNetto, MWSTCNetto, MWSTDNetto, Name_KU, UIDNummer, Strasse_Hnr, PLZ, Ort, EMail1, Land, Name_LA, Anzahl
    };
    int index[Anzahl];

    explicit TRechnungSpalten(const QSqlRecord& satz) {
        static const char* const namen[Anzahl] = {
            "Firma", "Periode_re", "Rechnung_nr", "Rechnungsdatum", "BezahltAm", "ZahlungBis", "Kunde", "Name_EKU", "Status",
            "ZahlungsStatus", "Hinweis", "Rechnungsempfaenger", "Rechnungsbetrag", "Rechnungsbetrag_Bezahlt", "Rechnungssumme", "MWSTABetrag",
            "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag", "MWSTANetto", "MWSTBNetto", "MWSTCNetto", "MWSTDNetto", "Name_KU", "UIDNummer", "Strasse_Hnr", "PLZ", "Ort", "EMail1", "Land",
            "Name_LA"};
        for (int i = 0; i < Anzahl; ++i) {
            index[i] = satz.indexOf(QLatin1String(namen[i]));
            if (index[i] < 0)
                throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(QLatin1String(namen[i])));
        }
    }
};

TFinanzRechnung Zeile(const QSqlQuery& q, const TRechnungSpalten& s) {
    using S = TRechnungSpalten;
    auto wert = [&](int spalte) { return q.value(s.index[spalte]); };
    TFinanzRechnung r;
    r.Firma = wert(S::Firma).toInt();
    r.Periode_re = wert(S::Periode_re).toInt();
    r.Rechnung_nr = wert(S::Rechnung_nr).toInt();
    r.Rechnungsdatum = DateTimeFromVariant(wert(S::Rechnungsdatum));
    r.BezahltAm = DateTimeFromVariant(wert(S::BezahltAm));
    r.ZahlungBis = DateTimeFromVariant(wert(S::ZahlungBis));
    r.Kunde = wert(S::Kunde).toInt();
    r.Name_EKU = wert(S::Name_EKU).toString();
    r.Status = wert(S::Status).toInt();
    r.ZahlungsStatus = wert(S::ZahlungsStatus).toString();
    r.Hinweis = wert(S::Hinweis).toString();
    r.Rechnungsempfaenger = wert(S::Rechnungsempfaenger).toInt();
    r.Rechnungsbetrag = wert(S::Rechnungsbetrag).toDouble();
    r.Rechnungsbetrag_Bezahlt = wert(S::Rechnungsbetrag_Bezahlt).toDouble();
    r.Rechnungssumme = wert(S::Rechnungssumme).toDouble();
    for (int i = 0; i < 4; ++i) {
        r.Mwst[i] = wert(S::MWSTABetrag + i).toDouble();
        r.Netto[i] = wert(S::MWSTANetto + i).toDouble();
    }
    {
        r.Name_KU = wert(S::Name_KU).toString();
        r.UIDNummer = wert(S::UIDNummer).toString();
        r.Strasse_Hnr = wert(S::Strasse_Hnr).toString();
        r.PLZ = wert(S::PLZ).toString();
        r.Ort = wert(S::Ort).toString();
        r.EMail1 = wert(S::EMail1).toString();
        r.Land = wert(S::Land).toInt();
        r.Name_LA = wert(S::Name_LA).toString();
    }
    return r;
}

QList<TFinanzRechnung> Lesen(const QSqlDatabase& db, const QString& sql, const TFinanzZeitraum& z, int firma, TKundenartFilter filter) {
    TQuery q(db, sql);
    q.Param("pfirma", firma).Param("pvon", Anfang(z.Von)).Param("pbis", Anfang(z.Bis.addDays(1))).Param("pschalter", Schalter(filter));
    QList<TFinanzRechnung> out;
    q.Open();
    if (q.Eof())
        return out;
    const TRechnungSpalten spalten(q.Raw().record());
    for (; !q.Eof(); q.Next())
        out.append(Zeile(q.Raw(), spalten));
    return out;
}

} // namespace

TFinanzZeitraum StandardZeitraum(const QDate& heute) { return {QDate(heute.year(), 1, 1), QDate(heute.year() + 1, 1, 1)}; }

QString TFinanzRechnung::Kundenname() const { return Kunde != 0 ? Name_KU : Name_EKU; }

QString TFinanzRechnung::KANU() const { return Name_EKU.trimmed() + Name_KU.trimmed(); }

TFinanzSummen FinanzSummen(const QList<TFinanzRechnung>& rechnungen, bool mitNetto) {
    double brutto = 0;
    std::array<double, 4> mwst{}, netto{};
    for (const TFinanzRechnung& r : rechnungen) {
        brutto += r.Rechnungsbetrag;
        for (int i = 0; i < 4; ++i) {
            mwst[i] += r.Mwst[i];
            // The net an invoice stored for a class counts as taxed only where VAT was charged on it: the
            // class sums of a recipient without VAT are income that bears none.
            if (r.Mwst[i] != 0)
                netto[i] += r.Netto[i];
        }
    }
    TFinanzSummen s;
    s.Gesamt = RoundToCents(brutto);
    double summeMwst = 0, summeNetto = 0;
    for (int i = 0; i < 4; ++i) {
        s.Mwst[i] = RoundToCents(mwst[i]);
        summeMwst += s.Mwst[i];
        if (mitNetto) {
            s.Netto[i] = RoundToCents(netto[i]);
            summeNetto += s.Netto[i];
        }
    }
    s.GesamtNetto = RoundToCents(s.Gesamt - summeMwst);
    if (mitNetto) {
        // The nets and VAT of a payment are each rounded to cents on their own: cents left over that way are
        // no untaxed income.
        s.NettoOhneMwst = RoundToCents(s.GesamtNetto - summeNetto);
        if (std::fabs(s.NettoOhneMwst) < 0.1)
            s.NettoOhneMwst = 0;
    }
    return s;
}

QList<TFinanzRechnung> BezahlteRechnungen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db, int firma) {
    QList<TFinanzRechnung> liste = Lesen(db, BezahlteRechnungenSql(filter), zeitraum, firma, filter);
    // The stored VAT is that of the payment (the status dialog scales it); the stored nets are the invoice's
    // and are scaled here by the same rule, so a smaller payment never shows the whole net beside part of
    // the VAT.
    for (TFinanzRechnung& r : liste)
        for (double& netto : r.Netto)
            netto = BezahlterAnteil(netto, r.Rechnungsbetrag, r.Rechnungssumme);
    return liste;
}

TFinanzSummen BezahlteRechnungenSummen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db, int firma) {
    return FinanzSummen(BezahlteRechnungen(filter, zeitraum, db, firma), true);
}

QList<TFinanzRechnung> OffenePosten(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db, int firma) {
    return Lesen(db, OffenePostenSql(filter), zeitraum, firma, filter);
}

TFinanzSummen OffenePostenSummen(TKundenartFilter filter, const TFinanzZeitraum& zeitraum, const QSqlDatabase& db, int firma) {
    return FinanzSummen(OffenePosten(filter, zeitraum, db, firma), false);
}

// Expenses ----------------------------------------------------------------------------------------------

namespace {
bool Gesetzt(const QString& filterText) { return filterText.trimmed() != kAlleAnzeigen && !filterText.trimmed().isEmpty(); }

const QString kAusgabenSpalten = QStringLiteral(
    "ID, Firma, Datum, Ausgabenart, Konto, Zusatztextkurz, Zusatztextlang, Zusatztextkurz2, Zusatztextkurz3, "
    "Zusatztextkurz4, Betrag, MwSt, MwStB, MwStC, Zoll");

void Binden(TQuery& q, const TAusgabe& a) {
    q.Param("Firma", a.Firma)
        .Param("Datum", Anfang(a.Datum))
        .Param("Ausgabenart", a.Ausgabenart)
        .Param("Konto", a.Konto)
        .Param("Zusatztextkurz", a.Zusatztextkurz)
        .Param("Zusatztextlang", a.Zusatztextlang)
        .Param("Zusatztextkurz2", a.Zusatztextkurz2)
        .Param("Zusatztextkurz3", a.Zusatztextkurz3)
        .Param("Zusatztextkurz4", a.Zusatztextkurz4)
        .Param("Betrag", a.Betrag)
        .Param("MwSt", a.MwSt)
        .Param("MwStB", a.MwStB)
        .Param("MwStC", a.MwStC)
        .Param("Zoll", a.Zoll);
}
} // namespace

void PruefeAusgabenFilter(const TAusgabenFilter& filter) {
    if (Gesetzt(filter.Ausgabenart) && Gesetzt(filter.Konto))
        throw ETestException(QStringLiteral("Es kann nur ein Datenfilter (Ausgabenart,Konto) gewählt werden!\r"
                                            "Wählen sie bitte einen Filter auf *ALLE ANZEIGEN*"));
}

TAusgabe NeueAusgabe(const QString& standardkonto, const QDate& heute, int firma) {
    TAusgabe a;
    a.Firma = firma;
    a.Datum = heute;
    a.Konto = standardkonto;
    return a;
}

QList<TAusgabe> Ausgaben(const TFinanzZeitraum& zeitraum, const TAusgabenFilter& filter, const QSqlDatabase& db, int firma) {
    QString sql = QStringLiteral("select ") + kAusgabenSpalten +
                  QStringLiteral(" from Ausgaben where Firma = :pfirma and Datum >= :pvon and Datum < :pbis");
    QString wert;
    // One filter on the list: the account wins when both are set.
    if (Gesetzt(filter.Konto)) {
        sql += QStringLiteral(" and Konto = :pwert");
        wert = filter.Konto.trimmed();
    } else if (Gesetzt(filter.Ausgabenart)) {
        sql += QStringLiteral(" and Ausgabenart = :pwert");
        wert = filter.Ausgabenart.trimmed();
    }
    sql += QStringLiteral(" order by Firma, Datum desc, ID desc");
    TQuery q(db, sql);
    q.Param("pfirma", firma).Param("pvon", Anfang(zeitraum.Von)).Param("pbis", Anfang(zeitraum.Bis.addDays(1)));
    if (!wert.isNull())
        q.Param("pwert", wert);
    QList<TAusgabe> out;
    for (q.Open(); !q.Eof(); q.Next()) {
        TAusgabe a;
        a.ID = q.AsInteger("ID");
        a.Firma = q.AsInteger("Firma");
        a.Datum = q.AsDate("Datum");
        a.Ausgabenart = q.AsString("Ausgabenart");
        a.Konto = q.AsString("Konto");
        a.Zusatztextkurz = q.AsString("Zusatztextkurz");
        a.Zusatztextlang = q.AsString("Zusatztextlang");
        a.Zusatztextkurz2 = q.AsString("Zusatztextkurz2");
        a.Zusatztextkurz3 = q.AsString("Zusatztextkurz3");
        a.Zusatztextkurz4 = q.AsString("Zusatztextkurz4");
        a.Betrag = q.AsFloat("Betrag");
        a.MwSt = q.AsFloat("MwSt");
        a.MwStB = q.AsFloat("MwStB");
        a.MwStC = q.AsFloat("MwStC");
        a.Zoll = q.AsFloat("Zoll");
        out.append(a);
    }
    return out;
}

TAusgabenSummen AusgabenSummen(const TFinanzZeitraum& zeitraum, const TAusgabenFilter& filter, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("select sum(Betrag) as gesamtbetrag, sum(MwSt) as gesamtust, sum(MwStB) as gesamtustb, "
                                "sum(MwStC) as gesamtustc, sum(Zoll) as gesamtzoll from Ausgaben where Firma = :pfirma and "
                                "Datum >= :pvon and Datum < :pbis and (Ausgabenart = :pausgabenart or 'ALLE' = :pschalter) and "
                                "(Konto = :pkonto or 'ALLE' = :pschalterkonto)"));
    const bool art = Gesetzt(filter.Ausgabenart), konto = Gesetzt(filter.Konto);
    q.Param("pfirma", firma)
        .Param("pvon", Anfang(zeitraum.Von))
        .Param("pbis", Anfang(zeitraum.Bis.addDays(1)))
        .Param("pausgabenart", filter.Ausgabenart.trimmed())
        .Param("pschalter", art ? QStringLiteral("NICHTALLE") : QStringLiteral("ALLE"))
        .Param("pkonto", filter.Konto.trimmed())
        .Param("pschalterkonto", konto ? QStringLiteral("NICHTALLE") : QStringLiteral("ALLE"))
        .Open();
    TAusgabenSummen s;
    if (!q.IsEmpty()) {
        s.Betrag = RoundToCents(q.AsFloat("gesamtbetrag"));
        s.MwSt = RoundToCents(q.AsFloat("gesamtust"));
        s.MwStB = RoundToCents(q.AsFloat("gesamtustb"));
        s.MwStC = RoundToCents(q.AsFloat("gesamtustc"));
        s.Zoll = RoundToCents(q.AsFloat("gesamtzoll"));
    }
    return s;
}

void AusgabeSpeichern(TAusgabe& ausgabe, const QSqlDatabase& db) {
    TTransaktion t(db);
    int id = ausgabe.ID;
    if (id == 0) {
        // Keys run across firms; the allocator keeps a second workstation from drawing the same one.
        id = NextKey(db, QStringLiteral("Ausgaben"), QStringLiteral("ID"));
        TQuery q(db, QStringLiteral("insert into Ausgaben (ID, ") + kAusgabenSpalten.mid(4) +
                         QStringLiteral(") values (:ID, :Firma, :Datum, :Ausgabenart, :Konto, :Zusatztextkurz, :Zusatztextlang, "
                                        ":Zusatztextkurz2, :Zusatztextkurz3, :Zusatztextkurz4, :Betrag, :MwSt, :MwStB, :MwStC, :Zoll)"));
        q.Param("ID", id);
        Binden(q, ausgabe);
        q.ExecSQL();
    } else {
        TQuery q(db, QStringLiteral("update Ausgaben set Datum = :Datum, Ausgabenart = :Ausgabenart, Konto = :Konto, "
                                    "Zusatztextkurz = :Zusatztextkurz, Zusatztextlang = :Zusatztextlang, Zusatztextkurz2 = "
                                    ":Zusatztextkurz2, Zusatztextkurz3 = :Zusatztextkurz3, Zusatztextkurz4 = :Zusatztextkurz4, "
                                    "Betrag = :Betrag, MwSt = :MwSt, MwStB = :MwStB, MwStC = :MwStC, Zoll = :Zoll "
                                    "where ID = :ID and Firma = :Firma"));
        q.Param("ID", id);
        Binden(q, ausgabe);
        if (q.ExecSQL() != 1)
            throw ETestException(QStringLiteral("Die Ausgabe wurde inzwischen gelöscht."));
    }
    t.Commit();
    ausgabe.ID = id;
}

void AusgabeLoeschen(int id, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("delete from Ausgaben where ID = :pid and Firma = :pfirma"));
    q.Param("pid", id).Param("pfirma", firma).ExecSQL();
}

double BetragAusEingabe(const QString& text, const QString& feld) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression zahl(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    if (!zahl.match(t).hasMatch())
        throw ETestException(QStringLiteral("\"%1\" ist kein gültiger Betrag für %2!").arg(text, feld));
    return t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

QDate DatumAusEingabe(const QString& text, const QString& feld, const QDate& heute) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.')))
        t += QString::number(heute.year());
    QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        throw ETestException(QStringLiteral("\"%1\" ist kein gültiges Datum für %2!").arg(text, feld));
    return d;
}

QString FinanzPdfName(const QString& wort, const QDate& heute) {
    return wort + QLatin1Char('_') + heute.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".pdf");
}

QString NaechsteSortierung(const QString& alt, const QString& feld) {
    if (alt.endsWith(QStringLiteral("ESC")))
        return feld + QStringLiteral("  ASC");
    if (alt.left(alt.size() - 5).trimmed() == feld)
        return feld + QStringLiteral(" DESC");
    return feld + QStringLiteral("  ASC");
}
