#include "tills/retail/frm_groessenwahl.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/titelleiste.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_groessenwahl::Tfrm_groessenwahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_groessenwahl"));
    setWindowTitle(QStringLiteral("Größenauswahl"));
    TitelGanz(this);  // a narrow pad: the title bar would cut its title
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_layout = new QVBoxLayout(this);
    ed_artikel = MakeEdit(this, "ed_artikel");
    ed_artikel->hide();
    rg_groessenauswahl = new TRadioGroup(QString(), {}, this);
    rg_groessenauswahl->setObjectName(QStringLiteral("rg_groessenauswahl"));
    m_layout->addWidget(rg_groessenauswahl, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Größe übergeben"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addWidget(btn_uebergeben);
    knoepfe->addWidget(btn_abbrechen);
    m_layout->addLayout(knoepfe);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_groessenwahl::btn_uebergebenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_groessenwahl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_groessenwahl::FormShow() {
    const QString artikel = ed_artikel->text().trimmed();
    if (artikel.isEmpty())
        return;
    TQuery q(MainDb(), QStringLiteral("select Groessenschemas.* from Groessenschemas, Artikelstamm where Artikelstamm.Artikel = "
                                      ":partikel and Groessenschemas.ID_GS = Artikelstamm.ID_GS"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    QStringList groessen;
    if (!q.IsEmpty())
        for (int i = 1; i <= 30; ++i)
            groessen << q.AsString(QStringLiteral("Bez%1").arg(i)).trimmed();
    auto* neu = new TRadioGroup(QString(), groessen, this);
    neu->setObjectName(QStringLiteral("rg_groessenauswahl"));
    // Three columns, as the sizes are chosen by touch.
    delete neu->layout();
    auto* raster = new QGridLayout(neu);
    for (int i = 0; i < groessen.size(); ++i)
        raster->addWidget(neu->Button(i), i / 3, i % 3);
    m_layout->replaceWidget(rg_groessenauswahl, neu);
    delete rg_groessenauswahl;
    rg_groessenauswahl = neu;
}

void Tfrm_groessenwahl::btn_uebergebenClick() {
    const int index = rg_groessenauswahl->ItemIndex();
    if (index < 0) {
        ShowMessage(QStringLiteral("keine Größenauswahl getroffen!"));
        return;
    }
    if (rg_groessenauswahl->Button(index)->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine gültige größe gewählt!"));
        return;
    }
    Session().DialogChoice = index + 1;
    accept();
}
