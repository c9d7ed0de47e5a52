#include "tills/retail/frm_seriennummerwahl.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/retail/frm_tastatur.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_seriennummerwahl, frm_seriennummerwahl);

Tfrm_seriennummerwahl::Tfrm_seriennummerwahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_seriennummerwahl"));
    setWindowTitle(QStringLiteral("Seriennummer Auswahl"));
    auto* v = new QVBoxLayout(this);
    ed_artikel = MakeEdit(this, "ed_artikel");
    ed_artikel->hide();
    lbl_artikel = MakeLabel(this, "lbl_artikel", QString());
    v->addWidget(lbl_artikel);
    auto* suche = new QHBoxLayout;
    ed_seriennummerfinden = MakeEdit(this, "ed_seriennummerfinden");
    btn_alle = MakeButton(this, "btn_alle", QStringLiteral("Alle"));
    btn_tastatur = MakeButton(this, "btn_tastatur", QStringLiteral("Tastatur"));
    suche->addWidget(ed_seriennummerfinden, 1);
    suche->addWidget(btn_alle);
    suche->addWidget(btn_tastatur);
    v->addLayout(suche);
    qry_seriennummern = new TDataSet(QSqlDatabase(), QStringLiteral("select Seriennummer, Datum from Seriennummern where "
                                                                    "Artikel = :pArtikel order by Datum desc"),
                                     this);
    qry_seriennummern->setObjectName(QStringLiteral("qry_seriennummern"));
    gr_seriennummern = Named<QTableView>(this, "gr_seriennummern");
    gr_seriennummern->setModel(qry_seriennummern);
    gr_seriennummern->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_seriennummern->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_seriennummern->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(gr_seriennummern, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("S E R I E N N U M M E R    ü b e r g e b e n"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebergeben, 1);
    knoepfe->addWidget(btn_schliessen);
    v->addLayout(knoepfe);

    connect(ed_seriennummerfinden, &QLineEdit::textChanged, this, &Tfrm_seriennummerwahl::ed_seriennummerfindenChange);
    connect(btn_alle, &QPushButton::clicked, this, &Tfrm_seriennummerwahl::btn_alleClick);
    connect(btn_tastatur, &QPushButton::clicked, this, &Tfrm_seriennummerwahl::btn_tastaturClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_seriennummerwahl::btn_uebergebenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(gr_seriennummern->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_seriennummerwahl::gr_seriennummernTitleClick);
    connect(qry_seriennummern, &TDataSet::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            gr_seriennummern->selectRow(row);
    });
    connect(gr_seriennummern, &QTableView::clicked, this, [this](const QModelIndex& i) { qry_seriennummern->MoveTo(i.row()); });
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_seriennummerwahl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_seriennummerwahl::FormShow() {
    Session().SelectedCode.clear();
    qry_seriennummern->Close();
    qry_seriennummern->SetDatabase(MainDb());
    qry_seriennummern->Param(QStringLiteral("pArtikel"), ed_artikel->text());
    qry_seriennummern->Open();
    ed_seriennummerfinden->setFocus();
}

void Tfrm_seriennummerwahl::FormClose() {
    qry_seriennummern->Close();
    ed_seriennummerfinden->clear();
    ed_artikel->clear();
    lbl_artikel->clear();
}

void Tfrm_seriennummerwahl::done(int result) {
    FormClose();
    QDialog::done(result);
}

void Tfrm_seriennummerwahl::ed_seriennummerfindenChange() {
    if (!qry_seriennummern->Active())
        return;
    // The first row whose serial number begins with the typed text.
    const QString text = ed_seriennummerfinden->text();
    for (int i = 0; i < qry_seriennummern->RecordCount(); ++i) {
        qry_seriennummern->MoveTo(i);
        if (qry_seriennummern->AsString(QStringLiteral("Seriennummer")).startsWith(text, Qt::CaseInsensitive))
            return;
    }
}

void Tfrm_seriennummerwahl::btn_alleClick() {
    ed_seriennummerfinden->clear();
    if (qry_seriennummern->Active())
        qry_seriennummern->First();
}

void Tfrm_seriennummerwahl::btn_uebergebenClick() {
    if (!qry_seriennummern->Active() || qry_seriennummern->IsEmpty())
        return;
    Session().SelectedCode = qry_seriennummern->AsString(QStringLiteral("Seriennummer"));
    accept();
}

void Tfrm_seriennummerwahl::gr_seriennummernTitleClick(int spalte) {
    if (!qry_seriennummern->Active())
        return;
    const QStringList felder = qry_seriennummern->FieldNames();
    if (spalte >= 0 && spalte < felder.size())
        qry_seriennummern->TitleClick(felder.at(spalte));
}

void Tfrm_seriennummerwahl::btn_tastaturClick() {
    Session().KeyboardText = QStringLiteral("-1");
    Tfrm_tastatur tastatur(this);
    tastatur.exec();
    if (Session().KeyboardText != QLatin1String("-1"))
        ed_seriennummerfinden->setText(Session().KeyboardText);
}
