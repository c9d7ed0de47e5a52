#include "tills/fiscal/dsfinvk.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/prices.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---- Values ---------------------------------------------------------------------------------------------------

QString Zahl(double wert, int stellen) {
    QString s = QString::number(wert, 'f', stellen);
    // A value that rounds to zero is written without a sign.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).count(QLatin1Char('0')) == s.size() - 2)
        s.remove(0, 1);
    return s;
}


// ---- The files ------------------------------------------------------------------------------------------------

struct TDsfinvDatei {
    QString Name;
    QString Kopf;
};

// The files by their place in Dateien().
enum TDateiNr {
    dLines, dItemamounts, dSubitems, dTransactions, dTransactionsVat, dAllocationGroups, dDatapayment, dReferences,
    dTransactionsTse, dCashpointclosing, dLocation, dCashregister, dSlaves, dPa, dVat, dTse, dBusinesscases, dPayment,
    dCashPerCurrency, kDateienAnzahl
};

const QList<TDsfinvDatei>& Dateien() {
    static const QList<TDsfinvDatei> d{
        {QStringLiteral("lines.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;GUTSCHEIN_NR;ARTIKELTEXT;POS_TERMINAL_ID;GV_TYP;GV_NAME;"
                        "INHAUS;P_STORNO;AGENTUR_ID;ART_NR;GTIN;WARENGR_ID;WARENGR;MENGE;FAKTOR;EINHEIT;STK_BR")},
        {QStringLiteral("itemamounts.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;TYP;UST_SCHLUESSEL;PF_BRUTTO;PF_NETTO;PF_UST")},
        {QStringLiteral("subitems.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;ZI_ART_NR;ZI_GTIN;ZI_NAME;ZI_WARENGR_ID;ZI_WARENGR;ZI_MENGE;"
                        "ZI_FAKTOR;ZI_EINHEIT;ZI_UST_SCHLUESSEL;ZI_BASISPREIS_BRUTTO;ZI_BASISPREIS_NETTO;ZI_BASISPREIS_UST")},
        {QStringLiteral("transactions.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;BON_TYP;BON_NAME;TERMINAL_ID;BON_STORNO;BON_START;BON_ENDE;BEDIENER_ID;"
                        "BEDIENER_NAME;UMS_BRUTTO;KUNDE_NAME;KUNDE_ID;KUNDE_TYP;KUNDE_STRASSE;KUNDE_PLZ;KUNDE_ORT;KUNDE_LAND;"
                        "KUNDE_USTID;BON_NOTIZ")},
        {QStringLiteral("transactions_vat.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST")},
        {QStringLiteral("allocation_groups.csv"), QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS")},
        {QStringLiteral("datapayment.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ZAHLART_TYP;ZAHLART_NAME;ZAHLWAEH_CODE;ZAHLWAEH_BETRAG;BASISWAEH_BETRAG")},
        {QStringLiteral("references.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;REF_Z_NR;REF_BON_ID")},
        {QStringLiteral("transactions_tse.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;TSE_ID;TSE_TANR;TSE_TA_START;TSE_TA_ENDE;TSE_TA_VORGANGSART;TSE_TA_SIGZ;"
                        "TSE_TA_SIG;TSE_TA_FEHLER;TSE_TA_VORGANGSDATEN")},
        {QStringLiteral("cashpointclosing.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;Z_BUCHUNGSTAG;TAXONOMIE_VERSION;Z_START_ID;Z_ENDE_ID;NAME;STRASSE;PLZ;ORT;LAND;"
                        "STNR;USTID;Z_SE_ZAHLUNGEN;Z_SE_BARZAHLUNGEN")},
        {QStringLiteral("location.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;LOC_NAME;LOC_STRASSE;LOC_PLZ;LOC_ORT;LOC_LAND;LOC_USTID")},
        {QStringLiteral("cashregister.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;KASSE_BRAND;KASSE_MODELL;KASSE_SERIENNR;KASSE_SW_BRAND;KASSE_SW_VERSION;"
                        "KASSE_BASISWAEH_CODE;KEINE_UST_ZUORDNUNG")},
        {QStringLiteral("slaves.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TERMINAL_ID;TERMINAL_BRAND;TERMINAL_MODELL;TERMINAL_SERIENNR;TERMINAL_SW_BRAND;"
                        "TERMINAL_SW_VERSION")},
        {QStringLiteral("pa.csv"),
         QStringLiteral("AGENTUR_ID;AGENTUR_NAME;AGENTUR_STRASSE;AGENTUR_PLZ;AGENTUR_ORT;AGENTUR_LAND;AGENTUR_STNR;AGENTUR_USTID")},
        {QStringLiteral("vat.csv"), QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;UST_SCHLUESSEL;UST_SATZ;UST_BESCHR")},
        {QStringLiteral("tse.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;TSE_PUBLIC_KEY;"
                        "TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II")},
        {QStringLiteral("businesscases.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;Z_UMS_NETTO;Z_UST")},
        {QStringLiteral("payment.csv"), QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_TYP;ZAHLART_NAME;Z_ZAHLART_BETRAG")},
        {QStringLiteral("cash_per_currency.csv"), QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_WAEH;ZAHLART_BETRAG_WAEH")},
    };
    return d;
}

// Files that an earlier version of the export wrote and that no longer belong to it.
const QStringList kVeralteteDateien{QStringLiteral("lines_vat.csv")};

// ---- Reading ---------------------------------------------------------------------------------------------------

// Every line of the closed receipts of the firm and the till filter whose closing lies in the range, in the
// order of closings, receipts and positions. All nineteen files are written from this one reading, so they
// agree on closings and receipts by construction. Left joins: a line whose article or group was deleted
// since is still a line of the receipt.
} // namespace

QString DsfinvAbfrage(const QString& tabelle) {
    return QStringLiteral("select b.Firma, b.Kassa, b.Tagesabrechnung, b.TagesabrechnungNummer, b.Periode_bv, b.Barverkauf_nr, "
                          "b.Position_X, b.Artikel, b.Menge, b.Preis, b.BarBetrag, b.Zahlungsart, b.hashTransactionItems, b.sig, b.Hinweis, "
                          "b.JWSString, b.NettoABetrag, b.NettoBBetrag, b.NettoCBetrag, b.NettoDBetrag, b.MWSTABetrag, b.MWSTBBetrag, "
                          "b.MWSTCBetrag, b.MWSTDBetrag, b.MwStProzent, b.SeqNoTransaction, b.SteuerIDNr, b.SteuerID, a.Name_AR, "
                          "a.Einheit, g.Artikelgruppe as Warengruppe, g.Name_AG from ") +
           tabelle +
           QStringLiteral(" b left join Artikelstamm a on a.Artikel = b.Artikel left join Artikelgruppen g on g.Artikelgruppe = "
                          "a.Artikelgruppe where b.Firma = :pfirma and b.Kassa between :pvonkassa and :pbiskassa and "
                          "b.Tagesabrechnung >= :pvondatum and b.Tagesabrechnung < :pbisdatum and b.Status >= 1 "
                          "order by b.Tagesabrechnung, b.Kassa, b.TagesabrechnungNummer, b.Periode_bv, b.Barverkauf_nr, b.Position_X");
}

namespace {

// The columns of DsfinvAbfrage in their order. A line is taken over once by position: a year of lines would
// otherwise look every column up by name many times over.
enum TSpalte {
    sFirma, sKassa, sTagesabrechnung, sTagesabrechnungNummer, sPeriode_bv, sBarverkauf_nr, sPosition_X, sArtikel, sMenge, sPreis, sBarBetrag, sZahlungsart, shashTransactionItems, ssig, sHinweis, sJWSString, sNettoABetrag, sNettoBBetrag, sNettoCBetrag, sNettoDBetrag, sMWSTABetrag, sMWSTBBetrag, sMWSTCBetrag, sMWSTDBetrag, sMwStProzent, sSeqNoTransaction, sSteuerIDNr, sSteuerID, sName_AR, sEinheit, sWarengruppe, sName_AG, kSpalten
};
const char* const kSpaltenNamen[kSpalten] = {"Firma", "Kassa", "Tagesabrechnung", "TagesabrechnungNummer", "Periode_bv", "Barverkauf_nr", "Position_X", "Artikel", "Menge", "Preis", "BarBetrag", "Zahlungsart", "hashTransactionItems", "sig", "Hinweis", "JWSString", "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag", "MwStProzent", "SeqNoTransaction", "SteuerIDNr", "SteuerID", "Name_AR", "Einheit", "Warengruppe", "Name_AG"};

struct TZeile {
    std::array<QVariant, kSpalten> Wert;
    QDateTime Tagesabrechnung;
    QString Erstellung;  // DsfinvErstellung of Tagesabrechnung

    // Checks once that the reading returns the columns in the order of TSpalte.
    static void PruefeSpalten(TQuery& q) {
        const QSqlRecord r = q.Raw().record();
        for (int i = 0; i < kSpalten; ++i)
            if (r.fieldName(i).compare(QLatin1String(kSpaltenNamen[i]), Qt::CaseInsensitive) != 0)
                throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(QLatin1String(kSpaltenNamen[i])));
    }
    void Lesen(TQuery& q) {
        const QVariant bisher = Wert[sTagesabrechnung];
        for (int i = 0; i < kSpalten; ++i)
            Wert[static_cast<size_t>(i)] = q.Raw().value(i);
        // The lines of a closing share its date: it is converted once per closing.
        if (Tagesabrechnung.isNull() || Wert[sTagesabrechnung] != bisher) {
            Tagesabrechnung = q.AsDateTime(QStringLiteral("Tagesabrechnung"));
            Erstellung = DsfinvErstellung(Tagesabrechnung);
        }
    }
    const QVariant& W(TSpalte s) const { return Wert[static_cast<size_t>(s)]; }
    QString S(TSpalte s) const { return W(s).toString(); }
    // A column of the left-joined article or group: empty when the article was deleted since. The servers
    // hand a missing number over as a null integer, which reads as "0".
    QString Text(TSpalte s) const { return W(s).isNull() ? QString() : W(s).toString(); }
    double F(TSpalte s) const { return W(s).toDouble(); }
    int I(TSpalte s) const { return static_cast<int>(W(s).toLongLong()); }
};

// A day closing as its rows give it: firm, till, date and number, the first and last receipt, the firm line,
// the VAT rates and payment kinds of its lines.
struct TAbschluss {
    int Firma = 0;
    int Kassa = 0;
    QDateTime Tagesabrechnung;
    int Nummer = 0;
    QString SeqNoTransaction;
    QString SteuerIDNr;
    QString SteuerID;
    QList<double> Saetze;    // ascending
    QList<int> Zahlarten;    // ascending
    // Its sums as SumTagesabrechnung gives them, over every payment kind and over each kind alone, added up
    // while its lines are read.
    TAbrechnungSummen Alle;
    std::array<TAbrechnungSummen, 7> JeArt;
};

// The header amounts of a receipt stand in each of its lines: like the closing sums, a receipt counts the
// largest value of each of its lines (NULL counts as missing), once, in the sums of its closing.
class TBelegBetraege {
public:
    static constexpr int kAnzahl = 9;  // BarBetrag, then MWST and Netto of A..D

    void Neu() {
        m_alle = {};
        m_arten.fill({});
    }
    // `arten`: the kinds a filter of this till can tick; the others stay out, as in its sums.
    void Zeile(const TZeile& r, int art, int arten) {
        if (art < 0 || art >= arten)
            return;
        for (int i = 0; i < kAnzahl; ++i) {
            const QVariant& wert = r.W(Spalte(i));
            if (wert.isNull())
                continue;
            const double v = wert.toDouble();
            m_alle.Nehmen(i, v);
            m_arten[static_cast<size_t>(art)].Nehmen(i, v);
        }
    }
    void Buchen(TAbschluss& z) const {
        m_alle.Addieren(z.Alle);
        for (size_t art = 0; art < m_arten.size(); ++art)
            m_arten[art].Addieren(z.JeArt[art]);
    }

private:
    static TSpalte Spalte(int i) {
        static const TSpalte s[kAnzahl] = {sBarBetrag,    sMWSTABetrag, sNettoABetrag, sMWSTBBetrag, sNettoBBetrag,
                                           sMWSTCBetrag, sNettoCBetrag, sMWSTDBetrag, sNettoDBetrag};
        return s[i];
    }
    struct TMax {
        std::array<double, kAnzahl> Wert{};
        std::array<bool, kAnzahl> Da{};
        void Nehmen(int i, double v) {
            const auto k = static_cast<size_t>(i);
            if (!Da[k] || v > Wert[k])
                Wert[k] = v;
            Da[k] = true;
        }
        void Addieren(TAbrechnungSummen& s) const {
            double* ziel[kAnzahl] = {&s.Gesamtbetrag, &s.MwstA, &s.NettoA, &s.MwstB, &s.NettoB, &s.MwstC, &s.NettoC, &s.MwstD, &s.NettoD};
            for (size_t k = 0; k < static_cast<size_t>(kAnzahl); ++k)
                *ziel[k] += Wert[k];
        }
    };
    TMax m_alle;
    std::array<TMax, 7> m_arten;
};

// The sums as the database gives them: rounded to cents once, after adding.
void Runden(TAbrechnungSummen& s) {
    for (double* w : {&s.Gesamtbetrag, &s.MwstA, &s.MwstB, &s.MwstC, &s.MwstD, &s.NettoA, &s.NettoB, &s.NettoC, &s.NettoD})
        *w = RoundToCents(*w);
}

// ---- Row writers ------------------------------------------------------------------------------------------------

QString Zeile(const QStringList& felder) {
    QString s;
    for (qsizetype i = 0; i < felder.size(); ++i) {
        if (i)
            s += QLatin1Char(';');
        s += DsfinvFeld(felder.at(i));
    }
    return s;
}

QStringList Leer(int n) { return QStringList(n, QString()); }

class TZeilenschreiber {
public:
    TZeilenschreiber(const TDsfinvAuftrag& a, const QString& firmaUid)
        : m_a(a), m_kasse(a.KassenID.trimmed()), m_uid(firmaUid.trimmed()) {}

    // ---- The files of the lines and receipts: the query positioned on a line (the first of its receipt).

    QString Position(const TZeile& r) const {
        return Zeile(Kopf(r) + QStringList{r.S(sBarverkauf_nr), r.S(sPosition_X), QString(),
                                           r.Text(sName_AR), QStringLiteral("1"), QStringLiteral("Umsatz"), QString(),
                                           QString(), QStringLiteral("0"), QStringLiteral("0"), r.S(sArtikel),
                                           QString(), r.Text(sWarengruppe), r.Text(sName_AG),
                                           DsfinvBetrag3(r.F(sMenge)), QString(),
                                           r.Text(sEinheit), DsfinvBetrag3(r.F(sPreis))});
    }
    QString Transaktion(const TZeile& r) const {
        // The storno writes this note into every row of its receipt.
        const bool storno = r.S(sHinweis).startsWith(QLatin1String("Storno von Barverkauf Nr. "));
        return Zeile(Kopf(r) + QStringList{r.S(sBarverkauf_nr), QStringLiteral("Beleg"), QString(), QStringLiteral("1"),
                                           storno ? QStringLiteral("1") : QStringLiteral("0"),
                                           r.S(shashTransactionItems), r.S(ssig), QString(),
                                           QString(), DsfinvBetrag2(r.F(sBarBetrag))} +
                     Leer(9));
    }
    // One line per VAT class with a net amount, A to D.
    QStringList TransaktionUst(const TZeile& r) const {
        QStringList out;
        for (int k = 0; k < 4; ++k) {
            const double netto = r.F(static_cast<TSpalte>(sNettoABetrag + k));
            const double ust = r.F(static_cast<TSpalte>(sMWSTABetrag + k));
            if (netto != 0)
                out << Zeile(Kopf(r) + QStringList{r.S(sBarverkauf_nr), DsfinvKlassenSchluessel(k),
                                                   DsfinvBetrag5(netto + ust), DsfinvBetrag5(netto), DsfinvBetrag5(ust)});
        }
        return out;
    }
    QString Zahlung(const TZeile& r) const {
        const int art = r.I(sZahlungsart);
        const QString betrag = DsfinvBetrag2(r.F(sBarBetrag));
        return Zeile(Kopf(r) + QStringList{r.S(sBarverkauf_nr), DsfinvZahlartTyp(art), DsfinvZahlartName(art),
                                           QStringLiteral("EUR"), betrag, betrag});
    }
    // The TSE fields of the receipt's QR text "V0;client;type;data;transaction;counter;start;end;…;signature;…".
    QString TransaktionTse(const TZeile& r) const {
        QStringList w = Kopf(r) + QStringList{r.S(sBarverkauf_nr)};
        const QString qr = r.S(sJWSString);
        if (qr.size() > 20) {
            const QStringList t = qr.trimmed().split(QLatin1Char(';'));
            for (int i : {1, 4, 6, 7, 2, 5, 10})
                w << t.value(i).trimmed();
            w << QString();
        } else {
            w << Leer(7) << QStringLiteral("ohne TSE");
        }
        return Zeile(w << QString());
    }

    // ---- The files of the closings.

    QString Kassenabschluss(const TAbschluss& z) {
        const QStringList f = Firmenfelder(z);
        return Zeile(Kopf(z) + QStringList{z.Tagesabrechnung.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2.0"),
                                           z.SeqNoTransaction, z.SteuerIDNr, f.value(0), f.value(1), QString(), f.value(3), f.value(4),
                                           QString(), m_uid, DsfinvBetrag2(Summe(z, -1).Gesamtbetrag),
                                           DsfinvBetrag2(Summe(z, 0).Gesamtbetrag)});
    }
    QString Standort(const TAbschluss& z) const {
        const QStringList f = Firmenfelder(z);
        return Zeile(Kopf(z) + QStringList{f.value(0), f.value(1), QString(), f.value(3), f.value(4), QString()});
    }
    QString Kasse(const TAbschluss& z) const {
        const QStringList f = Firmenfelder(z);
        if (f.isEmpty())
            return Zeile(Kopf(z) + Leer(7));
        return Zeile(Kopf(z) + QStringList{m_a.Marke, QStringLiteral("KASSE"), f.value(6), m_a.Marke, m_a.KassenText, QStringLiteral("EUR"),
                                           QString()});
    }
    QStringList Steuersaetze(const TAbschluss& z) const {
        QStringList out;
        for (const double satz : z.Saetze) {
            const qint64 zehntel = std::llround(satz * 10);
            QString schluessel, text;
            if (zehntel == 190) {
                schluessel = QStringLiteral("1");
                text = QStringLiteral("Allgemeiner Steuersatz");
            } else if (zehntel == 70) {
                schluessel = QStringLiteral("2");
                text = QStringLiteral("Ermäßigter Steuersatz ");
            } else if (zehntel == 107) {
                schluessel = QStringLiteral("3");
                text = QStringLiteral("Durchschnittsatz ");
            } else if (zehntel == 55) {
                schluessel = QStringLiteral("4");
                text = QStringLiteral("Durchschnittsatz ");
            } else if (zehntel == 0) {
                schluessel = QStringLiteral("6");
                text = QStringLiteral("Umsatzsteuerfrei");
            }
            // A rate without a key keeps its columns: key and description stay empty, the rate stands under
            // UST_SATZ.
            out << Zeile(Kopf(z) + QStringList{schluessel, DsfinvBetrag2(satz), text});
        }
        return out;
    }
    QString Tse(const TAbschluss& z) const {
        // Key and certificate are Base64 texts: their line breaks belong to no value, and inside a field they
        // would break the line.
        QString zertifikat = m_a.Zertifikat;
        zertifikat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        QString schluessel = m_a.PublicKey;
        schluessel.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return Zeile(Kopf(z) + QStringList{QStringLiteral("1"), m_a.Seriennummer.trimmed(), m_a.Algorithmus.trimmed(),
                                           QStringLiteral("unixTime"), QStringLiteral("UTF-8"), schluessel.trimmed(),
                                           zertifikat.left(1000).trimmed(), zertifikat.mid(1000, 1000).trimmed()});
    }
    QStringList Geschaeftsvorfaelle(const TAbschluss& z) {
        const TAbrechnungSummen s = Summe(z, -1);
        const double netto[4] = {s.NettoA, s.NettoB, s.NettoC, s.NettoD};
        const double ust[4] = {s.MwstA, s.MwstB, s.MwstC, s.MwstD};
        QStringList out;
        for (int k = 0; k < 4; ++k)
            if (netto[k] != 0)
                out << Zeile(Kopf(z) + QStringList{QStringLiteral("Umsatz"), QString(), QString(), DsfinvKlassenSchluessel(k),
                                                   DsfinvBetrag5(netto[k] + ust[k]), DsfinvBetrag5(netto[k]), DsfinvBetrag5(ust[k])});
        return out;
    }
    QStringList Zahlarten(const TAbschluss& z) {
        QStringList out;
        for (const int art : z.Zahlarten)
            out << Zeile(Kopf(z) + QStringList{DsfinvZahlartTyp(art), DsfinvZahlartName(art), DsfinvBetrag2(Summe(z, art).Gesamtbetrag)});
        return out;
    }
    QString Waehrung(const TAbschluss& z) { return Zeile(Kopf(z) + QStringList{QStringLiteral("EUR"), DsfinvBetrag2(Summe(z, -1).Gesamtbetrag)}); }

private:
    QStringList Kopf(const TZeile& r) const {
        return {m_kasse, r.Erstellung, r.S(sTagesabrechnungNummer)};
    }
    QStringList Kopf(const TAbschluss& z) const { return {m_kasse, DsfinvErstellung(z.Tagesabrechnung), QString::number(z.Nummer)}; }
    // The closing's firm line, split: name, street, postcode (empty), town, "DE", firm number, client id.
    static QStringList Firmenfelder(const TAbschluss& z) {
        const QString t = z.SteuerID.trimmed();
        if (t.size() < 6)
            return {};
        QStringList f = t.split(QLatin1Char(';'));
        for (QString& s : f)
            s = s.trimmed();
        return f;
    }
    // The sums of a closing over every payment kind (art -1), whatever the day-closing page shows at the
    // moment, or over one kind, gathered from the closing's own lines while they were read.
    static const TAbrechnungSummen& Summe(const TAbschluss& z, int art) {
        static const TAbrechnungSummen keine;
        if (art < 0)
            return z.Alle;
        return art < static_cast<int>(z.JeArt.size()) ? z.JeArt[static_cast<size_t>(art)] : keine;
    }

    const TDsfinvAuftrag& m_a;
    const QString m_kasse;
    const QString m_uid;
};

// ---- The index ---------------------------------------------------------------------------------------------------

// Columns holding amounts and quantities, with their decimals; every other column is text.
int Nachkommastellen(const QString& spalte) {
    static const QHash<QString, int> s{
        {QStringLiteral("MENGE"), 3},          {QStringLiteral("STK_BR"), 3},          {QStringLiteral("FAKTOR"), 3},
        {QStringLiteral("UMS_BRUTTO"), 2},     {QStringLiteral("BON_BRUTTO"), 5},      {QStringLiteral("BON_NETTO"), 5},
        {QStringLiteral("BON_UST"), 5},        {QStringLiteral("ZAHLWAEH_BETRAG"), 2}, {QStringLiteral("BASISWAEH_BETRAG"), 2},
        {QStringLiteral("Z_SE_ZAHLUNGEN"), 2}, {QStringLiteral("Z_SE_BARZAHLUNGEN"), 2}, {QStringLiteral("UST_SATZ"), 2},
        {QStringLiteral("Z_UMS_BRUTTO"), 5},   {QStringLiteral("Z_UMS_NETTO"), 5},     {QStringLiteral("Z_UST"), 5},
        {QStringLiteral("Z_ZAHLART_BETRAG"), 2}, {QStringLiteral("ZAHLART_BETRAG_WAEH"), 2}, {QStringLiteral("PF_BRUTTO"), 5},
        {QStringLiteral("PF_NETTO"), 5},       {QStringLiteral("PF_UST"), 5},          {QStringLiteral("ZI_MENGE"), 3},
        {QStringLiteral("ZI_FAKTOR"), 3},      {QStringLiteral("ZI_BASISPREIS_BRUTTO"), 5}, {QStringLiteral("ZI_BASISPREIS_NETTO"), 5},
        {QStringLiteral("ZI_BASISPREIS_UST"), 5},
    };
    return s.value(spalte, -1);
}

QByteArray IndexXml() {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE DataSet SYSTEM \"") + kDsfinvDtdName + QStringLiteral("\">"));
    w.writeStartElement(QStringLiteral("DataSet"));
    w.writeTextElement(QStringLiteral("Version"), QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("Media"));
    w.writeTextElement(QStringLiteral("Name"), QStringLiteral("DSFinV-K"));
    for (const TDsfinvDatei& d : Dateien()) {
        w.writeStartElement(QStringLiteral("Table"));
        w.writeTextElement(QStringLiteral("URL"), d.Name);
        w.writeTextElement(QStringLiteral("Name"), d.Name.chopped(4));
        w.writeEmptyElement(QStringLiteral("ANSI"));
        w.writeTextElement(QStringLiteral("DecimalSymbol"), QStringLiteral("."));
        w.writeTextElement(QStringLiteral("DigitGroupingSymbol"), QStringLiteral(","));
        // The first line is the header.
        w.writeStartElement(QStringLiteral("Range"));
        w.writeTextElement(QStringLiteral("From"), QStringLiteral("2"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("VariableLength"));
        w.writeTextElement(QStringLiteral("ColumnDelimiter"), QStringLiteral(";"));
        w.writeStartElement(QStringLiteral("RecordDelimiter"));
        w.writeEntityReference(QStringLiteral("#13"));
        w.writeEntityReference(QStringLiteral("#10"));
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("TextEncapsulator"), QStringLiteral("\""));
        for (const QString& spalte : d.Kopf.split(QLatin1Char(';'))) {
            w.writeStartElement(QStringLiteral("VariableColumn"));
            w.writeTextElement(QStringLiteral("Name"), spalte);
            const int stellen = Nachkommastellen(spalte);
            if (stellen < 0) {
                w.writeEmptyElement(QStringLiteral("AlphaNumeric"));
            } else {
                w.writeStartElement(QStringLiteral("Numeric"));
                w.writeTextElement(QStringLiteral("Accuracy"), QString::number(stellen));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();  // VariableLength
        w.writeEndElement();  // Table
    }
    w.writeEndElement();  // Media
    w.writeEndElement();  // DataSet
    w.writeEndDocument();
    return out;
}

// ---- Writing ---------------------------------------------------------------------------------------------------

class TDateiSchreiber {
public:
    explicit TDateiSchreiber(const QString& pfad) : m_datei(pfad) {
        if (!m_datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fehler();
    }
    void Zeile(const QString& text) {
        m_puffer += ToWindows1252(text);
        m_puffer += "\r\n";
        if (m_puffer.size() >= (1 << 20))
            Leeren();
    }
    void Roh(const QByteArray& bytes) { m_puffer += bytes; }
    void Schliessen() {
        Leeren();
        if (!m_datei.flush())
            Fehler();
        m_datei.close();
        if (m_datei.error() != QFileDevice::NoError)
            Fehler();
    }

private:
    void Leeren() {
        if (m_datei.write(m_puffer) != m_puffer.size())
            Fehler();
        m_puffer.clear();
    }
    [[noreturn]] void Fehler() {
        throw EDatencheck(QStringLiteral("Die Datei ") + QFileInfo(m_datei.fileName()).fileName() +
                          QStringLiteral(" kann nicht geschrieben werden: ") + m_datei.errorString());
    }
    QFile m_datei;
    QByteArray m_puffer;
};

QString OhneAnfuehrungszeichen(QString s) {
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('"')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('"')))
        s.chop(1);
    return s;
}

// Replaces `ziel` by `quelle` in one step (an existing file of the name is overwritten atomically).
bool Ersetzen(const QString& quelle, const QString& ziel) {
    return std::rename(QFile::encodeName(quelle).constData(), QFile::encodeName(ziel).constData()) == 0;
}

} // namespace

// ---- Public values ----------------------------------------------------------------------------------------------

QString DsfinvBetrag2(double betrag) { return Zahl(RoundToCents(betrag), 2); }
QString DsfinvBetrag3(double betrag) { return Zahl(RoundToCents(betrag), 3); }
QString DsfinvBetrag5(double betrag) { return Zahl(betrag, 5); }

QString DsfinvErstellung(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + t.toString(QStringLiteral("HH:mm:ss"));
}

QString DsfinvFeld(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString s = text;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString DsfinvKlassenSchluessel(int klasse) {
    static const QStringList s{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6")};
    return s.value(klasse);
}

QString DsfinvZahlartTyp(int art) {
    switch (art) {
    case 0:
        return QStringLiteral("Bar");
    case 1:
        return QStringLiteral("ECKarte");
    case 2:
        return QStringLiteral("Kreditkarte");
    default:
        return QStringLiteral("Unbar");
    }
}

QString DsfinvZahlartName(int art) {
    static const QStringList s{QStringLiteral("Bar"),      QStringLiteral("ECKARTE"),   QStringLiteral("KREDITKARTE"), QStringLiteral("SCHECK"),
                               QStringLiteral("RECHNUNG"), QStringLiteral("SONSTIGES"), QStringLiteral("CHIP")};
    return s.value(art);
}

const QStringList& DsfinvDateien() {
    static const QStringList n = [] {
        QStringList l;
        for (const TDsfinvDatei& d : Dateien())
            l << d.Name;
        return l;
    }();
    return n;
}

QString DsfinvKopfzeile(const QString& datei) {
    for (const TDsfinvDatei& d : Dateien())
        if (d.Name == datei)
            return d.Kopf;
    return QString();
}

// ---- The run ----------------------------------------------------------------------------------------------------

namespace {

// The receipt rows the run reads: the live table, and its archive as well when closings of the range were
// moved there by the till's automation (they stay part of the export).
QString DsfinvQuelle(const TDsfinvAuftrag& a, const QSqlDatabase& db) {
    const QString tabelle = BelegTabelle(a.Kasse);
    const QString archiv = BelegArchivTabelle(a.Kasse);
    TQuery q(db, QStringLiteral("select count(*) as N from ") + archiv +
                     QStringLiteral(" where Firma = :pfirma and Kassa between :pvonkassa and :pbiskassa and Tagesabrechnung >= :pvondatum "
                                    "and Tagesabrechnung < :pbisdatum and Status >= 1"));
    q.Param(QStringLiteral("pfirma"), a.Firma)
        .Param(QStringLiteral("pvonkassa"), a.KassenFilter)
        .Param(QStringLiteral("pbiskassa"), a.KassenFilter)
        .Param(QStringLiteral("pvondatum"), QDateTime(a.Von, QTime(0, 0)))
        .Param(QStringLiteral("pbisdatum"), QDateTime(a.Bis.addDays(1), QTime(0, 0)))
        .Open();
    if (q.AsInteger(QStringLiteral("N")) == 0)
        return tabelle;
    QStringList spalten;
    for (const char* s : kSpaltenNamen)
        spalten << QString::fromLatin1(s);
    // The article's and group's columns come from their own tables.
    spalten = spalten.mid(0, sSteuerID + 1);
    spalten << QStringLiteral("Status");
    return BelegeMitArchiv(tabelle, archiv, spalten);
}

} // namespace


TDsfinvErgebnis SchreibeDsfinvExport(const TDsfinvAuftrag& a, const QSqlDatabase& db) {
    if (!a.KassenSichV)
        throw ETestException(kDsfinvTseAus);
    const QString tabelle = BelegTabelle(a.Kasse);
    {
        TQuery offen(db, QStringLiteral("select Barverkauf_nr from ") + tabelle +
                             QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0"));
        offen.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkassa"), a.Kassa).Open();
        if (!offen.IsEmpty())
            throw ETestException(kDsfinvOffeneBons);
    }
    const QString ordner = OhneAnfuehrungszeichen(a.Ordner);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        throw ETestException(kDsfinvOrdnerFehlt);
    QDir ziel(ordner);

    QString firmaUid;
    {
        TQuery f(db, QStringLiteral("select FirmaUID from Firmenstamm where Firma = :pfirma"));
        f.Param(QStringLiteral("pfirma"), a.Firma).Open();
        if (!f.IsEmpty())
            firmaUid = f.AsString(QStringLiteral("FirmaUID"));
    }

    // The files grow in a hidden folder beside their place, on the same file system, so they are moved in
    // without copying; a failure removes it and leaves the previous export as it was.
    QTemporaryDir arbeit(ziel.filePath(QStringLiteral(".dsfinvk-XXXXXX")));
    if (!arbeit.isValid())
        throw EDatencheck(QStringLiteral("Im Ordner ") + QDir::toNativeSeparators(ordner) +
                          QStringLiteral(" kann nicht geschrieben werden: ") + arbeit.errorString());

    TDsfinvErgebnis ergebnis;
    ergebnis.Ordner = ordner;
    ergebnis.Zeilen = QList<int>(kDateienAnzahl, 0);
    std::vector<std::unique_ptr<TDateiSchreiber>> dateien;
    for (const TDsfinvDatei& d : Dateien()) {
        dateien.push_back(std::make_unique<TDateiSchreiber>(arbeit.filePath(d.Name)));
        dateien.back()->Zeile(d.Kopf);
    }
    int aktuell = dLines;  // the file being written, for the message of a failure
    const auto schreiben = [&](int nr, const QString& zeile) {
        aktuell = nr;
        dateien[static_cast<size_t>(nr)]->Zeile(zeile);
        ++ergebnis.Zeilen[nr];
    };
    const auto alle = [&](int nr, const QStringList& zeilen) {
        for (const QString& z : zeilen)
            schreiben(nr, z);
    };
    if (a.Fortschritt) {
        a.Fortschritt->Start(Dateien().at(dLines).Name);
        a.Fortschritt->Total(0);
    }
    try {
        TZeilenschreiber w(a, firmaUid);
        QList<TAbschluss> abschluesse;
        {
            TQuery q(db, DsfinvAbfrage(DsfinvQuelle(a, db)));
            q.Param(QStringLiteral("pfirma"), a.Firma)
                .Param(QStringLiteral("pvonkassa"), a.KassenFilter)
                .Param(QStringLiteral("pbiskassa"), a.KassenFilter)
                .Param(QStringLiteral("pvondatum"), QDateTime(a.Von, QTime(0, 0)))
                .Param(QStringLiteral("pbisdatum"), QDateTime(a.Bis.addDays(1), QTime(0, 0)))
                .Open();
            QString beleg;  // the receipt of the previous line
            TBelegBetraege betraege;
            const int arten = a.Kasse == TAbrechnungsKasse::Shop ? 7 : 6;
            // The receipt read so far goes into its closing's sums before the next receipt or closing starts.
            const auto belegBuchen = [&] {
                if (!beleg.isEmpty())
                    betraege.Buchen(abschluesse.last());
                betraege.Neu();
            };
            if (!q.Eof())
                TZeile::PruefeSpalten(q);
            TZeile r;
            for (; !q.Eof(); q.Next()) {
                r.Lesen(q);
                aktuell = dLines;
                const int kassa = r.I(sKassa), nummer = r.I(sTagesabrechnungNummer);
                const QDateTime& datum = r.Tagesabrechnung;
                if (abschluesse.isEmpty() || abschluesse.last().Kassa != kassa || abschluesse.last().Nummer != nummer ||
                    abschluesse.last().Tagesabrechnung != datum) {
                    belegBuchen();
                    beleg.clear();
                    TAbschluss z;
                    z.Firma = r.I(sFirma);
                    z.Kassa = kassa;
                    z.Tagesabrechnung = datum;
                    z.Nummer = nummer;
                    z.SeqNoTransaction = r.S(sSeqNoTransaction);
                    z.SteuerIDNr = r.S(sSteuerIDNr);
                    z.SteuerID = r.S(sSteuerID);
                    abschluesse << z;
                }
                TAbschluss& z = abschluesse.last();
                const double satz = r.F(sMwStProzent);
                const auto s = std::lower_bound(z.Saetze.begin(), z.Saetze.end(), satz);
                if (s == z.Saetze.end() || *s != satz)
                    z.Saetze.insert(s, satz);
                const int art = r.I(sZahlungsart);
                const auto k = std::lower_bound(z.Zahlarten.begin(), z.Zahlarten.end(), art);
                if (k == z.Zahlarten.end() || *k != art)
                    z.Zahlarten.insert(k, art);

                schreiben(dLines, w.Position(r));
                // The first line of a receipt gives the receipt's files: its amounts, VAT split, payment and
                // TSE data stand in every line of it.
                const QString dieser = QString::number(kassa) + QLatin1Char('/') + QString::number(nummer) + QLatin1Char('/') +
                                       r.S(sPeriode_bv) + QLatin1Char('/') + r.S(sBarverkauf_nr);
                if (dieser != beleg) {
                    belegBuchen();
                    beleg = dieser;
                    schreiben(dTransactions, w.Transaktion(r));
                    alle(dTransactionsVat, w.TransaktionUst(r));
                    schreiben(dDatapayment, w.Zahlung(r));
                    schreiben(dTransactionsTse, w.TransaktionTse(r));
                }
                betraege.Zeile(r, art, arten);
                if (a.Fortschritt && ergebnis.Zeilen[dLines] % 1000 == 0)
                    a.Fortschritt->Step(ergebnis.Zeilen[dLines]);
            }
            belegBuchen();
        }
        for (TAbschluss& z : abschluesse) {
            Runden(z.Alle);
            for (TAbrechnungSummen& s : z.JeArt)
                Runden(s);
        }
        for (const TAbschluss& z : abschluesse) {
            schreiben(dCashpointclosing, w.Kassenabschluss(z));
            schreiben(dLocation, w.Standort(z));
            schreiben(dCashregister, w.Kasse(z));
            alle(dVat, w.Steuersaetze(z));
            schreiben(dTse, w.Tse(z));
            alle(dBusinesscases, w.Geschaeftsvorfaelle(z));
            alle(dPayment, w.Zahlarten(z));
            schreiben(dCashPerCurrency, w.Waehrung(z));
        }
        for (int nr = 0; nr < kDateienAnzahl; ++nr) {
            aktuell = nr;
            dateien[static_cast<size_t>(nr)]->Schliessen();
        }
    } catch (const EDatencheck&) {
        throw;
    } catch (const std::exception& e) {
        throw EDatencheck(QStringLiteral("Die Datei ") + Dateien().at(aktuell).Name +
                          QStringLiteral(" kann nicht geschrieben werden.\r\rFehler : ") + ExceptionMessage(e) +
                          QStringLiteral("\r\rBei Zeile : ") + QString::number(ergebnis.Zeilen[aktuell]));
    }
    dateien.clear();
    {
        TDateiSchreiber index(arbeit.filePath(kDsfinvIndex));
        index.Roh(IndexXml());
        index.Schliessen();
        TDateiSchreiber dtd(arbeit.filePath(kDsfinvDtdName));
        dtd.Roh(QByteArray(kGdpduDtd));
        dtd.Schliessen();
    }
    if (a.Fortschritt)
        a.Fortschritt->Finish();

    // Every file is complete: now they replace the previous export, the index last, so a folder with an index
    // that fits its files only exists once all of them are there.
    for (const QString& alt : kVeralteteDateien)
        ziel.remove(alt);
    QStringList reihe = DsfinvDateien();
    reihe << kDsfinvDtdName << kDsfinvIndex;
    ziel.remove(kDsfinvIndex);
    for (const QString& name : reihe)
        if (!Ersetzen(arbeit.filePath(name), ziel.filePath(name)))
            throw EDatencheck(QStringLiteral("Die Datei ") + name + QStringLiteral(" kann nicht in den Ordner ") +
                              QDir::toNativeSeparators(ordner) + QStringLiteral(" verschoben werden."));
    return ergebnis;
}
