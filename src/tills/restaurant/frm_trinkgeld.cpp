/*
 * Offers four tip percentages and hands the chosen one to the caller through
 * Session().EnteredAmount, as a percentage and not as money. Acceptance means a value was set;
 * leaving by btn_schliessen rejects and leaves EnteredAmount as it was. The percentages live as
 * text in the fields, which are stored with the form and parsed only on a click.
 */
#include "tills/restaurant/frm_trinkgeld.h"

#include "core/paths.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"

#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

Tfrm_trinkgeld::Tfrm_trinkgeld(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_trinkgeld"));
    setWindowTitle(QStringLiteral("Trinkgeld"));
    TitelGanz(this);
    auto* raster = new QGridLayout(this);
    const double vorgaben[4] = {5, 10, 15, 20};
    for (int i = 0; i < 4; ++i) {
        // Names count from 1 while the arrays count from 0. The stored properties below use the
        // same names, so a renamed field would lose its saved percentage.
        const QByteArray feld = "ed_prozent" + QByteArray::number(i + 1);
        const QByteArray knopf = "btn_prozent" + QByteArray::number(i + 1);
        ed_prozent[i] = MakeEdit(this, feld.constData(), QLocale().toString(vorgaben[i], 'f', 1) + QStringLiteral(" %"));
        ed_prozent[i]->setReadOnly(true);
        btn_prozent[i] = MakeButton(this, knopf.constData(), QStringLiteral("→"));
        raster->addWidget(ed_prozent[i], i, 0);
        raster->addWidget(btn_prozent[i], i, 1);
        connect(btn_prozent[i], &QPushButton::clicked, this, [this, i] { btn_prozentClick(i + 1); });
    }
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("kein Trinkgeld"));
    btn_schliessen->setIcon(QIcon(ProgramPath(QStringLiteral("BilderArchiv/loeschen24.png"))));
    raster->addWidget(btn_schliessen, 4, 0, 1, 2);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // The house's own percentages, once set through the service key, come back at every opening, and the
    // dialog where the staff moved it.
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    for (int i = 1; i <= 4; ++i)
        FormStorage1->StoredProps << QStringLiteral("ed_prozent%1.text").arg(i);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// n counts from 1. With a German locale, n = 2 reads "10,0 %", drops the sign, trims the blank and
// yields 10. The constructor formats with the same QLocale default, so the decimal sign matches.
void Tfrm_trinkgeld::btn_prozentClick(int n) {
    QString text = ed_prozent[n - 1]->text();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const double wert = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return;  // an edited field that holds no number gives no tip
    Session().EnteredAmount = wert;
    accept();
}

// Nothing here locks the fields again, so they stay editable as long as this dialog object exists.
void Tfrm_trinkgeld::FreigabeTaste() {
    for (QLineEdit* e : ed_prozent)
        e->setReadOnly(false);
}

void Tfrm_trinkgeld::keyPressEvent(QKeyEvent* e) {
    // Tests only that Shift is among the modifiers, so Ctrl+Shift+F12 works too.
    if (e->key() == Qt::Key_F12 && (e->modifiers() & Qt::ShiftModifier)) {
        FreigabeTaste();
        return;
    }
    QDialog::keyPressEvent(e);
}
