/*
 * Loads the program settings into the controls of one form, hands them to the session and writes
 * them back on closing. The controls themselves hold the settings: RestoreSettings fills them,
 * TEinstellungenQuelle reads them by object name for the copy into Session(), and SaveSettings
 * stores them. Passwords take a separate way through the secret store. FormShow notes the values
 * of each page tied to a right, and FormClose puts them back where the right is missing before
 * anything is copied or saved. RestoreSettings has to run first, otherwise SaveSettings does
 * nothing.
 */
#include "shell/frm_einstellungen.h"

#include "core/data/dm_datenbank.h"
#include "core/ordnerspeicher.h"
#include "core/rules/handyabfragen.h"
#include "core/secrets.h"
#include "core/ui/hilfe.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "shell/firmendaten.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_perioden.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QTabWidget>
#include <stdexcept>

RV_INSTANZ(Tfrm_einstellungen, frm_einstellungen);

namespace {
// Paper names of a printer, as the label print asks for them.
QStringList PapierNamen(const QString& printer) {
    QStringList names;
    // A name that belongs to no installed printer gives a null info and so an empty list. Paper
    // names that occur twice are entered once, in the printer's order.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return names;
    for (const QPageSize& size : info.supportedPageSizes())
        if (!names.contains(size.name()))
            names << size.name();
    return names;
}

// Paper bins of a printer.
QStringList ZufuhrNamen(const QString& printer) {
    QStringList names;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return names;
    // QPrinterInfo does not offer the paper bins, so a QPrinter is made just to ask its print
    // engine for them.
    QPrinter p(info);
    const QVariantList sources = p.printEngine()->property(QPrintEngine::PPK_PaperSources).toList();
    for (const QVariant& v : sources) {
        QString name;
        switch (static_cast<QPrinter::PaperSource>(v.toInt())) {
        case QPrinter::OnlyOne: name = QStringLiteral("OnlyOne"); break;
        case QPrinter::Lower: name = QStringLiteral("Lower"); break;
        case QPrinter::Middle: name = QStringLiteral("Middle"); break;
        case QPrinter::Manual: name = QStringLiteral("Manual"); break;
        case QPrinter::Envelope: name = QStringLiteral("Envelope"); break;
        case QPrinter::EnvelopeManual: name = QStringLiteral("EnvelopeManual"); break;
        case QPrinter::Auto: name = QStringLiteral("Auto"); break;
        case QPrinter::Tractor: name = QStringLiteral("Tractor"); break;
        case QPrinter::SmallFormat: name = QStringLiteral("SmallFormat"); break;
        case QPrinter::LargeFormat: name = QStringLiteral("LargeFormat"); break;
        case QPrinter::LargeCapacity: name = QStringLiteral("LargeCapacity"); break;
        case QPrinter::Cassette: name = QStringLiteral("Cassette"); break;
        case QPrinter::FormSource: name = QStringLiteral("FormSource"); break;
        // Every value without a case of its own, such as a driver's custom bin, is listed as
        // "Upper". Several of them make a single entry because of the check below.
        default: name = QStringLiteral("Upper"); break;
        }
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// Replaces the entries of a box. With the new list A4, A5 and the old text A5, selectFirst gives
// A4, otherwise A5 stays. An empty list always takes the second way, since there is no first entry
// to select.
void SetItems(QComboBox* combo, const QStringList& items, bool selectFirst) {
    const QString keep = combo->currentText();
    // clear() and addItems() change the current entry in between; the blocker keeps these passing
    // states from the connected handlers.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    if (selectFirst && !items.isEmpty())
        combo->setCurrentIndex(0);
    else
        combo->setCurrentText(keep);
}

} // namespace

// ---------------------------------------------------------------------------------------------------

QVariant TEinstellungenQuelle::Property(const char* control, const char* property) const {
    // Object and property names are looked up at run time, so the compiler does not notice a
    // renamed control. A missing form, control or property therefore throws instead of passing for
    // false, 0 or an empty text.
    const QObject* c = m_form ? m_form->findChild<QObject*>(QString::fromLatin1(control)) : nullptr;
    if (!c)
        throw std::runtime_error(std::string("Einstellung nicht lesbar: ") + control);
    const QVariant v = c->property(property);
    if (!v.isValid())
        throw std::runtime_error(std::string("Einstellung nicht lesbar: ") + control + "." + property);
    return v;
}

bool TEinstellungenQuelle::Checked(const char* control) const { return Property(control, "checked").toBool(); }
QString TEinstellungenQuelle::Text(const char* control) const { return Property(control, "text").toString(); }
int TEinstellungenQuelle::ItemIndex(const char* control) const { return Property(control, "itemIndex").toInt(); }
double TEinstellungenQuelle::Value(const char* control) const { return Property(control, "value").toDouble(); }
QColor TEinstellungenQuelle::ColorValue(const char* control) const {
    return Property(control, "colorValue").value<QColor>();
}

// ---------------------------------------------------------------------------------------------------

void Tfrm_einstellungen::OeffnenAufSeite(const QString& page) {
    // An empty or unknown page name leaves the tabs as they are and only brings the form to the
    // front. A page inside pc_mehrbenutzer needs two steps: it is selected there, then
    // ts_mehrbenutzer takes its place as the target, so that the outer pc_firma shows the tab
    // around it.
    QWidget* target = page.isEmpty() ? nullptr : findChild<QWidget*>(page);
    if (target && pc_mehrbenutzer->indexOf(target) >= 0) {
        pc_mehrbenutzer->setCurrentWidget(target);
        target = ts_mehrbenutzer;
    }
    if (target && pc_firma->indexOf(target) >= 0)
        pc_firma->setCurrentWidget(target);
    show();
    raise();
    activateWindow();
}

void Tfrm_einstellungen::VerbindungNeuEingeben() {
    // Must be set before the form is shown, because FormShow reads it to unlock the database name.
    // FormClose clears it again.
    m_verbindungFrei = true;
    // show() on a visible form sends no show event, so FormShow would not run and the fields would
    // stay locked. hide() does not go through reject(), so nothing is saved here.
    if (isVisible())
        hide();
    OeffnenAufSeite(QStringLiteral("ts_clientserver"));
}

QLineEdit* Tfrm_einstellungen::MenueEdit(int slot) const {
    return findChild<QLineEdit*>(QStringLiteral("ed_menue%1").arg(slot));
}

QLineEdit* Tfrm_einstellungen::DatenbankEdit(int slot) const {
    // Returns null for a slot without a field. FormShow and DatenbankNamenFreigeben use the result
    // unchecked, so ed_datenbank1 to ed_datenbank10 must all exist.
    return findChild<QLineEdit*>(QStringLiteral("ed_datenbank%1").arg(slot));
}

QStringList Tfrm_einstellungen::AbfrageStrings() { return HandyAbfragen(); }

void Tfrm_einstellungen::FillPrinterLists(bool selectFirst) {
    {
        // Refilling the printer box must not trigger its change handler, which would call this
        // method again and select the first paper and bin.
        const QSignalBlocker block(cb_drucker_ett);
        const QString keep = cb_drucker_ett->currentText();
        cb_drucker_ett->clear();
        cb_drucker_ett->addItems(QPrinterInfo::availablePrinterNames());
        cb_drucker_ett->setCurrentText(keep);
    }
    const QString printer = cb_drucker_ett->currentText();
    SetItems(cb_papier_ett, PapierNamen(printer), selectFirst);
    SetItems(cb_zufuhr_ett, ZufuhrNamen(printer), selectFirst);
}

// The old paper and bin belong to the previous printer, so the first entries of the new one are
// taken. RestoreSettings passes false instead to keep the stored choices.
void Tfrm_einstellungen::cb_drucker_ettChange() { FillPrinterLists(true); }

// The texts depend on the chosen server type, so this runs after loading and after each change of
// the type. Index 0 is MariaDB; any other is treated as PostgreSQL.
void Tfrm_einstellungen::SetServerHints() {
    l1->setText(QStringLiteral("Servername"));
    l2->setText(QStringLiteral("Benutzer"));
    l3->setText(QStringLiteral("Passwort"));
    // Neither kind of server has a default login worth naming: the administrator makes the program's user.
    const bool mariadb = rg_servertyp->ItemIndex() == 0;
    l4->setText(mariadb ? QStringLiteral("hier Datenbankservernamen eingeben.")
                        : QStringLiteral("hier Computername oder IP Adresse  des Rechners wo die Datenbank liegt eingeben."));
    l5->setText(QStringLiteral("hier Benutzername für die Datenbank eingeben."));
    l6->setText(QStringLiteral("hier Passwort für die Datenbank eingeben."));
    lbl_porthinweis->setText(QStringLiteral("leer = Standardport %1").arg(mariadb ? kMariaDbStandardport : kPostgresStandardport));
    // The operating-system account is a way of PostgreSQL only; MariaDB logs in with user and password.
    if (QAbstractButton* konto = rg_sqlserverauthentifizierung->Button(0))
        konto->setEnabled(!mariadb);
}

void Tfrm_einstellungen::rg_servertypClick() { SetServerHints(); }

void Tfrm_einstellungen::RestoreSettings() {
    // Opens the way for SaveSettings, which refuses to write as long as the controls have not been
    // loaded.
    m_wiederhergestellt = true;
    fs_einstellungen->Load();
    // The connection settings have a file of their own; its name is fetched again before each load
    // and save, so the two always use the current one.
    fs_verbindung->IniFileName = FolderSettingsFile();
    fs_verbindung->Load();
    ed_passwort->setText(ReadDatenbankPasswort());
    // The own connection text is stored without its password; the field holds it whole, in memory only.
    // A text an older version stored with its password moves that password into the secret store now.
    QString alt;
    bool hatte = false;
    const QString ohne = OwnConnectionTextWithoutPassword(ed_connection->text(), &alt, &hatte);
    // Runs only when the stored text still held a password. Saving right away replaces that text
    // in the file too, not only in the field.
    if (hatte) {
        WriteSecret(VerbindungsPasswortKey(), alt);
        const QSignalBlocker block(ed_connection);
        ed_connection->setText(ohne);
        fs_verbindung->Save();
    }
    {
        const QSignalBlocker block(ed_connection);
        ed_connection->setText(OwnConnectionTextWithPassword(ohne, ReadSecret(VerbindungsPasswortKey())));
    }
    SetServerHints();
    // Only empty boxes get these defaults. They are set before the lists are filled, because
    // FillPrinterLists takes the printer from the box and keeps the texts it finds.
    if (cb_drucker_ett->currentText().isEmpty())
        cb_drucker_ett->setCurrentText(QStringLiteral("Default"));
    if (cb_zufuhr_ett->currentText().isEmpty())
        cb_zufuhr_ett->setCurrentText(QStringLiteral("Default"));
    if (cb_papier_ett->currentText().isEmpty())
        cb_papier_ett->setCurrentText(QStringLiteral("Custom"));
    // The bins and paper names follow the restored printer; the stored choices stay selected.
    FillPrinterLists(false);
}

void Tfrm_einstellungen::SaveSettings() {
    // A form whose settings were never loaded shows only its initial values; saving them would
    // overwrite the user's stored settings.
    if (!m_wiederhergestellt)
        return;
    // The settings store gets the own connection text without its password; the password goes to the
    // secret store (an own text without one removes it there).
    const QString voll = ed_connection->text();
    QString passwort;
    bool hatPasswort = false;
    const QString ohne = OwnConnectionTextWithoutPassword(voll, &passwort, &hatPasswort);
    {
        // The form storages read the controls, so the field has to hold the text without the
        // password while they save. It gets the full text back afterwards, and the blocker hides
        // both changes from connected handlers.
        const QSignalBlocker block(ed_connection);
        ed_connection->setText(ohne);
        fs_einstellungen->Save();
        fs_verbindung->IniFileName = FolderSettingsFile();
        fs_verbindung->Save();
        ed_connection->setText(voll);
    }
    // Runs before the condition below and not inside it: there the || would skip this step
    // whenever the first password could not be written. One message covers both failures.
    const bool verbindung = hatPasswort && !passwort.isEmpty() ? WriteSecret(VerbindungsPasswortKey(), passwort)
                                                                : DeleteSecret(VerbindungsPasswortKey());
    if (!WriteDatenbankPasswort(ed_passwort->text()) || !verbindung)
        ShowMessage(QStringLiteral("Das Datenbankpasswort konnte nicht gespeichert werden!"));
    SichereOrdnerEinstellungen();
}

bool Tfrm_einstellungen::CopyOptionsAtStart(const std::function<void()>& enableDatenbankMenus) {
    // The leading :: is needed because the member of the same name hides the free function.
    return ::CopyOptionsAtStart(TEinstellungenQuelle(this), Session(), enableDatenbankMenus);
}

QVariantMap Tfrm_einstellungen::StoredValuesOf(QWidget* page) const {
    QVariantMap values;
    // Candidates are the entries of both storages; the password field is added by hand so that it
    // is put back too. "ed_passwort.text" is split at its last dot into the control ed_passwort
    // and the property text, and only controls inside the given page are taken.
    QStringList props = fs_einstellungen->StoredProps + fs_verbindung->StoredProps;
    props << QStringLiteral("ed_passwort.text");
    for (const QString& entry : props) {
        const int dot = entry.lastIndexOf(QLatin1Char('.'));
        QWidget* control = findChild<QWidget*>(entry.left(dot));
        if (control && page->isAncestorOf(control))
            values.insert(entry, control->property(entry.mid(dot + 1).toLatin1().constData()));
    }
    return values;
}

void Tfrm_einstellungen::RestoreValues(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int dot = it.key().lastIndexOf(QLatin1Char('.'));
        if (QObject* control = findChild<QObject*>(it.key().left(dot)))
            control->setProperty(it.key().mid(dot + 1).toLatin1().constData(), it.value());
    }
}

void Tfrm_einstellungen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored. Running FormShow then would note the half-edited values as the state to return to.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_einstellungen::FormShow() {
    const auto& rights = Session().UserRights;
    for (TRechtSeite& seite : m_rechtSeiten) {
        pc_firma->setTabEnabled(pc_firma->indexOf(seite.page), rights[seite.recht] || Frei(seite));
        // Noted for permitted pages as well, because FormClose asks for the rights again and they
        // may differ by then.
        seite.stand = StoredValuesOf(seite.page);
    }
    pc_einstellungen->setCurrentWidget(ts_firmendaten);
    // Locks the slots on every showing, so the unlocking by Shift+F2 lasts only until the form is
    // shown again.
    for (int n = 1; n <= 10; ++n)
        DatenbankEdit(n)->setReadOnly(true);
    // The server's database is slot 1: changed here only with the right to change the database slots.
    ed_datenbankname->setReadOnly(!rights[brDatenbankwechsel] && !m_verbindungFrei);
}

// Escape and the window's close box both arrive here, so values are taken over and saved on these
// ways too; the form has no closing that discards changes at this point.
void Tfrm_einstellungen::reject() {
    FormClose();
    QDialog::reject();
}

void Tfrm_einstellungen::FormClose() {
    // A second call while the first is still running, for instance during the message in
    // SaveSettings, would save and emit the signal twice.
    if (m_inClose)
        return;
    m_inClose = true;
    // A page the user may not change keeps what it held when the form was shown, whatever reached its
    // controls in between: the right is checked where the values are taken over, not only by the page.
    const auto& rights = Session().UserRights;
    for (TRechtSeite& seite : m_rechtSeiten)
        if (!rights[seite.recht] && !Frei(seite) && !seite.stand.isEmpty())
            RestoreValues(seite.stand);
    // The permission holds for one showing. It is cleared only after the loop above, which still
    // asks Frei for each page.
    m_verbindungFrei = false;
    try {
        CopyOptionsOnClose(TEinstellungenQuelle(this), Session());
    } catch (const std::exception&) {
        // Every control of the copy belongs to this form; a failure here leaves the previous options.
    }
    // Comes after the values of forbidden pages were put back, so only permitted changes reach the
    // stores. It also runs when the copy into the session failed.
    SaveSettings();
    m_inClose = false;
    Q_EMIT Geschlossen();
}

void Tfrm_einstellungen::rg_mehrbenutzer_accessClick() {
    if (rg_mehrbenutzer_access->ItemIndex() != 1)
        return;
    if (!Session().UserRights[brClient_Server])
        return;
    // An empty path needs its own test: QDir takes it as the current directory, which exists. The
    // message is only a warning; the choice stays as it is.
    const QString folder = OhneAnfuehrungszeichen(ed_netzlaufwerkordner->text());
    if (folder.isEmpty() || !QDir(folder).exists())
        ShowMessage(QStringLiteral("Netzlaufwerkordner exisitiert nicht oder kann nicht gefunden werden!"));
}

void Tfrm_einstellungen::DatenbankNamenFreigeben() {
    // The names are unlocked only with the right to change databases, while the panel below
    // appears for every user.
    if (Session().UserRights[brDatenbankwechsel])
        for (int n = 1; n <= 10; ++n)
            DatenbankEdit(n)->setReadOnly(false);
    pnl_tolvan->setVisible(true);
}

void Tfrm_einstellungen::btn_firmendatenClick() {
    // The right is asked at the click itself, whatever state the button has. exec() returns only
    // after the form is closed, so it can live on the stack.
    if (!Session().UserRights[brFirmendaten]) {
        ShowMessage(kKeinRechtFirmendaten);
        return;
    }
    Tfrm_firmendaten firmendaten(this);
    firmendaten.exec();
}

void Tfrm_einstellungen::btn_periodenClick() {
    if (!Session().UserRights[brPerioden_Setzen]) {
        ShowMessage(kKeinRechtPerioden);
        return;
    }
    Tfrm_perioden perioden(this);
    perioden.exec();
}

void Tfrm_einstellungen::btn_helpClick() {
    // The topic of the inner page in front.
    const QWidget* seite = pc_firma->currentWidget();
    // Topic for every page without a branch of its own, and also when no page is in front.
    int thema = 20;
    if (seite == ts_neue_perioden)
        thema = 40;
    else if (seite == ts_datenbanken)
        thema = 400;
    else if (seite == ts_mehrbenutzer)
        thema = 460;
    OpenHelpContext(thema);
}

bool Tfrm_einstellungen::eventFilter(QObject* watched, QEvent* event) {
    // Drop-down lists are windows of their own: Enter there picks the entry.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Leaves out the keypad flag, so the comparison below looks at real modifier keys only:
        // Shift+F2 matches, Ctrl+Shift+F2 does not.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_F2 && mods == Qt::ShiftModifier) {
            DatenbankNamenFreigeben();
            // Marks the key as handled, so the control with the focus does not get it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
