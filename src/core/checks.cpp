/*
 * Validates typed firm, customer and supplier numbers and turns search words into numbers. The
 * customer and supplier checks run the firm check first, then parse their own number, then look
 * the record up, and they stop at the first failure, so one call reports at most one error. The
 * modal windows hand their answer back through fields of Session(): each field gets a neutral
 * value before exec() and is read after it.
 */
#include "core/checks.h"

#include "core/database.h"
#include "core/exceptions.h"
#include "core/frm_artikelmatchcodeliste.h"
#include "core/frm_auswahlfenster.h"
#include "core/frm_kundematchcodeliste.h"
#include "core/frm_lieferantmatchcodeliste.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/query.h"
#include "core/session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kHead = QStringLiteral("Fehleingabe !");
const QString kRetry = QStringLiteral("Wiederholen");

// Reports one failed check in the given mode and moves the focus as the mode says.
void Report(quint8 mode, const QString& zeile1, const QString& zeile2, QLineEdit* feld, QWidget* focusControl) {
    // In any mode but 0 and 1 both branches are skipped, so a silent check shows nothing and
    // leaves the focus where it was.
    if (mode == 0) {
        if (ShowAuswahlfenster(kHead, zeile1 + QLatin1Char('\r') + zeile2, kRetry) == 1) {
            if (feld)
                feld->setFocus();
        } else if (focusControl) {
            focusControl->setFocus();
        }
    } else if (mode == 1) {
        ShowMessage(zeile1 + QLatin1Char('\r') + zeile2);
        if (feld)
            feld->setFocus();
    }
}

struct Texte {
    QString keineZahl, fehlt, zweite, zweiteKeineZahlMeldung;
};
} // namespace

quint8 ShowAuswahlfenster(const QString& head, const QString& info, const QString& retryCaption) {
    // Reset before the window opens, so an answer left over from an earlier call cannot count and
    // a window closed without setting the flag yields 0.
    Session().AuswahlWiederholen = false;
    // The result of new is not stored here, yet the next lines use the global pointer, so the
    // constructor has to set it. The window is reused while that pointer stays set.
    if (!frm_auswahlfenster)
        new Tfrm_auswahlfenster();
    frm_auswahlfenster->lbl_head->setText(head);
    frm_auswahlfenster->lbl_info->setText(DisplayText(info));
    frm_auswahlfenster->btn_wiederholen->setText(retryCaption);
    frm_auswahlfenster->exec();
    return Session().AuswahlWiederholen ? 1 : 0;
}

bool CheckFirmaEingabe(QLineEdit* firma, quint8 mode, QWidget* focusControl) {
    // A missing field counts as passed. The customer check relies on this and then falls back to
    // the firm of the session.
    if (!firma)
        return true;
    const QString zweite = QStringLiteral("Wählen sie bitte eine existente Firma.");
    int f = 0;
    if (!ToInteger(firma->text(), f)) {
        // With mode 2 and the text "ab" this throws, while a customer or supplier text "ab" in the
        // same mode just returns false.
        if (mode != 0 && mode != 1)
            throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(firma->text()));
        Report(mode, QStringLiteral("Firma muß eine ganze Zahl sein !"), zweite, firma, focusControl);
        return false;
    }
    TFirmenDaten daten;
    ReadFirmenDaten(f, daten);
    if (daten.Gefunden)
        return true;
    Report(mode, QStringLiteral("Firma existiert nicht !"), zweite, firma, focusControl);
    return false;
}

bool CheckKundeEingabe(QLineEdit* firma, QLineEdit* kunde, quint8 mode, QWidget* focusControl) {
    if (!CheckFirmaEingabe(firma, mode, focusControl))
        return false;
    if (!kunde)
        return true;
    const QString zweite = QStringLiteral("Wählen sie bitte einen existenten Kunden.");
    int k = 0;
    if (!ToInteger(kunde->text(), k)) {
        Report(mode, QStringLiteral("Kunde muß eine ganze Zahl sein !"), zweite, kunde, focusControl);
        return false;
    }
    TKundenDaten daten;
    // Customers are looked up within a firm: the typed one, or the session's current firm when
    // there is no firm field. The supplier check below passes no firm to its lookup.
    ReadKundenDaten(firma ? firma->text() : QString::number(Session().CurrentFirma), kunde->text(), daten);
    if (daten.Gefunden)
        return true;
    Report(mode, QStringLiteral("Kunde existiert nicht !"), zweite, kunde, focusControl);
    return false;
}

bool CheckLieferantEingabe(QLineEdit* firma, QLineEdit* lieferant, quint8 mode, QWidget* focusControl) {
    if (!CheckFirmaEingabe(firma, mode, focusControl))
        return false;
    if (!lieferant)
        return true;
    int l = 0;
    if (!ToInteger(lieferant->text(), l)) {
        // The message box words this one case in the singular.
        Report(mode, QStringLiteral("Lieferant muß eine ganze Zahl sein !"),
               mode == 1 ? QStringLiteral("Wählen sie bitte einen existenten Lieferant.")
                         : QStringLiteral("Wählen sie bitte einen existenten Lieferanten."),
               lieferant, focusControl);
        return false;
    }
    TLieferantenDaten daten;
    ReadLieferantenDaten(lieferant->text(), daten);
    if (daten.Gefunden)
        return true;
    Report(mode, QStringLiteral("Lieferant existiert nicht !"), QStringLiteral("Wählen sie bitte einen existenten Lieferanten."),
           lieferant, focusControl);
    return false;
}

// Works in one pass over the input, so an added "!" is not escaped again. Example: "50%_a!"
// becomes "50!%!_a!!".
QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

QString SearchMatchcode(TMatchcodeArt kind, const QString& text, const QString& firma, const QString& prefix,
                        const QString& suffix, bool showNotFound) {
    int zahl = 0;
    // A whole number is returned without checking that such a record exists; that is left to the
    // caller.
    if (text.trimmed().isEmpty() || ToInteger(text, zahl))
        return text;

    // The typed text is bound and its wildcards escaped, so it matches only itself; upper() on both sides
    // keeps the search free of letter case on every database, as users know it.
    QString sql, order, nummer, keiner;
    QVariantMap params;
    // Points at the session field through which the pick list of this kind returns its choice.
    QString* ziel = nullptr;
    switch (kind) {
    case mcKunde:
        sql = QStringLiteral("select Kunde, Name_KU, Ort, Strasse_Hnr, Land, Suchbegriff, Kundengruppe from Kundenstamm"
                             " where Firma = :pfirma and upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Firma, Suchbegriff, Kunde");
        nummer = QStringLiteral("Kunde");
        keiner = QStringLiteral("Kein Kunde gefunden");
        ziel = &Session().MatchcodeKunde;
        // A firm text that is not a number becomes 0 here, so the search then runs in firm 0
        // instead of failing.
        params.insert(QStringLiteral("pfirma"), firma.trimmed().toInt());
        params.insert(QStringLiteral("psuche"), QString(prefix + EscapeLike(text) + suffix));
        break;
    case mcArtikel:
        sql = QStringLiteral("select Artikel, Name_AR, Suchbegriff, Artikelgruppe from Artikelstamm"
                             " where upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Suchbegriff, Artikel");
        nummer = QStringLiteral("Artikel");
        keiner = QStringLiteral("Keinen Artikel/Gerät gefunden");
        ziel = &Session().MatchcodeArtikel;
        // The article search puts its own "%" behind the text and does not use prefix and suffix:
        // "bohr" becomes "bohr%".
        params.insert(QStringLiteral("psuche"), QString(EscapeLike(text) + QStringLiteral("%")));
        break;
    case mcLieferant:
        sql = QStringLiteral("select Lieferant, Name_LF, Ort, Strasse_Hnr, Land, Suchbegriff from Lieferanten"
                             " where upper(Suchbegriff) like upper(:psuche) escape '!'");
        order = QStringLiteral("Suchbegriff, Lieferant");
        nummer = QStringLiteral("Lieferant");
        keiner = QStringLiteral("Kein Lieferant gefunden");
        ziel = &Session().MatchcodeLieferant;
        params.insert(QStringLiteral("psuche"), QString(prefix + EscapeLike(text) + suffix));
        break;
    }

    int treffer = 0;
    QString erster;
    {
        // The query lives in its own block, so it is destroyed before a message or the modal pick
        // list opens and is not held while the user decides.
        TQuery q(MainDb(), sql + QStringLiteral(" order by ") + order);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.Param(it.key(), it.value());
        // Stops at the second match, because the code below tells apart only none, one and
        // several. The first number is kept for the case of a single match.
        for (q.Open(); !q.Eof() && treffer < 2; q.Next()) {
            if (treffer == 0)
                erster = q.AsString(nummer);
            ++treffer;
        }
    }
    if (treffer == 0) {
        if (showNotFound)
            ShowMessage(keiner);
        return text;
    }
    if (treffer == 1)
        return erster;

    *ziel = QStringLiteral("-1");
    TMatchcodeListe* liste = nullptr;
    switch (kind) {
    case mcKunde: liste = new Tfrm_kundematchcodeliste(); break;
    case mcArtikel: liste = new Tfrm_artikelmatchcodeliste(); break;
    case mcLieferant: liste = new Tfrm_lieferantmatchcodeliste(); break;
    }
    // The list gets the statement and its sort order separately, with the same parameters as the
    // search above, so both work on the same set of matches.
    liste->Load(sql, params, order);
    liste->exec();  // frees itself
    // "-1" is the mark set before the list opened. If it is still there, nothing was chosen and
    // the typed text goes back unchanged.
    return *ziel != QLatin1String("-1") ? *ziel : text;
}

// Each end is handled on its own, so a quote on one side is removed too. The second emptiness test
// covers a text that was a single quote: it is empty by then.
QString StripQuotes(const QString& text) {
    QString t = text;
    if (!t.isEmpty() && t.startsWith(QLatin1Char('"')))
        t.remove(0, 1);
    if (!t.isEmpty() && t.endsWith(QLatin1Char('"')))
        t.chop(1);
    return t;
}

QString StripQuotesIf(const QString& text, bool strip) { return strip ? StripQuotes(text) : text; }
