// The day-closing page's reprint of a stored receipt (the A4 question, the layout it previews) and its "ZAÄ"
// with the payment-kind dialog, through the open till.

#include "barverkaufstest.h"

#include "core/data/sqlwindowmodel.h"
#include "core/report/frm_vorschau.h"
#include "core/report/report.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/frm_reportzielauswahl.h"
#include "tills/retail/frm_zahlungsart.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/rules/zahlungsartaendern.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

class KasseNachdruckTest : public BarverkaufTest {
protected:
    TSeiteTagesabrechnung& T() const { return *kasse->ts_tagesabrechnung; }

    // Two cash receipts stored by the open till, `laufkunde` a walk-in one and `kunde` one of customer 1, then
    // its day-closing page.
    void Oeffne() {
        Zeige();
        int* nummern[] = {&laufkunde, &kunde};
        for (int* n : nummern) {
            TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
            Bonzeile(QStringLiteral("A"), 1, 10);
            const TBarverkaufErgebnis r = Speichern(TZahlknopf::Bargeld, kasse->Einstellungen());
            ASSERT_TRUE(r.Gespeichert);
            *n = r.Beleg.Nummer;
        }
        TQuery(Db(), QStringLiteral("update Barverkaeufe set Kunde = 1 where Barverkauf_nr = :n")).Param(QStringLiteral("n"), kunde).ExecSQL();
        kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
        ASSERT_EQ(T().qry_tagesbons->RowCount(), 2);
    }
    void WaehleBon(int nummer) {
        for (int row = 0; row < T().qry_tagesbons->RowCount(); ++row)
            if (T().qry_tagesbons->Value(row, QStringLiteral("Barverkauf_nr")).toInt() == nummer)
                return T().gr_tagesbons->SelectRow(row);
        ADD_FAILURE() << "receipt " << nummer << " is not listed";
    }
    // The layout the button previews; empty when no preview opened.
    QString Vorschau(QPushButton* knopf) {
        QString datei;
        QTimer::singleShot(0, [&datei] {
            if (!frm_vorschau)
                return;
            datei = QFileInfo(frm_vorschau->Report()->FileName()).fileName();
            frm_vorschau->close();
        });
        knopf->click();
        return datei;
    }
    int Art(int nummer) {
        TQuery q(Db(), QStringLiteral("select min(Zahlungsart) as A, max(Zahlungsart) as B from Barverkaeufe where Barverkauf_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("A")), q.AsInteger(QStringLiteral("B")));
        return q.AsInteger(QStringLiteral("A"));
    }

    int laufkunde = 0, kunde = 0;
};

TEST_P(KasseNachdruckTest, APreviewAsksForA4OnlyForACustomer) {
    VorlagenKopieren();
    Speichere(QStringLiteral("cb_abfragen.checked"), true);
    Oeffne();
    const int nummern = LetzteNummer();
    // Walk-in: no question, the receipt layout.
    WaehleBon(laufkunde);
    const auto gefragt = prompts->seen.size();
    EXPECT_EQ(Vorschau(T().btn_vorschau_bon_heute), QStringLiteral("EpsonBon.rtm"));
    EXPECT_EQ(prompts->seen.size(), gefragt);
    // A customer: the question; Yes shows the A4 layout, No the receipt.
    WaehleBon(kunde);
    prompts->Expect(kA4Frage, mrYes);
    EXPECT_EQ(Vorschau(T().btn_vorschau_bon_heute), QStringLiteral("EpsonBonA4.rtm"));
    prompts->Expect(kA4Frage, mrNo);
    EXPECT_EQ(Vorschau(T().btn_vorschau_bon_heute), QStringLiteral("EpsonBon.rtm"));
    EXPECT_EQ(prompts->Remaining(), 0);
    // A reprint is neither numbered nor stored again.
    EXPECT_EQ(LetzteNummer(), nummern);
    EXPECT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 2);
}

TEST_P(KasseNachdruckTest, ZaeOpensTheDialogOnTheReceiptsKindAndTheListShowsTheNewOne) {
    Oeffne();
    WaehleBon(kunde);
    int gezeigt = -1;
    QTimer::singleShot(0, [&gezeigt] {
        auto* d = qobject_cast<Tfrm_zahlungsart*>(QApplication::activeModalWidget());
        if (!d)
            return;
        gezeigt = d->btn_bargeld->isChecked() && d->rg_aufrufer->ItemIndex() == 1 ? 1 : 0;
        d->btn_bankomat->click();
        d->BitBtn1->click();
    });
    prompts->Expect(kZahlungsartFrage, mrYes);
    T().btn_zahlungsartaendern->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(Art(kunde), 1);
    EXPECT_EQ(Art(laufkunde), 0);
    // The list was read anew: the card receipt is listed after the cash one.
    EXPECT_EQ(T().qry_tagesbons->Value(1, QStringLiteral("Zahlungsart")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseNachdruckTest, AllDialects(), DialectParamName);

// The dialog assigns a kind only for a caller; closing it otherwise leaves what the caller preset.
TEST(ZahlungsartDialog, AssignsTheDownButtonOnlyForACaller) {
    ScriptedPrompts prompts;
    Tfrm_zahlungsart d;
    Session().DialogChoice = 3;
    d.show();
    prompts.Expect(QStringLiteral("kann die Zahlungsart nicht zuweisen!"));
    d.rg_aufrufer->SetItemIndex(0);
    d.btn_rfid->click();
    d.BitBtn1->click();
    EXPECT_EQ(prompts.Remaining(), 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Session().DialogChoice, 3);

    const struct {
        int aufrufer;
        QPushButton* knopf;
        int art;
    } faelle[] = {{1, d.btn_bankomat, 1}, {1, d.btn_sonstiges, 5}, {3, d.btn_rfid, 6}, {1, d.btn_bargeld, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        Session().DialogChoice = -17;
        d.show();
        d.rg_aufrufer->SetItemIndex(f.aufrufer);
        f.knopf->click();
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Session().DialogChoice, f.art);
    }
    // The restaurant's settlement always starts on cash.
    d.SetzeArt(4);
    d.rg_aufrufer->SetItemIndex(2);
    d.show();
    EXPECT_TRUE(d.btn_bargeld->isChecked());
    d.close();
    Session().DialogChoice = 0;
}

// Each button of the target dialog names its target and closes the dialog, which frees itself; "als RTF" is
// hidden until a caller shows it.
TEST(ReportzielDialog, EachButtonNamesItsTarget) {
    const struct {
        QPushButton* Tfrm_reportzielauswahl::*knopf;
        TReportZiel ziel;
    } faelle[] = {{&Tfrm_reportzielauswahl::btn_abbrechen, rzAbbrechen}, {&Tfrm_reportzielauswahl::btn_druck, rzDrucken},
                  {&Tfrm_reportzielauswahl::btn_vorschau, rzVorschau},   {&Tfrm_reportzielauswahl::btn_pdf, rzDatei},
                  {&Tfrm_reportzielauswahl::btn_rtf, rzDatei}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(static_cast<int>(f.ziel));
        QPointer<Tfrm_reportzielauswahl> d = new Tfrm_reportzielauswahl;
        EXPECT_TRUE(d->btn_rtf->isHidden());
        d->show();
        Session().ReportZielWahl = f.ziel == rzAbbrechen ? rzDrucken : rzAbbrechen;
        ((*d).*f.knopf)->click();
        EXPECT_EQ(Session().ReportZielWahl, f.ziel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    Session().ReportZielWahl = rzAbbrechen;
}

} // namespace
