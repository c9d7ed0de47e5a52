#include "core/ui/application.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/eingabe.h"
#include "core/ui/fortschritt.h"
#include "core/ui/frm_wartefenster.h"
#include "core/ui/titelleiste.h"
#include "core/ui/zellenformat.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

#include <algorithm>

namespace {

// A message box sizes itself to its text when it shows and leaves its title only the toolkit's guess of the
// title bar; a short message under the program's title then loses the middle of it ("VELMAR S...LFAKTURA").
// A row of no height as wide as the title bar needs keeps the box that wide.
void TitelRaum(QMessageBox& box) {
    auto* raster = qobject_cast<QGridLayout*>(box.layout());
    if (!raster)
        return;
    const QMargins rand = raster->contentsMargins();
    const int breite = TitelleistenBreite(box.windowTitle()) - rand.left() - rand.right();
    if (breite > 0)
        raster->addItem(new QSpacerItem(breite, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), raster->rowCount(), 0, 1,
                        std::max(1, raster->columnCount()));
}

class WidgetPrompts final : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& r) override {
        PromptAnswer a;
        const QString caption = r.caption.isEmpty() ? PromptCaption() : r.caption;
        if (r.kind == PromptRequest::Input) {
            // the dialog's own buttons in German: the program ships no translation of the toolkit
            QInputDialog d(QApplication::activeWindow());
            d.setWindowTitle(caption);
            d.setLabelText(DisplayText(r.text));
            d.setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
            d.setTextValue(r.value);
            d.setOkButtonText(QStringLiteral("OK"));
            d.setCancelButtonText(QStringLiteral("Abbrechen"));
            TitelGanz(&d);
            const bool ok = d.exec() == QDialog::Accepted;
            a.value = ok ? d.textValue() : QString();
            a.result = ok ? mrOk : mrCancel;
            return a;
        }
        if (r.kind == PromptRequest::Notice) {
            // Beside the window the user works in; it does not block it. It comes in front of that window
            // (without a window manager a later window would otherwise cover it).
            QWidget* bei = QApplication::activeWindow();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!bei && w->isVisible() && qobject_cast<QMainWindow*>(w))
                    bei = w;
            auto* hinweis = new QMessageBox(QMessageBox::Information, caption, DisplayText(r.text), QMessageBox::Ok, bei);
            hinweis->setObjectName(QStringLiteral("msg_hinweis"));
            TitelRaum(*hinweis);
            hinweis->setAttribute(Qt::WA_DeleteOnClose);
            hinweis->setWindowModality(Qt::NonModal);
            hinweis->show();
            hinweis->raise();
            return a;
        }
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(DisplayText(r.text));
        switch (r.type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: break;
        }
        struct B { int flag; const char* text; int result; QMessageBox::ButtonRole role; };
        static const B buttons[] = {
            {mbYes, "&Ja", mrYes, QMessageBox::YesRole},         {mbNo, "&Nein", mrNo, QMessageBox::NoRole},
            {mbOK, "OK", mrOk, QMessageBox::AcceptRole},         {mbCancel, "Abbrechen", mrCancel, QMessageBox::RejectRole},
            {mbAbort, "&Abbrechen", mrAbort, QMessageBox::RejectRole},
            {mbRetry, "&Wiederholen", mrRetry, QMessageBox::AcceptRole},
            {mbIgnore, "&Ignorieren", mrIgnore, QMessageBox::AcceptRole},
        };
        QList<QPair<QAbstractButton*, int>> made;
        for (const auto& b : buttons)
            if (r.buttons & b.flag)
                made.append({box.addButton(QString::fromUtf8(b.text), b.role), b.result});
        if (made.isEmpty())
            made.append({box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk});
        TitelRaum(box);
        box.exec();
        a.result = mrCancel;
        for (const auto& [button, result] : made)
            if (box.clickedButton() == button)
                a.result = result;
        return a;
    }
};

// The entry control that shows a focus: an edit inside a combo box or a spin box belongs to that control.
QWidget* Eingabefeld(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return nullptr;
    if (qobject_cast<QLineEdit*>(w)) {
        QWidget* p = w->parentWidget();
        if (p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)))
            return p;
        return w;
    }
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

const char* const kFarbeVorFokus = "rv_farbeVorFokus";

// Every entry control of every form takes FocusColor as its background while it has the focus and gets its
// own colour back when the user leaves it. One filter on the application does it for all forms, so a
// form needs no code of its own.
class TFokusFarbe final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        QWidget* feld = Eingabefeld(watched);
        if (!feld)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (type == QEvent::FocusIn) {
            const QColor farbe = QColor::fromRgba(Session().FocusColor);
            if (Session().FocusColor == 0 || !farbe.isValid())
                return false;  // no colour chosen yet (before the settings are read)
            if (!feld->property(kFarbeVorFokus).isValid())
                feld->setProperty(kFarbeVorFokus, feld->testAttribute(Qt::WA_SetPalette) ? QVariant(feld->palette())
                                                                                          : QVariant(false));
            QPalette p = feld->palette();
            p.setColor(QPalette::Base, farbe);
            feld->setPalette(p);
        } else if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // A drop-down list or another window in front does not take the focus from the control.
            const QVariant vorher = feld->property(kFarbeVorFokus);
            if (!vorher.isValid())
                return false;
            feld->setProperty(kFarbeVorFokus, QVariant());
            feld->setPalette(vorher.typeId() == QMetaType::QPalette ? vorher.value<QPalette>() : QPalette());
        }
        return false;
    }
};

} // namespace

void InstallFokusFarbe() {
    static TFokusFarbe* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TFokusFarbe();
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void InstallWidgetPrompts() {
    static WidgetPrompts widgets;
    SetDefaultPromptBackend(&widgets);
}

void InstallUiDienste() {
    InstallWidgetPrompts();
    InstallMatchcodeListen();
    InstallFortschrittsfenster();
    InstallSperrfenster();
    InstallFokusFarbe();
    InstallZellenFormat();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallUiDienste(); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleApplicationError(e);
    } catch (...) {
        HandleUnknownApplicationError();
    }
    return false;
}
