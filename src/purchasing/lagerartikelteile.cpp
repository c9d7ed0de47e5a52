#include "purchasing/lagerartikelteile.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/ui/auswahltaste.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "purchasing/barcoderegeln.h"
#include "purchasing/lagerortregeln.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }
} // namespace

TArtikelFilterPanel::TArtikelFilterPanel(QWidget* parent, TSqlWindowModel* artikel, TFensterGrid* grid)
    : QWidget(parent), m_artikel(artikel), m_grid(grid) {
    setObjectName(QStringLiteral("pnl_filter"));
    ed_artikelgruppe = MakeCombo(this, "ed_artikelgruppe");
    F5OeffnetListe(ed_artikelgruppe);
    ed_artikelfinden = MakeEdit(this, "ed_artikelfinden");
    ed_bezeichnungfinden = MakeEdit(this, "ed_bezeichnungfinden");
    btn_alle = MakeButton(this, "btn_alle", QStringLiteral(" alle Artikel"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ed_artikelfinden);
    l->addWidget(ed_bezeichnungfinden);
    l->addWidget(MakeLabel(this, "lbl_filter", QStringLiteral("<-- nach Artikelnummer oder Bezeichnung filtern")));
    l->addWidget(MakeLabel(this, "lbl_gruppe", QStringLiteral("Filter Artikelgruppe")));
    l->addWidget(ed_artikelgruppe, 1);
    l->addWidget(btn_alle);
    connect(ed_artikelfinden, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { ed_artikelfindenChange(); }); });
    connect(ed_bezeichnungfinden, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { ed_bezeichnungfindenChange(); }); });
    connect(ed_artikelgruppe, qOverload<int>(&QComboBox::activated), this, [this] { RunGuarded([this] { ed_artikelgruppeCloseUp(); }); });
    connect(btn_alle, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_alleClick(); }); });
    // Entering one box empties the other: the filter follows one of them.
    ed_artikelfinden->installEventFilter(this);
    ed_bezeichnungfinden->installEventFilter(this);
}

void TArtikelFilterPanel::GruppenLaden() {
    ed_artikelgruppe->clear();
    ed_artikelgruppe->addItem(QStringLiteral("Alle Gruppen"), kAlleLagerGruppen);
    TQuery q(m_artikel->Database(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Artikelgruppe"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_artikelgruppe->addItem(q.AsString(QStringLiteral("Name_AG")), q.AsInteger(QStringLiteral("Artikelgruppe")));
    ed_artikelgruppe->setCurrentIndex(0);
}

bool TArtikelFilterPanel::AlleGruppen() const { return ed_artikelgruppe->currentData().toInt() == kAlleLagerGruppen || ed_artikelgruppe->count() == 0; }

void TArtikelFilterPanel::Anwenden() {
    QVariantMap params;
    const int gruppe = ed_artikelgruppe->count() ? ed_artikelgruppe->currentData().toInt() : kAlleLagerGruppen;
    m_artikel->SetFilter(LagerArtikelFilter(gruppe, ed_artikelfinden->text(), ed_bezeichnungfinden->text(), params), params);
    m_grid->Aktualisieren({}, 0);
}

void TArtikelFilterPanel::ed_artikelfindenChange() {
    if (!ed_bezeichnungfinden->text().isEmpty())
        ed_bezeichnungfinden->clear();
    Anwenden();
}

void TArtikelFilterPanel::ed_bezeichnungfindenChange() {
    if (!ed_artikelfinden->text().isEmpty())
        ed_artikelfinden->clear();
    Anwenden();
}

void TArtikelFilterPanel::ed_artikelgruppeCloseUp() {
    ed_artikelfinden->clear();
    ed_bezeichnungfinden->clear();
    Anwenden();
}

void TArtikelFilterPanel::btn_alleClick() {
    ed_artikelgruppe->setCurrentIndex(0);
    ed_artikelfinden->clear();
    ed_bezeichnungfinden->clear();
    Anwenden();
}

bool TArtikelFilterPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        QLineEdit* andere = watched == ed_artikelfinden ? ed_bezeichnungfinden : watched == ed_bezeichnungfinden ? ed_artikelfinden : nullptr;
        if (andere && !andere->text().isEmpty())
            andere->clear();
    }
    return QWidget::eventFilter(watched, event);
}

TSqlWindowModel* MacheLagerArtikelFenster(QObject* parent, bool mitPreisen) {
    auto* m = new TSqlWindowModel(MainDb(), parent);
    m->SetTable(F("Artikelstamm"), {F("Artikel")});
    QList<TSqlWindowModel::TSpalte> spalten{{F("Artikel"), QStringLiteral("Artikel Nr.")}, {F("Name_AR"), QStringLiteral("Bezeichnung")},
                                            {F("Lagerbestand"), QStringLiteral("Bestand")}};
    if (mitPreisen)
        spalten << TSqlWindowModel::TSpalte{F("Preis1"), QString()} << TSqlWindowModel::TSpalte{F("Preis2"), QString()}
                << TSqlWindowModel::TSpalte{F("Preis3"), QString()} << TSqlWindowModel::TSpalte{F("Einkaufspreis"), QStringLiteral("Eink.Preis")};
    m->SetSpalten(spalten);
    QStringList zusatz{F("Artikelgruppe"), F("ID_GS"), F("EANCode")};
    for (int i = 1; i <= 30; ++i)
        zusatz << QStringLiteral("Lager%1").arg(i);
    m->SetZusatzfelder(zusatz);
    QVariantMap params;
    m->SetFilter(LagerArtikelFilter(kAlleLagerGruppen, QString(), QString(), params), params);
    m->SetSort(QStringLiteral("Artikelgruppe  ASC,Artikel  ASC"));
    return m;
}

TGroessenPanel::TGroessenPanel(QWidget* parent, bool editierbar) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_groessen"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int k = 1; k <= 30; ++k) {
        auto* text = MakeLabel(this, QStringLiteral("DBText%1").arg(k).toLatin1().constData(), QString());
        text->setProperty("tag", k);
        text->installEventFilter(this);
        auto* menge = MakeEdit(this, QStringLiteral("B%1").arg(k).toLatin1().constData());
        menge->setReadOnly(!editierbar);
        menge->setMaximumWidth(64);
        connect(menge, &QLineEdit::editingFinished, this, [this, k, menge] {
            if (menge->isModified()) {
                menge->setModified(false);
                Q_EMIT MengeGeaendert(k, menge->text());
            }
        });
        const int zeile = ((k - 1) / 10) * 2;
        g->addWidget(text, zeile, (k - 1) % 10);
        g->addWidget(menge, zeile + 1, (k - 1) % 10);
        DBText << text;
        B << menge;
    }
}

QStringList GroessenBezeichnungen(const QVariant& idGs) {
    QStringList bez;
    if (!idGs.isNull() && idGs.toInt() >= 0) {
        QString spalten;
        for (int i = 1; i <= 30; ++i)
            spalten += (i > 1 ? QStringLiteral(", Bez") : QStringLiteral("Bez")) + QString::number(i);
        TQuery q(MainDb(), QStringLiteral("select ") + spalten + QStringLiteral(" from Groessenschemas where ID_GS = :pid"));
        q.Param(QStringLiteral("pid"), idGs.toInt()).Open();
        if (!q.IsEmpty())
            for (int i = 1; i <= 30; ++i)
                bez << q.AsString(QStringLiteral("Bez%1").arg(i));
    }
    return bez;
}

void TGroessenPanel::Zeigen(const QVariant& idGs, const QList<double>& mengen) {
    const QStringList bez = GroessenBezeichnungen(idGs);
    for (int i = 0; i < 30; ++i) {
        DBText[i]->setText(i < bez.size() ? bez[i] : QString());
        B[i]->setText(i < mengen.size() ? QLocale().toString(mengen[i], 'g', 12) : QString());
        B[i]->setModified(false);
    }
}

void TGroessenPanel::ZeigeZeile(const TSqlWindowModel& artikel, int row) {
    QList<double> mengen;
    if (row < 0)
        return Zeigen(QVariant(), mengen);
    for (int i = 1; i <= 30; ++i)
        mengen << artikel.Value(row, QStringLiteral("Lager%1").arg(i)).toDouble();
    Zeigen(artikel.Value(row, QStringLiteral("ID_GS")), mengen);
}

void TGroessenPanel::FarbenZuruecksetzen() {
    for (QLineEdit* b : B)
        b->setStyleSheet(QString());
}

void TGroessenPanel::Markieren(int groesse) {
    if (groesse >= 1 && groesse <= 30)
        B[groesse - 1]->setStyleSheet(QStringLiteral("background-color: #C0DCC0;"));  // clMoneyGreen
}

bool TGroessenPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant tag = watched->property("tag");
        if (tag.isValid()) {
            Q_EMIT GroesseDoppelklick(tag.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool BarcodeZuweisenMitFrage(const QString& artikel, int groesse, const QString& barcode) {
    try {
        if (WeiseBarcodeZu(artikel, groesse, barcode, false) == TZuweisung::HatBereitsCode) {
            if (AskYesNo(BarcodeBereitsFrage(groesse)))
                return false;
            WeiseBarcodeZu(artikel, groesse, barcode, true);
        }
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return false;
    }
    return true;
}
