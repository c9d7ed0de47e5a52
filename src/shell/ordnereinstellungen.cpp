/*
 * Decides at program start whether the settings file of the program folder can be used, and
 * repairs or replaces it when the user agrees. OrdnerdateiBeimStart leads: it first lets a folder
 * without a file take its values over from the user's store, then has PruefeOrdnerdatei judge the
 * file against its seal and the last good copy. A file that is neither new nor in order is locked
 * against writing until an answer leads to OrdnerdateiAusKopie or OrdnerdateiNeuBeginnen, which
 * lift the lock; when they fail it is set again. The copy is the yardstick for later starts, so it
 * is renewed only from a file that passed the check or was just written by the take-over.
 */
#include "shell/ordnereinstellungen.h"

#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/ordnerspeicher.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// Prefix of the settings form's values; with a name from OrdnerEinstellungen it makes a full key
// such as Tfrm_einstellungen/ed_port.text.
const QString kFormular = QStringLiteral("Tfrm_einstellungen/");
// A stored false means that the first start is over.
const QString kErsterStart = QStringLiteral("Programm/ErsterStart");
// The id of the folder, under which its passwords are kept; losing it cuts the folder off from
// them.
const QString kKennung = QStringLiteral("Programm/Kennung");
} // namespace

// Gives 29 names without the form prefix: nine for the connection and two for each of ten database
// slots. The list is built on the first call and lives until the program ends, so the reference
// may be kept.
const QStringList& OrdnerEinstellungen() {
    static const QStringList werte = [] {
        QStringList l;
        for (const char* c : {"sw_client_server.checked", "rg_servertyp.itemIndex", "rg_sqlserverauthentifizierung.itemIndex",
                              "ed_servername.text", "ed_port.text", "ed_benutzer.text", "ed_connection.text",
                              "ed_netzlaufwerkordner.text", "rg_mehrbenutzer_access.itemIndex"})
            l << QString::fromLatin1(c);
        for (int n = 1; n <= 10; ++n)
            l << QStringLiteral("ed_menue%1.text").arg(n) << QStringLiteral("ed_datenbank%1.text").arg(n);
        return l;
    }();
    return werte;
}

// Moves the folder's values from the user's store into its own file. It returns false, with the
// user's store unchanged, when there is nothing to move, the folder shows no trace of earlier work
// or the file cannot be written.
bool UebernimmAlteOrdnerEinstellungen() {
    // A folder whose settings were ever kept has a copy of them: what the user's store holds is not its.
    if (Session().CommandLineIniMode || QFileInfo::exists(FolderSettingsFile()) || QFileInfo::exists(FolderSettingsCopyFile()))
        return false;
    auto benutzer = OpenProgramSettings();
    QStringList schluessel;
    // Collects just the keys that exist, so the new file gets no empty entries for values that
    // were never stored.
    for (const QString& wert : OrdnerEinstellungen())
        if (benutzer->contains(kFormular + wert))
            schluessel << kFormular + wert;
    if (benutzer->contains(kErsterStart))
        schluessel << kErsterStart;
    if (schluessel.isEmpty())
        return false;
    // Only a folder the older version worked in: its database, or the scratch file every connection keeps.
    QString name = benutzer->value(kFormular + QStringLiteral("ed_datenbank1.text")).toString().trimmed();
    // A blank slot 1 stands for the default database name, so that file is looked for instead.
    if (name.isEmpty())
        name = QStringLiteral("RudadaVidezad");
    // Either file is enough as proof. Without this test a fresh folder would take the connection
    // of another one that the same user works with.
    if (!QFileInfo::exists(ProgramPath(name + QStringLiteral(".db"))) && !QFileInfo::exists(ProgramPath(kLocalDbFile)))
        return false;
    {
        auto ordner = OpenFolderSettings();
        for (const QString& k : schluessel)
            ordner->setValue(k, benutzer->value(k));
        // Forces the write now, so that the status below tells whether the values reached the file
        // before they are removed from the user's store.
        ordner->sync();
        if (ordner->status() != QSettings::NoError)
            return false;
    }
    SichereOrdnerEinstellungen();
    // Deleting comes after the successful write; the other way round, a failed write would lose
    // the connection.
    for (const QString& k : schluessel)
        benutzer->remove(k);
    benutzer->sync();
    // Moves both passwords from the keys shared by all folders to those of this folder.
    for (const auto& [alt, neu] : {std::pair{kServerPasswortKey, ServerPasswortKey()},
                                   std::pair{kVerbindungsPasswortKey, VerbindungsPasswortKey()}}) {
        const QString wert = ReadSecret(alt);
        // The old entry goes only after the new one is written. A failure leaves the password
        // under its old key and does not change the result, as the settings themselves have
        // already moved.
        if (!wert.isEmpty() && WriteSecret(neu, wert))
            DeleteSecret(alt);
    }
    return true;
}

// ---- the folder's settings file at the start ---------------------------------------------------------------

namespace {

// The scratch file every connection of the folder keeps: the folder worked on a database.
bool HatteDatenbank() { return QFileInfo::exists(ProgramPath(kLocalDbFile)); }

// The values that say which database the folder works on and who it is.
QStringList VerbindungsSchluessel() {
    // Full keys, ready for contains: the two program values come without the form prefix, the 29
    // others with it.
    QStringList l{kKennung, kErsterStart};
    for (const QString& wert : OrdnerEinstellungen())
        l << kFormular + wert;
    return l;
}

// One key from either group is enough; it tells a file of this program from some other text that
// happens to parse.
bool HatProgrammwerte(const QSettings& s) {
    for (const QString& k : s.allKeys())
        if (k.startsWith(QLatin1String("Programm/")) || k.startsWith(kFormular))
            return true;
    return false;
}

// Takes the finding by value and returns it filled in, so the file name and KopieBrauchbar set
// earlier travel along with every verdict.
TOrdnerdateiBefund Befund(TOrdnerdateiBefund b, TOrdnerdatei stand, const QString& grund) {
    b.Stand = stand;
    b.Grund = grund;
    return b;
}

// Keeps an unusable settings file (or whatever stands in its place) under a name of its own beside it.
bool BeiseiteLegen(const QString& datei) {
    const QFileInfo info(datei);
    // exists follows links and is false for a link whose target is gone, yet such a link still
    // occupies the name. When nothing is there, the place is already free and that counts as
    // success.
    if (!info.exists() && !info.isSymLink())
        return true;
    const QString basis = datei + QStringLiteral(".unbrauchbar-") + Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString ziel = basis;
    // Looks for a free name, as QDir::rename does not replace an existing file: a second file set
    // aside within the same second gets -2, a third -3.
    for (int n = 2; QFileInfo::exists(ziel); ++n)
        ziel = basis + QStringLiteral("-%1").arg(n);
    return QDir().rename(datei, ziel);
}

} // namespace

// The tests run from coarse to fine and the first that fails gives the verdict: presence and seal,
// then ownership and completeness against the copy, and write access last.
TOrdnerdateiBefund PruefeOrdnerdatei() {
    TOrdnerdateiBefund b;
    b.Datei = FolderSettingsFile();
    const QString kopie = FolderSettingsCopyFile();
    const TEinstellungsdatei kopieStand = PruefeEinstellungsdatei(kopie);
    b.KopieBrauchbar = kopieStand == TEinstellungsdatei::Ganz;
    // Separates a new folder from one that lost its file. Even a damaged copy proves that settings
    // once existed, as does the scratch file; without either, a missing or empty file returns the
    // finding as it was initialised.
    const bool hatteEinstellungen = kopieStand != TEinstellungsdatei::Fehlt || HatteDatenbank();

    switch (PruefeEinstellungsdatei(b.Datei)) {
    case TEinstellungsdatei::Fehlt:
        return hatteEinstellungen ? Befund(b, TOrdnerdatei::Fehlt, QStringLiteral("Die Datei fehlt.")) : b;
    case TEinstellungsdatei::Leer:
        return hatteEinstellungen ? Befund(b, TOrdnerdatei::Leer, QStringLiteral("Die Datei ist leer.")) : b;
    case TEinstellungsdatei::Unlesbar:
        return Befund(b, TOrdnerdatei::Unlesbar, QStringLiteral("Die Datei kann nicht gelesen werden."));
    case TEinstellungsdatei::Beschaedigt:
        return Befund(b, TOrdnerdatei::Beschaedigt,
                      QStringLiteral("Die Datei ist beschädigt: ihr Inhalt passt nicht zu ihrer Prüfsumme "
                                     "(abgeschnitten oder überschrieben)."));
    case TEinstellungsdatei::OhneSiegel: {
        // The folder's settings were sealed before: this one was cut off or overwritten.
        if (kopieStand != TEinstellungsdatei::Fehlt)
            return Befund(b, TOrdnerdatei::Beschaedigt,
                          QStringLiteral("Die Datei ist nicht vollständig oder wurde überschrieben: ihr Abschluss mit "
                                         "der Prüfsumme fehlt."));
        // An older version's file must read as one written whole: the toolkit ends every line, and the switch
        // of the server connection is the last value the settings form writes.
        QByteArray text;
        // Asked a second time just to get the text, whose last character is tested below.
        PruefeEinstellungsdatei(b.Datei, &text);
        auto s = OpenSettingsStore(false, b.Datei);
        // Missing program values count against the file only where the folder had settings before;
        // a new folder may hold a file without them.
        if (s->status() != QSettings::NoError || (hatteEinstellungen && !HatProgrammwerte(*s)))
            return Befund(b, TOrdnerdatei::Beschaedigt, QStringLiteral("Die Datei enthält keine lesbaren Einstellungen des Programms."));
        bool formular = false;
        for (const QString& k : s->allKeys())
            formular = formular || k.startsWith(kFormular);
        // A file with ed_port.text but without the server switch was cut off in the form's part.
        // One that holds nothing but Programm/ values passes this test, since the form may never
        // have been stored.
        if (!text.endsWith('\n') || (formular && !s->contains(kFormular + QStringLiteral("sw_client_server.checked"))))
            return Befund(b, TOrdnerdatei::Beschaedigt, QStringLiteral("Die Datei ist nicht vollständig: sie bricht mitten in den "
                                                                       "Einstellungen ab."));
        break;
    }
    case TEinstellungsdatei::Ganz:
        break;
    }

    // Comparing makes sense only with a whole copy; with a damaged or missing one the file is
    // judged by itself.
    if (b.KopieBrauchbar) {
        const QString eigene = FolderIdIn(kopie);
        const QString id = FolderIdIn(b.Datei);
        // Both ids must be known before they can differ. A file without an id is not foreign; that
        // loss is caught below.
        if (!eigene.isEmpty() && !id.isEmpty() && id != eigene)
            return Befund(b, TOrdnerdatei::Fremd,
                          QStringLiteral("Die Datei gehört zu einem anderen Programmordner: sie trägt die Kennung %1, "
                                         "dieser Programmordner die Kennung %2.")
                              .arg(id, eigene));
        auto datei = OpenSettingsStore(false, b.Datei);
        auto gut = OpenSettingsStore(false, kopie);
        bool verbindung = false;
        bool kennung = false;
        // Compares presence, not values: a changed server name passes, while a key that the copy
        // has and the file lacks sets the flag for its group.
        for (const QString& k : VerbindungsSchluessel())
            if (gut->contains(k) && !datei->contains(k))
                (k.startsWith(kFormular) ? verbindung : kennung) = true;
        // Comes before the id because one verdict carries one reason; if both are missing, the
        // user reads about the connection.
        if (verbindung)
            return Befund(b, TOrdnerdatei::OhneVerbindung,
                          QStringLiteral("Der Datei fehlt die Datenbankverbindung, die dieser Programmordner hatte; "
                                         "seine letzte gute Kopie enthält sie noch."));
        if (kennung)
            return Befund(b, TOrdnerdatei::OhneVerbindung,
                          QStringLiteral("Der Datei fehlt die Kennung dieses Programmordners, unter der seine Kennwörter "
                                         "gespeichert sind; seine letzte gute Kopie enthält sie noch."));
    }
    // The folder must be writable as well, since setting a file aside renames it there. Being the
    // last test, it reports a damaged write-protected file as damaged.
    if (!(QFileInfo(b.Datei).permissions() & QFileDevice::WriteOwner) || !QFileInfo(QFileInfo(b.Datei).absolutePath()).isWritable())
        return Befund(b, TOrdnerdatei::NichtSchreibbar, QStringLiteral("Die Datei ist schreibgeschützt."));
    b.Stand = TOrdnerdatei::InOrdnung;
    return b;
}

bool OrdnerdateiAusKopie() {
    const QString datei = FolderSettingsFile();
    const QString kopie = FolderSettingsCopyFile();
    QByteArray text;
    // The copy is read and checked before the present file is moved, so a useless copy leaves that
    // file where it is.
    if (PruefeEinstellungsdatei(kopie, &text) != TEinstellungsdatei::Ganz || !BeiseiteLegen(datei))
        return false;
    // Lifts the lock that OrdnerdateiBeimStart has set, as this file is now to be written.
    SperreEinstellungsdatei(datei, false);
    // The text needs a seal again: beside an existing copy, the next check would call an unsealed
    // file damaged.
    return SchreibeEinstellungsdatei(datei, Versiegelt(text));
}

bool OrdnerdateiNeuBeginnen() {
    const QString datei = FolderSettingsFile();
    const QString kopie = FolderSettingsCopyFile();
    // The page shows what the last good copy holds: closed unchanged, the folder keeps its connection.
    if (PruefeEinstellungsdatei(kopie) == TEinstellungsdatei::Ganz)
        return OrdnerdateiAusKopie();
    // Read before anything is moved; it is empty when the copy yields no id.
    const QString id = FolderIdIn(kopie);
    bool ersterStartVorbei = HatteDatenbank();
    if (PruefeEinstellungsdatei(kopie) == TEinstellungsdatei::Ganz) {
        auto gut = OpenSettingsStore(false, kopie);
        ersterStartVorbei = ersterStartVorbei || (gut->contains(kErsterStart) && !gut->value(kErsterStart).toBool());
    }
    if (!BeiseiteLegen(datei))
        return false;
    SperreEinstellungsdatei(datei, false);
    auto s = OpenFolderSettings();
    // Keeping the old id lets the new file still reach the passwords stored under it.
    if (!id.isEmpty())
        s->setValue(kKennung, id);
    if (ersterStartVorbei)
        s->setValue(kErsterStart, false);
    s->sync();
    // A sync with nothing to write also reports no error, so the file itself must be there too.
    return s->status() == QSettings::NoError && QFileInfo::exists(datei);
}

// Weiter lets the start go on, Gestoppt leaves the program without a database, and
// VerbindungEingeben asks for the connection page.
TOrdnerdateiWahl OrdnerdateiBeimStart() {
    // Must come before the check: the scratch file of an older folder would otherwise make its
    // missing file look lost. The result is not needed, as the check judges whatever is there
    // afterwards.
    if (!QFileInfo::exists(FolderSettingsFile()))
        UebernimmAlteOrdnerEinstellungen();
    const TOrdnerdateiBefund b = PruefeOrdnerdatei();
    switch (b.Stand) {
    case TOrdnerdatei::Neu:
        return TOrdnerdateiWahl::Weiter;
    case TOrdnerdatei::InOrdnung:
        // Renewed after the verdict, so a damaged file cannot overwrite the last good copy.
        SichereOrdnerEinstellungen();
        return TOrdnerdateiWahl::Weiter;
    default:
        break;
    }
    // Until the user decided, nothing of this run writes the file.
    SperreEinstellungsdatei(b.Datei);
    WriteMergePortLog(Now().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) + QStringLiteral(": Einstellungsdatei ") + b.Datei +
                      QStringLiteral(" nicht verwendbar: ") + b.Grund);
    const QString text = QStringLiteral("Die Einstellungsdatei dieses Programmordners kann nicht verwendet werden:\r%1\r\r%2\r\r"
                                        "Damit weder eine neue noch eine andere Datenbank verwendet wird, startet das Programm "
                                        "ohne Datenbank. Die Datei und die gespeicherten Kennwörter bleiben, wie sie sind.")
                             .arg(QDir::toNativeSeparators(b.Datei), b.Grund);
    // There is no question here, because neither answer could write the file. The lock stays for
    // the rest of this run.
    if (b.Stand == TOrdnerdatei::NichtSchreibbar) {
        ShowMessage(text + QStringLiteral("\r\rDas Programm muss diese Datei schreiben können: geben Sie dem Benutzer das "
                                          "Schreibrecht darauf und starten Sie das Programm neu."));
        return TOrdnerdateiWahl::Gestoppt;
    }
    const QString neuEingeben = QStringLiteral("die Seite „Client-Server Einstellungen“ mit der Verbindung der Kopie öffnen, "
                                               "um sie zu prüfen oder zu ändern (danach das Programm neu starten)");
    // Without a clear answer the outcome is the one that changes nothing.
    int antwort = mrCancel;
    if (b.KopieBrauchbar) {
        const QString kopie = FolderSettingsCopyFile();
        antwort = MessageDlg(text + QStringLiteral("\r\rSoll die letzte gute Kopie der Einstellungen verwendet werden?\r%1 "
                                                   "vom %2\r\rJa: die Kopie verwenden; die unbrauchbare Datei wird daneben "
                                                   "aufbewahrt.\rNein: %3.\rAbbrechen: ohne Datenbank bleiben.")
                                        .arg(QDir::toNativeSeparators(kopie),
                                             QFileInfo(kopie).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                             neuEingeben),
                             mtWarning, mbYesNoCancel);
    } else {
        antwort = MessageDlg(text + QStringLiteral("\r\rEine letzte gute Kopie der Einstellungen gibt es nicht.\r\rSoll die "
                                                   "Seite „Client-Server Einstellungen“ geöffnet werden, um die Verbindung "
                                                   "neu einzugeben? Die unbrauchbare Datei wird daneben aufbewahrt; danach "
                                                   "das Programm neu starten."),
                             mtWarning, mbYesNo);
        if (antwort == mrYes)
            antwort = mrNo;  // the page, as "Nein" offers it beside a copy
        else
            antwort = mrCancel;
    }
    if (antwort == mrYes) {
        // The restored file goes through the full check again. If it turns out not to be writable,
        // for instance, the start stops even though the copy was whole.
        if (OrdnerdateiAusKopie() && PruefeOrdnerdatei().Stand == TOrdnerdatei::InOrdnung) {
            SichereOrdnerEinstellungen();
            return TOrdnerdateiWahl::Weiter;
        }
        // OrdnerdateiAusKopie may have lifted the lock before it failed, so it is set again to
        // keep this run from writing the file.
        SperreEinstellungsdatei(b.Datei);
        ShowMessage(QStringLiteral("Die letzte gute Kopie der Einstellungen konnte nicht an ihren Platz gebracht werden:\r") +
                    QDir::toNativeSeparators(b.Datei));
        return TOrdnerdateiWahl::Gestoppt;
    }
    if (antwort == mrNo) {
        // With a whole copy this puts the copy back, otherwise it begins a nearly empty file. On
        // success the lock stays lifted, so the page can store what is entered.
        if (OrdnerdateiNeuBeginnen())
            return TOrdnerdateiWahl::VerbindungEingeben;
        SperreEinstellungsdatei(b.Datei);
        ShowMessage(QStringLiteral("Die Einstellungsdatei konnte nicht neu begonnen werden:\r") + QDir::toNativeSeparators(b.Datei));
    }
    // Reached after a cancel and after a failed new beginning; in both cases the file is locked.
    return TOrdnerdateiWahl::Gestoppt;
}
