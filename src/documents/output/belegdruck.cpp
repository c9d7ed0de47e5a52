/*
 * Turns print, preview and PDF requests into output settings and hands them to the data module of
 * the document kind. The Print routines for delivery notes, orders and offers go through
 * DruckUndPdf, which runs the same drawing function once per wanted output; the previews call
 * their own modules directly. Language and pass setting travel through the shared Session, so the
 * language is set before the module runs. RegisterBelegDruck puts the routines into the registry
 * through which the editor reaches them.
 */
#include "documents/output/belegdruck.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/rules/mail.h"
#include "core/startup.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegmail.h"
#include "documents/output/dm_angebote.h"
#include "documents/output/dm_auftraege.h"
#include "documents/output/dm_auftrag_vorschau.h"
#include "documents/output/dm_lieferscheine.h"
#include "documents/output/dm_lieferscheine_vorschau.h"
#include "documents/output/dm_probefaktura.h"
#include "documents/output/dm_rechnung_vorschau.h"
#include "documents/output/dm_rechnungen.h"

#include <QDir>

TBelegAusgabe PdfAusgabe(TBelegArt art, int nummer) {
    // The folder must exist before a PDF is written into it, so a failure stops here with a
    // message that names the folder.
    if (!MailOrdnerAnlegen())
        throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(MailOrdner())));
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    // This call also notes the file as the mail attachment of the kind, so asking for PDF settings
    // changes what the next mail sends.
    a.PdfDatei = MailPdfDatei(art, nummer);
    a.Kopien = 1;
    a.ZweiDurchlaeufe = Session().ReportTwoPass;
    return a;
}

bool DruckUndPdf(const std::function<bool(const TBelegAusgabe&)>& drucke, bool drucken, bool pdf, const TBelegAusgabe& druck,
                 TBelegArt art, int nummer, const QString& jobname) {
    if (!drucken && !pdf) {
        // OhneAusgabe makes the drawing function stop after its check for rows, so nothing is
        // printed and no file is written.
        TBelegAusgabe nurPruefen;
        nurPruefen.OhneAusgabe = true;
        return drucke(nurPruefen);
    }
    if (drucken) {
        // The settings come in as const, so the job name goes into a copy.
        TBelegAusgabe a = druck;
        a.Dokumentname = jobname;
        // Without rows the PDF step is skipped too, since it would read the same document.
        if (!drucke(a))
            return false;
    }
    if (pdf) {
        // The PDF settings are built only now, after the print, so the attachment is not
        // registered when the print finds no rows or throws.
        TBelegAusgabe a = PdfAusgabe(art, nummer);
        a.Dokumentname = jobname;
        if (!drucke(a))
            return false;
    }
    return true;
}

namespace {

TBelegAusgabe Vorschau(const QString& drucker, const QString& papier, const QString& zufuhr, int kopien) {
    TBelegAusgabe a = Druckausgabe(drucker, papier, zufuhr, kopien, true);
    // Screen output alone leads to the engine's own preview; this flag makes ReportAusgeben open
    // the preview window instead.
    a.Vorschaufenster = true;
    return a;
}

} // namespace

TBelegAusgabe Druckausgabe(const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                           bool aufBildschirm) {
    TBelegAusgabe a;
    a.Geraet = aufBildschirm ? TReportDevice::Screen : TReportDevice::Printer;
    QStringList hinweise;
    // The chosen names are checked against the printers of the system, and the settings below use
    // the names that come back, not the ones passed in.
    const TDruckerwahl wahl = PruefeDruckerwahl({drucker, papier, zufuhr}, TDruckerKatalog::System(), &hinweise);
    // Each replacement is written to the log, because the print goes on without asking the user.
    for (const QString& h : hinweise)
        WriteProtokoll(ProtokollText(h));
    a.Drucker = wahl.Drucker;
    a.Papier = wahl.Papier;
    a.Schacht = wahl.Zufuhr;
    a.Kopien = kopien;
    a.ZweiDurchlaeufe = Session().ReportTwoPass;
    return a;
}

Tdm_rechnungen& RechnungenModul() { return ModulInstanz(dm_rechnungen, "dm_rechnungen"); }

QString MailPdfDatei(TBelegArt art, int nummer) {
    QString wort;
    switch (art) {
    case baLieferschein: wort = QStringLiteral("Lieferschein"); break;
    case baRechnung: wort = QStringLiteral("Rechnung"); break;
    case baAngebot: wort = QStringLiteral("Angebot"); break;
    case baAuftrag: wort = QStringLiteral("Auftrag"); break;
    case baBestellung: wort = QStringLiteral("Bestellung"); break;
    case baMahnung: wort = QStringLiteral("Mahnung"); break;
    case baBarverkaufGastro: wort = QStringLiteral("Rech"); break;  // the restaurant's receipts: "RechNr_<n>.pdf"
    // Kinds without a file word end here, before a path is built or an attachment registered.
    default: throw ETestException(QStringLiteral("Für diese Belegart wird keine E-Mail versendet."));
    }
    const QString datei = QDir(MailOrdner()).filePath(wort + QStringLiteral("Nr_") + QString::number(nummer) + QStringLiteral(".pdf"));
    // The registration belongs to the naming, so the mail and the PDF cannot end up with different
    // paths.
    MerkeMailAnhang(art, datei);
    return datei;
}

bool PrintLieferschein(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                       const QString& zufuhr, int kopien, bool aufBildschirm, bool drucken, bool pdf,
                       TBelegSprache sprache) {
    // The language stays in the session after the call; captions, article texts and footers read
    // it from there while the report runs.
    Session().BelegSprache = sprache;
    Tdm_lieferscheine& dm = ModulInstanz(dm_lieferscheine, "dm_lieferscheine");
    // The lambda holds references to the arguments, which is fine because DruckUndPdf calls it
    // before this function returns.
    return DruckUndPdf([&](const TBelegAusgabe& a) { return dm.Drucken(firma, periode, nummer, a); }, drucken, pdf,
                    drucken ? Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm) : TBelegAusgabe{},
                    baLieferschein, nummer, QString());
}

bool PrintAuftrag(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                  const QString& zufuhr, int kopien, bool aufBildschirm, bool drucken, bool pdf, TBelegSprache sprache) {
    // Must come before the print, as the report takes its captions from the session's language.
    Session().BelegSprache = sprache;
    Tdm_auftraege& dm = ModulInstanz(dm_auftraege, "dm_auftraege");
    // Druckausgabe is called only when printing is wanted, so a run for the PDF alone checks no
    // printer and logs no replaced printer names.
    return DruckUndPdf([&](const TBelegAusgabe& a) { return dm.Drucken(firma, periode, nummer, a); }, drucken, pdf,
                    drucken ? Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm) : TBelegAusgabe{},
                    baAuftrag, nummer, QStringLiteral("Auftrag Nr. ") + QString::number(nummer));
}

bool PrintAngebot(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                  const QString& zufuhr, int kopien, bool eigeneVorschau, bool drucken, bool pdf, bool aufBildschirm,
                  TBelegSprache sprache, bool ohneEndpreis, const QString& session) {
    Session().BelegSprache = sprache;
    Tdm_angebote& dm = ModulInstanz(dm_angebote, "dm_angebote");
    TBelegAusgabe druck;
    // The preview window replaces only the print step. A PDF asked for in the same call still gets
    // its own settings from PdfAusgabe, and without `drucken` the empty settings are never used.
    if (drucken)
        druck = eigeneVorschau ? Vorschau(drucker, papier, zufuhr, kopien)
                               : Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm);
    // `ohneEndpreis` and `session` are captured by the lambda, so print, PDF and the mere check
    // for rows work on the same rows.
    return DruckUndPdf([&](const TBelegAusgabe& a) { return dm.Drucken(firma, periode, nummer, a, ohneEndpreis, session); }, drucken,
                    pdf, druck, baAngebot, nummer, QStringLiteral("Angebot Nr. ") + QString::number(nummer));
}

bool PreviewLieferschein(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                         const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_lieferscheine_vorschau& dm = ModulInstanz(dm_lieferscheine_vorschau, "dm_lieferscheine_vorschau");
    // The session picks the rows the editor wrote for this program run; the number alone would not
    // tell them apart from another run's.
    return dm.Drucken(firma, periode, nummer, session, Vorschau(drucker, papier, zufuhr, kopien));
}

bool PreviewAuftrag(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                    const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_auftrag_vorschau& dm = ModulInstanz(dm_auftrag_vorschau, "dm_auftrag_vorschau");
    return dm.Drucken(firma, periode, nummer, session, Vorschau(drucker, papier, zufuhr, kopien));
}

bool PreviewRechnung(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                     const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_rechnung_vorschau& dm = ModulInstanz(dm_rechnung_vorschau, "dm_rechnung_vorschau");
    return dm.Drucken(firma, periode, nummer, session, Vorschau(drucker, papier, zufuhr, kopien));
}

int PrintZahlschein(int firma, int periode, int von, int bis, bool skip, bool sammelrechnung, const QString& drucker,
                    const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm) {
    // Returns before the module is fetched, so a skipped run neither creates it nor touches a
    // printer.
    if (skip)
        return 0;
    Tdm_rechnungen& dm = RechnungenModul();
    return dm.ZahlscheineDrucken(firma, periode, von, bis, sammelrechnung,
                                 Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm));
}

bool PrintMahnung(int firma, int periode, int nummer, const Trp_mahnung::TMahnungDaten& daten, const QString& drucker,
                  const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm, const QString& pdfDatei,
                  TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_rechnungen& dm = RechnungenModul();
    TBelegAusgabe a;
    // An empty file name means printer or screen; otherwise the caller's path is used as it is,
    // without PdfAusgabe, so neither the mail folder nor an attachment is set here.
    if (pdfDatei.isEmpty()) {
        a = Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm);
    } else {
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = pdfDatei;
        a.Kopien = 1;
        a.ZweiDurchlaeufe = Session().ReportTwoPass;
    }
    // Set after both branches, so print and PDF carry the same job name.
    a.Dokumentname = QStringLiteral("Mahnung_RechnungNr_") + QString::number(nummer);
    return dm.MahnungDrucken(firma, periode, nummer, daten, a);
}

bool ProbefakturaVorschau(const TProbefakturaAuftrag& auftrag) {
    Tdm_probefaktura& dm = ModulInstanz(dm_probefaktura, "dm_probefaktura");
    TBelegAusgabe a;
    // Both settings are needed: the preview window opens only for screen output with the flag set.
    a.Geraet = TReportDevice::Screen;
    a.Vorschaufenster = true;
    return dm.Drucken(auftrag, a);
}

void RegisterBelegDruck() {
    using R = TAusgabeRoutine;
    RegisterAusgabe(R::PrintLieferschein, [](const TAusgabeAuftrag& a) {
        // The fields are passed by position and several neighbours are bools, so a swapped pair
        // would still compile.
        return PrintLieferschein(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.AufBildschirm,
                                 a.Drucken, a.Pdf, a.Sprache);
    });
    RegisterAusgabe(R::PrintAuftrag, [](const TAusgabeAuftrag& a) {
        return PrintAuftrag(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.AufBildschirm, a.Drucken,
                            a.Pdf, a.Sprache);
    });
    RegisterAusgabe(R::PrintAngebot, [](const TAusgabeAuftrag& a) {
        // The order differs from the two routines above: the screen flag comes after `a.Pdf` here,
        // and the own preview takes its place before `a.Drucken`.
        return PrintAngebot(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.EigeneVorschau,
                            a.Drucken, a.Pdf, a.AufBildschirm, a.Sprache, a.OhneEndpreis, a.Session);
    });
    RegisterAusgabe(R::PreviewLieferschein, [](const TAusgabeAuftrag& a) {
        return PreviewLieferschein(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.Session,
                                   a.Sprache);
    });
    RegisterAusgabe(R::PreviewAuftrag, [](const TAusgabeAuftrag& a) {
        return PreviewAuftrag(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.Session, a.Sprache);
    });
    RegisterAusgabe(R::PreviewRechnung, [](const TAusgabeAuftrag& a) {
        return PreviewRechnung(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.Session, a.Sprache);
    });
    RegisterZahlschein([](const TZahlscheinAuftrag& a) {
        // Skipping is decided before a request is made, so `skip` is fixed to false; the number of
        // slips is dropped because the registered routine returns nothing.
        PrintZahlschein(a.Firma, a.Periode, a.VonRechnung, a.BisRechnung, false, a.Sammelrechnung, a.Drucker, a.Papier,
                        a.Zufuhr, a.Kopien, a.AufBildschirm);
    });
    RegisterProbefaktura(ProbefakturaVorschau);
}
