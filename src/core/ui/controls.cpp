#include "core/ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
struct TFarbe {
    const char* name;     // the colour's symbolic name, as the rich-text colour menus show it
    const char* deutsch;  // the name the colour boxes show
    QRgb rgb;
};
// The sixteen basic colours; clAqua first as the focus colour's default. A colour box shows the German
// names and stores the colour, never its name, so colours stored before select their entries.
const TFarbe kFarben[] = {
    {"Aqua", "Türkis", 0x00FFFF},        {"Black", "Schwarz", 0x000000},    {"Maroon", "Kastanienbraun", 0x800000},
    {"Green", "Grün", 0x008000},         {"Olive", "Olivgrün", 0x808000},   {"Navy", "Marineblau", 0x000080},
    {"Purple", "Purpur", 0x800080},      {"Teal", "Blaugrün", 0x008080},    {"Gray", "Grau", 0x808080},
    {"Silver", "Silber", 0xC0C0C0},      {"Red", "Rot", 0xFF0000},          {"Lime", "Hellgrün", 0x00FF00},
    {"Yellow", "Gelb", 0xFFFF00},        {"Blue", "Blau", 0x0000FF},        {"Fuchsia", "Fuchsia", 0xFF00FF},
    {"White", "Weiß", 0xFFFFFF},
};

// Watches the key presses of one form's controls; installed on the application, since a form does not see
// the keys of its children otherwise.
constexpr const char* kBehaeltEnter = "rvBehaeltEnter";

class TEnterFilter final : public QObject {
public:
    explicit TEnterFilter(QWidget* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !m_form)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_form)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const Qt::KeyboardModifiers mods =
                key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (mods != Qt::NoModifier)
            return false;
        if (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
            widget->property(kBehaeltEnter).toBool())
            return false;
        FocusNext(widget);
        return true;
    }

    // The next control in the tab order, as Tab would reach it.
    void FocusNext(QWidget* from) {
        QWidget* start = QApplication::focusWidget();
        if (!start || start->window() != m_form)
            start = from;
        for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
            if (w->window() == m_form && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
                w->isVisibleTo(m_form) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

private:
    QPointer<QWidget> m_form;
};
} // namespace

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCurrentText(text);
    return c;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QPlainTextEdit* MakeInfo(QWidget* parent, const QString& text) {
    auto* m = new QPlainTextEdit(text, parent);
    m->setReadOnly(true);
    m->setMaximumHeight(110);
    return m;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QScrollArea* Rollbar(QWidget* inhalt, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inhalt);
    return area;
}

void EnterWechseltFeld(QWidget* form) {
    if (form)
        qApp->installEventFilter(new TEnterFilter(form));
}

void BehaeltEnter(QWidget* feld) { feld->setProperty(kBehaeltEnter, true); }

// ---------------------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        m_group->addButton(b, i);
        layout->addWidget(b);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) { Q_EMIT Click(); });
}

int TRadioGroup::ItemIndex() const { return m_group->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    QAbstractButton* b = m_group->button(index);
    if (b) {
        b->setChecked(true);
        return;
    }
    // No item: clear the choice, which an exclusive group only allows while it is switched off.
    m_group->setExclusive(false);
    for (QAbstractButton* other : m_group->buttons())
        other->setChecked(false);
    m_group->setExclusive(true);
}

QAbstractButton* TRadioGroup::Button(int index) const { return m_group->button(index); }

void TLadeListe::showPopup() {
    if (VorDemOeffnen)
        VorDemOeffnen();
    QComboBox::showPopup();
}

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    for (const TFarbe& f : kFarben) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(f.rgb));
        addItem(QIcon(swatch), QString::fromUtf8(f.deutsch), QColor(f.rgb));
    }
}

QColor TColorBox::ColorValue() const { return currentData().value<QColor>(); }

void TColorBox::SetColorValue(const QColor& color) {
    if (!color.isValid())
        return;
    for (int i = 0; i < count(); ++i)
        if (itemData(i).value<QColor>().rgb() == color.rgb()) {
            setCurrentIndex(i);
            return;
        }
    QPixmap swatch(16, 16);
    swatch.fill(color);
    addItem(QIcon(swatch), color.name(), color);
    setCurrentIndex(count() - 1);
}

// ---------------------------------------------------------------------------------------------------

namespace {
constexpr int kSpalteName = 0;
constexpr int kSpalteFirma = 1;
} // namespace

TFirmaLookup::TFirmaLookup(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(4);
    setMinimumContentsLength(5);
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Firma")});
    auto* view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setMinimumWidth(320);  // the list shows the names; the field itself only the number
    setModel(model);
    setView(view);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(kSpalteName, QHeaderView::Stretch);
    setModelColumn(kSpalteFirma);
    setEditText(QStringLiteral("-1"));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_firmen.size())
            Q_EMIT FirmaGewaehlt(m_firmen.at(index).Name_FI);
    });
}

void TFirmaLookup::SetFirmen(const QList<TFirmaEintrag>& firmen) {
    const QString text = currentText();
    m_firmen = firmen;
    auto* model = static_cast<QStandardItemModel*>(this->model());
    model->removeRows(0, model->rowCount());
    for (const TFirmaEintrag& f : firmen)
        model->appendRow({new QStandardItem(f.Name_FI), new QStandardItem(QString::number(f.Firma))});
    setCurrentIndex(-1);
    setEditText(text.isEmpty() ? QStringLiteral("-1") : text);
}

void TFirmaLookup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CheckStoredFirma(TFirmaLookup* ed_firma, QLabel* ed_firmabez) {
    if (const auto firma = ChosenFirma(ed_firma)) {
        ed_firmabez->setText(firma->Name_FI);
        return;
    }
    ed_firma->setEditText(QStringLiteral("-1"));
    ed_firmabez->setText(kKeineFirmaAusgewaehlt);
}

std::optional<TFirmaEintrag> ChosenFirma(const TFirmaLookup* ed_firma) {
    bool ok = false;
    const int nummer = ed_firma->currentText().trimmed().toInt(&ok);
    if (!ok || nummer == -1)
        return std::nullopt;
    return FindFirma(ed_firma->Firmen(), nummer);
}

QList<QPair<QString, QColor>> Grundfarben() {
    // The menus list them dark to light as the colour dialogs of the desktop do; the focus colour box keeps
    // Aqua first for its default.
    static const char* const kReihenfolge[] = {"Black", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal", "Gray",
                                               "Silver", "Red",   "Lime",   "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
    QList<QPair<QString, QColor>> farben;
    for (const char* name : kReihenfolge)
        for (const TFarbe& f : kFarben)
            if (qstrcmp(f.name, name) == 0)
                farben.append({QString::fromLatin1(f.name), QColor(f.rgb)});
    return farben;
}
