// The restaurant till's share of the floor plan's nightly run: the article journals as PDF files and the month
// receipt.

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroautomatikdruck.h"
#include "tills/rules/gastromonatsbeleg.h"

#include <QFileInfo>

namespace {

TGastroAutoJournal AutoJournal(const Tfrm_barverkauf_g& kasse) {
    TGastroAutoJournal j;
    if (!ToInteger(kasse.AbrechnungsOptionen.Kassennummer.trimmed(), j.Kassa))
        throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
    j.O = kasse.BerichtsOptionen;
    j.Drucker = kasse.Drucker.FuerRolle(TDruckerRolle::Journal);
    j.Firma = Session().CurrentFirma;
    j.BruttoPreise = Session().CurrentPreisart == 1;
    return j;
}

void Erstellt(const QString& datei) {
    if (datei.isEmpty())
        return;
    try {
        WriteProtokoll(ProtokollText(QStringLiteral("Automatisation: ") + QFileInfo(datei).fileName() + QStringLiteral(" wurde erstellt.")));
    } catch (const std::exception&) {
    }
}

} // namespace

void Tfrm_barverkauf_g::ExportArtikeljournalTagPdf(const QString& ordner, const QDate& tag) {
    Erstellt(GastroArtikeljournalTagPdf(AutoJournal(*this), ordner, tag));
}

void Tfrm_barverkauf_g::ExportArtikeljournalMonatPdf(const QString& ordner, const QDate& tag) {
    Erstellt(GastroArtikeljournalMonatPdf(AutoJournal(*this), ordner, tag));
}

void Tfrm_barverkauf_g::CreateAutoMonatsbeleg(const QString& ordner, const QString& tisch, const QDate& tag) {
    const TGastroAbrechnungsOptionen& o = AbrechnungsOptionen;
    TGastroMonatsbelegAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.Kassa = AutoJournal(*this).Kassa;
    a.Tisch = tisch;
    a.Bon = Drucker.FuerRolle(TDruckerRolle::Rechnung);
    if (!ToInteger(o.ed_lagerort.trimmed(), a.Lagerort))
        throw ETestException(QStringLiteral("Lagerort muß eine Zahl sein!"));
    a.Sortierung = o.rg_positionssortierung;
    a.KassenID = (o.sw_kassensichv ? o.ed_kassenID2 : o.ed_kassenID).trimmed();
    a.RksvMobil = o.sw_android && o.sw_rksv2017;
    a.Kleinunternehmer = Session().KleinunternehmerMode;
    GastroAutoMonatsbeleg(a, ordner, tag);
}
