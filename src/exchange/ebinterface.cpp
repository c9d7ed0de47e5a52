/*
 * Writes one invoice as an ebInterface XML document in separate steps, which EbInterfaceWriter
 * bundles as a set of functions. EbInterfaceSchreiben checks the job, puts the bank data and the
 * call context into the session and starts FakturaAusgeben for that single invoice. The steps
 * share the device but not a writer: elements opened in one step are closed in a later one, so
 * they must run as header, parties, details head, one call per line, details foot, tax, payment.
 * Line nets and line VAT are derived from the rows and then levelled per tax class against the
 * totals stored with the invoice, so lines and tax block agree.
 */
#include "exchange/ebinterface.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/programmordner.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/rules/tabellenexport.h"
#include "core/rules/utils.h"
#include "core/rules/xmlschreiber.h"
#include "core/ui/richtextlesen.h"
#include "documents/rules/belegbetraege.h"
#include "documents/rules/belegdruckabfrage.h"
#include "documents/rules/rechnungssummen.h"
#include "documents/output/faktura.h"
#include "exchange/xmlwerte.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <vector>

namespace {

const QString kGeneratingSystem = QStringLiteral("RudadaVidezad VELMAR SAMMELFAKTURA");
// The letters the column names are built from, by index 0 to 3. A row's `MWST` counts the same
// classes from 1 to 4, hence the `klasse - 1` and `k + 1` in the code below.
const char* const kKlassen[] = {"A", "B", "C", "D"};

// The indentation of each block: the root element, its children, the item list and the lines.
constexpr int kWurzel = 1;
constexpr int kListe = 3;

// Reads the literal as Latin-1, so only plain ASCII belongs here; an umlaut in a UTF-8 source
// would come out as two wrong characters. Texts with umlauts use QStringLiteral.
QString K(const char* name) { return QString::fromLatin1(name); }
// Builds a column name per class: Feld("MWST", 0, "Netto") gives "MWSTANetto", Feld("MWST", 2,
// "Betrag_O") gives "MWSTCBetrag_O". The index is not checked and must be 0 to 3.
QString Feld(const char* praefix, int klasse, const char* suffix) {
    return QString::fromLatin1(praefix) + QLatin1String(kKlassen[klasse]) + QString::fromLatin1(suffix);
}

// Names, addresses, descriptions and bank data: the umlauts written out, as the recipients' systems expect.
QString T(const QString& text) { return ReplaceUmlauteForXml(text); }

// Turns NULL, and a date that DatumGesetzt does not count as set, into an invalid QDate, so
// callers need only isValid() to decide whether an element is written.
QDate DatumOderNull(const QVariant& v) {
    if (v.isNull())
        return {};
    const QDate d = DateTimeFromVariant(v).date();
    return DatumGesetzt(d) ? d : QDate();
}

double SatzAm(int firma, const QDate& datum, int klasse, const QSqlDatabase& db) {
    TMwstSaetze s;
    ReadMwstSaetze(firma, QDateTime(datum, QTime(0, 0)), s, db);
    return SatzDerKlasse(s, klasse);
}

// The rate of a class on the current row's value date for the row's firm.
double SatzDerZeile(const TDataSet& r, int klasse) {
    return SatzAm(r.AsInteger(K("Firma")), DatumOderNull(r.Value(K("Valutadatum"))), klasse, r.Database());
}

// Takes the class as 1 to 4: 1 gives "S", 2 and 3 give "AA", 4 gives "O". The code "E" for an
// invoice without VAT is not chosen here but by the callers, who ask OhneMwst first.
QString Kategorie(int klasse) {
    switch (klasse) {
    case 1: return K("S");
    case 2:
    case 3: return K("AA");
    default: return K("O");
    }
}

// Maps whatever lies outside 1 to 4, NULL included, to 0, which stands for "no class". The result
// minus 1 is used as an array index, so 0 has to be sorted out before that.
int Klasse(const QVariant& v) {
    const int k = v.toInt();
    return k >= 1 && k <= 4 ? k : 0;
}

// The net of every line in the unit the invoice stores, by row: the printed amount (`Betrag`), made net at
// its class's rate when article prices are gross and the recipient is charged VAT, divided by the country's
// factor and rounded to cents; the last line of each class takes what the class's stored net leaves over.
std::vector<double> ZeilenNetti(const TDataSet& r) {
    const int n = r.RecordCount();
    std::vector<double> netto(static_cast<size_t>(n), 0.0);
    if (n == 0)
        return netto;
    // A print query brings the price kind it was opened with; other datasets fall back to the
    // session's. WriteEbInterfaceLineItem chooses in the same way, and the two must stay alike, or
    // the unit price would be net while the line amount is gross.
    const auto* druck = dynamic_cast<const TBelegDruckAbfrage*>(&r);
    const int preisart = druck ? druck->Kontext().Preisart : Session().CurrentPreisart;
    // Rates are read once per value date. The key is the date alone, which holds as long as the
    // rows belong to one firm.
    QHash<QDate, TMwstSaetze> saetze;
    std::array<long double, kMwstKlassen> summe{};
    // -1 marks a class no line has. The list has to name each class: an entry left out would start
    // at 0 and point at the first row.
    std::array<int, kMwstKlassen> letzte{-1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
        const int klasse = Klasse(FeldInZeile(r, i, K("MWST")));
        const double betrag = FeldInZeile(r, i, K("Betrag")).toDouble();
        double u = FeldInZeile(r, i, K("Umrechnung")).toDouble();
        if (u == 0)
            u = 1;  // no country: the invoice was stored with the factor 1
        double wert = betrag;
        // A line without a class keeps its printed amount, only divided by the factor, and enters
        // neither the sums nor the levelling. WriteEbInterfaceLineItem refuses such a line.
        if (klasse > 0) {
            const QDate valuta = DatumOderNull(FeldInZeile(r, i, K("Valutadatum")));
            if (!saetze.contains(valuta)) {
                TMwstSaetze s;
                ReadMwstSaetze(FeldInZeile(r, i, K("Firma")).toInt(), QDateTime(valuta, QTime(0, 0)), s, r.Database());
                saetze.insert(valuta, s);
            }
            if (preisart == 1 && FeldInZeile(r, i, K("MWST_Faehig")).toInt() == 1)
                wert = NetFromGross(betrag, SatzDerKlasse(saetze.value(valuta), klasse));
        }
        netto[static_cast<size_t>(i)] = RoundToCents(static_cast<double>(static_cast<long double>(wert) / u));
        if (klasse > 0) {
            summe[klasse - 1] += netto[static_cast<size_t>(i)];
            letzte[klasse - 1] = i;
        }
    }
    // Levelling per class, needed because nets rounded one by one can miss the stored total. Three
    // lines of 1.00 gross at 20 % give 0.83 each, together 2.49; with 2.50 stored, the last one
    // becomes 0.83 + 2.50 - 2.49 = 0.84. The stored totals are read from row 0, since they belong
    // to the invoice and not to a line.
    for (int k = 0; k < kMwstKlassen; ++k) {
        if (letzte[k] < 0)
            continue;
        const double gespeichert = FeldInZeile(r, 0, Feld("MWST", k, "Netto")).toDouble();
        double& l = netto[static_cast<size_t>(letzte[k])];
        l = RoundToCents(static_cast<double>(static_cast<long double>(l) + gespeichert - summe[k]));
    }
    return netto;
}

// An invoice without VAT: its four stored VAT amounts are 0. Its tax block is one exempt item, and its lines
// say the same: category "E" at 0 %, whatever class their article has.
bool OhneMwst(const TDataSet& r) {
    // Compares after rounding, so a stored remainder below half a cent still counts as no VAT.
    // Reads row 0, so the dataset must have a row; ZeilenSteuern tests for an empty one first.
    for (int k = 0; k < kMwstKlassen; ++k)
        if (RoundToCents(FeldInZeile(r, 0, Feld("MWST", k, "Betrag_O")).toDouble()) != 0)
            return false;
    return true;
}

// The VAT of every line by row, from the nets of ZeilenNetti: the net at its class's rate rounded to cents, the
// last line of each class taking what the class's stored VAT leaves over, so the lines of a class add up to
// the amount of its tax item.
std::vector<double> ZeilenSteuern(const TDataSet& r, const std::vector<double>& netto) {
    const int n = r.RecordCount();
    std::vector<double> steuer(static_cast<size_t>(n), 0.0);
    // Without VAT the zeros must stay as they are; the lines then match the single exempt tax item
    // of WriteEbInterfaceTax.
    if (n == 0 || OhneMwst(r))
        return steuer;
    QHash<QDate, TMwstSaetze> saetze;
    std::array<long double, kMwstKlassen> summe{};
    std::array<int, kMwstKlassen> letzte{-1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
        const int klasse = Klasse(FeldInZeile(r, i, K("MWST")));
        if (klasse == 0)
            continue;
        const QDate valuta = DatumOderNull(FeldInZeile(r, i, K("Valutadatum")));
        if (!saetze.contains(valuta)) {
            TMwstSaetze s;
            ReadMwstSaetze(FeldInZeile(r, i, K("Firma")).toInt(), QDateTime(valuta, QTime(0, 0)), s, r.Database());
            saetze.insert(valuta, s);
        }
        const double satz = SatzDerKlasse(saetze.value(valuta), klasse);
        steuer[static_cast<size_t>(i)] = RoundToCents(static_cast<double>(netto[static_cast<size_t>(i)] * (satz / 100.0L)));
        summe[klasse - 1] += steuer[static_cast<size_t>(i)];
        letzte[klasse - 1] = i;
    }
    // The same levelling as for the nets, now against the stored VAT. Three nets of 0.83 at 20 %
    // give 0.17 each, together 0.51; with 0.50 stored, the last line gets 0.17 + 0.50 - 0.51 =
    // 0.16. A line's VAT can therefore differ by some cents from its net times the rate.
    for (int k = 0; k < kMwstKlassen; ++k) {
        if (letzte[k] < 0)
            continue;
        const double gespeichert = RoundToCents(FeldInZeile(r, 0, Feld("MWST", k, "Betrag_O")).toDouble());
        double& l = steuer[static_cast<size_t>(letzte[k])];
        l = RoundToCents(static_cast<double>(static_cast<long double>(l) + gespeichert - summe[k]));
    }
    return steuer;
}

// A country by its number: its name, with its ISO code as attribute where the program knows it.
void Land(TXmlSchreiber& x, int land, const QSqlDatabase& db, const QString& name) {
    // Only a null `name` is replaced by the name found for the number, which is how the biller's
    // country is written; an empty but non-null string is written as given. The attribute is left
    // out when there is no ISO code.
    const TLandKennung l = LeseLandKennung(land, db);
    const QString code = IsoLandescode(l.Kennung);
    x.Element(K("Country"), T(name.isNull() ? l.Name : name),
              code.isEmpty() ? TXmlSchreiber::TAttribute{} : TXmlSchreiber::TAttribute{{K("CountryCode"), code}});
}

// A blank text still yields the element, only empty, so the head and foot of the details have the
// same structure in each invoice.
void Beschreibung(TXmlSchreiber& x, const char* element, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        x.LeeresElement(K(element));
    else
        x.Element(K(element), T(t));
}

} // namespace

// Expects two dates as dd.MM.yyyy joined by a hyphen, blanks around the whole allowed but none
// inside. The pattern checks only digits and dots; a day that does not exist, such as a 31st of
// February, passes it and is caught by isValid(). Use `von` and `bis` only after true: they stay
// untouched when the pattern fails and may be invalid when a date does.
bool LeistungszeitraumLesen(const QString& text, QDate& von, QDate& bis) {
    static const QRegularExpression muster(QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d)-(\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    von = QDate::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy"));
    bis = QDate::fromString(m.captured(2), QStringLiteral("dd.MM.yyyy"));
    return von.isValid() && bis.isValid();
}

// Leaves the root element `Invoice` open; its end tag comes at the very end of
// WriteEbInterfacePayment. Nothing is read from the dataset, so currency, language and title are
// the same for each invoice.
void WriteEbInterfaceHeader(QIODevice& datei, TDataSet&) {
    TXmlSchreiber x(datei);
    x.Deklaration();
    x.Oeffne(K("Invoice"),
             {{K("xmlns"), kEbInterfaceNamespace},
              {K("xmlns:xsi"), K("http://www.w3.org/2001/XMLSchema-instance")},
              {K("GeneratingSystem"), kGeneratingSystem},
              {K("DocumentType"), K("Invoice")},
              {K("InvoiceCurrency"), K("EUR")},
              {K("DocumentTitle"), K("Eine Rechnung")},
              {K("Language"), K("de")},
              {K("xsi:schemaLocation"), kEbInterfaceNamespace + K(" ../Invoice.xsd")},
              {K("xmlns:n1"), kEbInterfaceNamespace + K("extensions/someextension")}},
             true);
}

void WriteEbInterfaceParties(QIODevice& datei, TDataSet& r) {
    const TRechnungsexportEinstellungen e = LeseRechnungsexportEinstellungen();
    const QSqlDatabase db = r.Database();
    TXmlSchreiber x(datei, kWurzel);
    x.Element(K("InvoiceNumber"), r.AsString(K("Rechnung_nr")));
    x.Element(K("InvoiceDate"), XmlDatum(r.AsDateTime(K("Rechnungsdatum")).date()));
    x.LeeresElement(K("AdditionalInformation"), {{K("Key"), K("String")}});

    const int lieferschein = r.AsInteger(K("Lieferschein_nr"));
    const QString zeitraum = r.AsString(K("Leistungszeitraum")).trimmed();
    // 21 characters are the length of a full period: 10 for each date and 1 for the hyphen. A
    // delivery date alone, with neither a delivery note number nor such a text, does not lead to a
    // delivery block.
    if (lieferschein > 0 || zeitraum.size() == 21) {
        QDate von, bis;
        const bool periode = LeistungszeitraumLesen(zeitraum, von, bis);
        const QDate lieferdatum = DatumOderNull(r.Value(K("Lieferdatum")));
        // The schema wants a date or a period in every delivery: without either there is none.
        if (periode || lieferdatum.isValid()) {
            x.Oeffne(K("Delivery"));
            if (lieferschein > 0)
                x.Element(K("DeliveryID"), QString::number(lieferschein));
            // The period wins over the delivery date. A text of 21 characters that is no valid
            // period falls back to the date, if there is one.
            if (periode) {
                x.Oeffne(K("Period"));
                x.Element(K("FromDate"), XmlDatum(von));
                x.Element(K("ToDate"), XmlDatum(bis));
                x.Schliesse(K("Period"));
            } else {
                x.Element(K("Date"), XmlDatum(lieferdatum));
            }
            x.Schliesse(K("Delivery"));
        }
    }

    x.Oeffne(K("Biller"));
    x.Element(K("VATIdentificationNumber"), r.AsString(K("FirmaUID")));
    x.Oeffne(K("Address"));
    x.Element(K("AddressIdentifier"), K("AnyOtherProprietaryID"), {{K("AddressIdentifierType"), K("ProprietaryAddressID")}});
    x.Element(K("Name"), T(r.AsString(K("Name_FI"))));
    x.Element(K("Street"), T(r.AsString(K("Strasse_FI"))));
    x.Element(K("Town"), T(r.AsString(K("Ort_FI"))));
    x.Element(K("ZIP"), T(r.AsString(K("PLZ_FI"))));
    Land(x, r.AsInteger(K("FirmaLand")), db, QString());
    x.Element(K("Phone"), T(r.AsString(K("FirmaTelefon"))));
    x.Element(K("Email"), T(r.AsString(K("FirmaEmail"))));
    x.LeeresElement(K("AdditionalInformation"));
    x.Schliesse(K("Address"));
    x.Schliesse(K("Biller"));

    x.Oeffne(K("InvoiceRecipient"));
    x.Element(K("VATIdentificationNumber"), r.AsString(K("UIDNummer")));
    // Only an order number the firm entered: the reference is optional, an invented one is not harmless.
    const QString bestellung = e.OrderID.trimmed();
    if (!bestellung.isEmpty()) {
        // The reference date is the day the file is written, not the invoice date; each line item
        // repeats number and date in its own order reference.
        x.Oeffne(K("OrderReference"));
        x.Element(K("OrderID"), bestellung);
        x.Element(K("ReferenceDate"), XmlDatum(Date()));
        if (!e.OrderBeschreibung.trimmed().isEmpty())
            x.Element(K("Description"), T(e.OrderBeschreibung));
        x.Schliesse(K("OrderReference"));
    }
    x.Oeffne(K("Address"));
    x.Element(K("Name"), T(r.AsString(K("Name_KU"))));
    x.Element(K("Street"), T(r.AsString(K("Kunden_Strasse"))));
    x.Element(K("Town"), T(r.AsString(K("Kunden_Ort"))));
    x.Element(K("ZIP"), T(r.AsString(K("Kunden_PLZ"))));
    Land(x, r.AsInteger(K("Kunden_Land")), db, r.AsString(K("Name_LA")));
    x.Element(K("Phone"), T(r.AsString(K("TelefonPrivat"))));
    x.Element(K("Email"), T(r.AsString(K("EMail1"))));
    x.Schliesse(K("Address"));
    x.Element(K("BillersInvoiceRecipientID"), r.AsString(K("Rechnungsempfaenger")));
    x.Schliesse(K("InvoiceRecipient"));
}

// Opens `Details` and `ItemList` and leaves both open for the line items;
// WriteEbInterfaceDetailsFoot closes them in reverse order.
void WriteEbInterfaceDetailsHead(QIODevice& datei, TDataSet& r) {
    TXmlSchreiber x(datei, kWurzel);
    x.Oeffne(K("Details"));
    Beschreibung(x, "HeaderDescription", r.AsString(K("Kopftext")));
    x.Oeffne(K("ItemList"));
}

// Writes the dataset's current row; `nummer` is only the printed position. The class is checked
// before anything is written, so a refused line leaves no half element behind.
void WriteEbInterfaceLineItem(QIODevice& datei, TDataSet& r, int nummer) {
    const int klasse = Klasse(r.Value(K("MWST")));
    if (klasse == 0)
        throw ETestException(QStringLiteral("Position %1 (Artikel %2) hat keine MwSt-Klasse A bis D; ebInterface kann sie "
                                            "nicht ausweisen.")
                                 .arg(nummer)
                                 .arg(r.AsString(K("Artikel")).trimmed()));
    const TRechnungsexportEinstellungen e = LeseRechnungsexportEinstellungen();
    // The nets of the whole invoice are needed even for one line, because whether this line takes
    // a class's remainder depends on the others. RecNo() serves as the index and must count from
    // 0; at() throws if it lies outside the rows.
    const std::vector<double> netti = ZeilenNetti(r);
    const double netto = netti.at(static_cast<size_t>(r.RecNo()));
    const double klassenSatz = SatzDerZeile(r, klasse);
    const bool ohneMwst = OhneMwst(r);
    const auto* druck = dynamic_cast<const TBelegDruckAbfrage*>(&r);
    const int preisart = druck ? druck->Kontext().Preisart : Session().CurrentPreisart;
    double preis = r.AsFloat(K("Preis"));
    // The same condition as in ZeilenNetti, so the unit price is net exactly where the line amount
    // was made net.
    if (preisart == 1 && r.AsInteger(K("MWST_Faehig")) == 1)
        preis = NetFromGross(preis, klassenSatz);
    const double menge = r.AsFloat(K("Menge"));

    // The article name comes first even if it is blank, then the line's own text, then the two
    // rich text fields reduced to plain text; empty ones are skipped, so no double separators
    // arise.
    QStringList teile{r.AsString(K("ArtikelName")).trimmed()};
    const QString zeilentext = r.AsString(K("Text")).trimmed();
    if (!zeilentext.isEmpty())
        teile << zeilentext;
    for (const char* reich : {"Beschreibung_AR", "Zusatztext1"}) {
        const QString klartext = RichTextKlartext(r.AsString(K(reich))).trimmed();
        if (!klartext.isEmpty())
            teile << klartext;
    }

    // The recipient recomputes the line: quantity times the unit price as written, less its reduction, is the
    // line's amount. The reduction is the line's discount, and takes the cent by which a net made from a gross
    // price (or the class's rounding cent) differs from that product.
    const QString mengeText = XmlZahl(menge, 4), preisText = XmlZahl(preis, 4);
    // Multiplies the numbers read back from the written texts, not the stored ones: a price cut to
    // four decimals can shift the product by a cent, and the recipient sees only the text.
    const double basis = RoundToCents(static_cast<double>(static_cast<long double>(mengeText.toDouble()) * preisText.toDouble()));
    const double abschlag = RoundToCents(basis - netto);
    const double rabatt = r.AsFloat(K("Rabatt"));

    TXmlSchreiber x(datei, kListe);
    x.Oeffne(K("ListLineItem"));
    x.Element(K("PositionNumber"), QString::number(nummer));
    x.Element(K("Description"), T(teile.join(QStringLiteral("\r\r"))));
    x.Element(K("ArticleNumber"), r.AsString(K("Artikel")).trimmed());
    x.Element(K("Quantity"), mengeText, {{K("Unit"), r.AsString(K("Einheit")).trimmed()}});
    x.Element(K("UnitPrice"), preisText);
    // Quantity 2 at 50.00 with 10 % discount: base 100.00, net 90.00, reduction 10.00 with its
    // percentage. Quantity 3 at 0.8333 without discount: base 2.50; if the line was levelled to
    // 2.51, the difference is -0.01 and becomes a surcharge of 0.01. If both agree, the block is
    // left out.
    if (abschlag != 0) {
        // A discount is a reduction (of a negative line, too); a rounding cent a reduction or a surcharge.
        const bool zuschlag = rabatt == 0 && abschlag < 0;
        const QString art = zuschlag ? K("SurchargeListLineItem") : K("ReductionListLineItem");
        x.Oeffne(K("ReductionAndSurchargeListLineItemDetails"));
        x.Oeffne(art);
        x.Element(K("BaseAmount"), XmlBetrag(basis));
        // The percentage only where it gives the amount.
        if (rabatt != 0 && std::fabs(RoundToCents(basis * rabatt / 100.0) - abschlag) < 0.005)
            x.Element(K("Percentage"), XmlBetrag(rabatt));
        // A surcharge is written as a positive amount, so its sign is turned. A discount on a
        // negative line keeps its minus: base -100.00, net -90.00, reduction -10.00.
        x.Element(K("Amount"), XmlBetrag(zuschlag ? -abschlag : abschlag));
        if (rabatt == 0)
            x.Element(K("Comment"), QStringLiteral("Rundungsdifferenz"));
        x.Schliesse(art);
        x.Schliesse(K("ReductionAndSurchargeListLineItemDetails"));
    }
    if (!e.OrderID.trimmed().isEmpty()) {
        x.Oeffne(K("BillersOrderReference"));
        x.Element(K("OrderID"), e.OrderID.trimmed());
        x.Element(K("ReferenceDate"), XmlDatum(Date()));
        x.LeeresElement(K("Description"));
        x.Element(K("OrderPositionNumber"), QString::number(nummer));
        x.Schliesse(K("BillersOrderReference"));
    }
    x.Oeffne(K("TaxItem"));
    x.Element(K("TaxableAmount"), XmlBetrag(netto));
    x.Element(K("TaxPercent"), XmlZahl(ohneMwst ? 0.0 : klassenSatz, 2), {{K("TaxCategoryCode"), ohneMwst ? K("E") : Kategorie(klasse)}});
    // Gets the already levelled nets, so the VAT is computed on the same amount that stands above
    // as TaxableAmount.
    x.Element(K("TaxAmount"), XmlBetrag(ZeilenSteuern(r, netti).at(static_cast<size_t>(r.RecNo()))));
    x.LeeresElement(K("Comment"));
    x.Schliesse(K("TaxItem"));
    x.Element(K("LineItemAmount"), XmlBetrag(netto));
    x.Schliesse(K("ListLineItem"));
}

void WriteEbInterfaceDetailsFoot(QIODevice& datei, TDataSet& r) {
    TXmlSchreiber x(datei, kListe);
    x.Schliesse(K("ItemList"));
    Beschreibung(x, "FooterDescription", r.AsString(K("Fusstext")));
    x.Schliesse(K("Details"));
}

void WriteEbInterfaceTax(QIODevice& datei, TDataSet& r) {
    // Comments by class A to D. They name the rates 20, 10 and 13 that PruefeEbInterface demands,
    // so a change of rates concerns both places. The empty one for class D makes `posten` write an
    // empty element.
    static const char* const kKommentar[] = {"20% Normalsteuersatz", "10% Normalsteuersatz", "13% Normalsteuersatz", ""};
    std::array<double, kMwstKlassen> mwst{}, netto{};
    const bool ohneMwst = OhneMwst(r);
    long double nettoSumme = 0;
    // Reads the invoice's stored totals from the current row, so the dataset must stand on a row
    // of the invoice. These are the amounts the lines were levelled to.
    for (int k = 0; k < kMwstKlassen; ++k) {
        mwst[k] = RoundToCents(r.AsFloat(Feld("MWST", k, "Betrag_O")));
        netto[k] = RoundToCents(r.AsFloat(Feld("MWST", k, "Netto")));
        nettoSumme += netto[k];
    }
    TXmlSchreiber x(datei, kWurzel);
    x.Oeffne(K("Tax"));
    const auto posten = [&x](double basis, const QString& kategorie, double satz, double steuer, const QString& kommentar) {
        x.Oeffne(K("TaxItem"));
        x.Element(K("TaxableAmount"), XmlBetrag(basis));
        x.Element(K("TaxPercent"), XmlZahl(satz, 2), {{K("TaxCategoryCode"), kategorie}});
        x.Element(K("TaxAmount"), XmlBetrag(steuer));
        if (kommentar.isEmpty())
            x.LeeresElement(K("Comment"));
        else
            x.Element(K("Comment"), kommentar);
        x.Schliesse(K("TaxItem"));
    };
    // Without VAT the nets of the classes are added into one item at 0 %. Otherwise each class
    // gets its own item, and it appears as soon as its net or its VAT is not 0.
    if (ohneMwst) {
        posten(RoundToCents(static_cast<double>(nettoSumme)), K("E"), 0, 0, QString());
    } else {
        for (int k = 0; k < kMwstKlassen; ++k)
            if (mwst[k] != 0 || netto[k] != 0)
                posten(netto[k], Kategorie(k + 1), SatzDerZeile(r, k + 1), mwst[k], QString::fromUtf8(kKommentar[k]));
    }
    x.Schliesse(K("Tax"));
    // Payable and total amount share one text, since prepayment and rounding are written as 0; a
    // value in either of them would have to change the payable amount too.
    const QString gesamt = XmlBetrag(r.AsFloat(K("Rechnungsbetrag")));
    x.Element(K("TotalGrossAmount"), gesamt);
    x.Element(K("PrepaidAmount"), XmlBetrag(0));
    x.Element(K("RoundingAmount"), XmlBetrag(0));
    x.Element(K("PayableAmount"), gesamt);
}

void WriteEbInterfacePayment(QIODevice& datei, TDataSet& r) {
    // The bank data come from the session, not from the row, so EbInterfaceSchreiben has to store
    // them before the output starts. The payment method needs bank name, holder and IBAN together;
    // the BIC may be missing.
    const TXMLBankdaten& bank = Session().XmlBankdaten;
    TXmlSchreiber x(datei, kWurzel);
    if (!bank.Bankname.trimmed().isEmpty() && !bank.Kontoinhaber.trimmed().isEmpty() && !bank.IBAN.trimmed().isEmpty()) {
        x.Oeffne(K("PaymentMethod"));
        x.Oeffne(K("UniversalBankTransaction"));
        x.Oeffne(K("BeneficiaryAccount"));
        x.Element(K("BankName"), T(bank.Bankname.trimmed()));
        if (!bank.BIC.trimmed().isEmpty())
            x.Element(K("BIC"), T(bank.BIC.trimmed()));
        x.Element(K("IBAN"), T(bank.IBAN.trimmed()));
        x.Element(K("BankAccountOwner"), T(bank.Kontoinhaber.trimmed()));
        x.Schliesse(K("BeneficiaryAccount"));
        x.Schliesse(K("UniversalBankTransaction"));
        x.Schliesse(K("PaymentMethod"));
    }
    const QDate zahlungBis = DatumOderNull(r.Value(K("ZahlungBis")));
    const QDate skontoBis = DatumOderNull(r.Value(K("SkontoGueltigBis")));
    const double prozent = r.AsFloat(K("SkontoprozentA"));
    const double basis = r.AsFloat(K("Skontobasis"));
    // A discount without its last day is no discount a recipient can take (and the schema wants the day).
    const bool skonto = prozent != 0 && basis != 0 && skontoBis.isValid();
    // The due date and the cash discount are independent of each other: either one is enough for
    // the block, and with neither there is no empty `PaymentConditions`.
    if (zahlungBis.isValid() || skonto) {
        x.Oeffne(K("PaymentConditions"));
        if (zahlungBis.isValid())
            x.Element(K("DueDate"), XmlDatum(zahlungBis));
        if (skonto) {
            x.Oeffne(K("Discount"));
            x.Element(K("PaymentDate"), XmlDatum(skontoBis));
            x.Element(K("BaseAmount"), XmlBetrag(basis));
            x.Element(K("Percentage"), XmlBetrag(prozent));
            x.Element(K("Amount"), XmlBetrag(r.AsFloat(K("Skontobetrag"))));
            x.Schliesse(K("Discount"));
        }
        x.Schliesse(K("PaymentConditions"));
    }
    // Closes the root element opened in WriteEbInterfaceHeader, so nothing may be written to the
    // device after this step.
    TXmlSchreiber(datei, kWurzel).Schliesse(K("Invoice"));
}

TEbInterfaceWriter EbInterfaceWriter() {
    TEbInterfaceWriter w;
    w.Header = WriteEbInterfaceHeader;
    w.Parties = WriteEbInterfaceParties;
    w.DetailsHead = WriteEbInterfaceDetailsHead;
    w.LineItem = WriteEbInterfaceLineItem;
    w.DetailsFoot = WriteEbInterfaceDetailsFoot;
    w.Tax = WriteEbInterfaceTax;
    w.Payment = WriteEbInterfacePayment;
    return w;
}

// Period 5 and invoice 17 give "5_RechnungNr_17.xml" in the folder. EbInterfaceSchreiben returns
// its result through this function, so the name has to be changed here and not at a caller.
QString EbInterfaceDatei(const QString& ordner, int periode, int nummer) {
    return QDir(ordner).filePath(QString::number(periode) + QStringLiteral("_RechnungNr_") + QString::number(nummer) + QStringLiteral(".xml"));
}

// Returns the message of the first check that fails, or an empty string when all pass. The rates
// are those valid on `heute` and must be 20, 10, 13 and 0 for A to D; the tolerance only absorbs
// the inexactness of doubles.
QString PruefeEbInterface(const TEbInterfaceAuftrag& a, const QDate& heute, const QSqlDatabase& db) {
    TMwstSaetze s;
    ReadMwstSaetze(a.Firma, QDateTime(heute, QTime(0, 0)), s, db);
    const auto gleich = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    if (!s.Gefunden || !gleich(s.MWST_A, 20) || !gleich(s.MWST_B, 10) || !gleich(s.MWST_C, 13) || !gleich(s.MWST_D, 0))
        return kEbInterfaceSteuersaetzeMeldung;
    if (Session().KleinunternehmerMode)
        return QStringLiteral("EBInterface kann nicht von Kleinunternehmer verwendet werden!");
    TKundenDaten k;
    ReadKundenDaten(QString::number(a.Firma), QString::number(a.Rechnungsempfaenger), k, db);
    if (!k.Gefunden)
        return QStringLiteral("Rechnungsempfänger wurde nicht gefunden!");
    // A recipient without VAT is refused here.
    if (k.MWST == 0)
        return QStringLiteral("EBInterface kann derzeit nicht für innergemeinschaftliche- oder Drittländerrechnungen verwendet werden!");
    // Trimmed first, so a field holding only blanks counts as missing, just as in
    // WriteEbInterfacePayment.
    const QString bankname = a.Bank.Bankname.trimmed(), inhaber = a.Bank.Kontoinhaber.trimmed();
    const QString iban = a.Bank.IBAN.trimmed(), bic = a.Bank.BIC.trimmed();
    if (bankname.isEmpty() || inhaber.isEmpty() || iban.isEmpty())
        return QStringLiteral("Bitte hinterlegen Sie in der Lasche Spezifikationen ihre Bankdaten!");
    // What the schema allows of the bank data: a file a public body's portal refuses is worse than a message.
    if (T(iban).size() > 34)
        return QStringLiteral("Die IBAN in der Lasche Spezifikationen ist länger als 34 Zeichen.");
    // 8 characters, or 8 plus 3; lengths between are refused. An empty BIC is allowed. The lengths
    // of the other fields are measured after T(), in the form they are written: a holder of 70
    // characters with one umlaut written out as two letters has 71 and is refused.
    static const QRegularExpression bicMuster(QStringLiteral("^[0-9A-Za-z]{8}([0-9A-Za-z]{3})?$"));
    if (!bic.isEmpty() && !bicMuster.match(bic).hasMatch())
        return QStringLiteral("Der BIC in der Lasche Spezifikationen muss aus 8 oder 11 Buchstaben und Ziffern bestehen.");
    if (T(inhaber).size() > 70)
        return QStringLiteral("Der Kontoinhaber in der Lasche Spezifikationen ist länger als 70 Zeichen.");
    if (T(bankname).size() > 255)
        return QStringLiteral("Der Bankname in der Lasche Spezifikationen ist länger als 255 Zeichen.");
    return QString();
}

// Throws ETestException with the reason when a check, the folder or the output fails. The checks
// come first, so a refused job neither touches the folder nor changes the session's bank data.
QString EbInterfaceSchreiben(const TEbInterfaceAuftrag& a, const QSqlDatabase& db) {
    const QString meldung = PruefeEbInterface(a, Date(), db);
    if (!meldung.isEmpty())
        throw ETestException(meldung);
    // Quotes around the folder are removed, as a pasted path may carry them. An empty path is
    // refused before ProgrammordnerAnlegen is asked.
    const QString ordner = StripQuotes(a.Ordner.trimmed());
    if (ordner.isEmpty() || !ProgrammordnerAnlegen(ordner, {kRechnungsablageVorschlag}))
        throw ETestException(QStringLiteral("Der Ablageort für XML \"%1\" existiert nicht!").arg(QDir::toNativeSeparators(ordner)));
    // A reference into the session: the values stay there after the run, and
    // WriteEbInterfacePayment reads them from there.
    TXMLBankdaten& bank = Session().XmlBankdaten;
    bank.Bankname = a.Bank.Bankname.trimmed();
    bank.Kontoinhaber = a.Bank.Kontoinhaber.trimmed();
    bank.IBAN = a.Bank.IBAN.trimmed();
    bank.BIC = a.Bank.BIC.trimmed();

    // Sets the call context for the time of the output and clears it in the destructor, so it is
    // also reset when FakturaAusgeben or the check after it throws. It ends as akKeiner, whatever
    // stood there before.
    struct TKontext {
        TKontext() { Session().AufrufKontext = akEbInterface; }
        ~TKontext() { Session().AufrufKontext = akKeiner; }
    } kontext;
    TFakturaArgumente args;
    args.Firma = a.Firma;
    args.PeriodeRe = a.Periode;
    // From and to are the same number, which limits the run to this one invoice.
    args.VonRechnung = args.BisRechnung = a.Nummer;
    args.Sprache = a.Sprache;
    args.NurAusgabe = true;
    args.Einzelrechnung = true;
    args.PdfOrdner = ordner;
    const TFakturaAusgabeErgebnis e = FakturaAusgeben(args, a.Nummer, a.Nummer, false, db);
    // No exception does not yet mean that an invoice was written: a number that matches nothing
    // shows only in the count of 0.
    if (e.Ausgegeben == 0)
        throw ETestException(QStringLiteral("Rechnung %1 wurde nicht gefunden.").arg(a.Nummer));
    return EbInterfaceDatei(ordner, a.Periode, a.Nummer);
}
