// Construction of the document editor: the settings of each page (printers, proposed head and foot texts,
// mail texts, report captions per language) and the form storages that keep them where the caption and
// text service reads them.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/ui/formstorage.h"
#include "documents/rules/belegtexte.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The position in this table is the language index 0 to 4 that the loops below pass to
// SprachSuffix and use for the arrays of five fields, so the order here has to match theirs. One
// name holds a non-ASCII letter, which is why the names go through T() and not fromLatin1.
const char* const kSprachnamen[5] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Frei"};

// Joins a base name and the page's suffix: "cb_drucker" on a page with the suffix "re" becomes
// "cb_drucker_re". BaueSpeicher builds its entries from these object names, so a renamed field no
// longer finds the value stored for it.
QString N(const TBelegSeite& s, const char* basis) { return QString::fromLatin1(basis) + QLatin1Char('_') + s.Suffix; }

// The parent owns the new widget through Qt's object tree. The object name matters as much as the
// member pointer, because stored properties are addressed as name.property.
template <class W>
W* Neu(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLineEdit* Edit(QWidget* parent, const QString& name) { return Neu<QLineEdit>(parent, name); }

QString T(const char* text) { return QString::fromUtf8(text); }
} // namespace

// Fills a settings page from top to bottom with the printer box and one tab per language for the
// proposed texts. It installs its own column layout on parent, so parent must not have a layout
// yet.
void Tfrm_artikelpositionen::BaueDruckerEinstellungen(TBelegSeite& s, QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Drucker"), parent);
    auto* form = new QFormLayout(box);
    s.cb_drucker = Neu<QComboBox>(box, N(s, "cb_drucker"));
    s.cb_papier = Neu<QComboBox>(box, N(s, "cb_papier"));
    s.cb_zufuhr = Neu<QComboBox>(box, N(s, "cb_zufuhr"));
    // Nothing fills the lists here. An editable combo box can still show a text that is not in its
    // list, so a stored currentText stays usable on a machine without that printer.
    for (QComboBox* c : {s.cb_drucker, s.cb_papier, s.cb_zufuhr})
        c->setEditable(true);
    s.ed_anzahl = Neu<QSpinBox>(box, N(s, "ed_anzahl"));
    // The spin box clamps whatever is set later: a value of 0 becomes 1 and 25 becomes 10. Two
    // copies is the start value.
    s.ed_anzahl->setRange(1, 10);
    s.ed_anzahl->setValue(2);
    form->addRow(QStringLiteral("Drucker"), s.cb_drucker);
    form->addRow(QStringLiteral("Papier"), s.cb_papier);
    form->addRow(QStringLiteral("Zufuhr"), s.cb_zufuhr);
    form->addRow(QStringLiteral("Anzahl"), s.ed_anzahl);
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(box);

    // The proposed head and foot texts of a new document, one pair per language.
    const QString seite = s.Art == baLieferschein ? QStringLiteral("li") : s.Suffix;
    // Delivery notes use "li" in these names instead of the page's suffix. BaueSpeicher repeats
    // the same choice when it lists the stored texts, so both places have to change together.
    auto* texte = Neu<QTabWidget>(parent, QStringLiteral("pc_textvorschlaege_") + seite);
    for (int sprache = 0; sprache < 5; ++sprache) {
        auto* tab = new QWidget(texte);
        auto* form2 = new QFormLayout(tab);
        for (const char* basis : {"re_kopftextvorschlag_", "re_fusstextvorschlag_"}) {
            // The name is base, page part and language suffix in a row, for example
            // "re_kopftextvorschlag_li" followed by SprachSuffix(1) for English. These memos are
            // not entered in m_sprachfelder.
            auto* memo = Neu<QTextEdit>(tab, QString::fromLatin1(basis) + seite + SprachSuffix(sprache));
            // Pasted text loses its formatting, so the memo holds plain text although it is a
            // QTextEdit.
            memo->setAcceptRichText(false);
            memo->setMaximumHeight(90);
            // The caption follows from the base name: "re_kopftextvorschlag_" contains "kopf" and
            // gives Kopftext, the other base gives Abschlusstext.
            form2->addRow(QString::fromLatin1(basis).contains(QLatin1String("kopf")) ? QStringLiteral("Kopftext")
                                                                                    : QStringLiteral("Abschlusstext"),
                          memo);
        }
        texte->addTab(tab, T(kSprachnamen[sprache]));
    }
    layout->addWidget(texte);
}

// Builds a subject and a body field for each language, starts them with the standard texts and
// registers both families in m_sprachfelder under their name without the language suffix. This has
// to happen before BaueSpeicher, which finds the mail fields through that map.
void Tfrm_artikelpositionen::BaueMailTexte(TBelegSeite& s, QWidget* parent) {
    auto* form = new QFormLayout(parent);
    const QString betreff = QStringLiteral("ed_subject_") + s.Suffix, text = QStringLiteral("me_body_") + s.Suffix;
    // The map keeps plain QWidget pointers, because one family consists of line edits and the
    // other of plain text edits.
    std::array<QWidget*, 5> betreffe{}, texte{};
    for (int sprache = 0; sprache < 5; ++sprache) {
        s.ed_subject[sprache] = Edit(parent, betreff + SprachSuffix(sprache));
        s.ed_subject[sprache]->setText(TBelegTexte::Standard(betreff, sprache));
        s.me_body[sprache] = Neu<QPlainTextEdit>(parent, text + SprachSuffix(sprache));
        s.me_body[sprache]->setPlainText(TBelegTexte::Standard(text, sprache));
        form->addRow(QStringLiteral("Betreff"), s.ed_subject[sprache]);
        form->addRow(QStringLiteral("Text"), s.me_body[sprache]);
        betreffe[sprache] = s.ed_subject[sprache];
        texte[sprache] = s.me_body[sprache];
    }
    m_sprachfelder.insert(betreff, betreffe);
    m_sprachfelder.insert(text, texte);
}

// Gives every caption family one grid row, with the bare base name as its label in column 0 and
// the five language fields stacked in the same cell of column 1. The family is registered in
// m_sprachfelder so that the fields can be switched and stored by base name.
void Tfrm_artikelpositionen::BaueUebersetzung(QWidget* parent, const QStringList& familien) {
    auto* grid = new QGridLayout(parent);
    int zeile = 0;
    for (const QString& basis : familien) {
        std::array<QWidget*, 5> felder{};
        grid->addWidget(new QLabel(basis, parent), zeile, 0);
        for (int sprache = 0; sprache < 5; ++sprache) {
            QLineEdit* e = Edit(parent, basis + SprachSuffix(sprache));
            e->setText(TBelegTexte::Standard(basis, sprache));
            grid->addWidget(e, zeile, 1);  // one language shows at a time (ShowSprachFelder)
            felder[sprache] = e;
        }
        m_sprachfelder.insert(basis, felder);
        ++zeile;
    }
    // After the loop zeile is the first unused row: twelve families fill rows 0 to 11 and row 12
    // takes the spare height, which keeps the captions together at the top.
    grid->setRowStretch(zeile, 1);
}

// Creates one form storage per page and lists the properties it keeps. Page, member and name are
// matched by position, so m_seiten must hold its five pages in the order of these two tables;
// index 1, for instance, becomes fs_rechnung. It has to run after the settings and language fields
// are built, since the lists are drawn from them.
void Tfrm_artikelpositionen::BaueSpeicher() {
    TFormStorage** speicher[5] = {&FormStorage1, &fs_rechnung, &fs_auftraege, &fs_angebote, &fs_bestellungen};
    const char* namen[5] = {"FormStorage1", "fs_rechnung", "fs_auftraege", "fs_angebote", "fs_bestellungen"};
    for (int i = 0; i < m_seiten.size(); ++i) {
        TBelegSeite& s = m_seiten[i];
        auto* fs = new TFormStorage(this, QString::fromLatin1(namen[i]));
        // The storages share one section, so entries of different pages stay apart only through
        // the page part in their names.
        fs->IniSection = kBelegEditorSektion;
        fs->StorePlacement = i == 0;  // the form's placement is kept once
        QStringList props;
        for (QComboBox* c : {s.cb_drucker, s.cb_papier, s.cb_zufuhr})
            if (c)
                props << c->objectName() + QStringLiteral(".currentText");
        if (s.ed_anzahl)
            props << s.ed_anzahl->objectName() + QStringLiteral(".value");
        // The texts of the page, under the entries the caption and text service reads.
        const QString seite = s.Art == baLieferschein ? QStringLiteral("li") : s.Suffix;
        // The map holds the families of all pages. A family goes to the page that contains its
        // first field; the other four are taken along without a test, so a family must be complete
        // and must not be spread over pages.
        for (auto it = m_sprachfelder.cbegin(); it != m_sprachfelder.cend(); ++it)
            if (it.value()[0] && s.seite->isAncestorOf(it.value()[0]))
                for (QWidget* w : it.value())
                    props << BelegTextSchluessel(w->objectName());
        // The proposed texts are missing from m_sprachfelder, so their names are put together
        // again here: two kinds in five languages give ten entries per page.
        for (const char* basis : {"re_kopftextvorschlag_", "re_fusstextvorschlag_"})
            for (int sprache = 0; sprache < 5; ++sprache)
                props << BelegTextSchluessel(QString::fromLatin1(basis) + seite + SprachSuffix(sprache));
        s.storage = fs;
        fs->StoredProps = props;
        *speicher[i] = fs;
    }
    // These additions have to follow the loop, because the assignment to StoredProps in it
    // replaces the whole list.
    FormStorage1->StoredProps << QStringLiteral("ed_bearbeiter_ls.text") << QStringLiteral("cb_BearbeitervonLogin_ls.checked")
                              << QStringLiteral("cb_firmenkopf_ls.checked") << QStringLiteral("cb_zahlschein_einmalkunde_ls.checked")
                              << QStringLiteral("cb_lieferscheinbetraegeanzeigen.checked") << QStringLiteral("rg_anzeige_ls.itemIndex")
                              << QStringLiteral("cb_lagerort.currentText") << QStringLiteral("ed_lagerort.text")
                              << QStringLiteral("cb_nachanmeldungfiltern.checked");
    fs_rechnung->StoredProps << QStringLiteral("cb_drucker_zs.currentText") << QStringLiteral("cb_papier_zs.currentText")
                             << QStringLiteral("cb_zufuhr_zs.currentText") << QStringLiteral("ed_anzahl_zs.value")
                             << QStringLiteral("cb_zahlschein_aktivieren.checked")
                             << QStringLiteral("cb_zahlschein_einmalkunde_re.checked")
                             << QStringLiteral("cb_wartefenster_zahlschein_ls.checked")
                             << QStringLiteral("cb_rechnung_als_pdf_sa.checked") << QStringLiteral("ed_pdf_ablage_faktura.text")
                             << QStringLiteral("ed_xml_ablage_faktura.text");
    // Texts without a language version are kept once, with the invoice page, and their entry is
    // made from the base name alone.
    for (const QString& basis : BelegTexteOhneSprache())
        fs_rechnung->StoredProps << BelegTextSchluessel(basis);
}

