// The restaurant till's closing and journal prints and the openers of the employee takings.

#include "core/clock.h"
#include "core/paths.h"
#include "core/programmordner.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "core/startup.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QDir>

namespace {

TBerichtsauswahl Auswahl(TBerichtsauswahl::TArt art, int kassa, const TZahlartFilter& zahlarten) {
    TBerichtsauswahl a;
    a.Art = art;
    a.Firma = Session().CurrentFirma;
    a.Kassa = kassa;
    a.Zahlarten = zahlarten;
    return a;
}

// "<name>yyyy_mm_dd hhmmss .rtf": a report of the open day or of one closing, stamped with the time it was made.
QString Zeitstempeldatei(const QString& ordner, const QString& name) {
    return QDir(ordner).filePath(name + Now().toString(QStringLiteral("yyyy_MM_dd hhmmss ")) + QStringLiteral(".rtf"));
}

} // namespace

bool Tfrm_barverkauf_g::DruckeBericht(TGastroAktion recht, const std::function<bool(TReport&, const TKassenDruck&)>& drucke, const QString& name,
                                      const std::function<QString(const QString& ordner)>& datei, bool pdf, TKassenDruck::TZiel ziel) {
    if (!Darf(recht))
        return false;
    const TDruckerSlot slot = Drucker.FuerRolle(TDruckerRolle::Journal);
    TKassenDruck d;
    d.Drucker = slot.Drucker;
    d.Papier = slot.Papier;
    d.Zufuhr = slot.Zufuhr;
    d.Kopien = slot.Anzahl;
    const bool inDatei = ziel == TKassenDruck::TZiel::Pdf || ziel == TKassenDruck::TZiel::Rtf;
    d.Ziel = inDatei ? (pdf ? TKassenDruck::TZiel::Pdf : TKassenDruck::TZiel::Rtf) : ziel;
    QString ordner;
    if (inDatei) {
        ordner = StripQuotes(BerichtsOptionen.ed_tagesabrechnungen_pdf.trimmed());
        if (ordner.isEmpty() || !ProgrammordnerAnlegen(ordner, {QStringLiteral("Tagesabrechnungen")})) {
            ShowMessage(kAblageortFehlt);
            return false;
        }
        d.PdfDatei = datei(ordner);
    }
    TReport r(name);
    if (!drucke(r, d))
        return false;
    if (inDatei)
        ShowMessage((pdf ? QStringLiteral("PDF wurde in \r") : QStringLiteral("RTF wurde in \r")) + QDir::toNativeSeparators(ordner) +
                    QStringLiteral("\rerstellt"));
    return true;
}

bool Tfrm_barverkauf_g::DruckeXBon(TKassenDruck::TZiel ziel) {
    return DruckeBericht(
        TGastroAktion::Zwischenbericht,
        [this](TReport& r, const TKassenDruck& ziel) {
            TGastroAbrechnungsdruck d{BerichtsOptionen,
                                      Auswahl(TBerichtsauswahl::TArt::Offen, AbrechnungsOptionen.Kassennummer.trimmed().toInt(), BerichtsZahlarten),
                                      ziel,
                                      {Session().CurrentPreisart == 1, Session().CurrentRappenRundung}};
            return DruckeGastroTagesabrechnung(r, d);
        },
        QStringLiteral("Tagesabrechnung"), [](const QString& ordner) { return Zeitstempeldatei(ordner, QStringLiteral("Tagesabrechnunggastro ")); },
        false, ziel);
}

bool Tfrm_barverkauf_g::DruckeZBon(int kassa, int tagesabrechnungNummer, TKassenDruck::TZiel ziel) {
    return DruckeBericht(
        TGastroAktion::Tagesabschluss,
        [&](TReport& r, const TKassenDruck& ziel) {
            TBerichtsauswahl a = Auswahl(TBerichtsauswahl::TArt::Abrechnung, kassa, BerichtsZahlarten);
            a.Nummer = tagesabrechnungNummer;
            TGastroAbrechnungsdruck d{BerichtsOptionen, a, ziel, {Session().CurrentPreisart == 1, Session().CurrentRappenRundung}};
            return DruckeGastroTagesabrechnung(r, d);
        },
        QStringLiteral("Tagesabrechnung"), [](const QString& ordner) { return Zeitstempeldatei(ordner, QStringLiteral("Tagesabrechnungastro ")); },
        false, ziel);
}

bool Tfrm_barverkauf_g::DruckeZBonBereich(const TAbrechnungsListenFilter& filter, TKassenDruck::TZiel ziel) {
    return DruckeBericht(
        TGastroAktion::Tagesabschluss,
        [&](TReport& r, const TKassenDruck& ziel) {
            TBerichtsauswahl a = Auswahl(TBerichtsauswahl::TArt::Bereich, 0, filter.Zahlarten);
            a.Bereich = filter;
            TGastroAbrechnungsdruck d{BerichtsOptionen, a, ziel, {Session().CurrentPreisart == 1, Session().CurrentRappenRundung}};
            return DruckeGastroTagesabrechnung(r, d);
        },
        QStringLiteral("Tagesabrechnung"), [&filter](const QString& ordner) { return TagesabrechnungenDatei(ordner, filter.Von, filter.Bis, false); },
        false, ziel);
}

bool Tfrm_barverkauf_g::DruckeTagesabrechnungsliste(const TAbrechnungsListenFilter& filter, TKassenDruck::TZiel ziel) {
    return DruckeBericht(
        TGastroAktion::Tagesabschluss,
        [&](TReport& r, const TKassenDruck& ziel) {
            TBerichtsauswahl a = Auswahl(TBerichtsauswahl::TArt::Bereich, 0, filter.Zahlarten);
            a.Bereich = filter;
            return DruckeGastroTagesabrechnungen(r, TGastroAbrechnungsdruck{BerichtsOptionen, a, ziel, {}});
        },
        QStringLiteral("Tagesabrechnungen"), [&filter](const QString& ordner) {
            return QDir(ordner).filePath(QStringLiteral("Tagesabrechnungengastro von ") + filter.Von.toString(QStringLiteral("yyyy_MM_dd ")) +
                                         QStringLiteral(" bis ") + filter.Bis.toString(QStringLiteral("yyyy_MM_dd ")) + QStringLiteral(".pdf"));
        },
        true, ziel);
}

bool Tfrm_barverkauf_g::DruckeArtikeljournal(const TGastroJournalFilter& filter, const QString& kundenwahl, TKassenDruck::TZiel ziel) {
    return DruckeBericht(
        TGastroAktion::Journal,
        [&](TReport& r, const TKassenDruck& ziel) {
            TGastroJournaldruck d;
            d.O = BerichtsOptionen;
            d.Filter = filter;
            d.Kundenwahl = kundenwahl;
            d.Ziel = ziel;
            d.BruttoPreise = Session().CurrentPreisart == 1;
            return DruckeGastroJournal(r, d);
        },
        QStringLiteral("Artikeljournal"), [](const QString& ordner) {
            return QDir(ordner).filePath(QStringLiteral("Artikeljournal ") + Now().toString(QStringLiteral("yyyy_MM_dd hhmmss ")) + QStringLiteral(".pdf"));
        },
        true, ziel);
}

void Tfrm_barverkauf_g::btn_einnahmenClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_kellnereinnahmen"), QStringLiteral("modal")))
        ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
}

void Tfrm_barverkauf_g::btn_umsatzangestellteClick() {
    if (!Darf(TGastroAktion::UmsatzAngestellte))
        return;
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_tageseinnahmenangestellte"), QStringLiteral("modal")))
        ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
}

void Tfrm_barverkauf_g::btn_umsatzangestelltetagesabrechnungClick(std::optional<int> kassa, std::optional<int> tagesabrechnungNummer) {
    if (!Darf(TGastroAktion::UmsatzAngestellte))
        return;
    if (!kassa || !tagesabrechnungNummer) {
        ShowMessage(QStringLiteral("keine Tagesabrechnung!"));
        return;
    }
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_umsatzangestelltetagesabrechnung"), QStringLiteral("%1 %2").arg(*kassa).arg(*tagesabrechnungNummer)))
        ShowMessage(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
}
