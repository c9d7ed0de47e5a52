#include "reports/frm_statistiken.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "reports/seite_artikelstatistik.h"
#include "reports/seite_kundenstatistik.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_statistiken, frm_statistiken);

Tfrm_statistiken::Tfrm_statistiken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_statistiken"));
    setWindowTitle(QStringLiteral("Statistiken"));
    setAttribute(Qt::WA_DeleteOnClose);
    frm_statistiken = this;
    m_anweisungen = std::make_unique<TAnweisungsVorrat>(MainDb());

    pc_statistiken = Named<QTabWidget>(this, "pc_statistiken");
    ts_statistiken = Named<QWidget>(pc_statistiken, "ts_statistiken");
    auto* bild = new QLabel(ts_statistiken);
    bild->setAlignment(Qt::AlignCenter);
    bild->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(128, 128));
    (new QVBoxLayout(ts_statistiken))->addWidget(bild);
    ts_artikelstatistik = new TSeiteArtikelstatistik(pc_statistiken);
    ts_kundenstatistik = new TSeiteKundenstatistik(pc_statistiken);
    pc_statistiken->addTab(ts_statistiken, QStringLiteral("Statistiken"));
    pc_statistiken->addTab(ts_artikelstatistik, QStringLiteral("Artikelstatistik"));
    pc_statistiken->addTab(ts_kundenstatistik, QStringLiteral("Kundenstatistik"));

    lbl_netto = MakeLabel(this, "lbl_netto", QStringLiteral("Umsatz usw. sind Netto, also ohne Umsatzsteuer"));
    lbl_netto->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    auto* unten = new QHBoxLayout;
    unten->addWidget(lbl_netto);
    unten->addStretch();
    unten->addWidget(btn_help);
    unten->addWidget(BitBtn1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pc_statistiken);
    root->addLayout(unten);

    // The list and both charts take a wide screen's room (the month names under the charts most of all); a
    // 1024 px screen gets the form as wide as it is.
    Anfangsgroesse(this, 1300, kBildschirmHoehe);
    fs_statistiken = new TFormStorage(this, QStringLiteral("fs_statistiken"));
    fs_statistiken->StoredProps = {QStringLiteral("cb_monate_a.checked"), QStringLiteral("cb_monate_k.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(pc_statistiken, &QTabWidget::currentChanged, this, [this] {
        if (m_gezeigt)
            pc_statistikenChange();
    });
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_statistiken::btn_helpClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_statistiken::BitBtn1Click);
}

Tfrm_statistiken::~Tfrm_statistiken() = default;

void Tfrm_statistiken::ZeigeSeite(const QString& seite) {
    if (auto* w = pc_statistiken->findChild<QWidget*>(seite, Qt::FindDirectChildrenOnly); w && pc_statistiken->indexOf(w) >= 0)
        pc_statistiken->setCurrentWidget(w);
    else if (seite == QLatin1String("ts_artikelstatistik"))
        pc_statistiken->setCurrentWidget(ts_artikelstatistik);
    else if (seite == QLatin1String("ts_kundenstatistik"))
        pc_statistiken->setCurrentWidget(ts_kundenstatistik);
}

void Tfrm_statistiken::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    RunGuarded([this] { FormShow(); });
    m_gezeigt = true;
}

void Tfrm_statistiken::FormShow() {
    const QDate heute = Date();
    for (TStatistikSeite* s : std::initializer_list<TStatistikSeite*>{ts_artikelstatistik, ts_kundenstatistik}) {
        s->Innen->setCurrentWidget(s->Uebersicht);
        s->SetzeZeitraum(heute);
    }
}

void Tfrm_statistiken::pc_statistikenChange() {
    // The currency of the charts' totals is the current firm's.
    try {
        TFirmenDaten firma;
        ReadFirmenDaten(Session().CurrentFirma, firma);
        if (firma.Gefunden)
            Session().CurrentWaehrungskuerzel = firma.Waehrungskuerzel;
    } catch (...) {
    }
}

void Tfrm_statistiken::btn_helpClick() { OpenHelpContext(pc_statistiken->currentWidget() == ts_kundenstatistik ? 210 : 130); }

void Tfrm_statistiken::BitBtn1Click() { close(); }

void RegisterStatistiken() {
    RegisterFormOpener(QStringLiteral("Tfrm_statistiken"), [](const QString& seite) {
        QPointer<Tfrm_statistiken> form = new Tfrm_statistiken();
        form->ZeigeSeite(seite);
        // an error escaping the modal run ends it quietly; the form frees itself on close
        try {
            form->exec();
        } catch (...) {
        }
        if (form)
            form->deleteLater();
    });
}
