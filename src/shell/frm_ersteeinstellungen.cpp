#include "shell/frm_ersteeinstellungen.h"

#include "core/database.h"
#include "core/exceptions.h"
#include "core/formstorage.h"
#include "core/prompts.h"
#include "core/query.h"
#include "core/session.h"
#include "shell/erststart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QVBoxLayout>

Tfrm_ersteeinstellungen* frm_ersteeinstellungen = nullptr;

namespace {

QGroupBox* RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items.at(i), box);
        group->addButton(rb, i);
        layout->addWidget(rb);
    }
    group->button(0)->setChecked(true);
    return box;
}

void CloseMain() { MainDb().close(); }

void ReopenMain() {
    QSqlDatabase db = MainDb();
    if (!db.open())
        throw EDatenbankFehler(db.lastError().text());
}

} // namespace

Tfrm_ersteeinstellungen::Tfrm_ersteeinstellungen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ersteeinstellungen"));
    setWindowTitle(QStringLiteral("Erste Einstellungen"));
    CloseMainConnection = CloseMain;
    ReopenMainConnection = ReopenMain;

    QStringList laender;
    for (const TLandVorgabe& v : LandVorgaben())
        laender << v.Auswahl;
    gb_inland = RadioGroup(this, QStringLiteral("gb_inland"),
                           QStringLiteral("Eigenes Land für MwSt,Währungskürzel usw. wählen"), laender, m_inland);
    gb_verwendenals = RadioGroup(this, QStringLiteral("gb_verwendenals"), QStringLiteral("Programm verwenden als"),
                                 VerwendungTexte(), m_verwendung);

    cb_ersterstart = new QCheckBox(QStringLiteral("Erster Start"), this);
    cb_ersterstart->setObjectName(QStringLiteral("cb_ersterstart"));
    cb_ersterstart->setVisible(false);

    lbl_hinweis = new QLabel(
        QStringLiteral("Ist ihr Land nicht dabei, lesen sie bitte in der Hilfe das Kapitel ERSTE SCHRITTE."), this);
    lbl_hinweis->setObjectName(QStringLiteral("lbl_hinweis"));
    lbl_hinweis->setWordWrap(true);

    btn_uebernehmen = new QPushButton(QStringLiteral("Auswahl übernehmen"), this);
    btn_uebernehmen->setObjectName(QStringLiteral("btn_uebernehmen"));
    btn_loeschen = new QPushButton(QStringLiteral("Auswahl ignorieren und weiter"), this);
    btn_loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_ersteeinstellungen::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_ersteeinstellungen::btn_loeschenClick);

    auto* groups = new QHBoxLayout;
    groups->addWidget(gb_inland);
    groups->addWidget(gb_verwendenals);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_uebernehmen);
    buttons->addWidget(btn_loeschen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(lbl_hinweis);
    layout->addWidget(cb_ersterstart);
    layout->addLayout(buttons);

    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

int Tfrm_ersteeinstellungen::InlandIndex() const { return m_inland->checkedId(); }
void Tfrm_ersteeinstellungen::SetInlandIndex(int index) { m_inland->button(index)->setChecked(true); }
int Tfrm_ersteeinstellungen::VerwendungIndex() const { return m_verwendung->checkedId(); }
void Tfrm_ersteeinstellungen::SetVerwendungIndex(int index) { m_verwendung->button(index)->setChecked(true); }

void Tfrm_ersteeinstellungen::btn_uebernehmenClick() {
    try {
        const TErsteEinstellungen r =
            UebernimmErsteEinstellungen(InlandIndex(), static_cast<TVerwendung>(VerwendungIndex()),
                                        cb_ersterstart->isChecked(), CloseMainConnection, ReopenMainConnection);
        if (!r.Dateiwechsel.Fehler.isEmpty())
            MessageDlg(QStringLiteral("Die Datenbank für die gewählte Verwendung konnte nicht eingerichtet "
                                      "werden.\rDie bisherige Datenbank bleibt in Verwendung.\r\rFehler: ") +
                           r.Dateiwechsel.Fehler,
                       mtWarning, mbOK);
    } catch (const std::exception& e) {
        MessageDlg(ExceptionMessage(e), mtError, mbOK);
        return;
    }
    accept();
}

void Tfrm_ersteeinstellungen::btn_loeschenClick() {
    if (MessageDlg(QStringLiteral("Sie sollten unbedingt ihr Land und den Verwendungszweck auswählen!\r\r"
                                  "Wirklich ohne Auswahl fortfahren?"),
                   mtConfirmation, mbYesNo) == mrYes)
        reject();
}

bool RunFirstRunStep(QWidget* parent, const std::function<void()>& closeMain,
                     const std::function<void()>& reopenMain) {
    if (!FirstRunStepDue())
        return false;
    Tfrm_ersteeinstellungen form(parent);
    frm_ersteeinstellungen = &form;
    if (closeMain)
        form.CloseMainConnection = closeMain;
    if (reopenMain)
        form.ReopenMainConnection = reopenMain;
    form.cb_ersterstart->setChecked(true);
    form.exec();
    frm_ersteeinstellungen = nullptr;
    MarkFirstStartDone();
    return true;
}
