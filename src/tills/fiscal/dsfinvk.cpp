#include "tills/fiscal/dsfinvk.h"

#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/zeilenleser.h"
#include "core/exceptions.h"
#include "core/programmversion.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/prices.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// ---- Values ---------------------------------------------------------------------------------------------------

// The text of an amount with `stellen` decimals and a point, into `puffer` (64 bytes); returns its length. A
// value that rounds to zero is written without a sign.
int Zahl(char* puffer, double wert, int stellen) {
    constexpr int kGroesse = 64;
    auto [ende, fehler] = std::to_chars(puffer, puffer + kGroesse, wert, std::chars_format::fixed, stellen);
    if (fehler != std::errc()) {
        const QByteArray s = QByteArray::number(wert, 'f', stellen).left(kGroesse);
        std::memcpy(puffer, s.constData(), static_cast<size_t>(s.size()));
        ende = puffer + s.size();
    }
    int n = static_cast<int>(ende - puffer);
    if (n > 1 && puffer[0] == '-' && std::all_of(puffer + 1, ende, [](char c) { return c == '0' || c == '.'; })) {
        std::memmove(puffer, puffer + 1, static_cast<size_t>(n - 1));
        --n;
    }
    return n;
}

QString Zahl(double wert, int stellen) {
    char puffer[64];
    return QString::fromLatin1(puffer, Zahl(puffer, wert, stellen));
}

// A text field as the files write it, appended in Windows-1252: quoted, its quotes doubled, when it holds ";",
// a quote or a line break.
void FeldAnhaengen(QByteArray& out, QStringView text) {
    const auto besonders = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u';' || u == u'"' || u == u'\r' || u == u'\n';
    };
    if (std::none_of(text.begin(), text.end(), besonders)) {
        AppendWindows1252(out, text);
        return;
    }
    out += '"';
    qsizetype von = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        AppendWindows1252(out, text.sliced(von, i + 1 - von));
        out += '"';
        von = i + 1;
    }
    AppendWindows1252(out, text.sliced(von));
    out += '"';
}


// ---- The files ------------------------------------------------------------------------------------------------

struct TDsfinvDatei {
    QString Name;
    QString Kopf;
};

// The files by their place in Dateien().
enum TDateiNr {
    dLines, dLinesVat, dItemamounts, dSubitems, dTransactions, dTransactionsVat, dAllocationGroups, dDatapayment, dReferences,
    dTransactionsTse, dCashpointclosing, dLocation, dCashregister, dSlaves, dPa, dVat, dTse, dBusinesscases, dPayment,
    dCashPerCurrency, kDateienAnzahl
};

const QList<TDsfinvDatei>& Dateien() {
    static const QList<TDsfinvDatei> d{
        {QStringLiteral("lines.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;GUTSCHEIN_NR;ARTIKELTEXT;POS_TERMINAL_ID;GV_TYP;GV_NAME;"
                        "INHAUS;P_STORNO;AGENTUR_ID;ART_NR;GTIN;WARENGR_ID;WARENGR;MENGE;FAKTOR;EINHEIT;STK_BR")},
        {QStringLiteral("lines_vat.csv"),
         QStringLiteral("Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;UST_SCHLUESSEL;POS_BRUTTO;POS_NETTO;POS_UST")},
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

// ---- Reading ---------------------------------------------------------------------------------------------------

// Every line of the closed receipts of the firm and the till filter whose closing lies in the range, by
// closing date and in the order they were stored, which keeps each receipt's lines and each closing's
// receipts together: the index of the closing date gives that order without sorting the lines (on SQLite
// the firm, till and status conditions are kept off their indexes, which would need a sort of every line). All twenty files are written from this one reading, so they
// agree on closings and receipts by construction. Left joins: a line whose article or group was deleted
// since is still a line of the receipt.
} // namespace

QString DsfinvAbfrage(const QString& tabelle, TSqlDialect dialekt) {
    const QString ohneIndex = dialekt == TSqlDialect::SQLite ? QStringLiteral("+") : QString();
    return QStringLiteral("select b.Firma, b.Kassa, b.Tagesabrechnung, b.TagesabrechnungNummer, b.Periode_bv, b.Barverkauf_nr, "
                          "b.Position_X, b.Artikel, b.Menge, b.Preis, b.Rabatt, b.BarBetrag, b.Zahlungsart, b.hashTransactionItems, b.sig, b.Erfassung, b.Hinweis, "
                          "b.JWSString, b.NettoABetrag, b.NettoBBetrag, b.NettoCBetrag, b.NettoDBetrag, b.MWSTABetrag, b.MWSTBBetrag, "
                          "b.MWSTCBetrag, b.MWSTDBetrag, b.MwStProzent, b.ArtikelMwSt, b.KundeBruttoNetto, b.SeqNoTransaction, b.SteuerIDNr, b.SteuerID, b.KassenbuchBis, b.AngNr, "
                          "b.Angestellte, b.Benutzer, b.AbschlussBedienerID, b.AbschlussBediener, a.Name_AR, "
                          "a.Einheit, g.Artikelgruppe as Warengruppe, g.Name_AG from ") +
           tabelle +
           QStringLiteral(" b left join Artikelstamm a on a.Artikel = b.Artikel left join Artikelgruppen g on g.Artikelgruppe = "
                          "a.Artikelgruppe where ") +
           ohneIndex + QStringLiteral("b.Firma = :pfirma and ") + ohneIndex +
           QStringLiteral("b.Kassa between :pvonkassa and :pbiskassa and b.Tagesabrechnung >= :pvondatum and b.Tagesabrechnung < :pbisdatum "
                          "and ") +
           ohneIndex + QStringLiteral("b.Status >= 1 order by b.Tagesabrechnung, b.ID_Barverkaufspositionen");
}

namespace {

// The columns of DsfinvAbfrage in their order. A line is taken over once by position: a year of lines would
// otherwise look every column up by name many times over.
enum TSpalte {
    sFirma, sKassa, sTagesabrechnung, sTagesabrechnungNummer, sPeriode_bv, sBarverkauf_nr, sPosition_X, sArtikel, sMenge, sPreis, sRabatt, sBarBetrag, sZahlungsart, shashTransactionItems, ssig, sErfassung, sHinweis, sJWSString, sNettoABetrag, sNettoBBetrag, sNettoCBetrag, sNettoDBetrag, sMWSTABetrag, sMWSTBBetrag, sMWSTCBetrag, sMWSTDBetrag, sMwStProzent, sArtikelMwSt, sKundeBruttoNetto, sSeqNoTransaction, sSteuerIDNr, sSteuerID, sKassenbuchBis, sAngNr, sAngestellte, sBenutzer, sAbschlussBedienerID, sAbschlussBediener, sName_AR, sEinheit, sWarengruppe, sName_AG, kSpalten
};
const char* const kSpaltenNamen[kSpalten] = {"Firma", "Kassa", "Tagesabrechnung", "TagesabrechnungNummer", "Periode_bv", "Barverkauf_nr", "Position_X", "Artikel", "Menge", "Preis", "Rabatt", "BarBetrag", "Zahlungsart", "hashTransactionItems", "sig", "Erfassung", "Hinweis", "JWSString", "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag", "MwStProzent", "ArtikelMwSt", "KundeBruttoNetto", "SeqNoTransaction", "SteuerIDNr", "SteuerID", "KassenbuchBis", "AngNr", "Angestellte", "Benutzer", "AbschlussBedienerID", "AbschlussBediener", "Name_AR", "Einheit", "Warengruppe", "Name_AG"};

struct TZeile {
    // Checks once that the reading returns the columns in the order of TSpalte.
    static void PruefeSpalten(const TZeilenLeser& q) {
        for (int i = 0; i < kSpalten; ++i)
            if (i >= q.Spalten() || q.Spaltenname(i).compare(QLatin1String(kSpaltenNamen[i]), Qt::CaseInsensitive) != 0)
                throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(QLatin1String(kSpaltenNamen[i])));
    }
    explicit TZeile(const TZeilenLeser& q) : m_q(q) {}
    // Takes over the line the reading stands on. Its columns are fetched when first asked for: most of them
    // are needed only on the first line of a receipt or a closing.
    void Lesen() {
        m_gelesen.reset();
        // The lines of a closing share its date: it is converted once per closing, and on SQLite compared as
        // the text it is stored as.
        if (Art(sTagesabrechnung) == TZeilenLeser::TArt::Text) {
            const QByteArrayView roh = Utf8(sTagesabrechnung);
            if (m_rohGueltig && !Tagesabrechnung.isNull() && roh == m_datumRoh)
                return;
            m_datumRoh = roh.toByteArray();
            m_rohGueltig = true;
        } else {
            m_rohGueltig = false;
        }
        const QVariant& datum = W(sTagesabrechnung);
        if (Tagesabrechnung.isNull() || datum != m_datumBisher) {
            m_datumBisher = datum;
            Tagesabrechnung = DateTimeFromVariant(datum);
            Erstellung = DsfinvErstellung(Tagesabrechnung);
        }
    }
    const QVariant& W(TSpalte s) const {
        const auto i = static_cast<size_t>(s);
        if (!m_gelesen[i]) {
            m_wert[i] = m_q.Wert(static_cast<int>(s));
            m_gelesen.set(i);
        }
        return m_wert[i];
    }
    QString S(TSpalte s) const { return W(s).toString(); }
    // Numbers straight from the reading: a line asks for a dozen of them.
    double F(TSpalte s) const { return m_gelesen[static_cast<size_t>(s)] ? W(s).toDouble() : m_q.Zahl(static_cast<int>(s)); }
    qint64 I(TSpalte s) const { return m_gelesen[static_cast<size_t>(s)] ? W(s).toLongLong() : m_q.Ganz(static_cast<int>(s)); }
    TZeilenLeser::TArt Art(TSpalte s) const { return m_q.Art(static_cast<int>(s)); }
    QByteArrayView Utf8(TSpalte s) const { return m_q.Utf8(static_cast<int>(s)); }
    bool Null(TSpalte s) const {
        switch (Art(s)) {
        case TZeilenLeser::TArt::Null:
            return true;
        case TZeilenLeser::TArt::Anders:
            return W(s).isNull();
        default:
            return false;
        }
    }

    QDateTime Tagesabrechnung;
    QString Erstellung;  // DsfinvErstellung of Tagesabrechnung

private:
    const TZeilenLeser& m_q;
    mutable std::array<QVariant, kSpalten> m_wert;
    mutable std::bitset<kSpalten> m_gelesen;
    QVariant m_datumBisher;
    QByteArray m_datumRoh;  // the text of m_datumBisher as SQLite keeps it
    bool m_rohGueltig = false;
};

// ---- VAT keys -------------------------------------------------------------------------------------------------

// The key of what is not taxable: the cash movements booked without VAT (deposits, withdrawals, transit).
constexpr const char* kNichtSteuerbar = "5";
// TSE_TA_FEHLER of a transaction the TSE did not record: none was asked, or the one asked failed.
constexpr const char* kOhneTse = "ohne TSE";
constexpr const char* kTseAusgefallen = "TSE ausgefallen";

// The amounts of the VAT files in hundred-thousandths, the files' five decimals: their sums are exact, and a
// receipt's amounts split over its lines add up to the receipt's to the last digit.
qint64 E5(double betrag) { return std::llround(betrag * 1e5); }
double AusE5(qint64 e) { return static_cast<double>(e) / 1e5; }

// Amounts of one VAT key (UST_SCHLUESSEL).
struct TSchluesselBetrag {
    QString Schluessel;
    qint64 Brutto = 0, Netto = 0, Ust = 0;
};

// The entry of `schluessel`, appended in the order the keys first occur.
TSchluesselBetrag& Eintrag(std::vector<TSchluesselBetrag>& v, const QString& schluessel) {
    for (TSchluesselBetrag& e : v)
        if (e.Schluessel == schluessel)
            return e;
    v.push_back({schluessel, 0, 0, 0});
    return v.back();
}

// A receipt while its lines are read: its file header, its number, payment kind and class amounts (which
// every line repeats), and of each line its number, rate, amount, quantity and unit price.
struct TBelegPuffer {
    QByteArray Kopf;
    QVariant Bon;
    int Art = 0;
    double Betrag = 0;    // BarBetrag: what the customer paid
    bool Storno = false;
    bool OhneUst = false;  // KundeBruttoNetto 1: sold to a customer without VAT ("ohne USt.")
    std::array<double, 4> Netto{}, Mwst{};
    struct TPos {
        QVariant Position;
        double Satz = 0;
        double Betrag = 0;  // the line's amount as stored: Preis × Menge less the discount, in cents
        double Menge = 0, Preis = 0, Rabatt = 0;
        qsizetype Ende = 0;  // where its line's fields up to STK_BR end among the receipt's held lines
        double ArtikelSatz = 0;  // ArtikelMwSt: the rate of the article's own class
    };
    std::vector<TPos> Positionen;
};

// The rate a class of a receipt was taxed at. The receipt keeps its VAT by class and its lines by rate: the
// class's rate is the one whose lines make up its amount (gross with gross prices, net with net prices), else,
// as with a class whose lines were taxed at two rates, the rate that gives the class's VAT from its net best.
double KlassenSatz(double netto, double ust, const std::vector<std::pair<double, double>>& saetze) {
    const auto passt = [&](const std::pair<double, double>& s) {
        return std::fabs(s.second - (netto + ust)) < 0.005 || std::fabs(s.second - netto) < 0.005;
    };
    const bool einerPasst = std::any_of(saetze.begin(), saetze.end(), passt);
    double satz = 0, abstand = 0;
    bool gefunden = false;
    for (const auto& s : saetze) {
        if (einerPasst && !passt(s))
            continue;
        const double a = std::fabs(ust - netto * s.first / 100.0);
        if (!gefunden || a < abstand - 1e-9) {
            satz = s.first;
            abstand = a;
            gefunden = true;
        }
    }
    return satz;
}

// `summe` in parts proportional to `gewichte`, adding up to `summe` exactly; where the weights add up to
// `summe` each part is its weight. Without weight the first part takes all.
std::vector<qint64> Verteilen(qint64 summe, const std::vector<qint64>& gewichte) {
    std::vector<qint64> teil(gewichte.size(), 0);
    if (teil.empty())
        return teil;
    long double gesamt = 0;
    for (const qint64 g : gewichte)
        gesamt += static_cast<long double>(g);
    if (gesamt == 0) {
        teil[0] = summe;
        return teil;
    }
    qint64 verteilt = 0;
    for (size_t i = 0; i < gewichte.size(); ++i) {
        teil[i] = std::llround(static_cast<long double>(summe) * gewichte[i] / gesamt);
        verteilt += teil[i];
    }
    // What rounding left over goes, a unit each, to the largest lines.
    std::vector<size_t> reihe(gewichte.size());
    for (size_t i = 0; i < reihe.size(); ++i)
        reihe[i] = i;
    std::stable_sort(reihe.begin(), reihe.end(), [&](size_t a, size_t b) { return std::llabs(gewichte[a]) > std::llabs(gewichte[b]); });
    for (size_t k = 0; verteilt != summe; k = (k + 1) % reihe.size()) {
        const qint64 schritt = verteilt < summe ? 1 : -1;
        teil[reihe[k]] += schritt;
        verteilt += schritt;
    }
    return teil;
}

// A class's VAT with net prices over its lines (net amounts in E5) as the till hands it out: each line is
// charged its net plus the class's VAT up to it less the VAT up to the line before, so the lines of a class
// add up to what it costs; the last line closes on the VAT the receipt stored.
std::vector<qint64> NettoMwstAnteile(qint64 ust, double satz, const std::vector<qint64>& netto) {
    std::vector<qint64> anteil(netto.size(), 0);
    qint64 bisher = 0, vorher = 0;
    for (size_t j = 0; j < netto.size(); ++j) {
        bisher += netto[j];
        const qint64 danach = j + 1 == netto.size() ? ust : E5(MwstAufNetto(satz, AusE5(bisher)));
        anteil[j] = danach - vorher;
        vorher = danach;
    }
    return anteil;
}

// A receipt's VAT by key, and by line: each class under the key of its rate (classes of one rate
// together), then each key's amounts over the lines of that rate: with gross prices each line's gross is its
// amount, with net prices its net with its share of the VAT as the till charged it (NettoMwstAnteile), with
// gross prices sold without VAT its amount made net at its article's rate, and for anything else (an
// inconsistent old receipt) in proportion to their amounts. A key whose rate no line has stands on the first
// line.
struct TBelegSteuern {
    std::vector<TSchluesselBetrag> JeSchluessel;
    std::vector<std::vector<TSchluesselBetrag>> JePosition;
    // STK_BR of each line in thousandths: the unit price as charged. The stored price where the line is
    // charged its amount (gross prices); with net prices the gross that the line's VAT share makes of it.
    std::vector<qint64> Stueckpreis;
    // Lines sold without VAT at gross prices: STK_BR is their price made net at the article's rate.
    std::vector<bool> NettoPreis;
    // The receipt's rounding of the amount to pay to five cents (Rundungsdifferenz): not taxable, a line of
    // its own beside the lines of its classes; zero without one.
    TSchluesselBetrag Rundung{QString::fromLatin1(kNichtSteuerbar), 0, 0, 0};
    // Its VAT by key with the rounding, as the receipt's takings.
    std::vector<TSchluesselBetrag> MitRundung() const {
        std::vector<TSchluesselBetrag> je = JeSchluessel;
        if (Rundung.Brutto != 0) {
            TSchluesselBetrag& e = Eintrag(je, Rundung.Schluessel);
            e.Brutto += Rundung.Brutto;
            e.Netto += Rundung.Netto;
        }
        return je;
    }
};

TBelegSteuern BelegSteuern(const TBelegPuffer& b) {
    TBelegSteuern t;
    std::vector<std::pair<double, double>> saetze;  // rate, the amount of its lines
    for (const TBelegPuffer::TPos& p : b.Positionen) {
        auto it = std::find_if(saetze.begin(), saetze.end(), [&](const auto& s) { return s.first == p.Satz; });
        if (it == saetze.end())
            saetze.emplace_back(p.Satz, p.Betrag);
        else
            it->second += p.Betrag;
    }
    for (size_t k = 0; k < 4; ++k) {
        if (b.Netto[k] == 0 && b.Mwst[k] == 0)
            continue;
        TSchluesselBetrag& e = Eintrag(t.JeSchluessel, DsfinvSteuerschluessel(KlassenSatz(b.Netto[k], b.Mwst[k], saetze)));
        e.Netto += E5(b.Netto[k]);
        e.Ust += E5(b.Mwst[k]);
        e.Brutto += E5(b.Netto[k]) + E5(b.Mwst[k]);
    }
    double klassen = 0;
    for (size_t k = 0; k < 4; ++k)
        klassen += RoundToCents(b.Mwst[k]) + b.Netto[k];
    t.Rundung.Brutto = t.Rundung.Netto = E5(Rundungsdifferenz(b.Betrag, klassen));
    t.JePosition.resize(b.Positionen.size());
    t.NettoPreis.assign(b.Positionen.size(), false);
    for (size_t i = 0; i < b.Positionen.size(); ++i)
        t.JePosition[i].push_back({DsfinvSteuerschluessel(b.Positionen[i].Satz), 0, 0, 0});
    for (const TSchluesselBetrag& e : t.JeSchluessel) {
        std::vector<size_t> zeilen;
        std::vector<qint64> gewichte;
        for (size_t i = 0; i < b.Positionen.size(); ++i)
            if (t.JePosition[i].front().Schluessel == e.Schluessel) {
                zeilen.push_back(i);
                gewichte.push_back(E5(b.Positionen[i].Betrag));
            }
        if (zeilen.empty() && !b.Positionen.empty()) {
            t.JePosition[0].push_back(e);
            continue;
        }
        qint64 zeilensumme = 0;
        for (const qint64 g : gewichte)
            zeilensumme += g;
        if (zeilensumme != e.Brutto && zeilensumme == e.Netto && e.Ust != 0) {
            // Net prices: the lines hold the net, the VAT comes on top.
            const std::vector<qint64> ust = NettoMwstAnteile(e.Ust, b.Positionen[zeilen.front()].Satz, gewichte);
            for (size_t j = 0; j < zeilen.size(); ++j) {
                TSchluesselBetrag& z = t.JePosition[zeilen[j]].front();
                z.Netto = gewichte[j];
                z.Ust = ust[j];
                z.Brutto = gewichte[j] + ust[j];
            }
            continue;
        }
        if (zeilensumme != e.Brutto && b.OhneUst) {
            // Gross prices sold without VAT: each line was charged its gross made net at its article's own rate,
            // at cents, or at five cents where the customer's country rounds every amount so.
            for (const int rappen : {0, 2}) {
                std::vector<qint64> berechnet;
                qint64 summe = 0;
                for (const size_t i : zeilen) {
                    const TBelegPuffer::TPos& p = b.Positionen[i];
                    berechnet.push_back(E5(KassenZeilenbetrag(NetFromGross(Zeilenwert(p.Preis, p.Menge, p.Rabatt), p.ArtikelSatz), 1, 0, rappen)));
                    summe += berechnet.back();
                }
                if (summe == e.Brutto) {
                    gewichte = berechnet;
                    for (const size_t i : zeilen)
                        t.NettoPreis[i] = true;
                    break;
                }
            }
        }
        const std::vector<qint64> brutto = Verteilen(e.Brutto, gewichte), ust = Verteilen(e.Ust, gewichte);
        for (size_t j = 0; j < zeilen.size(); ++j) {
            TSchluesselBetrag& z = t.JePosition[zeilen[j]].front();
            z.Brutto = brutto[j];
            z.Ust = ust[j];
            z.Netto = brutto[j] - ust[j];
        }
    }
    // The unit price as charged: the stored price wherever the line is charged its amount; sold without VAT
    // the stored price made net; else (net prices) the line's gross per unit, or, for a discounted line, the
    // stored price scaled as its gross scales its amount, so the discount stays the discount it was.
    t.Stueckpreis.resize(b.Positionen.size());
    for (size_t i = 0; i < b.Positionen.size(); ++i) {
        const TBelegPuffer::TPos& p = b.Positionen[i];
        qint64 brutto = 0;
        for (const TSchluesselBetrag& e : t.JePosition[i])
            brutto += e.Brutto;
        const qint64 betrag = E5(p.Betrag);
        long double preis = p.Preis;
        if (t.NettoPreis[i])
            preis = NetFromGross(p.Preis, p.ArtikelSatz);
        else if (betrag != brutto && p.Rabatt == 0 && p.Menge != 0)
            preis = static_cast<long double>(brutto) / 1e5L / p.Menge;
        else if (betrag != brutto && betrag != 0)
            preis = static_cast<long double>(p.Preis) * brutto / betrag;
        t.Stueckpreis[i] = std::llround(preis * 1000);
    }
    return t;
}

// The operator of a transaction (BEDIENER_ID, BEDIENER_NAME), which the published layout asks of every one.
struct TDsfinvBediener {
    QString ID, Name;
};

// A cash movement of the cash book (a deposit, withdrawal, opening cash, counting difference, the cash-out of a
// closing) as a transaction of its closing: one line of its business case, paid in cash.
struct TBewegung {
    QString Bon;     // BON_ID: "KB" and the cash book's entry number; the carried-over cash "AB" and Z_NR
    QString Text;    // ARTIKELTEXT: the text of the entry
    QString Typ;     // GV_TYP
    QString Name;    // GV_NAME: a text of the user's that names no published type
    QString Notiz;   // BON_NOTIZ: the document typed with a hand entry
    QString Qr;      // the QR text of its TSE transaction, empty when the TSE did not record it
    QDateTime Zeit;  // when it was booked: its start and end where the TSE did not record it
    QString Prozessdaten;      // an order: the order text the TSE signed (TSE_TA_VORGANGSDATEN)
    TDsfinvBediener Bediener;  // an order: its waiter; otherwise empty, the closing's own row under who closed
    double Satz = 0;           // the rate it was booked at
    TSchluesselBetrag Betrag;  // its key and amounts (E5), income positive
};

// A day closing as its rows give it: firm, till, date and number, the first and last receipt, the firm line,
// the VAT rates and payment kinds of its lines.
struct TAbschluss {
    int Firma = 0;
    int Kassa = 0;
    QDateTime Tagesabrechnung;
    int Nummer = 0;
    QByteArray Kopf;  // Z_KASSE_ID, Z_ERSTELLUNG and Z_NR, encoded
    QString SeqNoTransaction;
    QString SteuerIDNr;
    QString SteuerID;
    TDsfinvBediener Bediener;  // who closed: the operator of its own rows (carried-over cash, aborted receipts)
    QList<double> Saetze;    // ascending
    QList<int> Zahlarten;    // ascending
    // Its sums as SumTagesabrechnung gives them, over every payment kind and over each kind alone, added up
    // while its lines are read.
    TAbrechnungSummen Alle;
    std::array<TAbrechnungSummen, 7> JeArt;
    // Its business cases: the VAT of its receipts (those its sums count) by key.
    std::vector<TSchluesselBetrag> Steuern;
    // The stornos among its receipts, for references.csv.
    struct TVerweis {
        QVariant Bon;
        qint64 Periode = 0, Original = 0;
    };
    std::vector<TVerweis> Stornos;
    // The moment it counted the cash book up to (its date for a closing that kept none).
    QDateTime KassenbuchBis;
    // The cash movements of the cash book that fall into it, the carried-over cash first; their cash.
    std::vector<TBewegung> Bewegungen;
    qint64 BewegungenBar = 0;  // E5
    // Its business cases other than sales, by type and key.
    std::vector<std::pair<QString, TSchluesselBetrag>> Vorfaelle;
    bool NichtSteuerbar = false;  // a movement without VAT (key 5) stands in it
    // The TSE transactions of receipts the till never stored (a save killed or failed while the TSE
    // recorded it), settled as aborted receipts in its time.
    std::vector<TBewegung> Abbrueche;
    // The restaurant's order rounds the TSE recorded, finished within it (tse_bestellungen.h).
    std::vector<TBewegung> Bestellungen;
};

// Adds `e` to the closing's business case `typ` under its key.
void Vorfall(TAbschluss& z, const QString& typ, const TSchluesselBetrag& e) {
    auto it = std::find_if(z.Vorfaelle.begin(), z.Vorfaelle.end(),
                           [&](const auto& v) { return v.first == typ && v.second.Schluessel == e.Schluessel; });
    if (it == z.Vorfaelle.end())
        it = z.Vorfaelle.insert(z.Vorfaelle.end(), {typ, {e.Schluessel, 0, 0, 0}});
    it->second.Brutto += e.Brutto;
    it->second.Netto += e.Netto;
    it->second.Ust += e.Ust;
}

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
            if (r.Null(Spalte(i)))
                continue;
            const double v = r.F(Spalte(i));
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

// ---- Writing ---------------------------------------------------------------------------------------------------

// A file of the export. Its lines are built field by field straight into the Windows-1252 bytes of a large
// buffer: a million lines would otherwise each pass through a list of texts, a joined text and a converted
// copy of it.
class TDateiSchreiber {
public:
    explicit TDateiSchreiber(const QString& pfad) : m_datei(pfad) {
        if (!m_datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fehler();
        m_puffer.reset(new char[static_cast<size_t>(kGroesse)]);  // not cleared: only what was written is read
    }
    // A writer that holds what it is given in memory: the starts of a receipt's lines, held until the receipt
    // is read whole and their unit prices are known.
    TDateiSchreiber() : m_imSpeicher(true) { m_puffer.reset(new char[static_cast<size_t>(kGroesse)]); }
    // How many bytes it holds.
    qsizetype Gehalten() const { return m_gehalten.size() + m_n; }
    QByteArrayView Inhalt() {
        if (m_gehalten.isEmpty())
            return {m_puffer.get(), m_n};
        Leeren();
        return m_gehalten;
    }
    void Verwerfen() {
        m_n = 0;
        m_gehalten.resize(0);
        m_neu = true;
    }
    // Leaves the line open without its end: the next field is the first of another line.
    void Absatz() { m_neu = true; }
    // Goes on with a line whose first fields were encoded before.
    void Fortsetzen(QByteArrayView anfang) {
        Anhaengen(anfang.data(), anfang.size());
        m_neu = false;
    }
    // A whole line of known text (the header).
    void Zeile(const QString& text) {
        m_feld.resize(0);
        AppendWindows1252(m_feld, text);
        Anhaengen(m_feld.constData(), m_feld.size());
        Ende();
    }
    void Feld(QStringView text) {
        Trenner();
        // Most texts are plain ASCII, the same bytes in Windows-1252.
        if (text.size() <= kGroesse - m_n) {
            char* p = m_puffer.get() + m_n;
            bool einfach = true;
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                if (u >= 0x80 || u == u';' || u == u'"' || u == u'\r' || u == u'\n') {
                    einfach = false;
                    break;
                }
                *p++ = static_cast<char>(u);
            }
            if (einfach) {
                m_n += text.size();
                return;
            }
        }
        m_feld.resize(0);
        FeldAnhaengen(m_feld, text);
        Anhaengen(m_feld.constData(), m_feld.size());
    }
    // Text the program itself writes, ASCII without separators or quotes.
    void Ascii(QLatin1StringView text) {
        Trenner();
        Anhaengen(text.data(), text.size());
    }
    // A value as its text (QVariant::toString), so a missing number reads "0".
    void Wert(const QVariant& wert) {
        if (wert.isNull()) {
            Feld(wert.toString());
            return;
        }
        WertOhneNull(wert);
    }
    // A column of the reading as Wert writes it (a missing value empty); whole numbers and plain ASCII texts
    // are taken from the reading as they are.
    void Spalte(const TZeile& r, TSpalte s) {
        switch (r.Art(s)) {
        case TZeilenLeser::TArt::Null:
            Trenner();
            return;
        case TZeilenLeser::TArt::Ganz:
            Ganz(r.I(s));
            return;
        case TZeilenLeser::TArt::Text: {
            const QByteArrayView t = r.Utf8(s);
            if (std::all_of(t.begin(), t.end(), [](char c) { return c >= ' ' && c < 0x7f && c != ';' && c != '"'; })) {
                Trenner();
                Anhaengen(t.data(), t.size());
                return;
            }
            break;
        }
        case TZeilenLeser::TArt::Anders:
            break;
        }
        Wert(r.W(s));
    }
    // A column that may be missing (a left-joined article): empty when it is.
    void WertOderLeer(const QVariant& wert) {
        if (wert.isNull()) {
            Trenner();
            return;
        }
        WertOhneNull(wert);
    }
    void Ganz(qint64 wert) {
        Trenner();
        char puffer[24];
        const auto ende = std::to_chars(puffer, puffer + sizeof puffer, wert).ptr;
        Anhaengen(puffer, ende - puffer);
    }
    // DsfinvBetrag2/3/5.
    void Betrag2(double wert) { Betrag(RoundToCents(wert), 2); }
    // Quantities and unit prices as they are stored, with three decimals.
    void Betrag3(double wert) { Betrag(wert, 3); }
    void Betrag5(double wert) { Betrag(wert, 5); }
    void Leer(int n) {
        for (int i = 0; i < n; ++i)
            Trenner();
    }
    // Fields encoded before (the columns every line of a closing starts with).
    void Felder(const QByteArray& bytes) {
        Trenner();
        Anhaengen(bytes.constData(), bytes.size());
    }
    void Ende() {
        Anhaengen("\r\n", 2);
        m_neu = true;
        if (m_n >= kPuffer)
            Leeren();
    }
    void Roh(const QByteArray& bytes) { Anhaengen(bytes.constData(), bytes.size()); }
    void Schliessen() {
        Leeren();
        if (!m_datei.flush())
            Fehler();
        m_datei.close();
        if (m_datei.error() != QFileDevice::NoError)
            Fehler();
    }

private:
    static constexpr qsizetype kPuffer = 4 << 20;
    static constexpr qsizetype kGroesse = kPuffer + (1 << 16);

    void Trenner() {
        if (!m_neu)
            Anhaengen(";", 1);
        m_neu = false;
    }
    void Betrag(double wert, int stellen) {
        Trenner();
        char puffer[64];
        Anhaengen(puffer, Zahl(puffer, wert, stellen));
    }
    void WertOhneNull(const QVariant& wert) {
        switch (wert.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            Ganz(wert.toLongLong());
            return;
        case QMetaType::QString:
            Feld(*static_cast<const QString*>(wert.constData()));
            return;
        default:
            Feld(wert.toString());
        }
    }
    void Leeren() {
        Schreiben(m_puffer.get(), m_n);
        m_n = 0;
    }
    [[noreturn]] void Fehler() {
        throw EDatencheck(QStringLiteral("Die Datei ") + QFileInfo(m_datei.fileName()).fileName() +
                          QStringLiteral(" kann nicht geschrieben werden: ") + m_datei.errorString());
    }
    QFile m_datei;
    const bool m_imSpeicher = false;
    QByteArray m_gehalten;  // in memory: what left the buffer
    void Schreiben(const char* daten, qsizetype n) {
        if (m_imSpeicher)
            m_gehalten.append(daten, n);
        else if (n > 0 && m_datei.write(daten, n) != n)
            Fehler();
    }
    void Anhaengen(const char* daten, qsizetype n) {
        if (n > kGroesse - m_n) {
            Leeren();
            if (n > kGroesse) {
                Schreiben(daten, n);
                return;
            }
        }
        std::memcpy(m_puffer.get() + m_n, daten, static_cast<size_t>(n));
        m_n += n;
    }
    // The lines gather in a buffer of their own, written out in large pieces once it holds kPuffer bytes.
    std::unique_ptr<char[]> m_puffer;
    qsizetype m_n = 0;
    QByteArray m_feld;  // a text field that needs quoting or other characters than ASCII
    bool m_neu = true;  // no field on the current line yet
};

// The fields given, encoded as a line of the files holds them, for the start of many lines.
QByteArray Felder(std::initializer_list<QStringView> felder) {
    QByteArray out;
    bool erstes = true;
    for (const QStringView f : felder) {
        if (!erstes)
            out += ';';
        erstes = false;
        FeldAnhaengen(out, f);
    }
    return out;
}

// ---- Row writers ------------------------------------------------------------------------------------------------

class TZeilenschreiber {
public:
    TZeilenschreiber(const TDsfinvAuftrag& a, const QString& firmaUid)
        : m_a(a), m_kasse(a.KassenID.trimmed()), m_uid(firmaUid.trimmed()), m_marke(DsfinvMarke(a.Kasse)) {}

    // The fields every line of a closing starts with: Z_KASSE_ID, Z_ERSTELLUNG, Z_NR.
    QByteArray Kopf(const QString& erstellung, qint64 nummer) const {
        return Felder({m_kasse, erstellung, QString::number(nummer)});
    }

    // ---- The files of the lines and receipts: the reading positioned on a line (the first of its receipt).

    // A line's fields up to its unit price, into the receipt's held lines (Positionen writes them out with the
    // unit price once the receipt is read whole). A storno's lines are marked P_STORNO.
    void Position(TDateiSchreiber& d, const TZeile& r, const QByteArray& kopf, bool storno) const {
        d.Felder(kopf);
        d.Spalte(r, sBarverkauf_nr);
        d.Spalte(r, sPosition_X);
        d.Leer(1);
        d.Spalte(r, sName_AR);
        d.Ascii(QLatin1StringView("1"));
        d.Ascii(QLatin1StringView("Umsatz"));
        d.Leer(2);
        d.Ascii(storno ? QLatin1StringView("1") : QLatin1StringView("0"));
        d.Ascii(QLatin1StringView("0"));
        d.Spalte(r, sArtikel);
        d.Leer(1);
        d.Spalte(r, sWarengruppe);
        d.Spalte(r, sName_AG);
        d.Betrag3(r.F(sMenge));
        d.Leer(1);
        d.Spalte(r, sEinheit);
        d.Absatz();
    }
    // The receipt's lines held by Position, each with its unit price as charged (STK_BR).
    static void Positionen(TDateiSchreiber& d, TDateiSchreiber& gehalten, const TBelegPuffer& b, const TBelegSteuern& t) {
        const QByteArrayView alle = gehalten.Inhalt();
        qsizetype von = 0;
        for (size_t i = 0; i < b.Positionen.size(); ++i) {
            d.Fortsetzen(alle.sliced(von, b.Positionen[i].Ende - von));
            von = b.Positionen[i].Ende;
            d.Betrag3(static_cast<double>(t.Stueckpreis[i]) / 1000.0);
            d.Ende();
        }
        gehalten.Verwerfen();
    }
    // Who sold or served a receipt: the employee its rows name (the retail till's "keine Angabe" names none),
    // else the program user who stored it.
    static TDsfinvBediener BelegBediener(const TZeile& r) {
        const QString name = r.S(sAngestellte).trimmed();
        if (!name.isEmpty() && name != QLatin1String("keine Angabe")) {
            const QVariant& nr = r.W(sAngNr);
            return {!nr.isNull() && nr.toLongLong() >= 0 ? nr.toString() : name, name};
        }
        const QString benutzer = r.S(sBenutzer).trimmed();
        return {benutzer, benutzer};
    }
    static void Bediener(TDateiSchreiber& d, const TDsfinvBediener& b, const TDsfinvBediener& sonst) {
        const TDsfinvBediener& wer = b.Name.isEmpty() ? sonst : b;
        d.Feld(wer.ID.left(50));
        d.Feld(wer.Name.left(50));
    }
    void Transaktion(TDateiSchreiber& d, const TZeile& r, const QByteArray& kopf, const TDsfinvBediener& abschliesser) const {
        d.Felder(kopf);
        d.Spalte(r, sBarverkauf_nr);
        d.Ascii(QLatin1StringView("Beleg"));
        d.Leer(1);
        d.Ascii(QLatin1StringView("1"));
        d.Ascii(StornoVon(r) ? QLatin1StringView("1") : QLatin1StringView("0"));
        // The times of the receipt's TSE transaction, written as the closing's time is. A receipt the TSE did not
        // record has its own: those stored when its TSE failed, else its save time.
        const QString start = DsfinvZeitpunkt(r.S(shashTransactionItems)), ende = DsfinvZeitpunkt(r.S(ssig));
        QString eigene;
        if (start.isEmpty() || ende.isEmpty()) {
            const QDateTime erfassung = DateTimeFromVariant(r.W(sErfassung));
            if (erfassung.isValid())
                eigene = DsfinvErstellung(erfassung);
        }
        d.Feld(start.isEmpty() ? eigene : start);
        d.Feld(ende.isEmpty() ? eigene : ende);
        Bediener(d, BelegBediener(r), abschliesser);
        d.Betrag2(r.F(sBarBetrag));
        d.Leer(9);
        d.Ende();
    }
    // The end of a VAT line: the key, then gross, net and VAT with five decimals.
    static void Steuerbetraege(TDateiSchreiber& d, const TSchluesselBetrag& e) {
        d.Feld(e.Schluessel);
        d.Betrag5(AusE5(e.Brutto));
        d.Betrag5(AusE5(e.Netto));
        d.Betrag5(AusE5(e.Ust));
        d.Ende();
    }
    // One line per VAT key with a net amount; returns how many.
    static int TransaktionUst(TDateiSchreiber& d, const TBelegPuffer& b, const TBelegSteuern& t) {
        int n = 0;
        for (const TSchluesselBetrag& e : t.MitRundung()) {
            if (e.Netto == 0)
                continue;
            d.Felder(b.Kopf);
            d.Wert(b.Bon);
            Steuerbetraege(d, e);
            ++n;
        }
        return n;
    }
    // The VAT of each line by key; returns how many lines.
    static int PositionenUst(TDateiSchreiber& d, const TBelegPuffer& b, const TBelegSteuern& t) {
        int n = 0;
        for (size_t i = 0; i < b.Positionen.size(); ++i)
            for (const TSchluesselBetrag& e : t.JePosition[i]) {
                d.Felder(b.Kopf);
                d.Wert(b.Bon);
                d.Wert(b.Positionen[i].Position);
                Steuerbetraege(d, e);
                ++n;
            }
        return n;
    }
    // The receipt's rounding to five cents as its last line: one of the amount, not taxable, a receipt
    // discount ("Rabatt") where it lowers what the customer pays or is paid back, else a surcharge
    // ("Aufschlag"); a storno's is marked like its other lines. Its line in lines.csv and its VAT in
    // lines_vat.csv; each returns the lines written (0 or 1).
    static int Rundungszeile(TDateiSchreiber& l, const TBelegPuffer& b, const TBelegSteuern& t) {
        if (t.Rundung.Brutto == 0)
            return 0;
        const bool senkt = (b.Betrag >= 0) == (t.Rundung.Brutto < 0);
        l.Felder(b.Kopf);
        l.Wert(b.Bon);
        l.Feld(Rundungsposition(b));
        l.Leer(1);
        l.Ascii(QLatin1StringView("Rundungsdifferenz"));
        l.Ascii(QLatin1StringView("1"));
        l.Ascii(senkt ? QLatin1StringView("Rabatt") : QLatin1StringView("Aufschlag"));
        l.Leer(2);
        l.Ascii(b.Storno ? QLatin1StringView("1") : QLatin1StringView("0"));
        l.Ascii(QLatin1StringView("0"));
        l.Leer(4);
        l.Betrag3(1);
        l.Leer(2);
        l.Betrag3(AusE5(t.Rundung.Brutto));
        l.Ende();
        return 1;
    }
    static int RundungszeileUst(TDateiSchreiber& lv, const TBelegPuffer& b, const TBelegSteuern& t) {
        if (t.Rundung.Brutto == 0)
            return 0;
        lv.Felder(b.Kopf);
        lv.Wert(b.Bon);
        lv.Feld(Rundungsposition(b));
        Steuerbetraege(lv, t.Rundung);
        return 1;
    }
    // The reference of a storno to the receipt it cancels: in the closing `ziel` (its creation and number),
    // or only by its number when that receipt is no longer there.
    void Verweis(TDateiSchreiber& d, const TAbschluss& z, const TAbschluss::TVerweis& v, const QDateTime& ziel, qint64 zielNummer) const {
        d.Felder(z.Kopf);
        d.Wert(v.Bon);
        d.Leer(1);
        d.Ascii(QLatin1StringView("Transaktion"));
        d.Leer(1);
        if (ziel.isValid()) {
            d.Feld(DsfinvErstellung(ziel));
            d.Feld(m_kasse);
            d.Ganz(zielNummer);
        } else {
            d.Leer(3);
        }
        d.Ganz(v.Original);
        d.Ende();
    }
    void Zahlung(TDateiSchreiber& d, const TZeile& r, const QByteArray& kopf) const {
        const int art = Zahlart(static_cast<int>(r.I(sZahlungsart)));
        const double betrag = r.F(sBarBetrag);
        d.Felder(kopf);
        d.Spalte(r, sBarverkauf_nr);
        d.Feld(DsfinvZahlartTyp(art));
        d.Feld(DsfinvZahlartName(art));
        d.Ascii(QLatin1StringView("EUR"));
        d.Betrag2(betrag);
        d.Betrag2(betrag);
        d.Ende();
    }
    // The TSE fields of the receipt's QR text "V0;client;type;data;transaction;counter;start;end;…;signature;…".
    // Without one, `fehler` says why under TSE_TA_FEHLER. TSE_ID names the till's TSE as tse.csv does in
    // every closing, also where it recorded nothing: index.xml declares it a key of Stamm_TSE, and an empty
    // key would point nowhere.
    // `prozessdaten`: the process data the TSE signed where the QR text leaves them out (an order's text).
    static void TransaktionTse(TDateiSchreiber& d, const QVariant& bon, const QString& qr, const QByteArray& kopf,
                               QLatin1StringView fehler = QLatin1StringView(kOhneTse), const QString& prozessdaten = QString()) {
        d.Felder(kopf);
        d.Wert(bon);
        if (qr.size() > 20) {
            const QStringView text = QStringView(qr).trimmed();
            std::array<QStringView, 11> t{};
            qsizetype n = 0;
            for (const QStringView teil : text.tokenize(u';')) {
                if (n >= static_cast<qsizetype>(t.size()))
                    break;
                t[static_cast<size_t>(n++)] = teil;
            }
            // TSE_ID is the till's TSE as tse.csv names it; the QR text's client id is the till (Z_KASSE_ID).
            d.Ascii(QLatin1StringView("1"));
            for (size_t i : {4, 6, 7, 2, 5, 10})
                d.Feld(t[i].trimmed());
            d.Leer(1);
            // The process data the TSE signed.
            if (prozessdaten.isEmpty())
                d.Feld(t[3].trimmed());
            else
                d.Feld(prozessdaten);
        } else {
            d.Ascii(QLatin1StringView("1"));
            d.Leer(6);
            d.Ascii(fehler);
            d.Leer(1);
        }
        d.Ende();
    }
    // Why a receipt has no TSE data: stored while its TSE failed (it then carries its own times), or recorded
    // without a TSE at all.
    static QLatin1StringView OhneTseGrund(const TZeile& r) {
        return QLatin1StringView(r.S(shashTransactionItems).trimmed().isEmpty() ? kOhneTse : kTseAusgefallen);
    }

    // ---- The files of the closings.

    void Kassenabschluss(TDateiSchreiber& d, const TAbschluss& z) const {
        const QStringList f = Firmenfelder(z);
        d.Felder(z.Kopf);
        d.Feld(z.Tagesabrechnung.toString(QStringLiteral("yyyy-MM-dd")));
        d.Ascii(QLatin1StringView("2.0"));
        const auto [plz, ort] = PlzOrt(f);
        for (const QString& s : {z.SeqNoTransaction, z.SteuerIDNr, f.value(0), f.value(1), plz, ort, f.value(4), QString(), m_uid})
            d.Feld(s);
        d.Betrag2(Summe(z, -1).Gesamtbetrag + AusE5(z.BewegungenBar));
        d.Betrag2(Bar(z));
        d.Ende();
    }
    void Standort(TDateiSchreiber& d, const TAbschluss& z) const {
        const QStringList f = Firmenfelder(z);
        d.Felder(z.Kopf);
        const auto [plz, ort] = PlzOrt(f);
        for (const QString& s : {f.value(0), f.value(1), plz, ort, f.value(4), f.isEmpty() ? QString() : m_uid})
            d.Feld(s);
        d.Ende();
    }
    void Kasse(TDateiSchreiber& d, const TAbschluss& z) const {
        const QStringList f = Firmenfelder(z);
        d.Felder(z.Kopf);
        if (f.isEmpty()) {
            d.Leer(7);
        } else {
            for (const QString& s : {m_marke, QStringLiteral("KASSE"), f.value(6), m_marke, ProgramVersion(), QStringLiteral("EUR"), QString()})
                d.Feld(s);
        }
        d.Ende();
    }
    int Steuersaetze(TDateiSchreiber& d, const TAbschluss& z) const {
        if (z.NichtSteuerbar) {
            d.Felder(z.Kopf);
            d.Ascii(QLatin1StringView(kNichtSteuerbar));
            d.Betrag2(0);
            d.Ascii(QLatin1StringView("Nicht Steuerbar"));
            d.Ende();
        }
        for (const double satz : z.Saetze) {
            const QString schluessel = DsfinvSteuerschluessel(satz), text = DsfinvSteuerbeschreibung(satz);
            // A rate without a key keeps its columns: key and description stay empty, the rate stands under
            // UST_SATZ.
            d.Felder(z.Kopf);
            d.Feld(schluessel);
            d.Betrag2(satz);
            d.Feld(text);
            d.Ende();
        }
        return static_cast<int>(z.Saetze.size()) + (z.NichtSteuerbar ? 1 : 0);
    }
    void Tse(TDateiSchreiber& d, const TAbschluss& z) const {
        // Key and certificate are Base64 texts: their line breaks belong to no value, and inside a field they
        // would break the line.
        QString zertifikat = m_a.Zertifikat;
        zertifikat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        QString schluessel = m_a.PublicKey;
        schluessel.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        d.Felder(z.Kopf);
        for (const QString& s : {QStringLiteral("1"), m_a.Seriennummer.trimmed(), m_a.Algorithmus.trimmed(), QStringLiteral("unixTime"),
                                 QStringLiteral("UTF-8"), schluessel.trimmed(), zertifikat.left(1000).trimmed(),
                                 zertifikat.mid(1000, 1000).trimmed()})
            d.Feld(s);
        d.Ende();
    }
    static int Geschaeftsvorfaelle(TDateiSchreiber& d, const TAbschluss& z) {
        int n = 0;
        const auto zeile = [&](const QString& typ, const TSchluesselBetrag& e) {
            if (e.Netto == 0 && e.Brutto == 0)
                return;
            d.Felder(z.Kopf);
            d.Feld(typ);
            d.Leer(2);
            Steuerbetraege(d, e);
            ++n;
        };
        for (const TSchluesselBetrag& e : z.Steuern)
            if (e.Netto != 0)
                zeile(QStringLiteral("Umsatz"), e);
        for (const auto& [typ, e] : z.Vorfaelle)
            zeile(typ, e);
        return n;
    }

    // ---- A cash movement: its receipt, line, VAT, payment and TSE data (TransaktionTse), as a receipt's.
    void BewegungTransaktion(TDateiSchreiber& t, const TAbschluss& z, const TBewegung& b) const {
        t.Felder(z.Kopf);
        t.Feld(b.Bon);
        t.Ascii(QLatin1StringView("Beleg"));
        t.Leer(1);
        t.Ascii(QLatin1StringView("1"));
        t.Ascii(QLatin1StringView("0"));
        const QStringList qr = b.Qr.split(QLatin1Char(';'));
        const QString gebucht = b.Zeit.isValid() ? DsfinvErstellung(b.Zeit) : QString();
        t.Feld(b.Qr.size() > 20 ? DsfinvZeitpunkt(qr.value(6)) : gebucht);
        t.Feld(b.Qr.size() > 20 ? DsfinvZeitpunkt(qr.value(7)) : gebucht);
        Bediener(t, {}, z.Bediener);  // the closing's own row: who closed
        t.Betrag2(AusE5(b.Betrag.Brutto));
        t.Leer(8);
        t.Feld(b.Notiz);
        t.Ende();
    }
    static void BewegungPosition(TDateiSchreiber& l, const TAbschluss& z, const TBewegung& b) {
        l.Felder(z.Kopf);
        l.Feld(b.Bon);
        l.Ascii(QLatin1StringView("1"));
        l.Leer(1);
        l.Feld(b.Text);
        l.Ascii(QLatin1StringView("1"));
        l.Feld(b.Typ);
        l.Feld(b.Name);
        l.Leer(1);
        l.Ascii(QLatin1StringView("0"));
        l.Ascii(QLatin1StringView("0"));
        l.Leer(4);
        l.Betrag3(1);
        l.Leer(2);
        l.Betrag3(AusE5(b.Betrag.Brutto));
        l.Ende();
    }
    static void BewegungPositionUst(TDateiSchreiber& lv, const TAbschluss& z, const TBewegung& b) {
        lv.Felder(z.Kopf);
        lv.Feld(b.Bon);
        lv.Ascii(QLatin1StringView("1"));
        Steuerbetraege(lv, b.Betrag);
    }
    static void BewegungTransaktionUst(TDateiSchreiber& tv, const TAbschluss& z, const TBewegung& b) {
        tv.Felder(z.Kopf);
        tv.Feld(b.Bon);
        Steuerbetraege(tv, b.Betrag);
    }
    static void BewegungZahlung(TDateiSchreiber& p, const TAbschluss& z, const TBewegung& b) {
        const double betrag = AusE5(b.Betrag.Brutto);
        p.Felder(z.Kopf);
        p.Feld(b.Bon);
        p.Feld(DsfinvZahlartTyp(0));
        p.Feld(DsfinvZahlartName(0));
        p.Ascii(QLatin1StringView("EUR"));
        p.Betrag2(betrag);
        p.Betrag2(betrag);
        p.Ende();
    }

    // ---- A transaction without amount, lines or payment, with the TSE transaction that explains it
    // (TransaktionTse): an aborted receipt (tse_journal.h, "AVBelegabbruch", the closing's own row under who
    // closed) or an order round of the restaurant (tse_bestellungen.h, "AVBestellung" under its waiter: an order
    // is no sale, the receipt that settles the table carries those).
    void OhneBetrag(TDateiSchreiber& t, const TAbschluss& z, const TBewegung& b, QLatin1StringView typ,
                    const TDsfinvBediener& bediener) const {
        t.Felder(z.Kopf);
        t.Feld(b.Bon);
        t.Ascii(typ);
        t.Leer(1);
        t.Ascii(QLatin1StringView("1"));
        t.Ascii(QLatin1StringView("0"));
        const QStringList qr = b.Qr.split(QLatin1Char(';'));
        t.Feld(DsfinvZeitpunkt(qr.value(6)));
        t.Feld(DsfinvZeitpunkt(qr.value(7)));
        Bediener(t, bediener, z.Bediener);
        t.Betrag2(0);
        t.Leer(8);
        t.Feld(b.Notiz);
        t.Ende();
    }

    // The price finding of the receipt's lines whose amount (lines_vat.csv) is not MENGE × STK_BR: the
    // difference, a discount where it lowers the line (the line's discount), else an extra amount (a unit
    // price that cents round up), under the line's key with its VAT in proportion; returns how many lines.
    static int Preisfindung(TDateiSchreiber& d, const TBelegPuffer& b, const TBelegSteuern& t) {
        int n = 0;
        for (size_t i = 0; i < b.Positionen.size(); ++i) {
            qint64 brutto = 0, ust = 0;
            for (const TSchluesselBetrag& e : t.JePosition[i]) {
                brutto += e.Brutto;
                ust += e.Ust;
            }
            // MENGE × STK_BR as lines.csv writes them (three decimals each), in millionths.
            const qint64 basis = std::llround(b.Positionen[i].Menge * 1000) * t.Stueckpreis[i];
            // In millionths: the product of two amounts of three decimals.
            const qint64 differenz = std::llround(static_cast<double>(brutto * 10 - basis) / 10.0);
            if (differenz == 0)
                continue;
            const qint64 dUst = brutto == 0 ? 0 : std::llround(static_cast<long double>(differenz) * ust / brutto);
            const bool senkt = (basis >= 0) == (differenz < 0);
            d.Felder(b.Kopf);
            d.Wert(b.Bon);
            d.Wert(b.Positionen[i].Position);
            d.Ascii(senkt ? QLatin1StringView("discount") : QLatin1StringView("extra_amount"));
            Steuerbetraege(d, {t.JePosition[i].front().Schluessel, differenz, differenz - dUst, dUst});
            ++n;
        }
        return n;
    }
    int Zahlarten(TDateiSchreiber& d, const TAbschluss& z) const {
        QList<int> arten = z.Zahlarten;
        if (!z.Bewegungen.empty() && !arten.contains(0))
            arten.prepend(0);
        for (const int art : arten) {
            d.Felder(z.Kopf);
            d.Feld(DsfinvZahlartTyp(art));
            d.Feld(DsfinvZahlartName(art));
            d.Betrag2(art == 0 ? Bar(z) : Summe(z, art).Gesamtbetrag);
            d.Ende();
        }
        return static_cast<int>(arten.size());
    }
    // The cash of the closing in its one currency: the cash payments of its receipts and its cash movements,
    // the carried-over cash among them, which is the cash the Z report shows.
    void Waehrung(TDateiSchreiber& d, const TAbschluss& z) const {
        d.Felder(z.Kopf);
        d.Ascii(QLatin1StringView("EUR"));
        d.Betrag2(Bar(z));
        d.Ende();
    }
    double Bar(const TAbschluss& z) const {
        double bar = AusE5(z.BewegungenBar);
        for (int art = 0; art < static_cast<int>(z.JeArt.size()); ++art)
            if (IstBarzahlung(m_a.Kasse, art))
                bar += Summe(z, art).Gesamtbetrag;
        return RoundToCents(bar);
    }
    // The payment kind a receipt stands under in the payment files: a kind paid in cash (the shop's credit
    // note) is cash, as its TSE record, the cash book and the Z report count it.
    int Zahlart(int art) const { return IstBarzahlung(m_a.Kasse, art) ? 0 : art; }

    // The receipt a storno cancels: the storno writes "Storno von Barverkauf Nr. " and that receipt's number
    // into every row of its receipt (in the cancelled receipt's period). 0 for any other receipt.
    static qint64 StornoVon(const TZeile& r) {
        // Most lines hold no note, or one that is not a storno's: read without a text.
        switch (r.Art(sHinweis)) {
        case TZeilenLeser::TArt::Null:
            return 0;
        case TZeilenLeser::TArt::Text:
            if (!r.Utf8(sHinweis).startsWith(QByteArrayView("Storno von Barverkauf Nr. ")))
                return 0;
            break;
        default:
            break;
        }
        const QVariant& hinweis = r.W(sHinweis);
        const QString text = hinweis.typeId() == QMetaType::QString ? *static_cast<const QString*>(hinweis.constData()) : hinweis.toString();
        if (!text.startsWith(kStornoHinweis))
            return 0;
        bool ok = false;
        const qint64 nr = QStringView(text).sliced(kStornoHinweis.size()).trimmed().toLongLong(&ok);
        return ok && nr > 0 ? nr : 0;
    }

private:
    // POS_ZEILE of a receipt's rounding line: after its last line.
    static QString Rundungsposition(const TBelegPuffer& b) {
        qint64 letzte = 0;
        for (const TBelegPuffer::TPos& p : b.Positionen)
            letzte = std::max(letzte, p.Position.toLongLong());
        return QString::number(letzte + 1);
    }

    inline static const QString kStornoHinweis = QStringLiteral("Storno von Barverkauf Nr. ");

    // Postcode and place of the firm line: the line keeps the till's "PLZ Ort" in its place field (its own
    // postcode field is empty), so a leading postcode of four or five digits is taken apart from the place.
    static std::pair<QString, QString> PlzOrt(const QStringList& f) {
        const QString plz = f.value(2), ort = f.value(3);
        if (!plz.isEmpty())
            return {plz, ort};
        static const QRegularExpression muster(QStringLiteral("^(?:[A-Za-z]{1,2}-)?(\\d{4,5})\\s+(\\S.*)$"));
        const QRegularExpressionMatch m = muster.match(ort);
        if (!m.hasMatch())
            return {QString(), ort};
        return {m.captured(1), m.captured(2).trimmed()};
    }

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
    const QString m_marke;
};

// ---- The index ---------------------------------------------------------------------------------------------------

// Columns holding amounts and quantities, with their decimals.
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
        {QStringLiteral("ZI_BASISPREIS_UST"), 5}, {QStringLiteral("POS_BRUTTO"), 5}, {QStringLiteral("POS_NETTO"), 5},
        {QStringLiteral("POS_UST"), 5},
    };
    return s.value(spalte, -1);
}

// Whole numbers: closing numbers, the TSE's numbers and counters, keys and the 0/1 flags.
bool Ganzzahl(const QString& spalte) {
    static const QSet<QString> s{QStringLiteral("Z_NR"),      QStringLiteral("REF_Z_NR"),   QStringLiteral("TSE_ID"),
                                 QStringLiteral("TSE_TANR"),  QStringLiteral("TSE_TA_SIGZ"), QStringLiteral("BON_STORNO"),
                                 QStringLiteral("INHAUS"),    QStringLiteral("P_STORNO"),   QStringLiteral("AGENTUR_ID"),
                                 QStringLiteral("UST_SCHLUESSEL"), QStringLiteral("ZI_UST_SCHLUESSEL"),
                                 QStringLiteral("KEINE_UST_ZUORDNUNG")};
    return s.contains(spalte);
}

// Points in time with their format: the closing's creation, the receipt's start and end, a reference's date
// (as the files write them, local time); the booking day.
QString Datumsformat(const QString& spalte) {
    if (spalte == QLatin1String("Z_BUCHUNGSTAG"))
        return QStringLiteral("YYYY-MM-DD");
    if (spalte == QLatin1String("Z_ERSTELLUNG") || spalte == QLatin1String("BON_START") || spalte == QLatin1String("BON_ENDE") ||
        spalte == QLatin1String("REF_DATUM"))
        return QStringLiteral("YYYY-MM-DD\"T\"hh:mm:ss");
    return QString();
}

// Each file as the published index names and keys it: its table name, a description, how many of its first
// columns make its primary key, and whether it hangs off a receipt (Bonkopf) or a receipt line (Bonpos).
struct TIndexTabelle {
    const char* Datei;
    const char* Name;
    const char* Beschreibung;
    int Schluessel;
    bool AmBeleg, AnPosition;
};
const TIndexTabelle kIndex[] = {
    {"lines.csv", "Bonpos", "Bonpositionen", 5, true, false},
    {"lines_vat.csv", "Bonpos_USt", "Bonpositionen: Umsatzsteuer", 6, true, true},
    {"itemamounts.csv", "Bonpos_Preisfindung", "Bonpositionen: Preisfindung", 7, true, true},
    {"subitems.csv", "Bonpos_Zusatzinfo", "Bonpositionen: Zusatzinformationen", 6, true, true},
    {"transactions.csv", "Bonkopf", "Bonkopf", 4, false, false},
    {"transactions_vat.csv", "Bonkopf_USt", "Bonkopf: Umsatzsteuer", 5, true, false},
    {"allocation_groups.csv", "Bonkopf_AbrKreis", "Bonkopf: Abrechnungskreis", 5, true, false},
    {"datapayment.csv", "Bonkopf_Zahlarten", "Bonkopf: Zahlarten", 7, true, false},
    {"references.csv", "Bon_Referenzen", "Bonreferenzen", 4, true, false},
    {"transactions_tse.csv", "TSE_Transaktionen", "TSE-Transaktionen", 6, true, false},
    {"cashpointclosing.csv", "Stamm_Abschluss", "Stammdaten: Kassenabschluss", 3, false, false},
    {"location.csv", "Stamm_Orte", "Stammdaten: Orte", 3, false, false},
    {"cashregister.csv", "Stamm_Kassen", "Stammdaten: Kassen", 3, false, false},
    {"slaves.csv", "Stamm_Terminals", "Stammdaten: Terminals", 4, false, false},
    {"pa.csv", "Stamm_Agenturen", "Stammdaten: Agenturen", 1, false, false},
    {"vat.csv", "Stamm_USt", "Stammdaten: Umsatzsteuer", 4, false, false},
    {"tse.csv", "Stamm_TSE", "Stammdaten: TSE", 4, false, false},
    {"businesscases.csv", "Z_GV_Typ", "Kassenabschluss: Geschäftsvorfälle", 7, false, false},
    {"payment.csv", "Z_Zahlart", "Kassenabschluss: Zahlarten", 5, false, false},
    {"cash_per_currency.csv", "Z_Waehrungen", "Kassenabschluss: Bargeld je Währung", 4, false, false},
};

const TIndexTabelle& IndexTabelle(const QString& datei) {
    for (const TIndexTabelle& t : kIndex)
        if (datei == QLatin1String(t.Datei))
            return t;
    throw EDatencheck(QStringLiteral("Die Datei ") + datei + QStringLiteral(" fehlt im Index."));
}

void Spalte(QXmlStreamWriter& w, const QString& spalte, bool schluessel) {
    w.writeStartElement(schluessel ? QStringLiteral("VariablePrimaryKey") : QStringLiteral("VariableColumn"));
    w.writeTextElement(QStringLiteral("Name"), spalte);
    const int stellen = Nachkommastellen(spalte);
    const QString format = Datumsformat(spalte);
    if (stellen >= 0) {
        w.writeStartElement(QStringLiteral("Numeric"));
        w.writeTextElement(QStringLiteral("Accuracy"), QString::number(stellen));
        w.writeEndElement();
    } else if (Ganzzahl(spalte)) {
        w.writeEmptyElement(QStringLiteral("Numeric"));
    } else if (!format.isEmpty()) {
        w.writeStartElement(QStringLiteral("Date"));
        w.writeTextElement(QStringLiteral("Format"), format);
        w.writeEndElement();
    } else {
        w.writeEmptyElement(QStringLiteral("AlphaNumeric"));
    }
    w.writeEndElement();
}

void Fremdschluessel(QXmlStreamWriter& w, const QStringList& spalten, const char* tabelle) {
    w.writeStartElement(QStringLiteral("ForeignKey"));
    for (const QString& s : spalten)
        w.writeTextElement(QStringLiteral("Name"), s);
    w.writeTextElement(QStringLiteral("References"), QLatin1String(tabelle));
    w.writeEndElement();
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
        const TIndexTabelle& t = IndexTabelle(d.Name);
        w.writeStartElement(QStringLiteral("Table"));
        w.writeTextElement(QStringLiteral("URL"), d.Name);
        w.writeTextElement(QStringLiteral("Name"), QLatin1String(t.Name));
        w.writeTextElement(QStringLiteral("Description"), QString::fromUtf8(t.Beschreibung));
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
        const QStringList spalten = d.Kopf.split(QLatin1Char(';'));
        for (int i = 0; i < spalten.size(); ++i)
            Spalte(w, spalten.at(i), i < t.Schluessel);
        // Every file of a closing refers to the closing, the files of a receipt to the receipt, those of a
        // receipt line to the line.
        const QStringList abschluss{QStringLiteral("Z_KASSE_ID"), QStringLiteral("Z_ERSTELLUNG"), QStringLiteral("Z_NR")};
        if (spalten.mid(0, 3) == abschluss && d.Name != QLatin1String("cashpointclosing.csv"))
            Fremdschluessel(w, abschluss, "Stamm_Abschluss");
        if (t.AmBeleg)
            Fremdschluessel(w, abschluss + QStringList{QStringLiteral("BON_ID")}, "Bonkopf");
        if (t.AnPosition)
            Fremdschluessel(w, abschluss + QStringList{QStringLiteral("BON_ID"), QStringLiteral("POS_ZEILE")}, "Bonpos");
        if (d.Name == QLatin1String("transactions_tse.csv"))
            Fremdschluessel(w, abschluss + QStringList{QStringLiteral("TSE_ID")}, "Stamm_TSE");
        w.writeEndElement();  // VariableLength
        w.writeEndElement();  // Table
    }
    w.writeEndElement();  // Media
    w.writeEndElement();  // DataSet
    w.writeEndDocument();
    return out;
}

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
QString DsfinvBetrag3(double betrag) { return Zahl(betrag, 3); }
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

QString DsfinvMarke(TAbrechnungsKasse kasse) {
    return kasse == TAbrechnungsKasse::Gastro ? QStringLiteral("Corvel-Gastro") : QStringLiteral("Brontel");
}

namespace {
// The VAT keys of the file set by rate in tenths of a percent, with their descriptions: the rates of today and
// the general and reduced rates of the second half of 2020.
struct TSteuerschluessel {
    qint64 Zehntel;
    const char* Schluessel;
    const char* Text;
};
const TSteuerschluessel kSteuerschluessel[] = {
    {190, "1", "Allgemeiner Steuersatz"}, {70, "2", "Ermäßigter Steuersatz "}, {107, "3", "Durchschnittsatz "},
    {55, "4", "Durchschnittsatz "},       {0, "6", "Umsatzsteuerfrei"},       {160, "11", "Historischer allgemeiner Steuersatz"},
    {50, "12", "Historischer ermäßigter Steuersatz"},
};
const TSteuerschluessel* Steuerschluessel(double satz) {
    const qint64 zehntel = std::llround(satz * 10);
    for (const TSteuerschluessel& s : kSteuerschluessel)
        if (s.Zehntel == zehntel)
            return &s;
    return nullptr;
}
} // namespace

QString DsfinvSteuerschluessel(double satz) {
    const TSteuerschluessel* s = Steuerschluessel(satz);
    return s ? QString::fromLatin1(s->Schluessel) : QString();
}

QString DsfinvSteuerbeschreibung(double satz) {
    const TSteuerschluessel* s = Steuerschluessel(satz);
    return s ? QString::fromUtf8(s->Text) : QString();
}

QString DsfinvAndereKasse(int kassa) {
    return QStringLiteral("Die Tagesabrechnungen der Kassa %1 können nur an der Kassa %1 exportiert werden!").arg(kassa);
}

int DsfinvKassenFilter(const QString& filter, int kassa) {
    bool zahl = false;
    const int gefiltert = filter.trimmed().toInt(&zahl);
    return zahl ? gefiltert : kassa;
}

namespace {

// "YYYY-MM-DDTHH:MM:SS" of a time counted in seconds since 1970 without zone; empty for a year the four digits
// do not hold.
QString OhneZone(qint64 sekunden) {
    const qint64 tage = sekunden >= 0 ? sekunden / 86400 : (sekunden - 86399) / 86400;
    const qint64 rest = sekunden - tage * 86400;
    int jahr = 0, monat = 0, tag = 0;
    QDate::fromJulianDay(tage + 2440588).getDate(&jahr, &monat, &tag);
    if (jahr < 1 || jahr > 9999)
        return QString();
    char text[19];
    const auto zwei = [&](int stelle, qint64 wert) {
        text[stelle] = static_cast<char>('0' + wert / 10);
        text[stelle + 1] = static_cast<char>('0' + wert % 10);
    };
    zwei(0, jahr / 100);
    zwei(2, jahr % 100);
    text[4] = '-';
    zwei(5, monat);
    text[7] = '-';
    zwei(8, tag);
    text[10] = 'T';
    zwei(11, rest / 3600);
    text[13] = ':';
    zwei(14, rest / 60 % 60);
    text[16] = ':';
    zwei(17, rest % 60);
    return QString::fromLatin1(text, sizeof text);
}

// The seconds since 1970 of a TSE time in the form the TSE writes, "YYYY-MM-DDTHH:MM:SS[.mmm]Z" (UTC); false for
// any other text, which the general reading takes.
bool TseSekunden(QStringView t, qint64& sekunden) {
    if (t.size() != 20 && t.size() != 24)
        return false;
    const auto ziffern = [&](qsizetype von, qsizetype n, int& wert) {
        wert = 0;
        for (qsizetype i = von; i < von + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            wert = wert * 10 + (c - u'0');
        }
        return true;
    };
    int jahr = 0, monat = 0, tag = 0, stunde = 0, minute = 0, sekunde = 0, milli = 0;
    if (!ziffern(0, 4, jahr) || t[4] != u'-' || !ziffern(5, 2, monat) || t[7] != u'-' || !ziffern(8, 2, tag) || t[10] != u'T' ||
        !ziffern(11, 2, stunde) || t[13] != u':' || !ziffern(14, 2, minute) || t[16] != u':' || !ziffern(17, 2, sekunde) ||
        t.back() != u'Z')
        return false;
    if (t.size() == 24 && (t[19] != u'.' || !ziffern(20, 3, milli)))
        return false;
    if (jahr < 1970 || !QDate::isValid(jahr, monat, tag) || !QTime::isValid(stunde, minute, sekunde, milli))
        return false;
    sekunden = (QDate(jahr, monat, tag).toJulianDay() - 2440588) * 86400 + stunde * 3600 + minute * 60 + sekunde;
    return true;
}

} // namespace

QString DsfinvZeitpunkt(const QString& tseZeit) {
    // The TSE's own form is read by hand: every receipt has two such times, and the general reading of an ISO
    // time and the writing of a pattern are most of what a receipt's line of transactions.csv costs.
    qint64 s = 0;
    const QStringView text = QStringView(tseZeit).trimmed();
    QDateTime t;
    if (!TseSekunden(text, s)) {
        t = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
        if (!t.isValid())
            return QString();
        s = t.toSecsSinceEpoch();
    }
    // The local offset is asked of the system's time zone once per hour (its changes fall on whole hours):
    // each question reads the zone anew.
    thread_local qint64 stunde = std::numeric_limits<qint64>::min();
    thread_local int versatz = 0;
    const qint64 h = s >= 0 ? s / 3600 : (s - 3599) / 3600;
    if (h != stunde) {
        stunde = h;
        versatz = QDateTime::fromSecsSinceEpoch(s, QTimeZone::utc()).toLocalTime().offsetFromUtc();
    }
    const QString ohneZone = OhneZone(s + versatz);
    return ohneZone.isEmpty() ? DsfinvErstellung(QDateTime::fromSecsSinceEpoch(s + versatz, QTimeZone::utc())) : ohneZone;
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

QString DsfinvGeschaeftsvorfall(const QString& vorgang, bool einlage) {
    // The texts the program books itself: the opening cash typed at the login, the cash-out after a
    // closing (to the bank or the safe) and the counting aid's difference.
    if (vorgang == kEinlage)
        return QStringLiteral("Anfangsbestand");
    if (vorgang == kEntnahme)
        return QStringLiteral("Geldtransit");
    if (vorgang == kZaehldifferenz)
        return QStringLiteral("DifferenzSollIst");
    // The preset texts of the cash book are the published types.
    static const QStringList typen{QStringLiteral("Anfangsbestand"), QStringLiteral("Privateinlage"), QStringLiteral("Privatentnahme"),
                                   QStringLiteral("Geldtransit"),    QStringLiteral("Lohnzahlung"),   QStringLiteral("Einzahlung"),
                                   QStringLiteral("Auszahlung"),     QStringLiteral("DifferenzSollIst"), QStringLiteral("TrinkgeldAG"),
                                   QStringLiteral("TrinkgeldAN")};
    for (const QString& t : typen)
        if (vorgang.trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return t;
    return einlage ? QStringLiteral("Einzahlung") : QStringLiteral("Auszahlung");
}

QList<TGeschaeftsvorfall> AbschlussGeschaeftsvorfaelle(TAbrechnungsKasse kasse, int firma, int kassa, int nummer, const QSqlDatabase& db) {
    const QString quelle = BelegeMitArchiv(BelegTabelle(kasse), BelegArchivTabelle(kasse),
                                           {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Status"), QStringLiteral("Tagesabrechnung"),
                                            QStringLiteral("TagesabrechnungNummer"), QStringLiteral("KassenbuchBis")});
    // A closing's moment: the one it counted the cash book up to, its date where an older program kept none.
    const auto moment = [&](const QString& bedingung, const std::function<void(TQuery&)>& binden) {
        TQuery q(db, QStringLiteral("select max(KassenbuchBis) as B, max(Tagesabrechnung) as T from ") + quelle +
                         QStringLiteral(" v where Firma = :pfirma and Kassa = :pkassa and Status >= 1") + bedingung);
        q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa);
        binden(q);
        q.Open();
        std::pair<QDateTime, QDateTime> r;
        if (!q.IsEmpty() && !q.IsNull(QStringLiteral("T"))) {
            r.second = q.AsDateTime(QStringLiteral("T"));
            r.first = q.IsNull(QStringLiteral("B")) ? r.second : q.AsDateTime(QStringLiteral("B"));
        }
        return r;
    };
    QDateTime von, bis = Now();
    if (nummer > 0) {
        const std::pair<QDateTime, QDateTime> dieser = moment(QStringLiteral(" and TagesabrechnungNummer = :pnummer"),
                                                              [&](TQuery& q) { q.Param(QStringLiteral("pnummer"), nummer); });
        if (!dieser.second.isValid())
            return {};
        bis = dieser.first;
        von = moment(QStringLiteral(" and Tagesabrechnung < :ptag"), [&](TQuery& q) { q.Param(QStringLiteral("ptag"), dieser.second); }).first;
    } else {
        von = moment(QString(), [](TQuery&) {}).first;
    }
    const TKassenbuch buch = kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
    const QString kassenbuch = BelegeMitArchiv(
        KassenbuchTabelle(buch), KassenbuchArchiv(buch),
        {QStringLiteral("Firma"), QStringLiteral("Datum"), QStringLiteral("Vorgang"), QStringLiteral("Umsatzsteuer"), QStringLiteral("EinnahmenBrutto"),
         QStringLiteral("EnthalteneUmsatzsteuer"), QStringLiteral("AusgabenBrutto"), QStringLiteral("EnthalteneVorsteuer"),
         QStringLiteral("Zahlungsart"), QStringLiteral("Kassa")});
    const QString dieseKasse = KassenbuchKassenBedingung(kassa, QStringLiteral("k"));
    TQuery q(db, QStringLiteral("select Vorgang, Umsatzsteuer, EinnahmenBrutto, EnthalteneUmsatzsteuer, AusgabenBrutto, EnthalteneVorsteuer from ") +
                     kassenbuch + QStringLiteral(" k where Firma = :pfirma and Zahlungsart = 0 and Datum < :pbis") + dieseKasse +
                     (von.isValid() ? QStringLiteral(" and Datum >= :pvon") : QString()) +
                     QStringLiteral(" and (Vorgang is null or Vorgang not in (:pverkauf, :pstorno))"));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pbis"), bis)
        .Param(QStringLiteral("pverkauf"), kKassenverkauf)
        .Param(QStringLiteral("pstorno"), kKassenverkaufStorno);
    if (!dieseKasse.isEmpty())
        q.Param(QStringLiteral("pkassa"), kassa);
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    // in cents, so the sums are the export's to the last digit
    std::map<std::pair<QString, double>, std::array<qint64, 3>> je;
    const auto cent = [](double v) { return std::llround(RoundToCents(v) * 100); };
    for (q.Open(); !q.Eof(); q.Next()) {
        const qint64 brutto = cent(q.AsFloat(QStringLiteral("EinnahmenBrutto"))) - cent(q.AsFloat(QStringLiteral("AusgabenBrutto")));
        if (brutto == 0)
            continue;
        const qint64 steuer = cent(q.AsFloat(QStringLiteral("EnthalteneUmsatzsteuer"))) - cent(q.AsFloat(QStringLiteral("EnthalteneVorsteuer")));
        std::array<qint64, 3>& s = je[{DsfinvGeschaeftsvorfall(q.AsString(QStringLiteral("Vorgang")).trimmed(), brutto > 0),
                                      q.AsFloat(QStringLiteral("Umsatzsteuer"))}];
        s[0] += brutto;
        s[1] += brutto - steuer;
        s[2] += steuer;
    }
    QList<TGeschaeftsvorfall> r;
    for (const auto& [schluessel, s] : je)
        if (s[0] != 0 || s[2] != 0)
            r << TGeschaeftsvorfall{schluessel.first, schluessel.second, s[0] / 100.0, s[1] / 100.0, s[2] / 100.0};
    return r;
}

// ---- The run ----------------------------------------------------------------------------------------------------

namespace {

// The closings in the order of the moments they counted the cash book up to.
std::vector<TAbschluss*> NachKassenbuchBis(QList<TAbschluss>& abschluesse) {
    std::vector<TAbschluss*> reihe;
    for (TAbschluss& z : abschluesse)
        reihe.push_back(&z);
    std::stable_sort(reihe.begin(), reihe.end(), [](const TAbschluss* x, const TAbschluss* y) { return x->KassenbuchBis < y->KassenbuchBis; });
    return reihe;
}

// Where the closing before the first stopped: its moment, or its date when it kept none. It is the latest closed
// row before the first closing, in the live table or the archive, each read backwards along the closing date's
// index: a till's years of receipts are not read for it. Closings count the cash book up to their own moment,
// so the latest closing's moment is the latest of all.
QDateTime VorherBis(const TDsfinvAuftrag& a, const QList<TAbschluss>& abschluesse, const std::vector<TAbschluss*>& reihe,
                    const QSqlDatabase& db) {
    // on SQLite the firm, till and status are kept off their indexes, whose rows it would read and sort
    const QString ohneIndex = DialectOf(db) == TSqlDialect::SQLite ? QStringLiteral("+") : QString();
    QDateTime datum, bis;
    for (const QString& tabelle : {BelegTabelle(a.Kasse), BelegArchivTabelle(a.Kasse)}) {
        TQuery q(db, QStringLiteral("select Tagesabrechnung, KassenbuchBis from ") + tabelle + QStringLiteral(" where ") + ohneIndex +
                         QStringLiteral("Firma = :pfirma and ") + ohneIndex + QStringLiteral("Kassa = :pkassa and ") + ohneIndex +
                         QStringLiteral("Status >= 1 and Tagesabrechnung < :pdatum order by Tagesabrechnung desc limit 1"));
        q.Param(QStringLiteral("pfirma"), reihe.front()->Firma)
            .Param(QStringLiteral("pkassa"), reihe.front()->Kassa)
            .Param(QStringLiteral("pdatum"), abschluesse.front().Tagesabrechnung)
            .Open();
        if (q.IsEmpty())
            continue;
        const QDateTime t = q.AsDateTime(QStringLiteral("Tagesabrechnung"));
        if (datum.isValid() && t <= datum)
            continue;
        datum = t;
        bis = q.IsNull(QStringLiteral("KassenbuchBis")) ? t : q.AsDateTime(QStringLiteral("KassenbuchBis"));
    }
    return bis;
}

// The cash movements of the closings (in their order), read once after the receipts: the cash rows of the
// cash book (and its archive) that no receipt posted, from the moment the closing before the first counted
// up to, to the moment the last one counted up to; each goes to the closing whose moments enclose it. A
// closing's carried-over cash is the cash book's level before the moment the closing before it counted up to.
// So the cash of its transactions (carried over, cash receipts, movements) is the cash its Z report shows:
// with the till's cash book on, the cash book's level at its moment, whose rows hold the cash sales; with it
// off, that level of hand entries and the cash sales beside it.
void LiesBewegungen(const TDsfinvAuftrag& a, QList<TAbschluss>& abschluesse, const QSqlDatabase& db) {
    if (abschluesse.isEmpty())
        return;
    const std::vector<TAbschluss*> reihe = NachKassenbuchBis(abschluesse);
    const QDateTime von = VorherBis(a, abschluesse, reihe, db);
    const TKassenbuch buch = a.Kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
    const QString kassenbuch =
        BelegeMitArchiv(KassenbuchTabelle(buch), KassenbuchArchiv(buch),
                        {QStringLiteral("Firma"), QStringLiteral("ID_Kassenbuch"), QStringLiteral("Datum"), QStringLiteral("Vorgang"),
                         QStringLiteral("Belegnummer"), QStringLiteral("Umsatzsteuer"), QStringLiteral("EinnahmenBrutto"),
                         QStringLiteral("EnthalteneUmsatzsteuer"), QStringLiteral("AusgabenBrutto"), QStringLiteral("EnthalteneVorsteuer"),
                         QStringLiteral("Zahlungsart"), QStringLiteral("JWSString"), QStringLiteral("Kassa")});
    // The cash book is the firm's: the closings of this till count the movements of its own drawer.
    const QString dieseKasse = KassenbuchKassenBedingung(a.KassenFilter, QStringLiteral("k"));
    TQuery q(db, QStringLiteral("select ID_Kassenbuch, Datum, Vorgang, Belegnummer, Umsatzsteuer, EinnahmenBrutto, EnthalteneUmsatzsteuer, "
                                "AusgabenBrutto, EnthalteneVorsteuer, JWSString from ") +
                     kassenbuch +
                     QStringLiteral(" k where Firma = :pfirma and Zahlungsart = 0 and Datum < :pbis") + dieseKasse +
                     (von.isValid() ? QStringLiteral(" and Datum >= :pvon") : QString()) +
                     QStringLiteral(" and (Vorgang is null or Vorgang not in (:pverkauf, :pstorno)) order by Datum, ID_Kassenbuch"));
    q.Param(QStringLiteral("pfirma"), reihe.front()->Firma)
        .Param(QStringLiteral("pbis"), reihe.back()->KassenbuchBis)
        .Param(QStringLiteral("pverkauf"), kKassenverkauf)
        .Param(QStringLiteral("pstorno"), kKassenverkaufStorno);
    if (!dieseKasse.isEmpty())
        q.Param(QStringLiteral("pkassa"), a.KassenFilter);
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    size_t k = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QDateTime datum = q.AsDateTime(QStringLiteral("Datum"));
        while (k < reihe.size() && datum >= reihe[k]->KassenbuchBis)
            ++k;
        if (k >= reihe.size())
            break;
        const double ein = q.AsFloat(QStringLiteral("EinnahmenBrutto")), aus = q.AsFloat(QStringLiteral("AusgabenBrutto"));
        const qint64 brutto = E5(RoundToCents(ein)) - E5(RoundToCents(aus));
        if (brutto == 0)
            continue;
        const double satz = q.AsFloat(QStringLiteral("Umsatzsteuer"));
        const qint64 ust = E5(RoundToCents(q.AsFloat(QStringLiteral("EnthalteneUmsatzsteuer")))) -
                           E5(RoundToCents(q.AsFloat(QStringLiteral("EnthalteneVorsteuer"))));
        TBewegung b;
        b.Bon = QStringLiteral("KB") + QString::number(q.AsLargeInt(QStringLiteral("ID_Kassenbuch")));
        b.Text = q.AsString(QStringLiteral("Vorgang")).trimmed();
        b.Typ = DsfinvGeschaeftsvorfall(b.Text, brutto > 0);
        if (b.Text.compare(b.Typ, Qt::CaseInsensitive) != 0 && b.Text != kEinlage && b.Text != kEntnahme && b.Text != kZaehldifferenz)
            b.Name = b.Text;
        const QString beleg = q.AsString(QStringLiteral("Belegnummer")).trimmed();
        if (beleg != QLatin1String("0"))
            b.Notiz = beleg;
        b.Qr = q.AsString(QStringLiteral("JWSString")).trimmed();
        b.Zeit = datum;
        const QString schluessel = satz == 0 ? QString::fromLatin1(kNichtSteuerbar) : DsfinvSteuerschluessel(satz);
        b.Satz = satz;
        b.Betrag = {schluessel, brutto, brutto - ust, ust};
        reihe[k]->Bewegungen.push_back(b);
    }
    q.Close();
    TQuery stand(db, QStringLiteral("select sum(EinnahmenBrutto - AusgabenBrutto) as Stand from ") + kassenbuch +
                         QStringLiteral(" k where Firma = :pfirma and Zahlungsart = 0 and Datum < :pvon") + dieseKasse);
    for (size_t i = 0; i < reihe.size(); ++i) {
        TAbschluss& z = *reihe[i];
        const QDateTime ab = i == 0 ? von : reihe[i - 1]->KassenbuchBis;
        if (!ab.isValid())
            continue;
        stand.Param(QStringLiteral("pfirma"), z.Firma).Param(QStringLiteral("pvon"), ab);
        if (!dieseKasse.isEmpty())
            stand.Param(QStringLiteral("pkassa"), a.KassenFilter);
        stand.Open();
        const qint64 uebrig = stand.IsEmpty() || stand.IsNull(QStringLiteral("Stand")) ? 0 : E5(RoundToCents(stand.AsFloat(QStringLiteral("Stand"))));
        stand.Close();
        if (uebrig != 0) {
            TBewegung b;
            b.Bon = QStringLiteral("AB") + QString::number(z.Nummer);
            b.Text = b.Typ = QStringLiteral("Anfangsbestand");
            // It stands at the moment the closing before counted the cash book up to.
            b.Zeit = ab;
            b.Betrag = {QString::fromLatin1(kNichtSteuerbar), uebrig, uebrig, 0};
            z.Bewegungen.insert(z.Bewegungen.begin(), b);
        }
    }
    for (TAbschluss& z : abschluesse) {
        for (const TBewegung& b : z.Bewegungen) {
            z.BewegungenBar += b.Betrag.Brutto;
            if (b.Betrag.Schluessel == QLatin1String(kNichtSteuerbar)) {
                z.NichtSteuerbar = true;
            } else {
                const auto s = std::lower_bound(z.Saetze.begin(), z.Saetze.end(), b.Satz);
                if (s == z.Saetze.end() || *s != b.Satz)
                    z.Saetze.insert(s, b.Satz);
            }
            Vorfall(z, b.Typ, b.Betrag);
        }
    }
}

// The aborted receipts of the till's TSE client (TseBelegabbrueche) from the moment the closing before the
// first counted up to, to the moment the last one did; each goes to the closing whose moments enclose it.
void LiesBelegabbrueche(const TDsfinvAuftrag& a, QList<TAbschluss>& abschluesse, const QSqlDatabase& db) {
    if (abschluesse.isEmpty() || a.KassenID.trimmed().isEmpty())
        return;
    const std::vector<TAbschluss*> reihe = NachKassenbuchBis(abschluesse);
    const QDateTime von = VorherBis(a, abschluesse, reihe, db);
    TQuery q(db, QStringLiteral("select Transaktion, Erfassung, JWSString, Hinweis, TseSeriennummer from TseBelegabbrueche where "
                                "Firma = :pfirma and ClientID = :pclient and Erfassung < :pbis") +
                     (von.isValid() ? QStringLiteral(" and Erfassung >= :pvon") : QString()) + QStringLiteral(" order by Erfassung, Transaktion"));
    q.Param(QStringLiteral("pfirma"), reihe.front()->Firma)
        .Param(QStringLiteral("pclient"), a.KassenID.trimmed())
        .Param(QStringLiteral("pbis"), reihe.back()->KassenbuchBis);
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    size_t k = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QDateTime wann = q.AsDateTime(QStringLiteral("Erfassung"));
        while (k < reihe.size() && wann >= reihe[k]->KassenbuchBis)
            ++k;
        if (k >= reihe.size())
            break;
        TBewegung b;
        b.Qr = q.AsString(QStringLiteral("JWSString")).trimmed();
        // another TSE's transaction under the same client id is that till's
        if (!DieselbeTse(q.AsString(QStringLiteral("TseSeriennummer")), b.Qr, a.Seriennummer, a.PublicKey))
            continue;
        b.Bon = QStringLiteral("TSE") + QString::number(q.AsLargeInt(QStringLiteral("Transaktion")));
        b.Notiz = q.AsString(QStringLiteral("Hinweis")).trimmed();
        b.Zeit = wann;
        reihe[k]->Abbrueche.push_back(b);
    }
}

// The order rounds of the till's TSE client (TseBestellungen) in the same way: each goes to the closing whose
// moments enclose its finish, so an order left on a table at the closing stands in that closing, and the
// rounds of a table settled by two bills in the closing they were finished in.
void LiesBestellungen(const TDsfinvAuftrag& a, QList<TAbschluss>& abschluesse, const QSqlDatabase& db) {
    if (abschluesse.isEmpty() || a.KassenID.trimmed().isEmpty())
        return;
    const std::vector<TAbschluss*> reihe = NachKassenbuchBis(abschluesse);
    const QDateTime von = VorherBis(a, abschluesse, reihe, db);
    size_t k = 0;
    for (const TTseBestellung& o : LiesTseBestellungen(reihe.front()->Firma, a.KassenID, von, reihe.back()->KassenbuchBis, db,
                                                                  a.Seriennummer, a.PublicKey)) {
        while (k < reihe.size() && o.Erfassung >= reihe[k]->KassenbuchBis)
            ++k;
        if (k >= reihe.size())
            break;
        TBewegung b;
        b.Bon = QStringLiteral("TSE") + QString::number(o.Transaktion);
        b.Qr = o.JWSString.trimmed();
        b.Prozessdaten = o.Prozessdaten;
        b.Notiz = QStringLiteral("Bestellung Tisch %1").arg(o.Tischnummer);
        b.Zeit = o.Erfassung;
        b.Bediener = {o.BedienerID.trimmed(), o.Bediener.trimmed()};
        if (b.Bediener.ID.isEmpty())
            b.Bediener.ID = b.Bediener.Name;
        reihe[k]->Bestellungen.push_back(b);
    }
}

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
    spalten = spalten.mid(0, sAbschlussBediener + 1);
    spalten << QStringLiteral("Status") << QStringLiteral("ID_Barverkaufspositionen");
    return BelegeMitArchiv(tabelle, archiv, spalten);
}

// ---- The files of a run -----------------------------------------------------------------------------------------

// The run's files, open in its working folder, with the data lines each holds so far and the file being
// written, which the message of a failure names; the row writers and what every file shares (the till's
// client id, the firm's VAT id, the brand) come with them.
struct TDsfinvLauf {
    TDsfinvLauf(const TDsfinvAuftrag& auftrag, const QString& firmaUid, const QTemporaryDir& arbeit, TDsfinvErgebnis& ergebnis)
        : A(auftrag), W(auftrag, firmaUid), m_ergebnis(ergebnis) {
        for (const TDsfinvDatei& d : Dateien()) {
            m_dateien.push_back(std::make_unique<TDateiSchreiber>(arbeit.filePath(d.Name)));
            m_dateien.back()->Zeile(d.Kopf);
        }
    }
    // The file `nr` (TDateiNr), now the one being written.
    TDateiSchreiber& Datei(int nr) {
        Aktuell = nr;
        return *m_dateien[static_cast<size_t>(nr)];
    }
    // Counts `zeilen` more data lines of `nr`.
    void Gezaehlt(int nr, int zeilen = 1) { m_ergebnis.Zeilen[nr] += zeilen; }
    int Zeilen(int nr) const { return m_ergebnis.Zeilen[nr]; }
    void Schliessen() {
        for (int nr = 0; nr < kDateienAnzahl; ++nr)
            Datei(nr).Schliessen();
    }

    const TDsfinvAuftrag& A;
    const TZeilenschreiber W;
    TDateiSchreiber Gehalten;  // the lines of the receipt being read, up to their unit prices
    int Aktuell = dLines;

private:
    TDsfinvErgebnis& m_ergebnis;
    std::vector<std::unique_ptr<TDateiSchreiber>> m_dateien;
};

// One writer per file of the set, named after it. The files of the receipts are written as the one reading
// gives them (a receipt's first line, each line, the receipt read whole), and after it with the closings' own
// transactions (cash movements, order rounds, aborted receipts); the files of the closings once the reading
// is done. Each writer counts its lines; every file's lines keep the order of the closings and, within a
// closing, of its receipts. subitems.csv, allocation_groups.csv, slaves.csv and pa.csv hold their header only:
// no row of the set names a sub-item, allocation group, terminal or agency.

// lines.csv: a line of the reading, held until its receipt is read whole and its unit price (STK_BR) known.
void SchreibeLines(TDsfinvLauf& l, const TZeile& r, const TAbschluss& z, bool storno) {
    l.W.Position(l.Gehalten, r, z.Kopf, storno);
    l.Gezaehlt(dLines);
}
// lines.csv: the receipt's held lines with their unit prices, then its rounding line.
void SchreibeLines(TDsfinvLauf& l, const TBelegPuffer& b, const TBelegSteuern& t) {
    TDateiSchreiber& d = l.Datei(dLines);
    TZeilenschreiber::Positionen(d, l.Gehalten, b, t);
    l.Gezaehlt(dLines, TZeilenschreiber::Rundungszeile(d, b, t));
}
// lines.csv: the line of each cash movement of the closings.
void SchreibeLines(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        for (const TBewegung& b : z.Bewegungen) {
            TZeilenschreiber::BewegungPosition(l.Datei(dLines), z, b);
            l.Gezaehlt(dLines);
        }
}

// lines_vat.csv: the VAT of each line of the receipt by key, then of its rounding line.
void SchreibeLinesVat(TDsfinvLauf& l, const TBelegPuffer& b, const TBelegSteuern& t) {
    TDateiSchreiber& d = l.Datei(dLinesVat);
    l.Gezaehlt(dLinesVat, TZeilenschreiber::PositionenUst(d, b, t));
    l.Gezaehlt(dLinesVat, TZeilenschreiber::RundungszeileUst(d, b, t));
}
// lines_vat.csv: the VAT of each cash movement's line.
void SchreibeLinesVat(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        for (const TBewegung& b : z.Bewegungen) {
            TZeilenschreiber::BewegungPositionUst(l.Datei(dLinesVat), z, b);
            l.Gezaehlt(dLinesVat);
        }
}

// itemamounts.csv: the price finding of the receipt's lines.
void SchreibeItemamounts(TDsfinvLauf& l, const TBelegPuffer& b, const TBelegSteuern& t) {
    l.Gezaehlt(dItemamounts, TZeilenschreiber::Preisfindung(l.Datei(dItemamounts), b, t));
}

// transactions.csv: the receipt, at its first line.
void SchreibeTransactions(TDsfinvLauf& l, const TZeile& r, const TAbschluss& z) {
    l.W.Transaktion(l.Datei(dTransactions), r, z.Kopf, z.Bediener);
    l.Gezaehlt(dTransactions);
}
// transactions.csv: the closings' own transactions: their cash movements, order rounds and aborted receipts.
void SchreibeTransactions(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        for (const TBewegung& b : z.Bewegungen) {
            l.W.BewegungTransaktion(l.Datei(dTransactions), z, b);
            l.Gezaehlt(dTransactions);
        }
        for (const TBewegung& b : z.Bestellungen) {
            l.W.OhneBetrag(l.Datei(dTransactions), z, b, QLatin1StringView("AVBestellung"), b.Bediener);
            l.Gezaehlt(dTransactions);
        }
        for (const TBewegung& b : z.Abbrueche) {
            l.W.OhneBetrag(l.Datei(dTransactions), z, b, QLatin1StringView("AVBelegabbruch"), {});
            l.Gezaehlt(dTransactions);
        }
    }
}

// transactions_vat.csv: the receipt's VAT by key.
void SchreibeTransactionsVat(TDsfinvLauf& l, const TBelegPuffer& b, const TBelegSteuern& t) {
    l.Gezaehlt(dTransactionsVat, TZeilenschreiber::TransaktionUst(l.Datei(dTransactionsVat), b, t));
}
// transactions_vat.csv: the VAT of each cash movement.
void SchreibeTransactionsVat(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        for (const TBewegung& b : z.Bewegungen) {
            TZeilenschreiber::BewegungTransaktionUst(l.Datei(dTransactionsVat), z, b);
            l.Gezaehlt(dTransactionsVat);
        }
}

// datapayment.csv: the receipt's payment, at its first line.
void SchreibeDatapayment(TDsfinvLauf& l, const TZeile& r, const TAbschluss& z) {
    l.W.Zahlung(l.Datei(dDatapayment), r, z.Kopf);
    l.Gezaehlt(dDatapayment);
}
// datapayment.csv: each cash movement, paid in cash.
void SchreibeDatapayment(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        for (const TBewegung& b : z.Bewegungen) {
            TZeilenschreiber::BewegungZahlung(l.Datei(dDatapayment), z, b);
            l.Gezaehlt(dDatapayment);
        }
}

// references.csv: the receipt each storno cancels, found in the closing that holds it (of this till, maybe
// before the range or in the archive, `quelle`), now that the reading is done.
void SchreibeReferences(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse, const QString& quelle, const QSqlDatabase& db) {
    TQuery ziel(db, QStringLiteral("select Tagesabrechnung, TagesabrechnungNummer from ") + quelle +
                        QStringLiteral(" r where Firma = :pfirma and Kassa = :pkassa and Periode_bv = :pperiode and "
                                       "Barverkauf_nr = :pnummer and Status >= 1"));
    for (const TAbschluss& z : abschluesse)
        for (const TAbschluss::TVerweis& v : z.Stornos) {
            ziel.Param(QStringLiteral("pfirma"), z.Firma)
                .Param(QStringLiteral("pkassa"), z.Kassa)
                .Param(QStringLiteral("pperiode"), v.Periode)
                .Param(QStringLiteral("pnummer"), v.Original)
                .Open();
            QDateTime wann;
            qint64 znr = 0;
            if (!ziel.IsEmpty()) {
                wann = ziel.AsDateTime(QStringLiteral("Tagesabrechnung"));
                znr = ziel.AsInteger(QStringLiteral("TagesabrechnungNummer"));
            }
            ziel.Close();
            l.W.Verweis(l.Datei(dReferences), z, v, wann, znr);
            l.Gezaehlt(dReferences);
        }
}

// transactions_tse.csv: the receipt's TSE transaction, at its first line.
void SchreibeTransactionsTse(TDsfinvLauf& l, const TZeile& r, const TAbschluss& z) {
    TZeilenschreiber::TransaktionTse(l.Datei(dTransactionsTse), r.W(sBarverkauf_nr), r.S(sJWSString), z.Kopf,
                                     TZeilenschreiber::OhneTseGrund(r));
    l.Gezaehlt(dTransactionsTse);
}
// transactions_tse.csv: the TSE transactions of the closings' own transactions, as transactions.csv lists them.
void SchreibeTransactionsTse(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        for (const TBewegung& b : z.Bewegungen) {
            TZeilenschreiber::TransaktionTse(l.Datei(dTransactionsTse), b.Bon, b.Qr, z.Kopf);
            l.Gezaehlt(dTransactionsTse);
        }
        for (const TBewegung& b : z.Bestellungen) {
            TZeilenschreiber::TransaktionTse(l.Datei(dTransactionsTse), b.Bon, b.Qr, z.Kopf, QLatin1StringView(kOhneTse), b.Prozessdaten);
            l.Gezaehlt(dTransactionsTse);
        }
        for (const TBewegung& b : z.Abbrueche) {
            TZeilenschreiber::TransaktionTse(l.Datei(dTransactionsTse), b.Bon, b.Qr, z.Kopf);
            l.Gezaehlt(dTransactionsTse);
        }
    }
}

// cashpointclosing.csv: each closing with its firm and takings.
void SchreibeCashpointclosing(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        l.W.Kassenabschluss(l.Datei(dCashpointclosing), z);
        l.Gezaehlt(dCashpointclosing);
    }
}

// location.csv: where each closing's till stands.
void SchreibeLocation(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        l.W.Standort(l.Datei(dLocation), z);
        l.Gezaehlt(dLocation);
    }
}

// cashregister.csv: the till of each closing.
void SchreibeCashregister(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        l.W.Kasse(l.Datei(dCashregister), z);
        l.Gezaehlt(dCashregister);
    }
}

// vat.csv: the VAT rates of each closing.
void SchreibeVat(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        l.Gezaehlt(dVat, l.W.Steuersaetze(l.Datei(dVat), z));
}

// tse.csv: the till's TSE under each closing.
void SchreibeTse(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        l.W.Tse(l.Datei(dTse), z);
        l.Gezaehlt(dTse);
    }
}

// businesscases.csv: each closing's sales by key and its other business cases.
void SchreibeBusinesscases(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        l.Gezaehlt(dBusinesscases, TZeilenschreiber::Geschaeftsvorfaelle(l.Datei(dBusinesscases), z));
}

// payment.csv: each closing's takings by payment kind.
void SchreibePayment(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse)
        l.Gezaehlt(dPayment, l.W.Zahlarten(l.Datei(dPayment), z));
}

// cash_per_currency.csv: each closing's cash.
void SchreibeCashPerCurrency(TDsfinvLauf& l, const QList<TAbschluss>& abschluesse) {
    for (const TAbschluss& z : abschluesse) {
        l.W.Waehrung(l.Datei(dCashPerCurrency), z);
        l.Gezaehlt(dCashPerCurrency);
    }
}

// ---- The run ----------------------------------------------------------------------------------------------------

// The one reading of the run (DsfinvAbfrage of `quelle`), with no other statement on the connection until it
// ends: its rows are taken as they come, also from PostgreSQL, which would otherwise hold the whole result in
// memory. It writes the receipts' files and returns the closings it read, their sums rounded.
QList<TAbschluss> LiesBelege(TDsfinvLauf& l, const QString& quelle, const QSqlDatabase& db) {
    const TDsfinvAuftrag& a = l.A;
    QList<TAbschluss> abschluesse;
    TZeilenLeser q(db, DsfinvAbfrage(quelle, DialectOf(db)));
    const auto binden = [&](const char* name, const QVariant& wert) { q.Binden(QLatin1String(name), wert); };
    binden("pfirma", a.Firma);
    binden("pvonkassa", a.KassenFilter);
    binden("pbiskassa", a.KassenFilter);
    binden("pvondatum", QDateTime(a.Von, QTime(0, 0)));
    binden("pbisdatum", QDateTime(a.Bis.addDays(1), QTime(0, 0)));
    q.Ausfuehren();
    // The receipt of the previous line: till, closing number, period and number.
    std::array<qint64, 4> beleg{};
    bool belegDa = false;
    TBelegBetraege betraege;
    TBelegPuffer puffer;
    // The closing of the current line and of the receipt read so far (places in `abschluesse`); a closing is
    // found by till, number and date, so lines of one closing stay one also where the order of storing mixes
    // them with another's.
    qsizetype abschluss = -1, belegAbschluss = -1;
    std::map<std::tuple<qint64, qint64, qint64>, qsizetype> abschlussNach;
    const int arten = a.Kasse == TAbrechnungsKasse::Shop ? 7 : 6;
    // The receipt read so far goes into its closing's sums, and its VAT by key into the files, before the next
    // receipt or closing starts.
    const auto belegBuchen = [&] {
        if (belegDa) {
            TAbschluss& z = abschluesse[belegAbschluss];
            betraege.Buchen(z);
            const TBelegSteuern steuern = BelegSteuern(puffer);
            SchreibeLines(l, puffer, steuern);
            SchreibeTransactionsVat(l, puffer, steuern);
            SchreibeLinesVat(l, puffer, steuern);
            SchreibeItemamounts(l, puffer, steuern);
            if (puffer.Art >= 0 && puffer.Art < arten) {
                for (const TSchluesselBetrag& e : steuern.JeSchluessel) {
                    TSchluesselBetrag& summe = Eintrag(z.Steuern, e.Schluessel);
                    summe.Brutto += e.Brutto;
                    summe.Netto += e.Netto;
                    summe.Ust += e.Ust;
                }
                if (steuern.Rundung.Brutto != 0) {
                    const bool senkt = (puffer.Betrag >= 0) == (steuern.Rundung.Brutto < 0);
                    Vorfall(z, senkt ? QStringLiteral("Rabatt") : QStringLiteral("Aufschlag"), steuern.Rundung);
                    z.NichtSteuerbar = true;
                }
            }
        }
        betraege.Neu();
        puffer.Positionen.clear();
    };
    TZeile r(q);
    bool erste = true;
    while (q.Naechste()) {
        if (erste)
            TZeile::PruefeSpalten(q);
        erste = false;
        r.Lesen();
        l.Aktuell = dLines;
        const qint64 kassa = r.I(sKassa), nummer = r.I(sTagesabrechnungNummer);
        const QDateTime& datum = r.Tagesabrechnung;
        if (abschluss < 0 || abschluesse[abschluss].Kassa != kassa || abschluesse[abschluss].Nummer != nummer ||
            abschluesse[abschluss].Tagesabrechnung != datum) {
            belegBuchen();
            belegDa = false;
            const std::tuple<qint64, qint64, qint64> schluessel{kassa, nummer, datum.toMSecsSinceEpoch()};
            const auto gefunden = abschlussNach.find(schluessel);
            abschluss = gefunden == abschlussNach.end() ? -1 : gefunden->second;
        }
        if (abschluss < 0) {
            TAbschluss z;
            z.Firma = static_cast<int>(r.I(sFirma));
            z.Kassa = static_cast<int>(kassa);
            z.Tagesabrechnung = datum;
            z.Nummer = static_cast<int>(nummer);
            z.SeqNoTransaction = r.S(sSeqNoTransaction);
            z.SteuerIDNr = r.S(sSteuerIDNr);
            z.SteuerID = r.S(sSteuerID);
            // Closings of older programs kept no closer: the operator of their first receipt.
            z.Bediener = {r.S(sAbschlussBedienerID).trimmed(), r.S(sAbschlussBediener).trimmed()};
            if (z.Bediener.Name.isEmpty())
                z.Bediener = TZeilenschreiber::BelegBediener(r);
            if (z.Bediener.ID.isEmpty())
                z.Bediener.ID = z.Bediener.Name;
            const QVariant& bis = r.W(sKassenbuchBis);
            z.KassenbuchBis = bis.isNull() ? datum : DateTimeFromVariant(bis);
            z.Kopf = l.W.Kopf(r.Erstellung, nummer);
            abschluss = abschluesse.size();
            abschlussNach.emplace(std::make_tuple(kassa, nummer, datum.toMSecsSinceEpoch()), abschluss);
            abschluesse << z;
        }
        TAbschluss& z = abschluesse[abschluss];
        // A line sold without VAT stands at 0 %, also where its row keeps its article's rate (the checkout
        // without the till form keeps it).
        const double satz = r.I(sKundeBruttoNetto) == 1 ? 0.0 : r.F(sMwStProzent);
        const auto s = std::lower_bound(z.Saetze.begin(), z.Saetze.end(), satz);
        if (s == z.Saetze.end() || *s != satz)
            z.Saetze.insert(s, satz);
        const int art = l.W.Zahlart(static_cast<int>(r.I(sZahlungsart)));
        const auto k = std::lower_bound(z.Zahlarten.begin(), z.Zahlarten.end(), art);
        if (k == z.Zahlarten.end() || *k != art)
            z.Zahlarten.insert(k, art);

        const qint64 storno = TZeilenschreiber::StornoVon(r);
        // The first line of a receipt gives the receipt's files: its amounts, VAT split, payment and TSE data
        // stand in every line of it.
        const std::array<qint64, 4> dieser{kassa, nummer, r.I(sPeriode_bv), r.I(sBarverkauf_nr)};
        if (!belegDa || dieser != beleg) {
            belegBuchen();
            beleg = dieser;
            belegDa = true;
            belegAbschluss = abschluss;
            puffer.Kopf = z.Kopf;
            puffer.Bon = r.W(sBarverkauf_nr);
            puffer.Art = art;
            puffer.Betrag = r.F(sBarBetrag);
            puffer.Storno = storno != 0;
            puffer.OhneUst = r.I(sKundeBruttoNetto) == 1;
            for (size_t k = 0; k < 4; ++k) {
                puffer.Netto[k] = r.F(static_cast<TSpalte>(sNettoABetrag + static_cast<int>(k)));
                puffer.Mwst[k] = r.F(static_cast<TSpalte>(sMWSTABetrag + static_cast<int>(k)));
            }
            if (storno)
                z.Stornos.push_back({puffer.Bon, r.I(sPeriode_bv), storno});
            SchreibeTransactions(l, r, z);
            SchreibeDatapayment(l, r, z);
            SchreibeTransactionsTse(l, r, z);
        }
        SchreibeLines(l, r, z, storno != 0);
        betraege.Zeile(r, art, arten);
        const double menge = r.F(sMenge), preis = r.F(sPreis), rabatt = r.F(sRabatt);
        puffer.Positionen.push_back({r.W(sPosition_X), satz, PositionBetrag(baBarverkauf, menge, preis, rabatt), menge, preis, rabatt,
                                     l.Gehalten.Gehalten(), r.F(sArtikelMwSt)});
        if (a.Fortschritt && l.Zeilen(dLines) % 1000 == 0)
            a.Fortschritt->Step(l.Zeilen(dLines));
    }
    belegBuchen();
    for (TAbschluss& z : abschluesse) {
        Runden(z.Alle);
        for (TAbrechnungSummen& s : z.JeArt)
            Runden(s);
    }
    return abschluesse;
}

// The preconditions of a run, each refused before anything is written; returns the export's folder.
QString PruefeAuftrag(const TDsfinvAuftrag& a, const QSqlDatabase& db) {
    if (!a.KassenSichV)
        throw ETestException(kDsfinvTseAus);
    // Every file names this till's client id and TSE: another till's closings would stand under the wrong ones.
    if (a.KassenFilter != a.Kassa)
        throw ETestException(DsfinvAndereKasse(a.KassenFilter));
    {
        TQuery offen(db, QStringLiteral("select Barverkauf_nr from ") + BelegTabelle(a.Kasse) +
                             QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0"));
        // The till whose closings are exported: an open receipt there would be missing from them.
        offen.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkassa"), a.KassenFilter).Open();
        if (!offen.IsEmpty())
            throw ETestException(kDsfinvOffeneBons);
    }
    const QString ordner = OhneAnfuehrungszeichen(a.Ordner);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        throw ETestException(kDsfinvOrdnerFehlt);
    return ordner;
}

// The firm's VAT id (USTID, LOC_USTID).
QString FirmaUid(const TDsfinvAuftrag& a, const QSqlDatabase& db) {
    TQuery f(db, QStringLiteral("select FirmaUID from Firmenstamm where Firma = :pfirma"));
    f.Param(QStringLiteral("pfirma"), a.Firma).Open();
    return f.IsEmpty() ? QString() : f.AsString(QStringLiteral("FirmaUID"));
}

// The twenty files of a run into `arbeit`, with their line counts in `ergebnis`.
void SchreibeDateien(const TDsfinvAuftrag& a, const QString& firmaUid, const QTemporaryDir& arbeit, TDsfinvErgebnis& ergebnis,
                     const QSqlDatabase& db) {
    TDsfinvLauf l(a, firmaUid, arbeit, ergebnis);
    if (a.Fortschritt) {
        a.Fortschritt->Start(Dateien().at(dLines).Name);
        a.Fortschritt->Total(0);
    }
    try {
        const QString quelle = DsfinvQuelle(a, db);
        QList<TAbschluss> abschluesse = LiesBelege(l, quelle, db);
        LiesBewegungen(a, abschluesse, db);
        LiesBelegabbrueche(a, abschluesse, db);
        LiesBestellungen(a, abschluesse, db);
        SchreibeLines(l, abschluesse);
        SchreibeLinesVat(l, abschluesse);
        SchreibeTransactions(l, abschluesse);
        SchreibeTransactionsVat(l, abschluesse);
        SchreibeDatapayment(l, abschluesse);
        SchreibeReferences(l, abschluesse, quelle, db);
        SchreibeTransactionsTse(l, abschluesse);
        SchreibeCashpointclosing(l, abschluesse);
        SchreibeLocation(l, abschluesse);
        SchreibeCashregister(l, abschluesse);
        SchreibeVat(l, abschluesse);
        SchreibeTse(l, abschluesse);
        SchreibeBusinesscases(l, abschluesse);
        SchreibePayment(l, abschluesse);
        SchreibeCashPerCurrency(l, abschluesse);
        l.Schliessen();
    } catch (const EDatencheck&) {
        throw;
    } catch (const std::exception& e) {
        throw EDatencheck(QStringLiteral("Die Datei ") + Dateien().at(l.Aktuell).Name +
                          QStringLiteral(" kann nicht geschrieben werden.\r\rFehler : ") + ExceptionMessage(e) +
                          QStringLiteral("\r\rBei Zeile : ") + QString::number(l.Zeilen(l.Aktuell)));
    }
}

// index.xml and the document type it names, into `arbeit`.
void SchreibeIndex(const QTemporaryDir& arbeit) {
    TDateiSchreiber index(arbeit.filePath(kDsfinvIndex));
    index.Roh(IndexXml());
    index.Schliessen();
    TDateiSchreiber dtd(arbeit.filePath(kDsfinvDtdName));
    dtd.Roh(QByteArray(kGdpduDtd));
    dtd.Schliessen();
}

// Every file is complete: now they replace the previous export, the index last, so a folder with an index that
// fits its files only exists once all of them are there.
void Einsetzen(const QTemporaryDir& arbeit, const QString& ordner) {
    QDir ziel(ordner);
    QStringList reihe = DsfinvDateien();
    reihe << kDsfinvDtdName << kDsfinvIndex;
    ziel.remove(kDsfinvIndex);
    for (const QString& name : reihe)
        if (!Ersetzen(arbeit.filePath(name), ziel.filePath(name)))
            throw EDatencheck(QStringLiteral("Die Datei ") + name + QStringLiteral(" kann nicht in den Ordner ") +
                              QDir::toNativeSeparators(ordner) + QStringLiteral(" verschoben werden."));
}

} // namespace


TDsfinvErgebnis SchreibeDsfinvExport(const TDsfinvAuftrag& a, const QSqlDatabase& db) {
    const QString ordner = PruefeAuftrag(a, db);
    const QString firmaUid = FirmaUid(a, db);
    // The files grow in a hidden folder beside their place, on the same file system, so they are moved in
    // without copying; a failure removes it and leaves the previous export as it was.
    QTemporaryDir arbeit(QDir(ordner).filePath(QStringLiteral(".dsfinvk-XXXXXX")));
    if (!arbeit.isValid())
        throw EDatencheck(QStringLiteral("Im Ordner ") + QDir::toNativeSeparators(ordner) +
                          QStringLiteral(" kann nicht geschrieben werden: ") + arbeit.errorString());

    TDsfinvErgebnis ergebnis;
    ergebnis.Ordner = ordner;
    ergebnis.Zeilen = QList<int>(kDateienAnzahl, 0);
    SchreibeDateien(a, firmaUid, arbeit, ergebnis, db);
    SchreibeIndex(arbeit);
    if (a.Fortschritt)
        a.Fortschritt->Finish();
    Einsetzen(arbeit, ordner);
    return ergebnis;
}
