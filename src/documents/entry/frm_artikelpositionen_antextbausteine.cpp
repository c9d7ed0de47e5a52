// The offer page's text blocks: the tab "Textbausteine" with its list of names and the rich-text editor.
#include "documents/entry/frm_artikelpositionen_antextbausteine.h"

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

TTextbausteinSeite::TTextbausteinSeite(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TTextbausteinSeite::Aufbauen() {
    QTabWidget* pc = Rahmen().Seite(baAngebot).pc;
    QWidget* tab = m_tab = pc->findChild<QWidget*>(QStringLiteral("ts_textbausteine"));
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

    connect(btn_neu, &QPushButton::clicked, this, Geschuetzt(&TTextbausteinSeite::btn_neuClick));
    connect(btn_uebernehmen, &QPushButton::clicked, this, Geschuetzt(&TTextbausteinSeite::btn_uebernehmenClick));
    connect(btn_abbrechen_an, &QPushButton::clicked, this, Geschuetzt(&TTextbausteinSeite::btn_abbrechen_anClick));
    connect(btn_loeschen, &QPushButton::clicked, this, Geschuetzt(&TTextbausteinSeite::btn_loeschenClick));
    connect(SpeedButton11, &QPushButton::clicked, this, Geschuetzt(&TTextbausteinSeite::SpeedButton11Click));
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
    connect(pc, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([this, index] { ReiterGewechselt(index); }); });
}

void TTextbausteinSeite::ReiterGewechselt(int index) {
    // A pending text-block edit is stored; one that cannot be is dropped.
    if (m_bausteineOffen) {
        if (!TextbausteinUebernehmen()) {
            m_bausteinNeu = false;
            m_bausteinGeaendert = false;
        }
        m_bausteineOffen = false;
    }
    if (Rahmen().Seite(baAngebot).pc->widget(index) == m_tab)
        LadeTextbausteine(m_bausteinAlt);
}

// ---- Text blocks -----------------------------------------------------------------------------------

void TTextbausteinSeite::LadeTextbausteine(const QString& name) {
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

void TTextbausteinSeite::tbl_textbausteineAfterScroll() {
    m_bausteinLaedt = true;
    const int r = gr_baustein->currentRow();
    m_bausteinAlt = r >= 0 && gr_baustein->item(r, 0) ? gr_baustein->item(r, 0)->text() : QString();
    m_bausteinNeu = false;
    me_textbaustein->setHtml(m_bausteinAlt.isEmpty() ? QString() : TextbausteinText(m_bausteinAlt));
    m_bausteinGeaendert = false;
    m_bausteinLaedt = false;
    frm_textbaustein->SelectionChange();
}

bool TTextbausteinSeite::TextbausteinUebernehmen(int zeile) {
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
    if (BausteineGeaendert)
        BausteineGeaendert();
    return true;
}

void TTextbausteinSeite::btn_neuClick() {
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

void TTextbausteinSeite::btn_uebernehmenClick() {
    if (!TextbausteinOffen() || (!m_bausteinNeu && !m_bausteinGeaendert))
        return;
    if (TextbausteinUebernehmen()) {
        LadeTextbausteine(m_bausteinAlt);
        btn_neu->setFocus();
    }
}

void TTextbausteinSeite::btn_abbrechen_anClick() {
    if (!TextbausteinOffen())
        return;
    LadeTextbausteine(m_bausteinNeu ? QString() : m_bausteinAlt);
}

void TTextbausteinSeite::btn_loeschenClick() {
    if (!TextbausteinOffen() || gr_baustein->rowCount() == 0 || gr_baustein->currentRow() < 0)
        return;
    if (m_bausteinNeu) {
        // A block never stored goes without a question.
        LadeTextbausteine();
        return;
    }
    if (LoescheTextbaustein(m_bausteinAlt)) {
        LadeTextbausteine();
        if (BausteineGeaendert)
            BausteineGeaendert();
    }
}

void TTextbausteinSeite::SpeedButton11Click() { OpenHelpFile(330); }

void TTextbausteinSeite::TextbausteinDerPositionBearbeiten(int row) {
    TErfassungsTabelle* t = Rahmen().Tabelle(baAngebot);
    if (!t || !t->Active() || row < 0 || row >= t->RecordCount())
        return;
    const TDataSet::TPosition pos = t->Position();
    t->MoveTo(row);
    const QString baustein = t->AsString(QStringLiteral("Baustein"));
    t->RestorePosition(pos);
    Rahmen().Seite(baAngebot).pc->setCurrentWidget(m_tab);
    LadeTextbausteine(baustein);
    me_textbaustein->setFocus();
}

