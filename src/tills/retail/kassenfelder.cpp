/*
 * Supplies the parts the till's pages are put together from: a read-only amount field, a delegate
 * that formats grid columns by number, the set-up of a receipt list and a builder for settings
 * pages. The receipt list joins model, grid and delegate by column index, so its columns, width
 * samples and formats have to stay in step. The builder creates each control under the page and
 * passes it through Zeile, which decides whether it gets a row in the form layout.
 */
#include "tills/retail/kassenfelder.h"

#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/zahlungsarten.h"
#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"
#include "tills/retail/kassengrid.h"
#include "tills/fiscal/abrechnungslisten.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <cmath>

TBetragsFeld::TBetragsFeld(QWidget* parent, const char* name) : QLineEdit(parent) {
    setObjectName(QString::fromLatin1(name));
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    // Shows the formatted zero at once; otherwise the field would stay blank until a first value
    // or format arrives.
    Zeigen();
}

void TBetragsFeld::SetWert(double wert) {
    m_wert = wert;
    Zeigen();
}

void TBetragsFeld::SetAnzeigeformat(const QString& format) {
    m_format = format;
    Zeigen();
}

void TBetragsFeld::Zeigen() { setText(FormatFloat(m_format, m_wert)); }

namespace {
// More than whole hundredths: 2.375 kg, not 2.37 or 3 pieces.
bool MengeMitDreiStellen(double menge) {
    // 2.375 gives 237.5, half a unit away from a whole number, so true; 2.37 gives 237 apart from
    // binary rounding noise, which the tolerance of 1e-6 absorbs.
    const double hundertstel = menge * 100;
    return std::abs(hundertstel - std::round(hundertstel)) > 1e-6;
}
} // namespace

QString TSpaltenFormate::displayText(const QVariant& value, const QLocale& locale) const {
    const QString format = m_formate.value(m_spalte);
    bool zahl = false;
    const double v = value.toDouble(&zahl);
    // The type is tested as well because a text such as "0815" converts to a number too and would
    // lose its leading zero in a number format.
    if (format.isEmpty() || !zahl || value.typeId() == QMetaType::QString)
        return TZellenFormat::displayText(value, locale);
    // Only columns entered through SetzeMengen come in here; an amount of 2.375 in another column
    // keeps that column's format.
    if (m_mengen.contains(m_spalte) && MengeMitDreiStellen(v))
        return FormatFloat(QStringLiteral(",0.000;-,0.000"), v, locale);
    return FormatFloat(format, v, locale);
}

// Takes the same path as painting, through initStyleOption, which also sets the column that
// displayText depends on.
QString TSpaltenFormate::Zellentext(const QModelIndex& index) const {
    QStyleOptionViewItem o;
    initStyleOption(&o, index);
    return o.text;
}

void TSpaltenFormate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Has to be noted before the base builds the text: displayText gets the value and the locale
    // but no index, and would otherwise format with the column of the cell handled before.
    m_spalte = index.column();
    TZellenFormat::initStyleOption(option, index);
    // Set after the base call, so that the base cannot replace the alignment again.
    if (m_formate.contains(index.column()))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void KassenBelegliste(TSqlWindowModel* model, TKassenGrid* grid, bool gastro) {
    QList<TSqlWindowModel::TSpalte> spalten = {{QStringLiteral("Barverkauf_nr"), QStringLiteral("BON-Nr.")}};
    QStringList muster = {kNummernmuster};
    if (gastro) {
        spalten.append(TSqlWindowModel::TSpalte{QStringLiteral("Tischnummer"), QStringLiteral("TNr")});
        muster << QStringLiteral("9999");
    }
    // Worked out before the remaining columns are added: Erfassung and Kunde come in between, so
    // the payment column is 1 + 2 = 3, or 2 + 2 = 4 with the table column. Kunde is then one to
    // the left and the amount one to the right.
    const int zahlungsart = static_cast<int>(spalten.size()) + 2;
    QString laengste;
    // The longest payment text by character count becomes the width sample of its column, so no
    // row has to be read to measure it.
    for (int art = 0; art <= 6; ++art)
        if (ArtZahlungText(art).size() > laengste.size())
            laengste = ArtZahlungText(art);
    spalten.append(TSqlWindowModel::TSpalte{QStringLiteral("Erfassung"), QString()});
    spalten.append(TSqlWindowModel::TSpalte{QStringLiteral("Kunde"), QString()});
    spalten.append(TSqlWindowModel::TSpalte{QStringLiteral("Zahlungsart"), QStringLiteral("Zahlungsart")});
    spalten.append(TSqlWindowModel::TSpalte{QStringLiteral("BarBetragGesamt"), QStringLiteral("Betrag")});
    // One sample for each column appended above, in the same order; the empty one belongs to
    // Kunde, which is hidden below.
    muster << kZeitmuster << QString() << laengste << kBetragsmuster;
    model->SetSpalten(spalten);
    // KundeBruttoNetto is no column of the list, but the role function below reads it for the row
    // colour.
    model->SetZusatzfelder(gastro ? QStringList{QStringLiteral("Periode_bv"), QStringLiteral("KundeBruttoNetto"), QStringLiteral("SatzTyp")}
                                  : QStringList{QStringLiteral("KundeBruttoNetto"), QStringLiteral("Periode_bv")});
    // The column index is captured by value, because the function is called long after this one
    // has returned.
    model->Rollen = [zahlungsart](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (role == Qt::DisplayRole && column == zahlungsart)
            return ArtZahlungText(m.Value(row, QStringLiteral("Zahlungsart")).toInt());
        if (role == Qt::BackgroundRole && m.Value(row, QStringLiteral("KundeBruttoNetto")).toInt() == 1)
            return QColor(Qt::yellow);
        return {};
    };
    // The model goes in first: a column can be hidden only once the grid has it, and
    // SetSpaltenMuster follows the model's resets only if there is a model.
    grid->SetFenster(model);
    // The grid is made the parent because setItemDelegate does not take ownership.
    auto* formate = new TSpaltenFormate(grid);
    formate->Setze(zahlungsart + 1, QStringLiteral(",0.00;-,0.00"));
    grid->setItemDelegate(formate);
    grid->setColumnHidden(zahlungsart - 1, true);
    grid->SetSpaltenMuster(muster);
    grid->SortierenErlaubt = [zahlungsart](int column) {
        if (column != zahlungsart)
            return true;
        ShowMessage(kNichtSortierbar);
        return false;
    };
}

// The layout installs itself on the page, which must not have one yet. Page and Qt parents own
// everything created, so the builder itself may go away once the page is built.
TSeitenAufbau::TSeitenAufbau(QWidget* seite) : m_seite(seite), m_form(new QFormLayout(seite)) {}

template <class W>
W* TSeitenAufbau::Zeile(W* w, const QString& caption, bool versteckt) {
    // A hidden control gets no row, hence no label and no gap, but as a named child of the page it
    // is still found by findChild and so keeps its stored setting.
    if (versteckt) {
        w->hide();
        return w;
    }
    if (caption.isEmpty())
        m_form->addRow(w);
    else
        m_form->addRow(caption, w);
    return w;
}

QCheckBox* TSeitenAufbau::Check(const char* name, const QString& caption, bool versteckt) {
    return Zeile(MakeCheck(m_seite, name, caption), QString(), versteckt);
}

QCheckBox* TSeitenAufbau::Schalter(const char* name, const QString& caption) {
    QCheckBox* c = MakeCheck(m_seite, name, caption);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    return Zeile(c, QString(), false);
}

QLineEdit* TSeitenAufbau::Edit(const char* name, const QString& caption, int laenge, bool versteckt) {
    QLineEdit* e = MakeEdit(m_seite, name);
    // A length of 0 leaves Qt's own limit in place.
    if (laenge > 0)
        e->setMaxLength(laenge);
    return Zeile(e, caption, versteckt);
}

QLineEdit* TSeitenAufbau::Geheim(const char* name, const QString& caption) {
    QLineEdit* e = MakeEdit(m_seite, name);
    e->setEchoMode(QLineEdit::Password);
    return Zeile(e, caption, false);
}

QComboBox* TSeitenAufbau::Liste(const char* name, const QString& caption, const QStringList& eintraege, bool versteckt) {
    auto* c = Named<QComboBox>(m_seite, name);
    c->addItems(eintraege);
    return Zeile(c, caption, versteckt);
}

QComboBox* TSeitenAufbau::Auswahl(const char* name, const QString& caption) {
    QComboBox* c = MakeCombo(m_seite, name);
    ZeigeDruckerwahl(c);
    return Zeile(c, caption, false);
}

QSpinBox* TSeitenAufbau::Zahl(const char* name, const QString& caption, int min, int max, bool versteckt) {
    auto* s = Named<QSpinBox>(m_seite, name);
    // A stored value outside the range is clamped when it is put into the control and is then read
    // back clamped.
    s->setRange(min, max);
    return Zeile(s, caption, versteckt);
}

QDoubleSpinBox* TSeitenAufbau::Dezimal(const char* name, const QString& caption, int nachkomma) {
    auto* s = Named<QDoubleSpinBox>(m_seite, name);
    s->setDecimals(nachkomma);
    // Replaces Qt's default maximum of 99.99; negative values are clamped to 0.
    s->setRange(0, 1000000);
    return Zeile(s, caption, false);
}

TRadioGroup* TSeitenAufbau::Gruppe(const char* name, const QString& caption, const QStringList& eintraege) {
    // The group draws its caption itself, so its row gets none.
    auto* g = new TRadioGroup(caption, eintraege, m_seite);
    g->setObjectName(QString::fromLatin1(name));
    return Zeile(g, QString(), false);
}

QSlider* TSeitenAufbau::Regler(const char* name, const QString& caption, int min, int max) {
    auto* s = Named<QSlider>(m_seite, name, Qt::Horizontal);
    s->setRange(min, max);
    return Zeile(s, caption, false);
}

QPlainTextEdit* TSeitenAufbau::Memo(const char* name, const QString& caption, bool versteckt) {
    auto* m = Named<QPlainTextEdit>(m_seite, name);
    m->setMaximumHeight(90);
    return Zeile(m, caption, versteckt);
}

QTimeEdit* TSeitenAufbau::Zeit(const char* name, const QString& caption) {
    auto* t = Named<QTimeEdit>(m_seite, name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return Zeile(t, caption, false);
}

QDateEdit* TSeitenAufbau::Datum(const char* name, const QString& caption) {
    auto* d = Named<QDateEdit>(m_seite, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return Zeile(d, caption, false);
}

QLabel* TSeitenAufbau::Anzeige(const char* name, const QString& caption, const QString& text) {
    return Zeile(MakeLabel(m_seite, name, text), caption, false);
}

QPushButton* TSeitenAufbau::Knopf(const char* name, const QString& caption) { return Zeile(MakeButton(m_seite, name, caption), QString(), false); }

QStringList ComPorts(const QString& vorsatz, const QString& nachsatz) {
    QStringList ports;
    for (int i = 1; i <= 20; ++i)
        ports << vorsatz + QString::number(i) + nachsatz;
    return ports;
}
