/*
 * Writes one invoice as a FatturaPA XML file, optionally with its PDF embedded. FatturaPASchreiben
 * produces the PDF if one is wanted, loads the settings and calls WriteFatturaPA, which queries
 * the invoice and has Lesen turn the rows into a TFattura. Lesen does the checking and throws at
 * the first value that breaks a rule, so no file is begun for a refused invoice. The block writers
 * then only pass the prepared values to a shared TXmlSchreiber. Some of them leave elements open
 * for later ones to close, so they must run in the order WriteFatturaPA uses.
 */
#include "exchange/fatturapa.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/programmordner.h"
#include "core/rules/checks.h"
#include "core/rules/prices.h"
#include "core/rules/utils.h"
#include "core/rules/xmlschreiber.h"
#include "documents/rules/belegbetraege.h"
#include "documents/rules/rechnungssummen.h"
#include "documents/output/belegdruck.h"
#include "documents/output/dm_rechnungen.h"
#include "documents/output/faktura.h"
#include "exchange/xmlwerte.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kNamespace = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
const QString kSchema = QStringLiteral(
    "http://www.fatturapa.gov.it/export/fatturazione/sdi/fatturapa/v1.2/Schema_del_file_xml_FatturaPA_versione_1.2.xsd");
// This nature goes into every line and every summary, which is why Lesen refuses a line whose VAT
// rate is not 0.
const QString kNatura = QStringLiteral("N2.2");
const QString kRiferimento = QStringLiteral("Vendite contribuenti forfait art.l c.54-89 L190/14");
constexpr int kHoechstensZeilen = 9999;  // NumeroLinea has four digits

QString K(const char* t) { return QString::fromLatin1(t); }

// Being noreturn, it can end a check without a return behind it; the code after a failed test is
// never reached.
[[noreturn]] void Ablehnen(const QString& text) { throw ETestException(QStringLiteral("FatturaPA: ") + text); }

// A text of the document: umlauts written out, blanks around and characters XML cannot carry removed,
// then held against the field's rule. `feld` names the element, `was` the program's value it comes from.
enum class TZeichen { Latin1, Ascii };
// The length is measured after the umlauts are replaced, so a text that just fits in the database
// can be too long here if a replacement adds letters.
QString Text(const QString& roh, const char* feld, const QString& was, int hoechstens, TZeichen zeichen, bool pflicht = true) {
    QString t;
    const QString umgesetzt = ReplaceUmlauteForXml(roh).trimmed();
    for (qsizetype i = 0; i < umgesetzt.size(); ++i) {
        const QChar c = umgesetzt.at(i);
        // Surrogates are let through on purpose: they lie above 0xFF, so the character check below
        // refuses the text with a message instead of the character vanishing silently.
        if (c.isSurrogate() || IstXmlZeichen(c.unicode()))
            t += c;
    }
    // Tested after the filtering, so a text made only of blanks or forbidden control characters
    // counts as missing.
    if (t.isEmpty()) {
        if (pflicht)
            Ablehnen(QStringLiteral("%1 (%2) fehlt.").arg(was, K(feld)));
        return t;
    }
    const int grenze = zeichen == TZeichen::Ascii ? 0x7F : 0xFF;
    for (const QChar c : t)
        if (c.unicode() > grenze)
            Ablehnen(QStringLiteral("%1 (%2) enthält das Zeichen \"%3\", das FatturaPA hier nicht zulässt.").arg(was, K(feld), QString(c)));
    if (t.size() > hoechstens)
        Ablehnen(QStringLiteral("%1 (%2) ist länger als %3 Zeichen.").arg(was, K(feld)).arg(hoechstens));
    return t;
}

// A code held against a pattern of the schema (uppercase letters and digits, fixed lengths).
QString Code(const QString& roh, const char* feld, const QString& was, const QString& muster, const QString& regel,
             bool pflicht = true) {
    // Unlike Text, this changes nothing but the blanks around the value. Trimming also matters for
    // the match below, since "$" would accept a line break at the end.
    const QString t = roh.trimmed();
    if (t.isEmpty()) {
        if (pflicht)
            Ablehnen(QStringLiteral("%1 (%2) fehlt.").arg(was, K(feld)));
        return t;
    }
    // The group keeps both anchors valid for the whole pattern, even if a caller passes one with
    // alternatives.
    if (!QRegularExpression(QStringLiteral("^(?:") + muster + QStringLiteral(")$")).match(t).hasMatch())
        Ablehnen(QStringLiteral("%1 (%2) \"%3\" %4.").arg(was, K(feld), t, regel));
    return t;
}

// The result is never empty: a sign that IsoLandescode cannot translate ends the export.
QString Land(const QString& kennung, const char* feld, const QString& was) {
    const QString code = IsoLandescode(kennung);
    if (code.isEmpty())
        Ablehnen(QStringLiteral("%1 (%2): das Landeskennzeichen \"%3\" ist kein Ländercode.").arg(was, K(feld), kennung.trimmed()));
    return code;
}

// Gives an invalid QDate for null and for a date that DatumGesetzt does not accept, so callers
// need to test isValid() only.
QDate Datum(const QVariant& v) {
    if (v.isNull())
        return {};
    const QDate d = DateTimeFromVariant(v).date();
    return DatumGesetzt(d) ? d : QDate();
}

// The reading Adresse fills the first three fields; Lesen adds Provincia and Nazione, which come
// from different sources for seller and recipient.
struct TAdresse {
    QString Indirizzo, CAP, Comune, Provincia, Nazione;
};

// PrezzoUnitario already has the discount taken off, so the line is written without a separate
// discount element.
struct TZeile {
    QString Descrizione;
    double Quantita = 0, PrezzoUnitario = 0, PrezzoTotale = 0, Aliquota = 0;
};

// The summary of one rate and nature: every class at that rate adds its stored net and VAT once.
struct TRiepilogo {
    double Aliquota = 0, Imponibile = 0, Imposta = 0;
    // Index 0 to 3 stands for class A to D. A set flag means that the stored amounts of that class
    // are already in the sums.
    std::array<bool, 4> Klassen{};
};

// Everything the file holds, read and checked before the file is begun.
struct TFattura {
    // Cedente is the seller and Cessionario the recipient. IdCodiceTrasmittente is also used for
    // the file name, so it is kept in its trimmed form.
    QString IdCodiceTrasmittente, Progressivo, CodiceDestinatario, Telefono, Email, PEC;
    QString PartitaIvaCedente, CodiceFiscaleCedente, DenominazioneCedente;
    TAdresse SedeCedente;
    QString PaeseCessionario, PartitaIvaCessionario, CodiceFiscaleCessionario, DenominazioneCessionario;
    TAdresse SedeCessionario;
    QDate Data;
    QString Numero;
    double Totale = 0;
    std::vector<TZeile> Zeilen;
    std::vector<TRiepilogo> Riepiloghi;
    QDate Scadenza;
    QString Istituto, IBAN;
    bool Anhang = false;
    QString NomeAttachment;
    QList<QByteArray> Attachment;
};

// Reads from the current row, so the dataset must stand on one. Street, postcode and town are all
// mandatory; a postcode of four digits such as "1010" is refused for either party. The overload
// further down writes the result.
TAdresse Adresse(const TDataSet& r, const char* strasse, const char* plz, const char* ort, const QString& wessen) {
    TAdresse a;
    a.Indirizzo = Text(r.AsString(K(strasse)), "Indirizzo", QStringLiteral("Straße ") + wessen, 60, TZeichen::Latin1);
    a.CAP = Code(r.AsString(K(plz)), "CAP", QStringLiteral("PLZ ") + wessen, QStringLiteral("[0-9]{5}"),
                 QStringLiteral("muss aus fünf Ziffern bestehen"));
    a.Comune = Text(r.AsString(K(ort)), "Comune", QStringLiteral("Ort ") + wessen, 60, TZeichen::Latin1);
    return a;
}

// Takes header values from the first row, then walks all rows for the lines, then returns to the
// first row for the payment data. The caller must make sure that the result is not empty.
TFattura Lesen(TDataSet& r, int periode, int nummer, const QString& pdf, bool mitAnhang, const TRechnungsexportEinstellungen& e) {
    TFattura f;
    r.First();
    const QString kunde = QStringLiteral("des Rechnungsempfängers");
    const QString firma = QStringLiteral("der Firma");

    // The missing tax number is caught before Code sees it, because this message tells the user
    // where to enter it.
    const QString steuernummer = e.SteuernummerPA.trimmed();
    if (steuernummer.isEmpty())
        throw ETestException(QStringLiteral("Bitte hinterlegen Sie die Steuernummer für FatturaPA in der Lasche Spezifikationen!"));
    f.IdCodiceTrasmittente = Code(steuernummer, "IdCodice", QStringLiteral("Die Steuernummer für FatturaPA"), QStringLiteral("[A-Za-z0-9]{1,28}"),
                                  QStringLiteral("darf nur aus bis zu 28 Buchstaben und Ziffern bestehen"));
    f.Progressivo = QString::number(nummer);
    f.CodiceDestinatario = Code(r.AsString(K("Sonstiges2")), "CodiceDestinatario", QStringLiteral("Der Empfängercode (Sonstiges2) ") + kunde,
                                QStringLiteral("[A-Z0-9]{6,7}"), QStringLiteral("muss aus 6 oder 7 Großbuchstaben und Ziffern bestehen"));
    f.Telefono = Text(r.AsString(K("TelefonFirma")), "Telefono", QStringLiteral("Telefon ") + firma, 12, TZeichen::Ascii, false);
    // Text checks an upper limit only, so the lower one follows here. An empty number is allowed
    // and its element is left out.
    if (!f.Telefono.isEmpty() && f.Telefono.size() < 5)
        Ablehnen(QStringLiteral("Telefon %1 (Telefono) ist kürzer als 5 Zeichen.").arg(firma));
    f.Email = Text(r.AsString(K("EmailFirma")), "Email", QStringLiteral("E-Mail ") + firma, 256, TZeichen::Latin1, false);
    if (!f.Email.isEmpty() && (f.Email.size() < 7 || !QRegularExpression(QStringLiteral("^.+@.+[.]+.+$")).match(f.Email).hasMatch()))
        Ablehnen(QStringLiteral("E-Mail %1 (Email) \"%2\" ist keine E-Mail-Adresse.").arg(firma, f.Email));
    static const QString kTeil = QStringLiteral("[!#-'*+/-9=?A-Z^-~-]+");
    f.PEC = Code(r.AsString(K("Sonstiges1")), "PECDestinatario", QStringLiteral("Die PEC-Adresse (Sonstiges1) ") + kunde,
                 kTeil + QStringLiteral("(\\.") + kTeil + QStringLiteral(")*@") + kTeil + QStringLiteral("(\\.") + kTeil + QStringLiteral(")*"),
                 QStringLiteral("ist keine E-Mail-Adresse"), false);
    // The pattern sets no limit to the length, so it is checked separately.
    if (f.PEC.size() > 256)
        Ablehnen(QStringLiteral("Die PEC-Adresse (Sonstiges1) %1 (PECDestinatario) ist länger als 256 Zeichen.").arg(kunde));

    f.PartitaIvaCedente = Text(r.AsString(K("FirmaUID")), "IdCodice", QStringLiteral("UID-Nummer ") + firma, 28, TZeichen::Latin1);
    f.CodiceFiscaleCedente = Code(e.CodiceFiscale, "CodiceFiscale", QStringLiteral("Der Codice fiscale der Firma"),
                                  QStringLiteral("[A-Z0-9]{11,16}"), QStringLiteral("muss aus 11 bis 16 Großbuchstaben und Ziffern bestehen"), false);
    f.DenominazioneCedente = Text(r.AsString(K("Name_FI")), "Denominazione", QStringLiteral("Name ") + firma, 80, TZeichen::Latin1);
    f.SedeCedente = Adresse(r, "Strasse_FI", "PLZ_FI", "Ort_FI", firma);
    f.SedeCedente.Provincia = Code(e.Provinz, "Provincia", QStringLiteral("Das Provinzkürzel"), QStringLiteral("[A-Z]{2}"),
                                   QStringLiteral("muss aus zwei Großbuchstaben bestehen"), false);
    // The seller's country is fixed and not read from the row, in line with the "IT" in the tax
    // identifiers and the file name.
    f.SedeCedente.Nazione = QStringLiteral("IT");

    const QString kennung = r.AsString(K("Kennung"));
    f.PartitaIvaCessionario = Text(r.AsString(K("UIDNummerKunde")), "IdCodice", QStringLiteral("UID-Nummer ") + kunde, 28, TZeichen::Latin1, false);
    // The country of the tax identifier is needed only together with a UID number; without one the
    // header omits the whole IdFiscaleIVA block.
    if (!f.PartitaIvaCessionario.isEmpty())
        f.PaeseCessionario = Land(kennung, "IdPaese", QStringLiteral("Land ") + kunde);
    f.CodiceFiscaleCessionario = Code(r.AsString(K("Steuernummer")), "CodiceFiscale", QStringLiteral("Die Steuernummer ") + kunde,
                                      QStringLiteral("[A-Z0-9]{11,16}"), QStringLiteral("muss aus 11 bis 16 Großbuchstaben und Ziffern bestehen"),
                                      false);
    f.DenominazioneCessionario = Text(r.AsString(K("Name_KU")), "Denominazione", QStringLiteral("Name ") + kunde, 80, TZeichen::Latin1);
    f.SedeCessionario = Adresse(r, "Strasse_Hnr", "PLZ", "Ort", kunde);
    f.SedeCessionario.Provincia = Code(r.AsString(K("Sonstiges3")), "Provincia", QStringLiteral("Die Provinz (Sonstiges3) ") + kunde,
                                       QStringLiteral("[A-Z]{2}"), QStringLiteral("muss aus zwei Großbuchstaben bestehen"), false);
    f.SedeCessionario.Nazione = Land(kennung, "Nazione", QStringLiteral("Land ") + kunde);

    // Besides being mandatory in the file, the date is the base of the due date when the invoice
    // has none.
    f.Data = Datum(r.Value(K("Rechnungsdatum")));
    if (!f.Data.isValid())
        Ablehnen(QStringLiteral("Die Rechnung hat kein Rechnungsdatum (Data)."));
    f.Numero = r.AsString(K("Rechnung_nr"));
    // The stored invoice total is used, not a sum of the lines, and it appears again as the amount
    // to pay.
    f.Totale = r.AsFloat(K("Rechnungsbetrag"));

    // The lines in their order; the summaries follow all of them.
    if (r.RecordCount() > kHoechstensZeilen)
        Ablehnen(QStringLiteral("Die Rechnung hat mehr als %1 Positionen (NumeroLinea).").arg(kHoechstensZeilen));
    int n = 0;
    for (r.First(); !r.Eof(); r.Next()) {
        ++n;
        const QString position = QStringLiteral("Position %1 (Artikel %2)").arg(n).arg(r.AsString(K("Artikel")).trimmed());
        const int klasse = r.AsInteger(K("MWST"));
        // This check also protects the code below: klasse - 1 is used as an index into "ABCD" and
        // into Klassen, which both end at 3.
        if (klasse < 1 || klasse > 4)
            Ablehnen(QStringLiteral("%1 hat keine MwSt-Klasse A bis D (AliquotaIVA).").arg(position));
        TMwstSaetze s;
        // The rates are those valid for the firm at the start of the row's value date, and are
        // read anew for each row.
        ReadMwstSaetze(r.AsInteger(K("Firma")), QDateTime(Datum(r.Value(K("Valutadatum"))), QTime(0, 0)), s, r.Database());
        TZeile z;
        z.Aliquota = SatzDerKlasse(s, klasse);
        // Compared after rounding, so a tiny remainder in a stored rate still counts as 0. Every
        // line that gets past this point therefore has a rate that rounds to 0, and all of them
        // end in the same summary.
        if (RoundToCents(z.Aliquota) != 0)
            Ablehnen(QStringLiteral("%1: der MwSt-Satz der Klasse %2 ist %3 % (AliquotaIVA); Rechnungen nach der Pauschalregelung "
                                    "(Natura N2.2) brauchen den Satz 0.")
                         .arg(position, QLatin1String(&"ABCD"[klasse - 1], 1), XmlZahl(z.Aliquota, 2)));
        z.Descrizione = Text(r.AsString(K("Name_AR")), "Descrizione", QStringLiteral("Artikelname der ") + position, 1000, TZeichen::Latin1);
        z.Quantita = r.AsFloat(K("Menge"));
        // The unrounded test also catches an amount such as -0.001, which rounds to 0.
        if (RoundToCents(z.Quantita) < 0 || z.Quantita < 0)
            Ablehnen(QStringLiteral("%1 hat eine negative Menge (Quantita).").arg(position));
        if (z.Quantita >= 1e12)
            Ablehnen(QStringLiteral("%1 hat eine zu große Menge (Quantita).").arg(position));
        const double preis = r.AsFloat(K("Preis")), rabatt = r.AsFloat(K("Rabatt"));
        // The unit price stays unrounded and the total is rounded once from the full product. With
        // a price of 1.99, 10 % discount and a quantity of 10, this gives 1.791 and 17.91;
        // rounding the unit price first would give 17.90.
        z.PrezzoUnitario = preis * (100.0 - rabatt) / 100.0;
        z.PrezzoTotale = RoundToCents(preis * z.Quantita * (100.0 - rabatt) / 100.0);
        f.Zeilen.push_back(z);
        // One summary per rate and nature (the nature is the same for every line): lines of the same rate
        // in several classes, or a class whose lines are not next to each other, still give one.
        auto rp = std::find_if(f.Riepiloghi.begin(), f.Riepiloghi.end(),
                               [&z](const TRiepilogo& x) { return RoundToCents(x.Aliquota) == RoundToCents(z.Aliquota); });
        // push_back can move the vector's storage and make rp invalid, so rp is taken again from
        // the end.
        if (rp == f.Riepiloghi.end()) {
            f.Riepiloghi.push_back({});
            rp = f.Riepiloghi.end() - 1;
            rp->Aliquota = z.Aliquota;
        }
        // The amounts are stored per class and not per line, so only the first line of a class
        // adds them. For lines of the classes A, B, A the third one adds nothing; without the
        // flag, class A would count twice.
        if (!rp->Klassen[static_cast<size_t>(klasse - 1)]) {
            rp->Klassen[static_cast<size_t>(klasse - 1)] = true;
            const char k = "ABCD"[klasse - 1];
            // The class letter completes the field name: class 2 reads "MWSTBNetto" and, below,
            // "MWSTBBetrag_O". Rounding after each addition keeps binary fractions from building
            // up.
            rp->Imponibile = RoundToCents(rp->Imponibile + r.AsFloat(QStringLiteral("MWST%1Netto").arg(QLatin1Char(k))));
            rp->Imposta = RoundToCents(rp->Imposta + r.AsFloat(QStringLiteral("MWST%1Betrag_O").arg(QLatin1Char(k))));
        }
    }
    // The loop ends behind the last row, where the payment fields below could not be read.
    r.First();

    const QDate zahlungBis = Datum(r.Value(K("ZahlungBis")));
    // Without a payment date the invoice is due 15 days after its own date, for example on 4 April
    // for an invoice of 20 March.
    f.Scadenza = zahlungBis.isValid() ? zahlungBis : f.Data.addDays(15);
    f.Istituto = Text(r.AsString(K("Bankinstitut")), "IstitutoFinanziario", QStringLiteral("Bankinstitut ") + firma, 80,
                      TZeichen::Latin1, false);
    // An IBAN may be stored in groups of four, but the pattern allows no blanks, so the inner ones
    // are removed as well. The IBAN is mandatory, the name of the bank is not.
    QString iban = r.AsString(K("IBAN"));
    iban.remove(QLatin1Char(' '));
    f.IBAN = Code(iban, "IBAN", QStringLiteral("IBAN ") + firma, QStringLiteral("[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{11,30}"),
                  QStringLiteral("ist keine IBAN"));

    f.Anhang = mitAnhang;
    if (mitAnhang) {
        // "-1" marks a PDF that could not be read. It cannot be mistaken for content, because "-"
        // is not a Base64 character.
        const QString text = ReadPdfAsBase64(pdf);
        if (pdf.trimmed().isEmpty() || text == QStringLiteral("-1"))
            throw ETestException(QStringLiteral("PDF-Rechnung wurde nicht gefunden!"));
        // Only the PDF written for this invoice goes with it, never one left from another.
        const QString name = QFileInfo(pdf).fileName();
        // For period 2024 and invoice 17 the name must be "2024_RechnungNr_17.pdf" or
        // "2024_RechnungNr_17_w.pdf". The comparison is case-sensitive and ignores the folder.
        const QString eigen = QString::number(periode) + QStringLiteral("_RechnungNr_") + QString::number(nummer);
        if (name != eigen + QStringLiteral(".pdf") && name != eigen + QStringLiteral("_w.pdf"))
            Ablehnen(QStringLiteral("Die PDF-Rechnung \"%1\" gehört nicht zu Rechnung %2.").arg(name).arg(nummer));
        f.NomeAttachment = Text(name, "NomeAttachment", QStringLiteral("Der Name der PDF-Rechnung"), 60, TZeichen::Latin1);
        // Keeps the line division of the encoded text; trimming removes a carriage return left by
        // the split, and empty lines are dropped.
        for (const QByteArray& zeile : text.toLatin1().split('\n')) {
            const QByteArray z = zeile.trimmed();
            if (!z.isEmpty())
                f.Attachment << z;
        }
    }
    return f;
}

// The calls follow the element order that the schema prescribes. The province is optional, and an
// empty element would not satisfy its two-letter rule.
void Adresse(TXmlSchreiber& x, const TAdresse& a) {
    x.Oeffne(K("Sede"));
    x.Element(K("Indirizzo"), a.Indirizzo);
    x.Element(K("CAP"), a.CAP);
    x.Element(K("Comune"), a.Comune);
    if (!a.Provincia.isEmpty())
        x.Element(K("Provincia"), a.Provincia);
    x.Element(K("Nazione"), a.Nazione);
    x.Schliesse(K("Sede"));
}

// `element` names the enclosing block, because the transmitter, the seller and the recipient share
// this structure under different names.
void IdFiscale(TXmlSchreiber& x, const char* element, const QString& paese, const QString& codice) {
    x.Oeffne(K(element));
    x.Element(K("IdPaese"), paese);
    x.Element(K("IdCodice"), codice);
    x.Schliesse(K(element));
}

// ---- the blocks of the file, in file order ----

void WriteFatturaPARoot(TXmlSchreiber& x) {
    // The root element stays open until CloseFatturaPA. Only its name carries the prefix "p"; the
    // elements inside are written without one.
    x.Deklaration();
    x.Oeffne(K("p:FatturaElettronica"),
             {{K("versione"), K("FPR12")},
              {K("xmlns:ds"), K("http://www.w3.org/2000/09/xmldsig#")},
              {K("xmlns:p"), kNamespace},
              {K("xmlns:xsi"), K("http://www.w3.org/2001/XMLSchema-instance")},
              {K("xsi:schemaLocation"), kNamespace + QLatin1Char(' ') + kSchema}},
             true);
}

// Opens and closes its block completely. Optional values that Lesen left empty are skipped
// together with their element, and the order of the calls is the order required in the file.
void WriteFatturaPAHeader(TXmlSchreiber& x, const TFattura& f) {
    x.Oeffne(K("FatturaElettronicaHeader"));
    x.Oeffne(K("DatiTrasmissione"));
    IdFiscale(x, "IdTrasmittente", K("IT"), f.IdCodiceTrasmittente);
    x.Element(K("ProgressivoInvio"), f.Progressivo);
    x.Element(K("FormatoTrasmissione"), K("FPR12"));
    x.Element(K("CodiceDestinatario"), f.CodiceDestinatario);
    x.Oeffne(K("ContattiTrasmittente"));
    if (!f.Telefono.isEmpty())
        x.Element(K("Telefono"), f.Telefono);
    if (!f.Email.isEmpty())
        x.Element(K("Email"), f.Email);
    x.Schliesse(K("ContattiTrasmittente"));
    if (!f.PEC.isEmpty())
        x.Element(K("PECDestinatario"), f.PEC);
    x.Schliesse(K("DatiTrasmissione"));

    x.Oeffne(K("CedentePrestatore"));
    x.Oeffne(K("DatiAnagrafici"));
    IdFiscale(x, "IdFiscaleIVA", K("IT"), f.PartitaIvaCedente);
    if (!f.CodiceFiscaleCedente.isEmpty())
        x.Element(K("CodiceFiscale"), f.CodiceFiscaleCedente);
    x.Oeffne(K("Anagrafica"));
    x.Element(K("Denominazione"), f.DenominazioneCedente);
    x.Schliesse(K("Anagrafica"));
    x.Element(K("RegimeFiscale"), K("RF19"));
    x.Schliesse(K("DatiAnagrafici"));
    Adresse(x, f.SedeCedente);
    x.Schliesse(K("CedentePrestatore"));

    x.Oeffne(K("CessionarioCommittente"));
    x.Oeffne(K("DatiAnagrafici"));
    // Both identifiers of the recipient are optional here and independent of each other; each one
    // is written only if it is present.
    if (!f.PartitaIvaCessionario.isEmpty())
        IdFiscale(x, "IdFiscaleIVA", f.PaeseCessionario, f.PartitaIvaCessionario);
    if (!f.CodiceFiscaleCessionario.isEmpty())
        x.Element(K("CodiceFiscale"), f.CodiceFiscaleCessionario);
    x.Oeffne(K("Anagrafica"));
    x.Element(K("Denominazione"), f.DenominazioneCessionario);
    x.Schliesse(K("Anagrafica"));
    x.Schliesse(K("DatiAnagrafici"));
    Adresse(x, f.SedeCessionario);
    x.Schliesse(K("CessionarioCommittente"));
    x.Schliesse(K("FatturaElettronicaHeader"));
}

void WriteFatturaPADatiGenerali(TXmlSchreiber& x, const TFattura& f) {
    // This element remains open for the lines, the payment and the attachment, and is closed by
    // CloseFatturaPA.
    x.Oeffne(K("FatturaElettronicaBody"));
    x.Oeffne(K("DatiGenerali"));
    x.Oeffne(K("DatiGeneraliDocumento"));
    x.Element(K("TipoDocumento"), K("TD01"));
    x.Element(K("Divisa"), K("EUR"));
    x.Element(K("Data"), XmlDatum(f.Data));
    x.Element(K("Numero"), f.Numero);
    x.Element(K("ImportoTotaleDocumento"), XmlBetrag(f.Totale));
    x.Schliesse(K("DatiGeneraliDocumento"));
    x.Schliesse(K("DatiGenerali"));
    // Also left open: lines and summaries belong inside it, and CloseFatturaPADatiBeniServizi ends
    // it.
    x.Oeffne(K("DatiBeniServizi"));
}

// `n` is the line number counted from 1. The unit price gets eight decimals so that quantity times
// price still leads to the rounded total; money amounts go through XmlBetrag.
void WriteFatturaPADettaglioLinee(TXmlSchreiber& x, const TZeile& z, int n) {
    x.Oeffne(K("DettaglioLinee"));
    x.Element(K("NumeroLinea"), QString::number(n));
    x.Element(K("Descrizione"), z.Descrizione);
    x.Element(K("Quantita"), XmlZahl(z.Quantita, 4));
    x.Element(K("PrezzoUnitario"), XmlZahl(z.PrezzoUnitario, 8));
    x.Element(K("PrezzoTotale"), XmlBetrag(z.PrezzoTotale));
    x.Element(K("AliquotaIVA"), XmlZahl(z.Aliquota, 2));
    x.Element(K("Natura"), kNatura);
    x.Schliesse(K("DettaglioLinee"));
}

// Nature and legal reference are constants, in keeping with the zero rate that Lesen enforces.
void WriteFatturaPADatiRiepilogo(TXmlSchreiber& x, const TRiepilogo& r) {
    x.Oeffne(K("DatiRiepilogo"));
    x.Element(K("AliquotaIVA"), XmlZahl(r.Aliquota, 2));
    x.Element(K("Natura"), kNatura);
    x.Element(K("ImponibileImporto"), XmlBetrag(r.Imponibile));
    x.Element(K("Imposta"), XmlBetrag(r.Imposta));
    x.Element(K("RiferimentoNormativo"), kRiferimento);
    x.Schliesse(K("DatiRiepilogo"));
}

// Has to run after the last summary and before the payment block, which is a sibling of
// DatiBeniServizi and not a child.
void CloseFatturaPADatiBeniServizi(TXmlSchreiber& x) { x.Schliesse(K("DatiBeniServizi")); }

// The whole total is due in one payment on f.Scadenza, which Lesen has always filled.
void WriteFatturaPADatiPagamento(TXmlSchreiber& x, const TFattura& f) {
    x.Oeffne(K("DatiPagamento"));
    x.Element(K("CondizioniPagamento"), K("TP02"));
    x.Oeffne(K("DettaglioPagamento"));
    x.Element(K("ModalitaPagamento"), K("MP05"));
    x.Element(K("DataScadenzaPagamento"), XmlDatum(f.Scadenza));
    x.Element(K("ImportoPagamento"), XmlBetrag(f.Totale));
    if (!f.Istituto.isEmpty())
        x.Element(K("IstitutoFinanziario"), f.Istituto);
    x.Element(K("IBAN"), f.IBAN);
    x.Schliesse(K("DettaglioPagamento"));
    x.Schliesse(K("DatiPagamento"));
}

// Called only when an attachment was requested; Lesen has then set its name and its encoded lines.
void WriteFatturaPAAllegati(TXmlSchreiber& x, const TFattura& f) {
    x.Oeffne(K("Allegati"));
    x.Element(K("NomeAttachment"), f.NomeAttachment);
    x.Element(K("FormatoAttachment"), K("PDF"));
    x.ElementMitZeilen(K("Attachment"), f.Attachment);
    x.Schliesse(K("Allegati"));
}

// The inner element has to be closed before the root, in reverse order of opening.
void CloseFatturaPA(TXmlSchreiber& x) {
    x.Schliesse(K("FatturaElettronicaBody"));
    x.Schliesse(K("p:FatturaElettronica"));
}

} // namespace

// The writer and FatturaPASchreiben both build the name here, so the returned path matches the
// written file. Tax number "ABC123" and invoice 17 give "ITABC123_17.xml" in the folder. Trimming
// is needed because one caller passes the setting as it was stored.
QString FatturaPADatei(const QString& ordner, const QString& steuernummerPA, int nummer) {
    return QDir(ordner).filePath(QStringLiteral("IT") + steuernummerPA.trimmed() + QLatin1Char('_') + QString::number(nummer) +
                                 QStringLiteral(".xml"));
}

// Reports failure by a log entry and the text "-1" instead of an exception; the caller decides
// what that means.
QString ReadPdfAsBase64(const QString& pfad) {
    QFile datei(pfad);
    // isFile() rules out a folder, and open() comes last so that it is tried only on an existing
    // file.
    if (pfad.trimmed().isEmpty() || !QFileInfo(pfad).isFile() || !datei.open(QIODevice::ReadOnly)) {
        WriteProtokoll(ProtokollText(QStringLiteral("PDF Rechnung für FatturaPA existiert nicht. ") + pfad));
        return QStringLiteral("-1");
    }
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    EncodeStreamBase64(datei, text);
    return QString::fromLatin1(text.data());
}

// Returns true or throws; it never returns false. The folder comes first, then the data, and the
// file is opened only after Lesen has accepted everything.
bool WriteFatturaPA(int firma, int periode, const QString& pdf, bool mitAnhang, const QString& ordner, int nummer,
                    const TRechnungsexportEinstellungen& einstellungen, const QSqlDatabase& db) {
    // The path may have been entered in quotation marks, which would otherwise become part of the
    // folder name.
    const QString ablage = StripQuotes(ordner.trimmed());
    if (ablage.isEmpty() || !ProgrammordnerAnlegen(ablage, {kRechnungsablageVorschlag}))
        throw ETestException(QStringLiteral("Der Ablageort für XML \"%1\" existiert nicht!").arg(QDir::toNativeSeparators(ablage)));

    // Only the SQL text is taken from the shared query of the module, in the dialect of `db`; the
    // rows are read through a dataset of its own on the connection passed in.
    TDataSet r(db, RechnungenModul().qry_rechnungen_uebersicht_detailsPA->SqlFuer(DialectOf(db)));
    r.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), nummer);
    r.Open();
    // Lesen starts with the first row and relies on there being one.
    if (r.IsEmpty())
        throw ETestException(QStringLiteral("keine Daten für FatturaPA!"));
    const TFattura f = Lesen(r, periode, nummer, pdf, mitAnhang, einstellungen);

    // QSaveFile writes to a temporary file and replaces the target only at commit. If anything
    // throws before that, an earlier export of the same name stays intact.
    QSaveFile datei(FatturaPADatei(ablage, f.IdCodiceTrasmittente, nummer));
    if (!datei.open(QIODevice::WriteOnly))
        throw ETestException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(datei.fileName()), datei.errorString()));
    TXmlSchreiber x(datei);
    WriteFatturaPARoot(x);
    WriteFatturaPAHeader(x, f);
    WriteFatturaPADatiGenerali(x, f);
    // All lines come before the first summary. The index starts at 0 and the line number at 1;
    // Lesen has limited it to four digits.
    for (size_t i = 0; i < f.Zeilen.size(); ++i)
        WriteFatturaPADettaglioLinee(x, f.Zeilen[i], static_cast<int>(i) + 1);
    for (const TRiepilogo& riepilogo : f.Riepiloghi)
        WriteFatturaPADatiRiepilogo(x, riepilogo);
    CloseFatturaPADatiBeniServizi(x);
    WriteFatturaPADatiPagamento(x, f);
    if (f.Anhang)
        WriteFatturaPAAllegati(x, f);
    CloseFatturaPA(x);
    // Also fails when an earlier write went wrong, so write errors during the blocks come to light
    // here.
    if (!datei.commit())
        throw ETestException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(datei.fileName()), datei.errorString()));
    return true;
}

// Creates the PDF first, because the writer embeds it and accepts only the file name belonging to
// this invoice. Without an attachment `pdf` stays empty and is not looked at.
QString FatturaPASchreiben(const TFatturaPAAuftrag& a, const QSqlDatabase& db) {
    QString pdf;
    if (a.MitAnhang) {
        Session().SelectedCode.clear();
        try {
            // The destructor resets the call context even when the output throws, and does so
            // before the handler runs. It sets akKeiner and does not restore an earlier value.
            struct TKontext {
                TKontext() { Session().AufrufKontext = akSammelfaktura; }
                ~TKontext() { Session().AufrufKontext = akKeiner; }
            } kontext;
            TFakturaArgumente args;
            args.Firma = a.Firma;
            args.PeriodeRe = a.Periode;
            // Both ends of the range are the same number, so just this invoice is output.
            args.VonRechnung = args.BisRechnung = a.Nummer;
            args.Sprache = a.Sprache;
            args.Drucker = a.Drucker;
            args.Papier = a.Papier;
            args.Zufuhr = a.Zufuhr;
            args.NurAusgabe = true;
            args.Einzelrechnung = true;
            args.Pdf = true;
            args.PdfOrdner = a.PdfOrdner;
            // Assigned only if the output succeeds. After an exception `pdf` is still empty, which
            // makes WriteFatturaPA refuse the export.
            pdf = FakturaAusgeben(args, a.Nummer, a.Nummer, false, db).LetztesPdf;
        } catch (const std::exception&) {
            // The writer names what is missing: "PDF-Rechnung wurde nicht gefunden!".
        }
    }
    // Read once and used for both the file and the returned path, so the two cannot differ in the
    // tax number.
    const TRechnungsexportEinstellungen e = LeseRechnungsexportEinstellungen();
    WriteFatturaPA(a.Firma, a.Periode, pdf, a.MitAnhang, a.XmlOrdner, a.Nummer, e, db);
    // The folder is cleaned in the same way as in WriteFatturaPA, so that the path leads to the
    // file just written. The line is reached only on success, since the writer throws otherwise.
    return FatturaPADatei(StripQuotes(a.XmlOrdner.trimmed()), e.SteuernummerPA, a.Nummer);
}
