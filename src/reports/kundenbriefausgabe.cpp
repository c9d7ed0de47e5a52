#include "reports/kundenbriefausgabe.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/report/report_files.h"
#include "core/report/report_pipeline.h"
#include "core/rules/lookups.h"
#include "core/rules/mail.h"
#include "core/session.h"
#include "reports/kundenbriefe.h"

#include <QFile>
#include <QFileInfo>

Tdm_briefe* dm_briefe = nullptr;

QString BriefAnschriftname(const QString& anrede, const QString& titel, const QString& name) {
    QStringList teile;
    for (const QString& t : {anrede, titel, name})
        if (!t.trimmed().isEmpty())
            teile << t.trimmed();
    return teile.join(QLatin1Char(' '));
}

namespace {
const char* const kKundenblock[] = {"reg_kundenadresse", "sh_kunde", "lbl_kundendaten", "reg_kunde_1", "reg_kunde_2",
                                    "reg_kunde_3",       "reg_kunde_4", "ed_firma_kurz"};

void Sichtbar(TReport& rp, const QString& name, bool sichtbar) {
    if (TReportElement* e = rp.FindElement(name))
        e->SetVisible(sichtbar);
}
} // namespace

void Tdm_briefe::ShowKundendaten() {
    for (const char* n : kKundenblock)
        Sichtbar(rp_brief, QLatin1String(n), true);
}

void Tdm_briefe::HideKundendaten() {
    for (const char* n : kKundenblock)
        Sichtbar(rp_brief, QLatin1String(n), false);
}

// The recipient block of one customer: its address lines as the letter prints them.
void Tdm_briefe::Empfaenger(const QString& kunde, int firma, const QSqlDatabase& db) {
    bool ok = false;
    const int nummer = kunde.trimmed().toInt(&ok);
    if (TReportElement* e = rp_brief.FindElement(QStringLiteral("lbl_parameterkunde")))
        e->SetText(kunde.trimmed());
    TQuery q(db, QStringLiteral("select K.Kunde, K.Anrede, K.Titel, K.Name_KU, K.Zusatzname_KU, K.Strasse_Hnr, K.PLZ, K.Ort, "
                                "K.TelefonPrivat, K.EMail1, K.UIDNummer, L.Name_LA from Kundenstamm K left join Laender L on "
                                "L.Land = K.Land where K.Firma = :pfirma and K.Kunde = :pkunde"));
    q.Param("pfirma", firma).Param("pkunde", ok ? nummer : -1).Open();
    auto p = std::make_shared<TMemoryPipeline>(QStringList{"Kunde", "Anrede", "Titel", "Name_KU", "Anschriftname", "Zusatzname_KU",
                                                           "Kunden_Strasse", "Kunden_Ort", "Name_LA", "TelefonPrivat", "EMail1",
                                                           "UIDNummer"});
    bool ohneZusatz = true;
    if (!q.IsEmpty()) {
        const QString plz = q.AsString("PLZ").trimmed();
        const QString ort = plz.isEmpty() ? q.AsString("Ort").trimmed() : plz + QLatin1Char(' ') + q.AsString("Ort").trimmed();
        ohneZusatz = q.AsString("Zusatzname_KU").trimmed().isEmpty();
        p->AddRow({q.AsInteger("Kunde"), q.AsString("Anrede"), q.AsString("Titel"), q.AsString("Name_KU"),
                   BriefAnschriftname(q.AsString("Anrede"), q.AsString("Titel"), q.AsString("Name_KU")), q.AsString("Zusatzname_KU"),
                   q.AsString("Strasse_Hnr"), ort, q.AsString("Name_LA"), q.AsString("TelefonPrivat"), q.AsString("EMail1"),
                   q.AsString("UIDNummer")});
    }
    rp_brief.SetDataPipeline(QStringLiteral("pl_kundendaten"), p);
    // The name line carries the salutation and title, each apart from the name. Without an additional name
    // the name moves to the second line and the first stays empty.
    Sichtbar(rp_brief, QStringLiteral("ppDBText17"), !ohneZusatz);
    if (TReportElement* e = rp_brief.FindElement(QStringLiteral("ppDBText17")))
        if (e->DataField() == QLatin1String("Name_KU"))
            e->SetDataField(QStringLiteral("Anschriftname"));
    if (TReportElement* e = rp_brief.FindElement(QStringLiteral("ppDBText23")))
        e->SetDataField(ohneZusatz ? QStringLiteral("Anschriftname") : QStringLiteral("Zusatzname_KU"));
}

bool Tdm_briefe::OutputKundenbrief(int nummer, TBriefModus modus, const TBriefAusgabeEinstellungen& e, bool* mailGesendet,
                                   const QSqlDatabase& db) {
    if (mailGesendet)
        *mailGesendet = false;
    TQuery qry_brief(db, QStringLiteral("select B.ID_KB, B.ZeitStempel, B.Variante, B.BriefText, B.Brieftitel, B.Firma, "
                                        "F.Anschrift_FI, F.Fusstext1, F.Fusstext2, F.Fusstext3, F.Fusstext4, F.Name_FI, F.Strasse_FI, "
                                        "F.PLZ_FI, F.Ort_FI from Kundenbriefe B left join Firmenstamm F on F.Firma = B.Firma "
                                        "where B.ID_KB = :pbriefnummer"));
    qry_brief.Param("pbriefnummer", nummer).Open();
    if (qry_brief.IsEmpty())
        return false;
    const TKundenbrief brief = KundenbriefLesen(nummer, db);
    rp_brief.LoadFromFile(ReportTemplatePath(QStringLiteral("Kundenbrief.rtm")));
    rp_brief.SetDataPipeline(QStringLiteral("pl_brief"), PipelineFromQuery(qry_brief));
    rp_brief.PrinterName = e.Drucker;
    rp_brief.PaperName = e.Papier;
    rp_brief.BinName = e.Zufuhr;
    rp_brief.Copies = e.Kopien;
    rp_brief.DocumentName = QStringLiteral("Kundenbrief %1").arg(nummer);

    TFirmenDaten firma;
    ReadFirmenDaten(brief.Firma, firma, db);
    const bool logo = !firma.LogoPfad.isEmpty() && QFileInfo(firma.LogoPfad).isFile();
    Sichtbar(rp_brief, QStringLiteral("im_kopf"), logo);
    if (logo)
        if (TReportElement* el = rp_brief.FindElement(QStringLiteral("im_kopf")))
            el->SetText(firma.LogoPfad);
    Sichtbar(rp_brief, QStringLiteral("ppLine1"), Session().PrintFoldLines);
    Sichtbar(rp_brief, QStringLiteral("ppLine4"), Session().PrintFoldLines);
    const bool bearbeiter = !e.Bearbeiter.trimmed().isEmpty() || e.BearbeiterVonLogin;
    Sichtbar(rp_brief, QStringLiteral("lbl_bearbeiter"), bearbeiter);
    Sichtbar(rp_brief, QStringLiteral("lbl_bearbeiter2"), bearbeiter);
    if (TReportElement* el = rp_brief.FindElement(QStringLiteral("lbl_bearbeiter")))
        el->SetText(e.BearbeiterVonLogin ? Session().CurrentUser : e.Bearbeiter.trimmed());
    Sichtbar(rp_brief, QStringLiteral("me_firmenkopf"), e.Firmenkopf);
    if (e.Kundendaten)
        ShowKundendaten();
    else
        HideKundendaten();

    const QStringList& kunden = brief.KundenListe;
    switch (modus) {
    case bmDrucken:
        // one print job per recipient, each with its own address block
        rp_brief.DeviceType = TReportDevice::Printer;
        for (const QString& kunde : kunden) {
            Empfaenger(kunde, brief.Firma, db);
            rp_brief.Print();
        }
        break;
    case bmVorschau:
        if (!kunden.isEmpty()) {
            Empfaenger(kunden.first(), brief.Firma, db);
            rp_brief.DeviceType = TReportDevice::Screen;
            rp_brief.Print();
        }
        break;
    case bmMail: {
        // one PDF for every recipient: a mass letter carries no address block
        if (brief.Variante > 0)
            HideKundendaten();
        if (!MailOrdnerAnlegen())
            throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(MailOrdner()));
        const QString pdf = BriefMailPdf(nummer);
        QFile::remove(pdf);
        Empfaenger(brief.Variante == 0 && !kunden.isEmpty() ? kunden.first() : QStringLiteral("-1"), brief.Firma, db);
        rp_brief.DeviceType = TReportDevice::PdfFile;
        rp_brief.TextFileName = pdf;
        rp_brief.Copies = 1;
        rp_brief.Print();
        if (QFileInfo(pdf).isFile()) {
            // The client reads the attachment after this call returns; the file stays until the mail folder
            // is cleared again.
            const bool gesendet = MailAnClientUebergeben(BriefMailNachricht(brief, pdf, e.Betreff, e.Text));
            if (mailGesendet)
                *mailGesendet = gesendet;
        }
        break;
    }
    }
    return true;
}
