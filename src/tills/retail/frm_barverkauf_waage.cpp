// The weigh button of the sale page: the certified scale module weighs, its weight becomes the quantity of the
// current line (rules in waage.h).
#include "tills/retail/frm_barverkauf.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/panel_bon.h"
#include "tills/rules/waage.h"
#include "tills/rules/waagedatei.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

void Tfrm_barverkauf::btn_gewichtholenClick() {
    TEinstellungenWaagen& s = Waagen();
    if (!s.cb_waageverwenden->isChecked()) {
        ShowMessage(kWaageNichtAktiviert);
        return;
    }
    TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    if (!bon || !bon->Active() || bon->IsEmpty())
        return;
    TArtikelDaten artikel;
    ReadArtikelDaten(bon->AsString(QStringLiteral("Artikel")), artikel);
    if (!artikel.Gefunden) {
        ShowMessage(QStringLiteral("Artikel: ") + bon->AsString(QStringLiteral("ArtikelName")) + QStringLiteral(" wurde nicht gefunden!"));
        return;
    }
    if (artikel.Einheit.trimmed().toUpper() != QStringLiteral("KG")) {
        ShowMessage(kWaageEinheit);
        return;
    }
    if (s.cb_waagegesperrt->isChecked()) {
        ShowMessage(kWaageGesperrt);
        return;
    }
    const int protokoll = s.ed_waageprotokoll->currentIndex();
    if (protokoll == wpEcrPosnet || protokoll == wpDollarSamsung) {
        // The module runs while the till serves its window: a second press must not start a second run.
        QPushButton* knopf = Bon().btn_gewichtholen;
        knopf->setEnabled(false);
        const std::unique_ptr<QPushButton, void (*)(QPushButton*)> wieder(knopf, [](QPushButton* b) { b->setEnabled(true); });
        WaageSpeichern();  // the module reads its serial settings from the file
        TWaageModul modul(*fs_comport, ProgramFolder());
        if (WaageModulEinrichten)
            WaageModulEinrichten(modul);
        if (s.se_checkzaehler->value() >= kWaagePruefAbstand) {
            s.se_checkzaehler->setValue(1);
            TWaageReferenz referenz;
            const TWaageModul::TPruefung p = modul.PruefeChecksumme(referenz);
            if (p.Sperren)
                s.cb_waagegesperrt->setChecked(true);
            EinstellungenSpeichern();  // the counter and the lock outlive a crash of the till
            s.ed_checksumme->setText(fs_comport->Lesen().Checksumme);
            if (!p.Weiter) {
                ShowMessage(p.Meldung);
                return;
            }
        }
        const std::optional<double> wert = modul.Wiegen();
        s.ed_gewichtwaage->setText(QStringLiteral("0"));
        if (!wert) {
            ShowMessage(kWaageKeineAntwort);
            return;
        }
        const QString status = WaageStatusMeldung(protokoll, *wert);
        if (!status.isEmpty()) {
            ShowMessage(status);
            return;
        }
        s.se_checkzaehler->setValue(s.se_checkzaehler->value() + 1);
        EinstellungenSpeichern();
        if (bon->State() != dsEdit && bon->State() != dsInsert)
            bon->Edit();
        bon->SetValue(QStringLiteral("Menge"), *wert);
        bon->SetValue(QStringLiteral("Info"), QStringLiteral("PW"));
        bon->SetValue(QStringLiteral("Gesamt"), WaagePositionsGesamt(bon->AsFloat(QStringLiteral("Preis")), *wert,
                                                                     bon->AsFloat(QStringLiteral("Rabatt")), Session().CurrentRappenRundung));
        bon->Post();
    }
    ShowGesamtbetragDisplay();
    ShowWechselgeld();
}

void Tfrm_barverkauf::WaagensperreAufheben() {
    QCheckBox* gesperrt = Waagen().cb_waagegesperrt;
    if (!gesperrt->isChecked())
        return;
    gesperrt->setChecked(false);
    WriteProtokoll(ProtokollText(QStringLiteral("Waagensperre aufgehoben")));
    TWaageReferenz().Uebernehmen(Session().CurrentUser);
    EinstellungenSpeichern();
}
