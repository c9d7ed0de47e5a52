#include "tills/floorplan/seite_lieferservice.h"

#include "core/secrets.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

TLieferserviceSeite::TLieferserviceSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_lieferservice"));
    auto* g = new QGridLayout(this);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Lieferservice (MergePort)")), 0, 0, 1, 2);
    rg_mergeport = new TRadioGroup(QStringLiteral("Auswahl Anbindung"),
                                   {QStringLiteral("keine"), QStringLiteral("Lieferando"), QStringLiteral("Appatini")}, this);
    rg_mergeport->setObjectName(QStringLiteral("rg_mergeport"));
    rg_mergeport->SetItemIndex(0);
    g->addWidget(rg_mergeport, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Restaurant ApiKey:"), this), 2, 0);
    ed_ApiKeyRestaurant = MakeEdit(this, "ed_ApiKeyRestaurant");
    ed_ApiKeyRestaurant->setEchoMode(QLineEdit::Password);
    ed_ApiKeyRestaurant->setMaxLength(36);
    g->addWidget(ed_ApiKeyRestaurant, 2, 1);
    connect(ed_ApiKeyRestaurant, &QLineEdit::editingFinished, this, &TLieferserviceSeite::SpeichereToken);
    cb_soundabspielen = MakeCheck(this, "cb_soundabspielen", QStringLiteral("Sound abspielen wenn Bestellung eingeht"));
    g->addWidget(cb_soundabspielen, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Anzahl Rechnungsdrucke"), this), 4, 0);
    ed_anzahl_lieferando = new QSpinBox(this);
    ed_anzahl_lieferando->setObjectName(QStringLiteral("ed_anzahl_lieferando"));
    ed_anzahl_lieferando->setRange(0, 10);
    ed_anzahl_lieferando->setValue(1);
    g->addWidget(ed_anzahl_lieferando, 4, 1);
    cb_getorders = MakeCheck(this, "cb_getorders", QStringLiteral("Bestellungen alle 60 Sekunden manuell abfragen"));
    cb_getorders->hide();
    g->addWidget(new QLabel(QStringLiteral("Server:"), this), 5, 0);
    ed_mergeporthost = MakeEdit(this, "ed_mergeporthost", kMergePortHost);
    g->addWidget(ed_mergeporthost, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Zertifizierungsstellen (Datei):"), this), 6, 0);
    ed_mergeportca = MakeEdit(this, "ed_mergeportca");
    g->addWidget(ed_mergeportca, 6, 1);
    // the hub's last message of interest, for the service: hidden until the plan's first service key
    me_test = new QPlainTextEdit(this);
    me_test->setObjectName(QStringLiteral("me_test"));
    me_test->setReadOnly(true);
    me_test->hide();
    g->addWidget(me_test, 7, 0, 1, 2);
    g->setRowStretch(8, 1);
}

void TLieferserviceSeite::LadeToken() { ed_ApiKeyRestaurant->setText(ReadSecret(kMergePortTokenKey)); }

void TLieferserviceSeite::SpeichereToken() {
    if (ed_ApiKeyRestaurant->text() != ReadSecret(kMergePortTokenKey))
        WriteSecret(kMergePortTokenKey, ed_ApiKeyRestaurant->text().trimmed());
}

QStringList TLieferserviceSeite::GespeicherteWerte() {
    return {QStringLiteral("rg_mergeport.itemIndex"),      QStringLiteral("cb_soundabspielen.checked"),
            QStringLiteral("ed_anzahl_lieferando.value"),  QStringLiteral("cb_getorders.checked"),
            QStringLiteral("ed_mergeporthost.text"),       QStringLiteral("ed_mergeportca.text")};
}
