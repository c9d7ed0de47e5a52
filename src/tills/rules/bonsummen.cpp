/*
 * Computes the amounts of a till receipt: per line, per VAT class and in total. ComputeBonSummen
 * reads the customer's rounding, the rates and the stored lines, splits each line with
 * SplitBonZeile, and hands the splits to SummiereBon for the totals and to
 * BerechneteZeilenbetraege for what each line is charged. Both must get the same splits and
 * context, or lines and total drift apart. ComputeBonSummeFast skips all this and adds up the
 * amounts already stored with the lines.
 */
#include "tills/rules/bonsummen.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/rules/lookups.h"
#include "tills/rules/verkauf.h"

#include <QHash>

int VerkaufsKlasse(const TArtikelSteuer& a, const TBonKontext& k) {
    return k.SteuerbefreiteKlasseD && a.NichtSteuerpflichtig ? int(mkD) : a.Klasse;
}

// Only the copy gets the line's rounding; the total is still rounded by the receipt's own context.
TBonKontext ZeilenKontext(const TBonKontext& k, bool gewogen) {
    TBonKontext z = k;
    z.RappenRundung = ZeilenRappenRundung(k.RappenRundung, gewogen);
    return z;
}

namespace {
// Guards the four class slots, which are indexed with klasse - 1.
bool HatKlasse(int klasse) { return klasse >= mkA && klasse <= mkD; }

// The VAT of a class total with net prices, as the receipt's totals compute it.
double NettoMwst(double satz, double klassensumme) { return MwstAufNetto(satz, klassensumme); }

// Only the value 2 rounds a line to five cents here, 1.23 to 1.25; SummiereBon rounds the total so
// for 1 as well as 2.
double Runden(double betrag, int rappenRundung) {
    const double cent = RoundToCents(betrag);
    return rappenRundung == 2 ? RoundToFiveCents(cent) : cent;
}
} // namespace

double ZeilenBetrag(double preis, double menge, double rabatt, bool nettoZeile, int klasse, const TBonKontext& k) {
    const double brutto = Zeilenwert(preis, menge, rabatt);
    if (k.Preisart == 1 && nettoZeile) {
        // Without a class there is no rate to take out of the gross price, so the line amounts to
        // nothing.
        if (!HatKlasse(klasse))
            return 0;
        return Runden(NetFromGross(brutto, SatzDerKlasse(k.Saetze, klasse)), k.RappenRundung);
    }
    return KassenZeilenbetrag(preis, menge, rabatt, k.RappenRundung);
}

TBonZeilenSplit SplitBonZeile(double preis, double menge, double rabatt, const TArtikelSteuer& a, const TBonKontext& k) {
    TBonZeilenSplit z;
    const bool brutto = k.Preisart == 1;
    const int eigene = VerkaufsKlasse(a, k);
    int klasse = eigene;
    if (brutto) {
        // The order matters: a sale without VAT is checked last, so class D wins over the takeaway
        // class.
        if (k.Ausserhaus && a.AusserhausArtikel)
            klasse = k.AusserhausKlasse;
        if (!k.MitUst)
            klasse = mkD;
    }
    // A line keyed "ohne USt." is made net at the rate of its article's own class.
    z.Betrag = ZeilenBetrag(preis, menge, rabatt, !k.MitUst, eigene, k);
    // A line of no class keeps its Betrag but fills no slot, so with gross prices it counts in the
    // total and in no class.
    if (HatKlasse(klasse))
        z.Klassen[klasse - 1] = z.Betrag;
    if (brutto && a.NichtSteuerpflichtig)
        z.BetragNichtSteuerPflichtig = z.Betrag;
    return z;
}

TBelegSummen SummiereBon(const QList<TBonZeilenSplit>& zeilen, const TBonKontext& k) {
    TBelegSummen t;
    t.OhneUst = !k.MitUst;
    if (zeilen.isEmpty())
        return t;
    std::array<double, 4> s{};
    double summe = 0;
    for (const TBonZeilenSplit& z : zeilen) {
        for (int i = 0; i < 4; ++i)
            s[i] += z.Klassen[i];
        summe += z.Betrag;
    }
    std::array<double, 4> mwst{}, netto{};
    const bool brutto = k.Preisart == 1;
    double gesamt = 0;
    for (int i = 0; i < 4; ++i) {
        const double satz = SatzDerKlasse(k.Saetze, i + 1);
        // Without VAT the class sums are net already, and the VAT amounts stay 0.
        if (!k.MitUst) {
            netto[i] = s[i];
            continue;
        }
        // With gross prices the VAT is taken out of the class sum and the net is the remainder, so
        // both add up to it again: 12.00 at 20 % gives 2.00 VAT and 10.00 net.
        if (brutto) {
            // Formed in extended precision and narrowed to the double before it is rounded, as every amount.
            mwst[i] = RoundToCents(static_cast<double>(satz / 100.0L * NetFromGross(s[i], satz)));
            netto[i] = RoundToCents(s[i] - mwst[i]);
        } else {
            mwst[i] = NettoMwst(satz, s[i]);
            netto[i] = s[i];
            gesamt += s[i] + mwst[i];
        }
    }
    // Only net prices with VAT build the total from the classes; otherwise it is the sum of the
    // line amounts.
    if (brutto || !k.MitUst)
        gesamt = summe;
    // Five-cent rounding touches the total alone, so it may differ from the sum of the class
    // amounts: 4.92 becomes 4.90.
    t.Gesamtbetrag = k.RappenRundung == 1 || k.RappenRundung == 2 ? RoundToFiveCents(gesamt) : RoundToCents(gesamt);
    t.MwstA = mwst[0], t.MwstB = mwst[1], t.MwstC = mwst[2], t.MwstD = mwst[3];
    t.NettoA = netto[0], t.NettoB = netto[1], t.NettoC = netto[2], t.NettoD = netto[3];
    return t;
}

QList<double> BerechneteZeilenbetraege(const QList<TBonZeilenSplit>& zeilen, const TBonKontext& k) {
    QList<double> out;
    out.reserve(zeilen.size());
    // In the other cases the total adds up the lines' Betrag, so that is what each line is
    // charged.
    const bool mitMwst = k.Preisart != 1 && k.MitUst;
    std::array<double, 4> bisher{};  // the net of each class up to the line before
    for (const TBonZeilenSplit& z : zeilen) {
        if (!mitMwst) {
            out << z.Betrag;
            continue;
        }
        // The receipt charges a class's lines with their VAT; a line of no class is not charged at all.
        double betrag = 0;
        for (int i = 0; i < 4; ++i) {
            if (z.Klassen[i] == 0)
                continue;
            const double satz = SatzDerKlasse(k.Saetze, i + 1);
            // A line bears the growth of its class's VAT, not VAT worked out on its own, so the
            // shares add up to the VAT of the class sum. At 20 %, lines of 10.00 and 5.00 net
            // raise it from 0 to 2.00 to 3.00 and are charged 12.00 and 6.00.
            const double danach = bisher[i] + z.Klassen[i];
            betrag += RoundToCents(z.Klassen[i] + NettoMwst(satz, danach) - NettoMwst(satz, bisher[i]));
            bisher[i] = danach;
        }
        out << betrag;
    }
    return out;
}

// The rounding hangs on the customer's country; a customer or country not found gives 0, no
// five-cent rounding.
int RappenRundungDesKunden(const QString& kunde, int firma, const QSqlDatabase& db) {
    TKundenDaten k;
    ReadKundenDaten(QString::number(firma), kunde.trimmed(), k, db);
    if (!k.Gefunden)
        return 0;
    TLaenderDaten l;
    ReadLaenderDaten(k.Land, l, db);
    return l.Gefunden ? l.RappenRundung : 0;
}

TBonSummenErgebnis ComputeBonSummen(const TBonEingaben& e, const QSqlDatabase& lokal, const QSqlDatabase& db, int firma) {
    TBonSummenErgebnis r;
    r.RappenRundung = RappenRundungDesKunden(e.Kunde, firma, db);
    TBonKontext k;
    k.Preisart = e.Preisart;
    k.RappenRundung = r.RappenRundung;
    k.MitUst = e.MitUst;
    k.Ausserhaus = e.Ausserhaus;
    // The index counts from 0, the classes from 1.
    k.AusserhausKlasse = e.AusserhausIndex + 1;
    k.SteuerbefreiteKlasseD = e.SteuerbefreiteKlasseD;
    // The rates are read once for the whole receipt, as of the start of its day.
    ReadMwstSaetze(firma, QDateTime(e.Heute.isValid() ? e.Heute : Date(), QTime(0, 0)), k.Saetze, db);

    QList<TBonZeilenSplit> zeilen;
    QList<qint64> ids;
    QHash<QString, TArtikelSteuer> artikel;  // a receipt names few articles, often several times
    // The lines come from `lokal`, the master data from `db`. The fixed order matters, since a
    // line's share of the VAT depends on the lines before it.
    TQuery q(lokal, QStringLiteral("select ID_Artikelposition, Artikel, Menge, Preis, Rabatt, Info from Artikelpositionen "
                                   "order by ID_Artikelposition"));
    for (q.Open(); !q.Eof(); q.Next()) {
        ids << q.Field(QStringLiteral("ID_Artikelposition")).toLongLong();
        const QString nr = q.AsString(QStringLiteral("Artikel")).trimmed();
        auto it = artikel.find(nr);
        if (it == artikel.end()) {
            TArtikelDaten a;
            ReadArtikelDaten(nr, a, db);
            TArtikelSteuer st;
            if (a.Gefunden) {
                st.Klasse = a.MWST;
                st.NichtSteuerpflichtig = a.NichtSteuerpflichtig;
                st.AusserhausArtikel = a.Hauptnummer;
            }
            // An article not found is kept too, with the default tax data, so it is not looked up
            // again for its next line.
            it = artikel.insert(nr, st);
        }
        zeilen << SplitBonZeile(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Rabatt")),
                                it.value(), ZeilenKontext(k, GewogeneZeile(q.AsString(QStringLiteral("Info")))));
    }
    r.Summen = SummiereBon(zeilen, k);
    // One amount per split in the same order, which lets the ids be matched by position.
    const QList<double> betraege = BerechneteZeilenbetraege(zeilen, k);
    for (int i = 0; i < ids.size(); ++i)
        r.Zeilenbetraege.insert(ids.at(i), betraege.at(i));
    return r;
}

// Fills only the rounding and Gesamtbetrag; the class amounts and Zeilenbetraege keep their
// defaults. It depends on Gesamt being up to date in every line.
TBonSummenErgebnis ComputeBonSummeFast(const QString& kunde, const QSqlDatabase& lokal, const QSqlDatabase& db, int firma) {
    TBonSummenErgebnis r;
    r.RappenRundung = RappenRundungDesKunden(kunde, firma, db);
    TQuery q(lokal, QStringLiteral("select sum(Gesamt) as Summegesamt from Artikelpositionen"));
    q.Open();
    const double summe = q.IsEmpty() ? 0 : q.AsFloat(QStringLiteral("Summegesamt"));
    r.Summen.Gesamtbetrag = r.RappenRundung == 1 || r.RappenRundung == 2 ? RoundToFiveCents(summe) : summe;
    return r;
}
