// The article master's search, field exits and hand-over.
#include "masterdata/frm_artikelstammdaten.h"

#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_datenfilter.h"
#include "core/ui/frm_eansuchen.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/frm_artikelstammdaten_intern.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenliste.h"

#include <QComboBox>
#include <QLineEdit>

using namespace artikelstamm_intern;

// ---- Search ----

void Tfrm_artikelstammdaten::SetzeFilter(const QString& where, const QVariantMap& params) {
    if (!PosteArtikel())
        return;
    // A new filter starts at its first row.
    try {
        m_artikel->SetFilter(where, params);
        AktualisiereGrid({}, 0);
    } catch (const std::exception&) {
        // A filter the database refuses switches the filter off.
        m_artikel->SetFilter(QString());
        AktualisiereGrid({}, 0);
    }
}

void Tfrm_artikelstammdaten::btn_artikelsucheClick() {
    if (!tbl_artikeln->Active() || ed_artikelgruppe->count() == 0)
        return;
    QVariantMap params;
    const QString where =
        GruppenSuchFilter(QStringLiteral("Artikelgruppe"), m_liste->GewaehlteGruppe(), ed_artikelsuche->text(), params, m_artikel->Database());
    SetzeFilter(where, params);
}

void Tfrm_artikelstammdaten::btn_alleClick() {
    m_liste->Zuruecksetzen();
    if (!m_artikel->Filter().isEmpty())
        SetzeFilter(QString(), {});
}

void Tfrm_artikelstammdaten::BuchstabeClick(int tag) { m_liste->Buchstabe(tag); }

void Tfrm_artikelstammdaten::btn_filterClick() {
    btn_alleClick();
    QString where;
    QVariantMap params;
    if (DatenFiltern(this, SchemaColumns(QStringLiteral("Artikelstamm")), where, params))
        SetzeFilter(where, params);
}

void Tfrm_artikelstammdaten::btn_eancodesucheClick() {
    if (!tbl_artikeln->Active())
        return;
    Session().SelectedCode.clear();
    {
        Tfrm_eansuchen dialog(this);
        dialog.exec();
    }
    const QString code = Session().SelectedCode;
    if (!code.isEmpty())
        EanCodeFiltern(code);
}

void Tfrm_artikelstammdaten::EanCodeFiltern(const QString& code) {
    if (!tbl_artikeln->Active())
        return;
    QVariantMap params;
    const QString where = ArtikelEanFilter(code, params);
    SetzeFilter(where, params);
}

// ---- Field exits ----

void Tfrm_artikelstammdaten::ed_nameExit() {
    if (!Bearbeitet(tbl_artikeln))
        return;
    ArtikelSuchbegriffVortragen(*tbl_artikeln, rg_suchbegriff->ItemIndex(), true);
    m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::ed_nummerExit() {
    if (!Bearbeitet(tbl_artikeln))
        return;
    ArtikelSuchbegriffVortragen(*tbl_artikeln, rg_suchbegriff->ItemIndex(), false);
    m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::DBEdit4Exit() {
    if (tbl_artikeln->State() != dsInsert)
        return;
    ArtikelPreiseVortragen(*tbl_artikeln);
    m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::ed_lieferant1Exit() {
    if (!Bearbeitet(tbl_artikeln))
        return;
    ArtikelLieferantVortragen(*tbl_artikeln, 1, tbl_artikeln->Database());
    m_artikelFelder->Lesen();
}

void Tfrm_artikelstammdaten::ed_lieferant2Exit() {
    if (!Bearbeitet(tbl_artikeln))
        return;
    ArtikelLieferantVortragen(*tbl_artikeln, 2, tbl_artikeln->Database());
    m_artikelFelder->Lesen();
}


// ---- Hand-over ----

void Tfrm_artikelstammdaten::btn_uebergebenClick() {
    if (!tbl_artikeln->Active() || (tbl_artikeln->IsEmpty() && tbl_artikeln->State() != dsInsert))
        return;
    if (Bearbeitet(tbl_artikeln)) {
        if (!Session().UserRights[brArtikeldaten]) {
            ShowMessage(kMeldungKeinRechtArtikel + QStringLiteral("\r\rÄnderungen wurden zurückgesetzt!"));
            tbl_artikeln->Cancel();
            return;
        }
        if (!PosteArtikel())
            return;
        AktualisiereGrid({tbl_artikeln->Value(QStringLiteral("Artikel"))});
    }
    if (tbl_artikeln->IsEmpty())
        return;
    const TArtikelUebergabe artikel{tbl_artikeln->AsString(QStringLiteral("Artikel")),
                                    tbl_artikeln->AsString(QStringLiteral("Name_AR"))};
    if (UebergebeArtikel(Session().AufrufKontext, artikel) == TUebergabeErgebnis::Uebernommen)
        close();
}
