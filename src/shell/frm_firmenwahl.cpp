#include "shell/frm_firmenwahl.h"

#include "core/ui/anfangsgroesse.h"
#include "core/startup.h"

#include "core/rules/lookups.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_firmenwahl, frm_firmenwahl);


// ---- Tfrm_firmenwahl ---------------------------------------------------------------------------------

Tfrm_firmenwahl::Tfrm_firmenwahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_firmenwahl"));
    setWindowTitle(QStringLiteral("Firmenwahl"));
    setModal(true);

    lbl_firma = new QLabel(QStringLiteral("Firma:"), this);
    lbl_firma->setObjectName(QStringLiteral("lbl_firma"));
    ed_firma = new TFirmaLookup(this);
    ed_firma->setObjectName(QStringLiteral("ed_firma"));
    ed_firma->setToolTip(
        QStringLiteral("Firma aus der Dropdownliste auswählen indem Sie den Pfeil neben dem Firmenfeld anklicken."));
    ed_firmabez = new QLabel(kKeineFirmaAusgewaehlt, this);
    ed_firmabez->setObjectName(QStringLiteral("ed_firmabez"));
    btn_uebergeben = new QPushButton(QStringLiteral("F i r m a    ü b e r g e b e n"), this);
    btn_uebergeben->setObjectName(QStringLiteral("btn_uebergeben"));

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(lbl_firma);
    zeile->addWidget(ed_firma);
    zeile->addWidget(ed_firmabez, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zeile);
    layout->addWidget(btn_uebergeben);

    connect(ed_firma, &TFirmaLookup::FirmaGewaehlt, this, &Tfrm_firmenwahl::ed_firmaChange);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_firmenwahl::btn_uebergebenClick);

    fs_firmenwahl = new TFormStorage(this, QStringLiteral("fs_firmenwahl"));
    fs_firmenwahl->StoredProps = {QStringLiteral("ed_firma.currentText"), QStringLiteral("ed_firmabez.text")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    ed_firma->SetFirmen(ReadFirmenListe(MainDb()));
    fs_firmenwahl->Load();
    CheckStoredFirma(ed_firma, ed_firmabez);
    frm_firmenwahl = this;
}

Tfrm_firmenwahl::~Tfrm_firmenwahl() {
}

void Tfrm_firmenwahl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_firmenwahl::FormShow() {
    ImArbeitsbereich(this);
    btn_uebergeben->setFocus();
}

void Tfrm_firmenwahl::ed_firmaChange(const QString& name) { ed_firmabez->setText(name); }

void Tfrm_firmenwahl::btn_uebergebenClick() {
    const auto firma = ChosenFirma(ed_firma);
    if (!firma) {
        ShowMessage(kMeldungGueltigeFirma);
        return;
    }
    QString waehrung;
    try {
        TFirmenDaten daten;
        ReadFirmenDaten(firma->Firma, daten);
        waehrung = daten.Waehrungskuerzel;
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    TSession& s = Session();
    s.CurrentFirma = firma->Firma;
    s.CurrentFirmaName = ed_firmabez->text();
    s.CurrentWaehrungskuerzel = waehrung;
    accept();
}

void Tfrm_firmenwahl::done(int result) {
    fs_firmenwahl->Save();
    QDialog::done(result);
}

void ShowFirmenwahl() {
    Tfrm_firmenwahl dialog;
    dialog.exec();
}
