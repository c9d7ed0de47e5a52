#include "purchasing/frm_lagerorte.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "purchasing/barcoderegeln.h"
#include "purchasing/lagerartikelteile.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_lagerorte, frm_lagerorte);

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }
QString Zahl(double wert) { return QLocale().toString(wert, 'g', 12); }
constexpr int kSeite = 100;  // the shortfall marks are read for this many rows at once
} // namespace

Tfrm_lagerorte::Tfrm_lagerorte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_lagerorte"));
    setWindowTitle(QStringLiteral("Lagerverwaltung"));
    setAttribute(Qt::WA_DeleteOnClose);
    Anfangsgroesse(this, 1100, kBildschirmHoehe);
    frm_lagerorte = this;

    cb_lageraktivieren = MakeCheck(this, "cb_lageraktivieren", QStringLiteral("mehrere Lagerorte verwalten."));
    cb_groessenanzeigen = MakeCheck(this, "cb_groessenanzeigen", QStringLiteral("Grössen anzeigen"));
    cb_lagerSynchronisieren = MakeCheck(this, "cb_lagerSynchronisieren", QStringLiteral("aut. bei Programmstart usw. synch."));
    pc = Named<QTabWidget>(this, "pc");
    ts_artikellagerorte = new QWidget;
    ts_artikellagerorte->setObjectName(QStringLiteral("ts_artikellagerorte"));
    ts_lagerorte = new QWidget;
    ts_lagerorte->setObjectName(QStringLiteral("ts_lagerorte"));
    pc->addTab(ts_artikellagerorte, QStringLiteral("Artikel-Lagerbestand"));
    pc->addTab(ts_lagerorte, QStringLiteral("Lagerorte"));

    qry_artikel = MacheLagerArtikelFenster(this, true);
    qry_artikel->Rollen = [this](const TSqlWindowModel&, int row, int column, int role) { return Rolle(row, column, role); };
    gr_lagerstamm = Named<TFensterGrid>(ts_artikellagerorte, "gr_lagerstamm");
    gr_lagerstamm->SetFenster(qry_artikel);
    SpaltenNachInhalt(gr_lagerstamm);  // the article's name whole, not cut to the width of a price
    pnl_filter = new TArtikelFilterPanel(ts_artikellagerorte, qry_artikel, gr_lagerstamm);
    gr_lagerorte = Named<QTableWidget>(ts_artikellagerorte, "gr_lagerorte");
    gr_lagerorte->setColumnCount(kGroesse1 + 30);
    GroessenTitel(QStringList());
    SpaltenNachInhalt(gr_lagerorte);
    auto* artikelSeite = new QVBoxLayout(ts_artikellagerorte);
    artikelSeite->addWidget(pnl_filter);
    artikelSeite->addWidget(gr_lagerstamm, 2);
    artikelSeite->addWidget(gr_lagerorte, 1);
    auto* legende = MakeLabel(ts_artikellagerorte, "lbl_legende", QStringLiteral("Mindestbestandsunterschreitungen"));
    legende->setStyleSheet(QStringLiteral("background-color: yellow;"));
    artikelSeite->addWidget(legende);

    tbl_lagerorte = Named<QTableWidget>(ts_lagerorte, "tbl_lagerorte");
    tbl_lagerorte->setColumnCount(2);
    tbl_lagerorte->setHorizontalHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Lagerort")});
    tbl_lagerorte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_lagerorte->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_lagerorte->horizontalHeader()->setStretchLastSection(true);
    ed_nummer = MakeEdit(ts_lagerorte, "ed_nummer");
    ed_name = MakeEdit(ts_lagerorte, "ed_name");
    ed_name->setMaxLength(50);
    btn_neu = MakeButton(ts_lagerorte, "btn_neu", QStringLiteral("neues Lager"));
    btn_uebernehmen = MakeButton(ts_lagerorte, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_loeschen = MakeButton(ts_lagerorte, "btn_loeschen", QStringLiteral("Lager löschen"));
    btn_cancel = MakeButton(ts_lagerorte, "btn_cancel", QStringLiteral("Abbrechen"));
    auto* lagerSeite = new QVBoxLayout(ts_lagerorte);
    lagerSeite->addWidget(tbl_lagerorte, 1);
    auto* felder = new QHBoxLayout;
    felder->addWidget(MakeLabel(ts_lagerorte, "lbl_nummer", QStringLiteral("Lagerort Nr.:")));
    felder->addWidget(ed_nummer);
    felder->addWidget(MakeLabel(ts_lagerorte, "lbl_name", QStringLiteral("Bezeichnung")));
    felder->addWidget(ed_name, 1);
    lagerSeite->addLayout(felder);
    auto* lagerKnoepfe = new QHBoxLayout;
    for (QPushButton* b : {btn_neu, btn_uebernehmen, btn_loeschen, btn_cancel})
        lagerKnoepfe->addWidget(b);
    lagerSeite->addLayout(lagerKnoepfe);

    btn_refresh = MakeButton(this, "btn_refresh", QStringLiteral("Lagerbestand synchronisieren"));
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("Hilfe"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    auto* root = new QVBoxLayout(this);
    auto* schalter = new QHBoxLayout;
    schalter->addWidget(cb_lageraktivieren);
    schalter->addWidget(MakeLabel(this, "lbl_warnung",
                                  QStringLiteral("Wichtig:Dieses Hakerl nur aktivieren wenn sie  mehrere Lagerorte (mehr als einen) verwalten wollen. \n"
                                                 "Es werden bestehende Lagerbestände die im Artikelstamm hinterlegt sind erstmalig auf 0 gesetzt!")),
                       1);
    root->addLayout(schalter);
    root->addWidget(pc, 1);
    auto* fuss = new QHBoxLayout;
    fuss->addWidget(cb_groessenanzeigen);
    fuss->addWidget(cb_lagerSynchronisieren);
    fuss->addStretch();
    fuss->addWidget(btn_refresh);
    fuss->addWidget(SpeedButton1);
    fuss->addWidget(btn_close);
    root->addLayout(fuss);

    connect(cb_lageraktivieren, &QCheckBox::clicked, this, [](bool an) { Session().LagerorteAktiv = an; });
    connect(cb_groessenanzeigen, &QCheckBox::clicked, this, [this] { cb_groessenanzeigenClick(); });
    connect(gr_lagerstamm, &TFensterGrid::ZeileGewechselt, this, [this] { RunGuarded([this] { LagerstammLaden(); }); });
    connect(gr_lagerorte, &QTableWidget::cellChanged, this, [this](int r, int c) { RunGuarded([this, r, c] { LagerstammGeaendert(r, c); }); });
    connect(tbl_lagerorte, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_laedt || row < 0)
            return;
        ed_nummer->setText(tbl_lagerorte->item(row, 0)->text());
        ed_name->setText(tbl_lagerorte->item(row, 1)->text());
        m_bearbeitet = tbl_lagerorte->item(row, 0)->text().toInt();
    });
    connect(btn_neu, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_neuClick(); }); });
    connect(btn_uebernehmen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_uebernehmenClick(); }); });
    connect(btn_loeschen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_loeschenClick(); }); });
    connect(btn_cancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_cancelClick(); }); });
    connect(btn_refresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_refreshClick(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [] { OpenHelpContext(610); });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(pc, &QTabWidget::currentChanged, this, [this] {
        RunGuarded([this] {
            m_gelb.clear();
            gr_lagerstamm->Aktualisieren(gr_lagerstamm->CurrentKey());
            LagerstammLaden();
        });
    });

    auto* fs = new TFormStorage(this, QStringLiteral("fs_lagerorte"));
    fs->StoredProps = {QStringLiteral("cb_lageraktivieren.checked"), QStringLiteral("cb_groessenanzeigen.checked"),
                       QStringLiteral("cb_lagerSynchronisieren.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_lagerorte::~Tfrm_lagerorte() = default;

void Tfrm_lagerorte::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_lagerorte::FormShow() {
    RunInTransaction(MainDb(), QStringLiteral("Lagerstamm"), [] { CleanupLagerstamm(); });
    pnl_filter->GruppenLaden();
    m_gelb.clear();
    pnl_filter->Anwenden();
    LagerorteLaden();
    pc->setCurrentWidget(ts_artikellagerorte);
    cb_groessenanzeigenClick();
    LagerstammLaden();
}

void Tfrm_lagerorte::ArtikelZeigen(const QString& artikel) {
    const int row = qry_artikel->RowOfKey({artikel});
    if (row >= 0)
        gr_lagerstamm->SelectRow(row);
}

QVariant Tfrm_lagerorte::Rolle(int row, int column, int role) {
    Q_UNUSED(column);
    if (role != Qt::BackgroundRole)
        return {};
    const QString artikel = qry_artikel->Value(row, F("Artikel")).toString();
    if (!m_gelb.contains(artikel)) {
        // One statement for the page around the row instead of one per row.
        const int von = row - row % kSeite;
        QStringList seite;
        for (int r = von; r < std::min(von + kSeite, qry_artikel->RowCount()); ++r)
            seite << qry_artikel->Value(r, F("Artikel")).toString();
        QSet<QString> kurz;
        try {
            kurz = ArtikelMitUnterschreitung(seite);
        } catch (const EFehler&) {
            // A mark that cannot be read leaves the row uncoloured.
        }
        for (const QString& a : seite)
            m_gelb.insert(a, kurz.contains(a));
    }
    return m_gelb.value(artikel) ? QVariant(QColor(Qt::yellow)) : QVariant();
}

void Tfrm_lagerorte::GroessenTitel(const QStringList& bez) {
    // The size columns carry the captions of the article's size scheme; a slot without one its number.
    QStringList titel{QStringLiteral("Lagerort"), QStringLiteral("Lagerbestand"), QStringLiteral("Mindestbestand")};
    for (int k = 1; k <= 30; ++k) {
        const QString b = k <= bez.size() ? bez[k - 1].trimmed() : QString();
        titel << (b.isEmpty() ? QString::number(k) : b);
    }
    gr_lagerorte->setHorizontalHeaderLabels(titel);
}

void Tfrm_lagerorte::LagerstammLaden() {
    m_laedt = true;
    QSignalBlocker sperre(gr_lagerorte);
    gr_lagerorte->setRowCount(0);
    const int row = gr_lagerstamm->CurrentRow();
    GroessenTitel(row >= 0 ? GroessenBezeichnungen(qry_artikel->Value(row, F("ID_GS"))) : QStringList());
    if (row >= 0) {
        const QString artikel = qry_artikel->Value(row, F("Artikel")).toString();
        QString spalten;
        for (int i = 1; i <= 30; ++i)
            spalten += QStringLiteral(", L.Lager%1").arg(i);
        TQuery q(MainDb(), QStringLiteral("select L.LagerortID, O.Name_LG, L.Lagerbestand, L.Mindestbestand") + spalten +
                               QStringLiteral(" from Lagerstamm L inner join Lagerorte O on O.LagerortID = L.LagerortID"
                                              " where L.Artikel = :partikel order by L.LagerortID"));
        q.Param(QStringLiteral("partikel"), artikel).Open();
        for (int r = 0; !q.Eof(); q.Next(), ++r) {
            gr_lagerorte->insertRow(r);
            auto* lager = new QTableWidgetItem(q.AsString(QStringLiteral("Name_LG")));
            lager->setFlags(lager->flags() & ~Qt::ItemIsEditable);
            lager->setData(Qt::UserRole, q.AsInteger(QStringLiteral("LagerortID")));
            lager->setData(Qt::UserRole + 1, artikel);
            gr_lagerorte->setItem(r, kLagerort, lager);
            const double bestand = q.AsFloat(QStringLiteral("Lagerbestand"));
            const double mindest = q.AsFloat(QStringLiteral("Mindestbestand"));
            auto zahl = [&](int c, double wert) {
                auto* item = new QTableWidgetItem(Zahl(wert));
                item->setData(Qt::UserRole, wert);
                if (LagerzeileUnterschritten(mindest, bestand))
                    item->setBackground(QColor(Qt::yellow));
                gr_lagerorte->setItem(r, c, item);
            };
            zahl(kBestand, bestand);
            zahl(kMindest, mindest);
            for (int i = 0; i < 30; ++i)
                zahl(kGroesse1 + i, q.AsFloat(QStringLiteral("Lager%1").arg(i + 1)));
        }
    }
    m_laedt = false;
}

void Tfrm_lagerorte::LagerstammGeaendert(int row, int column) {
    if (m_laedt || column == kLagerort)
        return;
    auto wert = [&](int c, bool neu) {
        QTableWidgetItem* item = gr_lagerorte->item(row, c);
        return neu ? ErfassteZahl(item->text(), gr_lagerorte->horizontalHeaderItem(c)->text()) : item->data(Qt::UserRole).toDouble();
    };
    try {
        TLagerstammWerte vorher, neu;
        vorher.Lagerbestand = wert(kBestand, false);
        vorher.Mindestbestand = wert(kMindest, false);
        neu.Lagerbestand = wert(kBestand, true);
        neu.Mindestbestand = wert(kMindest, true);
        for (int i = 0; i < 30; ++i) {
            vorher.Groessen[i] = wert(kGroesse1 + i, false);
            neu.Groessen[i] = wert(kGroesse1 + i, true);
        }
        QTableWidgetItem* lager = gr_lagerorte->item(row, kLagerort);
        SpeichereLagerstamm(lager->data(Qt::UserRole).toInt(), lager->data(Qt::UserRole + 1).toString(), vorher, neu);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
    }
    m_gelb.clear();
    LagerstammLaden();
}

void Tfrm_lagerorte::LagerorteLaden() {
    m_laedt = true;
    tbl_lagerorte->setRowCount(0);
    TQuery q(MainDb(), QStringLiteral("select LagerortID, Name_LG from Lagerorte order by LagerortID"));
    q.Open();
    for (int r = 0; !q.Eof(); q.Next(), ++r) {
        tbl_lagerorte->insertRow(r);
        tbl_lagerorte->setItem(r, 0, new QTableWidgetItem(QString::number(q.AsInteger(QStringLiteral("LagerortID")))));
        tbl_lagerorte->setItem(r, 1, new QTableWidgetItem(q.AsString(QStringLiteral("Name_LG"))));
    }
    m_laedt = false;
    m_bearbeitet.reset();
    ed_nummer->clear();
    ed_name->clear();
    if (tbl_lagerorte->rowCount() > 0)
        tbl_lagerorte->setCurrentCell(0, 0);
}

void Tfrm_lagerorte::btn_neuClick() {
    m_bearbeitet.reset();
    tbl_lagerorte->clearSelection();
    // A number no store has yet, which the user may change.
    ed_nummer->setText(QString::number(FreieLagerortNummer()));
    ed_name->clear();
    ed_nummer->setFocus();
    ed_nummer->selectAll();
}

void Tfrm_lagerorte::btn_uebernehmenClick() {
    bool ok = false;
    const int nummer = ed_nummer->text().trimmed().toInt(&ok);
    if (!ok)
        return ShowMessage(QStringLiteral("Die Lagerort Nr. muss eine ganze Zahl sein!"));
    try {
        SpeichereLagerort(m_bearbeitet, TLagerort{nummer, ed_name->text().trimmed()});
    } catch (const ETestException& e) {
        return ShowMessage(e.Message());
    }
    LagerorteLaden();
    btn_neu->setFocus();
}

void Tfrm_lagerorte::btn_loeschenClick() {
    const int row = tbl_lagerorte->currentRow();
    if (row < 0)
        return;
    if (!AskYesNo(QStringLiteral("Lager wirklich löschen ?")))
        return;
    try {
        LoescheLagerort(tbl_lagerorte->item(row, 0)->text().toInt());
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
    }
    LagerorteLaden();
}

void Tfrm_lagerorte::btn_cancelClick() { LagerorteLaden(); }

void Tfrm_lagerorte::btn_refreshClick() {
    const QVariantList key = gr_lagerstamm->CurrentKey();
    LagerbestandSynchronisieren();
    m_gelb.clear();
    gr_lagerstamm->Aktualisieren(key);
    LagerstammLaden();
}

void Tfrm_lagerorte::cb_groessenanzeigenClick() {
    const bool zeigen = cb_groessenanzeigen->isChecked();
    for (int k = 0; k < 30; ++k)
        gr_lagerorte->setColumnHidden(kGroesse1 + k, !zeigen);
}

void Tfrm_lagerorte::done(int result) {
    Session().LagerorteAktiv = cb_lageraktivieren->isChecked();
    Session().LagerorteSynchron = cb_lagerSynchronisieren->isChecked();
    if (Session().LagerorteAktiv)
        RunGuarded([] { LagerbestandSynchronisieren(); });
    QDialog::done(result);
}
