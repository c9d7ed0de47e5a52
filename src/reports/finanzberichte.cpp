/*
 * Turns invoices or expenses into named report rows, fills the labels of a template and prints it
 * to the screen or a PDF file. The list kind given to the constructor decides the template, the
 * pipeline name and the set of labels. Vorbereiten must run before Vorschau or AlsPdf, because
 * these only choose the output device and print the report it has loaded into rp.
 */
#include "reports/finanzberichte.h"

#include "core/exceptions.h"
#include "core/report/report_files.h"
#include "core/report/report_pipeline.h"
#include "core/rules/report_format.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Parts of the label names for the four tax rates; their order must match the array of rates in
// Vorbereiten.
const char* const kKlassen[] = {"a", "b", "c", "d"};

QString DatumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// An element the template lacks is skipped silently, so a template may leave labels out, but a
// mistyped name shows up only as a label that keeps its old text.
void Setze(TReport& rp, const QString& element, const QString& text) {
    if (TReportElement* e = rp.FindElement(element))
        e->SetText(text);
}
} // namespace

// Values meet their field names by position alone, so a new column has to go into the name list
// and into AddRow at the same place. Mwst[0] to Mwst[3] fill MWSTABetrag to MWSTDBetrag.
std::shared_ptr<TMemoryPipeline> RechnungenPipeline(const QList<TFinanzRechnung>& rechnungen) {
    auto p = std::make_shared<TMemoryPipeline>(QStringList{
        "Firma", "Rechnungsdatum", "Rechnung_nr", "Kunde", "Kundenname", "Rechnungsbetrag", "BezahltAm", "ZahlungsStatus", "ZahlungBis",
        "Hinweis", "EMail1", "Periode_re", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag", "UIDNummer", "Land", "Name_LA",
        "Strasse_Hnr", "PLZ", "Ort", "KANU"});
    // A missing payment or due date is passed as an empty QVariant, not as one that holds an
    // invalid date.
    for (const TFinanzRechnung& r : rechnungen)
        p->AddRow({r.Firma, r.Rechnungsdatum, r.Rechnung_nr, r.Kunde, r.Kundenname(), r.Rechnungsbetrag,
                   r.BezahltAm.isValid() ? QVariant(r.BezahltAm) : QVariant(), r.ZahlungsStatus,
                   r.ZahlungBis.isValid() ? QVariant(r.ZahlungBis) : QVariant(), r.Hinweis, r.EMail1, r.Periode_re, r.Mwst[0],
                   r.Mwst[1], r.Mwst[2], r.Mwst[3], r.UIDNummer, r.Land, r.Name_LA, r.Strasse_Hnr, r.PLZ, r.Ort, r.KANU()});
    return p;
}

// The same rule of position holds here: names and values must stay in step.
std::shared_ptr<TMemoryPipeline> AusgabenPipeline(const QList<TAusgabe>& ausgaben) {
    auto p = std::make_shared<TMemoryPipeline>(QStringList{"ID", "Firma", "Datum", "Ausgabenart", "Konto", "Betrag", "MwSt", "MwStB",
                                                           "MwStC", "Zoll", "Zusatztextkurz", "Zusatztextkurz2", "Zusatztextkurz3",
                                                           "Zusatztextkurz4", "Zusatztextlang"});
    // The expense has a plain day, which goes into the row as a QDateTime at midnight.
    for (const TAusgabe& a : ausgaben)
        p->AddRow({a.ID, a.Firma, QDateTime(a.Datum, QTime(0, 0)), a.Ausgabenart, a.Konto, a.Betrag, a.MwSt, a.MwStB, a.MwStC, a.Zoll,
                   a.Zusatztextkurz, a.Zusatztextkurz2, a.Zusatztextkurz3, a.Zusatztextkurz4, a.Zusatztextlang});
    return p;
}

TFinanzBericht::TFinanzBericht(TFinanzListe liste) : m_liste(liste) {}

// Paid invoices leave the switch and share the last return, which also catches a value outside the
// enumeration.
QString TFinanzBericht::TemplateFile(TFinanzListe liste) {
    switch (liste) {
    case flOffenePosten:
        return QStringLiteral("OffenePosten.rtm");
    case flAusgaben:
        return QStringLiteral("Ausgaben.rtm");
    case flBezahlteRechnungen:
        break;
    }
    return QStringLiteral("Bezahlterechnungen.rtm");
}

// Paid invoices are the fallback here too. The day comes from the caller, so no clock is read
// here.
QString TFinanzBericht::PdfVorschlag(TFinanzListe liste, const QDate& heute) {
    const QString wort = liste == flOffenePosten ? QStringLiteral("OffenePosten")
                         : liste == flAusgaben   ? QStringLiteral("Ausgaben")
                                                 : QStringLiteral("BezahlteRechnungen");
    return FinanzPdfName(wort, heute);
}

// `zeilen` must fit the list kind: rows of AusgabenPipeline for flAusgaben, of RechnungenPipeline
// for the other two. The template is loaded first because the labels are looked up in it.
void TFinanzBericht::Vorbereiten(std::shared_ptr<TMemoryPipeline> zeilen, const TFinanzKopf& kopf) {
    rp.LoadFromFile(ReportTemplatePath(TemplateFile(m_liste)));
    const QString zeitraum = DatumText(kopf.Zeitraum.Von) + QStringLiteral(" - ") + DatumText(kopf.Zeitraum.Bis);
    // Number and name in one text: firm 3 named "Nord" gives "3 Nord".
    const QString firma = QString::number(kopf.Firma) + QLatin1Char(' ') + kopf.FirmaName;
    // Expenses have labels of their own and no tax rates, so this branch finishes the work and
    // returns.
    if (m_liste == flAusgaben) {
        rp.SetDataPipeline(QStringLiteral("pl_ausgaben"), zeilen);
        Setze(rp, QStringLiteral("lbl_firmaA"), QStringLiteral("Firma: ") + firma);
        Setze(rp, QStringLiteral("lbl_zeitraumA"), zeitraum);
        Setze(rp, QStringLiteral("lbl_ausgabenartA"), QStringLiteral("Filter ") + kopf.ArtTitel + QStringLiteral(": ") + kopf.Filter.Ausgabenart);
        Setze(rp, QStringLiteral("lbl_kontoA"), QStringLiteral("Filter ") + kopf.KontoTitel + QStringLiteral(": ") + kopf.Filter.Konto);
        // These three put the caller's titles into the report. The names are look-up keys and have
        // to be spelled exactly as in the template.
        Setze(rp, QStringLiteral("lbl_audgabenart_rep"), kopf.ArtTitel);
        Setze(rp, QStringLiteral("lbl_kontorep"), kopf.KontoTitel);
        Setze(rp, QStringLiteral("lbl_kurztext"), kopf.SonstigesTitel);
        return;
    }
    // The open items use the same label names with an "O" at the end: "lbl_firmaO" there,
    // "lbl_firma" for paid invoices.
    const QString s = m_liste == flOffenePosten ? QStringLiteral("O") : QString();
    rp.SetDataPipeline(m_liste == flOffenePosten ? QStringLiteral("pl_offeneposten") : QStringLiteral("pl_bezahlterechnungen"), zeilen);
    Setze(rp, QStringLiteral("lbl_firma") + s, firma);
    Setze(rp, QStringLiteral("lbl_zeitraum") + s, zeitraum);
    Setze(rp, QStringLiteral("lbl_mwst") + s, kopf.MwstLabel);
    const double saetze[] = {kopf.Saetze.MWST_A, kopf.Saetze.MWST_B, kopf.Saetze.MWST_C, kopf.Saetze.MWST_D};
    // For i = 1 on the open items this writes MWST_B into "lbl_bO". The format's second section
    // serves negative values.
    for (int i = 0; i < 4; ++i)
        Setze(rp, QStringLiteral("lbl_") + QLatin1String(kKlassen[i]) + s, FormatFloat(QStringLiteral(",0.00%;-,0.00%"), saetze[i]));
}

// Sets the device on every call, so a preview also works after a PDF was written from the same
// report.
bool TFinanzBericht::Vorschau() {
    rp.DeviceType = TReportDevice::Screen;
    return rp.Print();
}

bool TFinanzBericht::AlsPdf(const QString& datei) {
    // A bare file name resolves to the current directory. The folder must already exist, as it is
    // not created here, and it is checked before rp is touched, so a failure leaves the report's
    // settings unchanged.
    const QFileInfo ordner(QFileInfo(datei).absolutePath());
    if (!ordner.isDir() || !ordner.isWritable())
        throw ETestException(QStringLiteral("In den Ordner \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(ordner.filePath())));
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = datei;
    return rp.Print();
}
