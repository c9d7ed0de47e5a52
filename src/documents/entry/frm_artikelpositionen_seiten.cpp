// The pages of the document editor in the order of their buttons and of their making. A new page is a class
// of its own and a line here; the frame calls every page through the hooks of TEditorSeite. The parts of one
// notebook page that hand a document or a setting to each other are plugged together here, once built.
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_an.h"
#include "documents/entry/frm_artikelpositionen_antextbausteine.h"
#include "documents/entry/frm_artikelpositionen_anuebersicht.h"
#include "documents/entry/frm_artikelpositionen_anvorlagen.h"
#include "documents/entry/frm_artikelpositionen_au.h"
#include "documents/entry/frm_artikelpositionen_auuebersicht.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/entry/frm_artikelpositionen_ls.h"
#include "documents/entry/frm_artikelpositionen_lseinstellungen.h"
#include "documents/entry/frm_artikelpositionen_lsuebersicht.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "documents/entry/frm_artikelpositionen_reuebersicht.h"
#include "documents/entry/frm_artikelpositionen_sammelfaktura.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {
QList<TEditorTeilFabrik>& Fabriken() {
    static QList<TEditorTeilFabrik> fabriken;
    return fabriken;
}
} // namespace

void RegisterEditorTeil(TEditorTeilFabrik fabrik) { Fabriken() << std::move(fabrik); }
const QList<TEditorTeilFabrik>& EditorTeilFabriken() { return Fabriken(); }

void MacheEditorSeiten(Tfrm_artikelpositionen& rahmen) {
    auto* ls = new TLieferscheinSeite(rahmen);
    auto* lsEinstellungen = new TLieferscheinEinstellungen(rahmen);
    auto* lsUebersicht = new TLieferscheinUebersicht(rahmen);
    auto* re = new TRechnungsSeite(rahmen);
    auto* reUebersicht = new TRechnungsUebersicht(rahmen);
    auto* sammelfaktura = new TSammelfakturaSeite(rahmen);
    auto* au = new TAuftragsSeite(rahmen);
    auto* auUebersicht = new TAuftragsUebersicht(rahmen);
    auto* an = new TAngebotsSeite(rahmen);
    auto* bausteine = new TTextbausteinSeite(rahmen);
    auto* anUebersicht = new TAngebotsUebersicht(rahmen);
    auto* vorlagen = new TAngebotsVorlagen(rahmen);
    auto* be = new TBestellSeite(rahmen);
    const QList<TEditorSeite*> teile{ls, lsEinstellungen, lsUebersicht, re, reUebersicht, sammelfaktura, au, auUebersicht, an,
                                     bausteine, anUebersicht, vorlagen, be};
    for (TEditorSeite* t : teile)
        t->Aufbauen();
    for (const TEditorTeilFabrik& fabrik : EditorTeilFabriken())
        fabrik(rahmen)->Aufbauen();

    // Settings, mail and caption tabs scroll within themselves; the entry tab, the overviews, the collective
    // run and the text blocks fit the window with their grids taking the height that is left.
    for (TErfassungsSeite* seite : std::initializer_list<TErfassungsSeite*>{ls, re, au, an, be}) {
        QTabWidget* pc = seite->Rollen().pc;
        for (int i = 0; i < pc->count(); ++i) {
            QWidget* tab = pc->widget(i);
            if (tab != seite->Rollen().ts_erfassung && tab->findChildren<QTableView*>().isEmpty())
                InhaltRollt(tab);
        }
        // The one-time customer's panel in the header: its fields two by two, as high as the regular
        // customer's rows whose place it takes.
        if (QWidget* einmalkunde = seite->Rollen().pnl_einmalkunde)
            ZweiSpaltig(einmalkunde);
    }

    // The overviews load a stored document into their entry tab.
    lsUebersicht->LieferscheinLaden = [ls](const TGeladenerLieferschein& beleg, int periode, int nummer) {
        ls->LadeZurAenderung(beleg, periode, nummer);
    };
    auUebersicht->AuftragLaden = [au](const TGespeicherterAuftrag& auftrag, int periode, int nummer) {
        au->LadeAuftrag(auftrag, periode, nummer);
    };
    // The overview has asked its question already; the entry tab only loads. A text-block row opens its
    // block on the text-block tab.
    anUebersicht->AngebotLaden = [an](int periode, int nummer, bool duplikat) { an->LadeAngebot(periode, nummer, duplikat); };
    an->TextbausteinBearbeiten = [bausteine](int row) { bausteine->TextbausteinDerPositionBearbeiten(row); };
    // A block stored or deleted on its tab shows in the offer's list of blocks at once.
    bausteine->BausteineGeaendert = [an] { FehlerIgnorieren([an] { an->TextbausteineNeuLaden(); }); };
    // The templates are saved from the offer's header and loaded into it.
    vorlagen->Kopf = {an->ed_vorlagentitel, an->ed_angebotstitel, an->ed_angebotstitel_eku, an->re_kopftext_an, an->re_fusstext_an};
    // The RZL export of the invoice page books the period chosen above the overview.
    re->Zeitraum = {reUebersicht->cb_jahr_re, reUebersicht->cb_monat_re};
    // The slip command of the invoice overview follows the invoice settings' payment-slip switch.
    QObject::connect(re->cb_zahlschein_aktivieren, &QCheckBox::toggled, reUebersicht->btn_zahlschein, &QWidget::setVisible);
}
