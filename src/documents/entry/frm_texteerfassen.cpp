/*
 * Builds the modal text dialog in code and ties its editor to one field of a dataset row. The
 * constructor creates the widgets, hands the editor to the format bar, connects the buttons and
 * registers the dialog in the global pointer; no data is involved until Binde is called. Binde
 * therefore belongs between construction and showing. From then on the binding object, not the
 * buttons, links the editor and the row.
 */
#include "documents/entry/frm_texteerfassen.h"

#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/formstorage.h"
#include "core/ui/richtext.h"

#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_texteerfassen, frm_texteerfassen);

Tfrm_texteerfassen::Tfrm_texteerfassen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_texteerfassen"));
    setWindowTitle(QStringLiteral("Texte erfassen"));
    // Closing also destroys the dialog, so a caller must not delete it or use a plain pointer to
    // it afterwards; the global QPointer turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    rt_text = new QTextEdit(this);
    rt_text->setObjectName(QStringLiteral("rt_text"));
    // The bar receives the editor in its constructor, so rt_text has to exist first, although the
    // layout below puts the bar above it.
    FormatBar = new TFormatLeiste(rt_text, this);
    FormatBar->setObjectName(QStringLiteral("FormatBar"));
    // The bar's controls under the names this dialog's users know them by.
    const std::pair<QObject*, const char*> namen[] = {
        {FormatBar->cb_schriftart, "FontName"},     {FormatBar->ed_schriftgroesse, "FontSize"},
        {FormatBar->btn_fett, "BoldBtn"},           {FormatBar->btn_kursiv, "ItalicBtn"},
        {FormatBar->btn_unterstrichen, "UnderlineBtn"}, {FormatBar->btn_textfarbe, "ColorBtn"},
        {FormatBar->btn_hintergrundfarbe, "BackgroundBtn"}, {FormatBar->btn_links, "LeftBtn"},
        {FormatBar->btn_zentriert, "CenterBtn"},    {FormatBar->btn_rechts, "RightBtn"},
        {FormatBar->btn_hochgestellt, "SuperscriptBtn"}, {FormatBar->btn_tiefgestellt, "SubscriptBtn"},
        {FormatBar->btn_aufzaehlung, "BulletsBtn"}, {FormatBar->mnu_textfarbe, "ColorMenu"},
        {FormatBar->mnu_hintergrundfarbe, "BackgroundMenu"}};
    for (const auto& [objekt, name] : namen)
        objekt->setObjectName(QString::fromLatin1(name));
    // Second pointers to the bar's own menus, not copies.
    ColorMenu = FormatBar->mnu_textfarbe;
    BackgroundMenu = FormatBar->mnu_hintergrundfarbe;
    layout->addWidget(FormatBar);
    layout->addWidget(rt_text, 1);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("T E X T    Ü B E R G E B E N"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebergeben, 1);
    knoepfe->addWidget(btn_close);
    layout->addLayout(knoepfe);
    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // The text is in the row already; both buttons only close.
    connect(btn_uebergeben, &QPushButton::clicked, this, &QDialog::accept);
    // Differs from the other button in the dialog's result code alone: rejecting takes back
    // nothing that was typed.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    EnterWechseltFeld(this);
    frm_texteerfassen = this;
}

// May be called again for another table: the old binding goes before the new one is made, so two
// bindings never serve the same editor. Lesen comes last, when the field has been registered with
// the binding.
void Tfrm_texteerfassen::Binde(TDataSet* tabelle) {
    delete m_bindung;
    m_bindung = new TFeldBindung(tabelle, this);
    m_bindung->RichText(rt_text, QStringLiteral("Zusatztext1"));
    m_bindung->Lesen();
}
