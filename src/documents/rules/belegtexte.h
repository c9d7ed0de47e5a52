#pragma once

#include "core/rules/numbering.h"
#include "core/session.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The language-dependent texts of the documents: report captions, mail subjects and bodies, the proposed
// head and foot texts of a new document, and the print options of the editor's settings sheets.
//
// They are controls of the document editor (`frm_artikelpositionen`), one per language: the German control
// carries the base name, languages 1 to 4 add "_e", "_f", "_s", "_n" (`ed_lieferscheinnummerreport_ls_e`).
// The editor's form storage keeps them in the settings store, section "Tfrm_artikelpositionen", under
// "<control>.<property>"; this service reads the same entries, so the reports and the mail read the user's
// texts without the editor window, and gives the program's default where the user never stored one.
//
// Property per control kind (the editor's form storage must list its controls the same way):
//   edits ("ed_...")                 "<name>.text"
//   memos and rich texts ("me_", "re_") "<name>.plainText"
//   check boxes ("cb_...")           "<name>.checked"

// Section of the document editor in the settings store.
extern const QString kBelegEditorSektion;

// "" for language 0 and for any value outside 1..4, else "_e", "_f", "_s", "_n".
QString SprachSuffix(TBelegSprache sprache);
// The page suffix of a document kind: "ls", "re", "an", "au", "be" for the kinds 0, 1, 3, 4, 8; else "".
QString SeitenSuffix(TBelegArt kind);
// The stored entry of a control: "<name>.text", "<name>.plainText" or "<name>.checked" by its prefix.
QString BelegTextSchluessel(const QString& controlName);
// The base names of the texts that exist once per language (report captions, mail subjects and bodies),
// in the order of the defaults table, and of those that serve every language.
QStringList BelegTextFamilien();
QStringList BelegTexteOhneSprache();
// The German label of a text's field on the translation tabs: what the text is on the document
// ("Netto (Summen)", "Spalte Preis"); empty for a name that is no such text.
QString BelegTextBeschriftung(const QString& basisName);

// The texts of one document language. Opens the settings store once; make one per output.
class TBelegTexte {
public:
    explicit TBelegTexte(TBelegSprache sprache);
    ~TBelegTexte();
    TBelegTexte(const TBelegTexte&) = delete;
    TBelegTexte& operator=(const TBelegTexte&) = delete;

    // The language as used: values outside 0..4 count as 0.
    TBelegSprache Sprache() const { return m_sprache; }

    // The text of the control `basisName` + language suffix: the stored one, else the default.
    QString Text(const QString& basisName) const;

    // Mail texts of a kind's page (`ed_subject_ls`, `me_body_ls` ...); empty for kinds without a mail sheet.
    QString MailBetreff(TBelegArt kind) const;
    QString MailText(TBelegArt kind) const;
    // The proposed head and foot text of a new document (`re_kopftextvorschlag_li`, `_re`, `_au`, `_an`,
    // `_be` and their language variants); empty by default.
    QString KopftextVorschlag(TBelegArt kind) const;
    QString FusstextVorschlag(TBelegArt kind) const;

    // The program's default of a control in a language; empty for controls it has none for. Languages
    // without a default of their own take the German one. The mail texts name the current firm.
    static QString Standard(const QString& basisName, TBelegSprache sprache);
    // A control's text as it is used: a mail text the user never changed (the default as the program made it
    // for any firm, or with the sample name of earlier versions) names the current firm; any other text stands.
    static QString MitFirma(const QString& basisName, TBelegSprache sprache, const QString& text);
    // Stores the text of a control in the language (the editor's form storage writes the same entry).
    static void Speichern(const QString& basisName, TBelegSprache sprache, const QString& text);

private:
    TBelegSprache m_sprache;
    std::unique_ptr<QSettings> m_store;
};

// The print options of a kind's settings sheet that the document reports read.
struct TBelegSeitenOptionen {
    QString Bearbeiter;               // ed_bearbeiter_ls: the clerk printed on the document
    bool BearbeiterVonLogin = false;  // cb_BearbeitervonLogin_ls: "oder Bearbeiter von Login"
    bool Firmenkopf = true;           // cb_firmenkopf_ls: "Firmenkopf andrucken"
    bool BetraegeAnzeigen = true;     // cb_lieferscheinbetraegeanzeigen (delivery notes only; others always true)
};
TBelegSeitenOptionen ReadBelegSeitenOptionen(TBelegArt kind);
void StoreBelegSeitenOptionen(TBelegArt kind, const TBelegSeitenOptionen& optionen);
