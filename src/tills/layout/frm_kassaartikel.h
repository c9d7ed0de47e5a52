#pragma once

#include "tills/layout/kassenlayout.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TFormStorage;
class TGlasKnopf;

// "Kassenartikel anlegen": the till button layout editor. 60 group buttons, the favourites button and a page
// of 84 article buttons show the layout as the tills read it; the right-click menus of the group and article
// buttons change it through TKassenLayout. Every opening makes a new editor, which frees itself when it
// closes; several may be open at once, each with its own selection. The dialogs that put a group or an
// article on a button write into the editor that opened them.
class Tfrm_kassaartikel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kassaartikel(QWidget* parent = nullptr);

    QScrollArea* sb_artikel = nullptr;
    QScrollArea* sb_artikelgruppen = nullptr;
    QList<TGlasKnopf*> Gruppen;  // bg_1 .. bg_60, Tag = slot
    QList<TGlasKnopf*> Artikel;  // b_1 .. b_84, Tag = slot
    TGlasKnopf* bg_alle = nullptr;
    QLabel* bar_artikel = nullptr;
    QPlainTextEdit* me_info = nullptr;
    QCheckBox* cb_artikelbilder = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* pm_artikelgruppen = nullptr;
    QMenu* pm_artikel = nullptr;
    QAction* mnu_gruppezuordnen = nullptr;
    QAction* mnu_gruppeentfernen = nullptr;
    QAction* mnu_schaltflaecheneugr = nullptr;
    QAction* mnu_schaltflaecheweggr = nullptr;
    QAction* mnu_artikelzuordnen = nullptr;
    QAction* mnu_artikelentfernen = nullptr;
    QAction* mnu_schaltflaecheneuar = nullptr;
    QAction* mnu_schaltflaechewegar = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // The group button pressed last (0: the favourites button) and the article button pressed last. Each
    // editor keeps its own; a new editor starts on the article slot pressed last in any editor.
    int SelectedGruppenSlot = 0;
    int SelectedArtikelSlot = 0;

    TGlasKnopf* GruppenKnopf(int slot) const;  // nullptr outside 1..60
    TGlasKnopf* ArtikelKnopf(int slot) const;  // nullptr outside 1..84

    void ClearGruppen();
    void ResetGruppenFarben();
    void ClearArtikel();
    void LoadGruppen();
    void LoadArtikel(int vonGruppe, int bisGruppe, const QString& titel);
    void LoadFavoriten(const QString& titel);
    // Puts an article's caption, key and colour on a button (the article dialog's repaint of its slot).
    static void ZeigeArtikel(TGlasKnopf* knopf, const QString& text, const QString& artikel, int farbe);
    // The article dialog stored `artikel` on `slot` of the page shown: its button shows it, and a button of the
    // page that showed it before is empty now (an article has one slot per page).
    void ArtikelZugeordnet(int slot, const QString& text, const QString& artikel, int farbe);
    // Puts a group's name and number on a group button (the group dialog's repaint of its slot).
    static void ZeigeGruppe(TGlasKnopf* knopf, const QString& name, int gruppe);

public Q_SLOTS:
    void FormShow();
    void bg_1Click(TGlasKnopf* knopf);
    void bg_alleClick(TGlasKnopf* knopf);
    void bg_1MouseDown(TGlasKnopf* knopf);
    void bg_alleMouseDown();
    void b_1MouseDown(TGlasKnopf* knopf);
    void btn_cancelClick();
    void SpeedButton1Click();
    void mnu_gruppezuordnenClick();
    void mnu_gruppeentfernenClick();
    void mnu_schaltflaecheneugrClick();
    void mnu_schaltflaecheweggrClick();
    void mnu_artikelzuordnenClick();
    void mnu_artikelentfernenClick();
    void mnu_schaltflaecheneuarClick();
    void mnu_schaltflaechewegarClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing (the close box, "&Ende", Escape) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Aufbauen();
    TKassenLayout Layout() const;
    // The group of a group slot from its button (-1: empty or no such slot).
    int GruppeDesSlots(int slot) const;
    // The page of the selected group slot again: favourites for 0, else that group button's page.
    void SeiteNeuLaden();
    // Runs a layout command; a page another editor changed meanwhile is said and read anew.
    void Befehl(const std::function<void()>& arbeit);
    void GruppeEntfernenOhneCheck(TGlasKnopf* knopf);
    void ArtikelEntfernenOhneCheck();
    bool ArtikelChecks(bool zuordnen);

    bool m_gezeigt = false;
};

extern QPointer<Tfrm_kassaartikel> frm_kassaartikel;

// Opens a new editor: modal (the tills, which rebuild their pages afterwards) or modeless (the main menu).
void OeffneKassaartikel(bool modal, QWidget* parent = nullptr);
