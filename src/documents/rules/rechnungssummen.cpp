#include "documents/rules/rechnungssummen.h"

#include "core/data/einstellungen.h"
#include "core/data/protokoll.h"
#include "core/data/schema.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"

namespace {

const char* const kKlasse[kMwstKlassen] = {"A", "B", "C", "D"};

// Cents of an amount, five cents on top for rounding 2 or, where the rule says so, 1.
double Runde(double betrag, bool fuenfCent) {
    const double cents = RoundToCents(betrag);
    return fuenfCent ? RoundToFiveCents(cents) : cents;
}

}  // namespace

TRechnungsZeile RechnungsZeile(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                               bool mwstFaehig, bool skontofaehig) {
    TRechnungsZeile z;
    z.Betrag = DruckBetrag(kontext, preisU, menge, rabatt, klasse, mwstFaehig);
    if (!skontofaehig)
        return z;
    const bool mitKlasse = klasse >= mkA && klasse <= mkD;
    // With net prices every discountable position counts in the total base (the VAT-free recipient's); with
    // gross prices only one with a VAT class. The class columns hold only positions with a class.
    if (mitKlasse || kontext.Preisart != 1)
        z.SkontoBasis = z.Betrag.Betrag;
    if (mitKlasse)
        z.SkontoBasisKlasse[klasse - 1] = z.Betrag.Betrag;
    return z;
}

void TRechnungsSummen::Addiere(const TRechnungsZeile& z) {
    Betrag += z.Betrag.Betrag;
    SkontoBasis += z.SkontoBasis;
    for (int k = 0; k < kMwstKlassen; ++k) {
        Klasse[k] += z.Betrag.Klasse[k];
        SkontoBasisKlasse[k] += z.SkontoBasisKlasse[k];
    }
}

TRechnungsbetraege BerechneRechnung(const TRechnungsSummen& summen, const TRechnungsKopf& kopf) {
    TRechnungsbetraege r;
    const TBelegKontext& k = kopf.Kontext;
    r.Block = BerechneMwstBlock(summen.Klasse, summen.Betrag, k, kopf.MwstFaehig);
    for (int i = 0; i < kMwstKlassen; ++i) {
        r.Klassensumme[i] = RoundToCents(summen.Klasse[i]);
        // With gross prices a liable recipient's class sums hold their VAT; the net is the sum made net, as the
        // report's class sums print it.
        r.Netto[i] = kopf.MwstFaehig ? NettoDerKlasse(r.Klassensumme[i], SatzDerKlasse(k.Saetze, i + 1), k.Preisart)
                                     : r.Klassensumme[i];
    }

    const double prozent = kopf.Skontoprozent;
    if (kopf.MwstFaehig) {
        double basis = 0;
        for (int i = 0; i < kMwstKlassen; ++i) {
            const double sb = RoundToCents(summen.SkontoBasisKlasse[i]);
            basis += sb;
            // Net amounts get the VAT of their class, each rounded as the VAT block rounds it.
            if (k.Preisart != 1)
                basis += MwstDerKlasse(sb, SatzDerKlasse(k.Saetze, i + 1), k.Preisart, k.RappenRundung);
        }
        r.Skontobasis = RoundToCents(basis);
        r.Skontobetrag = Runde(static_cast<double>(prozent / 100.0L * r.Skontobasis), k.RappenRundung == 2);
    } else {
        r.Skontobasis = RoundToCents(summen.SkontoBasis);
        // Without VAT the discount is an amount to pay and follows the five-cent rule of the total.
        r.Skontobetrag = Runde(static_cast<double>(prozent / 100.0L * r.Skontobasis), k.RappenRundung == 1 || k.RappenRundung == 2);
    }
    r.IstGutschrift = r.Block.Gesamt < 0 && kopf.Status != 52;
    return r;
}

bool DatumGesetzt(const QDate& datum) { return datum.isValid() && datum.year() >= 1900; }

TZahlungsbedingungen GespeicherteBedingungen(const QDate& valutadatum, double skontoprozentA,
                                             const QDate& skontoGueltigBis, const QDate& zahlungBis) {
    TZahlungsbedingungen b;
    b.Skontoprozent = skontoprozentA;
    if (DatumGesetzt(skontoGueltigBis) && valutadatum.isValid())
        b.Skontotage = static_cast<int>(valutadatum.daysTo(skontoGueltigBis));
    if (DatumGesetzt(zahlungBis) && valutadatum.isValid())
        b.Nettotage = static_cast<int>(valutadatum.daysTo(zahlungBis));
    return b;
}

TRechnungsSpeicherwerte Speicherwerte(const TRechnungsbetraege& r, double umrechnung, const TZahlungsbedingungen& b,
                                      const QDate& valutadatum) {
    if (umrechnung == 0)
        throw ETestException(QStringLiteral("Der Umrechnungsfaktor ist 0; die Rechnungsbeträge können nicht umgerechnet werden."));
    const auto zurueck = [umrechnung](double betrag) {
        return RoundToCents(static_cast<double>(static_cast<long double>(betrag) / umrechnung));
    };
    TRechnungsSpeicherwerte w;
    w.Rechnungsbetrag = zurueck(r.Gesamt());
    for (int i = 0; i < kMwstKlassen; ++i) {
        w.MwstBetrag[i] = zurueck(r.Block.Mwst[i]);
        w.MwstNetto[i] = zurueck(r.Netto[i]);
    }
    w.Skontobasis = zurueck(r.Skontobasis);
    w.Skontobetrag = zurueck(r.Skontobetrag);
    w.SkontoprozentA = RoundToCents(b.Skontoprozent);
    if (b.Skontotage != 0 && valutadatum.isValid())
        w.SkontoGueltigBis = valutadatum.addDays(b.Skontotage);
    if (b.Nettotage != 0 && valutadatum.isValid())
        w.ZahlungBis = valutadatum.addDays(b.Nettotage);
    return w;
}

TRechnungsdaten LeseRechnungsdaten(int periode, int rechnung, const QSqlDatabase& db, int firma) {
    TRechnungsdaten d;
    d.Firma = firma;
    d.Periode = periode;
    d.Nummer = rechnung;
    TQuery q(db, QStringLiteral(
                     "select P.Preis, P.Menge, P.Rabatt, P.Valutadatum, P.Status, P.SkontoprozentA, P.SkontoGueltigBis, "
                     "P.ZahlungBis, A.MWST, A.Skontofaehig, "
                     "COALESCE(P.Empfaenger_MWST, R.MWST) as MWST_Faehig, R.Skontotage, R.Skontoprozent, R.Nettotage, "
                     "COALESCE(P.Empfaenger_Land, R.Land) as Kunden_Land, "
                     "L.Land as Laender_Land, L.Umrechnung, L.RappenRundung from Artikelpositionen P "
                     "left join Artikelstamm A on A.Artikel = P.Artikel "
                     "left join Kundenstamm R on R.Firma = P.Firma and R.Kunde = P.Rechnungsempfaenger "
                     "left join Laender L on L.Land = COALESCE(P.Empfaenger_Land, R.Land) "
                     "where P.Firma = :pfirma and P.Periode_re = :pperiode and P.Rechnung_nr = :prechnung "
                     "order by P.Position_X, P.ID_Artikelpositionen"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), rechnung);
    q.Open();
    if (q.IsEmpty())
        return d;
    d.Status = q.AsInteger(QStringLiteral("Status"));
    d.Valutadatum = q.AsDate(QStringLiteral("Valutadatum"));
    d.MwstFaehig = q.AsInteger(QStringLiteral("MWST_Faehig")) == 1;
    const auto zahlOderLeer = [&q](const char* spalte) {
        return q.IsNull(QLatin1String(spalte)) ? QVariant(QMetaType::fromType<int>()) : QVariant(q.AsInteger(QLatin1String(spalte)));
    };
    d.EmpfaengerMwst = zahlOderLeer("MWST_Faehig");
    d.EmpfaengerLand = zahlOderLeer("Kunden_Land");
    d.KundenBedingungen.Skontotage = q.AsInteger(QStringLiteral("Skontotage"));
    d.KundenBedingungen.Skontoprozent = q.AsFloat(QStringLiteral("Skontoprozent"));
    d.KundenBedingungen.Nettotage = q.AsInteger(QStringLiteral("Nettotage"));
    d.Land = q.AsInteger(QStringLiteral("Kunden_Land"));
    d.LandGefunden = !q.IsNull(QStringLiteral("Laender_Land"));
    if (d.LandGefunden) {
        d.Umrechnung = q.IsNull(QStringLiteral("Umrechnung")) ? 0 : q.AsFloat(QStringLiteral("Umrechnung"));
        d.RappenRundung = q.AsInteger(QStringLiteral("RappenRundung"));
    }
    ReadMwstSaetze(firma, QDateTime(d.Valutadatum, QTime(0, 0)), d.Saetze, db);
    for (; !q.Eof(); q.Next()) {
        TRechnungsdaten::TPosition p;
        p.Preis = q.AsFloat(QStringLiteral("Preis"));
        p.Menge = q.AsFloat(QStringLiteral("Menge"));
        p.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        p.Klasse = q.AsInteger(QStringLiteral("MWST"));
        p.Skontofaehig = q.AsInteger(QStringLiteral("Skontofaehig")) == 1;
        d.Positionen.push_back(p);
        if (!d.SkontoprozentGespeichert && !q.IsNull(QStringLiteral("SkontoprozentA"))) {
            d.SkontoprozentGespeichert = true;
            d.GespeichertesSkontoprozent = q.AsFloat(QStringLiteral("SkontoprozentA"));
        }
        const auto datum = [&q](const char* spalte, QDate& ziel) {
            if (!DatumGesetzt(ziel) && !q.IsNull(QLatin1String(spalte)))
                ziel = q.AsDate(QLatin1String(spalte));
        };
        datum("SkontoGueltigBis", d.GespeichertSkontoGueltigBis);
        datum("ZahlungBis", d.GespeichertZahlungBis);
    }
    return d;
}

double PruefeUmrechnung(const TRechnungsdaten& d) {
    if (d.LandGefunden && d.Umrechnung == 0)
        throw ETestException(QStringLiteral("Rechnung %1: Für das Land %2 des Rechnungsempfängers ist kein Umrechnungsfaktor "
                                            "eingetragen (0 oder leer).\rBitte im Länderstamm den Umrechnungsfaktor eintragen.")
                                 .arg(d.Nummer)
                                 .arg(d.Land));
    return d.Umrechnung;
}

TRechnungsbetraege BerechneRechnung(const TRechnungsdaten& d, double skontoprozent, int preisart) {
    if (!d.Saetze.Gefunden)
        throw ETestException(QStringLiteral("Für die Firma %1 ist am %2 kein Mehrwertsteuersatz hinterlegt.\r"
                                            "Die Beträge der Rechnung %3 können so nicht berechnet werden.")
                                 .arg(d.Firma)
                                 .arg(d.Valutadatum.toString(QStringLiteral("dd.MM.yyyy")))
                                 .arg(d.Nummer));
    TRechnungsKopf kopf;
    kopf.Kontext.Saetze = d.Saetze;
    kopf.Kontext.Preisart = preisart;
    kopf.Kontext.RappenRundung = d.RappenRundung;
    kopf.MwstFaehig = d.MwstFaehig;
    kopf.Status = d.Status;
    kopf.Skontoprozent = skontoprozent;
    TRechnungsSummen summen;
    for (const TRechnungsdaten::TPosition& p : d.Positionen)
        summen.Addiere(RechnungsZeile(kopf.Kontext, p.Preis * d.Umrechnung, p.Menge, p.Rabatt, p.Klasse, d.MwstFaehig,
                                      p.Skontofaehig));
    return BerechneRechnung(summen, kopf);
}

namespace {

const QString kEineRechnung = QStringLiteral(" where Firma = :pfirma and Periode_re = :pperiode and Rechnung_nr = :prechnung");

void Schluessel(TQuery& q, const TRechnungsdaten& d) {
    q.Param(QStringLiteral("pfirma"), d.Firma).Param(QStringLiteral("pperiode"), d.Periode).Param(QStringLiteral("prechnung"), d.Nummer);
}

// A due date goes only into rows that have none yet, so a date once stored never moves.
void SchreibeDatum(const QSqlDatabase& db, const TRechnungsdaten& d, const QString& spalte, const QDate& datum) {
    if (!datum.isValid())
        return;
    TQuery q(db, QStringLiteral("update Artikelpositionen set ") + spalte + QStringLiteral(" = :pdatum") + kEineRechnung +
                     QStringLiteral(" and (") + spalte + QStringLiteral(" is null or ") + spalte + QStringLiteral(" < :pleer)"));
    Schluessel(q, d);
    q.Param(QStringLiteral("pdatum"), QDateTime(datum, QTime(0, 0)));
    q.Param(QStringLiteral("pleer"), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    q.ExecSQL();
}

// nurFehlende: only the columns that are empty (an older database); Rechnungsbetrag then only in rows whose
// VAT amounts were never written. It comes first in the list: MariaDB assigns from left to right, and the
// test must see the row as it was.
void SchreibeWerte(const QSqlDatabase& db, const TRechnungsdaten& d, const TRechnungsSpeicherwerte& w, bool nurFehlende) {
    QStringList spalten{QStringLiteral("Rechnungsbetrag")};
    QVariantList werte{w.Rechnungsbetrag};
    for (int i = 0; i < kMwstKlassen; ++i) {
        spalten << QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(kKlasse[i]));
        werte << w.MwstBetrag[i];
    }
    for (int i = 0; i < kMwstKlassen; ++i) {
        spalten << QStringLiteral("MWST%1Netto").arg(QLatin1String(kKlasse[i]));
        werte << w.MwstNetto[i];
    }
    spalten << QStringLiteral("Skontobasis") << QStringLiteral("Skontobetrag") << QStringLiteral("SkontoprozentA");
    werte << w.Skontobasis << w.Skontobetrag << w.SkontoprozentA;
    // What the recipient was when the invoice was made; a value the invoice keeps already stays.
    const int ersteEmpfaengerspalte = spalten.size();
    spalten << QStringLiteral("Empfaenger_MWST") << QStringLiteral("Empfaenger_Land");
    werte << d.EmpfaengerMwst << d.EmpfaengerLand;
    QStringList zuweisungen;
    for (int i = 0; i < spalten.size(); ++i) {
        const QString p = QStringLiteral(":p%1").arg(i);
        if (!nurFehlende && i < ersteEmpfaengerspalte)
            zuweisungen << spalten[i] + QStringLiteral(" = ") + p;
        else if (i == 0)
            zuweisungen << QStringLiteral("Rechnungsbetrag = CASE WHEN MWSTABetrag_O IS NULL THEN ") + p +
                               QStringLiteral(" ELSE Rechnungsbetrag END");
        else
            zuweisungen << spalten[i] + QStringLiteral(" = COALESCE(") + spalten[i] + QStringLiteral(", ") + p + QLatin1Char(')');
    }
    TQuery q(db, QStringLiteral("update Artikelpositionen set ") + zuweisungen.join(QStringLiteral(", ")) + kEineRechnung);
    Schluessel(q, d);
    for (int i = 0; i < werte.size(); ++i)
        q.Param(QStringLiteral("p%1").arg(i), werte[i]);
    q.ExecSQL();
    SchreibeDatum(db, d, QStringLiteral("SkontoGueltigBis"), w.SkontoGueltigBis);
    SchreibeDatum(db, d, QStringLiteral("ZahlungBis"), w.ZahlungBis);
}

// The invoice's values with its terms: those it stores once it stores some, else the recipient's current
// ones. The percentage is taken in cents of a percent, as the invoice stores it, so printing it again from
// the stored value gives the same discount.
TRechnungsSpeicherwerte Berechne(const TRechnungsdaten& d, int preisart) {
    const double umrechnung = PruefeUmrechnung(d);
    TZahlungsbedingungen b = d.KundenBedingungen;
    b.Skontoprozent = RoundToCents(b.Skontoprozent);
    if (d.SkontoprozentGespeichert)
        b = GespeicherteBedingungen(d.Valutadatum, d.GespeichertesSkontoprozent, d.GespeichertSkontoGueltigBis,
                                    d.GespeichertZahlungBis);
    TRechnungsSpeicherwerte w = Speicherwerte(BerechneRechnung(d, b.Skontoprozent, preisart), umrechnung, b, d.Valutadatum);
    // A due date the invoice has goes into every row, also one added later.
    if (DatumGesetzt(d.GespeichertSkontoGueltigBis))
        w.SkontoGueltigBis = d.GespeichertSkontoGueltigBis;
    if (DatumGesetzt(d.GespeichertZahlungBis))
        w.ZahlungBis = d.GespeichertZahlungBis;
    return w;
}

}  // namespace

void SpeichereRechnungssummen(int periode, int rechnung, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    const TRechnungsdaten d = LeseRechnungsdaten(periode, rechnung, db, firma);
    if (d.Positionen.empty())
        throw ETestException(QStringLiteral("Die Rechnung %1 der Periode %2 hat keine Positionen.").arg(rechnung).arg(periode));
    SchreibeWerte(db, d, Berechne(d, Session().CurrentPreisart), false);
    t.Commit();
}

namespace {

// The settings row's mark that the file's invoices are complete. Every invoice written since stores its
// sums in its own transaction, so the upkeep need not read every position at each start to find none.
bool RechnungssummenErgaenzt(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as N from Einstellungen where RechnungssummenErgaenzt = 1"));
    q.Open();
    return q.AsInteger(QStringLiteral("N")) > 0;
}

// A file without its settings row keeps no mark and is looked through at every start, as before.
void MarkiereRechnungssummenErgaenzt(const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("update Einstellungen set RechnungssummenErgaenzt = 1")).ExecSQL();
}

}  // namespace

int ErgaenzeRechnungssummen(const QSqlDatabase& db) {
    if (RechnungssummenErgaenzt(db))
        return 0;
    TQuery offen(db, QStringLiteral(
                         "select distinct Firma, Periode_re, Rechnung_nr from Artikelpositionen where Rechnung_nr <> 0 and "
                         "Status >= 50 and (MWSTABetrag_O is null or MWSTANetto is null or Skontobasis is null or "
                         "Skontobetrag is null or SkontoprozentA is null) order by Firma, Periode_re, Rechnung_nr"));
    offen.Open();
    if (offen.IsEmpty()) {
        MarkiereRechnungssummenErgaenzt(db);
        return 0;
    }
    struct TSchluessel {
        int firma, periode, nummer;
    };
    std::vector<TSchluessel> rechnungen;
    for (; !offen.Eof(); offen.Next())
        rechnungen.push_back({offen.AsInteger(QStringLiteral("Firma")), offen.AsInteger(QStringLiteral("Periode_re")),
                              offen.AsInteger(QStringLiteral("Rechnung_nr"))});
    offen.Close();

    // It runs right after the connect, before the session has read the settings: the price kind is the
    // database's own.
    const int preisart = ReadArtikelPreisart(db);
    int ergaenzt = 0;
    TTransaktion t(db);
    for (const TSchluessel& s : rechnungen) {
        const TRechnungsdaten d = LeseRechnungsdaten(s.periode, s.nummer, db, s.firma);
        TRechnungsSpeicherwerte w;
        try {
            w = Berechne(d, preisart);
        } catch (const ETestException& e) {
            // One invoice that cannot be computed must not keep the others without their values.
            WriteProtokoll(ProtokollText(QStringLiteral("Rechnungssummen nicht ergänzt: Firma %1, Periode %2: %3")
                                             .arg(s.firma)
                                             .arg(s.periode)
                                             .arg(e.Message())));
            continue;
        }
        SchreibeWerte(db, d, w, true);
        ++ergaenzt;
    }
    // An invoice left as it was is looked for again at the next start, once its country or rates are mended.
    if (ergaenzt == int(rechnungen.size()))
        MarkiereRechnungssummenErgaenzt(db);
    t.Commit();
    return ergaenzt;
}

[[maybe_unused]] static const bool rv_rechnungssummen_ergaenzen = [] {
    RegisterDatenpflege(QStringLiteral("Rechnungssummen"), [](const QSqlDatabase& db) { ErgaenzeRechnungssummen(db); });
    return true;
}();
