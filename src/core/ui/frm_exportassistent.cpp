#include "core/ui/frm_exportassistent.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TTrenner {
    const char* name;
    const char* zeichen;
};
const TTrenner kTrenner[] = {{"Strichpunkt (;)", ";"}, {"Tabulator", "\t"}, {"Komma (,)", ","}, {"Senkrechter Strich (|)", "|"}};

} // namespace

Tfrm_exportassistent::Tfrm_exportassistent(QList<TExportSpalte> spalten, TExportQuelle quelle, const TExportOptionen& vorschlag,
                                           QWidget* parent)
    : QDialog(parent), m_spalten(std::move(spalten)), m_quelle(std::move(quelle)), m_vorschlag(vorschlag) {
    setObjectName(QStringLiteral("frm_exportassistent"));
    setWindowTitle(QStringLiteral("Daten exportieren"));
    auto* spalte = new QVBoxLayout(this);

    rg_format = new TRadioGroup(QStringLiteral("Format"), ExportFormatNamen(), this);
    rg_format->setObjectName(QStringLiteral("rg_format"));
    rg_format->SetItemIndex(static_cast<int>(vorschlag.Format));
    spalte->addWidget(rg_format);
    lbl_nicht_angeboten = MakeLabel(this, "lbl_nicht_angeboten",
                                    QStringLiteral("Nicht angeboten: ") + NichtAngeboteneExportFormate().join(QStringLiteral(", ")) +
                                        QStringLiteral(". XLS schreibt Excel 97-2003 (.xls), die Excel-Arbeitsmappe .xlsx, "
                                                       "Word eine Tabelle (.docx)."));
    spalte->addWidget(lbl_nicht_angeboten);

    auto* form = new QFormLayout;
    auto* dateiZeile = new QHBoxLayout;
    ed_datei = MakeEdit(this, "ed_datei", QDir::toNativeSeparators(vorschlag.Datei));
    btn_datei = MakeButton(this, "btn_datei", QStringLiteral("..."));
    dateiZeile->addWidget(ed_datei, 1);
    dateiZeile->addWidget(btn_datei);
    form->addRow(QStringLiteral("Datei"), dateiZeile);
    cb_titelzeile = MakeCheck(this, "cb_titelzeile", QStringLiteral("Spaltenüberschriften in der ersten Zeile"), vorschlag.Titelzeile);
    form->addRow(QString(), cb_titelzeile);
    cb_trenner = Named<QComboBox>(this, "cb_trenner");
    for (const TTrenner& t : kTrenner)
        cb_trenner->addItem(QString::fromUtf8(t.name), QString::fromLatin1(t.zeichen));
    const int trenner = cb_trenner->findData(vorschlag.Trenner);
    cb_trenner->setCurrentIndex(trenner < 0 ? 0 : trenner);
    form->addRow(QStringLiteral("Trennzeichen (Text)"), cb_trenner);
    spalte->addLayout(form);
    spalte->addWidget(MakeLabel(this, nullptr,
                                QStringLiteral("Datumsangaben TT.MM.JJJJ, Tausendertrennzeichen \".\", Dezimaltrennzeichen \",\"; "
                                               "Textdateien im Zeichensatz Windows (ANSI) mit Zeilenende CR LF.")));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    btn_exportieren = MakeButton(this, "btn_exportieren", QStringLiteral("Exportieren"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addWidget(btn_exportieren);
    knoepfe->addWidget(btn_abbrechen);
    spalte->addLayout(knoepfe);

    connect(btn_exportieren, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_exportierenClick(); }); });
    connect(btn_datei, &QPushButton::clicked, this, &Tfrm_exportassistent::btn_dateiClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(rg_format, &TRadioGroup::Click, this, &Tfrm_exportassistent::rg_formatClick);
    rg_formatClick();
}

TExportOptionen Tfrm_exportassistent::Optionen() const {
    TExportOptionen o = m_vorschlag;
    o.Format = static_cast<TExportFormat>(qMax(0, rg_format->ItemIndex()));
    o.Datei = QDir::fromNativeSeparators(ed_datei->text().trimmed());
    o.Titelzeile = cb_titelzeile->isChecked();
    o.Trenner = cb_trenner->currentData().toString();
    return o;
}

void Tfrm_exportassistent::rg_formatClick() {
    const TExportOptionen o = Optionen();
    const bool datei = o.Format != TExportFormat::Zwischenablage;
    ed_datei->setEnabled(datei);
    btn_datei->setEnabled(datei);
    cb_trenner->setEnabled(o.Format == TExportFormat::Text);
    if (!datei)
        return;
    // The proposed file follows the format: its name stays, its ending changes.
    const QFileInfo info(o.Datei);
    if (o.Datei.isEmpty())
        return;
    const QString ohneEndung = info.suffix().isEmpty() ? o.Datei : o.Datei.left(o.Datei.size() - info.suffix().size() - 1);
    const QString endung = o.Format == TExportFormat::Text && m_vorschlag.Format == TExportFormat::Text
                               ? QLatin1Char('.') + QFileInfo(m_vorschlag.Datei).suffix()
                               : ExportEndung(o.Format);
    ed_datei->setText(QDir::toNativeSeparators(ohneEndung + endung));
}

void Tfrm_exportassistent::btn_dateiClick() {
    const QString datei = QFileDialog::getSaveFileName(this, QStringLiteral("Exportdatei"), ed_datei->text());
    if (!datei.isEmpty())
        ed_datei->setText(QDir::toNativeSeparators(datei));
}

void Tfrm_exportassistent::btn_exportierenClick() {
    const TExportOptionen o = Optionen();
    if (o.Format == TExportFormat::Zwischenablage) {
        QApplication::clipboard()->setText(ExportText(m_spalten, m_quelle, o));
        m_ergebnis = {};
        m_ergebnis.Zeilen = m_quelle.Zeilen();
    } else {
        m_ergebnis = ExportiereTabelle(m_spalten, m_quelle, o);
        ed_datei->setText(QDir::toNativeSeparators(m_ergebnis.Datei));
        if (m_ergebnis.Ersetzt > 0)
            ShowMessage(o.Format == TExportFormat::Word
                            ? QStringLiteral("%1 Zeile(n) der Exportdatei enthielten Steuerzeichen, die ein Word-Dokument nicht "
                                             "aufnimmt; sie wurden durch \"?\" ersetzt.")
                                  .arg(m_ergebnis.Ersetzt)
                            : QStringLiteral("%1 Zeile(n) der Exportdatei enthielten Zeichen, die der Zeichensatz Windows-1252 nicht "
                                             "kennt; sie wurden durch \"?\" ersetzt.")
                                  .arg(m_ergebnis.Ersetzt));
    }
    done(1);
}

int ExportAssistent(QWidget* parent, const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, TExportOptionen& optionen) {
    Tfrm_exportassistent dialog(spalten, quelle, optionen, parent);
    if (dialog.exec() != 1)
        return 0;
    optionen = dialog.Optionen();
    if (optionen.Format != TExportFormat::Zwischenablage)
        optionen.Datei = dialog.Ergebnis().Datei;
    return 1;
}
