#include "tills/restaurant/seite_g_optionen.h"

#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TGastroOptionenSeite::TGastroOptionenSeite(const QString& seite, QWidget* parent, const QStringList& eigene) : QWidget(parent) {
    setObjectName(seite);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* inhalt = new QWidget;
    m_spalte = new QVBoxLayout(inhalt);
    m_formular = new QFormLayout;
    m_spalte->addLayout(m_formular);
    aussen->addWidget(Rollbar(inhalt, this));
    for (const TGastroOption& o : GastroOptionenDerSeite(seite))
        if (!eigene.contains(o.Name))
            Zeile(o, BaueSteuerelement(o, inhalt));
    m_spalte->addStretch();
}

QWidget* TGastroOptionenSeite::BaueSteuerelement(const TGastroOption& o, QWidget* parent) {
    const QByteArray name = o.Name.toLatin1();
    QWidget* w = nullptr;
    switch (o.Art) {
    case TGastroOptionArt::Haken: w = MakeCheck(parent, name.constData(), o.Beschriftung); break;
    case TGastroOptionArt::Text: w = MakeEdit(parent, name.constData()); break;
    case TGastroOptionArt::Geheim: {
        QLineEdit* e = MakeEdit(parent, name.constData());
        e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    case TGastroOptionArt::Zahl: {
        auto* s = Named<QSpinBox>(parent, name.constData());
        s->setRange(o.Min, o.Max);
        w = s;
        break;
    }
    case TGastroOptionArt::Dezimal: {
        auto* s = Named<QDoubleSpinBox>(parent, name.constData());
        s->setDecimals(4);
        s->setRange(-1e6, 1e6);
        w = s;
        break;
    }
    case TGastroOptionArt::Liste: {
        auto* c = Named<QComboBox>(parent, name.constData());
        c->addItems(o.Eintraege);
        w = c;
        break;
    }
    case TGastroOptionArt::Auswahl: {
        QComboBox* c = MakeCombo(parent, name.constData());
        // the printer, paper and bin choosers of the slots and of the display read in German
        for (const char* art : {"cb_drucker", "cb_papier", "cb_zufuhr"})
            if (o.Name.startsWith(QLatin1String(art)))
                ZeigeDruckerwahl(c);
        w = c;
        break;
    }
    case TGastroOptionArt::Gruppe: {
        auto* g = new TRadioGroup(o.Beschriftung, o.Eintraege, parent);
        g->setObjectName(o.Name);
        w = g;
        break;
    }
    case TGastroOptionArt::Memo: w = Named<QPlainTextEdit>(parent, name.constData()); break;
    case TGastroOptionArt::Datum: {
        auto* d = Named<QDateEdit>(parent, name.constData());
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        w = d;
        break;
    }
    }
    SetzeStandard(o, w);
    w->setEnabled(o.Aktiv);
    return w;
}

void TGastroOptionenSeite::SetzeStandard(const TGastroOption& o, QWidget* w) {
    if (!w)
        return;
    if (o.Art == TGastroOptionArt::Auswahl) {
        auto* c = static_cast<QComboBox*>(w);
        if (c->findText(o.Standard.toString()) < 0)
            c->addItem(o.Standard.toString());
        c->setCurrentText(o.Standard.toString());
        return;
    }
    if (o.Art == TGastroOptionArt::Geheim) {
        static_cast<QLineEdit*>(w)->setText(o.Standard.toString());
        return;
    }
    w->setProperty(o.Eigenschaft().toLatin1().constData(), o.Standard);
}

void TGastroOptionenSeite::Zeile(const TGastroOption& o, QWidget* w) {
    const bool eigeneBeschriftung = o.Art == TGastroOptionArt::Haken || o.Art == TGastroOptionArt::Gruppe || o.Beschriftung.isEmpty();
    if (eigeneBeschriftung) {
        m_formular->addRow(w);
    } else {
        auto* beschriftung = new QLabel(o.Beschriftung, w->parentWidget());
        beschriftung->setBuddy(w);
        m_formular->addRow(beschriftung, w);
        if (!o.Sichtbar)
            beschriftung->hide();
    }
    // A hidden option keeps its row, empty while hidden, so a service key that shows it shows it in its
    // place and not over the page's first line.
    if (!o.Sichtbar)
        w->hide();
}
