#include "core/ui/richtext.h"

#include "core/ui/controls.h"

#include <QAction>
#include <QActionGroup>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const char* const kAutomatisch = "Automatic";

QIcon Farbfeld(const QColor& farbe) {
    QPixmap feld(14, 14);
    feld.fill(farbe.isValid() ? farbe : QColor(Qt::transparent));
    return QIcon(feld);
}
} // namespace

TFormatLeiste::TFormatLeiste(QTextEdit* editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("pnl_format"));
    // Font and size above the buttons: the bar stays narrow enough for a page beside a master's list on a
    // 1024 px screen.
    auto* zeilen = new QVBoxLayout(this);
    zeilen->setContentsMargins(0, 0, 0, 0);
    zeilen->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    zeilen->addLayout(row);
    zeilen->addLayout(knoepfe);

    cb_schriftart = Named<QFontComboBox>(this, "cb_schriftart");
    // as wide as a usual font's name, not as the longest one installed
    cb_schriftart->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb_schriftart->setMinimumContentsLength(14);
    cb_schriftart->setCurrentFont(QFont(QStringLiteral("Arial")));
    ed_schriftgroesse = Named<QSpinBox>(this, "ed_schriftgroesse");
    ed_schriftgroesse->setRange(1, 999);
    ed_schriftgroesse->setValue(10);
    row->addWidget(cb_schriftart);
    row->addWidget(ed_schriftgroesse);
    row->addStretch(1);

    btn_fett = Knopf("btn_fett", QStringLiteral("F"), QStringLiteral("Fett"));
    btn_kursiv = Knopf("btn_kursiv", QStringLiteral("K"), QStringLiteral("Kursiv"));
    btn_unterstrichen = Knopf("btn_unterstrichen", QStringLiteral("U"), QStringLiteral("Unterstrichen"));
    btn_textfarbe = Knopf("btn_textfarbe", QStringLiteral("A"), QStringLiteral("Textfarbe"));
    btn_hintergrundfarbe = Knopf("btn_hintergrundfarbe", QStringLiteral("H"), QStringLiteral("Hintergrundfarbe"));
    btn_links = Knopf("btn_links", QStringLiteral("\u2190"), QStringLiteral("Linksbündig"));
    btn_zentriert = Knopf("btn_zentriert", QStringLiteral("\u2194"), QStringLiteral("Zentriert"));
    btn_rechts = Knopf("btn_rechts", QStringLiteral("\u2192"), QStringLiteral("Rechtsbündig"));
    btn_hochgestellt = Knopf("btn_hochgestellt", QStringLiteral("x\u00B2"), QStringLiteral("Hochgestellt"), true);
    btn_tiefgestellt = Knopf("btn_tiefgestellt", QStringLiteral("x\u2082"), QStringLiteral("Tiefgestellt"), true);
    btn_aufzaehlung = Knopf("btn_aufzaehlung", QStringLiteral("\u2022"), QStringLiteral("Aufzählung"), true);
    for (QToolButton* b : {btn_fett, btn_kursiv, btn_unterstrichen, btn_textfarbe, btn_hintergrundfarbe, btn_links, btn_zentriert,
                           btn_rechts, btn_hochgestellt, btn_tiefgestellt, btn_aufzaehlung})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    QFont fett = btn_fett->font();
    fett.setBold(true);
    btn_fett->setFont(fett);
    mnu_textfarbe = Farbmenue("mnu_textfarbe", false);
    mnu_hintergrundfarbe = Farbmenue("mnu_hintergrundfarbe", true);
    btn_textfarbe->setMenu(mnu_textfarbe);
    btn_hintergrundfarbe->setMenu(mnu_hintergrundfarbe);
    for (QToolButton* b : {btn_textfarbe, btn_hintergrundfarbe}) {
        b->setCheckable(false);
        b->setPopupMode(QToolButton::InstantPopup);
    }

    editor->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));

    connect(cb_schriftart, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        Anwenden(f);
    });
    connect(ed_schriftgroesse, &QSpinBox::valueChanged, this, [this](int groesse) {
        if (groesse < 1)
            return;
        QTextCharFormat f;
        f.setFontPointSize(groesse);
        Anwenden(f);
    });
    connect(btn_fett, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontWeight(an ? QFont::Bold : QFont::Normal);
        Anwenden(f);
    });
    connect(btn_kursiv, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontItalic(an);
        Anwenden(f);
    });
    connect(btn_unterstrichen, &QToolButton::clicked, this, [this](bool an) {
        QTextCharFormat f;
        f.setFontUnderline(an);
        Anwenden(f);
    });
    const std::pair<QToolButton*, Qt::Alignment> ausrichtungen[] = {
        {btn_links, Qt::AlignLeft}, {btn_zentriert, Qt::AlignHCenter}, {btn_rechts, Qt::AlignRight}};
    for (auto [knopf, ausrichtung] : ausrichtungen)
        connect(knopf, &QToolButton::clicked, this, [this, ausrichtung = ausrichtung] {
            m_editor->setAlignment(ausrichtung | Qt::AlignAbsolute);
            ZeigeFormat();
        });
    connect(editor, &QTextEdit::cursorPositionChanged, this, &TFormatLeiste::ZeigeFormat);
    connect(editor, &QTextEdit::currentCharFormatChanged, this, &TFormatLeiste::ZeigeFormat);
    ZeigeFormat();
}

QToolButton* TFormatLeiste::Knopf(const char* name, const QString& text, const QString& hinweis, bool nurAnzeige) {
    auto* b = Named<QToolButton>(this, name);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the caret stays in the text while the bar is used
    if (nurAnzeige)
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

QMenu* TFormatLeiste::Farbmenue(const char* name, bool hintergrund) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    auto* gruppe = new QActionGroup(menu);
    QList<QPair<QString, QColor>> farben = Grundfarben();
    farben.append({QString::fromLatin1(kAutomatisch), QColor()});
    for (const auto& [text, farbe] : farben) {
        QAction* a = menu->addAction(Farbfeld(farbe), text);
        a->setCheckable(true);
        a->setData(farbe);
        gruppe->addAction(a);
        connect(a, &QAction::triggered, this, [this, farbe = farbe, hintergrund] {
            const auto eigenschaft = hintergrund ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
            if (!farbe.isValid()) {
                // "Automatic" leaves the colour to the window: the text keeps no colour of its own.
                Entfernen(eigenschaft);
                return;
            }
            QTextCharFormat f;
            f.setProperty(eigenschaft, QBrush(farbe));
            Anwenden(f);
        });
    }
    // The colour at the caret is ticked when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, hintergrund] {
        const QTextCharFormat f = m_editor->currentCharFormat();
        const bool eigene = hintergrund ? f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush
                                        : f.hasProperty(QTextFormat::ForegroundBrush);
        const QColor aktuell = hintergrund ? f.background().color() : f.foreground().color();
        for (QAction* a : menu->actions()) {
            const QColor farbe = a->data().value<QColor>();
            a->setChecked(eigene ? farbe.isValid() && farbe.rgb() == aktuell.rgb() : !farbe.isValid());
        }
    });
    return menu;
}

void TFormatLeiste::Anwenden(const QTextCharFormat& format) {
    QTextCursor c = m_editor->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (c.hasSelection())
        c.mergeCharFormat(format);
    m_editor->mergeCurrentCharFormat(format);
}

void TFormatLeiste::Entfernen(int eigenschaft) {
    QTextCursor auswahl = m_editor->textCursor();
    if (!auswahl.hasSelection())
        auswahl.select(QTextCursor::WordUnderCursor);
    const int von = auswahl.selectionStart(), bis = auswahl.selectionEnd();
    // Fragment by fragment, so the other attributes of a mixed selection stay as they are.
    QTextDocument* doc = m_editor->document();
    QTextCursor arbeit(doc);
    arbeit.beginEditBlock();
    for (QTextBlock block = doc->findBlock(von); block.isValid() && block.position() < bis; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment teil = it.fragment();
            const int a = std::max(von, teil.position()), b = std::min(bis, teil.position() + teil.length());
            if (a >= b)
                continue;
            QTextCharFormat f = teil.charFormat();
            f.clearProperty(eigenschaft);
            arbeit.setPosition(a);
            arbeit.setPosition(b, QTextCursor::KeepAnchor);
            arbeit.setCharFormat(f);
        }
    }
    arbeit.endEditBlock();
    QTextCharFormat aktuell = m_editor->currentCharFormat();
    aktuell.clearProperty(eigenschaft);
    m_editor->setCurrentCharFormat(aktuell);
}

void TFormatLeiste::ZeigeFormat() {
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QTextCursor c = m_editor->textCursor();
    const QSignalBlocker b1(cb_schriftart), b2(ed_schriftgroesse);
    const QStringList familien = f.fontFamilies().toStringList();
    const QString familie = familien.isEmpty() ? m_editor->document()->defaultFont().family() : familien.first();
    cb_schriftart->setCurrentFont(QFont(familie));
    const double groesse = f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSizeF();
    ed_schriftgroesse->setValue(qRound(groesse));
    btn_fett->setChecked(f.fontWeight() >= QFont::Bold);
    btn_kursiv->setChecked(f.fontItalic());
    btn_unterstrichen->setChecked(f.fontUnderline());
    btn_hochgestellt->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    btn_tiefgestellt->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    btn_aufzaehlung->setChecked(c.currentList() != nullptr);
    const Qt::Alignment a = m_editor->alignment();
    btn_links->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    btn_zentriert->setChecked(a & Qt::AlignHCenter);
    btn_rechts->setChecked(a & Qt::AlignRight);
}
