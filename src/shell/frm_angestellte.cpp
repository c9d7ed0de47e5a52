/*
 * Drives the employee form: it searches the table, shows the current row, and takes changes
 * through to saving or deleting. Oeffnen reloads the list for a search text and ZeigeZeile then
 * fills the controls that are not bound to a field; Schreibe carries values the other way and puts
 * the dataset into insert or edit when needed. The flag m_zeigen keeps these two directions apart.
 * Saving always ends in Post, where the hooks set by SetupTabelle check the right, the number, the
 * login and the PIN. FormShow must have opened the countries before an employee is shown or added.
 */
#include "shell/frm_angestellte.h"

#include "core/rules/angestelltenpin.h"

#include "core/rules/mail.h"
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/bankdaten.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/formstorage.h"
#include "shell/angestellte.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>

// A QPointer turns null by itself when the form is destroyed, so it can be tested to see whether
// the form is open.
QPointer<Tfrm_angestellte> frm_angestellte;

namespace {
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
}

Tfrm_angestellte::~Tfrm_angestellte() = default;

void Tfrm_angestellte::SetupTabelle() {
    tbl_angestellte->OnNewRecord = [this](TDataSet& row) {
        // A new employee starts with the country of the first row. This moves the cursor of
        // tbl_laender and needs that table open.
        tbl_laender->First();
        if (!tbl_laender->IsEmpty())
            row.SetValue(QStringLiteral("Land"), tbl_laender->Value(QStringLiteral("Land")));
        const QString leer(QLatin1String(""));
        for (const char* feld : {"Sonstiges1", "Sonstiges2", "Sonstiges3", "Sonstiges4", "Sonstiges5", "Email", "BLZ", "Bankname",
                                 "Kontonummer", "Kontoinhaber", "IBAN", "SWIFT", "BenutzerLogin", "PIN"})
            row.SetValue(QString::fromLatin1(feld), leer);
        for (const char* feld : {"KassaVollzugriff", "KassaEingeschraenkt", "KassaEingeschraenktPlus"})
            row.SetValue(QString::fromLatin1(feld), 0);
    };
    tbl_angestellte->BeforePost = [this](TDataSet& row) {
        // Sits in the hook so that it covers the button, F8 and the post made on closing alike.
        // The user has already read the reason when EAbort stops the post.
        if (!Session().UserRights[brAngestelltendaten]) {
            ShowMessage(kKeinRechtAngestellte);
            throw EAbort();
        }
        if (row.IsNull(QStringLiteral("ID_Ang"))) {
            ShowMessage(QStringLiteral("Bitte eine Angestelltennummer eingeben!"));
            throw EAbort();
        }
        BankdatenVorDemSpeichern(row, QStringLiteral("IBAN"), QStringLiteral("SWIFT"));
        try {
            StampBenutzer(row, Session().CurrentUser, Now());
        } catch (const std::exception&) {
            // a missing stamp never keeps the employee from being saved
        }
    };
    // Login and PIN are checked in the write's transaction, under the employees' lock.
    tbl_angestellte->BeforeWrite = [this](TDataSet& row) { AngestellterVorDemSchreiben(row, ed_pin->text()); };
    // The PIN field belongs to no row. If its text stayed, BeforeWrite would hand it over again
    // with the next employee saved.
    tbl_angestellte->AfterPost = [this](TDataSet&) { ed_pin->clear(); };
}

void Tfrm_angestellte::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send a show event more than once; a second FormShow would reset the tabs and reload
    // both tables under the user.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_angestellte::FormShow() {
    pc_angestellte->setCurrentWidget(ts_angestelltendaten);
    pc_details->setCurrentWidget(ts_sonstiges);
    tbl_laender->Close();
    tbl_laender->Open();
    cb_land->clear();
    // Each item carries the Land key as its data, which ZeigeZeile searches for. The list must
    // therefore be filled before Oeffnen shows the first row.
    for (int i = 0; i < tbl_laender->RecordCount(); ++i) {
        tbl_laender->MoveTo(i);
        cb_land->addItem(tbl_laender->AsString(QStringLiteral("Name_LA")), tbl_laender->Value(QStringLiteral("Land")));
    }
    Oeffnen(QString());
}

void Tfrm_angestellte::Oeffnen(const QString& suche) {
    tbl_angestellte->Close();
    tbl_angestellte->ClearParams();
    tbl_angestellte->SetSQL(AngestelltenSql(suche));
    // The wildcard is added after EscapeLike so that it keeps its meaning: "Ma" is bound as "Ma%".
    // A blank search binds no parameter.
    if (!suche.trimmed().isEmpty())
        tbl_angestellte->Param(QStringLiteral("pname"), QString(EscapeLike(suche) + QLatin1Char('%')));
    tbl_angestellte->Open();
    ZeigeZeile();
}

// Since new, save and delete all ask this first, F6 and F8 do nothing while another tab is in
// front.
bool Tfrm_angestellte::SeiteAktiv() const {
    return pc_angestellte->currentWidget() == ts_angestelltendaten && tbl_angestellte->Active();
}

void Tfrm_angestellte::ZeigeZeile() {
    if (m_zeigen)
        return;
    // While this is set, Schreibe ignores what the controls report. Otherwise merely showing a row
    // could put it into edit.
    m_zeigen = true;
    // Open announces its state before it stands on a row.
    const bool zeile = tbl_angestellte->Active() && !tbl_angestellte->IsEmpty() && tbl_angestellte->RecNo() >= 0;
    const QVariant land = zeile ? tbl_angestellte->Value(QStringLiteral("Land")) : QVariant();
    // A missing country, or one not in the list, gives -1 and leaves the box blank.
    cb_land->setCurrentIndex(land.isNull() ? -1 : cb_land->findData(land.toInt()));
    const QDateTime geburtstag = zeile ? tbl_angestellte->AsDateTime(QStringLiteral("Geburtstag")) : QDateTime();
    // Text the user is still typing here must not be replaced by the stored date.
    if (!ed_geburtstag->hasFocus())
        ed_geburtstag->setText(geburtstag.isValid() ? geburtstag.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    cb_eingeschraenkt->setChecked(zeile && tbl_angestellte->AsInteger(QStringLiteral("KassaEingeschraenkt")) == 1);
    cb_eingeschraenktplus->setChecked(zeile && tbl_angestellte->AsInteger(QStringLiteral("KassaEingeschraenktPlus")) == 1);
    // Cleared only while browsing: during an edit or insert the typed PIN has to survive until
    // Post reads it.
    if (tbl_angestellte->State() == dsBrowse)
        ed_pin->clear();
    btn_uebernehmen->setEnabled(tbl_angestellte->State() == dsEdit || tbl_angestellte->State() == dsInsert);
    m_zeigen = false;
}

// Entry point for values from unbound controls. An empty table gets a new row, a browsed row goes
// into edit, and a row already being edited just takes the value.
void Tfrm_angestellte::Schreibe(const QString& feld, const QVariant& wert) {
    if (m_zeigen || !tbl_angestellte->Active())
        return;
    if (tbl_angestellte->IsEmpty())
        tbl_angestellte->Append();
    else if (tbl_angestellte->State() == dsBrowse)
        tbl_angestellte->Edit();
    tbl_angestellte->SetValue(feld, wert);
}

void Tfrm_angestellte::ed_sucheChange() {
    try {
        Oeffnen(ed_suche->text());
    } catch (const std::exception&) {
        // a search the database refuses shows every employee
        Oeffnen(QString());
    }
}

void Tfrm_angestellte::BuchstabeClick(const QString& buchstabe) {
    // QLineEdit reports a change only when the text differs. Clearing first lets a second click on
    // the same letter search again; for "Alle" the clearing is all that is needed.
    ed_suche->clear();
    if (buchstabe != QLatin1String("Alle"))
        ed_suche->setText(buchstabe);
}

void Tfrm_angestellte::btn_alleangestelltenClick() { ed_suche->clear(); }

void Tfrm_angestellte::btn_neuClick() {
    if (!SeiteAktiv())
        return;
    // Clearing comes before Append because a changed search reopens the table through Oeffnen,
    // which would close it under the new row.
    ed_suche->clear();
    tbl_angestellte->Append();
    ZeigeZeile();
    ed_nummer->setFocus();
}

void Tfrm_angestellte::ed_nameExit() {
    const TDataSetState s = tbl_angestellte->State();
    // Leaving the name field while browsing must neither start an edit nor alter a login.
    if (s != dsInsert && s != dsEdit)
        return;
    const QString login = LoginNachName(ed_name->text(), tbl_angestellte->AsString(QStringLiteral("BenutzerLogin")), s == dsInsert);
    if (login != tbl_angestellte->AsString(QStringLiteral("BenutzerLogin"))) {
        tbl_angestellte->SetValue(QStringLiteral("BenutzerLogin"), login);
        ed_login->setText(login);
    }
}

void Tfrm_angestellte::btn_uebernehmenClick() {
    if (!SeiteAktiv())
        return;
    const TDataSetState s = tbl_angestellte->State();
    // F8 calls this directly, whether or not the button is enabled, so the state is tested again.
    if (s != dsEdit && s != dsInsert)
        return;
    tbl_angestellte->Post();
    btn_neu->setFocus();
}

void Tfrm_angestellte::btn_abbrechenClick() {
    if (tbl_angestellte->State() == dsEdit || tbl_angestellte->State() == dsInsert)
        tbl_angestellte->Cancel();
    ed_pin->clear();
    // Brings country, birthday and access flags back to the stored values, as no bound field does
    // that.
    ZeigeZeile();
}

void Tfrm_angestellte::btn_loeschenClick() {
    if (!SeiteAktiv() || tbl_angestellte->IsEmpty())
        return;
    if (!Session().UserRights[brAngestelltendaten])
        throw ETestException(kKeinRechtAngestellte);
    if (!AskYesNo(QStringLiteral("Angestellte(n) wirklich löschen ?")))
        return;
    // Cancel precedes reading the key, so an unsaved change of ID_Ang does not decide which
    // employee is deleted.
    if (tbl_angestellte->State() == dsEdit || tbl_angestellte->State() == dsInsert)
        tbl_angestellte->Cancel();
    LoescheAngestellten(tbl_angestellte->AsInteger(QStringLiteral("ID_Ang")), tbl_angestellte->AsString(QStringLiteral("Name")));
    Oeffnen(ed_suche->text());
}

void Tfrm_angestellte::btn_emailClick() {
    const QString adresse = ed_email->text().trimmed();
    // The same link as the customer's mail button: nothing the field holds becomes a header or a body.
    const QUrl link = MailLink(adresse);
    // An empty std::function throws when called, hence the second test.
    if (!link.isEmpty() && MailOeffnen)
        MailOeffnen(link);
}

void Tfrm_angestellte::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F6: return btn_neuClick();
    case Qt::Key_F8: return btn_uebernehmenClick();
    case Qt::Key_F5:
        // F5 means mail only inside the address field; elsewhere it goes on to QDialog like other
        // keys.
        if (ed_email->hasFocus())
            return btn_emailClick();
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool Tfrm_angestellte::eventFilter(QObject* watched, QEvent* event) {
    auto* feld = qobject_cast<QLineEdit*>(watched);
    if (feld && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = feld->palette();
        QColor farbe;
        if (event->type() == QEvent::FocusIn)
            farbe = QColor::fromRgba(Session().FocusColor);
        else
            farbe = (feld == ed_nummer || feld == ed_name) ? kMoneyGreen : QPalette().color(QPalette::Base);
        // A focus colour with alpha 0 switches the highlight off: 0x00FFFF00 leaves the field
        // alone, 0xFFFFFF00 paints it yellow. The event itself is passed on in either case.
        if (farbe.isValid() && farbe.alpha() > 0) {
            p.setColor(QPalette::Base, farbe);
            feld->setPalette(p);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_angestellte::FormClose() {
    Session().AufrufKontext = akKeiner;
    if (tbl_angestellte->State() == dsEdit || tbl_angestellte->State() == dsInsert) {
        try {
            tbl_angestellte->Post();
        } catch (...) {
            // Catches everything, EAbort from BeforePost included, so a refused row is dropped and
            // closing continues. Both tables must be out of edit before they are closed below.
            tbl_angestellte->Cancel();
        }
    }
    tbl_angestellte->Close();
    tbl_laender->Close();
    fs_angestellte->Save();
}

// QDialog routes accept, reject, Escape and the window's close button through done, so the
// clean-up sits here. It runs first, while the form and its datasets still exist.
void Tfrm_angestellte::done(int result) {
    FormClose();
    QDialog::done(result);
}
