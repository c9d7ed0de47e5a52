/*
 * Copies an older database into the working one, in two steps the user starts one after the other.
 * The first collects the fields into a TUpgradeQuelle and lets the module from Modul() connect;
 * only its success enables pnl_import with the start button. The second runs FuehreUpgradeAus from
 * that connection into MainDb(), shows the progress and writes the log. Closing the form saves the
 * stored fields and disconnects the source. The administrator is checked on opening and again in
 * both steps.
 */
#include "shell/frm_datenbankupgrade.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "shell/dm_upgrade.h"
#include "shell/login.h"
#include "shell/wartung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<Tfrm_datenbankupgrade> frm_datenbankupgrade;

Tfrm_datenbankupgrade::Tfrm_datenbankupgrade(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_datenbankupgrade"));
    setWindowTitle(QStringLiteral("Datenbank-Upgrade"));
    // Closing deletes the form, so it has to be created with new, as OeffneDatenbankupgrade does;
    // an instance on the stack would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 680);
    // The QPointer turns null by itself when the form is deleted, so nothing has to reset it.
    frm_datenbankupgrade = this;

    auto* main = new QVBoxLayout(this);
    rg_quelle = new TRadioGroup(QStringLiteral("Datenimport von Datenbank"),
                                {QStringLiteral("ACCESS Datenbank (hier Pfad zur alten Datenbank angeben)"),
                                 QStringLiteral("SQL-Server Datenbank")},
                                this);
    rg_quelle->setObjectName(QStringLiteral("rg_quelle"));
    rg_quelle->SetItemIndex(0);
    main->addWidget(rg_quelle);

    auto* form = new QFormLayout;
    auto* datei = new QHBoxLayout;
    ed_accessdatenbank = MakeEdit(this, "ed_accessdatenbank");
    btn_datei = Named<QToolButton>(this, "btn_datei");
    btn_datei->setText(QStringLiteral("..."));
    datei->addWidget(ed_accessdatenbank, 1);
    datei->addWidget(btn_datei);
    form->addRow(QStringLiteral("Alte Datenbank"), datei);
    cb_servertyp = Named<QComboBox>(this, "cb_servertyp");
    cb_servertyp->addItems({QStringLiteral("MySQL/MariaDB"), QStringLiteral("PostgreSQL")});
    // The index goes unchanged into TUpgradeQuelle::Servertyp, so the order of the two entries
    // carries meaning: 0 is MySQL/MariaDB, 1 is PostgreSQL.
    cb_servertyp->setCurrentIndex(1);
    ed_servername = MakeEdit(this, "ed_servername");
    ed_datenbank = MakeEdit(this, "ed_datenbank");
    ed_benutzer = MakeEdit(this, "ed_benutzer", QStringLiteral("SA"));
    ed_passwort = MakeEdit(this, "ed_passwort");
    ed_passwort->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Servertyp"), cb_servertyp);
    form->addRow(QStringLiteral("Servername"), ed_servername);
    form->addRow(QStringLiteral("Datenbank"), ed_datenbank);
    form->addRow(QStringLiteral("Benutzer"), ed_benutzer);
    form->addRow(QStringLiteral("Passwort"), ed_passwort);
    main->addLayout(form);
    btn_initialisieren = MakeButton(this, "btn_initialisieren", QStringLiteral("Verbindung zur alten Datenbank öffnen"));
    main->addWidget(btn_initialisieren);

    pnl_import = Named<QWidget>(this, "pnl_import");
    auto* import = new QVBoxLayout(pnl_import);
    btn_alle = MakeButton(pnl_import, "btn_alle", QStringLiteral("Upgrade starten"));
    lbl_tabelle = MakeLabel(pnl_import, "lbl_tabelle", QString());
    auto* zaehler = new QHBoxLayout;
    lbl_import_s = MakeLabel(pnl_import, "lbl_import_s", QStringLiteral("0"));
    lbl_import_sa = MakeLabel(pnl_import, "lbl_import_sa", QStringLiteral("0"));
    zaehler->addWidget(new QLabel(QStringLiteral("Ist"), pnl_import));
    zaehler->addWidget(lbl_import_s);
    zaehler->addWidget(new QLabel(QStringLiteral("Soll"), pnl_import));
    zaehler->addWidget(lbl_import_sa);
    zaehler->addStretch(1);
    pb_fortschritt = Named<QProgressBar>(pnl_import, "pb_fortschritt");
    me_protokoll = Named<QPlainTextEdit>(pnl_import, "me_protokoll");
    me_protokoll->setReadOnly(true);
    import->addWidget(btn_alle);
    import->addWidget(lbl_tabelle);
    import->addLayout(zaehler);
    import->addWidget(pb_fortschritt);
    import->addWidget(new QLabel(QStringLiteral("Protokoll"), pnl_import));
    import->addWidget(me_protokoll, 1);
    // Stays locked until btn_initialisierenClick has a connection to the source.
    pnl_import->setEnabled(false);
    main->addWidget(pnl_import, 1);

    main->addWidget(MakeLabel(this, nullptr,
                              QStringLiteral("Achtung: Änderungen an den Druckbildern müssen in der neuen Programmversion "
                                             "nochmals gemacht werden! Die alte Datenbank vor dem Upgrade extern sichern!")));
    auto* fuss = new QHBoxLayout;
    cb_ohnetransaktion = MakeCheck(this, "cb_ohnetransaktion", QStringLiteral("ohne Transaktionen"));
    // Hidden until F2 is pressed, see keyPressEvent; btn_alleClick reads its state either way.
    cb_ohnetransaktion->setVisible(false);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    fuss->addWidget(cb_ohnetransaktion);
    fuss->addStretch(1);
    fuss->addWidget(BitBtn1);
    main->addLayout(fuss);

    fs_upgrade = new TFormStorage(this, QStringLiteral("fs_upgrade"));
    // Each entry is an object name and a property, so renaming a control cuts it off from its
    // stored value. The password and the file path are not in the list and have to be entered anew
    // each time.
    fs_upgrade->StoredProps = {QStringLiteral("rg_quelle.itemIndex"), QStringLiteral("ed_servername.text"),
                               QStringLiteral("ed_benutzer.text"), QStringLiteral("ed_datenbank.text"),
                               QStringLiteral("cb_servertyp.currentIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Comes after the controls have their names and preset values, so that stored values replace
    // presets such as "SA" and not the other way round.
    fs_upgrade->Load();

    DateiWaehlen = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Alte Datenbank"), QString(),
                                            QStringLiteral("Datenbanken (*.db *.mdb *.accdb);;Alle Dateien (*.*)"));
    };
    connect(btn_datei, &QToolButton::clicked, this, &Tfrm_datenbankupgrade::btn_dateiClick);
    connect(btn_initialisieren, &QPushButton::clicked, this, &Tfrm_datenbankupgrade::btn_initialisierenClick);
    connect(btn_alle, &QPushButton::clicked, this, &Tfrm_datenbankupgrade::btn_alleClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    EnterWechseltFeld(this);
}

Tfrm_datenbankupgrade::~Tfrm_datenbankupgrade() = default;

// Uses the shared module when there is one, otherwise an own one made at the first call. The own
// one is a child of the form and is deleted with it.
Tdm_upgrade* Tfrm_datenbankupgrade::Modul() {
    if (dm_upgrade)
        return dm_upgrade;
    if (!m_eigenesModul)
        m_eigenesModul = new Tdm_upgrade(this);
    return m_eigenesModul;
}

void Tfrm_datenbankupgrade::btn_dateiClick() {
    // A cancelled dialog returns an empty string, and an unset function is treated the same: the
    // path already entered stays.
    const QString datei = DateiWaehlen ? DateiWaehlen(this) : QString();
    if (!datei.isEmpty())
        ed_accessdatenbank->setText(datei);
}

void Tfrm_datenbankupgrade::btn_initialisierenClick() {
    PruefeAdministrator();
    // Any other open form stops the connecting. This form is exempt, and so is the maintenance
    // form, from which this one can be opened.
    if (const QWidget* offen = ErstesOffenesFormular({QStringLiteral("frm_datenbankupgrade"), QStringLiteral("frm_wartungen")})) {
        ShowMessage(kMeldungFormulareSchliessen + offen->windowTitle());
        return;
    }
    TUpgradeQuelle quelle;
    // Item 1 is the server; everything else counts as the file source, even an index of -1 when
    // nothing is chosen.
    quelle.Art = rg_quelle->ItemIndex() == 1 ? 1 : 0;
    quelle.Datei = ed_accessdatenbank->text();
    quelle.Servertyp = cb_servertyp->currentIndex();
    quelle.Server = ed_servername->text();
    quelle.Datenbank = ed_datenbank->text();
    quelle.Benutzer = ed_benutzer->text();
    quelle.Passwort = ed_passwort->text();
    // Locked before the attempt, so that after a failed second connect the import cannot be
    // started on the strength of the first. The return in the catch branch leaves it locked.
    pnl_import->setEnabled(false);
    try {
        Modul()->Verbinden(quelle);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return;
    }
    ShowMessage(QStringLiteral("Datenbankverbindung zur Quelle steht!"));
    pnl_import->setEnabled(true);
}

void Tfrm_datenbankupgrade::btn_alleClick() {
    // Happens before the question, so the old log is gone even when the user answers No.
    me_protokoll->clear();
    if (!AskYesNo(QStringLiteral("Upgrade und damit Datenbank überschreiben wirklich starten?")))
        return;
    // The enabled panel only shows that a connect once succeeded; the module is asked whether the
    // connection still stands.
    if (!Modul()->Verbunden()) {
        ShowMessage(kQuelleFehlt);
        return;
    }
    PruefeAdministrator();
    // anzeige keeps a pointer to this object, so it must live until FuehreUpgradeAus has returned.
    TFortschrittsAnzeige fortschritt(pb_fortschritt, nullptr, lbl_import_s, lbl_import_sa);
    TUpgradeAnzeige anzeige;
    anzeige.Tabelle = [this](const QString& caption) {
        lbl_tabelle->setText(caption);
        // setText alone only schedules a paint, which would wait for the event loop while the copy
        // keeps this thread busy; repaint draws the table name at once.
        lbl_tabelle->repaint();
    };
    anzeige.Fortschritt = &fortschritt;
    // The backup is handed over as a function, so FuehreUpgradeAus decides when it runs. Failure
    // is read from ergebnis.Erfolgreich below, not from an exception.
    const TUpgradeErgebnis ergebnis = FuehreUpgradeAus(Modul()->Datenbank_Verbindung_Quelle(), MainDb(), anzeige,
                                                       cb_ohnetransaktion->isChecked(), [] { SichereVorUpgrade(); });
    for (const QString& zeile : ergebnis.Protokoll)
        me_protokoll->appendPlainText(zeile);
    for (const QString& zeile : ergebnis.LoginMaengel)
        me_protokoll->appendPlainText(zeile);
    // A success can still leave logins to be corrected by hand, and these are listed in the
    // message. After a failure the message carries the log instead; login entries then appear only
    // in me_protokoll.
    if (ergebnis.Erfolgreich && !ergebnis.LoginMaengel.isEmpty())
        ShowMessage(QStringLiteral("Datenbank-Upgrade wurde durchgeführt.\r\rBitte die Benutzer-Logins der Angestellten in den "
                                   "Angestelltendaten eintragen bzw. eindeutig machen:\r") + ergebnis.LoginMaengel.join(QLatin1Char('\r')));
    else if (ergebnis.Erfolgreich)
        ShowMessage(QStringLiteral("Datenbank-Upgrade wurde durchgeführt."));
    else
        ShowMessage(QStringLiteral("Datenbank-Upgrade ist gescheitert!\rDie Datenbank wurde nicht verändert.\r\r") +
                    ergebnis.Protokoll.join(QLatin1Char('\r')));
}

void Tfrm_datenbankupgrade::keyPressEvent(QKeyEvent* event) {
    // F2 ends here; other keys go on to QDialog, which closes the form on Escape.
    if (event->key() == Qt::Key_F2) {
        cb_ohnetransaktion->setVisible(true);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The close button, Escape and the window's close box all end here through reject(). Saving comes
// before QDialog::done, which closes the form and so starts its deletion. If no connect was tried,
// Modul() creates the module just for this call, so Trennen must cope with having no connection.
void Tfrm_datenbankupgrade::done(int result) {
    fs_upgrade->Save();
    Modul()->Trennen();
    QDialog::done(result);
}

void OeffneDatenbankupgrade(QWidget* parent) {
    if (!IstAdministrator()) {
        ShowMessage(kNurAdministrator);
        return;
    }
    auto* form = new Tfrm_datenbankupgrade(parent);
    form->show();
}
