// The delivery-note page's settings tab: printer, clerk, letterhead, payment slip of a one-time customer,
// amounts on the note, the store of the stock bookings, the proposed texts and the help.
#include "documents/entry/frm_artikelpositionen_lseinstellungen.h"

#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/report/report.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "documents/entry/frm_artikelpositionen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TLieferscheinEinstellungen::TLieferscheinEinstellungen(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TLieferscheinEinstellungen::Aufbauen() {
    TBelegSeite& s = Rahmen().Seite(baLieferschein);
    cb_drucker_ls = s.cb_drucker;
    cb_papier_ls = s.cb_papier;
    cb_zufuhr_ls = s.cb_zufuhr;
    ed_anzahl_ls = s.ed_anzahl;
    QWidget* tab = s.pc->findChild<QWidget*>(QStringLiteral("ts_einstellungen_ls"));
    auto* box = new QGroupBox(QStringLiteral("Lieferschein"), tab);
    auto* form = new QFormLayout(box);
    ed_bearbeiter_ls = MakeEdit(box, "ed_bearbeiter_ls");
    cb_BearbeitervonLogin_ls = MakeCheck(box, "cb_BearbeitervonLogin_ls", QStringLiteral("oder Bearbeiter von Login"));
    cb_firmenkopf_ls = MakeCheck(box, "cb_firmenkopf_ls", QStringLiteral("Firmenkopf andrucken"), true);
    cb_zahlschein_einmalkunde_ls = MakeCheck(box, "cb_zahlschein_einmalkunde_ls",
                                             QStringLiteral("Option Zahlschein drucken bei Einmalkunde immer eingeschaltet"));
    cb_lieferscheinbetraegeanzeigen = MakeCheck(box, "cb_lieferscheinbetraegeanzeigen",
                                                QStringLiteral("auf Lieferschein Beträge anzeigen"), true);
    form->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter_ls);
    form->addRow(cb_BearbeitervonLogin_ls);
    form->addRow(cb_firmenkopf_ls);
    form->addRow(cb_zahlschein_einmalkunde_ls);
    form->addRow(cb_lieferscheinbetraegeanzeigen);
    lbl_lo = new QLabel(QStringLiteral("Lagerort"), box);
    lbl_lo->setObjectName(QStringLiteral("lbl_lo"));
    cb_lagerort = new QComboBox(box);
    cb_lagerort->setObjectName(QStringLiteral("cb_lagerort"));
    cb_lagerort->addItem(QStringLiteral("kein Lagerort"), -17);
    form->addRow(lbl_lo, cb_lagerort);
    static_cast<QVBoxLayout*>(tab->layout())->insertWidget(1, box);
    s.cb_zahlschein_einmalkunde = cb_zahlschein_einmalkunde_ls;

    btn_kopftextsetzen_li = MakeButton(tab, "btn_kopftextsetzen_li", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_li = MakeButton(tab, "btn_fusstextsetzen_li", QStringLiteral("Abschlusstext"));
    SpeedButton8 = MakeButton(tab, "SpeedButton8", QStringLiteral("?"));
    for (QPushButton* b : {btn_kopftextsetzen_li, btn_fusstextsetzen_li, SpeedButton8})
        static_cast<QVBoxLayout*>(tab->layout())->addWidget(b, 0, Qt::AlignLeft);

    // The page's storage keeps the settings of this tab and the controls the editor shares.
    s.storage->StoredProps << QStringLiteral("ed_bearbeiter_ls.text") << QStringLiteral("cb_BearbeitervonLogin_ls.checked")
                           << QStringLiteral("cb_firmenkopf_ls.checked") << QStringLiteral("cb_zahlschein_einmalkunde_ls.checked")
                           << QStringLiteral("cb_lieferscheinbetraegeanzeigen.checked") << QStringLiteral("rg_anzeige_ls.itemIndex")
                           << QStringLiteral("cb_lagerort.currentText") << QStringLiteral("ed_lagerort.text")
                           << QStringLiteral("cb_nachanmeldungfiltern.checked");

    connect(cb_lagerort, &QComboBox::activated, this, &TLieferscheinEinstellungen::cb_lagerortCloseUp);
    connect(cb_drucker_ls, &QComboBox::activated, this, Geschuetzt(&TLieferscheinEinstellungen::cb_drucker_lsChange));
    connect(SpeedButton8, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinEinstellungen::SpeedButton8Click));
    connect(btn_kopftextsetzen_li, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinEinstellungen::btn_kopftextsetzen_liClick));
    connect(btn_fusstextsetzen_li, &QPushButton::clicked, this, Geschuetzt(&TLieferscheinEinstellungen::btn_fusstextsetzen_liClick));
}

void TLieferscheinEinstellungen::Vorbereiten() {
    for (QWidget* w : {static_cast<QWidget*>(lbl_lo), static_cast<QWidget*>(cb_lagerort)})
        w->setVisible(Session().LagerorteAktiv);
    Rahmen().Seite(baLieferschein).pc->findChild<QWidget*>(QStringLiteral("ts_einstellungen_ls"))->setEnabled(
        Session().UserRights[brDruckEinstellungen]);
    FormStorage1RestorePlacement();
}

void TLieferscheinEinstellungen::ListenGeoeffnet() { RunGuarded([this] { FuelleLagerorte(); }); }

void TLieferscheinEinstellungen::FuelleLagerorte() {
    TDataSet* lagerorte = Rahmen().qry_lagerorte;
    QLineEdit* ed_lagerort = Rahmen().ed_lagerort;
    lagerorte->SetDatabase(MainDb());
    lagerorte->Close();
    lagerorte->Open();
    const int gewaehlt = ed_lagerort->text().trimmed().toInt();
    cb_lagerort->clear();
    for (lagerorte->First(); !lagerorte->Eof(); lagerorte->Next())
        cb_lagerort->addItem(lagerorte->AsString(QStringLiteral("Name_LG")), lagerorte->AsInteger(QStringLiteral("LagerortID")));
    if (cb_lagerort->findData(-17) < 0)
        cb_lagerort->insertItem(0, QStringLiteral("kein Lagerort"), -17);
    const int index = cb_lagerort->findData(gewaehlt);
    cb_lagerort->setCurrentIndex(index >= 0 ? index : cb_lagerort->findData(-17));
    ed_lagerort->setText(QString::number(cb_lagerort->currentData().toInt()));
}

void TLieferscheinEinstellungen::cb_lagerortCloseUp(int index) {
    // Closed without a row, the store stays what it was: "-1" is no store the stock could be booked from.
    if (index < 0 || index >= cb_lagerort->count())
        return;
    const QVariant id = cb_lagerort->itemData(index);
    Rahmen().ed_lagerort->setText(QString::number(id.isValid() ? id.toInt() : -17));
}

void TLieferscheinEinstellungen::cb_drucker_lsChange() {
    const QString drucker = cb_drucker_ls->currentText();
    cb_papier_ls->clear();
    cb_papier_ls->addItems(ReportPaperNames(drucker));
    cb_papier_ls->setEditText(QStringLiteral("A4"));
    cb_zufuhr_ls->clear();
    cb_zufuhr_ls->addItems(ReportBinNames(drucker));
    cb_zufuhr_ls->setCurrentIndex(0);
    ed_anzahl_ls->setValue(1);
}

void TLieferscheinEinstellungen::FormStorage1RestorePlacement() {
    if (cb_drucker_ls->currentText().trimmed().isEmpty())
        cb_drucker_ls->setEditText(QStringLiteral("Default"));
    if (cb_papier_ls->currentText().trimmed().isEmpty())
        cb_papier_ls->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_ls->currentText().trimmed().isEmpty())
        cb_zufuhr_ls->setEditText(QStringLiteral("Default"));
}

void TLieferscheinEinstellungen::btn_kopftextsetzen_liClick() { Rahmen().Textvorschlagdialog(QStringLiteral("li"), true); }
void TLieferscheinEinstellungen::btn_fusstextsetzen_liClick() { Rahmen().Textvorschlagdialog(QStringLiteral("li"), false); }
void TLieferscheinEinstellungen::SpeedButton8Click() { OpenHelpContext(240); }
