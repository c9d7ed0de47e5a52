/*
 * Turns the tickets of an order round into printed pages. The three Print functions pass their
 * kind to DruckeArt, which raises that kind's busy flag, has BaueGastroBons cut the round and
 * sends each ticket to DruckeGastroBon. That one loads the template, puts the lines into a memory
 * pipeline, binds the layout handlers through BindeBon and hands the report to
 * KassenberichtAusgeben. The busy flags are globals that other code can read, and a static
 * initializer at the end registers DruckeGastroBon as the rules' ticket output.
 */
#include "tills/restaurant/gastrobons.h"

#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_pipeline.h"
#include "tills/restaurant/gastrobilder.h"
#include "tills/restaurant/gastrobondruck.h"

bool KuechenBonBusy = false;
bool SchankBonBusy = false;
bool GebaeckBonBusy = false;

namespace {
struct TBonArtDaten {
    bool* Busy;
    QString Flag;
};
TBonArtDaten Daten(TBonArt art) {
    switch (art) {
    case TBonArt::Kueche: return {&KuechenBonBusy, QStringLiteral("IstKuechenArtikel")};
    case TBonArt::Schank: return {&SchankBonBusy, QStringLiteral("IstSchankArtikel")};
    // Pastry leaves the switch and takes the return below, which also covers a value outside the
    // enum.
    case TBonArt::Gebaeck: break;
    }
    return {&GebaeckBonBusy, QStringLiteral("IstGebaeckArtikel")};
}

// The handlers of a ticket layout: the cut, the ticket number of the festival counter mode, the kitchen
// note and the picture of each printed line.
void BindeBon(TReport& r, TBonArt art, const TGastroBonOptionen& o) {
    // The three templates hold the same elements under different names; this table lets one set of
    // handlers serve them all.
    struct TNamen {
        const char* Bericht;
        const char* Zeile;
        const char* Info;
        const char* Bildregion;
        const char* Bild;
        const char* Schnitt;
        const char* Ticket;
    };
    static const TNamen kueche{"rp_kuechenbon", "ppGroupFooterBand4", "reg_kuecheninfo", "reg_bildinfo", "im_fax", "reg_cutter_e_kueche",
                               "lbl_ticketkueche"};
    static const TNamen schank{"rp_schankbon", "ppGroupFooterBand7", "reg_schankinfo", "reg_bildinfoschank", "im_faxschank",
                               "reg_cutter_e_schank", "lbl_ticketschank"};
    static const TNamen gebaeck{"rp_gebaeckbon", "ppGroupFooterBand23", "reg_gebaeckinfo", "reg_bildinfogebaeck", "im_faxgebaeck",
                                "reg_cutter_e_gebaeck", "lbl_ticketgebaeck"};
    const TNamen& n = art == TBonArt::Kueche ? kueche : art == TBonArt::Schank ? schank : gebaeck;
    // The handlers keep copies of the names and options, because they fire after BindeBon has
    // returned.
    r.OnEvent(QLatin1String(n.Bericht) + QStringLiteral("BeforePrint"), [n, o](TReport& r) {
        r.Element(QLatin1String(n.Schnitt)).SetVisible(o.cb_abschneiden);
        // Hidden first and shown again only with SofortWiederOeffnen, so the visibility does not
        // depend on what the template file says.
        r.Element(QLatin1String(n.Ticket)).Hide();
        if (o.SofortWiederOeffnen)
            r.Element(QLatin1String(n.Ticket)).Show();
    });
    r.OnEvent(QLatin1String(n.Zeile) + QStringLiteral("BeforePrint"), [n](TReport& r) {
        r.Element(QLatin1String(n.Info)).SetVisible(!r.FieldText(QStringLiteral("KuechenInfo")).isEmpty());
        // Trimmed, so a name of blanks counts as no picture: the region is hidden and nothing is
        // loaded.
        const QString bild = r.FieldText(QStringLiteral("Bilddatei")).trimmed();
        r.Element(QLatin1String(n.Bildregion)).SetVisible(!bild.isEmpty());
        if (!bild.isEmpty())
            LoadReportPictureScaled(bild, r.Element(QLatin1String(n.Bild)), 62, 47);
    });
    const QString text = o.lbl_tickettextmerken;
    r.OnGetText(QLatin1String(n.Ticket) + QStringLiteral("GetText"), [text](TReport&, QString& t) { t = GastroTicketText(text, t); });
}

bool DruckeArt(TBonArt art, int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr,
               int kopien, bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    bool* busy = Daten(art).Busy;
    *busy = true;
    // Clears the flag on every way out, also when a template or printer error is thrown; otherwise
    // the kind would stay busy.
    struct TFrei {
        bool* b;
        ~TFrei() { *b = false; }
    } frei{busy};
    if (nurMonitor)
        return true;
    TKassenDruck d;
    d.Drucker = drucker;
    d.Papier = papier;
    d.Zufuhr = zufuhr;
    d.Kopien = kopien;
    d.Ziel = vorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
    d.Dokumentname = GastroBonName(art);
    bool gedruckt = false;
    // The call stands left of the ||, so every ticket is printed even after an earlier one
    // succeeded. Results of false, true, false give true; a round without tickets gives false.
    for (const TGastroBon& bon : BaueGastroBons(art, tisch, runde, modus, sortierung))
        gedruckt = DruckeGastroBon(bon, d) || gedruckt;
    return gedruckt;
}
}  // namespace

bool DruckeGastroBon(const TGastroBon& bon, const TKassenDruck& druck) {
    if (bon.Zeilen.isEmpty())
        return false;
    TReport r;
    r.LoadFromFile(ReportTemplatePath(GastroBonVorlage(bon.Art)));
    auto pipeline = std::make_shared<TMemoryPipeline>(GastroBonFelder());
    for (const QVariantMap& z : bon.Zeilen) {
        QVariantList werte;
        // The values must follow the order of GastroBonFelder, since the pipeline was built on
        // that same list. Gruppe, Runde and Titel belong to the whole ticket and are repeated in
        // each row; a field the line lacks goes in as an invalid QVariant, which keeps the later
        // columns in place.
        for (const QString& f : GastroBonFelder()) {
            if (f == QLatin1String("Gruppe"))
                werte << bon.Gruppe;
            else if (f == QLatin1String("Runde"))
                werte << bon.Runde;
            else if (f == QLatin1String("Titel"))
                werte << bon.Titel;
            else
                werte << z.value(f);
        }
        pipeline->AddRow(werte);
    }
    r.SetDataPipeline(QStringLiteral("pl_gastrobon"), pipeline);
    BindeBon(r, bon.Art, GastroDruckOptionen);
    TKassenDruck d = druck;
    if (d.Dokumentname.isEmpty())
        d.Dokumentname = GastroBonName(bon.Art);
    return KassenberichtAusgeben(r, d);
}

bool PrintKuechenBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                     bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    return DruckeArt(TBonArt::Kueche, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, nurMonitor);
}
bool PrintSchankBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                    bool vorschau, TBonModus modus, int sortierung, bool nurMonitor) {
    return DruckeArt(TBonArt::Schank, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, nurMonitor);
}
bool PrintGebaeckBon(int tisch, const QString& runde, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien,
                     bool vorschau, TBonModus modus, int sortierung) {
    return DruckeArt(TBonArt::Gebaeck, tisch, runde, drucker, papier, zufuhr, kopien, vorschau, modus, sortierung, false);
}

// The rules print the round's tickets through this print.
[[maybe_unused]] static const bool rv_gastrobons_ausgabe = [] {
    // The bool only exists so that its initializer runs this call.
    RegisterGastroTicketAusgabe(DruckeGastroBon);
    return true;
}();
