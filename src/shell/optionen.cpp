/*
 * Copies the program options from the controls of the settings form into the session: in a fixed
 * list of steps at program start, in a plain run of assignments when the form closes, and one at a
 * time for check boxes that act on click. The start copy survives an unreadable control by giving
 * that option and the later ones their failure values, whereas the closing copy lets the exception
 * through. Both send folders and offsets through the same two converters. The PDF option lives in
 * a variable here instead of the session, and the database password goes to the secret store.
 */
#include "shell/optionen.h"

#include "core/ordnerspeicher.h"
#include "core/secrets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QStandardPaths>
#include <cmath>
#include <vector>

namespace {
// Starts with the same value that a failed start copy sets, so PDF output before the first copy
// already renders rich text as pictures.
bool g_pdfRichTextAlsImage = true;

// Stands in when the label cannot be read; a label read as empty stays empty.
QString MwstLabelVorgabe() { return QStringLiteral("MwSt."); }

// One option of the start-up copy: how it is read, and what it becomes once reading has failed.
struct TKopierSchritt {
    // The functions hold references to the source and the session, so a step must not outlive the
    // CopyOptionsAtStart call that built it.
    std::function<void()> lesen;
    std::function<void()> fehlerwert;  // empty: the value it has stays
};

} // namespace

bool PdfRichTextAlsImage() { return g_pdfRichTextAlsImage; }
void SetPdfRichTextAlsImage(bool on) { g_pdfRichTextAlsImage = on; }

// Base is the palette's background for text entry fields; the Window role would give the
// background of the form around them.
QColor SystemWindowColor() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

QString OhneAnfuehrungszeichen(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('"')))
        t.remove(0, 1);
    // Looks at what the first removal left, so a text of one lone quote is already empty here and
    // nothing more is cut.
    if (t.endsWith(QLatin1Char('"')))
        t.chop(1);
    // Removes blanks that stood inside the quotes: "  D:\Daten " with its quotes ends as D:\Daten.
    return t.trimmed();
}

int BlockOffsetMm(double value) {
    // NaN and infinity have no whole part, so they count as no offset.
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(value);
    // Converting a double outside the range of int is undefined, so anything beyond a thousand
    // million either way becomes 0 before the cast.
    if (t > 1e9 || t < -1e9)
        return 0;
    return static_cast<int>(t);
}

bool CopyOptionsAtStart(const TOptionQuelle& q, TSession& s, const std::function<void()>& enableDatenbankMenus) {
    auto flag = [&](bool& target, const char* control) {
        // The control name is captured by value because the parameter is gone when the step runs;
        // target refers to the session field itself and stays valid.
        return TKopierSchritt{[&target, &q, control] { target = q.Checked(control); }, [&target] { target = false; }};
    };
    // Without a failure function the option keeps the value the session had before the copy.
    auto flagKept = [&](bool& target, const char* control) {
        return TKopierSchritt{[&target, &q, control] { target = q.Checked(control); }, {}};
    };
    auto offset = [&](int& target, const char* control) {
        return TKopierSchritt{[&target, &q, control] { target = BlockOffsetMm(q.Value(control)); },
                              [&target] { target = 0; }};
    };

    // The order is part of the result, since a failure hits the later steps and spares the earlier
    // ones. DeriveMwstSymbols stands after the symbol flag and runs on the failure path too, so
    // the symbols are derived again from the session as it then is. For the mail client, item 0
    // gives mode 0 and any other index, also -1 for no choice, gives 1.
    const std::vector<TKopierSchritt> schritte = {
        {[&] { s.FocusColor = q.ColorValue("cb_focusfarbe").rgba(); }, [&] { s.FocusColor = SystemWindowColor().rgba(); }},
        {[&] { s.MwstLabel = q.Text("ed_mwstmerken").trimmed(); }, [&] { s.MwstLabel = MwstLabelVorgabe(); }},
        flag(s.PrintPeriodeBeforeNumber, "cb_periode"),
        flag(s.ShowMwstSymbol, "cb_mwstsymbolanzeigen"),
        {[&] { DeriveMwstSymbols(s); }, [&] { DeriveMwstSymbols(s); }},
        flag(s.PrintFoldLines, "cb_falzlinien"),
        flag(s.AutoOpenShopTill, "cb_kassaoeffnen"),
        flag(s.AutoOpenGastroTill, "cb_gastrokassaoeffnen"),
        flagKept(s.EmployeeLoginRequired, "cb_kellneranmeldung"),
        flagKept(s.TillFullScreen, "cb_kassavollbild"),
        flag(s.WarnLanguageMismatch, "cb_uebersetzungshinweis"),
        flag(s.KleinunternehmerMode, "cb_kleinunternehmer"),
        flag(s.HideZeroAmounts, "cb_betragnullnichtanzeigen"),
        flag(s.SmtpPrefix, "cb_smtp"),
        {[&] { s.MailClientMode = static_cast<quint8>(q.ItemIndex("rg_emailversand") == 0 ? 0 : 1); }, {}},
        flag(s.OpenGroessenschemaOnEntry, "cb_groessenschemaoeffnen"),
        flag(s.GroessenLagerSynchron, "cb_groessensynchron"),
        flag(s.KundennummerAmEnde, "cb_KundenNummerAmEnde"),
        flag(s.StatistikAufRechnungsempfaenger, "cb_datenvonReempf"),
        flag(s.SkipArtikelListen, "cb_artikelnichtladen"),
        flag(s.SkipKundenListen, "cb_kundennichtladen"),
        flag(s.AskSaveSettings, "cb_nachfragen_ob_einstellungen_speichern"),
        flag(s.ExtendedFunctions, "cb_erweitertefunktionen"),
        flagKept(s.NegativerLagerbestandErlaubt, "cb_lagerinsminusbuchen"),
        {[&] {
             // Switches two-pass reports on but never off: with the box cleared, the session keeps
             // what it had.
             if (q.Checked("cb_ReportDurchlauf"))
                 s.ReportTwoPass = true;
         },
         {}},
        offset(s.MwstBlockOffsetA, "ed_block_a"),
        offset(s.MwstBlockOffsetB, "ed_block_b"),
        offset(s.MwstBlockOffsetC, "ed_block_c"),
        offset(s.MwstBlockOffsetD, "ed_block_d"),
        flag(s.FloorPlanWithoutTitleBar, "cb_fenstergmaximiertohneleiste"),
        flagKept(s.SpecialFeaturesVisible, "cb_tolvan_aktivieren"),
        // After a failure the help option still follows its own check box when that one can be read.
        {[&] { s.HelpInBrowser = q.Checked("cb_htmlhilfe"); },
         [&] {
             // Failure functions run outside the try block of the loop below. An exception leaving
             // here would end the whole copy and skip the failure values still to come.
             try {
                 s.HelpInBrowser = q.Checked("cb_htmlhilfe");
             } catch (...) {
             }
         }},
        {[&] { SetPdfRichTextAlsImage(q.Checked("cb_pdf_richtext_als_immage")); }, [] { SetPdfRichTextAlsImage(true); }},
        {[&] {
             // Calling an empty std::function throws, which the loop would take for an unreadable
             // control and so fail the options after it.
             if (enableDatenbankMenus)
                 enableDatenbankMenus();
         },
         {}},
        {[&] { s.JetDatabaseName = q.Text("ed_datenbank1").trimmed(); }, {}},
        {[&] { s.NetworkDatabaseFolder = OhneAnfuehrungszeichen(q.Text("ed_netzlaufwerkordner")); }, {}},
        {[&] { s.NetworkDatabase = q.ItemIndex("rg_mehrbenutzer_access") == 1; }, {}},
    };

    // Once set, this stays set, and no later control is read by the loop. If ed_block_b throws,
    // offset A keeps its read value, B, C and D become 0, SpecialFeaturesVisible stays as it was
    // and the PDF option becomes true.
    bool fehler = false;
    for (const TKopierSchritt& schritt : schritte) {
        if (!fehler) {
            try {
                schritt.lesen();
                continue;
            } catch (...) {
                fehler = true;
            }
        }
        if (schritt.fehlerwert)
            schritt.fehlerwert();
    }
    return !fehler;
}

// Nothing is caught here: when a getter throws, the fields assigned before it have their new
// values and the rest keep the old ones.
void CopyOptionsOnClose(const TOptionQuelle& q, TSession& s) {
    s.FocusColor = q.ColorValue("cb_focusfarbe").rgba();
    s.PrintPeriodeBeforeNumber = q.Checked("cb_periode");
    s.ShowMwstSymbol = q.Checked("cb_mwstsymbolanzeigen");
    s.PrintFoldLines = q.Checked("cb_falzlinien");
    s.NetworkDatabaseFolder = OhneAnfuehrungszeichen(q.Text("ed_netzlaufwerkordner"));
    s.NetworkDatabase = q.ItemIndex("rg_mehrbenutzer_access") == 1;
    s.WarnLanguageMismatch = q.Checked("cb_uebersetzungshinweis");
    s.KleinunternehmerMode = q.Checked("cb_kleinunternehmer");
    s.HideZeroAmounts = q.Checked("cb_betragnullnichtanzeigen");
    s.SmtpPrefix = q.Checked("cb_smtp");
    s.OpenGroessenschemaOnEntry = q.Checked("cb_groessenschemaoeffnen");
    s.GroessenLagerSynchron = q.Checked("cb_groessensynchron");
    s.KundennummerAmEnde = q.Checked("cb_KundenNummerAmEnde");
    s.StatistikAufRechnungsempfaenger = q.Checked("cb_datenvonReempf");
    s.SkipArtikelListen = q.Checked("cb_artikelnichtladen");
    s.SkipKundenListen = q.Checked("cb_kundennichtladen");
    s.MwstBlockOffsetA = BlockOffsetMm(q.Value("ed_block_a"));
    s.MwstBlockOffsetB = BlockOffsetMm(q.Value("ed_block_b"));
    s.MwstBlockOffsetC = BlockOffsetMm(q.Value("ed_block_c"));
    s.MwstBlockOffsetD = BlockOffsetMm(q.Value("ed_block_d"));
    s.EmployeeLoginRequired = q.Checked("cb_kellneranmeldung");
    s.TillFullScreen = q.Checked("cb_kassavollbild");
    s.AskSaveSettings = q.Checked("cb_nachfragen_ob_einstellungen_speichern");
    s.ExtendedFunctions = q.Checked("cb_erweitertefunktionen");
    s.NegativerLagerbestandErlaubt = q.Checked("cb_lagerinsminusbuchen");
    SetPdfRichTextAlsImage(q.Checked("cb_pdf_richtext_als_immage"));
    // Has to follow the assignments above, so that the symbols are derived from the new flags and
    // not from those before closing.
    DeriveMwstSymbols(s);
    s.MwstLabel = q.Text("ed_mwstmerken").trimmed();
}

// Control names are compared exactly, including case. Unlike the start copy, a click can also
// switch ReportTwoPass off. An unknown name leaves the session untouched.
bool CopyOptionOnClick(const QString& control, bool checked, TSession& s) {
    if (control == QLatin1String("cb_datenvonReempf"))
        s.StatistikAufRechnungsempfaenger = checked;
    else if (control == QLatin1String("cb_artikelnichtladen"))
        s.SkipArtikelListen = checked;
    else if (control == QLatin1String("cb_kundennichtladen"))
        s.SkipKundenListen = checked;
    else if (control == QLatin1String("cb_erweitertefunktionen"))
        s.ExtendedFunctions = checked;
    else if (control == QLatin1String("cb_lagerinsminusbuchen"))
        s.NegativerLagerbestandErlaubt = checked;
    else if (control == QLatin1String("cb_htmlhilfe"))
        s.HelpInBrowser = checked;
    else if (control == QLatin1String("cb_ReportDurchlauf"))
        s.ReportTwoPass = checked;
    else
        return false;
    return true;
}

QString ReadDatenbankPasswort() { return ReadSecret(ServerPasswortKey()); }

bool WriteDatenbankPasswort(const QString& password) {
    // An empty password is stored as no entry at all, so the result here tells whether the removal
    // worked.
    if (password.isEmpty())
        return DeleteSecret(ServerPasswortKey());
    return WriteSecret(ServerPasswortKey(), password);
}
