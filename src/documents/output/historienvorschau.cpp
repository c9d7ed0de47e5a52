#include "documents/output/historienvorschau.h"

#include "core/exceptions.h"
#include "core/settingsstore.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/stammdaten.h"

#include <QSettings>

namespace {
// The editor keeps the choosers of each page with its stored controls; until it has stored them the
// system's default printer and the template's paper are used.
void EditorDrucker(const QString& seite, TAusgabeAuftrag& a) {
    const auto store = OpenProgramSettings();
    store->beginGroup(QStringLiteral("Tfrm_artikelpositionen"));
    const auto wert = [&](const char* feld, const char* eigenschaft, const QString& vorgabe) {
        return store->value(QStringLiteral("%1_%2.%3").arg(QLatin1String(feld), seite, QLatin1String(eigenschaft)), vorgabe).toString();
    };
    const QString standard = QStringLiteral("Default");
    a.Drucker = wert("cb_drucker", "currentText", standard);
    a.Papier = wert("cb_papier", "currentText", standard);
    a.Zufuhr = wert("cb_zufuhr", "currentText", standard);
    bool zahl = false;
    const int kopien = wert("ed_anzahl", "text", QStringLiteral("1")).trimmed().toInt(&zahl);
    a.Kopien = zahl && kopien > 0 ? kopien : 1;
}

bool ZeigeGespeichertenBeleg(const TBelegVorschau& beleg) {
    TAusgabeRoutine routine;
    QString seite;
    switch (beleg.Art) {
    case TBelegVorschauArt::Lieferschein: routine = TAusgabeRoutine::PrintLieferschein, seite = QStringLiteral("ls"); break;
    case TBelegVorschauArt::Auftrag: routine = TAusgabeRoutine::PrintAuftrag, seite = QStringLiteral("au"); break;
    case TBelegVorschauArt::Angebot: routine = TAusgabeRoutine::PrintAngebot, seite = QStringLiteral("an"); break;
    case TBelegVorschauArt::Bestellung: routine = TAusgabeRoutine::PrintBestellung, seite = QStringLiteral("be"); break;
    case TBelegVorschauArt::Rechnung:
    default: {
        // A stored invoice is shown by the invoicing run in its output-only mode, as the invoice overview
        // shows it: German, to the screen, with the invoice page's and the payment slips' printer settings.
        TAusgabeAuftrag re, zs;
        EditorDrucker(QStringLiteral("re"), re);
        EditorDrucker(QStringLiteral("zs"), zs);
        TRechnungWiederholung w;
        w.Firma = beleg.Firma;
        w.Periode = beleg.Periode;
        w.Nummer = beleg.Nummer;
        w.Sprache = 0;
        w.Drucker = re.Drucker;
        w.Papier = re.Papier;
        w.Zufuhr = re.Zufuhr;
        w.Kopien = re.Kopien;
        w.ZsDrucker = zs.Drucker;
        w.ZsPapier = zs.Papier;
        w.ZsZufuhr = zs.Zufuhr;
        w.ZsKopien = zs.Kopien;
        w.Drucken = true;
        w.AufBildschirm = true;
        RechnungWiederholen(w);
        return true;
    }
    }
    TAusgabeAuftrag a;
    a.Firma = beleg.Firma;
    a.Periode = beleg.Periode;
    a.Nummer = beleg.Nummer;
    EditorDrucker(seite, a);
    a.AufBildschirm = true;
    a.Drucken = true;
    a.OhneEndpreis = beleg.Art == TBelegVorschauArt::Angebot && beleg.OhneEndpreis;
    a.Sprache = 0;  // German
    return BelegAusgeben(routine, a);
}
} // namespace

void RegisterHistorienVorschau() { RegisterBelegVorschau(ZeigeGespeichertenBeleg); }
