#include "documents/entry/ausgabehilfen.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "documents/rules/belegabfrage.h"

#include <QAbstractButton>
#include <QSettings>
#include <QSysInfo>

namespace {
// Where the earlier runs of this workstation are noted: "<session>@<workstation>/<account>".
const QString kSitzungenSchluessel = QStringLiteral("Vorschau/Sitzungen");
constexpr int kGemerkteSitzungen = 20;

TBelegAbfrage* Abfrage(const char* modul, const char* abfrage) {
    QObject* dm = Instance(QString::fromLatin1(modul));
    return dm ? dm->findChild<TBelegAbfrage*>(QString::fromLatin1(abfrage)) : nullptr;
}

QString Arbeitsplatz() {
    return QLatin1Char('@') + QSysInfo::machineHostName() + QLatin1Char('/') + qEnvironmentVariable("USER");
}
} // namespace

void CheckKundenUebersetzung(int firma, int kunde, const TSprachKnoepfe& knoepfe, const QSqlDatabase& db) {
    if (kunde == 0)
        return;
    TKundenDaten k;
    ReadKundenDaten(QString::number(firma), QString::number(kunde), k, db);
    if (!k.Gefunden || k.Uebersetzung > 4)
        return;
    QAbstractButton* knopf = knoepfe[k.Uebersetzung];
    if (!knopf)
        return;
    const bool gedrueckt = knopf->isCheckable() ? knopf->isChecked() : knopf->isDown();
    if (gedrueckt)
        return;
    static const char* const kNamen[] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Selbstdefiniert"};
    const QString name = QString::fromUtf8(kNamen[k.Uebersetzung]);
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    frage.text = QStringLiteral("Die Übersetzung für diesen Kunden ist auf ") + name + QStringLiteral(" eingestellt (Kundenstamm).") +
                 QStringLiteral("\rDie Übersetzung am Sprachnavigator ist aber nicht auf ") + name +
                 QStringLiteral(" eingestellt!\r\rSoll automatsich auf ") + name + QStringLiteral(" umgestellt werden?");
    if (Prompts().Ask(frage).result != mrYes)
        return;
    // A checkable button turns down by the click; its click handler switches the editor's texts.
    knopf->click();
}

void DeleteVorschauPositionen(TBelegArt art, const QString& session) {
    TBelegAbfrage* q = nullptr;
    switch (art) {
    case baLieferschein:
        q = Abfrage("dm_lieferscheine_vorschau", "qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen");
        break;
    case baRechnung:
        q = Abfrage("dm_rechnung_vorschau", "qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen");
        break;
    case baAngebot:
        q = Abfrage("dm_angebote", "qry_Artikelpositionen_BenutzerSession_Loeschen");
        break;
    case baAuftrag:
        q = Abfrage("dm_auftrag_vorschau", "qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen");
        break;
    case baBestellung:
        q = Abfrage("dm_bestellungen_vorschau", "qry_BestellungenVorschau_BenutzerSession_Loeschen");
        break;
    default:
        return;
    }
    if (!q)
        return;
    q->Close();
    q->Param(QStringLiteral("pbenutzersession"), session);
    q->Ausfuehren();
}

void DeleteTemporaerePositionen(TBelegArt art, int tage) {
    if (art != baAngebot)
        return;
    TBelegAbfrage* q = Abfrage("dm_angebote", "qry_Artikelpositionen_Temporaer_Loeschen");
    if (!q)
        return;
    q->Close();
    q->Param(QStringLiteral("pdatum"), QDateTime(Date().addDays(-tage), QTime(0, 0)));
    q->Ausfuehren();
}

void DeleteVerwaisteVorschauPositionen(const QSqlDatabase& db, const QString& session) {
    const QString hier = Arbeitsplatz();
    const auto store = OpenProgramSettings();
    const QStringList gemerkt = store->value(kSitzungenSchluessel).toStringList();
    QStringList frueher;
    QStringList neu{session + hier};
    for (const QString& eintrag : gemerkt) {
        if (eintrag.endsWith(hier) && eintrag != session + hier)
            frueher << eintrag.chopped(hier.size());
        if (!neu.contains(eintrag) && neu.size() < kGemerkteSitzungen)
            neu << eintrag;
    }
    store->setValue(kSitzungenSchluessel, neu);
    store->sync();
    if (frueher.isEmpty())
        return;
    TTransaktion t(db);
    for (const QString& alt : frueher) {
        if (alt.isEmpty() || alt == session)
            continue;
        for (const char* sql : {"delete from ArtikelpositionenVorschau where Status = -1 and Benutzersession = :psession",
                                "delete from Angebotspositionen where Status = -1 and BenutzerSession = :psession",
                                "delete from BestellungenVorschau where Status = -1 and BenutzerSession = :psession"})
            TQuery(db, QString::fromLatin1(sql)).Param(QStringLiteral("psession"), alt).ExecSQL();
    }
    t.Commit();
}
