/*
 * Lets the user choose a folder and a range of days and writes the sales export for the current
 * company. The constructor builds the controls and attaches the form storage, showing the dialog
 * fills in a missing folder, and the button gathers the fields into one order record for the
 * export function. That function reports its progress through a display object bound to the bar
 * and the two counters.
 */
#include "exchange/frm_exportweinbau.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "documents/rules/rechnungsexporte.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "exchange/weinexport.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_exportweinbau, frm_exportweinbau);

Tfrm_exportweinbau::Tfrm_exportweinbau(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_exportweinbau"));
    setWindowTitle(QStringLiteral("Export Ziruzev-Ozorad"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Points to the dialog made last, since the opener makes a new one each time, and turns null
    // when that one is freed.
    frm_exportweinbau = this;
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(new QLabel(QStringLiteral("Export der Kunden,Verkäufe und Positionen"), this));

    auto* box = new QGroupBox(QStringLiteral("Exportpfad - Zeitraum"), this);
    auto* form = new QFormLayout(box);
    ed_pfad = MakeEdit(box, "ed_pfad");
    form->addRow(QStringLiteral("Exportpfad"), ed_pfad);
    ed_vondatum = Named<QDateEdit>(box, "ed_vondatum");
    ed_bisdatum = Named<QDateEdit>(box, "ed_bisdatum");
    // Both ends of the range start at today, so an untouched dialog exports a single day. The
    // dates are stored properties, and remembered ones can replace the preset.
    for (QDateEdit* d : {ed_vondatum, ed_bisdatum}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setDate(Date());
    }
    form->addRow(QStringLiteral("von Datum"), ed_vondatum);
    form->addRow(QStringLiteral("bis Datum"), ed_bisdatum);
    haupt->addWidget(box);

    auto* fortschritt = new QGroupBox(QStringLiteral("Fortschritt"), this);
    auto* zeile = new QHBoxLayout(fortschritt);
    pb_fortschritt_kunden = Named<QProgressBar>(fortschritt, "pb_fortschritt_kunden");
    zeile->addWidget(pb_fortschritt_kunden, 1);
    zeile->addWidget(new QLabel(QStringLiteral("Soll"), fortschritt));
    // The counters start at "0" and are not written by this dialog; the progress display gets them
    // for the expected and the reached number.
    lbl_import_kunden_soll = MakeLabel(fortschritt, "lbl_import_kunden_soll", QStringLiteral("0"));
    zeile->addWidget(lbl_import_kunden_soll);
    zeile->addWidget(new QLabel(QStringLiteral("Ist"), fortschritt));
    lbl_import_kunden_ist = MakeLabel(fortschritt, "lbl_import_kunden_ist", QStringLiteral("0"));
    zeile->addWidget(lbl_import_kunden_ist);
    haupt->addWidget(fortschritt);

    auto* knoepfe = new QHBoxLayout;
    btn_calculate = MakeButton(this, "btn_calculate", QStringLiteral("Export starten"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_calculate);
    knoepfe->addWidget(btn_close);
    haupt->addLayout(knoepfe);

    connect(btn_calculate, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_calculateClick(); }); });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    auto* fs = new TFormStorage(this, QStringLiteral("fs_exportweinbau"));
    fs->StoredProps = {QStringLiteral("ed_pfad.text"), QStringLiteral("ed_vondatum.date"), QStringLiteral("ed_bisdatum.date")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_exportweinbau::~Tfrm_exportweinbau() = default;

// The base class handles the event first; the path is then checked at each showing, not just the
// first.
void Tfrm_exportweinbau::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Suggests a folder below the program folder only if the field is empty or holds nothing but
// blanks. A path typed or remembered is left as it is.
void Tfrm_exportweinbau::FormShow() {
    if (ed_pfad->text().trimmed().isEmpty())
        ed_pfad->setText(QDir(ProgramFolder()).filePath(kSonstigesVorschlag));
}

// Errors are not caught here; they reach the RunGuarded call around the click.
void Tfrm_exportweinbau::btn_calculateClick() {
    TWeinexportAuftrag a;
    a.Ordner = ed_pfad->text();
    a.Von = ed_vondatum->date();
    a.Bis = ed_bisdatum->date();
    a.Firma = Session().CurrentFirma;
    // A local object whose address goes into the order: it must live until the export function
    // returns, so the two may not be separated.
    TFortschrittsAnzeige anzeige(pb_fortschritt_kunden, nullptr, lbl_import_kunden_ist, lbl_import_kunden_soll);
    a.Fortschritt = &anzeige;
    WeinexportSchreiben(a);
}

void RegisterExportweinbauFormular() {
    RegisterFormOpener(QStringLiteral("Tfrm_exportweinbau"), [](const QString&) {
        // Unlike an opener that raises an existing dialog, this one allows several side by side.
        // Each is without a parent and frees itself on closing.
        auto* f = new Tfrm_exportweinbau;
        f->show();
        f->raise();
    });
}
