/*
 * Empties the business data of the database, one group at a time or all groups in one run. The
 * constructor builds a row for each group from InitGruppen(), and both click handlers go the same
 * way: check the right, ask the user, delete in MainDb(), tick the done-mark and report. A refused
 * right and a failed deletion both arrive as exceptions, which the handlers catch and pass to
 * Fehler.
 */
#include "shell/frm_datenbankinitialisieren.h"

#include "core/startup.h"

#include "core/data/database.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"
#include "shell/erststart.h"
#include "shell/frm_hauptfenster.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_datenbankinitialisieren, frm_datenbankinitialisieren);

Tfrm_datenbankinitialisieren::Tfrm_datenbankinitialisieren(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_datenbankinitialisieren"));
    setWindowTitle(QStringLiteral("Datenbank initialisieren"));

    lbl_ueberschrift =
        new QLabel(QStringLiteral("Hier können sie die Datenbank für einen Neuanfang initialisieren."), this);
    lbl_ueberschrift->setObjectName(QStringLiteral("lbl_ueberschrift"));
    QFont f = lbl_ueberschrift->font();
    f.setBold(true);
    lbl_ueberschrift->setFont(f);
    lbl_warnung = new QLabel(QStringLiteral("Achtung: Sämtliche Daten der Gruppen 1 bis 6 werden gelöscht!\n"
                                            "Machen Sie vorher unbedingt eine Datensicherung."),
                             this);
    lbl_warnung->setObjectName(QStringLiteral("lbl_warnung"));
    lbl_warnung->setStyleSheet(QStringLiteral("color: red;"));
    lbl_hinweis = new QLabel(QStringLiteral("Kundengruppen, Länder und Artikelgruppen müssen danach von Hand "
                                            "angepasst werden."),
                             this);
    lbl_hinweis->setObjectName(QStringLiteral("lbl_hinweis"));
    lbl_hinweis->setWordWrap(true);

    auto* grid = new QGridLayout;
    // Group numbers count from 1, the arrays from 0: i = 0 builds "btn_gruppe1" and its click
    // calls GruppeClick(1). The arrays hold six entries, so InitialisierungsGruppen must not
    // exceed 6, and InitGruppen() needs an entry for each number.
    for (int i = 0; i < InitialisierungsGruppen; ++i) {
        const TInitGruppe& g = InitGruppen().at(i);
        const QString n = QString::number(i + 1);
        btn_gruppe[i] = new QPushButton(g.Button, this);
        btn_gruppe[i]->setObjectName(QStringLiteral("btn_gruppe") + n);
        cb_gruppe[i] = new QCheckBox(this);
        cb_gruppe[i]->setObjectName(QStringLiteral("cb_gruppe") + n);
        // A done-mark reports what ran; the user does not tick it.
        cb_gruppe[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Mouse transparency alone would leave the box reachable with Tab and the space bar;
        // without focus the keyboard cannot tick it either.
        cb_gruppe[i]->setFocusPolicy(Qt::NoFocus);
        lbl_gruppe[i] = new QLabel(g.Beschreibung, this);
        lbl_gruppe[i]->setObjectName(QStringLiteral("lbl_gruppe") + n);
        grid->addWidget(btn_gruppe[i], i, 0);
        grid->addWidget(cb_gruppe[i], i, 1);
        grid->addWidget(lbl_gruppe[i], i, 2);
        // A constant of its own for each pass, captured by value, so every button keeps its own
        // number after the loop.
        const int gruppe = i + 1;
        connect(btn_gruppe[i], &QPushButton::clicked, this, [this, gruppe] { GruppeClick(gruppe); });
    }

    btn_initialisieren = new QPushButton(QStringLiteral("Alle Daten löschen"), this);
    btn_initialisieren->setObjectName(QStringLiteral("btn_initialisieren"));
    btn_schliessen = new QPushButton(QStringLiteral("Schliessen"), this);
    btn_schliessen->setObjectName(QStringLiteral("btn_schliessen"));
    connect(btn_initialisieren, &QPushButton::clicked, this, &Tfrm_datenbankinitialisieren::btn_initialisierenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_initialisieren);
    buttons->addStretch();
    buttons->addWidget(btn_schliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_ueberschrift);
    layout->addWidget(lbl_warnung);
    layout->addLayout(grid);
    layout->addWidget(lbl_hinweis);
    layout->addLayout(buttons);

    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// The exception must come in by reference: the dynamic_cast looks at its real type, which a copy
// as std::exception would have lost.
void Tfrm_datenbankinitialisieren::Fehler(const std::exception& e) {
    // A refused right is a plain message; a database error goes where every uncaught error goes.
    if (dynamic_cast<const ETestException*>(&e))
        ShowMessage(ExceptionMessage(e));
    else
        HandleApplicationError(e);
}

void Tfrm_datenbankinitialisieren::GruppeClick(int gruppe) {
    try {
        // Comes before the question, so a user without the right is not asked first; the exception
        // skips both the question and the deletion.
        PruefeLoeschrecht();
        const TInitGruppe& g = InitGruppen().at(gruppe - 1);
        if (MessageDlg(g.Frage, mtConfirmation, mbYesNo) != mrYes)
            return;
        InitialisiereGruppe(MainDb(), gruppe);
        // Reached only when InitialisiereGruppe returned without an exception, so a failed run
        // sets no mark. Nothing here clears a mark again; it stays for the life of the form.
        cb_gruppe[gruppe - 1]->setChecked(true);
        ShowMessage(g.Erledigt);
    } catch (const std::exception& e) {
        Fehler(e);
    }
}

void Tfrm_datenbankinitialisieren::btn_initialisierenClick() {
    try {
        PruefeLoeschrecht();
        if (MessageDlg(QStringLiteral("Sämtliche oben angeführte Daten wirklich löschen?"), mtConfirmation, mbYesNo) !=
            mrYes)
            return;
        // The callback gets the group number from 1, so group 6 ticks index 5. Marks set before an
        // error stay ticked, while the closing message is skipped.
        InitialisiereAlles(MainDb(), [this](int gruppe) { cb_gruppe[gruppe - 1]->setChecked(true); });
        ShowMessage(QStringLiteral("Datenbank wurde für Neuanfang initialisiert"));
    } catch (const std::exception& e) {
        Fehler(e);
    }
}
