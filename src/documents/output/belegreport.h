#pragma once

#include "core/report/report.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/belegbetraege.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>

class TBelegDruckAbfrage;

// The left edges (mm) of the three columns of one place of the VAT block: net and VAT caption, class sum,
// VAT amount.
struct TMwstPlatz {
    double beschriftung, summe, betrag;
};
// Places 1..4 of the document reports; place 1 is the rightmost.
extern const std::array<TMwstPlatz, kMwstKlassen> kMwstPlaetze;

// The report side every document module shares. A document report (`rp_lieferschein`, `rp_auftrag` ...)
// is a template of the report engine whose events name the module's published handlers; the module's
// report class derives from this one, binds its handlers under their names and builds each of them from
// the steps below. The steps reach the template's elements by the names every document layout shares
// (`fe_name_ar`, `reg_betrag`, `lbl_netto_a`, `sum_betrag_a`, `var_mwst_a` ...).
//
// Everything a step changes is set anew on every output: a report start decides captions, visibility and
// places for its document, and nothing stays from the previous document.
class TBelegReport {
public:
    explicit TBelegReport(const QString& reportName);
    virtual ~TBelegReport();
    TBelegReport(const TBelegReport&) = delete;
    TBelegReport& operator=(const TBelegReport&) = delete;

    TReport& Report() { return m_report; }

    // Called by BelegReportLaden once a template is read, before it is bound. The document's position name
    // (`fe_name_ar`) wraps and its regions and band grow with it, so a designation as long as its column
    // prints whole, also from a template adapted before it did. A kind adds what its documents must carry.
    virtual void VorlageAnpassen(TReportTemplate& vorlage);

    // The module's print query: its document figures (VAT rates of the document's date, rounding).
    const TBelegDruckAbfrage* Abfrage = nullptr;

    // The VAT word printed before each rate; "MwSt." until the captions of the document language are set.
    QString MwstWort = QStringLiteral("MwSt.");
    // The places of the VAT block and whether the settings' shifts (MwstBlockOffsetA..D) move them.
    std::array<TMwstPlatz, kMwstKlassen> Plaetze = kMwstPlaetze;
    bool MitVerschiebung = true;

    // The figures of the document being printed: from the print query when one is set, else from the
    // current row (rates MWST_A..D) and the session.
    TBelegKontext Kontext();

    // ---- captions ----------------------------------------------------------------------------------------
    struct TBeschriftung {
        const char* element;  // the caption element of the template
        const char* feld;     // the editor's caption control (base name)
    };
    // The article fields back to the German columns, MwstWort "MwSt." and then from `ed_mwstreport`, the
    // net captions (`lbl_netto`, `lbl_netto_a` .. `_d`) from `ed_nettoreport`, and each listed caption from
    // its control, all in the document language `BelegSprache`.
    void SetzeBeschriftungen(std::initializer_list<TBeschriftung> beschriftungen);
    // SetzeBeschriftungen with the captions every document layout shares (page, date, customer box, column
    // heads, total: `lbl_seite`, `lbl_datum`, `lbl_kundendaten`, `lbl_kunde`, `lbl_telefon`, `lbl_email`,
    // `lbl_uid`, `lbl_artikel`, `lbl_artikelname`, `lbl_menge`, `lbl_einheit`, `lbl_preis`, `lbl_rabatt`,
    // `lbl_betrag`, `lbl_gesamtbetrag`) before the kind's own.
    void SetzeBelegBeschriftungen(std::initializer_list<TBeschriftung> eigene);

    // ---- VAT block ---------------------------------------------------------------------------------------
    // Every class to its home place (A place 1 ... D place 4), all sixteen elements hidden.
    void ResetMwstBlock();
    // The four elements of class klasse (0 = A .. 3 = D) to place platz + 1 (0..3); other values do nothing.
    void ArrangeMwstBlock(int klasse, int platz);
    // The net caption, class sum, VAT caption and VAT amount of one class (0..3) visible.
    void ShowMwstZeile(int klasse);
    // `lbl_netto` and `sum_netto_betrag`.
    void ShowNettoSumme(bool sichtbar);
    // The summary: VAT rows of the classes in use placed from the right, their VAT amounts, the net line
    // for a customer not charged VAT, and the total `var_gesamtbetrag`.
    void MwstBlockUndGesamt();
    // The display part of it for figures computed elsewhere (the invoice's totals): VAT captions with the
    // rates, the rows of the classes in use in their places, the VAT amounts, the net line for a customer
    // not charged VAT, and the total.
    void ZeigeMwstBlock(const TMwstBlock& block, const TMwstSaetze& saetze);

    // ---- report start ------------------------------------------------------------------------------------
    // The document needs the VAT rates of its date: without a VAT row for the firm and date the output is
    // refused with a message (ETestException) instead of printing 0 %.
    void PruefeMwstSaetze();
    // Fold marks print when PrintFoldLines is on.
    void Faltmarken(std::initializer_list<const char*> linien);
    // CurrentRappenRundung := the rounding of the customer's country (0 when not found).
    void SetzeRappenRundung();
    // The firm's logo (`LogoPfad`) into the image; it prints only when the file loads. Errors are ignored.
    void Briefkopf(const QString& bild);
    // Clerk caption and value: shown when a clerk is given or the login's user is asked for.
    void Bearbeiter(const QString& beschriftung, const QString& wert, const TBelegSeitenOptionen& optionen);
    // Head and foot text regions print when the first position's `Kopftext` / `Fusstext` is not blank.
    void KopfUndFusstext(const QString& kopfRegion, const QString& fussRegion);
    // One of the four address regions: a master customer's delivery address or address, a one-time
    // customer's typed delivery address or address. Without delivery addresses (orders, offers) the
    // customer's or the typed address.
    void Adressblock(bool mitLieferadresse = true);
    // Name lines without an empty line when the additional name is empty.
    void Namenszeilen(const QString& name, const QString& zusatzname);
    // "<prefix>" + the order number (year "-" number with PrintPeriodeBeforeNumber) when the document was
    // made from an order, else empty.
    void Auftragsbezug(const QString& label, const QString& prefix);

    // The report start of orders and offers after their captions: fold marks `ppLine3`/`ppLine4`, the VAT
    // column head `lbl_mwst` (caption MwstWort) and the letters `lbl_mwst2` when ShowMwstSymbol is on,
    // rounding, logo `im_kopf`, clerk, letterhead `me_firmenkopf`, head and foot text regions, and the
    // address block without delivery addresses.
    void KopfAuftragUndAngebot(const QString& bearbeiter2, const QString& bearbeiter, const TBelegSeitenOptionen& o);
    // The VAT column head `lbl_mwst` shows for a customer charged VAT when ShowMwstSymbol is on.
    void MwstSpaltenkopf();

    // ---- page header, positions, page footer -------------------------------------------------------------
    // The head-text QR region with the code of the head text when the head text is not blank.
    void KopftextQrCode(const QString& region, const QString& bild);
    // The position line unless the article's name is "."; the text line when `Text` is not blank; the
    // picture region hidden.
    void Positionszeile();
    // Name and description in the document language (German where the language has no name), the typed
    // `ArtikelName` before all, the description region when the description is not blank, the extra text
    // region when `Zusatztext1` is not blank.
    void ArtikeltexteInSprache();
    // The article picture when `Bildpfad` is set and the article's flag column is 1.
    void Artikelbild(const QString& flagFeld);
    // QR codes of the typed name with quantity and unit, and of the extra text.
    void PositionsQrCodes();
    // A position of an order or offer: the position line (only the texts for an article named "."), the VAT
    // letter `lbl_mwst2` for a customer charged VAT with ShowMwstSymbol, the discount `ed_rabatt_re` when
    // not 0, names and descriptions in the language, the extra text, the picture by the kind's flag.
    void PositionAuftragUndAngebot(const QString& bildFlag);
    // The firm's four footer texts in the document language, German when that language's first is blank,
    // into the four footer memos of the layout (`ppDBMemo1`..`ppDBMemo4` unless named).
    void Fusstexte(const std::array<const char*, 4>& memos = {"ppDBMemo1", "ppDBMemo2", "ppDBMemo3", "ppDBMemo4"});

    // ---- text handlers -----------------------------------------------------------------------------------
    void Kundennummer(QString& text);                                   // empty for a one-time customer
    void PlzUndOrt(const QString& plz, const QString& ort, QString& text);
    void NummerMitPeriode(const QString& periodeFeld, QString& text);   // "2024-15" with PrintPeriodeBeforeNumber
    void Absenderzeile(QString& text);
    void Einzelpreis(QString& text);
    void BetragOderLeer(QString& text);
    void GesamtbetragBeschriftung(QString& text);
    void Klassensumme(int klasse, QString& text);
    void MwstBuchstabe(QString& text);                                  // VAT class 1..4 as "A".."D"
    // The firm's VAT id (`ed_firmenuid`, bound to `FirmaUID`) with its caption in `sprache`; empty where the
    // page footer or the letterhead already names it.
    void FirmenUid(QString& text, TBelegSprache sprache);

protected:
    // Binds a published handler of the derived report class under the name the template stores.
    template <class T>
    void BindeEreignis(const char* name, void (T::*handler)(TReport&)) {
        T* self = static_cast<T*>(this);
        m_report.OnEvent(QLatin1String(name), [self, handler](TReport& r) { (self->*handler)(r); });
    }
    template <class T>
    void BindeText(const char* name, void (T::*handler)(TReport&, QString&)) {
        T* self = static_cast<T*>(this);
        m_report.OnGetText(QLatin1String(name), [self, handler](TReport& r, QString& t) { (self->*handler)(r, t); });
    }

    TReportElement& E(const QString& name) { return m_report.Element(name); }
    QString Feld(const QString& name) const { return m_report.FieldText(name); }
    double Zahl(const QString& name) const { return m_report.FieldValue(name).toDouble(); }
    // The rate of the current position's class.
    double SatzDerPosition();

private:
    TReport m_report;
    QHash<int, QString> m_firmenLand;  // the country code of each firm printed, read once per report object
};

// The element of the issuer's VAT id a template of an invoice must hold: one without it (adapted before the
// program printed the id) gets it below what its page footer holds, and its footer one line higher; a footer
// that already shows the firm's `FirmaUID` keeps what it has.
inline const QString kFirmenUidElement = QStringLiteral("ed_firmenuid");
void FirmenUidEinfuegen(TReportTemplate& vorlage);

// Where and how a document report goes.
struct TBelegAusgabe {
    TReportDevice Geraet = TReportDevice::Printer;  // Screen: the preview window; PdfFile: PdfDatei
    QString Drucker, Papier, Schacht;               // empty or "Default": the system's choice
    int Kopien = 1;                                 // a PDF is always written once
    QString PdfDatei;
    QString Dokumentname;                           // print-job name; empty: not set
    bool ZweiDurchlaeufe = false;                   // ReportTwoPass
    // Screen: the plain preview window (a viewer without print and close buttons) instead of the engine's
    // preview with its print button.
    bool Vorschaufenster = false;
    // Nothing is output: DruckeBeleg only tells whether the document has rows.
    bool OhneAusgabe = false;
};

// The device, printer, paper, bin, copies (one for a PDF), PDF file and job name of an output; the pass
// setting is the caller's.
void BelegAusgabeEinstellen(TReport& report, const TBelegAusgabe& ausgabe);

// Loads the template file of the folder "Reports" into the report (the user's layout, bound to the
// handlers by name) and hands it the rows of an open print query, calculated fields included.
void BelegReportLaden(TBelegReport& report, const TBelegDruckAbfrage& abfrage, const QString& pipeline,
                      const QString& templateFile);
// The output settings, then the report runs: in the preview window (Screen with `Vorschaufenster`, shown
// modally) or on its device. The pass setting is the caller's. False when a handler cancelled.
bool ReportAusgeben(TReport& report, const TBelegAusgabe& ausgabe);
// BelegReportLaden, then the output settings, and the report runs. False when a handler cancelled; errors
// of the template, the printer or the PDF file are thrown (EReportFehler), as are the handlers' refusals.
bool BelegAusgeben(TBelegReport& report, const TBelegDruckAbfrage& abfrage, const QString& pipeline,
                   const QString& templateFile, const TBelegAusgabe& ausgabe);

// The common road of the print methods: opens the print query (its parameters set by the caller), prints
// its rows with BelegAusgeben and closes it again, also when the output fails. False when the document has
// no rows; nothing is output then.
bool DruckeBeleg(TBelegReport& report, TBelegDruckAbfrage& abfrage, const QString& pipeline, const QString& templateFile,
                 const TBelegAusgabe& ausgabe);

// Plain text of a rich text (HTML or plain); what the QR code of an extra text carries.
QString RichTextAlsText(const QString& text);
