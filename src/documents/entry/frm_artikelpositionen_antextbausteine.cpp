// The offer page's text blocks: the tab "Textbausteine" with its list of names and the rich-text editor,
// and the offer templates saved and loaded from the entry header.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/ui/hilfe.h"
#include "documents/rules/angebotsvorlagen.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_textbaustein.h"
#include "documents/entry/frm_vorlagenauswahl.h"
#include "documents/rules/positionspreis.h"
#include "documents/rules/textbausteine.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

void Tfrm_artikelpositionen::BaueTextbausteinTab(QWidget* tab) {
    auto* spalte = qobject_cast<QVBoxLayout*>(tab->layout());
    if (!spalte)
        spalte = new QVBoxLayout(tab);
    auto* split = new QSplitter(tab);
    gr_baustein = new QTableWidget(0, 1, split);
    gr_baustein->setObjectName(QStringLiteral("gr_baustein"));
    gr_baustein->setHorizontalHeaderLabels({QStringLiteral("Textbaustein")});
    gr_baustein->horizontalHeader()->setStretchLastSection(true);
    gr_baustein->verticalHeader()->hide();
    gr_baustein->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_baustein->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_baustein->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    frm_textbaustein = new Tfrm_textbaustein(split);
    me_textbaustein = frm_textbaustein->me_textbaustein;
    ColorMenu = frm_textbaustein->ColorMenu;
    BackgroundMenu = frm_textbaustein->BackgroundMenu;
    split->addWidget(gr_baustein);
    split->addWidget(frm_textbaustein);
    split->setStretchFactor(1, 3);
    auto* knoepfe = new QHBoxLayout;
    btn_neu = MakeButton(tab, "btn_neu", QStringLiteral("neuer Baustein"));
    btn_uebernehmen = MakeButton(tab, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_abbrechen_an = MakeButton(tab, "btn_abbrechen_an", QStringLiteral("Abbrechen"));
    btn_loeschen = MakeButton(tab, "btn_loeschen", QStringLiteral("Baustein löschen"));
    SpeedButton11 = MakeButton(tab, "SpeedButton11", QStringLiteral("?"));
    for (QPushButton* b : {btn_neu, btn_uebernehmen, btn_abbrechen_an, btn_loeschen})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    knoepfe->addWidget(SpeedButton11);
    spalte->addLayout(knoepfe);
    spalte->addWidget(split, 1);

    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(btn_neu, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_neuClick));
    connect(btn_uebernehmen, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_uebernehmenClick));
    connect(btn_abbrechen_an, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_abbrechen_anClick));
    connect(btn_loeschen, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_loeschenClick));
    connect(SpeedButton11, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::SpeedButton11Click));
    connect(gr_baustein, &QTableWidget::currentCellChanged, this, [this](int row, int, int alt, int) {
        if (m_bausteinLaedt || row == alt)
            return;
        RunGuarded([this, row, alt] {
            // Leaving a changed block stores it first; a refused name keeps the user on it.
            if (alt >= 0 && !TextbausteinUebernehmen(alt)) {
                const QSignalBlocker b(gr_baustein);
                gr_baustein->setCurrentCell(alt, 0);
                return;
            }
            Q_UNUSED(row);
            tbl_textbausteineAfterScroll();
        });
    });
    connect(gr_baustein, &QTableWidget::itemChanged, this, [this] {
        if (!m_bausteinLaedt)
            m_bausteinGeaendert = true;
    });
    connect(me_textbaustein, &QTextEdit::textChanged, this, [this] {
        if (!m_bausteinLaedt)
            m_bausteinGeaendert = true;
    });

    // Templates: saved and loaded beside the template title of the header.
    TBelegSeite& s = Seite(baAngebot);
    btn_vorlagespeichern = MakeButton(s.pnl_kopf, "btn_vorlagespeichern", QStringLiteral("als Vorlage speichern"));
    btn_vorlageladen = MakeButton(s.pnl_kopf, "btn_vorlageladen", QStringLiteral("Vorlage holen"));
    if (auto* kopf = qobject_cast<QGridLayout*>(s.pnl_kopf->layout())) {
        kopf->addWidget(btn_vorlagespeichern, 6, 4);
        kopf->addWidget(btn_vorlageladen, 6, 5);
    }
    // The one-time panel has its own "Vorlage holen".
    if (auto* eku = qobject_cast<QFormLayout*>(s.pnl_einmalkunde->layout())) {
        QPushButton* laden = MakeButton(s.pnl_einmalkunde, "btn_vorlageladen_eku", QStringLiteral("Vorlage holen"));
        eku->addRow(laden);
        connect(laden, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_vorlageladenClick));
    }
    ed_vorlagentitel->setMaxLength(kVorlagentitelLaenge);
    connect(btn_vorlagespeichern, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_vorlagespeichernClick));
    connect(btn_vorlageladen, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_vorlageladenClick));
}

// ---- Text blocks -----------------------------------------------------------------------------------

bool Tfrm_artikelpositionen::TextbausteinOffen() const { return m_bausteineOffen; }

void Tfrm_artikelpositionen::LadeTextbausteine(const QString& name) {
    m_bausteinLaedt = true;
    const QStringList namen = TextbausteinNamen();
    {
        const QSignalBlocker b(gr_baustein);
        gr_baustein->setRowCount(0);
        int aktuell = namen.isEmpty() ? -1 : 0;
        for (const QString& n : namen) {
            const int r = gr_baustein->rowCount();
            gr_baustein->insertRow(r);
            gr_baustein->setItem(r, 0, new QTableWidgetItem(n));
            if (!name.isEmpty() && n == name)
                aktuell = r;
        }
        gr_baustein->setCurrentCell(aktuell, 0);
    }
    m_bausteineOffen = true;
    m_bausteinLaedt = false;
    tbl_textbausteineAfterScroll();
}

void Tfrm_artikelpositionen::tbl_textbausteineAfterScroll() {
    m_bausteinLaedt = true;
    const int r = gr_baustein->currentRow();
    m_bausteinAlt = r >= 0 && gr_baustein->item(r, 0) ? gr_baustein->item(r, 0)->text() : QString();
    m_bausteinNeu = false;
    me_textbaustein->setHtml(m_bausteinAlt.isEmpty() ? QString() : TextbausteinText(m_bausteinAlt));
    m_bausteinGeaendert = false;
    m_bausteinLaedt = false;
    frm_textbaustein->SelectionChange();
}

bool Tfrm_artikelpositionen::TextbausteinUebernehmen(int zeile) {
    if (!m_bausteinNeu && !m_bausteinGeaendert)
        return true;
    const int r = zeile >= 0 ? zeile : gr_baustein->currentRow();
    if (r < 0 || !gr_baustein->item(r, 0))
        return true;
    // A name still in its cell editor counts as typed.
    for (QLineEdit* editor : gr_baustein->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            QMetaObject::invokeMethod(gr_baustein, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    const QString name = gr_baustein->item(r, 0)->text().trimmed();
    try {
        SpeichereTextbaustein(m_bausteinNeu ? QString() : m_bausteinAlt, name, me_textbaustein->toHtml());
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return false;
    }
    m_bausteinAlt = name;
    m_bausteinNeu = false;
    m_bausteinGeaendert = false;
    const QSignalBlocker b(gr_baustein);
    gr_baustein->item(r, 0)->setText(name);
    return true;
}

void Tfrm_artikelpositionen::btn_neuClick() {
    if (!TextbausteinOffen() || !TextbausteinUebernehmen())
        return;
    m_bausteinLaedt = true;
    const QString name = NeuerTextbausteinName();
    {
        const QSignalBlocker b(gr_baustein);
        const int r = gr_baustein->rowCount();
        gr_baustein->insertRow(r);
        gr_baustein->setItem(r, 0, new QTableWidgetItem(name));
        gr_baustein->setCurrentCell(r, 0);
    }
    me_textbaustein->clear();
    m_bausteinAlt.clear();
    m_bausteinNeu = true;
    m_bausteinGeaendert = false;
    m_bausteinLaedt = false;
    gr_baustein->setFocus();
}

void Tfrm_artikelpositionen::btn_uebernehmenClick() {
    if (!TextbausteinOffen() || (!m_bausteinNeu && !m_bausteinGeaendert))
        return;
    if (TextbausteinUebernehmen()) {
        LadeTextbausteine(m_bausteinAlt);
        btn_neu->setFocus();
    }
}

void Tfrm_artikelpositionen::btn_abbrechen_anClick() {
    if (!TextbausteinOffen())
        return;
    LadeTextbausteine(m_bausteinNeu ? QString() : m_bausteinAlt);
}

void Tfrm_artikelpositionen::btn_loeschenClick() {
    if (!TextbausteinOffen() || gr_baustein->rowCount() == 0 || gr_baustein->currentRow() < 0)
        return;
    if (m_bausteinNeu) {
        // A block never stored goes without a question.
        LadeTextbausteine();
        return;
    }
    if (LoescheTextbaustein(m_bausteinAlt))
        LadeTextbausteine();
}

void Tfrm_artikelpositionen::SpeedButton11Click() { OpenHelpContext(330); }

void Tfrm_artikelpositionen::TextbausteinDerPositionBearbeiten(int row) {
    TErfassungsTabelle* t = Tabelle(baAngebot);
    if (!t || !t->Active() || row < 0 || row >= t->RecordCount())
        return;
    const TDataSet::TPosition pos = t->Position();
    t->MoveTo(row);
    const QString baustein = t->AsString(QStringLiteral("Baustein"));
    t->RestorePosition(pos);
    TBelegSeite& s = Seite(baAngebot);
    s.pc->setCurrentWidget(s.pc->findChild<QWidget*>(QStringLiteral("ts_textbausteine")));
    LadeTextbausteine(baustein);
    me_textbaustein->setFocus();
}

// ---- Templates -------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_vorlagespeichernClick() {
    TErfassungsTabelle* t = Tabelle(baAngebot);
    if (!t || !t->Active())
        return;
    if (t->State() == dsEdit || t->State() == dsInsert) {
        if (t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty())
            t->Cancel();
        else
            t->Post();
    }
    if (t->IsEmpty())
        return;
    TVorlagenKopf kopf;
    kopf.AngebotsTitel = (Seite(baAngebot).sw_einmalkunde->isChecked() ? ed_angebotstitel_eku : ed_angebotstitel)->text().trimmed();
    if (auto* k = findChild<QTextEdit*>(QStringLiteral("re_kopftext_an")))
        kopf.Kopftext = k->toPlainText();
    if (auto* f = findChild<QTextEdit*>(QStringLiteral("re_fusstext_an")))
        kopf.Fusstext = f->toPlainText();
    const TDataSet::TPosition pos = t->Position();
    const QList<TVorlagenZeile> zeilen = LeseVorlagenZeilen();
    t->RestorePosition(pos);
    if (SpeichereVorlage(ed_vorlagentitel->text(), kopf, zeilen, [this](const QString& text) { SetStatus(1, text); }) ==
        TVorlageGespeichert::TitelFehlt)
        ed_vorlagentitel->setFocus();
}

void Tfrm_artikelpositionen::btn_vorlageladenClick() {
    if (!Session().UserRights[brAN_Erfassung])
        return;
    TBelegSeite& s = Seite(baAngebot);
    TFirmenDaten firma;
    ReadFirmenDaten(Session().CurrentFirma, firma);
    if (!firma.Gefunden) {
        ShowMessage(QStringLiteral("Firma existiert nicht!"));
        return;
    }
    Session().CurrentWaehrungskuerzel = firma.Waehrungskuerzel;
    ed_firma->setText(QString::number(Session().CurrentFirma));
    const bool einmalkunde = s.sw_einmalkunde->isChecked();
    if (einmalkunde) {
        if (s.ed_einmalkunde->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            s.ed_einmalkunde->setFocus();
            return;
        }
        EnsureEinmalkunde(Session().CurrentFirma);
        if (!CheckKundeEingabe(ed_firma, s.ed_einmalkunde_nummer, 0, s.ed_einmalkunde)) {
            ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
            return;
        }
    } else {
        const auto fehler = [](QLineEdit* feld, const QString& text) {
            ShowMessage(text);
            feld->setFocus();
        };
        if (s.ed_kunde->text().trimmed().isEmpty())
            return fehler(s.ed_kunde, QStringLiteral("zuerst bitte einen Kunden eingeben!"));
        if (s.ed_rechnungsempfaenger->text().trimmed().isEmpty())
            return fehler(s.ed_rechnungsempfaenger, QStringLiteral("zuerst bitte einen Rechnungsempfänger eingeben!"));
        if (s.ed_kunde->text().trimmed() == QLatin1String("0"))
            return fehler(s.ed_kunde, QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
        if (!CheckKundeEingabe(ed_firma, s.ed_kunde, 0, s.ed_kunde) ||
            !CheckKundeEingabe(ed_firma, s.ed_rechnungsempfaenger, 0, s.ed_rechnungsempfaenger))
            return;
    }
    TErfassungsTabelle* t = Tabelle(baAngebot);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));

    TVorlagenZiel ziel;
    ziel.Tabelle = t;
    ziel.KopfOk = [this, &s] {
        // The page's header confirmation; the positions open only when it accepted the header.
        if (!s.KopfOk) {
            NichtVerfuegbar();
            return false;
        }
        s.KopfOk();
        return s.pnl_details->isEnabled();
    };
    ziel.Kopf = [this, &s](const QString& vorlagentitel, const QString& kopftext, const QString& fusstext, const QString& angebotstitel) {
        ed_vorlagentitel->setText(vorlagentitel);
        if (auto* k = findChild<QTextEdit*>(QStringLiteral("re_kopftext_an")))
            k->setPlainText(kopftext);
        if (auto* f = findChild<QTextEdit*>(QStringLiteral("re_fusstext_an")))
            f->setPlainText(fusstext);
        QLineEdit* titel = s.sw_einmalkunde->isChecked() ? ed_angebotstitel_eku : ed_angebotstitel;
        if (titel->text().trimmed().isEmpty())
            titel->setText(angebotstitel);
    };
    ziel.FokusArtikel = [&s] { s.ed_artikel->setFocus(); };
    auto* picker = new Tfrm_vorlagenauswahl(ziel, this);
    picker->exec();

    // The template's prices are those of the day it was saved: the customer's current ones are offered.
    if (!t->Active() || t->IsEmpty())
        return;
    const int kunde = PreisKunde(einmalkunde, s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(), Session().StatistikAufRechnungsempfaenger);
    const QList<TVorlagenZeile> zeilen = LeseVorlagenZeilen();
    const QList<TVorlagenPreis> abweichend = VorlagenPreiseAbgleichen(zeilen, kunde, QDateTime(s.ed_datum->date(), QTime(0, 0)));
    if (abweichend.isEmpty() || !AskYesNo(VorlagenPreisFrage(abweichend.size())))
        return;
    const TDataSet::TPosition pos = t->Position();
    for (const TVorlagenPreis& p : abweichend) {
        t->MoveTo(p.Zeile);
        t->Edit();
        t->SetValue(QStringLiteral("Preis"), p.NeuerPreis);
        t->SetValue(QStringLiteral("Rabatt"), p.NeuerRabatt);
        t->SetValue(QStringLiteral("Info"), p.NeueInfo);
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAngebot, t->AsFloat(QStringLiteral("Menge")), p.NeuerPreis, p.NeuerRabatt));
        t->Post();
    }
    t->RestorePosition(pos);
}
